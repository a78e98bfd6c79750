/*
 * Checks a noise generator against the integer sequence and filter sums it should follow, then its
 * level inputs, spectra, use counts and allocations. The fixture gives each test a fresh block
 * pool and a generator initialised with it. A test acquires an output first; Render then produces
 * 32 samples per block, which are copied out before the next Render replaces them. White and pink
 * take their draws from one shared sequence, so the set of outputs in use decides which draws an
 * output receives.
 */
#include "engine/src/core/CBlockPool.h"
#include "engine/src/noise/CNoise.h"

#include "SourceBlock.h"
#include "SpectrumMeasure.h"
#include "common/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

using namespace Velmora::Processor;

namespace
{
class NoiseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mPool = std::make_unique<CBlockPool>();
        mNoise = std::make_unique<CNoise>();
        mNoise->Init(mPool.get());
    }

    // Renders blocks and collects one output.
    std::vector<float> Collect(int which, int blocks, int group = -1)
    {
        // Copies each block, because the next Render reuses the output. Every render also advances
        // the outputs that are not collected, so two Collect calls in a row give consecutive
        // stretches of the sequence, not two views of the same one.
        std::vector<float> out;
        for (int b = 0; b < blocks; ++b)
        {
            mNoise->Render(group);
            const float* s = mNoise->Output(which).Samples();
            out.insert(out.end(), s, s + kBlockFrames);
        }
        return out;
    }

    // Declared before the generator, so it is destroyed after it: the generator holds blocks of
    // this pool through the raw pointer given to Init.
    std::unique_ptr<CBlockPool> mPool;
    std::unique_ptr<CNoise> mNoise;
};

// The generator as defined: g = g x 196314165 + 907633515 with 32-bit wrap-around.
std::vector<std::int32_t> Sequence(int count)
{
    std::vector<std::int32_t> g;
    // Unsigned, because the recurrence relies on wrap-around and signed overflow would be
    // undefined. The seed itself is not an output: the state advances first, so the first value is
    // -1094022165, and dividing by 2^31 gives -0.50944.
    std::uint32_t x = 10000000u;
    for (int i = 0; i < count; ++i)
    {
        x = x * 196314165u + 907633515u;
        g.push_back(static_cast<std::int32_t>(x));
    }
    return g;
}
}

TEST_F(NoiseTest, FirstWhiteValuesAfterInit)
{
    ASSERT_NE(mNoise->AcquireOutput(CNoise::kWhiteOutput), nullptr);
    const std::vector<float> out = Collect(CNoise::kWhiteOutput, 2);
    // Two blocks of 32 samples use 64 draws. The comparison below can be exact because both sides
    // convert the integer to float and then scale it by the same power of two.
    const std::vector<std::int32_t> g = Sequence(64);
    EXPECT_EQ(g[0], -1094022165);
    EXPECT_NEAR(out[0], -0.50944, 1e-5);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(out[i], static_cast<float>(g[i]) * (1.0f / 2147483648.0f)) << i;

    // Init reseeds and forgets the users of the outputs.
    mPool->Link();
    mNoise->Init(mPool.get());
    EXPECT_FALSE(mNoise->InUse());
    // Init dropped the earlier user, so the output must be acquired again before it renders. The
    // sequence restarts at the seed, which makes the first sample equal to the first one above.
    mNoise->AcquireOutput(CNoise::kWhiteOutput);
    EXPECT_EQ(Collect(CNoise::kWhiteOutput, 1)[0], out[0]);
}

