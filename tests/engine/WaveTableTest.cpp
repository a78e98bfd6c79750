/*
 * Checks the samples of the built-in waves: the shapes of the fixed ones, the level and DC of the
 * designed ones, and that reachable waves differ in both sound and description. To compare sound,
 * Timbre reduces a wave to the relative strengths of its harmonics and Distance measures how far
 * apart two such results lie. The tests only read the table, so they do not depend on each other's
 * order.
 */
#include "engine/src/wavetable/WaveTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace Velmora::Processor;

namespace
{
constexpr int kLength = WaveTable::kWaveLength;
constexpr double kTwoPi = 6.283185307179586;

// Magnitudes of harmonics 1-64, scaled to unit length: the timbre, whatever the phases.
std::array<double, kLength / 2> Timbre(const float* w)
{
    // Entry n - 1 holds harmonic n. Harmonic 0 is left out, so a constant offset does not affect
    // the comparison.
    std::array<double, kLength / 2> m{};
    double norm = 0.0;
    for (int n = 1; n <= kLength / 2; ++n)
    {
        double c = 0.0, s = 0.0;
        for (int i = 0; i < kLength; ++i)
        {
            c += w[i] * std::cos(kTwoPi * n * i / kLength);
            s += w[i] * std::sin(kTwoPi * n * i / kLength);
        }
        // Combining both correlations drops the phase: a sine and a cosine of the same harmonic
        // give the same magnitude.
        m[n - 1] = std::hypot(c, s);
        norm += m[n - 1] * m[n - 1];
    }
    // Scaling to unit length makes loudness irrelevant. The wave needs some content besides DC, or
    // this divides zero by zero; the caller therefore stops before kSilentWave.
    for (double& v : m)
        v /= std::sqrt(norm);
    return m;
}

// For two results of Timbre this runs from 0, the same mix of harmonics, to the square root of 2,
// no harmonic in common.
double Distance(const std::array<double, kLength / 2>& a, const std::array<double, kLength / 2>& b)
{
    double d = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        d += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(d);
}
}

TEST(WaveTable, FixedWaves)
{
    const float* cosine = WaveTable::Wave(0);
    const float* ramp = WaveTable::Wave(1);
    const float* square = WaveTable::Wave(2);
    for (int i = 0; i < kLength; ++i)
    {
        EXPECT_NEAR(cosine[i], std::cos(kTwoPi * i / kLength), 0.0007) << i;
        // The jump lies in the middle: the ramp climbs from 0 to 63/64, drops to -1 at sample 64
        // and climbs to -1/64, so it wraps round to 0 without a step. Float holds all these values
        // exactly, hence the exact comparison.
        const float expected = i < 64 ? static_cast<float>(i) / 64.0f : -1.0f + static_cast<float>(i - 64) / 64.0f;
        EXPECT_EQ(ramp[i], expected) << i;
        EXPECT_EQ(square[i], i < 64 ? 0.99951171875f : -0.99951171875f) << i;
        EXPECT_EQ(WaveTable::Wave(WaveTable::kSilentWave)[i], 0.0f) << i;
        EXPECT_EQ(WaveTable::Wave(WaveTable::kNoiseWave)[i], WaveTable::Wave(WaveTable::kNoiseDisplayWave)[i]) << i;
    }
    // The last part of the table repeats the waves from 0 on, so these indices give the same
    // samples as the start.
    for (int w = WaveTable::kRepeatStart; w < WaveTable::kWaveCount; ++w)
        for (int i = 0; i < kLength; ++i)
            ASSERT_EQ(WaveTable::Wave(w)[i], WaveTable::Wave(w - WaveTable::kRepeatStart)[i]) << w << ":" << i;
    // Indices outside the table are limited to it.
    EXPECT_EQ(WaveTable::Wave(-3), WaveTable::Wave(0));
    EXPECT_EQ(WaveTable::Wave(500), WaveTable::Wave(127));
    // Aligned loads of four floats need an address on a 16-byte boundary.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(WaveTable::Wave(0)) % 16, 0u);
}

// The designed waves: peak exactly 1, no DC.
TEST(WaveTable, DesignedWavesAreNormalisedAndFreeOfDc)
{
    for (int w = 3; w <= 93; ++w)
    {
        const float* wave = WaveTable::Wave(w);
        double mean = 0.0;
        float peak = 0.0f;
        for (int i = 0; i < kLength; ++i)
        {
            mean += wave[i];
            peak = std::max(peak, std::fabs(wave[i]));
            // Written so that a NaN fails, as both comparisons are then false. std::max above
            // would pass over it and keep the old peak.
            ASSERT_TRUE(wave[i] >= -1.0f && wave[i] <= 1.0f) << w << ":" << i;
        }
        mean /= kLength;
        EXPECT_EQ(peak, 1.0f) << "wave " << w << ": " << WaveTable::Description(w);
        // The mean cannot be asked to be exactly zero, because each sample was rounded to float.
        EXPECT_LT(std::fabs(mean), 1e-6) << "wave " << w << ": " << WaveTable::Description(w);
    }
}

// No two reachable waves share a timbre: their unit-scaled harmonic magnitudes, phases aside,
// lie at least 0.1 apart (a sine and a triangle lie 0.12 apart).
TEST(WaveTable, ReachableWavesArePairwiseDistinct)
{
    // Worked out once per wave, since each Timbre call runs through all samples for every
    // harmonic.
    std::vector<std::array<double, kLength / 2>> timbres;
    for (int w = 0; w < WaveTable::kSilentWave; ++w)
        timbres.push_back(Timbre(WaveTable::Wave(w)));
    // Larger than any possible distance, so the first pair replaces it.
    double closest = 10.0;
    int pair[2] = {0, 0};
    for (int a = 0; a < WaveTable::kSilentWave; ++a)
        for (int b = a + 1; b < WaveTable::kSilentWave; ++b)
        {
            const double d = Distance(timbres[a], timbres[b]);
            if (d < closest)
            {
                closest = d;
                pair[0] = a;
                pair[1] = b;
            }
        }
    EXPECT_GT(closest, 0.1) << "waves " << pair[0] << " (" << WaveTable::Description(pair[0]) << ") and "
                             << pair[1] << " (" << WaveTable::Description(pair[1]) << ")";
}

TEST(WaveTable, EveryReachableWaveHasItsOwnDescription)
{
    std::set<std::string> seen;
    for (int w = 0; w < WaveTable::kReachableWaves; ++w)
    {
        const std::string d = WaveTable::Description(w);
        EXPECT_FALSE(d.empty()) << w;
        // The insertion reports false when the text is already in the set, so a duplicate is
        // caught at its second wave.
        EXPECT_TRUE(seen.insert(d).second) << w << ": " << d;
    }
}
