#pragma once

#include "engine/src/core/SignalBlock.h"

#include <cstdint>

namespace Velmora::Processor
{
// How many frames of a published block mean something.
enum RateKind : std::int32_t
{
    kAudioRate = 0,   // all frames
    kBlockRate = 1,   // constant over the block
    kControlRate = 2, // the value sits in frame 0
};

// How a consumer that honours it interprets a published value.
enum SignalFormat : std::int32_t
{
    kFormatPlain = 0,
    kFormatRanged = 1,  // scaled by [mMinimum, mMaximum]
    kFormatBipolar = 2, // a control-rate read adds 0.5
};

// What a module publishes for one of its outputs. Consumers keep a pointer to the slot.
struct OutputSlot
{
    SignalBlock* mBlock = nullptr; // null while nobody uses the output (or the pool ran out)
    std::int32_t mRateKind = kAudioRate;
    std::int32_t mFormat = kFormatPlain;
    float mMinimum = 0.0f;
    float mMaximum = 1.0f;
};

// The samples of a source, or null when it is not connected or holds no block.
inline const float* SourceSamples(const OutputSlot* source) noexcept
{
    return source != nullptr && source->mBlock != nullptr ? source->mBlock->mData : nullptr;
}

// Frame 0 of a source; 0.0 when there is nothing to read.
inline float FirstSample(const OutputSlot* source) noexcept
{
    const float* s = SourceSamples(source);
    return s != nullptr ? s[0] : 0.0f;
}

// Frame 0 read as a control value: a bipolar control-rate source is shifted up by 0.5.
inline float ControlValue(const OutputSlot* source) noexcept
{
    const float* s = SourceSamples(source);
    if (s == nullptr)
        return 0.0f;
    if (source->mRateKind == kControlRate && source->mFormat == kFormatBipolar)
        return s[0] + 0.5f;
    return s[0];
}
}
