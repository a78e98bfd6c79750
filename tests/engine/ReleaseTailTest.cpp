// How long a released note is heard, through the processor's parameters as a host sets them: the
// amplifier envelope of each instrument sets the length of the tail in every synth mode, and in
// the second instrument's default sound the filter envelope, which closes filter 1, sets it.
#include "common/FlushDenormals.h"
#include "engine/src/params/ParameterId.h"
#include "engine/src/processor/SolvaneVProcessor.h"
#include "MidiPacket.h"
#include "ScopedSampleRate.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Velmora::Processor;

constexpr double kRate = 44100.0;
constexpr double kNoteOn = 0.05;  // s
constexpr double kNoteOff = 0.5;  // s
constexpr double kDropDb = 40.0;  // the tail ends this far below the held level
constexpr int kWindow = 441;      // 10 ms RMS windows, stepped by 2 ms
constexpr int kStep = 88;

using Settings = std::vector<std::pair<int, float>>;

// The mode's default sound made steady: wavetable 0 alone on the pad (no beating between
// sources) and filter 1 wide open, so only an envelope can shape the tail.
const Settings kSteadyPad = {{Param::PAD_X, 0.0f}, {Param::PAD_Y, 0.0f}, {Param::VS_FILTER_CUT, 1.0f}};

struct Played
{
    std::vector<float> mLeft;
    std::size_t mOff = 0; // first sample of the block that takes the note off
    float mAmpRelease = 0.0f;        // ms, first instrument's amplifier envelope
    float mLoopAmpRelease = 0.0f;    // ms, second instrument's amplifier envelope (time 4)
    float mLoopFilterRelease = 0.0f; // ms, second instrument's filter envelope (time 4)
};

// Key 60 from kNoteOn to kNoteOff on a processor in its default program with the settings made,
// rendered in engine blocks until `seconds`.
Played Play(const Settings& settings, double seconds)
{
    SolvaneTest::ScopedSampleRate scopedRate(static_cast<float>(kRate));
    SolvaneTest::FlushDenormals ftz;
    auto processor = std::make_unique<SolvaneVProcessor>();
    processor->Init(nullptr);
    const float rate = static_cast<float>(kRate);
    processor->SetUpProcessing(&rate);
    processor->SetState(nullptr, 0);
    for (const auto& [id, value] : settings)
        processor->SetParameter(id, value);

    std::array<float, kBlockFrames> left{}, right{};
    float* outputs[2] = {left.data(), right.data()};
    const int onBlock = static_cast<int>(kNoteOn * kRate / kBlockFrames);
    const int offBlock = static_cast<int>(kNoteOff * kRate / kBlockFrames);
    const int blocks = static_cast<int>(seconds * kRate / kBlockFrames);
    Played played;
    played.mLeft.reserve(static_cast<std::size_t>(blocks) * kBlockFrames);
    played.mOff = static_cast<std::size_t>(offBlock) * kBlockFrames;
    for (int b = 0; b < blocks; ++b)
    {
        VelmoraMIDIPacket packet{};
        std::uint32_t count = 0;
        if (b == onBlock)
            packet = SolvaneTest::Midi(0x90, 60, 100), count = 1;
        if (b == offBlock)
            packet = SolvaneTest::Midi(0x80, 60, 0), count = 1;
        VelmoraProcessData block = MakeProcessData();
        block.mOutputs = outputs;
        block.mOutputsNb = 2;
        block.mFrames = kBlockFrames;
        block.mMidi = &packet;
        block.mMidiCount = count;
        block.mTimeInfo.mTempo = 120.0f;
        RunEngineBlock(*processor, 5, block);
        played.mLeft.insert(played.mLeft.end(), left.begin(), left.end());
    }
    CVoice& voice = processor->Engine().Core().Voice(0);
    played.mAmpRelease = voice.Adsr(0).ReleaseTime();
    played.mLoopAmpRelease = voice.LoopEnvelope(1).Time(4);
    played.mLoopFilterRelease = voice.LoopEnvelope(0).Time(4);
    return played;
}

double RmsDb(const std::vector<float>& x, std::size_t first, std::size_t count)
{
    double sum = 0.0;
    for (std::size_t i = first; i < first + count && i < x.size(); ++i)
        sum += static_cast<double>(x[i]) * x[i];
    const double rms = std::sqrt(sum / static_cast<double>(count));
    return rms > 0.0 ? 20.0 * std::log10(rms) : -400.0;
}

double HeldDb(const Played& p)
{
    const auto held = static_cast<std::size_t>(0.1 * kRate);
    return RmsDb(p.mLeft, p.mOff - held, held);
}

// Milliseconds from the note off until a 10 ms window lies kDropDb below the held level; -1 when
// the render ends first.
double TailMs(const Played& p)
{
    const double threshold = HeldDb(p) - kDropDb;
    for (std::size_t s = p.mOff; s + kWindow <= p.mLeft.size(); s += kStep)
    {
        if (RmsDb(p.mLeft, s, kWindow) < threshold)
            return static_cast<double>(s - p.mOff) * 1000.0 / kRate;
    }
    return -1.0;
}

