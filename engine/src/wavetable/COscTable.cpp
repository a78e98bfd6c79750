#include "engine/src/wavetable/COscTable.h"

#include "engine/src/core/BlockOps.h"
#include "engine/src/core/CSampleRate.h"
#include "engine/src/core/TimeCoefficient.h"
#include "engine/src/core/WideKernels.h"
#include "engine/src/osc/SemitoneRatioTable.h"
#include "engine/src/wavetable/WaveTable.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <xmmintrin.h>

namespace Velmora::Processor
{
namespace
{
constexpr int kLength = WaveTable::kWaveLength;
constexpr float kLengthF = static_cast<float>(kLength);
static_assert((kLength & (kLength - 1)) == 0, "the neighbour wraps by a mask");
constexpr std::uint32_t kNoiseMultiplier = 196314165u;
constexpr std::uint32_t kNoiseIncrement = 907633518u;
constexpr std::uint32_t kNoiseSeed = 10000000u;
constexpr double kChaosLow = 1e-7;
constexpr double kChaosLowReset = 9.999999974752427e-7;
constexpr double kChaosHigh = 0.9999999;
constexpr double kChaosHighReset = 0.9999989867210388;
constexpr float kHalfPi = 1.5707963f;

// cos 2x for x in [0, pi/2], as -sin(2x - pi/2) by the sine's series up to y^21: within 4e-16 of
// the library's cosine over the range, at a fraction of its cost, and free of calls the loop
// would have to wait for. Horner's rule from 1/21!; subtracting a term is adding its negative.
constexpr double kSineSeries[] = {
    -1.0 / 121645100408832000.0, // 1/19!
    1.0 / 355687428096000.0,     // 1/17!
    -1.0 / 1307674368000.0,      // 1/15!
    1.0 / 6227020800.0,          // 1/13!
    -1.0 / 39916800.0,           // 1/11!
    1.0 / 362880.0,              // 1/9!
    -1.0 / 5040.0,               // 1/7!
    1.0 / 120.0,                 // 1/5!
    -1.0 / 6.0,                  // 1/3!
    1.0,
};

// cos 2x of Count values at x = fraction x pi/2, each step for all of them in turn: one value's
// steps form a chain, different values' do not, so the processor overlaps Count chains.
template <int Count>
[[gnu::always_inline]] inline void CosTwice(double* __restrict c, const float* __restrict fraction) noexcept
{
    double y[Count], y2[Count], p[Count];
    for (int i = 0; i < Count; ++i)
    {
        const double x = static_cast<double>(fraction[i]) * static_cast<double>(kHalfPi);
        y[i] = (x - 0.78539816339744830962) * 2.0;
        y2[i] = y[i] * y[i];
        p[i] = 1.0 / 51090942171709440000.0; // 1/21!
    }
    for (const double term : kSineSeries)
        for (int i = 0; i < Count; ++i)
            p[i] = p[i] * y2[i] + term;
    for (int i = 0; i < Count; ++i)
        c[i] = -(p[i] * y[i]);
}
}

void COscTable::Init(int number, CBlockPool& pool) noexcept
{
    mPool = &pool;
    mWaveOffset = 0.0f;
    mPitchSum = 0.0f;
    mDetuneFactor = 1.0f;
    mNumber = number;
    mOutput.Reset(); // the engine re-linked its pool: any block is forgotten
    mOutput.Slot().mRateKind = kAudioRate;
    mVoiceState = kVoiceIdle;
    mBaseFrequency = 100.0f;
    mSmoothedFrequency = 100.0f;
    mTargetFrequency = 100.0f;
    mFrequency = 100.0f;
    mWavePosition = 0.1f;
    mPositionCopy = 0.1f;
    mPitchInputs.Clear();
    mWaveInputs.Clear();
    mPhaseIncrement = kLengthF * 100.0f / CSampleRate::Rate();
    mReadPosition = 0.0f;
    UpdateSampleRate();
    mDrift = 0.0f;
    mDriftDepth = 0.1f;
    mDriftCoefficient = 0.000002f;
    mChaosParameter = 1.0;
    mChaos = number * 0.1;
    mInUse = 0;
    mNoise = kNoiseSeed;
}

void COscTable::UpdateSampleRate() noexcept
{
    mGlide = BlockTimeCoefficient(kGlideTimeMs);
}

void COscTable::SetDrift(float coefficient, float depth) noexcept
{
    mDriftCoefficient = coefficient;
    mDriftDepth = depth;
}

void COscTable::ConnectPitchInput(const OutputSlot* source, std::int32_t key) noexcept
{
    mPitchInputs.Connect(source, key);
}

void COscTable::ConnectWaveInput(const OutputSlot* source, std::int32_t key) noexcept
{
    mWaveInputs.Connect(source, key);
}

void COscTable::SetPitchInputAmount(std::int32_t key, float amount) noexcept
{
    mPitchInputs.SetFirstAmount(key, amount);
}

void COscTable::SetWaveInputAmount(std::int32_t key, float amount) noexcept
{
    mWaveInputs.SetAmount(key, amount * 0.5f);
}

void COscTable::RemovePitchInput(std::int32_t key) noexcept
{
    mPitchInputs.Remove(key);
}

void COscTable::RemoveWaveInput(std::int32_t key) noexcept
{
    mWaveInputs.Remove(key);
}

bool COscTable::AcquireOutput(CBlockPool& pool) noexcept
{
    if (!mOutput.Acquire(pool))
        return false;
    mInUse = 1;
    return true;
}

bool COscTable::ReleaseOutput(CBlockPool& pool) noexcept
{
    if (!mOutput.Release(pool))
        return false;
    mInUse = 0;
    return true;
}

int COscTable::WaveIndex(float position) noexcept
{
    const float v = position * static_cast<float>(kPositions) + 0.5f;
    if (!(v >= 0.0f)) // negative or not a number
        return 0;
    if (v >= static_cast<float>(WaveTable::kReachableWaves))
        return WaveTable::kReachableWaves - 1;
    return static_cast<int>(v);
}

float COscTable::SumPitch() const noexcept
{
    float s = 0.0f;
    for (const auto& e : mPitchInputs)
        s += e.mAmount * FirstSample(e.mSource);
    return s;
}

// Base frequency moved by the pitch sum; a whole semitone reads its table entry exactly.
float COscTable::TargetFor(float pitch) const noexcept
{
    return pitch == 0.0f ? mBaseFrequency : mBaseFrequency * SemitoneRatioTable::Ratio(pitch);
}

// A new note starts on its own pitch: the glide works within a note, never from the last one.
void COscTable::Start() noexcept
{
    if (mVoiceState == kVoiceIdle)
    {
        mTargetFrequency = TargetFor(SumPitch());
        mSmoothedFrequency = mTargetFrequency;
        mPositionCopy = mWavePosition;
        if (float* out = mOutput.Samples())
            BlockOps::Clear(out);
    }
    mVoiceState = kVoicePlaying;
}

void COscTable::Stop() noexcept
{
    mVoiceState = kVoiceIdle;
}

void COscTable::RenderNoise(float* out) noexcept
{
    for (int i = 0; i < kBlockFrames; ++i)
    {
        mNoise = mNoise * kNoiseMultiplier + kNoiseIncrement;
        out[i] = static_cast<float>(static_cast<std::int32_t>(mNoise)) * kNoiseScale;
    }
}

namespace
{
// One step down through the cycle. The position stays in [0, 128): a float sum can land on 128
// itself, and a frequency that is negative or not a number must not carry it outside the wave.
inline float Advance(float position, float increment) noexcept
{
    float p = position - increment;
    if (p >= 0.0f && p < kLengthF) // nearly every step: the rest only when the cycle wraps
        return p;
    if (p < 0.0f)
        p += kLengthF * (std::trunc(-p / kLengthF) + 1.0f);
    if (!(p >= 0.0f && p < kLengthF))
    {
        if (std::isfinite(p))
        {
            p = std::fmod(p, kLengthF);
            if (p < 0.0f)
                p += kLengthF;
        }
        if (!(p >= 0.0f && p < kLengthF))
            p = 0.0f;
    }
    return p;
}

constexpr std::uint32_t kMantissaBits = 23;
constexpr std::int32_t kBinadeFloor = std::int32_t{1} << kMantissaBits; // a binade's lowest value in its ulps
constexpr std::uint32_t kLowestRunBits = 0x21800000u;                   // 2^-60: its ulp and a quarter of it stay normal
constexpr std::uint32_t kLengthBits = 0x43000000u;                      // 128.0f
// With larger steps (the spline readings at 44.1 and 48 kHz) the runs are short and their set-up,
// with a branch on every run's end, cost more in a full engine than the chain they replace.
constexpr float kRunsBelow = 0.75f;

// A block's read positions, each Advance of the one before, times scale (1, 1/2 or 1/4: exact);
// returns the last position. positions holds two blocks.
//
// The steps form a chain, one after the other, but within one binade of the float format every
// step rounds the increment to the same multiple of the position's ulp: there the positions are
// an exact series in whole ulps (p - k x r), worked out side by side. A run ends one ulp above the
// binade's floor; the step that leaves the binade, wraps, or starts from a position or increment
// outside the runs' range goes through Advance, as does every step when the increment sits on a
// rounding tie (the result then depends on the position's last bit).
[[gnu::always_inline]] inline float StepPositions(float* __restrict positions, float p, float increment,
                                                  float scale) noexcept
{
    int n = 0;
    while (n < kBlockFrames && increment < kRunsBelow)
    {
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(p);
        if (bits >= kLowestRunBits && bits < kLengthBits) // a normal position in [2^-60, 128), sign clear
        {
            const std::uint32_t exponent = bits >> kMantissaBits;
            // The increment in the position's ulps: a power of two times a float, exact in double.
            const double ulps = static_cast<double>(increment) *
                                std::bit_cast<double>(static_cast<std::uint64_t>(1023 + 127 + kMantissaBits - exponent) << 52);
            if (ulps >= 0.0 && ulps < static_cast<double>(kBinadeFloor))
            {
                const double whole = std::floor(ulps);
                const double rest = ulps - whole;
                if (rest != 0.5)
                {
                    const std::int32_t r = static_cast<std::int32_t>(whole) + (rest > 0.5 ? 1 : 0);
                    const std::int32_t m = static_cast<std::int32_t>((bits & 0x7fffffu) | 0x800000u);
                    const float ulp = std::bit_cast<float>((exponent - kMantissaBits) << kMantissaBits);
                    const float ulpScaled = ulp * scale;
                    float* __restrict run = positions + n;
                    int length = 0;
                    for (int k = 0; k < kBlockFrames; ++k)
                    {
                        const std::int32_t v = m - (k + 1) * r;
                        run[k] = static_cast<float>(v) * ulpScaled;
                        length += v > kBinadeFloor ? 1 : 0; // falling: the count is the run
                    }
                    length = length < kBlockFrames - n ? length : kBlockFrames - n;
                    p = static_cast<float>(m - length * r) * ulp;
                    n += length;
                    if (n == kBlockFrames)
                        break;
                }
            }
        }
        p = Advance(p, increment);
        positions[n++] = p * scale;
    }
    for (; n < kBlockFrames; ++n)
    {
        p = Advance(p, increment);
        positions[n] = p * scale;
    }
    return p;
}

// The quadratic B-spline over every step-th sample at a block's positions (in steps). Inlined into
// a build for any processor and one for AVX2 (eight floats to a register, the reads gathered).
[[gnu::always_inline]] inline void SplineWeights(float* __restrict out, const float* __restrict positions,
                                                 const float* __restrict wave, int step) noexcept
{
    for (int n = 0; n < kBlockFrames; ++n)
    {
        const float u = positions[n];
        const int i = static_cast<int>(u);
        const float t = u - static_cast<float>(i);
        const int a = i * step;
        int b = a + step;
        if (b >= kLength)
            b -= kLength;
        int c = b + step;
        if (c >= kLength)
            c -= kLength;
        const float s = 1.0f - t;
        out[n] = wave[a] * (0.5f * s * s) + wave[b] * (0.5f + t - t * t) + wave[c] * (0.5f * t * t);
    }
}

[[gnu::always_inline]] inline float SplineRead(float* __restrict out, const float* __restrict wave, float p,
                                               float increment, int step) noexcept
{
    alignas(32) float positions[2 * kBlockFrames];
    p = StepPositions(positions, p, increment, 1.0f / static_cast<float>(step));
    SplineWeights(out, positions, wave, step);
    return p;
}

float SplineReadAnyCpu(float* out, const float* wave, float p, float increment, int step) noexcept
{
    return SplineRead(out, wave, p, increment, step);
}

[[gnu::target("avx2")]] float SplineReadWide(float* out, const float* wave, float p, float increment, int step) noexcept
{
    return SplineRead(out, wave, p, increment, step);
}
}

// Quadratic B-spline weights over every step-th sample; they sum to 1.
void COscTable::RenderDecimated(float* out, const float* wave, int step) noexcept
{
    mReadPosition = WideKernels::InUse() ? SplineReadWide(out, wave, mReadPosition, mPhaseIncrement, step)
                                         : SplineReadAnyCpu(out, wave, mReadPosition, mPhaseIncrement, step);
}

namespace
{
// The cosine-shaped weights of a block's fractions applied to its neighbours. Inlined into a
// build for any processor and one for AVX2 (four doubles to a register instead of two).
[[gnu::always_inline]] inline void CosineWeights(float* __restrict out, const float* __restrict fraction,
                                                 const float* __restrict from, const float* __restrict to) noexcept
{
    constexpr int kChains = 16;
    static_assert(kBlockFrames % kChains == 0);
    for (int first = 0; first < kBlockFrames; first += kChains)
    {
        double c[kChains];
        CosTwice<kChains>(c, fraction + first);
        // sin^2 x = (1 - cos 2x) / 2 and cos^2 x = (1 + cos 2x) / 2.
        for (int i = 0; i < kChains; ++i)
        {
            const int n = first + i;
            out[n] = static_cast<float>(to[n] * (0.5 - 0.5 * c[i]) + from[n] * (0.5 + 0.5 * c[i]));
        }
    }
}

// Each index's sample and the one after it, read as one pair (index at most 126), four indices at a
// time: two 64-bit loads and two shuffles for four pairs instead of eight single reads.
[[gnu::always_inline]] inline void ReadPairs(float* __restrict first, float* __restrict second,
                                             const float* __restrict wave, const std::int32_t* __restrict index) noexcept
{
    for (int n = 0; n < kBlockFrames; n += 4)
    {
        __m128 low = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(wave + index[n]));
        low = _mm_loadh_pi(low, reinterpret_cast<const __m64*>(wave + index[n + 1]));
        __m128 high = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(wave + index[n + 2]));
        high = _mm_loadh_pi(high, reinterpret_cast<const __m64*>(wave + index[n + 3]));
        _mm_store_ps(first + n, _mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)));
        _mm_store_ps(second + n, _mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1)));
    }
}

