// The centroid the factory and host tests compare sounds by: its FFT path (power-of-two sizes)
// and its direct DFT agree, and both find a tone pair's balance point.

#include "SpectrumMeasure.h"

#include <gtest/gtest.h>

namespace
{
std::vector<float> TonePair(std::size_t n, double rate)
{
    std::vector<float> x(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = static_cast<double>(i) / rate;
        x[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 1000.0 * t) +
                                  0.5 * std::sin(2.0 * std::numbers::pi * 3000.0 * t));
    }
    return x;
}

TEST(SpectrumMeasure, TheCentroidIsTheSameByFftAndByDirectDft)
{
    constexpr double kRate = 48000.0;
    const std::vector<float> x = TonePair(4096 + 5, kRate);
    // 4096 points take the FFT; 4095 the direct sum. Both see the pair's middle, 2 kHz.
    const double byFft = SolvaneTest::SpectralCentroid(x, 5, 4096, kRate);
    const double byDft = SolvaneTest::SpectralCentroid(x, 5, 4095, kRate);
    EXPECT_NEAR(byFft, 2000.0, 60.0);
    EXPECT_NEAR(byDft, 2000.0, 60.0);
    EXPECT_NEAR(byFft, byDft, 10.0);
    EXPECT_EQ(SolvaneTest::SpectralCentroid(std::vector<float>(4096, 0.0f), 0, 4096, kRate), 0.0);
}
} // namespace
