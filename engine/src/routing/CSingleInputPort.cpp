/*
 * Keeps the source in a pointer variable bound by reference and calls the hook only when
 * connectedness changes.
 */
#include "engine/src/routing/CSingleInputPort.h"

namespace Velmora::Processor
{
void CSingleInputPort::Connect(const OutputSlot* source, std::int32_t) noexcept
{
    if (mSource == nullptr)
        return;
    // Read before the write: replacing one source by another gives true on both sides, so the hook
    // stays silent.
    const bool was = *mSource != nullptr;
    *mSource = source;
    if (mHook != nullptr && was != (source != nullptr))
        mHook(mOwner, source != nullptr);
}

void CSingleInputPort::Disconnect(std::int32_t) noexcept
{
    // A repeated disconnect ends here without a second hook call.
    if (mSource == nullptr || *mSource == nullptr)
        return;
    *mSource = nullptr;
    if (mHook != nullptr)
        mHook(mOwner, false);
}

void CSingleInputPort::SetAmount(std::int32_t, float) noexcept {}

int CSingleInputPort::EntryCount() const noexcept
{
    return mSource != nullptr && *mSource != nullptr ? 1 : 0;
}

RouteEntry CSingleInputPort::Entry(int index) const noexcept
{
    if (index != 0 || EntryCount() == 0)
        return {};
    return {*mSource, -1, 0.0f};
}
}
