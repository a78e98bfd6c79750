// The lane type's moves and conversions as whole registers: a square turned round must put every
// value where the lane-by-lane copy would, and a conversion between double and float must round
// (or widen) each lane exactly as a scalar cast does, the cases at a rounding tie included. The
// 8-lane type runs only in a function built for AVX2, as in the engine.

#include "engine/src/core/FloatLanes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using namespace Velmora::Processor;

namespace
{
bool CpuHasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}

// Rows of values into registers, turned round, back out; and each lane of doubles through the
// float register and back.
template <int N>
[[gnu::always_inline]] inline void TurnRound(float* square)
{
    FloatLanes<N> rows[N];
    for (int r = 0; r < N; ++r)
        rows[r] = FloatLanes<N>::Load(square + N * r);
    Transpose(rows);
    for (int r = 0; r < N; ++r)
        rows[r].StoreFloats(square + N * r);
}

template <int N>
[[gnu::always_inline]] inline void RoundTrip(const double* in, float* rounded, double* widened)
{
    const FloatLanes<N> v = FloatLanes<N>::Load(in);
    v.StoreFloats(rounded);
    v.Store(widened);
}

void TurnRound4(float* square)
{
    TurnRound<4>(square);
}

[[gnu::target("avx2")]] void TurnRound8(float* square)
{
    TurnRound<8>(square);
}

void RoundTrip4(const double* in, float* rounded, double* widened)
{
    RoundTrip<4>(in, rounded, widened);
}

[[gnu::target("avx2")]] void RoundTrip8(const double* in, float* rounded, double* widened)
{
    RoundTrip<8>(in, rounded, widened);
}

void CheckTurnRound(int n, void (*turn)(float*))
{
    std::vector<float> square(static_cast<std::size_t>(n * n));
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            square[static_cast<std::size_t>(n * r + c)] = static_cast<float>(100 * r + c);
    turn(square.data());
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            EXPECT_EQ(square[static_cast<std::size_t>(n * r + c)], static_cast<float>(100 * c + r))
                << n << " lanes, row " << r << ", column " << c;
}

void CheckRoundTrips(int n, void (*trip)(const double*, float*, double*))
{
    const double inf = std::numeric_limits<double>::infinity();
    const double tie = 1.0 + std::ldexp(1.0, -24); // half-way between two floats: to even
    const std::vector<double> values = {
        0.0, -0.0, 1.0, -1.0, 0.1, -1e-15, 1e-37, 1e-40 /* a float denormal */, 1e-50 /* rounds to 0 */,
        tie, -tie, 1.0 + 3.0 * std::ldexp(1.0, -24), 3.4028235677973366e38 /* rounds to the largest float */,
        1e39 /* beyond: infinity */, -inf, std::numeric_limits<double>::quiet_NaN(), 40000.0, 4.999999873689376e-05,
    };
    for (std::size_t first = 0; first < values.size(); first += static_cast<std::size_t>(n))
    {
        std::vector<double> in(static_cast<std::size_t>(n), 0.5);
        for (int k = 0; k < n && first + static_cast<std::size_t>(k) < values.size(); ++k)
            in[static_cast<std::size_t>(k)] = values[first + static_cast<std::size_t>(k)];
        std::vector<float> rounded(static_cast<std::size_t>(n));
        std::vector<double> widened(static_cast<std::size_t>(n));
        trip(in.data(), rounded.data(), widened.data());
        for (int k = 0; k < n; ++k)
        {
            const std::size_t i = static_cast<std::size_t>(k);
            const float expected = static_cast<float>(in[i]);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(rounded[i]), std::bit_cast<std::uint32_t>(expected))
                << n << " lanes, lane " << k << ": " << in[i];
            EXPECT_EQ(std::bit_cast<std::uint64_t>(widened[i]), std::bit_cast<std::uint64_t>(static_cast<double>(expected)))
                << n << " lanes, lane " << k << ": " << in[i];
        }
    }
}
}

TEST(FloatLanes, TransposeTurnsRowsIntoColumns)
{
    CheckTurnRound(4, TurnRound4);
    if (!CpuHasAvx2())
        GTEST_SKIP() << "no AVX2 here: the 8-lane square is not tested";
    CheckTurnRound(8, TurnRound8);
}

TEST(FloatLanes, DoubleConversionsRoundEachLaneAsAScalarCast)
{
    CheckRoundTrips(4, RoundTrip4);
    if (!CpuHasAvx2())
        GTEST_SKIP() << "no AVX2 here: the 8-lane conversions are not tested";
    CheckRoundTrips(8, RoundTrip8);
}
