#pragma once

#include "basictools/math/mapping/IPotardMapping.h"

namespace Velmora::MappingTools
{
// Ratios from 1/h through 1 to h: below the middle the divisor falls linearly from h to 1
// (sub-harmonics), above it the multiple rises linearly from 1 to h (harmonics).
class HarmonicMapping : public IPotardMapping
{
public:
    explicit HarmonicMapping(float limit);

    float Map(float x) const override;
    float InverseMap(float y) const override;
    // Groups of four; a remainder of count mod 4 is left untouched.
    void MapBlock(float* values, uint32_t count) const override;
    bool HasOwnRange() const override;

    float GetLimit() const { return mH; }

private:
    float mH;
};
}
