#include "engine/src/core/CSampleRate.h"
#include "engine/src/core/TimeCoefficient.h"

#include "ScopedSampleRate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Velmora::Processor;

TEST(SampleRate, ValuesForCommonRates)
{
    struct Case
    {
        float rate;
        float perMs;
        float period;
        float over32k;
    };
    const Case cases[] = {
        {44100.0f, 44.1f, 1.0f / 44100.0f, 1.378125f},
        {48000.0f, 48.0f, 1.0f / 48000.0f, 1.5f},
        {96000.0f, 96.0f, 1.0f / 96000.0f, 3.0f},
    };
    for (const Case& c : cases)
    {
        const CSampleRate::Values v = CSampleRate::Compute(c.rate);
        EXPECT_EQ(v.mRate, c.rate);
        EXPECT_EQ(v.mSamplesPerMs, c.perMs) << c.rate;
        EXPECT_EQ(v.mPeriod, c.period) << c.rate;
        EXPECT_EQ(v.mRateOver32k, c.over32k) << c.rate;
    }
}

TEST(SampleRate, StartsAt44100AndOnlySetChangesIt)
{
    EXPECT_EQ(CSampleRate::Rate(), 44100.0f);
    EXPECT_EQ(CSampleRate::SamplesPerMs(), 44.1f);
    {
        SolvaneTest::ScopedSampleRate rate(96000.0f);
        EXPECT_EQ(CSampleRate::Rate(), 96000.0f);
        EXPECT_EQ(CSampleRate::SamplesPerMs(), 96.0f);
        EXPECT_EQ(CSampleRate::Period(), 1.0f / 96000.0f);
        EXPECT_EQ(CSampleRate::RateOver32k(), 3.0f);
    }
    EXPECT_EQ(CSampleRate::Rate(), 44100.0f);
}

TEST(SampleRate, RatesThatAreNotPositiveNumbersCountAs44100)
{
    for (float bad : {0.0f, -48000.0f, std::numeric_limits<float>::quiet_NaN(),
                      std::numeric_limits<float>::infinity()})
    {
        const CSampleRate::Values v = CSampleRate::Compute(bad);
        EXPECT_EQ(v.mRate, 44100.0f) << bad;
        EXPECT_EQ(v.mSamplesPerMs, 44.1f) << bad;
    }
}

TEST(TimeCoefficient, FollowsTheExponentialLawPerSampleAndPerBlock)
{
    struct Case
    {
        float ms;
        float k;
    };
    const Case cases[] = {{1.0f, 44.1f}, {5.0f, 44.1f}, {40.0f, 48.0f}, {0.1f, 96.0f}, {3000.0f, 44.1f}};
    for (const Case& c : cases)
    {
        const double samples = static_cast<double>(c.ms * c.k);
        EXPECT_EQ(TimeCoefficient(c.ms, c.k), static_cast<float>(1.0 - std::exp(-1.0 / samples))) << c.ms;
        EXPECT_EQ(BlockTimeCoefficient(c.ms, c.k), static_cast<float>(1.0 - std::exp(-32.0 / samples))) << c.ms;
    }
    // A 1 ms per-block smoother at 44.1 kHz, and the master gain's 40 ms glide.
    EXPECT_NEAR(BlockTimeCoefficient(1.0f, 44.1f), 0.516, 5e-4);
    EXPECT_NEAR(TimeCoefficient(40.0f, 44.1f), 0.00056673, 1e-8);
    // The one-argument forms read the library-wide rate.
    SolvaneTest::ScopedSampleRate rate(48000.0f);
    EXPECT_EQ(TimeCoefficient(10.0f), TimeCoefficient(10.0f, 48.0f));
    EXPECT_EQ(BlockTimeCoefficient(10.0f), BlockTimeCoefficient(10.0f, 48.0f));
}

TEST(TimeCoefficient, ZeroOrNegativeTimeJumpsToTheTarget)
{
    EXPECT_EQ(TimeCoefficient(0.0f, 44.1f), 1.0f);
    EXPECT_EQ(TimeCoefficient(-3.0f, 44.1f), 1.0f);
    EXPECT_EQ(BlockTimeCoefficient(0.0f, 44.1f), 1.0f);
}
