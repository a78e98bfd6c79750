#include "basictools/math/mapping/BipolarVariableCenterInvPowPotardMapping.h"

#include "basictools/math/mapping/FourLaneMath.h"

#include <cmath>

namespace Velmora::MappingTools
{
BipolarVariableCenterInvPowPotardMapping::BipolarVariableCenterInvPowPotardMapping(float exponent,
                                                                                   float centre)
    : InvPolynomialPotardMapping(exponent), mC(centre)
{
}

float BipolarVariableCenterInvPowPotardMapping::Shape(float x, float p) const
{
    if (x > mC)
        return mC + (1.0f - mC) * (1.0f - std::pow(1.0f - (x - mC) / (1.0f - mC), p));
    return mC * std::pow(x / mC, p);
}

float BipolarVariableCenterInvPowPotardMapping::Map(float x) const
{
    return Shape(x, mP);
}

float BipolarVariableCenterInvPowPotardMapping::InverseMap(float y) const
{
    return Shape(y, 1.0f / mP);
}

void BipolarVariableCenterInvPowPotardMapping::MapBlock(float* values, uint32_t count) const
{
    const __m128 p = FourLane::Set(mP);
    const __m128 c = FourLane::Set(mC);
    const __m128 one = FourLane::Set(1.0f);
    const __m128 oneMinusC = _mm_sub_ps(one, c);
    FourLane::ForEachGroup(values, count, [&](__m128 x) {
        // One power per lane: each lane raises the base of its own branch.
        const __m128 upper = _mm_cmpgt_ps(x, c);
        const __m128 aboveBase = _mm_sub_ps(one, _mm_div_ps(_mm_sub_ps(x, c), oneMinusC));
        const __m128 belowBase = _mm_div_ps(x, c);
        const __m128 power = FourLane::Pow(FourLane::Select(upper, aboveBase, belowBase), p);
        const __m128 above = _mm_add_ps(c, _mm_mul_ps(oneMinusC, _mm_sub_ps(one, power)));
        const __m128 below = _mm_mul_ps(c, power);
        return FourLane::Select(upper, above, below);
    });
}
}
