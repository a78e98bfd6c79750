#include "engine/src/routing/CAudioInputPort.h"

namespace Velmora::Processor
{
void CAudioInputPort::Connect(const OutputSlot* source, std::int32_t) noexcept
{
    if (mSource == nullptr)
        return;
    const bool was = *mSource != nullptr;
    *mSource = source;
    if (mHook != nullptr && was != (source != nullptr))
        mHook(mOwner, source != nullptr);
}

void CAudioInputPort::Disconnect(std::int32_t) noexcept
{
    if (mSource == nullptr || *mSource == nullptr)
        return;
    *mSource = nullptr;
    if (mHook != nullptr)
        mHook(mOwner, false);
}

void CAudioInputPort::SetAmount(std::int32_t, float amount) noexcept
{
    if (mGain != nullptr)
        *mGain = amount;
}

int CAudioInputPort::EntryCount() const noexcept
{
    return mSource != nullptr && *mSource != nullptr ? 1 : 0;
}

RouteEntry CAudioInputPort::Entry(int index) const noexcept
{
    if (index != 0 || EntryCount() == 0)
        return {};
    return {*mSource, -1, *mGain};
}
}
