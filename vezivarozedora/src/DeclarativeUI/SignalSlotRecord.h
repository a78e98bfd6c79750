#pragma once

#include "vezivarozedora/src/DeclarativeUI/SignalType.h"

#include <boost/any.hpp>

#include <string>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
// One registered signal or slot. The handle holds, for a signal, a pointer to the
// SignalOf<kind> its owner keeps; for a slot, a SlotOf<kind>. It can only be read back as the
// type of its kind.
struct SignalSlotRecord
{
    std::string mName;
    SignalType mType = e_void_void;
    boost::any mHandle;
};
}
