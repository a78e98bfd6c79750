#include "basictools/math/mapping/LinearPotardMapping.h"

namespace Velmora::MappingTools
{
float LinearPotardMapping::Map(float x) const
{
    return x;
}

float LinearPotardMapping::InverseMap(float y) const
{
    return y;
}

void LinearPotardMapping::MapBlock(float*, uint32_t) const
{
}

bool LinearPotardMapping::HasOwnRange() const
{
    return false;
}
}
