#include "engine/src/core/BlockOps.h"
#include "engine/src/core/CBlockPool.h"
#include "engine/src/mixer/CMixerVS.h"

#include "ScopedSampleRate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Velmora::Processor;

namespace
{
// A mixer whose output is in use, with four sources, a gate and the two modulation sources.
class MixerVSTest : public testing::Test
{
protected:
    void SetUp() override
    {
        mMixer->Init(*mPool);
        mMixer->AcquireOutput(*mPool);
        for (int i = 0; i < 4; ++i)
        {
            mSourceSlots[i].mBlock = &mSources[i];
            mMixer->ConnectSource(i + 1, &mSourceSlots[i]);
        }
        mGateSlot.mBlock = &mGate;
        mGateSlot.mRateKind = kBlockRate;
        mMixer->ConnectGate(&mGateSlot);
        mModSlot.mBlock = &mMod;
        mModSlot.mRateKind = kControlRate;
    }

    void Gate(float value) { BlockOps::Fill(mGate.mData, value); }
    void Render(int blocks)
    {
        for (int b = 0; b < blocks; ++b)
            mMixer->Render();
    }
    // Long enough for the 5 ms smoothing to settle exactly (it snaps within 1e-8).
    void Settle() { Render(200); }

    // A path through five points with the given times, envelope on.
    void Path(const float (&x)[5], const float (&y)[5], float t1, float t2, float t3, float t4, float t4a)
    {
        for (int p = 0; p < 5; ++p)
            mMixer->SetPoint(p, x[p], y[p]);
        const float times[] = {t1, t2, t3, t4, t4a};
        for (int s = 0; s < 5; ++s)
            mMixer->SetTime(s, times[s]);
        mMixer->SetEnvelopeOn(true);
    }

    SolvaneTest::ScopedSampleRate mRate{44100.0f};
    std::unique_ptr<CBlockPool> mPool = std::make_unique<CBlockPool>();
    std::unique_ptr<CMixerVS> mMixer = std::make_unique<CMixerVS>();
    SignalBlock mSources[4]{};
    OutputSlot mSourceSlots[4];
    SignalBlock mGate{};
    OutputSlot mGateSlot;
    SignalBlock mMod{};
    OutputSlot mModSlot;
};
}

// Bilinear gains: source 1 at (0,0), 2 at (1,0), 3 at (1,1), 4 at (0,1).
TEST_F(MixerVSTest, GainsAtThePadCornersAndCentre)
{
    struct Case
    {
        float mX, mY;
        float mGains[4];
    };
    const Case cases[] = {
        {0.0f, 0.0f, {1.0f, 0.0f, 0.0f, 0.0f}},
        {1.0f, 0.0f, {0.0f, 1.0f, 0.0f, 0.0f}},
        {1.0f, 1.0f, {0.0f, 0.0f, 1.0f, 0.0f}},
        {0.0f, 1.0f, {0.0f, 0.0f, 0.0f, 1.0f}},
        {0.5f, 0.5f, {0.25f, 0.25f, 0.25f, 0.25f}},
        {0.25f, 0.5f, {0.375f, 0.125f, 0.125f, 0.375f}},
    };
    // Sources: constant values far apart, so the mix tells each gain.
    const float values[] = {1.0f, 10.0f, 100.0f, 1000.0f};
    for (int i = 0; i < 4; ++i)
        BlockOps::Fill(mSources[i].mData, values[i]);
    for (const Case& c : cases)
    {
        mMixer->SetPad(c.mX, c.mY);
        Settle();
        float expected = 0.0f;
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(mMixer->Gain(i + 1), c.mGains[i]) << c.mX << "," << c.mY << " source " << i + 1;
            expected += c.mGains[i] * values[i];
        }
        for (int j = 0; j < kBlockFrames; ++j)
            ASSERT_FLOAT_EQ(mMixer->Output().Samples()[j], expected) << c.mX << "," << c.mY;
    }
}

