/*
 * Raises a position to a fixed exponent, one value or four lanes at a time, and inverts with the
 * reciprocal exponent: with exponent 2, 0.5 maps to 0.25 and 0.25 goes back to 0.5.
 */
#include "basictools/math/mapping/PolynomialPotardMapping.h"

#include "basictools/math/mapping/FourLaneMath.h"

#include <cmath>

namespace Velmora::MappingTools
{
PolynomialPotardMapping::PolynomialPotardMapping(float exponent) : mP(exponent)
{
}

float PolynomialPotardMapping::Map(float x) const
{
    return std::pow(x, mP);
}

float PolynomialPotardMapping::InverseMap(float y) const
{
    return std::pow(y, 1.0f / mP);
}

void PolynomialPotardMapping::MapBlock(float* values, uint32_t count) const
{
    const __m128 p = FourLane::Set(mP);
    FourLane::ForEachGroup(values, count, [&](__m128 x) { return FourLane::Pow(x, p); });
}

bool PolynomialPotardMapping::HasOwnRange() const
{
    return false;
}
}
