/*
 * Writes the bound gain and adds it to the entry the inner single input reports.
 */
#include "engine/src/routing/CAudioInputPort.h"

namespace Velmora::Processor
{
void CAudioInputPort::SetAmount(std::int32_t, float amount) noexcept
{
    if (mGain != nullptr)
        *mGain = amount;
}

RouteEntry CAudioInputPort::Entry(int index) const noexcept
{
    RouteEntry entry = mSource.Entry(index);
    // Without a source the amount stays 0.
    if (entry.mSource != nullptr && mGain != nullptr)
        entry.mAmount = *mGain;
    return entry;
}
}
