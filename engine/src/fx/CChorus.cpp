/*
 * A chorus over one mono delay line: Render averages left and right into the line, reads it back
 * through one to three modulated taps per channel and mixes the result with the dry signal.
 * SetParameters sets targets, voice count and modulator rates; Render then glides the levels,
 * depth and base delay towards their targets. Delay factors and offsets carry over from block to
 * block, because a sample uses those of the step before it. Init has to run first, since it
 * allocates the line, and without a line Render leaves the audio as it is. Clear and the readers
 * share a count of samples written, which decides what reads as silence.
 */
#include "engine/src/fx/CChorus.h"

#include "engine/src/core/BlockOps.h"
#include "engine/src/core/CSampleRate.h"
#include "engine/src/core/TimeCoefficient.h"

#include <algorithm>
#include <cmath>
#include <new>

#include <emmintrin.h>

namespace Velmora::Processor
{
namespace
{
constexpr float kFlushThreshold = 1e-37f;
// How near wet level and depth must come to their targets before Render snaps them there. A glide
// closes only a fraction of the remaining gap per sample, so it needs such a cut-off.
constexpr float kSteadyLevel = 1e-4f;
constexpr float kSteadyDelayMs = 0.01f;
// Milliseconds of spread per unit of spread scale: Init's 0.1 gives 5 ms, the 0.05 of
// SetParameters 2.5 ms.
constexpr float kSpreadPerScale = 50.0f;
constexpr float kSecondVoiceRatio = 0.707106f;
// Taps shorter than this many samples never reach a sample written later in the same block.
constexpr float kReach = static_cast<float>(CChorus::kLineSize - kBlockFrames - 2);

// With c = 0.25, a value of 0.5 heading for 1 goes to 0.625 and then to 0.71875.
float Glide(float value, float target, float c) noexcept
{
    return value + (target - value) * c;
}
}

void CChorus::Init() noexcept
{
    // A repeated Init keeps the line it has. A failed allocation leaves the pointer null instead
    // of throwing.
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
    // Comes last because it reads the spread modulator's value and the spread scale set above; the
    // first sample rendered uses these offsets.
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
    // The type is the number of voices less one, and it takes effect at the next block without a
    // glide.
    mType = typeValue < kTwoVoicesFrom ? 0 : typeValue < kThreeVoicesFrom ? 1 : 2;
    mBaseDelayTarget = kBaseDelayMs;
    mWetTarget = mix;
    // Wet and dry targets add up to 1, as do the starting levels, and both glide by the same
    // coefficient, so the sum holds during a change too.
    mDryTarget = 1.0f - mix;
    mDepthTarget = depth > 1.0f ? 1.0f : depth;
    mModulators[0].SetRate(rateHz);
    // The voices run at unrelated speeds so that they don't sweep in step: 1 Hz gives 1, 0.707 and
    // 0.354 Hz. The fourth modulator moves the stereo spread at a fixed rate.
    const float second = kSecondVoiceRatio * rateHz;
    mModulators[1].SetRate(second);
    mModulators[2].SetRate(0.5f * second);
    mModulators[3].SetRate(kSpreadRateHz);
    mSpreadScale = 0.05f;
}

void CChorus::Clear() noexcept
{
    // The line's contents and write position stay; with a count of zero, the old samples are read
    // as silence until they are overwritten.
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
    // The weights add up to -1, so the delayed signal comes back inverted. At f = 0.5 they are
    // -0.125, -0.75 and -0.125; at f = 0 a and b count half each, which puts the effective delay
    // half a sample beyond n + f.
    return -0.5 * g * g * a + (f * f - f - 0.5) * b - 0.5 * f * f * c;
}
}

double CChorus::ReadLineAt(float milliseconds, std::int32_t last, std::int32_t fresh) const noexcept
{
    const float d = milliseconds * mSamplesPerMs;
    const float whole = std::trunc(d);
    const std::int32_t n = static_cast<std::int32_t>(whole);
    const double f = static_cast<double>(d - whole);
    // The mask also wraps a negative difference round to the end of the line.
    const std::int32_t i = (last - n) & kLineMask;
    // Taps n, n + 1 and n + 2 behind the last written sample; those older than the last Clear
    // are silence.
    const bool allFresh = n + 2 < fresh;
    // With fresh = 10, n = 7 reads three taps, n = 8 only a and b, n = 9 only a, and n = 10 none.
    const double a = allFresh || n < fresh ? mLine[i] : 0.0f;
    const double b = allFresh || n + 1 < fresh ? mLine[(i - 1) & kLineMask] : 0.0f;
    const double c = allFresh ? mLine[(i - 2) & kLineMask] : 0.0f;
    return Interpolate(f, a, b, c);
}

