#pragma once

#include "basictools/math/mapping/IPotardMapping.h"

namespace Velmora::MappingTools
{
// Envelope times: a measured 21-point curve, very fine at the short end.
class EnveloppeTimeMapping : public IPotardMapping
{
public:
    float Map(float x) const override;
    float InverseMap(float y) const override;
    // Every value through Map.
    void MapBlock(float* values, uint32_t count) const override;
    bool HasOwnRange() const override;
};
}
