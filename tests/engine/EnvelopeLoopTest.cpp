#include "engine/src/core/BlockOps.h"
#include "engine/src/core/CBlockPool.h"
#include "engine/src/env/CEnvelopeLoop.h"

#include "ScopedSampleRate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace Velmora::Processor;

namespace
{
// An envelope with its output in use and a gate it can be played with.
class EnvelopeLoopTest : public testing::Test
{
protected:
    void SetUp() override
    {
        mGateSlot.mBlock = &mGate;
        mGateSlot.mRateKind = kBlockRate;
        mEnv->Init(*mPool);
        mEnv->AcquireOutput(*mPool);
        mEnv->ConnectGate(&mGateSlot);
    }

    void Gate(float value) { BlockOps::Fill(mGate.mData, value); }
    const float* Out() const { return mEnv->Output().Samples(); }

    // Renders blocks and returns every sample.
    std::vector<float> Run(int blocks)
    {
        std::vector<float> all;
        for (int b = 0; b < blocks; ++b)
        {
            mEnv->Render();
            all.insert(all.end(), Out(), Out() + kBlockFrames);
        }
        return all;
    }

    // Blocks until the envelope reaches its End stage (or the limit).
    int BlocksUntilEnd(int limit)
    {
        for (int b = 1; b <= limit; ++b)
        {
            mEnv->Render();
            if (mEnv->GetStage() == CEnvelopeLoop::kEnd)
                return b;
        }
        return -1;
    }

    SolvaneTest::ScopedSampleRate mRate{44100.0f};
    std::unique_ptr<CBlockPool> mPool = std::make_unique<CBlockPool>();
    SignalBlock mGate{};
    OutputSlot mGateSlot;
    std::unique_ptr<CEnvelopeLoop> mEnv = std::make_unique<CEnvelopeLoop>();
};
}

TEST_F(EnvelopeLoopTest, InitialValuesAndRates)
{
    EXPECT_EQ(mEnv->GetStage(), CEnvelopeLoop::kEnd);
    EXPECT_TRUE(mEnv->IsDone());
    const float levels[] = {0.0f, 1.0f, 1.0f, 1.0f, 0.0f};
    const float times[] = {10.0f, 1.0f, 1.0f, 10.0f, 10.0f};
    for (int p = 0; p < 5; ++p)
    {
        EXPECT_EQ(mEnv->Level(p), levels[p]) << p;
        EXPECT_EQ(mEnv->Time(p + 1), times[p]) << p;
    }
    // 10 ms at 44.1 kHz: 441 samples, increment 1/441; 1 ms: 44 samples.
    EXPECT_EQ(mEnv->SegmentLength(1), 441);
    EXPECT_EQ(mEnv->SegmentLength(2), 44);
    EXPECT_FLOAT_EQ(mEnv->Increment(1), 1.0f / 441.0f);
    EXPECT_EQ(mEnv->Increment(2), 0.0f);
    const float release = static_cast<float>(1.0 - std::exp(-1.0 / 441.0)) * 6.464f;
    EXPECT_FLOAT_EQ(mEnv->ReleaseRate(), release);
    EXPECT_FLOAT_EQ(mEnv->PedalReleaseRate(), release);
}

TEST_F(EnvelopeLoopTest, TimesBelowOneMillisecondCountAsOne)
{
    const float given[] = {0.0f, 0.2f, -5.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f, 3.5f};
    const float stored[] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 3.5f};
    for (std::size_t i = 0; i < std::size(given); ++i)
    {
        mEnv->SetTime(1, given[i]);
        EXPECT_EQ(mEnv->Time(1), stored[i]) << given[i];
    }
    mEnv->SetTime(CEnvelopeLoop::kTime4A, 0.5f);
    EXPECT_EQ(mEnv->Time(CEnvelopeLoop::kTime4A), 1.0f);
    mEnv->SetLevel(2, -0.5f);
    EXPECT_EQ(mEnv->Level(2), 0.0f);
}

