#pragma once

#include "basictools/math/mapping/IPotardMapping.h"

namespace Velmora::MappingTools
{
// Two straight pieces: three quarters of the travel up to the knee value k, the last quarter
// from k to 1.
class PiecewiseLinearPotardMapping : public IPotardMapping
{
public:
    explicit PiecewiseLinearPotardMapping(float knee);

    float Map(float x) const override;
    // Clamped to [0, 1].
    float InverseMap(float y) const override;
    // Every value, in groups of four.
    void MapBlock(float* values, uint32_t count) const override;
    bool HasOwnRange() const override;

    float GetKnee() const { return mK; }

private:
    float mK;
};
}
