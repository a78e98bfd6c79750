/*
 * Runs the sine oscillators that sway the chorus delays and turns their values into delay
 * multipliers. Two tables are filled once per process and then only read; Init has to run before
 * Step or DelayFactor, because it fetches the table pointers those two read through. Step moves
 * and wraps the position and stores the value that DelayFactor then scales by depth. StepLanes
 * does the same work for four modulators at once with SSE2, holding their state in registers until
 * the end, so a change to the scalar maths has to be made there too.
 */
#include "engine/src/fx/CChorusModulator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include <emmintrin.h>

namespace Velmora::Processor
{
namespace
{
struct ChorusTables
{
    // The extra entry gives a linear read at index kTableMask its right-hand neighbour without
    // wrapping.
    float mSine[CChorusModulator::kTableSize + 1];
    float mExp[CChorusModulator::kTableSize];

    ChorusTables() noexcept
    {
        constexpr int n = CChorusModulator::kTableSize;
        for (int i = 0; i < n; ++i)
            mSine[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / n));
        mSine[n] = mSine[0];
        // Entry 0 holds 4^-1 = 0.25, entry 4095 holds 1 and entry 8190 holds 4. Entry 8191, just
        // past the span, is the neighbour for a read that lands on 8190.
        constexpr double span = CChorusModulator::kExpSpan;
        for (int i = 0; i < n; ++i)
            mExp[i] = static_cast<float>(std::pow(4.0, (2.0 * i - span) / span));
    }
};

const ChorusTables& Tables() noexcept
{
    // Built by the first call; C++ makes other threads that arrive meanwhile wait until it is
    // complete.
    static const ChorusTables tables;
    return tables;
}
}

const float* CChorusModulator::SineTable() noexcept { return Tables().mSine; }
const float* CChorusModulator::ExpTable() noexcept { return Tables().mExp; }

void CChorusModulator::Init(float sampleRate) noexcept
{
    mSine = SineTable();
    mExp = ExpTable();
    mPosition = 0.0f;
    mRate = 0.1f;
    mValue = 0.0f;
    // Comes after mRate is set, because this call also limits mRate to half the sample rate.
    SetSampleRate(sampleRate);
}

void CChorusModulator::SetSampleRate(float sampleRate) noexcept
{
    // Zero, negative, infinite or NaN rates leave the previous one, so Increment has a positive
    // divisor.
    if (sampleRate > 0.0f && std::isfinite(sampleRate))
        mSampleRate = sampleRate;
    mRate = std::min(mRate, 0.5f * mSampleRate);
}

void CChorusModulator::SetRate(float hz) noexcept
{
    if (std::isnan(hz))
        return;
    // With half the sample rate as the ceiling, an increment is at most 8192 x 0.5 = 4096 entries,
    // so a single subtraction is enough to wrap a step.
    mRate = std::clamp(hz, kMinimumRate, 0.5f * mSampleRate);
}

float CChorusModulator::Step() noexcept
{
    mPosition += Increment();
    while (mPosition > static_cast<float>(kTableMask))
        mPosition -= static_cast<float>(kTableSize);
    // A position just past kTableMask wraps to slightly below zero; truncation keeps the read at
    // entry 0, where the linear read extends the first segment backwards.
    const int j = std::clamp(static_cast<int>(mPosition), 0, kTableMask);
    const float f = mPosition - static_cast<float>(j);
    mValue = mSine[j] + f * (mSine[j + 1] - mSine[j]);
    return mValue;
}

float CChorusModulator::DelayFactor(float depth) const noexcept
{
    // Maps -1 .. 1 onto entries 0 .. 8190. With value 0.5 and depth 1, a is 6142.5, halfway
    // between entries 6142 and 6143, which reads as 4^0.5 = 2.
    const float a = mValue * depth * kExpHalf + kExpHalf;
    const float whole = std::trunc(a);
    const int j = std::clamp(static_cast<int>(whole), 0, kExpSpan);
    const float f = a - whole;
    return mExp[j] + f * (mExp[j + 1] - mExp[j]);
}