// The cosine-shaped reading of a block's positions: each position's neighbours and fraction, the
// fraction moved to 0.1 or 0.9 across a sharp edge so that the jump takes one sample, then the
// weights. Apart from the positions' chain nothing depends on the sample before, so it runs as
// whole registers.
template <bool SharpEdges>
[[gnu::always_inline]] inline float CosineRead(float* __restrict out, const float* __restrict wave, float p,
                                               float increment) noexcept
{
    alignas(32) float positions[2 * kBlockFrames];
    p = StepPositions(positions, p, increment, 1.0f);
    alignas(32) std::int32_t pair[kBlockFrames];
    for (int n = 0; n < kBlockFrames; ++n)
    {
        const int i = static_cast<int>(positions[n]);
        pair[n] = i < kLength - 1 ? i : kLength - 2; // the pair stays inside the wave
    }
    alignas(32) float from[kBlockFrames];
    alignas(32) float to[kBlockFrames];
    ReadPairs(from, to, wave, pair);
    alignas(32) float fraction[kBlockFrames];
    const float first = wave[0];
    for (int n = 0; n < kBlockFrames; ++n)
    {
        const float q = positions[n];
        const int i = static_cast<int>(q);
        float t = q - static_cast<float>(i);
        // The last sample's pair was read one early; its neighbour is the first sample.
        const bool last = i == kLength - 1;
        const float a = last ? to[n] : from[n];
        const float b = last ? first : to[n];
        // Without branches (bitwise, not short-circuit), so the loop compiles as whole registers.
        const bool jump = SharpEdges & (std::fabs(a - b) > COscTable::kSharpJump) & (t > 0.1f) & (t < 0.9f);
        const float snapped = t <= 0.5f ? 0.1f : 0.9f;
        fraction[n] = jump ? snapped : t;
        from[n] = a;
        to[n] = b;
    }
    CosineWeights(out, fraction, from, to);
    return p;
}

