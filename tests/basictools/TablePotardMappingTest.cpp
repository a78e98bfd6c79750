/*
 * Checks a mapping that turns a position from 0 to 1 into a value by linear interpolation in a
 * table, and a value back into a position. The tests go from ordinary tables through the one-point
 * table to positions outside the range and NaN, for single values and for a block. The last test
 * feeds tables that the constructor has to refuse by exception.
 */
#include "basictools/math/mapping/TablePotardMapping.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using Velmora::MappingTools::TablePotardMapping;

TEST(TablePotardMapping, InterpolatesBetweenEquallySpacedPointsAndBack)
{
    const TablePotardMapping law({0.0f, 0.5f, 2.0f});
    EXPECT_TRUE(law.HasOwnRange());
    EXPECT_EQ(law.GetMinValue(), 0.0f);
    EXPECT_EQ(law.GetMaxValue(), 2.0f);

    struct Case
    {
        float x;
        float y;
    };
    // Each pair both ways: Map(x) = y and InverseMap(y) = x.
    const Case cases[] = {{0.0f, 0.0f}, {0.25f, 0.25f}, {0.5f, 0.5f}, {0.75f, 1.25f}, {1.0f, 2.0f}};
    // Three points lie at positions 0, 0.5 and 1. Position 0.75 is halfway through the second
    // segment, so it gives 0.5 + 0.5 * (2 - 0.5) = 1.25. These numbers are exact in binary, which
    // is why plain equality is enough.
    for (const Case& c : cases)
    {
        EXPECT_EQ(law.Map(c.x), c.y) << c.x;
        EXPECT_EQ(law.InverseMap(c.y), c.x) << c.y;
    }
    EXPECT_EQ(law.InverseMap(-1.0f), 0.0f);
    EXPECT_EQ(law.InverseMap(3.0f), 1.0f); // above the last point
}

TEST(TablePotardMapping, SinglePointTableIsConstant)
{
    const TablePotardMapping law({5.0f});
    for (float x : {0.0f, 0.3f, 1.0f})
        EXPECT_EQ(law.Map(x), 5.0f) << x;
    EXPECT_EQ(law.InverseMap(4.0f), 0.0f);
    EXPECT_EQ(law.InverseMap(5.0f), 0.0f);
    EXPECT_EQ(law.GetMinValue(), 5.0f);
    EXPECT_EQ(law.GetMaxValue(), 5.0f);
}

// Positions outside the travel must not read outside the table.
TEST(TablePotardMapping, ClampsPositionsOutsideTheTravel)
{
    const TablePotardMapping law({1.0f, 2.0f, 4.0f, 8.0f});
    EXPECT_EQ(law.Map(-3.0f), 1.0f);
    EXPECT_EQ(law.Map(1.5f), 8.0f);
    EXPECT_EQ(law.Map(1e30f), 8.0f);
    // NaN compares false with both ends of the range, so it needs a fixed result: it counts as the
    // low end, both ways.
    EXPECT_EQ(law.Map(std::numeric_limits<float>::quiet_NaN()), 1.0f);
    EXPECT_EQ(law.InverseMap(std::numeric_limits<float>::quiet_NaN()), 0.0f);

    // The block is overwritten in place and must follow the same clamping as Map.
    alignas(16) float block[4] = {-3.0f, 1.5f, std::numeric_limits<float>::quiet_NaN(), 0.5f};
    law.MapBlock(block, 4);
    EXPECT_EQ(block[0], 1.0f);
    EXPECT_EQ(block[1], 8.0f);
    EXPECT_EQ(block[2], 1.0f);
    EXPECT_EQ(block[3], law.Map(0.5f));
}

TEST(TablePotardMapping, RefusesEmptyAndNonIncreasingTables)
{
    struct Case
    {
        std::vector<float> table;
        const char* message;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The cases keep c_str() pointers into this string, so it must outlive them.
    const std::string notIncreasing = "TablePotardMapping: table is not striclty increasing.";
    // A lone NaN is refused as well, although a single number has no neighbour to be compared
    // with.
    const Case cases[] = {
        {{}, "TablePotardMapping: empty table."},
        {{0.0f, 1.0f, 1.0f}, notIncreasing.c_str()},
        {{0.0f, 2.0f, 1.0f}, notIncreasing.c_str()},
        {{0.0f, nan, 1.0f}, notIncreasing.c_str()},
        {{nan}, notIncreasing.c_str()},
    };
    for (const Case& c : cases)
    {
        // The constructor takes the copy by move, so the case keeps its size for the failure
        // message.
        std::vector<float> table = c.table;
        try
        {
            TablePotardMapping law(std::move(table));
            ADD_FAILURE() << "no throw for a table of " << c.table.size();
        }
        catch (const std::invalid_argument& e)
        {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}
