#include "basictools/math/mapping/EnveloppeTimeMapping.h"

#include "basictools/math/mapping/FixedPointTable.h"

#include <bit>
#include <iterator>

namespace Velmora::MappingTools
{
namespace
{
constexpr float kPoints[] = {
    0.0f,         0.000275075639f, 0.00105028879f, 0.00217559841f, 0.00355097651f,
    0.0055015129f, 0.00807722099f, 0.0119282799f,  0.017554827f,   0.0256820619f,
    0.0378354043f, 0.0495386235f,  0.0779714435f,  0.0922503695f,  0.150191307f,
    0.197279245f,  0.298081964f,   0.379829466f,   0.533371687f,   0.685788572f,
    1.0f};
constexpr std::size_t kCount = std::size(kPoints);
static_assert(kCount == 21);
const float kStep = std::bit_cast<float>(0x3D4CCCCDu); // 1/20
}

float EnveloppeTimeMapping::Map(float x) const
{
    if (x >= 1.0f)
        return 1.0f;
    if (!(x > 0.0f)) // also NaN
        return 0.0f;
    return FixedPointTable::Interpolate(kPoints, 20.0f * x);
}

float EnveloppeTimeMapping::InverseMap(float y) const
{
    if (y >= 1.0f)
        return 1.0f;
    if (!(y > 0.0f))
        return 0.0f;
    return FixedPointTable::Invert(kPoints, kCount, y, kStep);
}

void EnveloppeTimeMapping::MapBlock(float* values, uint32_t count) const
{
    for (uint32_t i = 0; i < count; ++i)
        values[i] = Map(values[i]);
}

bool EnveloppeTimeMapping::HasOwnRange() const
{
    return false;
}
}
