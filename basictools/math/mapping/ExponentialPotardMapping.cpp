#include "basictools/math/mapping/ExponentialPotardMapping.h"

#include "basictools/math/mapping/FourLaneMath.h"

#include <cmath>

namespace Velmora::MappingTools
{
ExponentialPotardMapping::ExponentialPotardMapping(float steepness, float scale)
    : mA(steepness), mB(scale)
{
}

float ExponentialPotardMapping::Map(float x) const
{
    return (std::exp(mA * x) - 1.0f) * mB;
}

float ExponentialPotardMapping::InverseMap(float y) const
{
    return std::log(y / mB + 1.0f) / mA;
}

void ExponentialPotardMapping::MapBlock(float* values, uint32_t count) const
{
    const __m128 a = FourLane::Set(mA);
    const __m128 b = FourLane::Set(mB);
    const __m128 one = FourLane::Set(1.0f);
    FourLane::ForEachGroup(values, count, [&](__m128 x) {
        return _mm_mul_ps(_mm_sub_ps(FourLane::Exp(_mm_mul_ps(a, x)), one), b);
    });
}

bool ExponentialPotardMapping::HasOwnRange() const
{
    return false;
}
}
