#include "basictools/math/mapping/BipolarPolynomialPotardMapping.h"

#include <cmath>

namespace Velmora::MappingTools
{
BipolarPolynomialPotardMapping::BipolarPolynomialPotardMapping(float exponent) : mP(exponent)
{
}

float BipolarPolynomialPotardMapping::Map(float x) const
{
    const float t = 2.0f * x - 1.0f;
    const float sign = t >= 0.0f ? 1.0f : -1.0f;
    return 0.5f + 0.5f * sign * std::pow(std::fabs(t), mP);
}

float BipolarPolynomialPotardMapping::InverseMap(float y) const
{
    if (y > 0.5f)
        return 0.5f * (std::pow(2.0f * y - 1.0f, 1.0f / mP) + 1.0f);
    return 0.5f - 0.5f * std::pow(1.0f - 2.0f * y, 1.0f / mP);
}

void BipolarPolynomialPotardMapping::MapBlock(float* values, uint32_t count) const
{
    for (uint32_t i = 0; i < count; ++i)
        values[i] = Map(values[i]);
}

bool BipolarPolynomialPotardMapping::HasOwnRange() const
{
    return false;
}
}
