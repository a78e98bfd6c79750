#pragma once

#include "basictools/math/mapping/IPotardMapping.h"

namespace Velmora::MappingTools
{
// (e^(a x) - 1) * b. With b = 1 / (e^a - 1) the law runs from 0 to 1.
class ExponentialPotardMapping : public IPotardMapping
{
public:
    ExponentialPotardMapping(float steepness, float scale);

    float Map(float x) const override;
    float InverseMap(float y) const override;
    // Groups of four; a remainder of count mod 4 is left untouched.
    void MapBlock(float* values, uint32_t count) const override;
    bool HasOwnRange() const override;

    float GetSteepness() const { return mA; }
    float GetScale() const { return mB; }

protected:
    float mA;
    float mB;
};
}
