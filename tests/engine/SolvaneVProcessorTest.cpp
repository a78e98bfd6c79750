// What the interface does not show of the processor: the sample rate it keeps, the tempo it
// follows, key pressure per voice, and blocks that allocate nothing.
#include "common/AllocationCounter.h"
#include "common/LogCapture.h"
#include "engine/src/params/ParameterId.h"
#include "engine/src/processor/SolvaneVProcessor.h"
#include "MidiPacket.h"
#include "ScopedSampleRate.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>

namespace
{
using namespace Velmora::Processor;

using SolvaneTest::Midi;

class ProcessorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mProcessor = std::make_unique<SolvaneVProcessor>();
        mProcessor->Init(nullptr);
        const float rate = 48000.0f;
        mProcessor->SetUpProcessing(&rate);
        mProcessor->SetState(nullptr, 0);
        mOutputs[0] = mLeft.data();
        mOutputs[1] = mRight.data();
    }

    void Block(std::initializer_list<VelmoraMIDIPacket> midi = {}, float tempo = 120.0f)
    {
        std::size_t count = 0;
        for (const VelmoraMIDIPacket& packet : midi)
            if (count < mPackets.size())
                mPackets[count++] = packet;
        VelmoraProcessData block = MakeProcessData();
        block.mOutputs = mOutputs;
        block.mOutputsNb = 2;
        block.mFrames = kBlockFrames;
        block.mMidi = mPackets.data();
        block.mMidiCount = static_cast<std::uint32_t>(count);
        block.mTimeInfo.mTempo = tempo;
        RunEngineBlock(*mProcessor, 5, block);
    }

    SolvaneTest::ScopedSampleRate mRate{44100.0f};
    std::unique_ptr<SolvaneVProcessor> mProcessor;
    std::array<float, kBlockFrames> mLeft{};
    std::array<float, kBlockFrames> mRight{};
    float* mOutputs[2] = {};
    std::array<VelmoraMIDIPacket, 8> mPackets{};
};

TEST_F(ProcessorFixture, SampleRatesThatAreNotPositiveBecome44100WithAWarning)
{
    SolvaneTest::LogCapture log;
    struct Case
    {
        float mRate;
        float mKept;
        bool mWarned;
    };
    const Case cases[] = {{96000.0f, 96000.0f, false},
                          {0.0f, 44100.0f, true},
                          {std::numeric_limits<float>::quiet_NaN(), 44100.0f, true},
                          {-48000.0f, 44100.0f, true},
                          {std::numeric_limits<float>::infinity(), 44100.0f, true},
                          {22050.0f, 22050.0f, false}};
    int warnings = 0;
    for (const Case& c : cases)
    {
        EXPECT_TRUE(mProcessor->SetUpProcessing(&c.mRate));
        EXPECT_EQ(mProcessor->SampleRate(), c.mKept) << c.mRate;
        EXPECT_EQ(CSampleRate::Rate(), c.mKept) << "the library-wide rate follows";
        warnings += c.mWarned ? 1 : 0;
        EXPECT_EQ(log.Count("dsp", CLog::kWarning, "You're trying to set sample rate to 0, which is not supported. "
                                                   "We automatically force sample rate to 44100"),
                  warnings)
            << c.mRate;
    }
    EXPECT_TRUE(mProcessor->SetUpProcessing(nullptr));
    EXPECT_EQ(mProcessor->SampleRate(), 44100.0f);
    mProcessor.reset(); // before the capture goes: the last processor releases the logger
}

TEST_F(ProcessorFixture, TempoIsClampedAndTheComparisonUsesTheClampedValue)
{
    EXPECT_EQ(mProcessor->Tempo(), 120.0);
    struct Case
    {
        float mHost;
        double mKept;
    };
    for (const Case c : {Case{140.0f, 140.0}, Case{0.0f, 1.0}, Case{400.0f, 350.0}, Case{400.0f, 350.0},
                         Case{std::numeric_limits<float>::quiet_NaN(), 350.0}, Case{-3.0f, 1.0}, Case{90.5f, 90.5}})
    {
        Block({}, c.mHost);
        EXPECT_EQ(mProcessor->Tempo(), c.mKept) << c.mHost;
    }
}