TEST_F(NoiseTest, LevelIsTheProductOfTheMainAndTheGroupLists)
{
    mNoise->AcquireOutput(CNoise::kWhiteOutput);
    SolvaneTest::SourceBlock half(0.5f), one(1.0f), zero(0.0f);
    const float first = Collect(CNoise::kWhiteOutput, 1)[0];
    EXPECT_EQ(mNoise->Gain(), 1.0f) << "empty lists leave the level at 1";
    EXPECT_NE(first, 0.0f);

    // Group -1 is the main list. Note the argument order: connecting takes the group first and the
    // key last, while setting an amount or removing takes the key first.
    mNoise->ConnectLevelInput(-1, &one.slot, 123);
    mNoise->SetLevelAmount(123, -1, 0.5f);
    mNoise->ConnectLevelInput(3, &half.slot, 7);
    mNoise->SetLevelAmount(7, 3, 0.8f);
    struct Case
    {
        int group;
        float gain;
    };
    // Main list: 1.0 x 0.5 = 0.5. Group 3 adds the factor 0.5 x 0.8 = 0.4, giving 0.2. Group 4 has
    // an empty list and 99 has none, so both leave the main level of 0.5.
    for (const Case c : {Case{-1, 0.5f}, Case{3, 0.5f * 0.5f * 0.8f}, Case{4, 0.5f}, Case{99, 0.5f}})
    {
        mNoise->Render(c.group);
        EXPECT_FLOAT_EQ(mNoise->Gain(), c.gain) << "group " << c.group;
    }

    // A source at 0 silences the block.
    mNoise->ConnectLevelInput(5, &zero.slot, 9);
    mNoise->SetLevelAmount(9, 5, 1.0f);
    for (float v : Collect(CNoise::kWhiteOutput, 1, 5))
        EXPECT_EQ(v, 0.0f);

    // With both entries gone the level is 1 again. Group 3 still has its input, but rendering
    // group 5 does not read it.
    mNoise->RemoveLevelInput(9, 5);
    mNoise->RemoveLevelInput(123, -1);
    Collect(CNoise::kWhiteOutput, 1, 5);
    EXPECT_EQ(mNoise->Gain(), 1.0f);
}

TEST_F(NoiseTest, LevelListsCountThreeAndOverwriteTheSpare)
{
    SolvaneTest::SourceBlock s(1.0f);
    for (int key = 0; key < 5; ++key)
        mNoise->ConnectLevelInput(2, &s.slot, key);
    const CNoise::LevelList* list = mNoise->Levels(2);
    ASSERT_NE(list, nullptr);
    // Keys 0 to 2 fill the three counted entries. Keys 3 and 4 both land in storage slot 3, beyond
    // the count, so the last one connected is found there.
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ(list->StorageSlot(3).mSourceId, 4);
    EXPECT_EQ(mNoise->Levels(-1)->Count(), 0);
    EXPECT_EQ(mNoise->Levels(32), nullptr);
}

TEST_F(NoiseTest, BothOutputsShareOneSequence)
{
    // One instance with the white output only; another with both.
    mNoise->AcquireOutput(CNoise::kWhiteOutput);
    const std::vector<float> whiteOnly = Collect(CNoise::kWhiteOutput, 3);

    CNoise both;
    both.Init(mPool.get());
    both.AcquireOutput(CNoise::kWhiteOutput);
    OutputSlot* pink = both.AcquireOutput(CNoise::kPinkOutput);
    ASSERT_NE(pink, nullptr);
    EXPECT_EQ(pink->mRateKind, kBlockRate);
    EXPECT_EQ(both.Output(CNoise::kWhiteOutput).Slot().mRateKind, kBlockRate);
    both.Render(-1);
    // Copied before the second Render, which writes new samples into the output.
    const std::vector<float> block0(both.Output(0).Samples(), both.Output(0).Samples() + kBlockFrames);
    both.Render(-1);
    const std::vector<float> block1(both.Output(0).Samples(), both.Output(0).Samples() + kBlockFrames);
    // Block 0 white = draws 1-32, pink takes 33-64; block 1 white = draws 65-96.
    EXPECT_TRUE(std::equal(block0.begin(), block0.end(), whiteOnly.begin()));
    EXPECT_TRUE(std::equal(block1.begin(), block1.end(), whiteOnly.begin() + 2 * kBlockFrames));
}

TEST_F(NoiseTest, PinkFollowsTheFilterBankFromTheFirstDraw)
{
    mNoise->AcquireOutput(CNoise::kPinkOutput);
    const std::vector<float> out = Collect(CNoise::kPinkOutput, 1);
    // The draw goes in as a raw integer value, not scaled to the range -1 to 1, so the
    // coefficients are very small. All filter states start at zero, which leaves just the input
    // terms.
    const float x0 = static_cast<float>(Sequence(1)[0]);
    const float b = 0.99886f * 0.0f + x0 * 2.5852536e-12f;
    // The brackets set the order of the float additions. Another order could round differently and
    // break the exact comparison below.
    const float sum = (((((b + x0 * 3.4959941e-11f) + x0 * 7.164292e-11f) + x0 * 1.4458112e-10f) +
                        x0 * 2.481752e-10f) - x0 * 7.868745e-12f) + 0.0f;
    EXPECT_EQ(out[0], sum * 0.25f + x0 * 6.2421894e-11f);
}