TEST_F(MixerVSTest, SourceGainsScaleAndAudioRateSourcesMixPerFrame)
{
    for (int j = 0; j < kBlockFrames; ++j)
    {
        mSources[0].mData[j] = std::sin(0.3f * static_cast<float>(j));
        mSources[3].mData[j] = static_cast<float>(j);
    }
    mMixer->SetSourceGain(1, 2.0f);
    mMixer->SetSourceGain(4, 0.5f);
    mMixer->SetPad(0.25f, 0.5f);
    Settle();
    EXPECT_EQ(mMixer->Gain(1), 0.75f);
    EXPECT_EQ(mMixer->Gain(4), 0.1875f);
    for (int j = 0; j < kBlockFrames; ++j)
        EXPECT_FLOAT_EQ(mMixer->Output().Samples()[j], 0.75f * mSources[0].mData[j] + 0.1875f * mSources[3].mData[j]);

    // A disconnected source takes no part.
    mMixer->DisconnectSource(4);
    EXPECT_EQ(mMixer->ConnectedSources(), 3);
    mMixer->Render();
    for (int j = 0; j < kBlockFrames; ++j)
        EXPECT_FLOAT_EQ(mMixer->Output().Samples()[j], 0.75f * mSources[0].mData[j]);

    // Without source 1 the next connected source writes the block; with none it is silent.
    BlockOps::Fill(mSources[1].mData, 1.0f);
    mMixer->DisconnectSource(1);
    mMixer->Render();
    EXPECT_EQ(mMixer->Gain(2), 0.125f);
    for (int j = 0; j < kBlockFrames; ++j)
        EXPECT_EQ(mMixer->Output().Samples()[j], 0.125f) << j;
    mMixer->DisconnectSource(2);
    mMixer->DisconnectSource(3);
    mMixer->Render();
    for (int j = 0; j < kBlockFrames; ++j)
        EXPECT_EQ(mMixer->Output().Samples()[j], 0.0f) << j;
}

// The point glides to the pad with a 5 ms per-block coefficient.
TEST_F(MixerVSTest, PointIsSmoothedPerBlock)
{
    const float c = static_cast<float>(1.0 - std::exp(-32.0 / (5.0 * 44.1)));
    mMixer->SetPad(1.0f, 0.5f);
    mMixer->Render();
    EXPECT_FLOAT_EQ(mMixer->SmoothedX(), c);
    EXPECT_FLOAT_EQ(mMixer->SmoothedY(), 0.5f * c);
    mMixer->Render();
    EXPECT_FLOAT_EQ(mMixer->SmoothedX(), c + (1.0f - c) * c);
    Settle();
    EXPECT_EQ(mMixer->SmoothedX(), 1.0f) << "snaps once within 1e-8";
    EXPECT_EQ(mMixer->SmoothedY(), 0.5f);
}

// The diagonal list moves the point from source 1 towards source 3, the cross list from
// source 4 towards source 2; both are clamped to the square.
TEST_F(MixerVSTest, DiagonalAndCrossModulation)
{
    struct Case
    {
        bool mCross;
        float mSum;
        float mX, mY;
    };
    const Case cases[] = {
        {false, 0.5f, 0.7500116f, 0.7500116f},
        {true, 0.5f, 0.7499884f, 0.0f},
        {false, -1.0f, 0.0f, 0.0f},
        {true, -0.25f, 0.0000058f, 0.4999942f},
    };
    for (const Case& c : cases)
    {
        SetUp();
        mMixer->SetPad(0.25f, 0.25f);
        BlockOps::Fill(mMod.mData, 0.5f);
        CMixerVS::PadList& list = c.mCross ? mMixer->CrossList() : mMixer->DiagonalList();
        list.Connect(&mModSlot, 201);
        list.SetAmount(201, c.mSum / 0.5f);
        mMixer->Render();
        EXPECT_NEAR(mMixer->PointX(), c.mX, 1e-7f) << (c.mCross ? "cross " : "diagonal ") << c.mSum;
        EXPECT_NEAR(mMixer->PointY(), c.mY, 1e-7f) << (c.mCross ? "cross " : "diagonal ") << c.mSum;
    }
}

TEST_F(MixerVSTest, GateOffNeedsAValueBelowPointOne)
{
    const float x[] = {0.0f, 1.0f, 1.0f, 0.0f, 0.5f};
    const float y[] = {0.0f, 0.0f, 1.0f, 1.0f, 0.5f};
    Path(x, y, 10.0f, 10.0f, 10.0f, 10.0f, 10.0f);
    Gate(1.0f);
    mMixer->Render();
    Gate(0.25f);
    Render(3);
    EXPECT_EQ(mMixer->GetStage(), CMixerVS::kSegment1) << "0.25 after 1.0 is no gate-off";
    Gate(0.05f);
    mMixer->Render();
    EXPECT_EQ(mMixer->GetStage(), CMixerVS::kRelease);
}

