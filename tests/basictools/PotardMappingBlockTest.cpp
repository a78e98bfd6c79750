#include "basictools/math/mapping/FourLaneMath.h"
#include "basictools/math/mapping/PotardMappingVariant.h"
#include "basictools/math/mapping/TablePotardMapping.h"
#include "common/AllocationCounter.h"

#include "SampleLaws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace Velmora::MappingTools;
using namespace SolvaneTest::SampleLaws;

namespace
{
// What a block map does with the values beyond the last full group of four.
enum class Tail
{
    Untouched, // mapped in groups of four only
    Mapped,    // every value mapped
    Identity,  // the block is not changed at all
};

struct BlockCase
{
    const char* name;
    const IPotardMapping* law;
    Tail tail;
    // Largest allowed |block - scalar| relative to max(1, |scalar|); 0: bit-exact.
    float tolerance;
};

const ExponentialPotardMapping kExp8(8.0f, EndAtOne(8.0f));
const ExponentialPotardMapping kPotA(4.42948914f, 0.0120643927f);
const PolynomialPotardMapping kCube(3.0f);
const PolynomialPotardMapping kRoot(0.5f);
const InvPolynomialPotardMapping kInvPow3(3.0f);
const BipolarVariableCenterInvPowPotardMapping kCentre07(0.5f, 0.7f);
const TablePotardMapping kTable({0.0f, 0.5f, 2.0f, 2.5f, 10.0f});

const BlockCase kCases[] = {
    {"Linear", &kLinear, Tail::Identity, 0},
    {"Reverse", &kReverse, Tail::Untouched, 0},
    {"Exp3", &kExp3, Tail::Untouched, 2.5e-7f},
    {"Exp8", &kExp8, Tail::Untouched, 2.5e-7f},
    {"PotA", &kPotA, Tail::Untouched, 2.5e-7f},
    {"BipolarExp3", &kBipolarExp3, Tail::Untouched, 2.5e-7f},
    {"Square", &kSquare, Tail::Untouched, 2.5e-7f},
    {"Cube", &kCube, Tail::Untouched, 2.5e-7f},
    {"Root", &kRoot, Tail::Untouched, 2.5e-7f},
    {"InvPow3", &kInvPow3, Tail::Untouched, 2.5e-7f},
    {"BipolarSquare", &kBipolarSquare, Tail::Mapped, 0},
    {"Centre03", &kCentre03, Tail::Untouched, 2.5e-7f},
    {"Centre07", &kCentre07, Tail::Untouched, 2.5e-7f},
    {"Envelope", &kEnvelope, Tail::Mapped, 0},
    {"Mixer", &kMixer, Tail::Mapped, 0},
    {"Meter", &kMeter, Tail::Mapped, 0},
    {"Harmonic8", &kHarmonic8, Tail::Untouched, 0},
    {"Knee02", &kKnee02, Tail::Mapped, 0},
    {"Reciprocal", &kReciprocal, Tail::Mapped, 0},
    {"SemiTones", &kMidiNotes, Tail::Mapped, 5e-7f},
    {"Table", &kTable, Tail::Untouched, 0},
};

// Positions across the travel, with the ends and the branch points of the laws.
std::vector<float> Positions()
{
    std::vector<float> v;
    for (int i = 0; i <= 254; ++i)
        v.push_back(static_cast<float>(i) / 254.0f);
    for (float special : {0.0f, 0.5f, 1.0f, 0.3f, 0.7f, 0.75f, 0.25f, 1e-6f, 0.999999f})
        v.push_back(special);
    while (v.size() % 4 != 0)
        v.push_back(0.5f);
    return v;
}

class BlockMap : public testing::TestWithParam<BlockCase>
{
};

TEST_P(BlockMap, MatchesTheScalarLawWithinItsTolerance)
{
    const BlockCase& c = GetParam();
    const std::vector<float> input = Positions();
    alignas(16) float block[272];
    ASSERT_LE(input.size(), std::size(block));
    std::copy(input.begin(), input.end(), block);
    c.law->MapBlock(block, static_cast<uint32_t>(input.size()));

    for (std::size_t i = 0; i < input.size(); ++i)
    {
        const float expected = c.tail == Tail::Identity ? input[i] : c.law->Map(input[i]);
        if (c.tolerance == 0)
            EXPECT_EQ(block[i], expected) << "x = " << input[i];
        else
            EXPECT_NEAR(block[i], expected, c.tolerance * std::max(1.0f, std::fabs(expected)))
                << "x = " << input[i];
    }
}

TEST_P(BlockMap, HandlesValuesBeyondTheLastGroupOfFourAsDocumented)
{
    const BlockCase& c = GetParam();
    const float input[7] = {0.1f, 0.35f, 0.6f, 0.9f, 0.2f, 0.8f, 0.45f};
    for (uint32_t count : {6u, 7u, 3u})
    {
        alignas(16) float block[8];
        std::copy(std::begin(input), std::end(input), block);
        block[7] = -5.0f; // past the end: never touched
        c.law->MapBlock(block, count);

        const uint32_t grouped = count & ~3u;
        for (uint32_t i = 0; i < count; ++i)
        {
            const bool mapped = c.tail == Tail::Mapped || (c.tail == Tail::Untouched && i < grouped);
            const float expected = mapped ? c.law->Map(input[i]) : input[i];
            const float tolerance = mapped ? c.tolerance * std::max(1.0f, std::fabs(expected)) : 0;
            EXPECT_NEAR(block[i], expected, tolerance) << "count " << count << ", index " << i;
        }
        for (uint32_t i = count; i < 7; ++i)
            EXPECT_EQ(block[i], input[i]) << "count " << count << ", index " << i;
        EXPECT_EQ(block[7], -5.0f);
    }
}

TEST_P(BlockMap, DoesNotAllocate)
{
    alignas(16) float block[64] = {};
    SolvaneTest::AllocationCounter counter;
    GetParam().law->MapBlock(block, 64);
    EXPECT_EQ(counter.Count(), 0u);
}

// A block that is not 16-byte aligned still maps correctly (no fault, same values).
TEST_P(BlockMap, MapsAMisalignedBlockLikeAnAlignedOne)
{
    const BlockCase& c = GetParam();
    alignas(16) float aligned[16];
    alignas(16) float storage[17];
    for (int i = 0; i < 16; ++i)
        aligned[i] = storage[i + 1] = static_cast<float>(i) / 15.0f;
    c.law->MapBlock(aligned, 16);
    c.law->MapBlock(storage + 1, 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(storage[i + 1], aligned[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Laws, BlockMap, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<BlockCase>& info) { return info.param.name; });

std::vector<float> Lanes(__m128 v)
{
    alignas(16) float out[4];
    _mm_store_ps(out, v);
    return {out[0], out[1], out[2], out[3]};
}

TEST(FourLaneMath, ExponentialStaysWithinTwoTenthsOfAMillionthOverItsRange)
{
    float worst = 0.0f;
    for (float v = -87.0f; v <= 88.0f; v += 0.0371f)
    {
        const float lane = Lanes(FourLane::Exp(FourLane::Set(v)))[0];
        const double exact = std::exp(static_cast<double>(v));
        worst = std::max(worst, static_cast<float>(std::fabs(lane - exact) / exact));
    }
    EXPECT_LT(worst, 2e-7f);

    const std::vector<float> ends =
        Lanes(FourLane::Exp(_mm_setr_ps(0.0f, -1000.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f)));
    EXPECT_EQ(ends[0], 1.0f);
    EXPECT_LT(ends[1], 1e-37f);
    EXPECT_TRUE(std::isnan(ends[2]));
    EXPECT_NEAR(ends[3], 2.71828183f, 3e-7f);
}

TEST(FourLaneMath, LogarithmIsAccurateAndNaNOutsideItsDomain)
{
    float worst = 0.0f;
    for (float u = 1e-30f; u < 1e30f; u *= 1.0137f)
    {
        const float lane = Lanes(FourLane::Log(FourLane::Set(u)))[0];
        const double exact = std::log(static_cast<double>(u));
        worst = std::max(worst, static_cast<float>(std::fabs(lane - exact) / std::max(1.0, std::fabs(exact))));
    }
    EXPECT_LT(worst, 2e-7f);

    const std::vector<float> lanes =
        Lanes(FourLane::Log(_mm_setr_ps(0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f)));
    EXPECT_TRUE(std::isnan(lanes[0]));
    EXPECT_TRUE(std::isnan(lanes[1]));
    EXPECT_TRUE(std::isnan(lanes[2]));
    EXPECT_EQ(lanes[3], 0.0f);
}

TEST(FourLaneMath, PowerOfZeroIsZero)
{
    const std::vector<float> lanes =
        Lanes(FourLane::Pow(_mm_setr_ps(0.0f, 0.25f, 1.0f, 0.0f), _mm_setr_ps(2.0f, 0.5f, 3.0f, 0.5f)));
    EXPECT_EQ(lanes[0], 0.0f);
    EXPECT_NEAR(lanes[1], 0.5f, 1e-7f);
    EXPECT_NEAR(lanes[2], 1.0f, 1e-7f);
    EXPECT_EQ(lanes[3], 0.0f);
}
}
