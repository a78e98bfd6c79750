#include "basictools/math/mapping/InversePotardMapping.h"

#include "basictools/CException.h"
#include "basictools/math/mapping/FourLaneMath.h"

namespace Velmora::MappingTools
{
InversePotardMapping::InversePotardMapping(float minimum, float maximum)
    : mMin(minimum), mInvMax(1.0f / maximum), mMax(maximum), mInvMin(1.0f / minimum)
{
    const bool bothPositive = minimum > 0.0f && maximum > 0.0f;
    const bool bothNegative = minimum < 0.0f && maximum < 0.0f;
    if (!bothPositive && !bothNegative)
        VELMORA_THROW("Inverse Mapping range should not cross 0 value");
    if (!(maximum > minimum))
        VELMORA_THROW("Max value must be bigger than min value");
}

float InversePotardMapping::Map(float x) const
{
    return (1.0f / ((mInvMin - mInvMax) * x + mInvMax) - mMin) / (mMax - mMin);
}

float InversePotardMapping::InverseMap(float y) const
{
    return (1.0f / ((mMax - mMin) * y + mMin) - mInvMax) / (mInvMin - mInvMax);
}

void InversePotardMapping::MapBlock(float* values, uint32_t count) const
{
    const __m128 one = FourLane::Set(1.0f);
    const __m128 invSpan = FourLane::Set(mInvMin - mInvMax);
    const __m128 invMax = FourLane::Set(mInvMax);
    const __m128 minimum = FourLane::Set(mMin);
    const __m128 span = FourLane::Set(mMax - mMin);
    FourLane::ForEachValue(values, count, [&](__m128 x) {
        const __m128 value = _mm_div_ps(one, _mm_add_ps(_mm_mul_ps(invSpan, x), invMax));
        return _mm_div_ps(_mm_sub_ps(value, minimum), span);
    });
}

bool InversePotardMapping::HasOwnRange() const
{
    return false;
}
}
