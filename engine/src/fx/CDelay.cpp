/*
 * Adds feedback echoes to one channel from a circular line whose power-of-two size lets a mask
 * wrap the indices. The setters only store targets; Render glides towards them and, for a new
 * time, fades between two read distances. SetSampleRate sizes the line and derives the lengths and
 * the time limit, so it has to run, as it does within Init, before a time is set: until then the
 * limit is 0. mFresh counts the samples written since the last Clear, and it decides both which
 * reads are silent and which version of RenderBlock runs.
 */
#include "engine/src/fx/CDelay.h"

#include "engine/src/core/BlockOps.h"
#include "engine/src/core/CSampleRate.h"
#include "engine/src/core/TimeCoefficient.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

namespace Velmora::Processor
{
namespace
{
// Slightly above the smallest normal float, about 1.18e-38; decaying feedback would otherwise head
// for the denormal range.
constexpr float kFlushThreshold = 1e-37f;
constexpr float kSteadyLevel = 1e-4f;
constexpr float kCommitCrossfade = 0.99f;

// The power-of-two line that keeps the 44.1 kHz longest time at this rate.
std::int32_t LineSizeFor(float sampleRate) noexcept
{
    // At 48 kHz this needs 285,327 samples, which rounds up to 524,288. Rates below 44.1 kHz stay
    // at the base size, and the upper limit is itself a power of two, so rounding cannot exceed
    // it.
    const double needed = std::ceil(CDelay::kBaseLineSize * static_cast<double>(sampleRate) / CSampleRate::kDefaultRate);
    const auto size = std::bit_ceil(static_cast<std::uint32_t>(std::clamp<double>(needed, CDelay::kBaseLineSize, CDelay::kMaxLineSize)));
    return static_cast<std::int32_t>(size);
}
}

void CDelay::Init() noexcept
{
    mCrossfade = 1.0f;
    mMixTarget = mMix = 1.0f;
    mFeedback = mFeedbackTarget = 0.0f;
    // The times must be in place before SetSampleRate, which limits them and computes both lengths
    // from them.
    mTime = mTargetTime = kInitialTimeMs;
    mLastWritten = mWritePosition = 0;
    SetSampleRate();
    // SetSampleRate clears only when it allocates; this covers a repeated Init that keeps its
    // line.
    Clear();
}

void CDelay::SetSampleRate() noexcept
{
    mSampleRate = CSampleRate::Rate();
    mSamplesPerMs = CSampleRate::SamplesPerMs();
    mSmoothing = TimeCoefficient(kSmoothingMs, mSamplesPerMs);

    const std::int32_t size = LineSizeFor(mSampleRate);
    // The line only grows: a lower rate keeps the larger one together with its content.
    if (!mLine || size > mMask + 1)
    {
        float* line = new (std::nothrow) float[static_cast<std::size_t>(size)]();
        if (line != nullptr)
        {
            // The old line is released only now that its replacement exists, so a failed
            // allocation leaves it usable.
            mLine.reset(line);
            mMask = size - 1;
            mLastWritten = mWritePosition = 0;
            Clear();
        }
        else if (!mLine)
        {
            // Nothing to fall back on: try the smallest line; without one the delay is bypassed.
            mLine.reset(new (std::nothrow) float[kBaseLineSize]());
            mMask = kBaseLineSize - 1;
            mLastWritten = mWritePosition = 0;
            Clear();
        }
    }

    // The longest time is the one the 44.1 kHz line holds, whatever the rate and the line's size.
    const float lineTime = static_cast<float>(mMask + 1) / mSamplesPerMs;
    const float baseTime = static_cast<float>(kBaseLineSize) / CSampleRate::Compute(CSampleRate::kDefaultRate).mSamplesPerMs;
    mMaxTime = std::min(lineTime, baseTime);
    // A time cut here stays cut, even if a later rate change raises the limit again.
    mTime = std::min(mTime, mMaxTime);
    mTargetTime = std::min(mTargetTime, mMaxTime);
    mLength = LengthFor(mTime);
    mTargetLength = LengthFor(mTargetTime);
}

std::int32_t CDelay::LengthFor(float milliseconds) const noexcept
{
    // A length of the whole line would read the sample just written: keep it one short.
    const float samples = std::trunc(milliseconds * mSamplesPerMs);
    // At 48 samples per millisecond, 2.51 ms is 120.48 samples and gives a length of 120.
    return std::clamp(static_cast<std::int32_t>(samples), 0, mMask);
}

void CDelay::SetTargetTime(float milliseconds) noexcept
{
    if (std::isnan(milliseconds))
        return;
    mTargetTime = std::clamp(milliseconds, 0.0f, mMaxTime);
    mTargetLength = LengthFor(mTargetTime);
}

void CDelay::SetFeedback(float feedback) noexcept
{
    // The limit below 1 makes each pass round the loop quieter than the last. NaN fails both
    // comparisons and so ends up as 0.
    if (static_cast<double>(feedback) > static_cast<double>(kMaxFeedback))
        mFeedbackTarget = kMaxFeedback;
    else if (feedback >= 0.0f)
        mFeedbackTarget = feedback;
    else
        mFeedbackTarget = 0.0f;
}

void CDelay::SetMix(float mix) noexcept
{
    // A NaN target would turn mMix into NaN through the smoother, and it would never recover.
    // Other values are stored unclamped, so the 0 .. 1 range is the caller's to keep.
    if (!std::isnan(mix))
        mMixTarget = mix;
}

void CDelay::Clear() noexcept
{
    mFresh = 0;
}

void CDelay::Render(float* block) noexcept
{
    if (mLine == nullptr)
        return;
    // mFresh stops at the line size, so this holds once the whole line has been rewritten, and the
    // per-sample age test can be dropped.
    if (mFresh > mMask)
        RenderBlock<false>(block);
    else
        RenderBlock<true>(block);
}

template <bool kSinceClear>
void CDelay::RenderBlock(float* block) noexcept
{
    float* const line = mLine.get();
    const std::int32_t mask = mMask;
    // The sample `distance` behind the last written one; silence when it predates the last
    // Clear. Once the whole line has been written since, every sample counts.
    const auto read = [&](std::int32_t distance) {
        if constexpr (kSinceClear)
            return distance < mFresh ? line[(mLastWritten - distance) & mask] : 0.0f;
        else
            return line[(mLastWritten - distance) & mask];
    };
    const auto written = [&] {
        if constexpr (kSinceClear)
            mFresh = std::min(mFresh + 1, mask + 1);
    };

    // The times can be compared exactly because the commit below copies one to the other; mix and
    // feedback only creep towards their targets, so they get a tolerance and are then snapped.
    const bool steady = std::fabs(mMix - mMixTarget) <= kSteadyLevel && mTime == mTargetTime &&
                        std::fabs(mFeedback - mFeedbackTarget) <= kSteadyLevel;
    if (steady)
    {
        mMix = mMixTarget;
        mFeedback = mFeedbackTarget;
        for (int s = 0; s < kBlockFrames; ++s)
        {
            const float input = block[s];
            // Read before this sample is stored, so even length 0 returns the previous sample, not
            // the current input.
            const float echo = read(mLength);
            line[mWritePosition] = BlockOps::FlushTiny(echo * mFeedback + input, kFlushThreshold);
            written();
            mLastWritten = mWritePosition;
            mWritePosition = (mWritePosition + 1) & mask;
            block[s] = echo * mMix + (1.0f - mMix) * input;
        }
        return;
    }

    // Exactly 1 means no crossfade is under way; any other value carries on from the previous
    // block. When only mix or feedback is moving, the fade runs between two equal lengths and
    // changes nothing.
    if (mCrossfade == 1.0f)
        mCrossfade = 0.0f;
    const float c = mSmoothing;
    for (int s = 0; s < kBlockFrames; ++s)
    {
        mMix += (mMixTarget - mMix) * c;
        mFeedback += (mFeedbackTarget - mFeedback) * c;
        // From 0, n samples bring this to 1 - (1 - c)^n; a coefficient of 0.01 would pass 0.99
        // after 459 samples.
        mCrossfade += (1.0f - mCrossfade) * c;
        const float input = block[s];
        const float echo = (1.0f - mCrossfade) * read(mLength) + mCrossfade * read(mTargetLength);
        line[mWritePosition] = BlockOps::FlushTiny(echo * mFeedback + input, kFlushThreshold);
        written();
        mLastWritten = mWritePosition;
        mWritePosition = (mWritePosition + 1) & mask;
        block[s] = (1.0f - mMix) * input + echo * mMix;
    }
    if (mCrossfade > kCommitCrossfade)
    {
        // Making the times equal lets a later block take the steady path, and resetting the
        // crossfade to exactly 1 lets the next change start from 0.
        mTime = mTargetTime;
        mCrossfade = 1.0f;
        mLength = LengthFor(mTargetTime);
    }
}
}
