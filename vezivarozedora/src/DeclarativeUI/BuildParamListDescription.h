#pragma once

#include "vezivarozedora/src/DeclarativeUI/ParamListDescription.h"

#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
// A copy of source whose supported names are the class's own names followed by the source's;
// the names and ids the node gave are copied unchanged.
ParamListDescription BuildParamListDescription(const ParamListDescription& source,
                                               const std::vector<std::string>& classNames);
}
