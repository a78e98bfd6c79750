#include "basictools/math/mapping/PiecewiseLinearPotardMapping.h"

#include "basictools/math/mapping/FourLaneMath.h"

#include <cmath>

namespace Velmora::MappingTools
{
namespace
{
constexpr float kKneePosition = 0.75f;
constexpr float kBelowKneeSlope = 1.33333337f; // 1 / 0.75
}

PiecewiseLinearPotardMapping::PiecewiseLinearPotardMapping(float knee) : mK(knee)
{
}

float PiecewiseLinearPotardMapping::Map(float x) const
{
    if (x >= kKneePosition)
        return (x - kKneePosition) * 4.0f * (1.0f - mK) + mK;
    return x * kBelowKneeSlope * mK;
}

float PiecewiseLinearPotardMapping::InverseMap(float y) const
{
    float x;
    if (y >= mK)
        x = ((y - mK) / (1.0f - mK)) * 0.25f + kKneePosition;
    else
        x = (y / mK) * kKneePosition;
    return std::fmin(1.0f, std::fmax(0.0f, x));
}

void PiecewiseLinearPotardMapping::MapBlock(float* values, uint32_t count) const
{
    const __m128 k = FourLane::Set(mK);
    const __m128 knee = FourLane::Set(kKneePosition);
    const __m128 four = FourLane::Set(4.0f);
    const __m128 slope = FourLane::Set(kBelowKneeSlope);
    const __m128 oneMinusK = _mm_sub_ps(FourLane::Set(1.0f), k);
    FourLane::ForEachValue(values, count, [&](__m128 x) {
        const __m128 above =
            _mm_add_ps(_mm_mul_ps(_mm_mul_ps(_mm_sub_ps(x, knee), four), oneMinusK), k);
        const __m128 below = _mm_mul_ps(_mm_mul_ps(x, slope), k);
        return FourLane::Select(_mm_cmpge_ps(x, knee), above, below);
    });
}

bool PiecewiseLinearPotardMapping::HasOwnRange() const
{
    return false;
}
}
