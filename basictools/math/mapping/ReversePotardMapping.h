#pragma once

#include "basictools/math/mapping/IPotardMapping.h"

namespace Velmora::MappingTools
{
// 1 - x both ways.
class ReversePotardMapping : public IPotardMapping
{
public:
    float Map(float x) const override;
    float InverseMap(float y) const override;
    // Groups of four; a remainder of count mod 4 is left untouched.
    void MapBlock(float* values, uint32_t count) const override;
    bool HasOwnRange() const override;
};
}
