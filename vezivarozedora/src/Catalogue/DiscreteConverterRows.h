#pragma once

#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"

#include <memory>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
// A discrete converter of the element ("discrete_signal_converter",
// "discrete_constant_converter", "discrete_param_converter") with its optional input
// ("src"/"signal") and output ("dest"/"slot") wired.
std::unique_ptr<ISmartComponentListener> CreateDiscreteConverter(const ActionRequest& request);
}
