/*
 * Mirrors a position around 0.5, so 0.25 becomes 0.75; the mapping is its own inverse, which is
 * why both directions use the same formula.
 */
#include "basictools/math/mapping/ReversePotardMapping.h"

#include "basictools/math/mapping/FourLaneMath.h"

namespace Velmora::MappingTools
{
float ReversePotardMapping::Map(float x) const
{
    return 1.0f - x;
}

float ReversePotardMapping::InverseMap(float y) const
{
    return 1.0f - y;
}

void ReversePotardMapping::MapBlock(float* values, uint32_t count) const
{
    const __m128 one = FourLane::Set(1.0f);
    FourLane::ForEachGroup(values, count, [&](__m128 x) { return _mm_sub_ps(one, x); });
}

bool ReversePotardMapping::HasOwnRange() const
{
    return false;
}
}
