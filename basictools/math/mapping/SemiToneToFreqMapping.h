#pragma once

#include "basictools/math/mapping/IPotardMapping.h"

namespace Velmora::MappingTools
{
// f0 * 2^(x s / 12): x = 0 gives f0 and the travel spans s semitones.
class SemiToneToFreqMapping : public IPotardMapping
{
public:
    SemiToneToFreqMapping(float baseValue, float semitones);

    float Map(float x) const override;
    float InverseMap(float y) const override;
    // Every value, in groups of four, with the four-lane exponential.
    void MapBlock(float* values, uint32_t count) const override;
    bool HasOwnRange() const override;

    float GetBaseValue() const { return mBase; }
    float GetSpan() const { return mSpan; }

private:
    float mBase;
    float mSpan;
    float mTwelfth;
    float mInvBase;
    float mInvSpan;
};
}