TEST_F(EnvelopeLoopTest, RisesThroughTheSegmentsToSustain)
{
    // Small steps, so the smoothing switched on at gate-on lets go after the first sample.
    const float levels[] = {0.0f, 0.3f, 0.1f, 0.2f, 0.0f};
    for (int p = 0; p < 5; ++p)
        mEnv->SetLevel(p, levels[p]);
    for (int t = 1; t <= 3; ++t)
        mEnv->SetTime(t, 1.0f);
    Gate(1.0f);
    const std::vector<float> s = Run(8);
    const float inc = 0.3f / 44.1f;
    const float c = 1.0f - std::exp(-32.0f / (10.0f * 44.1f));
    EXPECT_NEAR(s[0], inc * c, 1e-7f) << "the first sample is smoothed";
    EXPECT_NEAR(s[1], 2.0f * inc, 1e-7f);
    // Segment 1: 46 samples, the 46th lands on level 1; segments 2 and 3 likewise.
    EXPECT_GT(s[44], 0.3f) << "45 increments of 1/44.1 of the step overshoot slightly";
    EXPECT_EQ(s[45], 0.3f);
    EXPECT_LT(s[45 + 45], 0.1f);
    EXPECT_EQ(s[45 + 46], 0.1f);
    EXPECT_EQ(s[45 + 92], 0.2f);
    EXPECT_EQ(mEnv->GetStage(), CEnvelopeLoop::kSustain);
    for (std::size_t i = 45 + 93; i < s.size(); ++i)
        ASSERT_EQ(s[i], 0.2f) << i;
    EXPECT_FALSE(mEnv->IsDone());
}

// Release is exponential towards level 4 and ends within 0.001 of it, from above or below.
TEST_F(EnvelopeLoopTest, ReleaseEndsWithinToleranceFromEitherSide)
{
    struct Case
    {
        float mSustain;
        float mEnd;
    };
    const Case cases[] = {{1.0f, 0.0f}, {0.2f, 0.9f}};
    for (const Case& c : cases)
    {
        SetUp();
        mEnv->SetLevel(0, c.mSustain);
        mEnv->SetLevel(1, c.mSustain);
        mEnv->SetLevel(2, c.mSustain);
        mEnv->SetLevel(3, c.mSustain);
        mEnv->SetLevel(4, c.mEnd);
        Gate(1.0f);
        Run(20);
        ASSERT_EQ(mEnv->GetStage(), CEnvelopeLoop::kSustain);
        Gate(0.0f);
        mEnv->Render();
        ASSERT_EQ(mEnv->GetStage(), CEnvelopeLoop::kRelease);
        const bool rising = c.mEnd > c.mSustain;
        const float first = Out()[0];
        EXPECT_NEAR(first, c.mSustain + (c.mEnd - c.mSustain) * mEnv->ReleaseRate(), 1e-6f);
        const int blocks = BlocksUntilEnd(2000);
        ASSERT_GT(blocks, 0);
        // The value crossed into the tolerance band on the side it came from.
        const float v = mEnv->Value();
        if (rising)
        {
            EXPECT_GT(v, c.mEnd - 0.001f);
            EXPECT_LE(v, c.mEnd);
        }
        else
        {
            EXPECT_LT(v, c.mEnd + 0.001f);
            EXPECT_GE(v, c.mEnd);
        }
        // Once ended, the next block is filled with level 4, and only that one.
        mEnv->Render();
        for (int i = 0; i < kBlockFrames; ++i)
            ASSERT_EQ(Out()[i], c.mEnd);
        BlockOps::Fill(mEnv->Output().Samples(), 5.0f);
        mEnv->Render();
        EXPECT_EQ(Out()[0], 5.0f) << "an ended envelope writes its block only once";
        mEnv->SetLevel(4, 0.5f);
        mEnv->RequestOutputRefresh();
        mEnv->Render();
        EXPECT_EQ(Out()[0], 0.5f) << "a refresh writes the new final level";
    }
}

// The release takes time 4, or time 4A while the legacy pedal is down.
TEST_F(EnvelopeLoopTest, LegacyPedalSelectsTheSecondReleaseTime)
{
    mEnv->SetTime(4, 10.0f);
    mEnv->SetTime(CEnvelopeLoop::kTime4A, 100.0f);
    int blocks[2] = {};
    for (int pedal = 0; pedal < 2; ++pedal)
    {
        mEnv->SetLegacyPedal(pedal == 1);
        Gate(1.0f);
        Run(20);
        Gate(0.0f);
        blocks[pedal] = BlocksUntilEnd(5000);
        ASSERT_GT(blocks[pedal], 0);
    }
    // Falling from 1 to within 0.001 of 0 at rate r takes ln(1000) / r samples.
    const auto expected = [&](float rate) { return std::log(1000.0) / rate / kBlockFrames; };
    EXPECT_NEAR(blocks[0], expected(mEnv->ReleaseRate()), 1.0);
    EXPECT_NEAR(blocks[1], expected(mEnv->PedalReleaseRate()), 1.0);
    EXPECT_GT(blocks[1], 8 * blocks[0]);
}

