#include "engine/src/core/BlockOps.h"
#include "engine/src/core/CBlockPool.h"
#include "engine/src/lfo/CLfo.h"

#include "ScopedSampleRate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace Velmora::Processor;

namespace
{
class LfoTest : public testing::Test
{
protected:
    void SetUp() override
    {
        mLfo->Init(*mPool);
        mLfo->AcquireOutput(*mPool);
        mModSlot.mBlock = &mMod;
        mModSlot.mRateKind = kControlRate;
    }

    float Out() const { return mLfo->Output().Samples()[0]; }

    std::vector<float> Run(int blocks, int voice = -1)
    {
        std::vector<float> values;
        for (int b = 0; b < blocks; ++b)
        {
            mLfo->Render(voice);
            values.push_back(Out());
        }
        return values;
    }

    SolvaneTest::ScopedSampleRate mRate{44100.0f};
    std::unique_ptr<CBlockPool> mPool = std::make_unique<CBlockPool>();
    std::unique_ptr<CLfo> mLfo = std::make_unique<CLfo>();
    SignalBlock mMod{};
    OutputSlot mModSlot;
};
}

// Synchronised: ratio x tempo / 60 for a multiple, tempo / (60 x -ratio) for a divisor.
TEST_F(LfoTest, SyncRatios)
{
    struct Case
    {
        bool mSync;
        float mRatio;
        float mTempo;
        float mRate;
    };
    const Case cases[] = {
        {true, -2.0f, 120.0f, 1.0f}, {true, 0.5f, 120.0f, 1.0f},  {true, 4.0f, 90.0f, 6.0f},
        {true, -8.0f, 60.0f, 0.125f}, {true, 1.0f, 150.0f, 2.5f}, {false, 4.0f, 120.0f, 0.3f},
        {true, 0.0f, 120.0f, CLfo::kMinRate}, // no rate of 0: the free rate's floor
        {true, 2.0f, 0.0f, CLfo::kMinRate},
    };
    for (const Case& c : cases)
    {
        mLfo->SetFreeRate(0.3f);
        mLfo->SetSyncRatio(c.mRatio);
        mLfo->SetSync(c.mSync, c.mTempo);
        mLfo->Render(-1);
        EXPECT_NEAR(mLfo->Rate(), c.mRate, c.mRate * 1e-6f) << c.mRatio << " at " << c.mTempo;
        EXPECT_FLOAT_EQ(mLfo->Period(), 1.0f / mLfo->Rate());
    }
}

// Rates stop at 50 Hz (period 0.02 s), from a setter or from modulation: rate x 256^P.
TEST_F(LfoTest, RateClampAndExponentialRateModulation)
{
    mLfo->SetFreeRate(80.0f);
    mLfo->Render(-1);
    EXPECT_EQ(mLfo->Rate(), 50.0f);
    EXPECT_EQ(mLfo->Period(), 0.02f);

    mLfo->SetFreeRate(0.5f);
    BlockOps::Fill(mMod.mData, 1.0f);
    mLfo->ConnectModulation(CLfo::kRateList, -1, &mModSlot, 96);
    mLfo->SetModulationAmount(96, 0.5f, CLfo::kRateList, -1);
    mLfo->Render(-1);
    EXPECT_FLOAT_EQ(mLfo->Rate(), 8.0f) << "0.5 Hz x 256^0.5";
    mLfo->SetModulationAmount(96, 1.0f, CLfo::kRateList, -1);
    mLfo->Render(-1);
    EXPECT_EQ(mLfo->Rate(), 50.0f) << "128 Hz is limited to 50";
    mLfo->SetModulationAmount(96, -1.0f, CLfo::kRateList, -1);
    mLfo->Render(-1);
    EXPECT_FLOAT_EQ(mLfo->Rate(), 0.5f / 256.0f);
    mLfo->SetModulationAmount(96, -40.0f, CLfo::kRateList, -1);
    mLfo->Render(-1);
    EXPECT_EQ(mLfo->Rate(), CLfo::kMinRate) << "never 0";

    // Back to no modulation: the rate stays until a setter asks for a new one.
    mLfo->RemoveModulation(CLfo::kRateList, 96, -1);
    mLfo->Render(-1);
    EXPECT_EQ(mLfo->Rate(), CLfo::kMinRate);
    mLfo->SetFreeRate(0.5f);
    mLfo->Render(-1);
    EXPECT_EQ(mLfo->Rate(), 0.5f);
}

