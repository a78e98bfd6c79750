#pragma once

#include "basictools/math/mapping/IPotardMappingCustom.h"

#include <vector>

namespace Velmora::MappingTools
{
// A law given as N strictly increasing values at equally spaced positions, interpolated
// linearly. The output is the table's own values, from the first to the last point.
class TablePotardMapping : public IPotardMappingCustom
{
public:
    // Throws std::invalid_argument on an empty table or one that is not strictly increasing.
    explicit TablePotardMapping(std::vector<float>&& table);

    // Positions outside [0, 1] (and NaN, read as 0) are clamped to the table's ends.
    float Map(float x) const override;
    // 0 at or below the first point, 1 above the last.
    float InverseMap(float y) const override;
    // Groups of four; a remainder of count mod 4 is left untouched.
    void MapBlock(float* values, uint32_t count) const override;
    bool HasOwnRange() const override;

    float GetMinValue() const override;
    float GetMaxValue() const override;

private:
    std::size_t PointCount() const { return mTable.size() - 1; }

    // The given points followed by a copy of the last one, so that position 1 has a neighbour.
    std::vector<float> mTable;
};
}
