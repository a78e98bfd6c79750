#pragma once

#include "basictools/math/mapping/InvPolynomialPotardMapping.h"

namespace Velmora::MappingTools
{
// A power curve below the centre c and an inverted power curve above it, meeting at (c, c):
// with p > 1, steep around c and flat at both ends.
class BipolarVariableCenterInvPowPotardMapping : public InvPolynomialPotardMapping
{
public:
    BipolarVariableCenterInvPowPotardMapping(float exponent, float centre);

    float Map(float x) const override;
    float InverseMap(float y) const override;
    // Groups of four; a remainder of count mod 4 is left untouched.
    void MapBlock(float* values, uint32_t count) const override;

    float GetCentre() const { return mC; }

private:
    float Shape(float x, float p) const;

    float mC;
};
}
