/*
 * Walks a five-point envelope sample by sample and writes it to the output, scaled by one
 * modulation factor per block. Render reads the gate first, where an edge may restart or release
 * the curve, and then takes one of three paths: an ended envelope writes its last level once, a
 * settled hold is filled, and anything else is stepped in a Walk whose state is copied back
 * afterwards. mValue is the raw curve and mOutputValue the smoothed one, both before scaling.
 * UpdateRates turns levels and times into increments and lengths, and must also run when the
 * sample rate changes.
 */
#include "engine/src/env/CEnvelopeLoop.h"

#include "engine/src/core/BlockOps.h"
#include "engine/src/core/CSampleRate.h"
#include "engine/src/core/TimeCoefficient.h"
#include "engine/src/env/LoopRules.h"

#include <cmath>

namespace Velmora::Processor
{
void CEnvelopeLoop::Init(CBlockPool& pool) noexcept
{
    *this = CEnvelopeLoop{};
    // Set after the assignment above, which puts every member back to its default. UpdateRates
    // must follow it too, because the default lengths and increments are zero.
    mPool = &pool;
    mOutput.Slot().mRateKind = kBlockRate;
    UpdateRates();
    mStage = kEnd;
}

void CEnvelopeLoop::UpdateRates() noexcept
{
    const float k = CSampleRate::SamplesPerMs();
    mSmoothing = BlockTimeCoefficient(kSmoothingTimeMs, k);
    for (int n = 0; n < 3; ++n)
    {
        // Times are at least 1 ms, so the divisor below is not zero at any positive sample rate.
        // At 48 samples per ms a 10 ms rise from 0 to 1 gets length 480 and an increment of 1/480.
        const float samples = k * mTime[n];
        mSegmentLength[n] = static_cast<std::int32_t>(samples);
        mIncrement[n] = (mLevel[n + 1] - mLevel[n]) / samples;
    }
    // The factor speeds up the approach: at 48 samples per ms, a 10 ms release from 1 to 0 comes
    // within 0.001 of its target after about 10.6 ms.
    mReleaseRate = TimeCoefficient(mTime[3], k) * kReleaseShape;
    mPedalReleaseRate = TimeCoefficient(mTime[4], k) * kReleaseShape;
}

void CEnvelopeLoop::SetLevel(int point, float level) noexcept
{
    if (point < 0 || point >= kLevelCount)
        return;
    // NaN fails the comparison and becomes 0.
    mLevel[point] = level > 0.0f ? level : 0.0f;
    UpdateRates();
}

void CEnvelopeLoop::SetTime(int point, float milliseconds) noexcept
{
    if (point < 1 || point > kTimeCount)
        return;
    mTime[point - 1] = milliseconds >= kMinTimeMs ? milliseconds : kMinTimeMs; // NaN too
    UpdateRates();
}

void CEnvelopeLoop::SetLoopValue(int mode, int repeat) noexcept
{
    // Render copies both values for each block, so a new setting counts at the next segment end;
    // the running loop count is left as it is.
    mLoopMode = LoopRules::ClampMode(mode);
    mLoopRepeat = LoopRules::ClampRepeat(repeat);
}

void CEnvelopeLoop::SetHold(bool on) noexcept
{
    mHold = on ? 1 : 0;
    if (!on && mReleasePending != 0)
    {
        mReleasePending = 0;
        StartRelease();
    }
}

void CEnvelopeLoop::ConnectModulation(const OutputSlot* source, std::int32_t sourceId) noexcept
{
    mAmountList.Connect(source, sourceId);
}

void CEnvelopeLoop::SetModulationAmount(std::int32_t sourceId, float amount) noexcept
{
    mAmountList.SetAmount(sourceId, amount);
}

void CEnvelopeLoop::RemoveModulation(std::int32_t sourceId) noexcept
{
    mAmountList.Remove(sourceId);
}

bool CEnvelopeLoop::AcquireOutput(CBlockPool& pool) noexcept
{
    if (!mOutput.Acquire(pool))
        return false;
    mActive = 1;
    mNeedsClear = 1;
    return true;
}

bool CEnvelopeLoop::ReleaseOutput(CBlockPool& pool) noexcept
{
    if (!mOutput.Release(pool))
        return false;
    mActive = 0;
    return true;
}

void CEnvelopeLoop::Reset() noexcept
{
    if (float* out = mOutput.Samples())
        BlockOps::Clear(out);
    mValue = 0.0f;
    mOutputValue = 0.0f;
    // With this flag at 0, a following Render in End writes nothing and the zeros stay in the
    // block.
    mMovingBlock = 0;
    mSmoothingOn = 0;
    mStage = kEnd;
}

void CEnvelopeLoop::Kill() noexcept
{
    // Without hold nothing happens. With it the moving flag is left alone, so after a moving block
    // the next Render still writes the final level once.
    if (mHold == 0)
        return;
    mStage = kEnd;
    mReleasePending = 0;
}

void CEnvelopeLoop::ClearInactive() noexcept
{
    if (mNeedsClear == 0)
        return;
    // The output may have no block; the stage and the request are updated all the same.
    if (float* out = mOutput.Samples())
        BlockOps::Clear(out);
    mStage = kStopped;
    mNeedsClear = 0;
}

void CEnvelopeLoop::StartRelease() noexcept
{
    mStage = kRelease;
    // The direction is fixed once per release and picks the side of the end test in Step: towards
    // 0.5, a rise from 0.2 ends above 0.499 and a fall from 0.8 ends below 0.501.
    mReleaseRising = mLevel[4] > mValue ? 1 : 0;
}

void CEnvelopeLoop::OnGateEdge(bool on) noexcept
{
    if (on)
    {
        // The raw curve jumps to level 0 at once while mOutputValue keeps its old level, so
        // smoothing bridges the gap when a note restarts in the middle of another.
        mValue = mLevel[0];
        mStage = kSegment1;
        mSmoothingOn = 1;
        mLoopCounter = 0;
        mSampleCounter = 0;
    }
    else if (mHold != 0)
    {
        // Under hold the curve and its loop go on; only SetHold(false) turns this flag into a
        // release.
        mReleasePending = 1;
    }
    else
    {
        StartRelease();
    }
}

// Ranged sources add their position in the range; any other source scales the level.
float CEnvelopeLoop::LevelFactor() const noexcept
{
    // Only the first sample of each source counts, so the factor is constant over a block. A
    // ranged source from 0 to 1 at 0.5 with amount 0.2 adds 0.35; with mAmount 1 and another
    // source at 0.8 with amount 0.5 the result is 1.35 x 0.4 = 0.54. An empty list gives mAmount
    // alone.
    float sum = 0.0f;
    float product = 1.0f;
    for (const auto& e : mAmountList)
    {
        const float* s = SourceSamples(e.mSource);
        if (s == nullptr)
            continue; // a source without a block is absent, not zero
        if (e.mSource->mFormat == kFormatRanged)
            sum += (s[0] - e.mSource->mMinimum) * (e.mSource->mMaximum - e.mSource->mMinimum) *
                   (e.mAmount * kFormatRangedScale);
        else
            product = product * s[0] * e.mAmount;
    }
    return (sum + mAmount) * product;
}

namespace
{
// Maps numbers to stages for LoopRules: forward segments 1 to 3, backward segments 1 to 3, holds
// at points 0 to 2, then sustain.
constexpr LoopRules::Stages kLoopStages{
    {CEnvelopeLoop::kSegment1, CEnvelopeLoop::kSegment2, CEnvelopeLoop::kSegment3},
    {CEnvelopeLoop::kBack1, CEnvelopeLoop::kBack2, CEnvelopeLoop::kBack3},
    {CEnvelopeLoop::kHold0, CEnvelopeLoop::kHold1, CEnvelopeLoop::kHold2},
    CEnvelopeLoop::kSustain,
};

// One block's walk along the envelope: the settings the steps read and the state they change,
// copied into locals so that stores to the output block can alias none of them.
struct Walk
{
    float mLevel[CEnvelopeLoop::kLevelCount];
    float mIncrement[3];
    std::int32_t mSegmentLength[3];
    int mLoopMode;
    int mLoopRepeat;
    float mReleaseRate;
    bool mReleaseRising;

