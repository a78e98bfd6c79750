// The real FFT against a plain DFT in double precision, for every size class (the smallest, odd
// and even orders, the largest), and its refusal of sizes it cannot plan.
#include "platform/fft/RealFft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <stdexcept>
#include <vector>

using Velmora::Platform::RealFft;

namespace
{
std::vector<std::complex<double>> Dft(const std::vector<float>& x)
{
    const std::size_t n = x.size();
    std::vector<std::complex<double>> out(n / 2 + 1);
    for (std::size_t k = 0; k <= n / 2; ++k)
        for (std::size_t i = 0; i < n; ++i)
            out[k] += static_cast<double>(x[i]) * std::polar(1.0, -2.0 * M_PI * static_cast<double>(k * i % n) /
                                                                     static_cast<double>(n));
    return out;
}
}

TEST(RealFft, MatchesAPlainDftUnscaled)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (const uint64_t n : {2u, 4u, 8u, 32u, 1024u, 2048u})
    {
        std::vector<float> x(n);
        for (float& v : x)
            v = noise(random);
        RealFft fft(n);
        ASSERT_EQ(fft.GetSize(), n);
        std::vector<float> out(fft.GetOutputSize(), 99.0f);
        fft.Forward(x.data(), out.data());
        const auto expected = Dft(x);
        // Rounding grows with log n; the values themselves grow with sqrt n.
        const double tolerance = 1e-5 * std::sqrt(static_cast<double>(n)) * std::log2(static_cast<double>(n) * 2);
        for (std::size_t k = 0; k <= n / 2; ++k)
        {
            EXPECT_NEAR(out[2 * k], expected[k].real(), tolerance) << "n " << n << " bin " << k;
            EXPECT_NEAR(out[2 * k + 1], expected[k].imag(), tolerance) << "n " << n << " bin " << k;
        }
        EXPECT_EQ(out[1], 0.0f) << n;
        EXPECT_EQ(out[n + 1], 0.0f) << n;
    }
}

TEST(RealFft, TheLargestSizeFindsASineInItsBin)
{
    const uint64_t n = RealFft::kMaxSize;
    std::vector<float> x(n);
    for (uint64_t i = 0; i < n; ++i)
        x[i] = std::sin(2.0f * static_cast<float>(M_PI) * 1234.0f * static_cast<float>(i) / static_cast<float>(n));
    RealFft fft(n);
    std::vector<float> out(fft.GetOutputSize());
    fft.Forward(x.data(), out.data());
    // An unscaled transform: a unit sine on bin k reads n / 2 there and about nothing elsewhere.
    EXPECT_NEAR(std::hypot(out[2 * 1234], out[2 * 1234 + 1]), static_cast<double>(n) / 2.0, 0.5);
    EXPECT_LT(std::hypot(out[2 * 1000], out[2 * 1000 + 1]), 0.5);
    EXPECT_LT(std::hypot(out[2 * 3000], out[2 * 3000 + 1]), 0.5);
}

TEST(RealFft, RefusesSizesItCannotPlanAndKeepsItsPlan)
{
    for (const uint64_t n : {0u, 1u, 3u, 1000u, 131072u})
        EXPECT_THROW(RealFft{n}, std::invalid_argument) << n;
    RealFft fft(16);
    EXPECT_THROW(fft.Resize(48), std::invalid_argument);
    EXPECT_EQ(fft.GetSize(), 16u);
    // Without a plan nothing is written.
    RealFft none;
    std::vector<float> in(4, 1.0f);
    std::vector<float> out(6, 5.0f);
    none.Forward(in.data(), out.data());
    EXPECT_EQ(out, std::vector<float>(6, 5.0f));
}