// A path: segments move linearly in their times, the release runs from wherever the point is
// to point 4 and stays there.
TEST_F(MixerVSTest, PathAndRelease)
{
    const float x[] = {0.0f, 1.0f, 1.0f, 0.0f, 0.5f};
    const float y[] = {0.0f, 0.0f, 1.0f, 1.0f, 0.25f};
    Path(x, y, 10.0f, 10.0f, 10.0f, 20.0f, 40.0f);
    Gate(1.0f);
    mMixer->Render();
    EXPECT_EQ(mMixer->PointX(), 0.0f);
    // Block 5 starts 4 x 32 samples = 2.9025 ms into segment 1.
    Render(4);
    const float t = 128.0f * (1.0f / 44100.0f) * 1000.0f;
    EXPECT_FLOAT_EQ(mMixer->PointX(), t / 10.0f);
    EXPECT_EQ(mMixer->PointY(), 0.0f);
    Render(10);
    EXPECT_EQ(mMixer->GetStage(), CMixerVS::kSegment2);
    Gate(0.0f);
    mMixer->Render();
    const float startX = 1.0f;
    const float startY = mMixer->PointY();
    ASSERT_EQ(mMixer->GetStage(), CMixerVS::kRelease);
    EXPECT_GT(startY, 0.0f);
    // 20 ms: 882 samples; the point arrives in the block that starts at or after it.
    Render(27);
    EXPECT_LT(mMixer->PointX(), startX);
    EXPECT_NE(mMixer->PointX(), 0.5f);
    Render(1);
    EXPECT_EQ(mMixer->PointX(), 0.5f);
    EXPECT_EQ(mMixer->PointY(), 0.25f);
    Render(50);
    EXPECT_EQ(mMixer->GetStage(), CMixerVS::kRelease);
    EXPECT_EQ(mMixer->PointX(), 0.5f);
}

// Moving the joystick during a note moves every point of the path by the same amount, clamped
// to the square; a release start taken earlier stays where it was.
TEST_F(MixerVSTest, JoystickShiftsThePath)
{
    const float x[] = {0.1f, 0.5f, 0.9f, 0.7f, 0.3f};
    const float y[] = {0.2f, 0.2f, 0.2f, 0.2f, 0.2f};
    Path(x, y, 1.0f, 1.0f, 1.0f, 100.0f, 100.0f);
    mMixer->SetPad(0.4f, 0.4f);
    Gate(1.0f);
    Render(20);
    ASSERT_EQ(mMixer->GetStage(), CMixerVS::kSustain);
    EXPECT_FLOAT_EQ(mMixer->PointX(), 0.7f);
    mMixer->SetPad(0.6f, 0.4f);
    mMixer->Render();
    const float shifted[] = {0.3f, 0.7f, 1.0f, 0.9f, 0.5f};
    for (int p = 0; p < 5; ++p)
    {
        EXPECT_FLOAT_EQ(mMixer->ShiftedX(p), shifted[p]) << p;
        EXPECT_FLOAT_EQ(mMixer->ShiftedY(p), 0.2f) << p;
    }
    EXPECT_FLOAT_EQ(mMixer->PointX(), 0.9f);

    // The release starts at 0.9; shifting again moves its end, not its start.
    Gate(0.0f);
    mMixer->Render();
    mMixer->SetPad(0.4f, 0.4f);
    mMixer->Render();
    const float t = 32.0f * (1.0f / 44100.0f) * 1000.0f;
    EXPECT_NEAR(mMixer->PointX(), 0.9f + (0.3f - 0.9f) * (t / 100.0f), 1e-6f);
}

// Hold: a gate-off only marks the release; the path goes on until hold is cleared. A new
// gate-on restarts the path but keeps the pending release.
TEST_F(MixerVSTest, HoldDefersTheRelease)
{
    const float x[] = {0.0f, 1.0f, 1.0f, 0.0f, 0.5f};
    const float y[] = {0.0f, 0.0f, 1.0f, 1.0f, 0.5f};
    Path(x, y, 5.0f, 5.0f, 5.0f, 10.0f, 10.0f);
    mMixer->SetHold(true);
    Gate(1.0f);
    Render(3);
    Gate(0.0f);
    Render(6); // segment 1 (5 ms) ends in block 8
    EXPECT_TRUE(mMixer->ReleasePending());
    EXPECT_EQ(mMixer->GetStage(), CMixerVS::kSegment2) << "the path goes on";
    Gate(1.0f);
    mMixer->Render();
    EXPECT_EQ(mMixer->GetStage(), CMixerVS::kSegment1) << "a new gate-on restarts it";
    EXPECT_TRUE(mMixer->ReleasePending());
    Render(2);
    const float x0 = mMixer->PointX();
    mMixer->SetHold(false);
    EXPECT_EQ(mMixer->GetStage(), CMixerVS::kRelease) << "clearing hold starts the held-back release";
    EXPECT_FALSE(mMixer->ReleasePending());
    mMixer->Render();
    EXPECT_NEAR(mMixer->PointX(), x0, 1e-6f) << "from the current point";

    // Kill under hold forgets a pending release without starting it.
    Gate(0.0f);
    mMixer->Render();
    mMixer->SetHold(true);
    Gate(1.0f);
    Render(2);
    Gate(0.0f);
    mMixer->Render();
    mMixer->Kill();
    EXPECT_FALSE(mMixer->ReleasePending());
    mMixer->SetHold(false);
    EXPECT_EQ(mMixer->GetStage(), CMixerVS::kSegment1);
}

