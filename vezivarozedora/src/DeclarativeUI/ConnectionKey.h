#pragma once

#include <functional>
#include <string>
#include <tuple>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
class Signals;
class Slots;

// Names one connection made by the connector: the source registry and its signal, the
// destination registry and its slot. Ordered by the four fields in turn, registries by address.
struct ConnectionKey
{
    Signals* mSource = nullptr;
    std::string mSignalName;
    Slots* mDestination = nullptr;
    std::string mSlotName;

    bool operator<(const ConnectionKey& other) const
    {
        if (mSource != other.mSource)
            return std::less<const Signals*>()(mSource, other.mSource);
        if (mSignalName != other.mSignalName)
            return mSignalName < other.mSignalName;
        if (mDestination != other.mDestination)
            return std::less<const Slots*>()(mDestination, other.mDestination);
        return mSlotName < other.mSlotName;
    }
};
}