    std::int32_t mStage;
    std::int32_t mSampleCounter;
    int mLoopCounter;
    std::int32_t mSmoothingOn;
    float mValue;

    // Forward and backward segments share the counting rule: the sample whose count (before
    // counting it) exceeds the segment length ends the segment on its level.
    bool SegmentEnds(int segment) noexcept
    {
        // With length 480 the counts 0 to 480 each add an increment, 481 in all, so a rise from 0
        // to 1 reaches about 1.002. The 482nd sample sees 481, ends the segment and is set to the
        // exact level by the caller.
        if (mSampleCounter++ > mSegmentLength[segment - 1])
        {
            mSampleCounter = 0;
            return true;
        }
        return false;
    }

    // Segment 3 ends on level 3; a loop back to a forward segment jumps to its start, smoothed.
    void EndSegment3() noexcept
    {
        mValue = mLevel[3];
        mStage = LoopRules::StageAfterSegment3(kLoopStages, mLoopMode, mLoopRepeat, mLoopCounter);
        // Relies on the enum order: segments 1 to 3 are stages 0 to 2, so the stage number is also
        // the index of the level where that segment starts.
        if (mStage <= CEnvelopeLoop::kSegment3)
        {
            mValue = mLevel[mStage];
            mSmoothingOn = 1;
        }
    }

