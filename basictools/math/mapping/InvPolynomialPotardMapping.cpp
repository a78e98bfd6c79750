#include "basictools/math/mapping/InvPolynomialPotardMapping.h"

#include "basictools/math/mapping/FourLaneMath.h"

#include <cmath>

namespace Velmora::MappingTools
{
InvPolynomialPotardMapping::InvPolynomialPotardMapping(float exponent) : mP(exponent)
{
}

float InvPolynomialPotardMapping::Map(float x) const
{
    return 1.0f - std::pow(1.0f - x, mP);
}

float InvPolynomialPotardMapping::InverseMap(float y) const
{
    return 1.0f - std::pow(1.0f - y, 1.0f / mP);
}

void InvPolynomialPotardMapping::MapBlock(float* values, uint32_t count) const
{
    const __m128 p = FourLane::Set(mP);
    const __m128 one = FourLane::Set(1.0f);
    FourLane::ForEachGroup(values, count, [&](__m128 x) {
        return _mm_sub_ps(one, FourLane::Pow(_mm_sub_ps(one, x), p));
    });
}

bool InvPolynomialPotardMapping::HasOwnRange() const
{
    return false;
}
}