TEST_F(NoiseTest, SpectraWhiteIsFlatPinkFallsThreeDecibelsPerOctave)
{
    constexpr double kRate = 44100.0;
    mNoise->AcquireOutput(CNoise::kWhiteOutput);
    mNoise->AcquireOutput(CNoise::kPinkOutput);
    std::vector<float> white, pink;
    for (int b = 0; b < 8192; ++b)
    {
        // Both outputs are read after one Render, so the two signals cover the same 8192 blocks,
        // 262144 samples each. Calling Collect once per output would render twice as much.
        mNoise->Render(-1);
        white.insert(white.end(), mNoise->Output(0).Samples(), mNoise->Output(0).Samples() + kBlockFrames);
        pink.insert(pink.end(), mNoise->Output(1).Samples(), mNoise->Output(1).Samples() + kBlockFrames);
    }
    const auto whitePower = SolvaneTest::PowerSpectrum(white, 8192);
    const auto pinkPower = SolvaneTest::PowerSpectrum(pink, 8192);
    // Seven octaves, 80 Hz to 10.24 kHz.
    EXPECT_NEAR(SolvaneTest::SlopeDbPerOctave(whitePower, 80.0, 7, kRate), 0.0, 0.2);
    EXPECT_NEAR(SolvaneTest::SlopeDbPerOctave(pinkPower, 80.0, 7, kRate), -3.0, 0.4);
    // White noise of full range: mean square 1/3.
    EXPECT_NEAR(SolvaneTest::Rms(white), std::sqrt(1.0 / 3.0), 0.01);
}

TEST_F(NoiseTest, PinkSwitchTurnsTheFirstOutputPink)
{
    mNoise->AcquireOutput(CNoise::kWhiteOutput);
    mNoise->SetPinkSwitch(true);
    const std::vector<float> first = Collect(CNoise::kWhiteOutput, 1);
    // This generator has the pink output alone in use, so it takes draws 1 to 32, the same ones
    // the switched first output takes above. With both outputs in use pink would start at draw 33
    // and the blocks would differ.
    CNoise reference;
    reference.Init(mPool.get());
    reference.AcquireOutput(CNoise::kPinkOutput);
    reference.Render(-1);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), reference.Output(CNoise::kPinkOutput).Samples()));
}

TEST_F(NoiseTest, TheLastReleaseStopsTheSourceAndReturnsTheBlock)
{
    OutputSlot* slot = mNoise->AcquireOutput(CNoise::kWhiteOutput);
    mNoise->AcquireOutput(CNoise::kWhiteOutput);
    EXPECT_TRUE(mNoise->InUse());
    mNoise->ReleaseOutput(CNoise::kWhiteOutput);
    EXPECT_TRUE(mNoise->InUse()) << "one user remains";
    mNoise->Render(-1);
    SignalBlock* block = slot->mBlock;
    ASSERT_NE(block, nullptr);

    // The second release matches the second acquire. The slot pointer stays readable after it, but
    // its block is gone, and the pool is full again because this generator was its one user.
    mNoise->ReleaseOutput(CNoise::kWhiteOutput);
    EXPECT_FALSE(mNoise->InUse());
    EXPECT_EQ(slot->mBlock, nullptr);
    EXPECT_EQ(mPool->FreeCount(), kBlockPoolSize);
    mNoise->ReleaseOutput(CNoise::kWhiteOutput); // below zero stays at zero
    EXPECT_EQ(mNoise->Output(0).Users(), 0);
}

TEST_F(NoiseTest, RenderAllocatesNothing)
{
    mNoise->AcquireOutput(CNoise::kWhiteOutput);
    mNoise->AcquireOutput(CNoise::kPinkOutput);
    // One render before counting keeps first-time work out of the count. The loop then runs
    // through groups 0 to 31.
    mNoise->Render(0);
    SolvaneTest::AllocationCounter counter;
    for (int b = 0; b < 100; ++b)
        mNoise->Render(b % 32);
    EXPECT_EQ(counter.Count(), 0u);
}