TEST_F(EnvelopeLoopTest, HoldKeepsTheNoteUntilReleasedAndKillEndsIt)
{
    Gate(1.0f);
    Run(20);
    mEnv->SetHold(true);
    Gate(0.0f);
    Run(5);
    EXPECT_EQ(mEnv->GetStage(), CEnvelopeLoop::kSustain);
    EXPECT_TRUE(mEnv->ReleasePending());
    mEnv->SetHold(false);
    EXPECT_EQ(mEnv->GetStage(), CEnvelopeLoop::kRelease);
    EXPECT_FALSE(mEnv->ReleasePending());

    // All notes off under hold: ended at once, the held-back release forgotten.
    Gate(1.0f);
    Run(20);
    mEnv->SetHold(true);
    Gate(0.0f);
    Run(1);
    mEnv->Kill();
    EXPECT_EQ(mEnv->GetStage(), CEnvelopeLoop::kEnd);
    EXPECT_FALSE(mEnv->ReleasePending());
    mEnv->SetHold(false);
    EXPECT_EQ(mEnv->GetStage(), CEnvelopeLoop::kEnd) << "no release is left to start";

    // Without hold, Kill leaves a playing envelope alone.
    Gate(1.0f);
    Run(20);
    mEnv->Kill();
    EXPECT_EQ(mEnv->GetStage(), CEnvelopeLoop::kSustain);
}

// The gate is read like every gate: above 0.4 on, below 0.1 off, in between no change.
TEST_F(EnvelopeLoopTest, GateThresholds)
{
    struct Step
    {
        float mGate;
        bool mReleasing;
    };
    const Step steps[] = {{0.41f, false}, {0.25f, false}, {0.1f, false}, {0.09f, true}, {0.4f, true}};
    for (const Step& s : steps)
    {
        Gate(s.mGate);
        mEnv->Render();
        const bool releasing = mEnv->GetStage() == CEnvelopeLoop::kRelease || mEnv->GetStage() == CEnvelopeLoop::kEnd;
        EXPECT_EQ(releasing, s.mReleasing) << s.mGate;
    }
}

// A jump of the value (a new note from a sounding release, a loop jumping back) glides.
TEST_F(EnvelopeLoopTest, JumpsAreSmoothed)
{
    mEnv->SetLevel(0, 0.0f);
    mEnv->SetTime(4, 1000.0f);
    Gate(1.0f);
    Run(20);
    Gate(0.0f);
    Run(2);
    const float before = Out()[kBlockFrames - 1];
    ASSERT_GT(before, 0.9f);
    Gate(1.0f);
    const std::vector<float> s = Run(4);
    const float c = 1.0f - std::exp(-32.0f / (10.0f * 44.1f));
    EXPECT_NEAR(s[0], before + (0.0f + 1.0f / 441.0f - before) * c, 1e-5f) << "glides from where it was";
    for (std::size_t i = 1; i < s.size(); ++i)
        EXPECT_LT(std::fabs(s[i] - s[i - 1]), 0.08f) << i;

    // Loop mode 1 jumps from level 3 back to level 0 each pass; the output glides there too.
    SetUp();
    mEnv->SetLevel(0, 0.0f);
    for (int t = 1; t <= 3; ++t)
        mEnv->SetTime(t, 1.0f);
    mEnv->SetLoopValue(1, 0);
    Gate(1.0f);
    const std::vector<float> loop = Run(40);
    float largest = 0.0f;
    for (std::size_t i = 1; i < loop.size(); ++i)
        largest = std::max(largest, std::fabs(loop[i] - loop[i - 1]));
    EXPECT_LT(largest, 0.08f);
    EXPECT_GT(largest, 0.02f) << "the loop does move";
}