template <bool SharpEdges>
float CosineReadAnyCpu(float* out, const float* wave, float p, float increment) noexcept
{
    return CosineRead<SharpEdges>(out, wave, p, increment);
}

template <bool SharpEdges>
[[gnu::target("avx2")]] float CosineReadWide(float* out, const float* wave, float p, float increment) noexcept
{
    return CosineRead<SharpEdges>(out, wave, p, increment);
}
}

// Cosine-shaped interpolation between neighbours; with sharp edges a big jump is crossed at
// t = 0.1 or 0.9 only, so it takes one sample.
void COscTable::RenderCosine(float* out, const float* wave, bool sharpEdges) noexcept
{
    const float p = mReadPosition;
    const float increment = mPhaseIncrement;
    if (WideKernels::InUse())
        mReadPosition = sharpEdges ? CosineReadWide<true>(out, wave, p, increment)
                                   : CosineReadWide<false>(out, wave, p, increment);
    else
        mReadPosition = sharpEdges ? CosineReadAnyCpu<true>(out, wave, p, increment)
                                   : CosineReadAnyCpu<false>(out, wave, p, increment);
}

void COscTable::Render() noexcept
{
    if (mInUse == 0 || mVoiceState != kVoicePlaying)
        return;

    float waveOffset = 0.0f;
    for (const auto& e : mWaveInputs)
        waveOffset += e.mAmount * FirstSample(e.mSource);
    mWaveOffset = waveOffset;
    mPitchSum = SumPitch();
    mTargetFrequency = TargetFor(mPitchSum);
    mSmoothedFrequency = mSmoothedFrequency - (mSmoothedFrequency - mTargetFrequency) * mGlide;

    // The logistic map at its chaotic end, kept off its fixed points; the drift follows it slowly.
    mChaos = 4.0 * mChaosParameter * mChaos * (1.0 - mChaos);
    if (mChaos < kChaosLow)
        mChaos = kChaosLowReset;
    if (mChaos > kChaosHigh)
        mChaos = kChaosHighReset;
    mDrift = static_cast<float>(mDrift - (mDrift - (1.0 - 2.0 * mChaos)) * mDriftCoefficient);

    mPositionCopy = mWavePosition;
    const int w = WaveIndex(mPositionCopy);
    const float f = (mDrift * mDriftDepth + 1.0f) * mSmoothedFrequency;
    mFrequency = f;

    float* out = mOutput.Target(mScratch);
    if (w == WaveTable::kNoiseWave)
    {
        RenderNoise(out);
        return;
    }
    mPhaseIncrement = kLengthF * f / CSampleRate::Rate();
    const float* wave = WaveTable::Wave(w);
    if (f >= kDecimateFrom)
        RenderDecimated(out, wave, f < kStep2From ? 1 : (f < kStep4From ? 2 : 4));
    else
        RenderCosine(out, wave, f < kSharpEdgesBelow);
}
}