// All times 0 and loop mode 0: gate-on runs through segments 1 and 2 without writing the point;
// the next block reaches point 3.
TEST_F(MixerVSTest, ZeroTimesReachPointThreeInTheSecondBlock)
{
    const float x[] = {0.1f, 0.2f, 0.3f, 0.8f, 0.5f};
    const float y[] = {0.9f, 0.8f, 0.7f, 0.6f, 0.5f};
    Path(x, y, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    mMixer->SetPad(0.0f, 0.0f);
    mMixer->Render(); // envelope on, no gate yet: still in its first stage from construction
    const float beforeX = mMixer->PointX();
    Gate(1.0f);
    mMixer->Render();
    EXPECT_EQ(mMixer->GetStage(), CMixerVS::kSegment3);
    EXPECT_EQ(mMixer->PointX(), beforeX) << "not written in the first block";
    mMixer->Render();
    EXPECT_EQ(mMixer->GetStage(), CMixerVS::kSustain);
    EXPECT_EQ(mMixer->PointX(), 0.8f);
    EXPECT_EQ(mMixer->PointY(), 0.6f);
}

// The legacy pedal at the gate-off chooses time 4A; it is not looked at again.
TEST_F(MixerVSTest, LegacyPedalAtGateOffChoosesTime4A)
{
    const float x[] = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    const float y[] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    Path(x, y, 1.0f, 1.0f, 1.0f, 10.0f, 50.0f);
    Gate(1.0f);
    Render(10);
    mMixer->SetLegacyPedal(true);
    Gate(0.0f);
    mMixer->Render();
    EXPECT_EQ(mMixer->GetStage(), CMixerVS::kPedalRelease);
    mMixer->SetLegacyPedal(false);
    // 10 ms would be over after 14 blocks; 50 ms (2,205 samples) ends in the block that starts
    // 69 blocks after the gate-off.
    Render(20);
    EXPECT_LT(mMixer->PointX(), 0.5f);
    Render(48);
    EXPECT_LT(mMixer->PointX(), 1.0f);
    mMixer->Render();
    EXPECT_EQ(mMixer->PointX(), 1.0f);
}

// Without output users the mixer does nothing at all, not even read its gate.
TEST_F(MixerVSTest, IdleWithoutOutputUsers)
{
    const float x[] = {0.0f, 1.0f, 1.0f, 0.0f, 0.5f};
    const float y[] = {0.0f, 0.0f, 1.0f, 1.0f, 0.5f};
    Path(x, y, 10.0f, 10.0f, 10.0f, 10.0f, 10.0f);
    mMixer->ReleaseOutput(*mPool);
    EXPECT_EQ(mMixer->Output().Users(), 0);
    Gate(1.0f);
    Render(5);
    EXPECT_EQ(mMixer->StageSamples(), 0);
    EXPECT_EQ(mMixer->SmoothedX(), 0.0f);
    mMixer->AcquireOutput(*mPool);
    mMixer->Render();
    EXPECT_EQ(mMixer->StageSamples(), kBlockFrames) << "the gate-on is seen now";
}

TEST(MixerVS, InitTakesItsPointBlocksAndLeavesTheSettings)
{
    auto pool = std::make_unique<CBlockPool>();
    auto mixer = std::make_unique<CMixerVS>();
    EXPECT_EQ(mixer->GetStage(), CMixerVS::kSegment1);
    mixer->SetPad(0.3f, 0.6f);
    mixer->Init(*pool);
    EXPECT_EQ(pool->FreeCount(), kBlockPoolSize - 2);
    EXPECT_EQ(mixer->PointXSlot().mRateKind, kControlRate);
    EXPECT_NE(mixer->PointXSlot().mBlock, mixer->PointYSlot().mBlock);
    EXPECT_EQ(mixer->ConnectedSources(), 0);
    mixer->AcquireOutput(*pool);
    mixer->Render();
    EXPECT_EQ(mixer->PointX(), 0.3f) << "the pad survives Init";

    // With no blocks left the mixer still keeps its point.
    auto empty = std::make_unique<CBlockPool>();
    while (empty->Take() != nullptr)
    {
    }
    auto starved = std::make_unique<CMixerVS>();
    starved->Init(*empty);
    starved->AcquireOutput(*empty);
    starved->SetPad(0.7f, 0.2f);
    starved->Render();
    EXPECT_EQ(starved->PointX(), 0.7f);
    EXPECT_EQ(starved->PointY(), 0.2f);
}