// Level factor F = (S + amount) x M: ranged sources add their place in the range, scaled by
// the range and 3.5 x the amount; other sources multiply.
TEST_F(EnvelopeLoopTest, AmountListScalesTheLevel)
{
    struct Source
    {
        std::int32_t mFormat;
        float mValue;
        float mMin;
        float mMax;
        float mAmount;
    };
    struct Case
    {
        std::vector<Source> mSources;
        float mAmount;
        float mFactor;
    };
    const Case cases[] = {
        {{}, 1.0f, 1.0f},
        {{}, 0.5f, 0.5f},
        {{{kFormatRanged, 0.2f, 0.2f, 0.9f, 1.0f}}, 1.0f, 1.0f},                      // at its minimum: nothing
        {{{kFormatRanged, 0.5f, 0.0f, 1.0f, 0.2f}}, 1.0f, 1.0f + 0.5f * 0.7f},          // adds 0.35
        {{{kFormatRanged, 0.6f, 0.2f, 0.7f, 1.0f}}, 0.0f, 0.4f * 0.5f * 3.5f},          // times the range
        {{{kFormatPlain, 0.5f, 0.0f, 1.0f, 0.8f}}, 1.0f, 0.4f},                         // multiplies
        {{{kFormatBipolar, 0.5f, 0.0f, 1.0f, 2.0f}, {kFormatPlain, 0.25f, 0, 1, 1.0f}}, 1.0f, 0.25f},
        {{{kFormatPlain, 0.5f, 0.0f, 1.0f, 1.0f}, {kFormatRanged, 1.0f, 0.0f, 1.0f, 1.0f}}, 1.0f, 2.25f},
    };
    for (const Case& c : cases)
    {
        SetUp();
        std::vector<SignalBlock> blocks(c.mSources.size());
        std::vector<OutputSlot> slots(c.mSources.size());
        for (std::size_t i = 0; i < c.mSources.size(); ++i)
        {
            const Source& s = c.mSources[i];
            BlockOps::Fill(blocks[i].mData, s.mValue);
            slots[i] = OutputSlot{&blocks[i], kControlRate, s.mFormat, s.mMin, s.mMax};
            mEnv->ConnectModulation(&slots[i], 300 + static_cast<int>(i));
            mEnv->SetModulationAmount(300 + static_cast<int>(i), s.mAmount);
        }
        mEnv->SetAmount(c.mAmount);
        Gate(1.0f);
        Run(20); // sustain at level 3 = 1.0
        EXPECT_NEAR(Out()[kBlockFrames - 1], c.mFactor, 1e-6f) << c.mSources.size() << " sources";
    }
}

TEST_F(EnvelopeLoopTest, RemovedModulationNoLongerScales)
{
    SignalBlock half{};
    BlockOps::Fill(half.mData, 0.5f);
    OutputSlot slot{&half, kControlRate, kFormatPlain, 0.0f, 1.0f};
    mEnv->ConnectModulation(&slot, 7);
    mEnv->ConnectModulation(&slot, 8);
    mEnv->SetModulationAmount(7, 1.0f);
    mEnv->SetModulationAmount(8, 1.0f);
    Gate(1.0f);
    Run(20);
    EXPECT_FLOAT_EQ(Out()[0], 0.25f);
    mEnv->RemoveModulation(7);
    mEnv->Render();
    EXPECT_FLOAT_EQ(Out()[0], 0.5f);
    EXPECT_EQ(mEnv->Modulation().Count(), 1);
}

// The voice's bookkeeping: the first user activates, an inactive envelope is cleared and
// stopped once, a reset silences and ends.
TEST_F(EnvelopeLoopTest, OutputUsersActivityAndClearing)
{
    CEnvelopeLoop env;
    env.Init(*mPool);
    EXPECT_FALSE(env.IsActive());
    EXPECT_TRUE(env.AcquireOutput(*mPool));
    EXPECT_FALSE(env.AcquireOutput(*mPool));
    EXPECT_TRUE(env.IsActive());
    EXPECT_TRUE(env.NeedsClear());
    EXPECT_EQ(env.Output().Slot().mRateKind, kBlockRate);
    EXPECT_FALSE(env.ReleaseOutput(*mPool));
    EXPECT_TRUE(env.IsActive());
    EXPECT_TRUE(env.ReleaseOutput(*mPool));
    EXPECT_FALSE(env.IsActive());
    env.ClearInactive();
    EXPECT_EQ(env.GetStage(), CEnvelopeLoop::kStopped);
    EXPECT_FALSE(env.NeedsClear());
    EXPECT_TRUE(env.IsDone());

    Gate(1.0f);
    Run(3);
    mEnv->Reset();
    EXPECT_EQ(mEnv->GetStage(), CEnvelopeLoop::kEnd);
    for (int i = 0; i < kBlockFrames; ++i)
        ASSERT_EQ(Out()[i], 0.0f);
}

// An exhausted pool leaves the output without a block; the envelope still runs.
TEST(EnvelopeLoop, RunsWithoutAnOutputBlock)
{
    auto pool = std::make_unique<CBlockPool>();
    while (pool->Take() != nullptr)
    {
    }
    SignalBlock gate{};
    BlockOps::Fill(gate.mData, 1.0f);
    OutputSlot gateSlot{&gate, kBlockRate, kFormatPlain, 0.0f, 1.0f};
    CEnvelopeLoop env;
    env.Init(*pool);
    env.AcquireOutput(*pool);
    env.ConnectGate(&gateSlot);
    EXPECT_EQ(env.Output().Samples(), nullptr);
    for (int b = 0; b < 20; ++b)
        env.Render();
    EXPECT_EQ(env.GetStage(), CEnvelopeLoop::kSustain);
}
