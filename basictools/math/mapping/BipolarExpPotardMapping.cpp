/*
 * Maps a control position along an exponential curve mirrored about the point (0.5, 0.5), so that
 * Map(1 - x) equals 1 - Map(x) up to rounding. InverseMap undoes it with logarithms, and MapBlock
 * applies the same formula in place to a block of values, four at a time; a change to one must be
 * made in the others.
 */
#include "basictools/math/mapping/BipolarExpPotardMapping.h"

#include "basictools/math/mapping/FourLaneMath.h"

#include <cmath>

namespace Velmora::MappingTools
{
BipolarExpPotardMapping::BipolarExpPotardMapping(float steepness, float scale)
    : ExponentialPotardMapping(steepness, scale)
{
}

float BipolarExpPotardMapping::Map(float x) const
{
    if (x > 0.5f)
        return 0.5f * ((std::exp(mA * (2.0f * x - 1.0f)) - 1.0f) * mB + 1.0f);
    return 0.5f * (1.0f - (std::exp(mA * (1.0f - 2.0f * x)) - 1.0f) * mB);
}

float BipolarExpPotardMapping::InverseMap(float y) const
{
    // Both mA and mB are divisors here, so neither may be zero.
    const float invB = 1.0f / mB;
    const float invA = 1.0f / mA;
    if (y > 0.5f)
        return 0.5f * (std::log((2.0f * y - 1.0f) * invB + 1.0f) * invA + 1.0f);
    return 0.5f * (1.0f - std::log((1.0f - 2.0f * y) * invB + 1.0f) * invA);
}

void BipolarExpPotardMapping::MapBlock(float* values, uint32_t count) const
{
    const __m128 a = FourLane::Set(mA);
    const __m128 b = FourLane::Set(mB);
    const __m128 one = FourLane::Set(1.0f);
    const __m128 two = FourLane::Set(2.0f);
    const __m128 half = FourLane::Set(0.5f);
    FourLane::ForEachGroup(values, count, [&](__m128 x) {
        // Lanes cannot branch separately, so a mask picks each one's half; 0.5 itself counts as
        // lower, as in Map.
        const __m128 lower = _mm_cmple_ps(x, half);
        const __m128 twoX = _mm_mul_ps(two, x);
        // 1 - 2x below the middle, 2x - 1 above: the distance from the middle, doubled
        const __m128 t = FourLane::Select(lower, _mm_sub_ps(one, twoX), _mm_sub_ps(twoX, one));
        // For x = 0.25 and x = 0.75 alike t is 0.5 and m is the same; the results are 0.5 * (1 -
        // m) and 0.5 * (1 + m).
        const __m128 m = _mm_mul_ps(_mm_sub_ps(FourLane::Exp(_mm_mul_ps(a, t)), one), b);
        const __m128 sum = FourLane::Select(lower, _mm_sub_ps(one, m), _mm_add_ps(m, one));
        return _mm_mul_ps(half, sum);
    });
}
}
