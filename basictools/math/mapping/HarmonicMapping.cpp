#include "basictools/math/mapping/HarmonicMapping.h"

#include "basictools/math/mapping/FourLaneMath.h"

namespace Velmora::MappingTools
{
HarmonicMapping::HarmonicMapping(float limit) : mH(limit)
{
}

float HarmonicMapping::Map(float x) const
{
    if (x < 0.5f)
        return 1.0f / (2.0f * x * (1.0f - mH) + mH);
    if (x == 0.5f)
        return 1.0f;
    return (2.0f * x - 1.0f) * (mH - 1.0f) + 1.0f;
}

float HarmonicMapping::InverseMap(float y) const
{
    if (y < 1.0f)
        return (0.5f / (1.0f - mH)) * (1.0f / y - mH);
    if (y == 1.0f)
        return 0.5f;
    return (0.5f / (mH - 1.0f)) * (y - 1.0f) + 0.5f;
}

void HarmonicMapping::MapBlock(float* values, uint32_t count) const
{
    const __m128 h = FourLane::Set(mH);
    const __m128 one = FourLane::Set(1.0f);
    const __m128 two = FourLane::Set(2.0f);
    const __m128 half = FourLane::Set(0.5f);
    const __m128 oneMinusH = _mm_sub_ps(one, h);
    const __m128 hMinusOne = _mm_sub_ps(h, one);
    FourLane::ForEachGroup(values, count, [&](__m128 x) {
        const __m128 twoX = _mm_mul_ps(two, x);
        const __m128 below = _mm_div_ps(one, _mm_add_ps(_mm_mul_ps(twoX, oneMinusH), h));
        const __m128 above = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(twoX, one), hMinusOne), one);
        return FourLane::Select(_mm_cmplt_ps(x, half), below, above);
    });
}

bool HarmonicMapping::HasOwnRange() const
{
    return true;
}
}
