#include "basictools/FormatFloat.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

TEST(FormatFloat, MatchesDisplayTexts)
{
    struct Case
    {
        float x;
        int decimals;
        const char* expected;
    };
    const Case cases[] = {
        // Automatic decimals from the magnitude before rounding.
        {0.0004f, -1, "0.00"},
        {-0.0004f, -1, "0.00"},
        {0.0005f, -1, "0.001"},
        {0.00049f, -1, "0.00"},
        {0.12345f, -1, "0.123"},
        {0.9999f, -1, "1.000"},
        {1.0f, -1, "1.00"},
        {9.999f, -1, "10.00"},
        {12.34f, -1, "12.3"},
        {-12.34f, -1, "-12.3"},
        {99.96f, -1, "100.0"},
        {123.6f, -1, "124"},
        {std::nanf(""), -1, "nan"},
        // Any other negative count also means automatic.
        {12.34f, -7, "12.3"},
        // Halves away from zero, not to even.
        {2.5f, 0, "3"},
        {-2.5f, 0, "-3"},
        {0.5f, 0, "1"},
        {0.125f, 2, "0.13"},
        {-0.125f, 2, "-0.13"},
        // Never a minus sign on zero.
        {-0.0f, 2, "0.00"},
        {-0.004f, 2, "0.00"},
        {-0.4f, 0, "0"},
        {1.0f, 4, "1.0000"},
        {1234567.0f, 0, "1234567"},
        {FLT_MAX, 0, "340282346638528859811704183484516925440"},
        {-INFINITY, 1, "-inf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(c.x, c.decimals), c.expected) << c.x << " with " << c.decimals;
}

TEST(FormatFloat, HugeDecimalCountsStayBounded)
{
    // A precision from a file may be anything; the text is capped at 150 decimals.
    EXPECT_EQ(FormatFloat(1.0f, 1000), "1." + std::string(150, '0'));
    EXPECT_EQ(FormatFloat(1.0f, 1000), FormatFloat(1.0f, INT_MAX));
    const std::string longest = FormatFloat(-FLT_MAX, INT_MAX);
    EXPECT_EQ(longest.size(), 1u + 39u + 1u + 150u);
    EXPECT_EQ(longest.substr(0, 41), "-340282346638528859811704183484516925440.");
    EXPECT_EQ(FormatFloat(0.1f, 300).substr(0, 12), "0.1000000014");
}
