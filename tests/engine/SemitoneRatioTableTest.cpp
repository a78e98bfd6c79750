#include "engine/src/osc/SemitoneRatioTable.h"

#include <gtest/gtest.h>

#include <cmath>

using Velmora::Processor::SemitoneRatioTable;

TEST(SemitoneRatioTable, EveryEntryFollowsItsRule)
{
    // Independent of the compile-time arithmetic: the library's pow in double precision.
    for (int i = 0; i < SemitoneRatioTable::kSize; ++i)
    {
        double expected = 0.0;
        if (i <= 120)
            expected = std::floor(std::pow(2.0, (i - 120) / 12.0) * 1e6 + 0.5) / 1e6;
        else
            expected = std::pow(1.059463, i - 120);
        EXPECT_EQ(SemitoneRatioTable::Entry(i), static_cast<float>(expected)) << "entry " << i;
    }
}

TEST(SemitoneRatioTable, NamedEntries)
{
    EXPECT_EQ(SemitoneRatioTable::Entry(0), 0.000977f);
    EXPECT_EQ(SemitoneRatioTable::Entry(36), 0.007813f); // 2^-7 = 0.0078125 rounds half up
    EXPECT_EQ(SemitoneRatioTable::Entry(120), 1.0f);
    EXPECT_EQ(SemitoneRatioTable::Entry(121), 1.059463f);
    EXPECT_FLOAT_EQ(SemitoneRatioTable::Entry(240), 1023.9890747f);
    EXPECT_FLOAT_EQ(SemitoneRatioTable::Entry(312), 65534.879f);
    EXPECT_EQ(SemitoneRatioTable::Entry(-5), SemitoneRatioTable::Entry(0));
    EXPECT_EQ(SemitoneRatioTable::Entry(1000), SemitoneRatioTable::Entry(312));
}

TEST(SemitoneRatioTable, OscillatorLookup)
{
    const float* e = SemitoneRatioTable::Entries();
    struct Case
    {
        float semitones;
        float expected;
    };
    const Case cases[] = {
        {0.0f, 1.0f},
        {12.0f, e[132]},
        {-12.0f, e[108]},
        {120.0f, e[240]},
        {120.5f, e[240]},   // held at +120
        {5000.0f, e[240]},
        {-120.0f, e[0]},
        {-120.01f, e[0]},   // held at -120
        {-1e9f, e[0]},
        {NAN, e[0]},
        {0.25f, 0.75f * e[120] + 0.25f * e[121]},
        {7.5f, 0.5f * e[127] + 0.5f * e[128]},
        // trunc rounds towards zero: negative fractions extrapolate from k and k + 1
        {-0.5f, 1.5f * e[120] - 0.5f * e[121]},
        {-3.25f, 1.25f * e[117] - 0.25f * e[118]},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SemitoneRatioTable::Ratio(c.semitones), c.expected) << "s = " << c.semitones;

    EXPECT_FLOAT_EQ(SemitoneRatioTable::Ratio(-0.5f), 0.9702685f);
    EXPECT_FLOAT_EQ(SemitoneRatioTable::Ratio(121.0f), 1023.9890747f);
    EXPECT_FLOAT_EQ(SemitoneRatioTable::Ratio(-121.0f), 0.000977f);
}

TEST(SemitoneRatioTable, UnclampedInterpolationStaysInsideTheTable)
{
    const float* e = SemitoneRatioTable::Entries();
    EXPECT_EQ(SemitoneRatioTable::Interpolate(150.0f), e[270]);
    EXPECT_EQ(SemitoneRatioTable::Interpolate(191.5f), 0.5f * e[311] + 0.5f * e[312]);
    EXPECT_EQ(SemitoneRatioTable::Interpolate(192.0f), e[312]);
    EXPECT_EQ(SemitoneRatioTable::Interpolate(1e6f), e[312]);
    EXPECT_EQ(SemitoneRatioTable::Interpolate(-200.0f), e[0]);
    EXPECT_EQ(SemitoneRatioTable::Interpolate(NAN), e[0]);
}
