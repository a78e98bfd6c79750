#include "basictools/math/mapping/PotardMappingUtils.h"
#include "basictools/math/mapping/RoundToDisplayPrecision.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <gtest/gtest.h>

using namespace Velmora::MappingTools;

namespace
{
MappingDescriptor WithPrecisions(int coarse, int fine)
{
    return MappingDescriptor(CreatePotardMappingByName("linear"), 0.0f, 10.0f, coarse, fine, false);
}
}

TEST(RoundToDisplayPrecision, DigitsBetweenTheCoarseAndTheFinePrecision)
{
    const struct
    {
        int coarse;
        int fine;
        float plain;
        float remainder;
    } cases[] = {
        {1, 2, 1.23f, 0.03f},  {1, 2, 1.2f, 0.0f},    {1, 2, 1.25f, -0.05f}, // halves round away from zero
        {0, 2, 7.5f, -0.5f},   {1, 1, 1.23f, 0.0f},   {-1, -1, 3.14159f, 0.0f},
        {2, 3, -1.234f, -0.004f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(RoundToDisplayPrecision(WithPrecisions(c.coarse, c.fine), c.plain), c.remainder, 1e-6f)
            << c.coarse << "/" << c.fine << " " << c.plain;
    EXPECT_FLOAT_EQ(ReadBackAtPrecision(1.26f, 1), 1.3f);
}

TEST(RoundToDisplayPrecision, ExtremeValuesReadBack)
{
    // FormatFloat writes what stof reads: tiny values as zeros, the largest float and the
    // infinities as themselves.
    EXPECT_EQ(ReadBackAtPrecision(5e-40f, 60), 0.0f);
    EXPECT_EQ(ReadBackAtPrecision(FLT_MAX, 0), FLT_MAX);
    EXPECT_EQ(ReadBackAtPrecision(-std::numeric_limits<float>::infinity(), 2), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(ReadBackAtPrecision(std::numeric_limits<float>::quiet_NaN(), 1)));
}

TEST(RoundToDisplayPrecision, AReadBackErrorPassesThrough)
{
    const auto unreadable = [](float, int) -> float { throw std::out_of_range("stof"); };
    EXPECT_THROW(RoundToDisplayPrecision(WithPrecisions(1, 2), 1.0f, unreadable), std::out_of_range);
}
