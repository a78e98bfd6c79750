#include "basictools/math/mapping/MixerTimeMapping.h"

#include "basictools/math/mapping/FixedPointTable.h"

#include <bit>
#include <iterator>

namespace Velmora::MappingTools
{
namespace
{
constexpr float kPoints[] = {0.0f,          0.00140653912f, 0.00419494137f, 0.00858729146f,
                             0.0192227028f, 0.0384207293f,  0.0917951912f,  0.28584823f,
                             0.552621841f,  1.0f};
constexpr std::size_t kCount = std::size(kPoints);
static_assert(kCount == 10);
const float kStep = std::bit_cast<float>(0x3DE38E39u); // 1/9
}

float MixerTimeMapping::Map(float x) const
{
    if (x >= 1.0f)
        return 1.0f;
    if (!(x >= 0.0f)) // also NaN, which must not reach the table index
        return 0.0f;
    return FixedPointTable::Interpolate(kPoints, 9.0f * x);
}

float MixerTimeMapping::InverseMap(float y) const
{
    if (y >= 1.0f)
        return 1.0f;
    if (!(y >= 0.0f))
        return 0.0f;
    return FixedPointTable::Invert(kPoints, kCount, y, kStep);
}

void MixerTimeMapping::MapBlock(float* values, uint32_t count) const
{
    for (uint32_t i = 0; i < count; ++i)
        values[i] = Map(values[i]);
}

bool MixerTimeMapping::HasOwnRange() const
{
    return false;
}
}
