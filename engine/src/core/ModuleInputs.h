#pragma once

#include "engine/src/core/OutputSlot.h"

namespace Velmora::Processor
{
// An input fed by at most one source: gates, the sync source, the panner's audio input.
struct SingleInput
{
    const OutputSlot* mSource = nullptr;

    const float* Samples() const noexcept { return SourceSamples(mSource); }
    bool Connected() const noexcept { return mSource != nullptr; }
};

// An audio input with its own gain: the amplifiers' inputs, the vector mixer's sources.
// Connecting or disconnecting leaves the gain as it is.
struct AudioInput
{
    const OutputSlot* mSource = nullptr;
    float mGain = 1.0f;

    const float* Samples() const noexcept { return SourceSamples(mSource); }
    bool Connected() const noexcept { return mSource != nullptr; }
};
}
