#pragma once

#include "basictools/math/mapping/IPotardMapping.h"

namespace Velmora::MappingTools
{
// Mixer fade times: a measured 10-point curve.
class MixerTimeMapping : public IPotardMapping
{
public:
    float Map(float x) const override;
    float InverseMap(float y) const override;
    // Every value through Map.
    void MapBlock(float* values, uint32_t count) const override;
    bool HasOwnRange() const override;
};
}
