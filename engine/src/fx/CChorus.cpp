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
    return ReadLineAt(milliseconds, mLastWritten, mFresh);
}

namespace
{
// Three-point read between taps a, b and c (n, n + 1 and n + 2 behind) at fraction f.
inline double Interpolate(double f, double a, double b, double c) noexcept
{
    const double g = 1.0 - f;
    return -0.5 * g * g * a + (f * f - f - 0.5) * b - 0.5 * f * f * c;
}
}

double CChorus::ReadLineAt(float milliseconds, std::int32_t last, std::int32_t fresh) const noexcept
{
    const float d = milliseconds * mSamplesPerMs;
    const float whole = std::trunc(d);
    const std::int32_t n = static_cast<std::int32_t>(whole);
    const double f = static_cast<double>(d - whole);
    const std::int32_t i = (last - n) & kLineMask;
    // Taps n, n + 1 and n + 2 behind the last written sample; those older than the last Clear
    // are silence.
    const bool allFresh = n + 2 < fresh;
    const double a = allFresh || n < fresh ? mLine[i] : 0.0f;
    const double b = allFresh || n + 1 < fresh ? mLine[(i - 1) & kLineMask] : 0.0f;
    const double c = allFresh ? mLine[(i - 2) & kLineMask] : 0.0f;
    return Interpolate(f, a, b, c);
}

template <bool kChecked>
void CChorus::ReadTaps(const float (*taps)[kVoices][kBlockFrames], int voices, std::int32_t start, std::int32_t fresh,
                       int from, int to, float (*wet)[kBlockFrames]) const noexcept
{
    const float* line = mLine.get();
    const float perMs = mSamplesPerMs;
    for (int v = 0; v < voices; ++v)
    {
        for (int c = 0; c < 2; ++c)
        {
            const float* ms = taps[c][v];
            float* sum = wet[c];
            for (int s = from; s < to; ++s)
            {
                const std::int32_t last = (start + s) & kLineMask;
                if constexpr (kChecked)
                {
                    const std::int32_t freshNow = std::min(fresh + s + 1, kLineSize);
                    sum[s] += static_cast<float>(ReadLineAt(ms[s], last, freshNow));
                }
                else
                {
                    const float d = ms[s] * perMs;
                    const float whole = std::trunc(d);
                    const std::int32_t n = static_cast<std::int32_t>(whole);
                    const double f = static_cast<double>(d - whole);
                    const std::int32_t i = (last - n) & kLineMask;
                    sum[s] += static_cast<float>(
                        Interpolate(f, line[i], line[(i - 1) & kLineMask], line[(i - 2) & kLineMask]));
                }
            }
        }
    }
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

    // The block is worked out in passes: the settings of every sample first (they never depend on
    // the audio), then the writes, then the reads, which no longer wait on each other.
    alignas(16) float wet[kBlockFrames], dry[kBlockFrames], depth[kBlockFrames], base[kBlockFrames];
    {
        const float c = mSmoothing;
        float w = mWet, d = mDry, p = mDepth, b = mBaseDelay;
        for (int s = 0; s < kBlockFrames; ++s)
        {
            if (!steady)
            {
                w = Glide(w, mWetTarget, c);
                d = Glide(d, mDryTarget, c);
                p = Glide(p, mDepthTarget, c);
                b = Glide(b, mBaseDelayTarget, c);
            }
            wet[s] = w;
            dry[s] = d;
            depth[s] = p;
            base[s] = b;
        }
        mWet = w;
        mDry = d;
        mDepth = p;
        mBaseDelay = b;
    }

    // A sample's taps use the delay factors and offsets of the step before it.
    alignas(16) float factors[kVoices][kBlockFrames + 1];
    for (int v = 0; v < voices; ++v)
    {
        factors[v][0] = mDelayFactors[v];
        mModulators[v].StepFactors(depth, factors[v] + 1, kBlockFrames);
        mDelayFactors[v] = factors[v][kBlockFrames];
    }
    alignas(16) float offsets[2][kBlockFrames + 1];
    {
        alignas(16) float spreadValues[kBlockFrames];
        mModulators[kVoices].Steps(spreadValues, kBlockFrames);
        const float spread = kSpreadPerScale * mSpreadScale;
        offsets[0][0] = mLeftOffset;
        offsets[1][0] = mRightOffset;
        for (int s = 0; s < kBlockFrames; ++s)
        {
            const float m = spreadValues[s];
            offsets[0][s + 1] = (m + 1.0f) * spread;
            offsets[1][s + 1] = spread - spread * m;
        }
        mLeftOffset = offsets[0][kBlockFrames];
        mRightOffset = offsets[1][kBlockFrames];
    }
    alignas(16) float taps[2][kVoices][kBlockFrames];
    float longest = 0.0f;
    for (int v = 0; v < voices; ++v)
    {
        for (int s = 0; s < kBlockFrames; ++s)
        {
            const float tap = base[s] * factors[v][s];
            taps[0][v][s] = tap + offsets[0][s];
            taps[1][v][s] = tap + offsets[1][s];
            longest = std::max(longest, std::max(taps[0][v][s], taps[1][v][s]));
        }
    }

    const std::int32_t start = mWritePosition;
    const std::int32_t fresh = mFresh;
    alignas(16) float wetSum[2][kBlockFrames] = {};
    const auto write = [&](int s) noexcept {
        mLine[(start + s) & kLineMask] = BlockOps::FlushTiny((left[s] + right[s]) * 0.5f, kFlushThreshold);
    };
    // Reading a whole block after writing it is only the same as sample by sample while no tap
    // reaches back around the line onto a sample written later in the block.
    if (std::trunc(longest * mSamplesPerMs) + 2.0f < static_cast<float>(kLineSize - kBlockFrames))
    {
        for (int s = 0; s < kBlockFrames; ++s)
            write(s);
        if (fresh >= kLineSize)
            ReadTaps<false>(taps, voices, start, fresh, 0, kBlockFrames, wetSum);
        else
            ReadTaps<true>(taps, voices, start, fresh, 0, kBlockFrames, wetSum);
    }
    else
    {
        for (int s = 0; s < kBlockFrames; ++s)
        {
            write(s);
            ReadTaps<true>(taps, voices, start, fresh, s, s + 1, wetSum);
        }
    }
    mFresh = std::min(fresh + kBlockFrames, kLineSize);
    mLastWritten = (start + kBlockFrames - 1) & kLineMask;
    mWritePosition = (start + kBlockFrames) & kLineMask;

    for (int s = 0; s < kBlockFrames; ++s)
    {
        left[s] = left[s] * dry[s] + wet[s] * wetSum[0][s];
        right[s] = right[s] * dry[s] + wet[s] * wetSum[1][s];
    }
}
}
