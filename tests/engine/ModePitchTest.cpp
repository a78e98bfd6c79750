// The pitch a key plays, by ear's measure (the period of the waveform, not its loudest partial):
// A4 is 440 Hz in each synth mode, so the two instruments play in unison when layered, and the
// second instrument's tune knob moves the pitch by the semitones its text shows.
#include "engine/src/params/ParameterId.h"
#include "engine/src/processor/SolvaneVProcessor.h"
#include "engine/src/processor/ValueText.h"
#include "engine/src/program/ProgramRecord.h"
#include "MidiPacket.h"
#include "ScopedSampleRate.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Velmora::Processor;
using SolvaneTest::Midi;

constexpr float kRate = 48000.0f;

// The fundamental from the normalised autocorrelation: the first lag whose peak comes within 10%
// of the highest peak between 40 Hz and 2 kHz, refined by a parabola through its neighbours. A
// loud second partial cannot pass for the fundamental: at half the period the waveform does not
// repeat, so the correlation there stays below the one at the whole period.
double FundamentalHz(const std::vector<float>& x, double rate)
{
    const auto minLag = static_cast<std::size_t>(rate / 2000.0);
    const auto maxLag = static_cast<std::size_t>(rate / 40.0);
    const std::size_t n = x.size() - maxLag;
    std::vector<double> r(maxLag + 2, 0.0);
    double energy = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        energy += static_cast<double>(x[i]) * x[i];
    if (energy <= 0.0)
        return 0.0;
    for (std::size_t lag = minLag - 1; lag <= maxLag + 1; ++lag)
    {
        double sum = 0.0;
        for (std::size_t i = 0; i < n; ++i)
            sum += static_cast<double>(x[i]) * x[i + lag];
        r[lag] = sum / energy;
    }
    double best = 0.0;
    for (std::size_t lag = minLag; lag <= maxLag; ++lag)
        best = std::max(best, r[lag]);
    for (std::size_t lag = minLag; lag <= maxLag; ++lag)
    {
        if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1])
        {
            const double a = r[lag - 1], b = r[lag], c = r[lag + 1];
            const double d = a - 2.0 * b + c;
            const double shift = d != 0.0 ? 0.5 * (a - c) / d : 0.0;
            return rate / (static_cast<double>(lag) + shift);
        }
    }
    return 0.0;
}

// A4 held for 0.6 s on the default program with the given settings; the mono sum of the steady
// part from 0.2 s on.
std::vector<float> RenderA4(float synthMode, float vsTune = 0.5f)
{
    SolvaneTest::ScopedSampleRate scopedRate(kRate);
    auto processor = std::make_unique<SolvaneVProcessor>();
    processor->Init(nullptr);
    const float rate = kRate;
    processor->SetUpProcessing(&rate);
    processor->SetState(nullptr, 0);
    processor->SetParameter(Param::SYNTH_MODE, synthMode);
    for (int id : {Param::COARSE_TUNE_OSC_TABLE1, Param::COARSE_TUNE_OSC_TABLE2, Param::COARSE_TUNE_OSC_TABLE3,
                   Param::COARSE_TUNE_OSC_TABLE4})
        processor->SetParameter(static_cast<std::uint32_t>(id), vsTune);

    std::array<float, kBlockFrames> left{};
    std::array<float, kBlockFrames> right{};
    float* outputs[2] = {left.data(), right.data()};
    VelmoraMIDIPacket on = Midi(0x90, 69, 100);
    std::vector<float> mono;
    const int blocks = static_cast<int>(0.6 * kRate) / kBlockFrames;
    for (int b = 0; b < blocks; ++b)
    {
        VelmoraProcessData block = MakeProcessData();
        block.mOutputs = outputs;
        block.mOutputsNb = 2;
        block.mFrames = kBlockFrames;
        block.mMidi = &on;
        block.mMidiCount = b == 0 ? 1u : 0u;
        block.mTimeInfo.mTempo = 120.0f;
        RunEngineBlock(*processor, 5, block);
        if (b * kBlockFrames >= static_cast<int>(0.2 * kRate))
            for (int i = 0; i < kBlockFrames; ++i)
                mono.push_back(left[i] + right[i]);
    }
    return mono;
}

std::string TuneText(float value)
{
    ProgramRecord record;
    record.ResetProgram();
    record.mTableOsc[0].mCoarseTune = value;
    char text[ValueText::kSize];
    ValueText::Build(record, Param::COARSE_TUNE_OSC_TABLE1, text);
    return text;
}

TEST(ModePitch, A4Is440HzInEachSynthMode)
{
    const struct
    {
        float mMode;
        const char* mName;
    } modes[] = {{0.0f, "S5"}, {0.5f, "VS"}, {1.0f, "S5+VS"}};
    for (const auto& m : modes)
    {
        const double hz = FundamentalHz(RenderA4(m.mMode), kRate);
        // Within 10 cents: the voices' slow drift is all that may move it.
        EXPECT_NEAR(1200.0 * std::log2(hz / 440.0), 0.0, 10.0) << m.mName << ": " << hz << " Hz";
    }
}

TEST(ModePitch, TheSecondInstrumentsTuneTextNamesTheIntervalItPlays)
{
    const struct
    {
        float mValue;
        const char* mText;
        double mHz;
    } cases[] = {{0.5f, "+0 semi-tone", 440.0}, {0.75f, "+12 semi-tone", 880.0}, {0.25f, "-12 semi-tone", 220.0},
                 {0.5625f, "+3 semi-tone", 523.2511}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(TuneText(c.mValue), c.mText) << c.mValue;
        const double hz = FundamentalHz(RenderA4(0.5f, c.mValue), kRate);
        EXPECT_NEAR(1200.0 * std::log2(hz / c.mHz), 0.0, 10.0) << c.mText << ": " << hz << " Hz";
    }
}
}
