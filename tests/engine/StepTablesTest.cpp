#include "engine/src/osc/StepTable.h"
#include "engine/src/osc/StepTableSelection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Velmora::Processor;

namespace
{
double SamplesFromCentre(const StepTable& t, int index)
{
    return static_cast<double>(index - t.mCentre) / t.mPhasesPerSample;
}

float At(const StepTable& t, double samples)
{
    return t.mValues[t.mCentre + static_cast<int>(std::lround(samples * t.mPhasesPerSample))];
}

struct TellingRow
{
    const char* name;
    const StepTable* table;
    int length;
    int centre;
    int phases;
    double values[9]; // at centre + k samples, k = -4..4
};

const TellingRow kRows[] = {
    {"T44s", &StepTables::T44s, 16384, 8192, 512,
     {0.0126, -0.0228, 0.0412, -0.0856, 0.5009, 1.0857, 0.9587, 1.0229, 0.9873}},
    {"T44p", &StepTables::T44p, 16384, 8192, 512,
     {0.0162, -0.0262, 0.0393, -0.0651, 0.2514, 1.1262, 1.1428, 0.9877, 1.0295}},
    {"T48", &StepTables::T48, 34950, 17475, 1024,
     {-0.0137, 0.0173, -0.0342, 0.1865, 0.8080, 0.9645, 1.0087, 1.0117, 1.0138}},
    {"T96", &StepTables::T96, 52688, 26344, 2048,
     {0.0054, -0.0083, 0.0409, 0.4601, 0.7694, 0.8838, 0.9613, 0.9786, 1.0045}},
};
}

TEST(StepTables, GeometryAndTellingRows)
{
    for (const TellingRow& row : kRows)
    {
        SCOPED_TRACE(row.name);
        const StepTable& t = *row.table;
        EXPECT_EQ(t.mLength, row.length);
        EXPECT_EQ(t.mCentre, row.centre);
        EXPECT_EQ(t.mPhasesPerSample, row.phases);
        for (int k = -4; k <= 4; ++k)
            EXPECT_NEAR(t.mValues[t.mCentre + k * t.mPhasesPerSample], row.values[k + 4], 0.002) << "k = " << k;
    }
}

TEST(StepTables, T44sIsTheNormalisedRunningSumOfAWindowedSinc)
{
    const StepTable& t = StepTables::T44s;
    std::vector<double> h(t.mLength);
    double total = 0.0;
    for (int k = 0; k < t.mLength; ++k)
    {
        const double x = 0.9375 * (k - 8192) / 512.0;
        const double sinc = x == 0.0 ? 1.0 : std::sin(M_PI * x) / (M_PI * x);
        const double u = (k - 8192) / 8192.0;
        h[k] = sinc * (0.42 + 0.5 * std::cos(M_PI * u) + 0.08 * std::cos(2 * M_PI * u));
        total += h[k];
    }
    double running = 0.0;
    double worst = 0.0;
    for (int k = 0; k < t.mLength; ++k)
    {
        running += h[k];
        worst = std::max(worst, std::fabs(t.mValues[k] - running / total));
    }
    EXPECT_LT(worst, 1e-6);
    EXPECT_FLOAT_EQ(t.mValues[t.mLength - 1], 1.0f);
}

