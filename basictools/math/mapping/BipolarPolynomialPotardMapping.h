#pragma once

#include "basictools/math/mapping/IPotardMapping.h"

namespace Velmora::MappingTools
{
// The power law mirrored about (0.5, 0.5).
class BipolarPolynomialPotardMapping : public IPotardMapping
{
public:
    explicit BipolarPolynomialPotardMapping(float exponent);

    float Map(float x) const override;
    float InverseMap(float y) const override;
    // Every value through Map.
    void MapBlock(float* values, uint32_t count) const override;
    bool HasOwnRange() const override;

    float GetExponent() const { return mP; }

private:
    float mP;
};
}