// Lists of one voice count only when the LFO is rendered for that voice.
TEST_F(LfoTest, PerVoiceModulation)
{
    mLfo->SetFreeRate(1.0f);
    BlockOps::Fill(mMod.mData, 0.25f);
    mLfo->ConnectModulation(CLfo::kRateList, 5, &mModSlot, 208);
    mLfo->SetModulationAmount(208, 1.0f, CLfo::kRateList, 5);
    mLfo->ConnectModulation(CLfo::kAmplitudeList, 5, &mModSlot, 209);
    mLfo->SetModulationAmount(209, -2.0f, CLfo::kAmplitudeList, 5);
    mLfo->Render(4);
    EXPECT_EQ(mLfo->Rate(), 1.0f);
    mLfo->Render(5);
    EXPECT_FLOAT_EQ(mLfo->Rate(), 4.0f) << "256^0.25";
    for (int b = 0; b < 400; ++b)
        mLfo->Render(5);
    EXPECT_NEAR(mLfo->Amplitude(), 0.5f, 1e-6f) << "1 + 0.25 x -2";
    mLfo->Render(-1);
    mLfo->Render(40); // out of range: no voice
    EXPECT_FLOAT_EQ(mLfo->Rate(), 4.0f) << "no new rate without modulation or a setter";
    mLfo->RemoveModulation(CLfo::kRateList, 208, 5);
    mLfo->SetFreeRate(1.0f);
    mLfo->Render(5);
    EXPECT_EQ(mLfo->Rate(), 1.0f);
}

