/*
 * Works out a point in the unit square once per block and mixes up to four sources with the gains
 * it gives. Render reads the gate first, which may change the stage, then UpdatePoints writes the
 * point, SumPadInputs shifts it in place, and a smoothed copy forms the gains. X() and Y() are the
 * storage these steps share, so their order matters, and a release also starts from what they
 * hold. mStage and mStageSamples carry the envelope from block to block. Init must run before the
 * first render.
 */
#include "engine/src/mixer/CMixerVS.h"

#include "engine/src/core/BlockOps.h"
#include "engine/src/core/CSampleRate.h"
#include "engine/src/core/TimeCoefficient.h"
#include "engine/src/env/LoopRules.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Velmora::Processor
{
namespace
{
float Clamp01(float v) noexcept
{
    return std::clamp(v, 0.0f, 1.0f);
}

// The sum of Count scaled sources, added in their order: each sample as the source-by-source
// passes would give it, without writing the block back between them.
template <int Count>
void Mix(float* __restrict out, const float* const* sources, const float* gains) noexcept
{
    const float* __restrict s0 = sources[0];
    const float* __restrict s1 = sources[1];
    // Slots beyond Count point at source 1 only to keep the index valid; the loop never reads
    // them. The restrict qualifiers require that out overlaps none of the sources.
    const float* __restrict s2 = sources[Count > 2 ? 2 : 1];
    const float* __restrict s3 = sources[Count > 3 ? 3 : 1];
    const float g0 = gains[0], g1 = gains[1], g2 = gains[Count > 2 ? 2 : 1], g3 = gains[Count > 3 ? 3 : 1];
    for (int n = 0; n < kBlockFrames; ++n)
    {
        float sum = s0[n] * g0;
        sum = sum + s1[n] * g1;
        if constexpr (Count > 2)
            sum = sum + s2[n] * g2;
        if constexpr (Count > 3)
            sum = sum + s3[n] * g3;
        out[n] = sum;
    }
}

// The rows run in ascending segment or point order. The Back values of the enum run the other way,
// kBack1 = 7 down to kBack3 = 5, so the order here must not be taken from the numbers.
constexpr LoopRules::Stages kLoopStages{
    {CMixerVS::kSegment1, CMixerVS::kSegment2, CMixerVS::kSegment3},
    {CMixerVS::kBack1, CMixerVS::kBack2, CMixerVS::kBack3},
    {CMixerVS::kHold0, CMixerVS::kHold1, CMixerVS::kHold2},
    CMixerVS::kSustain,
};
}

void CMixerVS::Init(CBlockPool& pool) noexcept
{
    mPool = &pool;
    mLegacyPedal = 0;
    mReleasePending = 0;
    for (int i = 0; i < kSources; ++i)
    {
        mSources[i] = AudioInput{};
        mEnabled[i] = false;
        mGains[i] = 0.0f;
    }
    mConnectedSources = 0;
    mOutput.Reset();
    mOutput.Slot().mRateKind = kAudioRate;
    mLevel = 1.0f;
    // The current point lives in two pool blocks for as long as the mixer exists.
    mPointX.Reset();
    mPointY.Reset();
    // The results are not checked because X() and Y() fall back to the scratch members when there
    // is no block.
    mPointX.Acquire(pool);
    mPointY.Acquire(pool);
    mPointX.Slot().mRateKind = kControlRate;
    mPointY.Slot().mRateKind = kControlRate;
    mScratchX = 0.0f;
    mScratchY = 0.0f;
    UpdateSampleRate();
    mSmoothedX = 0.0f;
    mSmoothedY = 0.0f;
    mDiagonal.Clear();
    mCross.Clear();
}

void CMixerVS::UpdateSampleRate() noexcept
{
    mSmoothing = BlockTimeCoefficient(kSmoothingTimeMs);
}

void CMixerVS::SetPad(float x, float y) noexcept
{
    mPadX = x;
    mPadY = y;
}

void CMixerVS::SetPoint(int point, float x, float y) noexcept
{
    if (point < 0 || point >= kPoints)
        return;
    mPointXs[point] = x;
    mPointYs[point] = y;
}

void CMixerVS::SetTime(int segment, float milliseconds) noexcept
{
    if (segment < 0 || segment >= kTimes)
        return;
    mTime[segment] = milliseconds;
}

void CMixerVS::SetLoopMode(int mode) noexcept
{
    mLoopMode = LoopRules::ClampMode(mode);
}

void CMixerVS::SetLoopRepeat(int repeat) noexcept
{
    mLoopRepeat = LoopRules::ClampRepeat(repeat);
}

void CMixerVS::SetHold(bool on) noexcept
{
    mHold = on ? 1 : 0;
    // A gate-off that came under hold was only noted, so it is carried out here, with the point as
    // the last render left it.
    if (!on && mReleasePending != 0)
    {
        StartRelease();
        mReleasePending = 0;
    }
}

void CMixerVS::Kill() noexcept
{
    // A release can be pending only while hold is on, since lifting hold clears it. The envelope
    // itself goes on in its present stage.
    if (mHold != 0)
        mReleasePending = 0;
}

void CMixerVS::ConnectSource(int source, const OutputSlot* slot) noexcept
{
    if (source < 1 || source > kSources)
        return;
    AudioInput& in = mSources[source - 1];
    // Connecting a source that is already connected swaps its slot without counting it twice; its
    // gain stays as set.
    if (!mEnabled[source - 1])
        ++mConnectedSources;
    in.mSource = slot;
    mEnabled[source - 1] = true;
}

void CMixerVS::DisconnectSource(int source) noexcept
{
    if (source < 1 || source > kSources)
        return;
    if (mEnabled[source - 1])
        --mConnectedSources;
    mSources[source - 1].mSource = nullptr;
    mEnabled[source - 1] = false;
}

void CMixerVS::SetSourceGain(int source, float gain) noexcept
{
    if (source < 1 || source > kSources)
        return;
    mSources[source - 1].mGain = gain;
}

// Copies the current point, modulation included, because the next render overwrites X() and Y().
// The kind of release is fixed here, so a later change of the pedal setting does not affect one
// already running.
void CMixerVS::StartRelease() noexcept
{
    mStageSamples = 0;
    mReleaseStartX = X();
    mReleaseStartY = Y();
    mStage = mLegacyPedal != 0 ? kPedalRelease : kRelease;
}

void CMixerVS::OnGateEdge(bool on) noexcept
{
    if (!on)
    {
        if (mHold != 0)
            mReleasePending = 1;
        else
            StartRelease();
        return;
    }
    // From here on only the pad's movement away from this position shifts the path; where the pad
    // stood at gate-on does not matter.
    mLatchedPadX = mPadX;
    mLatchedPadY = mPadY;
    for (int i = 0; i < kPoints; ++i)
    {
        mShiftedX[i] = mPointXs[i];
        mShiftedY[i] = mPointYs[i];
    }
    mStage = kSegment1;
    mLoopCounter = 0;
    mStageSamples = 0;
}

void CMixerVS::Move(float t, float time, float ax, float ay, float bx, float by) noexcept
{
    // Callers come here only with t below time and t never negative, so time is above 0 and f
    // stays from 0 up to, but not including, 1.
    const float f = t / time;
    X() = ax + (bx - ax) * f;
    Y() = ay + (by - ay) * f;
}

void CMixerVS::Place(int point) noexcept
{
    X() = mShiftedX[point];
    Y() = mShiftedY[point];
}

// The caller passes t on to a second call after false. With time 1 at 10 ms and t = 12, segment 1
// ends and leaves 2 ms; if time 2 is 8 ms, the second call puts the point a quarter of the way
// from point 1 to point 2.
bool CMixerVS::StepEnvelope(float& t) noexcept
{
    // Forward segment n runs from point n - 1 to point n in time n; backward segment n the
    // other way. A zero time ends its stage at once.
    const auto forward = [&](int n) {
        const float time = mTime[n - 1];
        if (t < time)
        {
            Move(t, time, mShiftedX[n - 1], mShiftedY[n - 1], mShiftedX[n], mShiftedY[n]);
            return true;
        }
        mStageSamples = 0;
        t -= time;
        return false;
    };
    const auto backward = [&](int n) {
        const float time = mTime[n - 1];
        if (t < time)
        {
            Move(t, time, mShiftedX[n], mShiftedY[n], mShiftedX[n - 1], mShiftedY[n - 1]);
            return true;
        }
        mStageSamples = 0;
        t -= time;
        return false;
    };

    switch (mStage)
    {
    case kSegment1:
    case kSegment2:
        if (forward(mStage + 1))
            return true;
        // Relies on the three forward segments having consecutive numbers in the enum.
        mStage = mStage + 1;
        return false;
    case kSegment3:
        {
            const float time = mTime[2];
            if (t < time)
            {
                Move(t, time, mShiftedX[2], mShiftedY[2], mShiftedX[3], mShiftedY[3]);
                return true;
            }
            const bool stop = LoopRules::StopsAfterSegment3(mLoopMode, mLoopRepeat, mLoopCounter);
            mStage = LoopRules::StageAfterSegment3(kLoopStages, mLoopMode, mLoopRepeat, mLoopCounter);
            if (!stop) // a counted pass restarts the clock; the stop at point 3 does not
            {
                mStageSamples = 0;
                t -= time;
            }
            return false;
        }
    case kBack3:
    case kBack2:
    case kBack1:
        {
            const int n = kBack1 - mStage + 1; // Back 3 -> 3, Back 1 -> 1
            if (backward(n))
                return true;
            mStage = LoopRules::StageAfterBack(kLoopStages, n, mLoopMode, mLoopRepeat, mLoopCounter);
            return false;
        }
    case kRelease:
    case kPedalRelease:
        {
            const float time = mTime[mStage == kRelease ? 3 : 4];
            if (t < time)
            {
                Move(t, time, mReleaseStartX, mReleaseStartY, mShiftedX[4], mShiftedY[4]);
                return true;
            }
            // The stage is left unchanged, so the point rests at point 4 until the next gate-on.
            // The caller's second call merely places it there again.
            Place(4);
            return false;
        }
    // Holds and sustain ignore t and never change the stage; only a gate edge or a lifted hold
    // ends them. The pad still moves the held point, because the shifted points are formed anew
    // each block.
    case kHold0:
    case kHold1:
    case kHold2:
        Place(mStage - kHold0);
        return true;
    case kSustain:
    default:
        Place(3);
        return true;
    }
}

void CMixerVS::UpdatePoints() noexcept
{
    // Without the envelope the stage clock stands still, though gate edges still set the stage.
    if (!mEnvelopeOn)
    {
        X() = mPadX;
        Y() = mPadY;
        return;
    }
    const float dx = mPadX - mLatchedPadX;
    const float dy = mPadY - mLatchedPadY;
    for (int i = 0; i < kPoints; ++i)
    {
        // Each block starts again from the unshifted points, so clamping loses nothing: a point at
        // 0.9 shifted by 0.3 stays at 1.0, and returns to 0.9 when the pad moves back.
        mShiftedX[i] = Clamp01(mPointXs[i] + dx);
        mShiftedY[i] = Clamp01(mPointYs[i] + dy);
    }
    // The time in the stage in milliseconds: 441 samples at 44,100 Hz give 10 ms.
    float t = static_cast<float>(mStageSamples) * CSampleRate::Period() * 1000.0f;
    // At most two stages are tried per block. With times 1 and 2 both 0, the first block ends both
    // segments and segment 3 begins in the second block.
    if (!StepEnvelope(t))
        StepEnvelope(t);
    // A held point may last for ever; the count stops short of overflowing.
    mStageSamples = mStageSamples <= INT_MAX - kBlockFrames ? mStageSamples + kBlockFrames : mStageSamples;
}

void CMixerVS::SumPadInputs() noexcept
{
    float u = 0.0f;
    for (const auto& e : mDiagonal)
        u += e.mAmount * FirstSample(e.mSource);
    float v = 0.0f;
    for (const auto& e : mCross)
        v += e.mAmount * FirstSample(e.mSource);
    // The diagonal sum moves X and Y together and the cross sum moves them apart: 0.1 on the cross
    // list adds about 0.1 to X and takes about 0.1 from Y. UpdatePoints must have run, since it
    // writes the point these sums are added to.
    X() = Clamp01(X() + (kDiagonalWeight * u + kCrossWeight * v));
    Y() = Clamp01(Y() + (kDiagonalWeight * u - kCrossWeight * v));
}

void CMixerVS::Render() noexcept
{
    // With no user of the output even the gate is not read, so the envelope stands still as well.
    if (mOutput.Users() == 0)
        return;
    // Read before UpdatePoints so that a note starting in this block already takes its point from
    // segment 1.
    mGateState.Read(SourceSamples(mGate.mSource), [this](bool on, int) { OnGateEdge(on); });
    UpdatePoints();
    SumPadInputs();

    // Near 1.0 a float step can round to no move at all while still more than 1e-8 away; the
    // point then snaps too, or the gains of the far corners would never reach 0.
    const auto smooth = [this](float v, float& s) {
        if (v != s)
        {
            const float next = s + (v - s) * mSmoothing;
            s = next == s || std::fabs(v - next) < kSnap ? v : next;
        }
    };
    smooth(X(), mSmoothedX);
    smooth(Y(), mSmoothedY);

    const float x = mSmoothedX;
    const float y = mSmoothedY;
    // The four corner weights add up to 1: x = 0.25 and y = 0.5 give 0.375, 0.125, 0.125 and 0.375
    // before source gains and level.
    mGains[0] = mLevel * mSources[0].mGain * (1.0f - y) * (1.0f - x);
    mGains[1] = mLevel * mSources[1].mGain * (1.0f - y) * x;
    mGains[2] = mLevel * mSources[2].mGain * y * x;
    mGains[3] = mLevel * mSources[3].mGain * y * (1.0f - x);

    // Checked only after the gains are formed, so Gain() and the smoothed point stay current even
    // without a block.
    float* out = mOutput.Samples();
    if (out == nullptr)
        return;
    // The first source writes the block, the others add to it, in one pass.
    const float* sources[kSources] = {};
    float gains[kSources] = {};
    int count = 0;
    // Packs the sources that have samples to the front, each with its own gain. If only sources 2
    // and 4 do, they fill places 0 and 1 and the two-source mix runs.
    for (int i = 0; i < kSources; ++i)
    {
        const float* src = mEnabled[i] ? mSources[i].Samples() : nullptr;
        if (src == nullptr)
            continue;
        sources[count] = src;
        gains[count] = mGains[i];
        ++count;
    }
    switch (count)
    {
    case 0:
        // The block must be cleared when nothing is connected, or it would keep its earlier
        // contents.
        BlockOps::Clear(out);
        break;
    case 1:
        BlockOps::Scale(out, sources[0], gains[0]);
        break;
    case 2:
        Mix<2>(out, sources, gains);
        break;
    case 3:
        Mix<3>(out, sources, gains);
        break;
    // The loop above adds at most kSources entries, so the count here is exactly 4.
    default:
        Mix<4>(out, sources, gains);
        break;
    }
}
}
