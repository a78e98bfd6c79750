/*
 * Interpolates linearly in a table of increasing values, and inverts by binary search. The
 * constructor establishes what the other methods rely on: at least one point, strictly increasing,
 * plus one appended copy of the last point. PointCount leaves that copy out, while interpolation
 * may read it.
 */
#include "basictools/math/mapping/TablePotardMapping.h"

#include "basictools/math/mapping/FourLaneMath.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Velmora::MappingTools
{
TablePotardMapping::TablePotardMapping(std::vector<float>&& table)
{
    if (table.empty())
        throw std::invalid_argument("TablePotardMapping: empty table.");
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        // The negated comparison also rejects equal neighbours, which would make InverseMap divide
        // by zero.
        if (std::isnan(table[i]) || (i > 0 && !(table[i] > table[i - 1])))
            throw std::invalid_argument("TablePotardMapping: table is not striclty increasing.");
    }
    mTable = std::move(table);
    mTable.push_back(mTable.back());
}

// Points 0, 10, 40 at x = 0.75 give t = 1.5 and i = 1, hence 10 + 0.5 * 30 = 25. At x = 1 the
// index is the last point, and i + 1 reads the appended copy.
float TablePotardMapping::Map(float x) const
{
    const float n = static_cast<float>(PointCount() - 1);
    const float clamped = x > 0.0f ? std::min(x, 1.0f) : 0.0f;
    const float t = n * clamped;
    const std::size_t i = static_cast<std::size_t>(t);
    return mTable[i] + (t - static_cast<float>(i)) * (mTable[i + 1] - mTable[i]);
}

float TablePotardMapping::InverseMap(float y) const
{
    const std::size_t count = PointCount();
    const auto first = mTable.begin();
    const auto last = first + static_cast<std::ptrdiff_t>(count);
    // The search leaves out the appended copy. For 25 in the points 0, 10, 40 it yields k = 2, and
    // the result is (1 * 30 + 15) / (2 * 30) = 0.75. A one-point table always leaves through the
    // two returns below, so n is never 0 in the division.
    const auto k = static_cast<std::size_t>(std::lower_bound(first, last, y) - first);
    if (k == 0)
        return 0.0f;
    if (k == count) // above the last point
        return 1.0f;
    const float d = mTable[k] - mTable[k - 1];
    const float n = static_cast<float>(count - 1);
    return (static_cast<float>(k - 1) * d + (y - mTable[k - 1])) / (n * d);
}

void TablePotardMapping::MapBlock(float* values, uint32_t count) const
{
    const __m128 n = FourLane::Set(static_cast<float>(PointCount() - 1));
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = FourLane::Set(1.0f);
    const float* table = mTable.data();
    FourLane::ForEachGroup(values, count, [&](__m128 x) {
        // Same clamp as Map; the operand order turns a NaN lane into 0.
        const __m128 clamped = _mm_max_ps(_mm_min_ps(one, x), zero);
        const __m128 t = _mm_mul_ps(n, clamped);
        // Truncation equals rounding down here because t is never negative.
        const __m128i index = _mm_cvttps_epi32(t);
        const __m128 fraction = _mm_sub_ps(t, _mm_cvtepi32_ps(index));
        // The indices go through memory because the four table reads are done one by one; the
        // aligned store requires the 16-byte alignment.
        alignas(16) int32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), index);
        const __m128 low =
            _mm_setr_ps(table[lanes[0]], table[lanes[1]], table[lanes[2]], table[lanes[3]]);
        const __m128 high = _mm_setr_ps(table[lanes[0] + 1], table[lanes[1] + 1],
                                        table[lanes[2] + 1], table[lanes[3] + 1]);
        return _mm_add_ps(low, _mm_mul_ps(fraction, _mm_sub_ps(high, low)));
    });
}

bool TablePotardMapping::HasOwnRange() const
{
    return true;
}

float TablePotardMapping::GetMinValue() const
{
    return mTable.front();
}

float TablePotardMapping::GetMaxValue() const
{
    return mTable[PointCount() - 1];
}
}