// Adds to wet, so the caller clears it first. Tap times are in milliseconds, and the samples from
// start to start + to - 1 must already be in the line.
void CChorus::ReadTaps(const float (*taps)[kVoices][kBlockFrames], int voices, std::int32_t start, std::int32_t fresh,
                       int from, int to, float (*wet)[kBlockFrames]) const noexcept
{
    for (int v = 0; v < voices; ++v)
    {
        for (int c = 0; c < 2; ++c)
        {
            for (int s = from; s < to; ++s)
            {
                // Counts the samples written up to and including sample s, not the whole block, so
                // the result is the same whether the block was written ahead or sample by sample.
                const std::int32_t freshNow = std::min(fresh + s + 1, kLineSize);
                wet[c][s] += static_cast<float>(ReadLineAt(taps[c][v][s], (start + s) & kLineMask, freshNow));
            }
        }
    }
}

// Needs a line written in full since the last Clear, tap times within reach, and 16-byte aligned
// taps and wet rows. A block length divisible by four keeps each row aligned and leaves no
// remainder.
void CChorus::ReadFreshTaps(const float (*taps)[kVoices][kBlockFrames], int voices, std::int32_t start,
                            float (*wet)[kBlockFrames]) const noexcept
{
    static_assert(kBlockFrames % 4 == 0);
    const float* line = mLine.get();
    const __m128 perMs = _mm_set1_ps(mSamplesPerMs);
    const __m128i mask = _mm_set1_epi32(kLineMask);
    const __m128i one = _mm_set1_epi32(1);
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d minusHalf = _mm_set1_pd(-0.5);
    const __m128d unit = _mm_set1_pd(1.0);
    // What ReadLineAt does, four samples to a register (two in double): the taps lie between 0
    // and kReach samples back, where truncating through an integer is std::trunc, and every tap
    // is fresh.
    const auto interpolate = [&](__m128d f, __m128d a, __m128d b, __m128d c) noexcept {
        // Products and sums follow the order of Interpolate, as regrouping them could round
        // differently.
        const __m128d g = _mm_sub_pd(unit, f);
        const __m128d ta = _mm_mul_pd(_mm_mul_pd(_mm_mul_pd(minusHalf, g), g), a);
        const __m128d tb = _mm_mul_pd(_mm_sub_pd(_mm_sub_pd(_mm_mul_pd(f, f), f), half), b);
        const __m128d tc = _mm_mul_pd(_mm_mul_pd(_mm_mul_pd(half, f), f), c);
        return _mm_sub_pd(_mm_add_pd(ta, tb), tc);
    };
    for (int v = 0; v < voices; ++v)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            const float* ms = taps[ch][v];
            float* sum = wet[ch];
            for (int s = 0; s < kBlockFrames; s += 4)
            {
                const __m128 d = _mm_mul_ps(_mm_load_ps(ms + s), perMs);
                const __m128i n = _mm_cvttps_epi32(d);
                const __m128 f = _mm_sub_ps(d, _mm_cvtepi32_ps(n));
                const __m128i last = _mm_add_epi32(_mm_set1_epi32(start + s), _mm_setr_epi32(0, 1, 2, 3));
                const __m128i i0 = _mm_and_si128(_mm_sub_epi32(_mm_and_si128(last, mask), n), mask);
                const __m128i i1 = _mm_and_si128(_mm_sub_epi32(i0, one), mask);
                const __m128i i2 = _mm_and_si128(_mm_sub_epi32(i1, one), mask);
                // SSE2 has no indexed load, so the positions go through memory and the samples are
                // fetched one at a time.
                alignas(16) std::int32_t at[3][4];
                _mm_store_si128(reinterpret_cast<__m128i*>(at[0]), i0);
                _mm_store_si128(reinterpret_cast<__m128i*>(at[1]), i1);
                _mm_store_si128(reinterpret_cast<__m128i*>(at[2]), i2);
                const __m128 a = _mm_setr_ps(line[at[0][0]], line[at[0][1]], line[at[0][2]], line[at[0][3]]);
                const __m128 b = _mm_setr_ps(line[at[1][0]], line[at[1][1]], line[at[1][2]], line[at[1][3]]);
                const __m128 c = _mm_setr_ps(line[at[2][0]], line[at[2][1]], line[at[2][2]], line[at[2][3]]);
                const __m128d low = interpolate(_mm_cvtps_pd(f), _mm_cvtps_pd(a), _mm_cvtps_pd(b), _mm_cvtps_pd(c));
                // The conversion to double takes the lower two floats only, so the upper pair is
                // moved down first.
                const __m128d high = interpolate(_mm_cvtps_pd(_mm_movehl_ps(f, f)), _mm_cvtps_pd(_mm_movehl_ps(a, a)),
                                                 _mm_cvtps_pd(_mm_movehl_ps(b, b)), _mm_cvtps_pd(_mm_movehl_ps(c, c)));
                const __m128 r = _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high));
                _mm_store_ps(sum + s, _mm_add_ps(_mm_load_ps(sum + s), r));
            }
        }
    }
}

void CChorus::UpdateOffsets() noexcept
{
    const float spread = kSpreadPerScale * mSpreadScale;
    const float m = mModulators[kVoices].Value();
    // The channels move in opposite directions about the spread and their sum stays at twice the
    // spread: with 2.5 ms and m = 0.4, left is 3.5 ms and right 1.5 ms.
    mLeftOffset = (m + 1.0f) * spread;
    mRightOffset = spread - spread * m;
}

