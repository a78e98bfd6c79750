#pragma once

#include "basictools/math/mapping/IPotardMapping.h"

namespace Velmora::MappingTools
{
// The identity law.
class LinearPotardMapping : public IPotardMapping
{
public:
    float Map(float x) const override;
    float InverseMap(float y) const override;
    void MapBlock(float* values, uint32_t count) const override;
    bool HasOwnRange() const override;
};
}