// Sawtooth at 1 Hz, bipolar, amplitude 1: one value per block, from +1 down to -1 twice a second.
TEST_F(LfoTest, SawtoothFallsTwicePerSecond)
{
    mLfo->SetFreeRate(1.0f);
    mLfo->SetWaves(LfoWaves::ForStep(2));
    const int blocksPerSecond = static_cast<int>(44100.0 / kBlockFrames);
    const std::vector<float> v = Run(blocksPerSecond);
    const double step = 4.0 * kBlockFrames / 44100.0;
    int wraps = 0;
    for (std::size_t i = 1; i < v.size(); ++i)
    {
        const double d = v[i] - v[i - 1];
        if (d > 1.0)
            ++wraps;
        else
            EXPECT_NEAR(d, -step, 1e-5) << i;
    }
    EXPECT_EQ(wraps, 2);
    float lo = 1.0f, hi = -1.0f;
    for (float x : v)
    {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    EXPECT_NEAR(lo, -1.0f, step);
    EXPECT_NEAR(hi, 1.0f, step);

    // A rising sawtooth is the mirror image.
    SetUp();
    mLfo->SetFreeRate(1.0f);
    mLfo->SetWaves(LfoWaves::ForStep(3));
    const std::vector<float> rising = Run(blocksPerSecond);
    for (std::size_t i = 0; i < v.size(); ++i)
        ASSERT_EQ(rising[i], -v[i]) << i;
}

// Square and triangle run at the rate; their ranges and the unipolar forms.
TEST_F(LfoTest, WaveShapesAndRanges)
{
    struct Case
    {
        int mStep;
        bool mUnipolar;
        float mLo, mHi;
    };
    const Case cases[] = {
        {0, false, -0.4f, 0.4f}, {1, false, -1.0f, 1.0f}, {1, true, 0.0f, 1.0f},
        {2, true, 0.0f, 1.0f},   {2, false, -1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SetUp();
        mLfo->SetFreeRate(2.0f);
        mLfo->SetUnipolar(c.mUnipolar, c.mUnipolar);
        mLfo->SetWaves(LfoWaves::ForStep(c.mStep));
        const std::vector<float> v = Run(2000);
        float lo = 10.0f, hi = -10.0f;
        for (float x : v)
        {
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        const float tolerance = 0.02f;
        EXPECT_NEAR(lo, c.mLo, tolerance) << "step " << c.mStep << (c.mUnipolar ? " unipolar" : "");
        EXPECT_NEAR(hi, c.mHi, tolerance) << "step " << c.mStep << (c.mUnipolar ? " unipolar" : "");
    }

    // Every wave follows one ramp sweep of 1/(2 x rate) seconds: at 2 Hz the square flips every
    // 1/8 s (at 172.3, 344.5, ... 1378.1 blocks), eight times in the first 1500 blocks.
    SetUp();
    mLfo->SetFreeRate(2.0f);
    mLfo->SetWaves(LfoWaves::ForStep(1));
    const std::vector<float> square = Run(1500);
    int flips = 0;
    for (std::size_t i = 1; i < square.size(); ++i)
        flips += square[i] != square[i - 1] ? 1 : 0;
    EXPECT_EQ(flips, 8);
}

// The first LFO sums its sawtooth, square and triangle.
TEST_F(LfoTest, SwitchedOnWavesAreSummed)
{
    std::vector<float> parts[3];
    const LfoWaves singles[] = {LfoWaves::ForStep(2), LfoWaves::ForStep(1), LfoWaves::ForStep(0)};
    for (int w = 0; w < 3; ++w)
    {
        SetUp();
        mLfo->SetUnipolar(true, true);
        mLfo->SetFreeRate(3.0f);
        mLfo->SetWaves(singles[w]);
        parts[w] = Run(500);
    }
    SetUp();
    mLfo->SetUnipolar(true, true);
    mLfo->SetFreeRate(3.0f);
    LfoWaves all;
    all.mRamp = all.mSaw = all.mSquare = all.mTriangle = true;
    mLfo->SetWaves(all);
    const std::vector<float> sum = Run(500);
    for (int i = 0; i < 500; ++i)
        ASSERT_NEAR(sum[i], parts[0][i] + parts[1][i] + parts[2][i], 1e-6f) << i;
}

// Random: a new value when the counter reaches (rate / 64) / rate blocks. At 1 Hz and 44.1 kHz
// that is 689.06: the counter runs 0..690, so values change every 691 blocks (half a second).
TEST_F(LfoTest, RandomHoldTime)
{
    mLfo->SetFreeRate(1.0f);
    mLfo->SetWaves(LfoWaves::ForStep(4));
    const std::vector<float> v = Run(3000);
    std::vector<int> changes;
    for (std::size_t i = 1; i < v.size(); ++i)
        if (v[i] != v[i - 1])
            changes.push_back(static_cast<int>(i));
    ASSERT_GE(changes.size(), 3u);
    for (std::size_t i = 1; i < changes.size(); ++i)
        EXPECT_EQ(changes[i] - changes[i - 1], 691);
    // The generator: state x 196314165 + 907633515; the first value is its signed 2^-31 scale.
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_FLOAT_EQ(v[changes[0]], 907633515.0f / 2147483648.0f);
    const std::uint32_t second = 907633515u * 196314165u + 907633515u;
    EXPECT_FLOAT_EQ(v[changes[1]], static_cast<float>(static_cast<std::int32_t>(second)) / 2147483648.0f);

    // At 4 Hz the hold is a quarter as long (172.27 -> every 174 blocks).
    SetUp();
    mLfo->SetFreeRate(4.0f);
    mLfo->SetWaves(LfoWaves::ForStep(4));
    const std::vector<float> fast = Run(1000);
    changes.clear();
    for (std::size_t i = 1; i < fast.size(); ++i)
        if (fast[i] != fast[i - 1])
            changes.push_back(static_cast<int>(i));
    ASSERT_GE(changes.size(), 3u);
    EXPECT_EQ(changes[2] - changes[1], 174);
}

// Base amplitude 0: the amplitude decays with the 8 ms block coefficient and reaches exactly 0.
TEST_F(LfoTest, AmplitudeDecaysToZero)
{
    const float c = 1.0f - std::exp(-32.0f / (8.0f * 44.1f));
    mLfo->SetBaseAmplitude(0.0f);
    mLfo->Render(-1);
    EXPECT_FLOAT_EQ(mLfo->Amplitude(), 1.0f - c);
    mLfo->Render(-1);
    EXPECT_FLOAT_EQ(mLfo->Amplitude(), (1.0f - c) * (1.0f - c));
    int blocks = 2;
    while (mLfo->Amplitude() != 0.0f && blocks < 10000)
    {
        const float before = mLfo->Amplitude();
        mLfo->Render(-1);
        ++blocks;
        if (mLfo->Amplitude() != 0.0f)
            ASSERT_GE(mLfo->Amplitude(), 1e-20f);
        else
            EXPECT_LT(before * (1.0f - c), 1e-20f) << "set to 0 only below 1e-20";
    }
    EXPECT_EQ(mLfo->Amplitude(), 0.0f);
    EXPECT_LT(blocks, 1000);
    mLfo->SetBaseAmplitude(-3.0f);
    mLfo->Render(-1);
    EXPECT_EQ(mLfo->Amplitude(), 0.0f) << "negative amplitudes count as 0";
}

TEST_F(LfoTest, WaveStepsOfTheSecondInstrument)
{
    struct Case
    {
        int mStep;
        bool mRamp, mSquare, mSaw, mTriangle, mRandom;
        float mDirection;
    };
    const Case cases[] = {
        {0, true, false, false, true, false, 1.0f},  {1, true, true, false, false, false, 1.0f},
        {2, true, false, true, false, false, 1.0f},  {3, true, false, true, false, false, -1.0f},
        {4, false, false, false, false, true, 1.0f}, {5, false, false, false, false, false, 1.0f},
        {-1, false, false, false, false, false, 1.0f},
    };
    for (const Case& c : cases)
    {
        const LfoWaves w = LfoWaves::ForStep(c.mStep);
        EXPECT_EQ(w.mRamp, c.mRamp) << c.mStep;
        EXPECT_EQ(w.mSquare, c.mSquare) << c.mStep;
        EXPECT_EQ(w.mSaw, c.mSaw) << c.mStep;
        EXPECT_EQ(w.mTriangle, c.mTriangle) << c.mStep;
        EXPECT_EQ(w.mRandom, c.mRandom) << c.mStep;
        EXPECT_EQ(w.mSawDirection, c.mDirection) << c.mStep;
    }
}

// Inactive LFOs do nothing but drop their clear request; an LFO without users still runs.
TEST_F(LfoTest, ActivityAndOutputUsers)
{
    CLfo& lfo = *mLfo;
    lfo.SetWaves(LfoWaves::ForStep(2));
    lfo.SetFreeRate(1.0f);
    lfo.Render(-1);
    const float v = lfo.Value();
    EXPECT_TRUE(lfo.ReleaseOutput(*mPool));
    EXPECT_FALSE(lfo.IsActive());
    lfo.Render(-1);
    EXPECT_EQ(lfo.Value(), v) << "an inactive LFO does not move";
    EXPECT_TRUE(lfo.AcquireOutput(*mPool));
    EXPECT_EQ(lfo.Output().Slot().mRateKind, kBlockRate);
    lfo.Render(-1);
    EXPECT_NE(lfo.Value(), v);
    for (int i = 0; i < kBlockFrames; ++i)
        EXPECT_EQ(lfo.Output().Samples()[i], lfo.Value());
}

// Setter input from outside stays finite.
TEST_F(LfoTest, BadSetterValuesStayFinite)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    mLfo->SetWaves(LfoWaves::ForStep(0));
    const float rates[] = {nan, -1.0f, 0.0f, inf};
    for (float r : rates)
    {
        mLfo->SetFreeRate(r);
        for (int b = 0; b < 50; ++b)
        {
            mLfo->Render(-1);
            ASSERT_TRUE(std::isfinite(Out())) << r;
        }
    }
    mLfo->SetSyncRatio(nan);
    mLfo->SetSync(true, nan);
    for (int b = 0; b < 50; ++b)
    {
        mLfo->Render(-1);
        ASSERT_TRUE(std::isfinite(Out()));
    }
}