void CChorus::Render(float* left, float* right) noexcept
{
    if (!mLine)
        return;
    // The dry level needs no test of its own, since it mirrors the wet level.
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

    // A sample's taps use the delay factors and offsets of the step before it. The voices'
    // modulators and the spread one step side by side; those of silent voices stay where they are.
    static_assert(kVoices + 1 == CChorusModulator::kLanes);
    // One column more than the block: column 0 holds the factor left by the previous block, and
    // step s writes column s + 1.
    alignas(16) float factors[kVoices + 1][kBlockFrames + 1];
    alignas(16) float values[kVoices + 1][kBlockFrames];
    {
        CChorusModulator* modulators[kVoices + 1];
        bool advance[kVoices + 1];
        float* valueRows[kVoices + 1];
        float* factorRows[kVoices + 1];
        for (int m = 0; m <= kVoices; ++m)
        {
            modulators[m] = &mModulators[m];
            // The spread modulator sits in the last lane and advances whatever the number of
            // voices.
            advance[m] = m < voices || m == kVoices;
            valueRows[m] = values[m];
            factorRows[m] = factors[m] + 1;
        }
        CChorusModulator::StepLanes(modulators, advance, depth, kBlockFrames, valueRows, factorRows);
    }
    for (int v = 0; v < voices; ++v)
    {
        factors[v][0] = mDelayFactors[v];
        // Only sounding voices are stored, so a silent one resumes from its last factor.
        mDelayFactors[v] = factors[v][kBlockFrames];
    }
    alignas(16) float offsets[2][kBlockFrames + 1];
    {
        const float spread = kSpreadPerScale * mSpreadScale;
        offsets[0][0] = mLeftOffset;
        offsets[1][0] = mRightOffset;
        for (int s = 0; s < kBlockFrames; ++s)
        {
            const float m = values[kVoices][s];
            offsets[0][s + 1] = (m + 1.0f) * spread;
            offsets[1][s + 1] = spread - spread * m;
        }
        mLeftOffset = offsets[0][kBlockFrames];
        mRightOffset = offsets[1][kBlockFrames];
    }
    alignas(16) float taps[2][kVoices][kBlockFrames];
    // Reading a whole block after writing it is only the same as sample by sample while every tap
    // lies behind its sample and none reaches back around the line onto a sample written later in
    // the block.
    const float perMs = mSamplesPerMs;
    bool inReach = true;
    for (int v = 0; v < voices; ++v)
    {
        for (int s = 0; s < kBlockFrames; ++s)
        {
            // A base of 5 ms and a factor of 1.2 with offsets of 3.5 and 1.5 ms give taps at 9.5
            // ms left and 7.5 ms right.
            const float tap = base[s] * factors[v][s];
            taps[0][v][s] = tap + offsets[0][s];
            taps[1][v][s] = tap + offsets[1][s];
            // The plain & evaluates every comparison without branching, and a NaN tap fails them,
            // which selects the sample-by-sample path.
            inReach = inReach & (taps[0][v][s] >= 0.0f) & (taps[1][v][s] >= 0.0f) & (taps[0][v][s] * perMs < kReach) &
                      (taps[1][v][s] * perMs < kReach);
        }
    }

    const std::int32_t start = mWritePosition;
    const std::int32_t fresh = mFresh;
    alignas(16) float wetSum[2][kBlockFrames] = {};
    const auto write = [&](int s) noexcept {
        // Takes the input before the mix below overwrites left and right, so no wet signal feeds
        // back into the line.
        mLine[(start + s) & kLineMask] = BlockOps::FlushTiny((left[s] + right[s]) * 0.5f, kFlushThreshold);
    };
    if (inReach)
    {
        for (int s = 0; s < kBlockFrames; ++s)
            write(s);
        // The register version has no silence test, so it has to wait until the count has reached
        // the full line.
        if (fresh >= kLineSize)
            ReadFreshTaps(taps, voices, start, wetSum);
        else
            ReadTaps(taps, voices, start, fresh, 0, kBlockFrames, wetSum);
    }
    else
    {
        // Each sample is read before the next is written, so a long tap still finds the old sample
        // that a later write of this block replaces.
        for (int s = 0; s < kBlockFrames; ++s)
        {
            write(s);
            ReadTaps(taps, voices, start, fresh, s, s + 1, wetSum);
        }
    }
    // The count stops at the line size, so it can't overflow and stays full until the next Clear.
    mFresh = std::min(fresh + kBlockFrames, kLineSize);
    mLastWritten = (start + kBlockFrames - 1) & kLineMask;
    mWritePosition = (start + kBlockFrames) & kLineMask;

    for (int s = 0; s < kBlockFrames; ++s)
    {
        // The voices are summed without dividing by their number, so the wet part can grow with
        // each added voice.
        left[s] = left[s] * dry[s] + wet[s] * wetSum[0][s];
        right[s] = right[s] * dry[s] + wet[s] * wetSum[1][s];
    }
}
}
