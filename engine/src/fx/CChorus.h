#pragma once

#include "engine/src/core/EngineConstants.h"
#include "engine/src/fx/CChorusModulator.h"

#include <cstdint>
#include <memory>

namespace Velmora::Processor
{
// Stereo chorus over the engine's output blocks.
//
// The mono sum of both channels goes into one delay line. Each chorus voice (one, two or three,
// by type) reads one tap per channel at base delay x 4^(depth x its modulator) plus a channel
// offset; a fourth, slow modulator moves the two offsets against each other so the channels
// drift apart. The taps are read with a three-point interpolator whose weights sum to -1, so the
// wet signal has the opposite polarity of the dry one. Wet, dry, depth and base delay glide to
// their targets with a 40 ms smoother whenever they are not yet there.
//
// Init allocates the line once; Render and the setters never allocate.
class CChorus
{
public:
    static constexpr int kLineSize = 65536;
    static constexpr int kLineMask = kLineSize - 1;
    static constexpr int kVoices = 3;
    static constexpr float kBaseDelayMs = 20.0f;
    static constexpr float kSmoothingMs = 40.0f;
    static constexpr float kSpreadRateHz = 0.02f;
    static constexpr float kIdleRateHz = 0.015f;
    // Type values below these select one and two voices; from the second up, three.
    static constexpr float kTwoVoicesFrom = 0.23333333f;
    static constexpr float kThreeVoicesFrom = 0.56666666f;

    CChorus() = default;
    CChorus(const CChorus&) = delete;
    CChorus& operator=(const CChorus&) = delete;

    // Allocates and clears the line and sets the initial values for the library-wide sample rate.
    // Should the allocation fail, the chorus passes its input through untouched.
    void Init() noexcept;

    // Follows the library-wide sample rate: smoothing and modulator steps, so times in
    // milliseconds and rates in Hz stay what they are at every rate.
    void SetSampleRate() noexcept;

    // Type value (0 .. 1: one, two or three voices), dry/wet mix (0 dry .. 1 wet), depth (0 .. 1)
    // and modulation rate R in Hz. The voices' modulators run at R, 0.707106 R and half that; the
    // spread modulator at 0.02 Hz. Modulators keep their positions.
    void SetParameters(float typeValue, float mix, float depth, float rateHz) noexcept;

    // Silences the line (engine reset) at once, without touching its memory: samples written
    // before the call read as zeros until they are overwritten. Modulators keep running.
    void Clear() noexcept;

    // Processes one engine block of both channels in place.
    void Render(float* left, float* right) noexcept;

    int Type() const noexcept { return mType; }
    int VoiceCount() const noexcept { return mType + 1; }
    float Wet() const noexcept { return mWet; }
    float Dry() const noexcept { return mDry; }
    float Depth() const noexcept { return mDepth; }
    float BaseDelay() const noexcept { return mBaseDelay; }
    float LeftOffset() const noexcept { return mLeftOffset; }
    float RightOffset() const noexcept { return mRightOffset; }
    float SamplesPerMs() const noexcept { return mSamplesPerMs; }
    float Smoothing() const noexcept { return mSmoothing; }
    const CChorusModulator& Modulator(int index) const noexcept { return mModulators[index]; }

    // The line read at x milliseconds behind the last written sample.
    double ReadLine(float milliseconds) const noexcept;

private:
    void UpdateOffsets() noexcept;
    // The line read as ReadLine does, with the last written sample at last and fresh samples since
    // the last Clear.
    double ReadLineAt(float milliseconds, std::int32_t last, std::int32_t fresh) const noexcept;
    // Adds the taps of samples from .. to - 1 of the block to wet; taps[c][v][s] in ms. The block's
    // first sample went to start, fresh counted the samples before it.
    void ReadTaps(const float (*taps)[kVoices][kBlockFrames], int voices, std::int32_t start, std::int32_t fresh,
                  int from, int to, float (*wet)[kBlockFrames]) const noexcept;
    // The same for a whole block read from a line full of fresh samples, every tap in reach.
    void ReadFreshTaps(const float (*taps)[kVoices][kBlockFrames], int voices, std::int32_t start,
                       float (*wet)[kBlockFrames]) const noexcept;

    float mSampleRate = 44100.0f;
    float mSamplesPerMs = 44.1f;
    float mSmoothing = 0.0f;
    float mWetTarget = 0.5f;
    float mDryTarget = 0.5f;
    float mWet = 0.5f;
    float mDry = 0.5f;
    std::unique_ptr<float[]> mLine;
    std::int32_t mLastWritten = 0;
    std::int32_t mWritePosition = 0;
    // Samples written since the last Clear, up to the line size: an older one reads as zero.
    std::int32_t mFresh = 0;
    CChorusModulator mModulators[kVoices + 1];
    float mDepth = 0.5f;
    float mDepthTarget = 0.5f;
    float mBaseDelayTarget = 5.0f;
    float mBaseDelay = 5.0f;
    float mDelayFactors[kVoices] = {0.0f, 0.0f, 0.0f};
    float mSpreadScale = 0.1f;
    std::int32_t mType = 0;
    float mLeftOffset = 0.0f;
    float mRightOffset = 0.0f;
};
}
