#pragma once

#include "basictools/math/mapping/IPotardMapping.h"

namespace Velmora::MappingTools
{
// Interpolates the reciprocal of a value between M (x = 0) and m (x = 1), and expresses the
// value as the fraction (value - m) / (M - m): Map runs from 1 down to 0. Suits quantities
// heard as their reciprocal, such as a period read as a frequency.
class InversePotardMapping : public IPotardMapping
{
public:
    // Throws CException unless m and M have the same sign and M > m.
    InversePotardMapping(float minimum, float maximum);

    float Map(float x) const override;
    float InverseMap(float y) const override;
    // Every value, in groups of four.
    void MapBlock(float* values, uint32_t count) const override;
    bool HasOwnRange() const override;

    float GetMinimum() const { return mMin; }
    float GetMaximum() const { return mMax; }

private:
    float mMin;
    float mInvMax;
    float mMax;
    float mInvMin;
};
}