namespace
{
// std::clamp(j, 0, high) in every lane.
inline __m128i ClampLanes(__m128i j, int high) noexcept
{
    // SSE2 has no 32-bit integer min or max, so comparison masks choose the result: with high
    // 8191, -3 becomes 0 and 9000 becomes 8191.
    const __m128i top = _mm_set1_epi32(high);
    j = _mm_andnot_si128(_mm_cmplt_epi32(j, _mm_setzero_si128()), j);
    const __m128i over = _mm_cmpgt_epi32(j, top);
    return _mm_or_si128(_mm_and_si128(over, top), _mm_andnot_si128(over, j));
}

// table[j] + f x (table[j + 1] - table[j]) in every lane.
inline __m128 ReadLanes(const float* table, __m128i j, __m128 f) noexcept
{
    // SSE2 cannot load from four separate indices, so they go through memory. They must be clamped
    // beforehand, since entry j + 1 is read as well.
    alignas(16) std::int32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), j);
    const __m128 t0 = _mm_setr_ps(table[at[0]], table[at[1]], table[at[2]], table[at[3]]);
    const __m128 t1 = _mm_setr_ps(table[at[0] + 1], table[at[1] + 1], table[at[2] + 1], table[at[3] + 1]);
    return _mm_add_ps(t0, _mm_mul_ps(f, _mm_sub_ps(t1, t0)));
}
}

void CChorusModulator::StepLanes(CChorusModulator* const* modulators, const bool* advance, const float* depth,
                                 int count, float* const* values, float* const* factors) noexcept
{
    // The rows first carry position, increment and value in; once those are in registers, rows 1
    // and 2 are reused to carry factor and value out. All four modulators are read here, so a lane
    // that does not advance still needs a valid pointer.
    alignas(16) float lanes[3][kLanes];
    for (int m = 0; m < kLanes; ++m)
    {
        lanes[0][m] = modulators[m]->mPosition;
        lanes[1][m] = modulators[m]->Increment();
        lanes[2][m] = modulators[m]->mValue;
    }
    const float* sine = SineTable();
    const float* exp = ExpTable();
    __m128 position = _mm_load_ps(lanes[0]);
    const __m128 increment = _mm_load_ps(lanes[1]);
    __m128 value = _mm_load_ps(lanes[2]);
    const __m128 mask = _mm_set1_ps(static_cast<float>(kTableMask));
    const __m128 size = _mm_set1_ps(static_cast<float>(kTableSize));
    const __m128 half = _mm_set1_ps(kExpHalf);
    // Below this every float truncates exactly through an integer; above it is whole already.
    const __m128 integral = _mm_set1_ps(8388608.0f);
    const __m128 sign = _mm_set1_ps(-0.0f);
    for (int i = 0; i < count; ++i)
    {
        // Step: the same adds, wraps and reads as one modulator's, four to a register.
        position = _mm_add_ps(position, increment);
        // The mask turns size into 8192 for lanes past the end and 0 for the others, so only the
        // former wrap.
        for (__m128 over = _mm_cmpgt_ps(position, mask); _mm_movemask_ps(over) != 0; over = _mm_cmpgt_ps(position, mask))
            position = _mm_sub_ps(position, _mm_and_ps(over, size));
        const __m128i j = ClampLanes(_mm_cvttps_epi32(position), kTableMask);
        value = ReadLanes(sine, j, _mm_sub_ps(position, _mm_cvtepi32_ps(j)));

        // DelayFactor(depth[i]).
        const __m128 a = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(value, _mm_set1_ps(depth[i])), half), half);
        const __m128 small = _mm_cmplt_ps(_mm_andnot_ps(sign, a), integral);
        const __m128 whole = _mm_or_ps(_mm_and_ps(small, _mm_cvtepi32_ps(_mm_cvttps_epi32(a))), _mm_andnot_ps(small, a));
        const __m128i k = ClampLanes(_mm_cvttps_epi32(whole), kExpSpan);
        const __m128 factor = ReadLanes(exp, k, _mm_sub_ps(a, whole));

        _mm_store_ps(lanes[2], value);
        _mm_store_ps(lanes[1], factor);
        for (int m = 0; m < kLanes; ++m)
        {
            // Written for all four lanes whatever their advance flag, so each needs room for count
            // floats in both outputs.
            values[m][i] = lanes[2][m];
            factors[m][i] = lanes[1][m];
        }
    }
    _mm_store_ps(lanes[0], position);
    _mm_store_ps(lanes[2], value);
    for (int m = 0; m < kLanes; ++m)
    {
        if (advance[m])
        {
            modulators[m]->mPosition = lanes[0][m];
            modulators[m]->mValue = lanes[2][m];
        }
    }
}
}
