#include "basictools/math/mapping/StepValues.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Velmora::MappingTools;

TEST(StepValues, DenormalizeToIntRoundsHalfAwayFromZero)
{
    struct Case
    {
        float x;
        int32_t a;
        int32_t b;
        int32_t expected;
    };
    const Case cases[] = {
        {0.5f, 0, 3, 2},   {0.5f, -3, 0, -2}, {0.0f, 10, 20, 10}, {1.0f, 10, 20, 20},
        {0.24f, 0, 10, 2}, {0.26f, 0, 10, 3}, {0.5f, 20, 10, 15}, {1.0f, -5, 5, 5},
        // Beyond what int32 holds, or no number at all: saturate, or the start of the range.
        {1e12f, 0, 100, std::numeric_limits<int32_t>::max()},
        {-1e12f, 0, 100, std::numeric_limits<int32_t>::min()},
        {std::numeric_limits<float>::quiet_NaN(), 7, 100, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DenormalizeToInt(c.x, c.a, c.b), c.expected) << c.x << " on " << c.a << ".." << c.b;
}

TEST(StepValues, ValueToStepIndexStaysWithinTheSteps)
{
    struct Case
    {
        float x;
        int32_t n;
        int32_t expected;
    };
    const Case cases[] = {
        {1.0f, 4, 3},  {0.999f, 4, 3}, {0.25f, 4, 1}, {0.0f, 4, 0},  {0.5f, 0, 0},
        {0.5f, -3, 0}, {-0.5f, 4, 0},  {7.0f, 4, 3},  {0.5f, 1, 0},  {1e30f, 4, 3},
        {std::numeric_limits<float>::quiet_NaN(), 4, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValueToStepIndex(c.x, c.n), c.expected) << c.x << " of " << c.n;
}

TEST(StepValues, StepIndexToValueSpreadsStepsOverTheTravel)
{
    EXPECT_EQ(StepIndexToValue(2, 5), 0.5f);
    EXPECT_EQ(StepIndexToValue(0, 1), 0.0f);
    EXPECT_EQ(StepIndexToValue(4, 5), 1.0f);
    EXPECT_EQ(StepIndexToValue(1, 4), 1.0f / 3.0f);
    // Every step survives the round trip through its normalized value.
    for (int32_t n : {2, 3, 7, 128})
        for (int32_t i = 0; i < n; ++i)
            EXPECT_EQ(ValueToStepIndex(StepIndexToValue(i, n), n), i) << i << " of " << n;
}
