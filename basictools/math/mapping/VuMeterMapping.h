#pragma once

#include "basictools/math/mapping/IPotardMapping.h"

namespace Velmora::MappingTools
{
// The level meter's scale. Values count in units of -60 dB (1 is -60 dB); positions are
// measured from the top of the meter (0 is 0 dB, 0.95 is -60 dB, 1 is -70 dB and below).
class VuMeterMapping : public IPotardMapping
{
public:
    // Position to level, clamped to [0, 1]: positions from 0.95 down to the bottom all read 1.
    float Map(float x) const override;
    // Level to position: the meter law.
    float InverseMap(float y) const override;
    // Every value through Map.
    void MapBlock(float* values, uint32_t count) const override;
    bool HasOwnRange() const override;
};
}