    // Back n ends at point n - 1.
    void EndBack(int segment) noexcept
    {
        mValue = mLevel[segment - 1];
        mStage = LoopRules::StageAfterBack(kLoopStages, segment, mLoopMode, mLoopRepeat, mLoopCounter);
    }

    void Step() noexcept
    {
        switch (mStage)
        {
        case CEnvelopeLoop::kSegment1:
        case CEnvelopeLoop::kSegment2:
            {
                // Stage 0 is segment 1, so n names both the segment and the point it ends on.
                const int n = mStage + 1;
                if (SegmentEnds(n))
                {
                    mValue = mLevel[n];
                    mStage = mStage + 1;
                }
                else
                {
                    mValue += mIncrement[n - 1];
                }
            }
            break;
        case CEnvelopeLoop::kSegment3:
            if (SegmentEnds(3))
                EndSegment3();
            else
                mValue += mIncrement[2];
            break;
        case CEnvelopeLoop::kSustain:
            mValue = mLevel[3];
            break;
        case CEnvelopeLoop::kBack3:
        case CEnvelopeLoop::kBack2:
        case CEnvelopeLoop::kBack1:
            {
                const int n = CEnvelopeLoop::kBack1 - mStage + 1; // Back 3 -> 3, Back 1 -> 1
                // Walking back subtracts the forward increment, so the way from point n to point n
                // - 1 takes as many samples as the way up to it.
                if (SegmentEnds(n))
                    EndBack(n);
                else
                    mValue -= mIncrement[n - 1];
            }
            break;
        case CEnvelopeLoop::kHold0:
        case CEnvelopeLoop::kHold1:
        case CEnvelopeLoop::kHold2:
            mValue = mLevel[mStage - CEnvelopeLoop::kHold0];
            break;
        case CEnvelopeLoop::kRelease:
            {
                const float target = mLevel[4];
                mValue += (target - mValue) * mReleaseRate;
                // The sample that passes the tolerance keeps its value; from the next one on, End
                // gives level 4 exactly.
                if (mReleaseRising ? mValue > target - CEnvelopeLoop::kReleaseTolerance
                                   : mValue < target + CEnvelopeLoop::kReleaseTolerance)
                    mStage = CEnvelopeLoop::kEnd;
            }
            break;
        case CEnvelopeLoop::kEnd:
            mValue = mLevel[4];
            break;
        default: // Stopped: the value stays
            break;
        }
    }
};
}

void CEnvelopeLoop::Render() noexcept
{
    mGateState.Read(SourceSamples(mGate.mSource), [this](bool on, int) { OnGateEdge(on); });

    const float factor = LevelFactor();
    float* out = mOutput.Target(mScratch);

    if (mStage == kEnd)
    {
        // Later End blocks are not written, so a new factor does not show until
        // RequestOutputRefresh sets the flag again. mOutputValue is kept as the start for the next
        // note's smoothing.
        if (mMovingBlock != 0)
        {
            BlockOps::Fill(out, mLevel[4] * factor);
            mValue = 0.0f;
            mMovingBlock = 0;
        }
        return;
    }

    // Held at a point with the smoothing done: every step of the block writes that level.
    const bool holding = mStage == kSustain || (mStage >= kHold0 && mStage <= kHold2);
    if (holding && mSmoothingOn == 0)
    {
        const float held = mStage == kSustain ? mLevel[3] : mLevel[mStage - kHold0];
        BlockOps::Fill(out, held * factor);
        // Setting both values to the level also drops the small rest that smoothing leaves when it
        // stops.
        mValue = held;
        mOutputValue = held;
        mMovingBlock = 1;
        return;
    }

    Walk w;
    for (int n = 0; n < kLevelCount; ++n)
        w.mLevel[n] = mLevel[n];
    for (int n = 0; n < 3; ++n)
    {
        w.mIncrement[n] = mIncrement[n];
        w.mSegmentLength[n] = mSegmentLength[n];
    }
    w.mLoopMode = mLoopMode;
    w.mLoopRepeat = mLoopRepeat;
    // Chosen once per block, so a pedal change during a release alters its speed from the next
    // block on.
    w.mReleaseRate = mLegacyPedal != 0 ? mPedalReleaseRate : mReleaseRate;
    w.mReleaseRising = mReleaseRising != 0;
    w.mStage = mStage;
    w.mSampleCounter = mSampleCounter;
    w.mLoopCounter = mLoopCounter;
    w.mSmoothingOn = mSmoothingOn;
    w.mValue = mValue;
    const float smoothing = mSmoothing;
    float output = mOutputValue;

    for (int i = 0; i < kBlockFrames; ++i)
    {
        // Unsmoothed inside a segment that runs past the block: the rest of the block is plain
        // increments, without the stage dispatch of each step.
        if (w.mStage <= kSegment3 && w.mStage >= kSegment1 && w.mSmoothingOn == 0 &&
            static_cast<std::int64_t>(w.mSampleCounter) + (kBlockFrames - 1 - i) <= w.mSegmentLength[w.mStage])
        {
            // The test above uses the count that the block's last sample will see. With 16 samples
            // left and length 480 it holds up to a count of 465, since 465 + 15 is 480. The 64-bit
            // sum cannot overflow when the length is near the 32-bit limit.
            const float increment = w.mIncrement[w.mStage];
            // Added before the loop, which moves i to the end of the block.
            w.mSampleCounter += kBlockFrames - i;
            float value = w.mValue;
            for (; i < kBlockFrames; ++i)
            {
                value += increment;
                out[i] = value * factor;
            }
            w.mValue = value;
            output = value;
            break;
        }
        // Step runs first because it can switch smoothing on itself: the sample on which a loop
        // jumps is then already smoothed from the previous output.
        w.Step();
        if (w.mSmoothingOn != 0)
        {
            output += (w.mValue - output) * smoothing;
            if (std::fabs(w.mValue - output) < kSmoothingDone)
                w.mSmoothingOn = 0;
        }
        else
        {
            output = w.mValue;
        }
        out[i] = output * factor;
    }

    mStage = w.mStage;
    mSampleCounter = w.mSampleCounter;
    mLoopCounter = w.mLoopCounter;
    mSmoothingOn = w.mSmoothingOn;
    mValue = w.mValue;
    mOutputValue = output;
    // Makes the first End block after this one write the final level, even when End was reached in
    // the middle of this block.
    mMovingBlock = 1;
}
}
