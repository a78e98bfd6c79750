#pragma once

// One host block of stereo output as a host hands it to process, for the suites that drive the
// mixer or the controller block by block.

#include <pluginterfaces/vst/ivstaudioprocessor.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace SolvaneTest
{
// Prefilled with a value no engine plays, so that untouched output shows.
struct StereoHostBlock
{
    explicit StereoHostBlock(int32_t frames, float fill = 99.0f)
        : mLeft(static_cast<std::size_t>(frames), fill), mRight(static_cast<std::size_t>(frames), fill)
    {
        mChannels[0] = mLeft.data();
        mChannels[1] = mRight.data();
        mBus.numChannels = 2;
        mBus.channelBuffers32 = mChannels.data();
        mData.numSamples = frames;
        mData.numOutputs = 1;
        mData.outputs = &mBus;
        mData.symbolicSampleSize = Steinberg::Vst::kSample32;
        mData.processMode = Steinberg::Vst::kRealtime;
    }
    void Refill(float v = 99.0f)
    {
        std::fill(mLeft.begin(), mLeft.end(), v);
        std::fill(mRight.begin(), mRight.end(), v);
    }
    bool AllEqual(float v) const
    {
        for (std::size_t i = 0; i < mLeft.size(); ++i)
            if (mLeft[i] != v || mRight[i] != v)
                return false;
        return true;
    }

    std::vector<float> mLeft;
    std::vector<float> mRight;
    std::array<float*, 2> mChannels{};
    Steinberg::Vst::AudioBusBuffers mBus{};
    Steinberg::Vst::ProcessData mData{};
};
}
