#include "wrapperlib/src/VelmoraProcessor/OutputLevelMeter.h"

#include <algorithm>
#include <cmath>

namespace Velmora::WrapperLib
{
void OutputLevelMeter::Note(uint32_t slot, const float* const* outputs, int32_t channels, int32_t frames) noexcept
{
    if (slot >= kSlots || outputs == nullptr || frames <= 0)
        return;
    for (std::size_t c = 0; c < kChannels && c < static_cast<std::size_t>(std::max(channels, 0)); ++c)
    {
        const float* x = outputs[c];
        if (x == nullptr)
            continue;
        float peak = 0.0f;
        for (int32_t i = 0; i < frames; ++i)
        {
            const float a = std::fabs(x[i]);
            // A NaN never raises the peak.
            peak = a > peak ? a : peak;
        }
        std::atomic<float>& held = mPeaks[slot][c];
        float current = held.load(std::memory_order_relaxed);
        // The message thread may clear it meanwhile: then the block's peak is stored over the 0.
        while (peak > current && !held.compare_exchange_weak(current, peak, std::memory_order_release,
                                                              std::memory_order_relaxed))
        {
        }
    }
    // After the peaks, so a reader that sees the count also finds the block's peaks.
    mBlocks[slot].fetch_add(1, std::memory_order_release);
}

uint32_t OutputLevelMeter::Blocks(uint32_t slot) const noexcept
{
    return slot < kSlots ? mBlocks[slot].load(std::memory_order_acquire) : 0;
}

float OutputLevelMeter::Take(uint32_t slot, std::size_t channel) noexcept
{
    if (slot >= kSlots || channel >= kChannels)
        return 0.0f;
    return mPeaks[slot][channel].exchange(0.0f, std::memory_order_acq_rel);
}
}