TEST_F(ProcessorFixture, TempoSwitchesAreSentAgainWheneverTheHostTempoDiffersFromTheOneInForce)
{
    mProcessor->SetParameter(Param::SYNCHRO_DELAY, 1.0f);
    CDelay& line = mProcessor->Engine().Delay(0);
    struct Step
    {
        float mHost;
        bool mSentAgain;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The tempo in force is the clamped one: a host tempo outside 1-350 differs from it in every block.
    const Step steps[] = {{500.0f, true}, {500.0f, true}, {900.0f, true}, {200.0f, true}, {200.0f, false},
                          {0.0f, true},   {-5.0f, true},  {nan, false},   {1.0f, false}, {350.0f, true},
                          {350.0f, false}};
    for (const Step& step : steps)
    {
        // A time put straight into the line lasts through the block unless the switches are sent again.
        line.SetTargetTime(1.0f);
        Block({}, step.mHost);
        EXPECT_EQ(line.TargetTime() != 1.0f, step.mSentAgain) << step.mHost;
    }
}

TEST_F(ProcessorFixture, KeyPressureGoesToTheFirstVoiceHoldingTheKeyElseToAll)
{
    mProcessor->SetParameter(Param::NBR_VOICES, 1.0f);
    Block({Midi(0x90, 60, 100), Midi(0x90, 64, 100)});
    const CPerformanceState& performance = mProcessor->Engine().Core().PerformanceState();
    int holder = -1;
    for (int v = 0; v < kVoiceCount && holder < 0; ++v)
        if (performance.VoiceNote(v) == 64)
            holder = v;
    ASSERT_GE(holder, 0) << "a voice plays key 64";

    std::array<float, kVoiceCount> before{};
    for (int v = 0; v < kVoiceCount; ++v)
        before[v] = performance.PressureTarget(v);
    const VelmoraMIDIPacket onHeldKey = Midi(0xA0, 64, 127);
    mProcessor->ProcessMidiEvent(&onHeldKey);
    for (int v = 0; v < kVoiceCount; ++v)
        EXPECT_EQ(performance.PressureTarget(v), v == holder ? 127.0f * (1.0f / 127.0f) : before[v]) << v;
    EXPECT_EQ(mProcessor->Program().mAftertouchControl, performance.PressureTarget(holder));

    const VelmoraMIDIPacket onFreeKey = Midi(0xA0, 90, 32);
    mProcessor->ProcessMidiEvent(&onFreeKey);
    const float p = 32.0f * std::bit_cast<float>(0x3C010204u);
    for (int v = 0; v < kVoiceCount; ++v)
        EXPECT_EQ(performance.PressureTarget(v), p) << "no voice holds key 90: every voice, voice " << v;
    EXPECT_EQ(mProcessor->Program().mAftertouchControl, p);
}

TEST_F(ProcessorFixture, WarmedUpBlocksAllocateNothing)
{
    // Synchronised rates and times, re-sent in every block while the host tempo is out of range.
    for (int id : {Param::SYNCHRO_DELAY, Param::SYNCHRO_LFO, Param::VS_LFO1_SYNC, Param::VS_LFO2_SYNC})
        mProcessor->SetParameter(id, 1.0f);
    for (int round = 0; round < 2; ++round)
    {
        // The first round warms up; the second counts.
        SolvaneTest::AllocationCounter counter;
        for (int b = 0; b < 200; ++b)
        {
            const auto on = static_cast<std::uint8_t>(40 + b % 40);
            const auto off = static_cast<std::uint8_t>(40 + (b + 20) % 40);
            Block({Midi(0x90, on, 100), Midi(0x80, off, 0), Midi(0xA0, 50, 60), Midi(0xF8, 0, 0)},
                  b >= 100 && b < 150 ? 400.0f : (b % 50 == 0 ? 133.0f : 120.0f));
            mProcessor->SetParameter(Param::CUTOFF_FILTER, static_cast<float>(b % 10) / 10.0f);
            mProcessor->SetParameter(Param::WIDTH_OSC_TABLE1, static_cast<float>(b % 7) / 7.0f);
            mProcessor->SetParameter(Param::FOOT_WHEEL_CONTROL, static_cast<float>(b % 2));
            mProcessor->RequestValueText(static_cast<std::uint32_t>(b % 213));
            VelmoraProcessData record = MakeProcessData();
            CollectBlockOutputs(*mProcessor, *mProcessor->GetInfo(), record);
        }
        if (round == 1)
        {
            EXPECT_EQ(counter.Count(), 0u);
        }
    }
    for (float s : mLeft)
        EXPECT_TRUE(std::isfinite(s));
}
}
