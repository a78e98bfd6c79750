#pragma once

#include "basictools/math/mapping/ExponentialPotardMapping.h"

namespace Velmora::MappingTools
{
// The exponential law mirrored about (0.5, 0.5): fine control around the middle.
class BipolarExpPotardMapping : public ExponentialPotardMapping
{
public:
    BipolarExpPotardMapping(float steepness, float scale);

    float Map(float x) const override;
    float InverseMap(float y) const override;
    // Groups of four; a remainder of count mod 4 is left untouched.
    void MapBlock(float* values, uint32_t count) const override;
};
}
