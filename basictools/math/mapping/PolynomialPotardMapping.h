#pragma once

#include "basictools/math/mapping/IPotardMapping.h"

namespace Velmora::MappingTools
{
// x^p.
class PolynomialPotardMapping : public IPotardMapping
{
public:
    explicit PolynomialPotardMapping(float exponent);

    float Map(float x) const override;
    float InverseMap(float y) const override;
    // Groups of four; a remainder of count mod 4 is left untouched.
    void MapBlock(float* values, uint32_t count) const override;
    bool HasOwnRange() const override;

    float GetExponent() const { return mP; }

private:
    float mP;
};
}
