/*
 * Renders one control value per block from a falling ramp, a triangle and square derived from it,
 * and a random generator. The setters mostly store values and raise mRecompute; the next active
 * render then turns them into a rate, two slopes and a switch point through BaseRate and SetRate.
 * Render works in a fixed order: modulation sums, smoothed amplitude, rate, random draw, ramp, and
 * last the sum of the waves. Init must come first, since it empties the lists and computes the
 * amplitude smoothing.
 */
#include "engine/src/lfo/CLfo.h"

#include "engine/src/core/BlockOps.h"
#include "engine/src/core/CSampleRate.h"
#include "engine/src/core/TimeCoefficient.h"

#include <cmath>

namespace Velmora::Processor
{
namespace
{
constexpr std::uint32_t kRandomMultiplier = 196314165u;
constexpr std::uint32_t kRandomIncrement = 907633515u;
constexpr float kTwoToMinus31 = 4.656612873077393e-10f;
constexpr float kRandomBlocksPerSecondDivisor = 64.0f; // a new random value every half period
constexpr float kTriangleScale = 0.8f;
}

LfoWaves LfoWaves::ForStep(int step) noexcept
{
    LfoWaves w;
    switch (step)
    {
    case 0:
        w.mTriangle = true;
        break;
    case 1:
        w.mSquare = true;
        break;
    case 2:
        w.mSaw = true;
        break;
    case 3:
        w.mSaw = true;
        w.mSawDirection = -1.0f;
        break;
    case 4:
        w.mRandom = true;
        break;
    default:
        break;
    }
    // Random alone, or no wave at all, leaves the ramp where it stands, since Render advances it
    // only under this flag.
    w.mRamp = w.mSaw || w.mSquare || w.mTriangle;
    return w;
}

void CLfo::Init(CBlockPool& pool) noexcept
{
    mPool = &pool;
    mFreeRate = 0.1f;
    mRate = 0.1f;
    mPeriod = 10.0f;
    // The slopes and the switch point are zeroed below; this flag makes the first active render
    // compute them before it moves the ramp.
    mRecompute = 1;
    mTempo = 120.0f;
    mSyncRatio = 1.0f;
    mSync = 0;
    UpdateSampleRate();
    mBaseAmplitude = 1.0f;
    mWaves = LfoWaves{};
    mSawUnipolar = 0;
    mSquareUnipolar = 0;
    mRisingHalf = 0;
    mSquareLevel = 1.0f;
    mRamp = 0.0;
    mTriangle = 0.0;
    mRampSlope = 0.0;
    mTriangleSlope = 0.0;
    mSwitchPoint = 0.0;
    mOutput.Reset();
    mOutput.Slot().mRateKind = kBlockRate;
    mRandomValue = 0.0f;
    mRandomCounter = 0;
    mRandomState = 0;
    mNeedsClear = 0;
    mActive = 0;
    mAmplitudeList.Clear();
    mRateList.Clear();
    for (int v = 0; v < kVoices; ++v)
    {
        mVoiceAmplitudeLists[v].Clear();
        mVoiceRateLists[v].Clear();
    }
    mTargetAmplitude = 1.0f;
    mAmplitude = 1.0f;
    mRateModulation = 0.0f;
    mValue = 0.0f;
}

void CLfo::UpdateSampleRate() noexcept
{
    mAmplitudeSmoothing = BlockTimeCoefficient(kAmplitudeTimeMs);
}

void CLfo::SetFreeRate(float hz) noexcept
{
    mFreeRate = hz >= kMinRate ? hz : kMinRate; // NaN too
    mRecompute = 1;
}

void CLfo::SetSyncRatio(float ratio) noexcept
{
    mSyncRatio = ratio;
    mRecompute = 1;
}

void CLfo::SetSync(bool on, float tempo) noexcept
{
    mSync = on ? 1 : 0;
    mTempo = tempo;
    mRecompute = 1;
}

void CLfo::SetBaseAmplitude(float amplitude) noexcept
{
    // Written as a greater-than test so that NaN, like a negative amplitude, becomes 0.
    mBaseAmplitude = amplitude > 0.0f ? amplitude : 0.0f;
}

void CLfo::SetUnipolar(bool saw, bool square) noexcept
{
    mSawUnipolar = saw ? 1 : 0;
    mSquareUnipolar = square ? 1 : 0;
}

// Turns a list number and voice into a list, or null for an unknown list or a voice outside -1 to
// 31. The three modulation methods then do nothing, so a bad index never reaches the voice arrays.
CLfo::ModList* CLfo::ListFor(List list, int voice) noexcept
{
    const bool amplitude = list == kAmplitudeList;
    if (list != kAmplitudeList && list != kRateList)
        return nullptr;
    if (voice == -1)
        return amplitude ? &mAmplitudeList : &mRateList;
    if (voice < 0 || voice >= kVoices)
        return nullptr;
    return amplitude ? &mVoiceAmplitudeLists[voice] : &mVoiceRateLists[voice];
}

void CLfo::ConnectModulation(List list, int voice, const OutputSlot* source, std::int32_t sourceId) noexcept
{
    if (ModList* l = ListFor(list, voice))
        l->Connect(source, sourceId);
}

void CLfo::SetModulationAmount(std::int32_t sourceId, float amount, List list, int voice) noexcept
{
    if (ModList* l = ListFor(list, voice))
        l->SetAmount(sourceId, amount);
}

void CLfo::RemoveModulation(List list, std::int32_t sourceId, int voice) noexcept
{
    if (ModList* l = ListFor(list, voice))
        l->Remove(sourceId);
}

bool CLfo::AcquireOutput(CBlockPool& pool) noexcept
{
    if (!mOutput.Acquire(pool))
        return false;
    mActive = 1;
    mNeedsClear = 1;
    return true;
}

bool CLfo::ReleaseOutput(CBlockPool& pool) noexcept
{
    if (!mOutput.Release(pool))
        return false;
    mActive = 0;
    return true;
}

float CLfo::BaseRate() const noexcept
{
    if (mSync == 0)
        return mFreeRate;
    // At tempo 120 a ratio of 2 gives 4 Hz and a ratio of -4 gives 0.5 Hz. A ratio of 0 takes this
    // branch, so the division below never sees it.
    if (mSyncRatio >= 0.0f)
        return mSyncRatio * mTempo * kPerMinute;
    return mTempo * kPerMinute / -mSyncRatio;
}

// A synchronised ratio of 0, a tempo of 0 or a deep negative rate modulation would give a rate
// of 0 and an infinite period, which turns the ramp into NaN: the rate keeps the free rate's
// floor instead.
void CLfo::SetRate(float rate) noexcept
{
    if (rate > kMaxRate)
    {
        mRate = kMaxRate;
        mPeriod = kMaxRatePeriod;
    }
    else
    {
        mRate = rate >= kMinRate ? rate : kMinRate; // NaN too
        mPeriod = 1.0f / mRate;
    }
    // With kSymmetry at 0.5 both slopes are 4 x rate and the switch point is 2 - 4 x 0.5 = 0,
    // whatever the rate. At 1 Hz the ramp falls by 4 per second and wraps every 0.5 s.
    mRampSlope = 2.0 * mRate / (1.0 - kSymmetry);
    mTriangleSlope = 2.0 * mRate / kSymmetry;
    mSwitchPoint = 2.0 - mRampSlope * mPeriod * kSymmetry;
    mRecompute = 0;
}

void CLfo::Render(int voice) noexcept
{
    // An inactive LFO stands still: ramp, random counter and smoothed amplitude keep their values
    // and go on from there once the output is acquired again.
    if (mActive == 0)
    {
        mNeedsClear = 0;
        return;
    }
    const bool ownVoice = voice >= 0 && voice < kVoices;

    const auto sum = [](const ModList& list) {
        float s = 0.0f;
        for (const auto& e : list)
            s += FirstSample(e.mSource) * e.mAmount;
        return s;
    };
    float target = mBaseAmplitude + sum(mAmplitudeList);
    float p = sum(mRateList);
    if (ownVoice)
    {
        target += sum(mVoiceAmplitudeLists[voice]);
        p += sum(mVoiceRateLists[voice]);
    }
    mTargetAmplitude = target;
    mRateModulation = p;

    mAmplitude -= (mAmplitude - mTargetAmplitude) * mAmplitudeSmoothing;
    // The negated test also catches NaN and negative amplitudes, so modulation can silence the
    // waves but not invert them. It also ends the smoothing's endless decay towards 0.
    if (!(mAmplitude >= kAmplitudeFloor))
        mAmplitude = 0.0f;

    // P = 0.5 multiplies the rate by 16 and P = -0.125 halves it. A voice with rate entries
    // recomputes even when they sum to 0; otherwise the rate is worked out only after a setter
    // raised mRecompute.
    if (p != 0.0f || (ownVoice && !mVoiceRateLists[voice].Empty()))
        SetRate(BaseRate() * std::pow(256.0f, p));
    else if (mRecompute != 0)
        SetRate(BaseRate());

    const float sampleRate = CSampleRate::Rate();
    const double dt = static_cast<double>(kBlockFrames) / static_cast<double>(sampleRate);

    if (mWaves.mRandom)
    {
        // The limit is counted in renders: at 44,100 Hz and a rate of 1 Hz it is 689.06, so the
        // draw comes when the counter has reached 690.
        if (static_cast<float>(mRandomCounter) >= sampleRate / kRandomBlocksPerSecondDivisor / mRate)
        {
            mRandomCounter = 0;
            // Unsigned arithmetic wraps by design; the signed cast below then spreads the state
            // over -1 to 1. From state 0 the first draw is about 0.4226 times the amplitude.
            mRandomState = mRandomState * kRandomMultiplier + kRandomIncrement;
            mRandomValue = static_cast<float>(static_cast<std::int32_t>(mRandomState)) * kTwoToMinus31 * mAmplitude;
        }
        else
        {
            ++mRandomCounter;
        }
    }

    if (mWaves.mRamp)
    {
        mRamp -= dt * mRampSlope;
        if (mRisingHalf == 0)
        {
            mTriangle = mRamp;
            if (mRamp < -1.0)
            {
                // Adding 2 instead of setting +1 carries the overshoot into the next cycle, so the
                // period does not drift: -1.03 goes on at 0.97. The triangle has already taken
                // -1.03 and rises from there.
                mRamp += 2.0;
                mSquareLevel = 0.0f;
                mRisingHalf = 1;
            }
        }
        else
        {
            mTriangle += dt * mTriangleSlope;
            if (mRamp < mSwitchPoint)
            {
                // Taking the ramp's value again here keeps rounding in the separately added rise
                // from building up over the cycles.
                mTriangle = mRamp;
                mSquareLevel = 1.0f;
                mRisingHalf = 0;
            }
        }
    }

    const double a = mAmplitude;
    const double s = mWaves.mSawDirection;
    double value = 0.0;
    if (mWaves.mSaw)
        value += mSawUnipolar != 0 ? (mRamp * s + 1.0) * 0.5 * a : mRamp * s * a;
    // The level is 0 or 1, so the bipolar form gives -A or +A.
    if (mWaves.mSquare)
        value += mSquareUnipolar != 0 ? mSquareLevel * a : (mSquareLevel - 0.5) * 2.0 * a;
    // The triangle runs from -1 to 0; with the offset and scale it spans -0.4 A to 0.4 A.
    if (mWaves.mTriangle)
        value += (mTriangle + 0.5) * a * kTriangleScale;
    // The amplitude was already multiplied in at the draw, so a later amplitude change is heard
    // only with the next random value.
    if (mWaves.mRandom)
        value += mRandomValue;
    mValue = static_cast<float>(value);

    if (float* out = mOutput.Samples())
        BlockOps::Fill(out, mValue);
}
}