// A level falling as exp(-6.464 t / T) (the second instrument's release) drops 40 dB in
// ln(100) / 6.464 of T.
double LoopEnvelopeTailMs(double releaseMs)
{
    return std::log(100.0) / 6.464 * releaseMs;
}

// The first instrument's release aims 0.02 below zero with time constant T: from 1.0 it reaches
// 0.01 after T ln(1.02 / 0.03).
double AdsrTailMs(double releaseMs)
{
    return std::log(1.02 / 0.03) * releaseMs;
}

struct TailCase
{
    const char* mName;
    float mMode;         // SYNTH_MODE
    int mReleaseParam;   // the release that should set the tail
    float mRelease;      // its value
    bool mSecondInstrumentEnvelope;
    Settings mExtra;
};

class ReleaseTail : public ::testing::TestWithParam<TailCase>
{
};

TEST_P(ReleaseTail, LastsAsLongAsTheAmplifierEnvelopeReleaseSays)
{
    const TailCase& c = GetParam();
    Settings settings = kSteadyPad;
    settings.emplace_back(Param::SYNTH_MODE, c.mMode);
    settings.insert(settings.end(), c.mExtra.begin(), c.mExtra.end());
    settings.emplace_back(c.mReleaseParam, c.mRelease);
    Played played = Play(settings, kNoteOff + 3.0);

    const double expected = c.mSecondInstrumentEnvelope ? LoopEnvelopeTailMs(played.mLoopAmpRelease)
                                                        : AdsrTailMs(played.mAmpRelease);
    ASSERT_GT(HeldDb(played), -30.0) << c.mName << ": the held note sounds";
    const double tail = TailMs(played);
    EXPECT_NEAR(tail, expected, 0.05 * expected + 10.0)
        << c.mName << ": loop time 4 " << played.mLoopAmpRelease << " ms, amp release " << played.mAmpRelease << " ms";
}

// In mode 2 the first instrument hears the pad through filter 0 (PAD_MIXE_FILTRE_SOL5), the
// second through filter 1 (PAD_MIXE_FILTRE_VS); one of them is switched off to hear the other.
const Settings kOnlySecondInMode2 = {{Param::PAD_MIXE_FILTRE_SOL5, 0.0f}};
const Settings kOnlyFirstInMode2 = {{Param::PAD_MIXE_FILTRE_VS, 0.0f}};

INSTANTIATE_TEST_SUITE_P(
    Modes, ReleaseTail,
    ::testing::Values(TailCase{"VS, time 4 0.3", 0.5f, Param::TEMPS_POINT4_ENV2, 0.3f, true, {}},
                      TailCase{"VS, time 4 0.5", 0.5f, Param::TEMPS_POINT4_ENV2, 0.5f, true, {}},
                      TailCase{"VS, time 4 0.6", 0.5f, Param::TEMPS_POINT4_ENV2, 0.6f, true, {}},
                      TailCase{"S5+VS second, time 4 0.3", 1.0f, Param::TEMPS_POINT4_ENV2, 0.3f, true, kOnlySecondInMode2},
                      TailCase{"S5+VS second, time 4 0.6", 1.0f, Param::TEMPS_POINT4_ENV2, 0.6f, true, kOnlySecondInMode2},
                      TailCase{"S5, amp release 0.4", 0.0f, Param::RELEASE_ENV_VCA, 0.4f, false, {}},
                      TailCase{"S5, amp release 0.7", 0.0f, Param::RELEASE_ENV_VCA, 0.7f, false, {}},
                      TailCase{"S5+VS first, amp release 0.4", 1.0f, Param::RELEASE_ENV_VCA, 0.4f, false, kOnlyFirstInMode2},
                      TailCase{"S5+VS first, amp release 0.7", 1.0f, Param::RELEASE_ENV_VCA, 0.7f, false, kOnlyFirstInMode2}));

// The second instrument's default sound: filter 1 sits at its lowest cutoff and the filter
// envelope (full amount, 108 semitones) opens it, so the release of that envelope closes the
// filter long before a long amplifier release has faded. The tail follows filter envelope time 4
// (40 dB down once the cutoff lies about two octaves below the note: a little over a tenth of
// time 4) and not amplifier envelope time 4.
TEST(ReleaseTailDefaultSound, FollowsTheFilterEnvelopeReleaseWhileTheAmplifierReleaseIsLonger)
{
    double previous = 0.0;
    for (float filterRelease : {0.3f, 0.5f, 0.6f})
    {
        const Settings settings = {{Param::SYNTH_MODE, 0.5f},
                                   {Param::TEMPS_POINT4_ENV2, 0.75f},
                                   {Param::TEMPS_POINT4_ENV1, filterRelease}};
        const Played played = Play(settings, kNoteOff + 1.5);
        const double tail = TailMs(played);
        const double t4 = played.mLoopFilterRelease;
        EXPECT_GT(tail, 0.08 * t4) << "filter time 4 " << t4 << " ms";
        EXPECT_LT(tail, 0.18 * t4) << "filter time 4 " << t4 << " ms";
        EXPECT_LT(tail, 0.1 * LoopEnvelopeTailMs(played.mLoopAmpRelease)) << "filter time 4 " << t4 << " ms";
        EXPECT_GT(tail, previous) << "a longer filter release, a longer tail";
        previous = tail;
    }
}
}
