#pragma once

#include "engine/src/core/EngineConstants.h"

#include <cstdint>
#include <memory>

namespace Velmora::Processor
{
// One channel of the stereo feedback delay.
//
// Each sample reads the line `length` samples behind the last written one (so the echo comes
// length + 1 samples after its source), writes input + echo x feedback and mixes echo and input.
// Mix and feedback glide with a 3 ms smoother. A new delay time does not jump: the read crossfades
// from the old length to the new one with the same smoother, and the new length is committed at
// the end of the block in which the crossfade passes 0.99.
//
// The line holds 262,144 samples at 44.1 kHz; at higher rates it grows to the next power of two
// that keeps the same longest time in milliseconds. Set-up (Init, SetSampleRate) may allocate;
// Render and the setters never do.
class CDelay
{
public:
    static constexpr int kBaseLineSize = 262144; // at 44.1 kHz
    static constexpr int kMaxLineSize = 1 << 23;
    static constexpr float kSmoothingMs = 3.0f;
    static constexpr float kMaxFeedback = 0.99f;
    static constexpr float kInitialTimeMs = 1000.0f;

    CDelay() = default;
    CDelay(const CDelay&) = delete;
    CDelay& operator=(const CDelay&) = delete;

    // Allocates and clears the line and sets the initial values for the library-wide sample rate.
    // Without a line (the allocation failed) the delay passes its input through untouched.
    void Init() noexcept;

    // Follows the library-wide sample rate: smoothing, maximum time and the lengths of the current
    // and target times, so a time in milliseconds lasts as long at every rate. Grows the line when
    // the longest time needs more samples (its content is then cleared); a failed allocation keeps
    // the old line and shortens the maximum time instead.
    void SetSampleRate() noexcept;

    // Delay time in milliseconds, limited to 0 .. MaxTime(); reached through the crossfade.
    void SetTargetTime(float milliseconds) noexcept;
    // Feedback 0 .. 0.99; anything above is 0.99, below 0 (or not a number) 0.
    void SetFeedback(float feedback) noexcept;
    // 0 dry .. 1 wet.
    void SetMix(float mix) noexcept;

    // Silences the line at once, without touching its memory: samples written before the call
    // read as zeros until they are overwritten, so an audio block that clears pays nothing for
    // the line's size.
    void Clear() noexcept;

    // Processes one engine block in place.
    void Render(float* block) noexcept;

    float Time() const noexcept { return mTime; }
    float TargetTime() const noexcept { return mTargetTime; }
    std::int32_t Length() const noexcept { return mLength; }
    std::int32_t TargetLength() const noexcept { return mTargetLength; }
    float Crossfade() const noexcept { return mCrossfade; }
    float Feedback() const noexcept { return mFeedback; }
    float FeedbackTarget() const noexcept { return mFeedbackTarget; }
    float Mix() const noexcept { return mMix; }
    float MaxTime() const noexcept { return mMaxTime; }
    float SamplesPerMs() const noexcept { return mSamplesPerMs; }
    float Smoothing() const noexcept { return mSmoothing; }
    std::int32_t LineSize() const noexcept { return mMask + 1; }

private:
    std::int32_t LengthFor(float milliseconds) const noexcept;
    template <bool kSinceClear>
    void RenderBlock(float* block) noexcept;

    float mSampleRate = 44100.0f;
    float mSamplesPerMs = 44.1f;
    float mCrossfade = 1.0f;
    float mSmoothing = 0.0f;
    float mMixTarget = 1.0f;
    float mMix = 1.0f;
    std::unique_ptr<float[]> mLine;
    std::int32_t mMask = kBaseLineSize - 1;
    std::int32_t mLastWritten = 0;
    std::int32_t mWritePosition = 0;
    float mFeedback = 0.0f;
    float mFeedbackTarget = 0.0f;
    float mMaxTime = 0.0f;
    float mTime = kInitialTimeMs;
    float mTargetTime = kInitialTimeMs;
    std::int32_t mLength = 0;
    std::int32_t mTargetLength = 0;
    // Samples written since the last Clear, up to the line size: an older one reads as zero.
    std::int32_t mFresh = 0;
};
}
