#pragma once

// Four-lane single-precision helpers for the block forms of the taper laws.
//
// The exponential and the logarithm are the classic Cephes polynomial approximations
// (relative error around 1e-7 over the useful range), written with SSE2 only so that every
// x86-64 build can use them. Each operation is a separate multiply or add: with contraction
// off, the results are the same on every build.
//
// Loads and stores are unaligned: on current processors they cost the same as aligned ones on
// aligned data, and a misaligned block then maps correctly instead of faulting.

#include <emmintrin.h>

#include <cstdint>

namespace Velmora::MappingTools::FourLane
{
inline __m128 Set(float v)
{
    return _mm_set1_ps(v);
}

inline __m128 SetBits(uint32_t bits)
{
    return _mm_castsi128_ps(_mm_set1_epi32(static_cast<int>(bits)));
}

// mask ? a : b, lane by lane (mask lanes are all ones or all zeros).
inline __m128 Select(__m128 mask, __m128 a, __m128 b)
{
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

// e^v. A NaN lane stays NaN; lanes are clamped to +-88.3762589 first.
inline __m128 Exp(__m128 v)
{
    const __m128 one = Set(1.0f);
    // Keep v as the second operand so that a NaN lane passes through the clamps.
    v = _mm_min_ps(SetBits(0x42B0C0A5u), v);
    v = _mm_max_ps(SetBits(0xC2B0C0A5u), v);

    // n = floor(v * log2(e) + 0.5)
    __m128 fx = _mm_add_ps(_mm_mul_ps(v, Set(1.44269502f)), Set(0.5f));
    const __m128i truncated = _mm_cvttps_epi32(fx);
    __m128 n = _mm_cvtepi32_ps(truncated);
    n = _mm_sub_ps(n, _mm_and_ps(_mm_cmpgt_ps(n, fx), one));

    // r = v - n*ln2, ln2 split in two parts for accuracy
    __m128 r = _mm_sub_ps(v, _mm_mul_ps(n, Set(0.693359375f)));
    r = _mm_sub_ps(r, _mm_mul_ps(n, Set(-0.000212194442f)));

    __m128 q = SetBits(0x39506967u); // 0.000198756912
    q = _mm_add_ps(_mm_mul_ps(q, r), Set(0.00139819994f));
    q = _mm_add_ps(_mm_mul_ps(q, r), Set(0.00833345205f));
    q = _mm_add_ps(_mm_mul_ps(q, r), Set(0.0416657962f));
    q = _mm_add_ps(_mm_mul_ps(q, r), Set(0.166666657f));
    q = _mm_add_ps(_mm_mul_ps(q, r), Set(0.5f));
    __m128 y = _mm_mul_ps(q, _mm_mul_ps(r, r));
    y = _mm_add_ps(y, r);
    y = _mm_add_ps(y, one);

    // 2^n from the exponent bits
    __m128i e = _mm_cvttps_epi32(n);
    e = _mm_add_epi32(e, _mm_set1_epi32(127));
    e = _mm_slli_epi32(e, 23);
    return _mm_mul_ps(y, _mm_castsi128_ps(e));
}

// ln u. Lanes with u <= 0 (or NaN) give NaN.
inline __m128 Log(__m128 u)
{
    const __m128 one = Set(1.0f);
    const __m128 valid = _mm_cmpgt_ps(u, _mm_setzero_ps()); // false for u <= 0 and NaN
    u = _mm_max_ps(u, SetBits(0x00800000u));                  // smallest normal

    __m128i exponent = _mm_srli_epi32(_mm_castps_si128(u), 23);
    exponent = _mm_sub_epi32(exponent, _mm_set1_epi32(127));
    __m128 e = _mm_add_ps(_mm_cvtepi32_ps(exponent), one);

    // mantissa in [0.5, 1)
    __m128 m = _mm_and_ps(u, SetBits(0x807FFFFFu));
    m = _mm_or_ps(m, Set(0.5f));

    // below sqrt(0.5): e -= 1, m = 2m - 1; otherwise m -= 1
    const __m128 low = _mm_cmplt_ps(m, Set(0.707106769f));
    const __m128 lowPart = _mm_and_ps(m, low);
    m = _mm_sub_ps(m, one);
    e = _mm_sub_ps(e, _mm_and_ps(one, low));
    m = _mm_add_ps(m, lowPart);

    const __m128 m2 = _mm_mul_ps(m, m);
    __m128 q = Set(0.0703768358f);
    q = _mm_add_ps(_mm_mul_ps(q, m), Set(-0.115146101f));
    q = _mm_add_ps(_mm_mul_ps(q, m), Set(0.116769984f));
    q = _mm_add_ps(_mm_mul_ps(q, m), Set(-0.12420141f));
    q = _mm_add_ps(_mm_mul_ps(q, m), Set(0.142493233f));
    q = _mm_add_ps(_mm_mul_ps(q, m), Set(-0.166680574f));
    q = _mm_add_ps(_mm_mul_ps(q, m), Set(0.200007141f));
    q = _mm_add_ps(_mm_mul_ps(q, m), Set(-0.24999994f));
    q = _mm_add_ps(_mm_mul_ps(q, m), Set(0.333333313f));
    __m128 y = _mm_mul_ps(_mm_mul_ps(q, m), m2);
    y = _mm_add_ps(y, _mm_mul_ps(e, Set(-0.000212194442f)));
    y = _mm_sub_ps(y, _mm_mul_ps(m2, Set(0.5f)));
    __m128 result = _mm_add_ps(m, y);
    result = _mm_add_ps(result, _mm_mul_ps(e, Set(0.693359375f)));
    return _mm_or_ps(result, _mm_andnot_ps(valid, SetBits(0xFFFFFFFFu)));
}

// u^p as e^(p ln u); a lane with u = 0 gives 0.
inline __m128 Pow(__m128 u, __m128 p)
{
    const __m128 zero = _mm_cmpeq_ps(u, _mm_setzero_ps());
    return _mm_andnot_ps(zero, Exp(_mm_mul_ps(p, Log(u))));
}

// Runs op over count / 4 groups of four values in place; a remainder is left as it is.
template <typename Op>
inline void ForEachGroup(float* values, uint32_t count, Op op)
{
    const uint32_t end = count & ~3u;
    for (uint32_t i = 0; i < end; i += 4)
        _mm_storeu_ps(values + i, op(_mm_loadu_ps(values + i)));
}

// Runs op over every value, the last partial group through a padded copy.
template <typename Op>
inline void ForEachValue(float* values, uint32_t count, Op op)
{
    ForEachGroup(values, count, op);
    const uint32_t end = count & ~3u;
    if (end == count)
        return;
    alignas(16) float tail[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (uint32_t i = end; i < count; ++i)
        tail[i - end] = values[i];
    _mm_store_ps(tail, op(_mm_load_ps(tail)));
    for (uint32_t i = end; i < count; ++i)
        values[i] = tail[i - end];
}
}
