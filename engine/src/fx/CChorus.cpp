#include "engine/src/fx/CChorus.h"

#include "engine/src/core/BlockOps.h"
#include "engine/src/core/CSampleRate.h"
#include "engine/src/core/TimeCoefficient.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace Velmora::Processor
{
namespace
{
constexpr float kFlushThreshold = 1e-37f;
constexpr float kSteadyLevel = 1e-4f;
constexpr float kSteadyDelayMs = 0.01f;
constexpr float kSpreadPerScale = 50.0f;
constexpr float kSecondVoiceRatio = 0.707106f;

float Glide(float value, float target, float c) noexcept
{
    return value + (target - value) * c;
}
}

void CChorus::Init() noexcept
{
    if (!mLine)
        mLine.reset(new (std::nothrow) float[kLineSize]());
    Clear();
    mWetTarget = mDryTarget = mWet = mDry = 0.5f;
    mDepth = mDepthTarget = 0.5f;
    mBaseDelayTarget = mBaseDelay = 5.0f;
    for (float& f : mDelayFactors)
        f = 0.0f;
    mSpreadScale = 0.1f;
    mType = 0;
    const float rate = CSampleRate::Rate();
    for (CChorusModulator& m : mModulators)
    {
        m.Init(rate);
        m.SetRate(kIdleRateHz);
    }
    SetSampleRate();
    UpdateOffsets();
}

void CChorus::SetSampleRate() noexcept
{
    mSampleRate = CSampleRate::Rate();
    mSamplesPerMs = CSampleRate::SamplesPerMs();
    mSmoothing = TimeCoefficient(kSmoothingMs, mSamplesPerMs);
    for (CChorusModulator& m : mModulators)
        m.SetSampleRate(mSampleRate);
}

void CChorus::SetParameters(float typeValue, float mix, float depth, float rateHz) noexcept
{
    mType = typeValue < kTwoVoicesFrom ? 0 : typeValue < kThreeVoicesFrom ? 1 : 2;
    mBaseDelayTarget = kBaseDelayMs;
    mWetTarget = mix;
    mDryTarget = 1.0f - mix;
    mDepthTarget = depth > 1.0f ? 1.0f : depth;
    mModulators[0].SetRate(rateHz);
    const float second = kSecondVoiceRatio * rateHz;
    mModulators[1].SetRate(second);
    mModulators[2].SetRate(0.5f * second);
    mModulators[3].SetRate(kSpreadRateHz);
    mSpreadScale = 0.05f;
}

void CChorus::Clear() noexcept
{
    mFresh = 0;
}

double CChorus::ReadLine(float milliseconds) const noexcept
{
    const float d = milliseconds * mSamplesPerMs;
    const float whole = std::trunc(d);
    const std::int32_t n = static_cast<std::int32_t>(whole);
    const double f = static_cast<double>(d - whole);
    const std::int32_t i = (mLastWritten - n) & kLineMask;
    // Taps n, n + 1 and n + 2 behind the last written sample; those older than the last Clear
    // are silence.
    const bool allFresh = n + 2 < mFresh;
    const double a = allFresh || n < mFresh ? mLine[i] : 0.0f;
    const double b = allFresh || n + 1 < mFresh ? mLine[(i - 1) & kLineMask] : 0.0f;
    const double c = allFresh ? mLine[(i - 2) & kLineMask] : 0.0f;
    const double g = 1.0 - f;
    return -0.5 * g * g * a + (f * f - f - 0.5) * b - 0.5 * f * f * c;
}

void CChorus::UpdateOffsets() noexcept
{
    const float spread = kSpreadPerScale * mSpreadScale;
    const float m = mModulators[kVoices].Value();
    mLeftOffset = (m + 1.0f) * spread;
    mRightOffset = spread - spread * m;
}

void CChorus::Render(float* left, float* right) noexcept
{
    if (!mLine)
        return;
    const bool steady = std::fabs(mWet - mWetTarget) <= kSteadyLevel && std::fabs(mDepth - mDepthTarget) <= kSteadyLevel &&
                        std::fabs(mBaseDelay - mBaseDelayTarget) <= kSteadyDelayMs;
    if (steady)
    {
        mWet = mWetTarget;
        mDry = mDryTarget;
        mDepth = mDepthTarget;
        mBaseDelay = mBaseDelayTarget;
    }
    const int voices = mType + 1;
    const float c = mSmoothing;

    for (int s = 0; s < kBlockFrames; ++s)
    {
        if (!steady)
        {
            mWet = Glide(mWet, mWetTarget, c);
            mDry = Glide(mDry, mDryTarget, c);
            mDepth = Glide(mDepth, mDepthTarget, c);
            mBaseDelay = Glide(mBaseDelay, mBaseDelayTarget, c);
        }

        const float input = BlockOps::FlushTiny((left[s] + right[s]) * 0.5f, kFlushThreshold);
        mLine[mWritePosition] = input;
        if (mFresh < kLineSize)
            ++mFresh;
        mLastWritten = mWritePosition;
        mWritePosition = (mWritePosition + 1) & kLineMask;

        float leftWet = 0.0f;
        float rightWet = 0.0f;
        for (int v = 0; v < voices; ++v)
        {
            const float tap = mBaseDelay * mDelayFactors[v];
            leftWet += static_cast<float>(ReadLine(tap + mLeftOffset));
            rightWet += static_cast<float>(ReadLine(tap + mRightOffset));
        }

        for (int v = voices - 1; v >= 0; --v)
        {
            mModulators[v].Step();
            mDelayFactors[v] = mModulators[v].DelayFactor(mDepth);
        }

        left[s] = left[s] * mDry + mWet * leftWet;
        right[s] = right[s] * mDry + mWet * rightWet;

        mModulators[kVoices].Step();
        UpdateOffsets();
    }
}
}