// The described shapes: where each table crosses 0.5, its extremes and how it settles.
TEST(StepTables, ShapesAsDescribed)
{
    struct Shape
    {
        const char* name;
        const StepTable* table;
        double crossing;        // samples from the centre where 0.5 is first reached
        double maximum, maxAt;  // global maximum and where
        double minimum, minAt;  // global minimum and where (0, 0: not checked)
        double first, last;     // first and last entries
    };
    const Shape shapes[] = {
        {"T44s", &StepTables::T44s, 0.0, 1.0877, 1.06, -0.0877, -1.07, 0.0, 1.0},
        {"T44p", &StepTables::T44p, 0.27, 1.2494, 1.46, -0.0774, -0.8, 0.0, 1.0017},
        {"T48", &StepTables::T48, -0.52, 1.0245, 2.47, 0.0, 0.0, 0.0, 1.0155},
    };
    for (const Shape& s : shapes)
    {
        SCOPED_TRACE(s.name);
        const StepTable& t = *s.table;
        const float* v = t.mValues;
        const int n = t.mLength;
        const int cross = static_cast<int>(std::find_if(v, v + n, [](float x) { return x >= 0.5f; }) - v);
        EXPECT_NEAR(SamplesFromCentre(t, cross), s.crossing, 0.02);
        const int hi = static_cast<int>(std::max_element(v, v + n) - v);
        EXPECT_NEAR(v[hi], s.maximum, 0.0005);
        EXPECT_NEAR(SamplesFromCentre(t, hi), s.maxAt, 0.02);
        if (s.minAt != 0.0)
        {
            const int lo = static_cast<int>(std::min_element(v, v + n) - v);
            EXPECT_NEAR(v[lo], s.minimum, 0.0005);
            EXPECT_NEAR(SamplesFromCentre(t, lo), s.minAt, 0.02);
        }
        EXPECT_NEAR(v[0], s.first, 1e-4);
        EXPECT_NEAR(v[n - 1], s.last, 1e-4);
    }

    const StepTable& t48 = StepTables::T48;
    for (int i = 0; i < t48.mCentre - 5 * t48.mPhasesPerSample; ++i)
        ASSERT_LE(std::fabs(t48.mValues[i]), 0.0065f) << "ripple before the step at " << i;
    for (int i = t48.mCentre + 3 * t48.mPhasesPerSample; i < t48.mLength; ++i)
        ASSERT_TRUE(t48.mValues[i] >= 1.0115f && t48.mValues[i] <= 1.02f) << "settling at " << i;

    const StepTable& t96 = StepTables::T96;
    const int edge = 3 * t96.mPhasesPerSample;
    for (int i = 0; i < edge; ++i)
        ASSERT_EQ(t96.mValues[i], 0.0f) << i;
    for (int i = t96.mLength - edge; i < t96.mLength; ++i)
        ASSERT_EQ(t96.mValues[i], 1.0f) << i;
    EXPECT_NEAR(At(t96, -0.91), 0.5, 0.002);
    EXPECT_LT(At(t96, -2.0), 0.05f);
    EXPECT_GT(At(t96, 2.0), 0.95f); // risen over about four samples
    for (int i = t96.mCentre + 5 * t96.mPhasesPerSample; i < t96.mLength - edge; ++i)
        ASSERT_TRUE(t96.mValues[i] >= 1.012f && t96.mValues[i] <= 1.014f) << "settling at " << i;
}

TEST(StepTables, SelectionBySampleRate)
{
    struct Case
    {
        float rate;
        int phases, length, half, taps;
        const StepTable* saw;
        const StepTable* pulse;
    };
    const Case cases[] = {
        {22050.0f, 512, 16384, 8192, 32, &StepTables::T44s, &StepTables::T44p},
        {44100.0f, 512, 16384, 8192, 32, &StepTables::T44s, &StepTables::T44p},
        {44100.5f, 1024, 34950, 17475, 34, &StepTables::T48, &StepTables::T48},
        {48000.0f, 1024, 34950, 17475, 34, &StepTables::T48, &StepTables::T48},
        {48001.0f, 2048, 52688, 26344, 25, &StepTables::T96, &StepTables::T96},
        {96000.0f, 2048, 52688, 26344, 25, &StepTables::T96, &StepTables::T96},
        {192000.0f, 2048, 52688, 26344, 25, &StepTables::T96, &StepTables::T96},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rate);
        const StepTableSelection s = StepTableSelection::For(c.rate);
        EXPECT_EQ(s.mPhasesPerSample, c.phases);
        EXPECT_EQ(s.mLength, c.length);
        EXPECT_EQ(s.mHalfLength, c.half);
        EXPECT_EQ(s.mTaps, c.taps);
        EXPECT_EQ(s.mSaw, c.saw);
        EXPECT_EQ(s.mPulse, c.pulse);
    }
}

// The by-phase copy the oscillator reads its taps from: every entry where the table has one, zero
// past its end, and P a power of two as the oscillator's shift assumes.
TEST(StepTables, RowsHoldTheValuesGroupedByPhase)
{
    for (const TellingRow& row : kRows)
    {
        SCOPED_TRACE(row.name);
        const StepTable& t = *row.table;
        ASSERT_GE(t.mPhaseShift, 0);
        ASSERT_EQ(1 << t.mPhaseShift, t.mPhasesPerSample);
        ASSERT_EQ(t.mRowLength, (t.mLength + t.mPhasesPerSample - 1) / t.mPhasesPerSample);
        int mismatches = 0;
        for (int r = 0; r < t.mPhasesPerSample; ++r)
            for (int q = 0; q < t.mRowLength; ++q)
            {
                const int index = r + q * t.mPhasesPerSample;
                const float expected = index < t.mLength ? t.mValues[index] : 0.0f;
                mismatches += t.mRows[r * t.mRowLength + q] != expected;
            }
        EXPECT_EQ(mismatches, 0);
    }
}
