#include "TestEngine.h"

#include "engine/src/routing/RoutingIds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using namespace Velmora::Processor;
using namespace SolvaneTest;

namespace
{
constexpr float kAny = std::numeric_limits<float>::quiet_NaN(); // an amount the mode leaves alone
constexpr int kNoId = -1;                                        // single and audio inputs keep no id

constexpr float kOscALevel = 0.8f;
constexpr float kOscBLevel = 0.6f;
constexpr float kNoiseLevel = 0.3f;
constexpr float kEnvelopeAmount = 50.0f;

using Rows = std::vector<Edge>;

Rows Join(Rows a, const Rows& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The default routing every voice has after Init.
const Rows kDefault = {
    {InputId::kMixerGate, OutputId::kGate, kNoId, 0.0f},
    {0, 100, 100, 48.0f}, {0, 107, 107, 7.0f}, {4, 107, 107, 7.0f},
    {29, 100, 100, 48.0f}, {29, 107, 107, 7.0f}, {31, 100, 100, 48.0f}, {31, 107, 107, 7.0f},
    {33, 100, 100, 48.0f}, {33, 107, 107, 7.0f}, {35, 100, 100, 48.0f}, {35, 107, 107, 7.0f},
};

// Mode 0: oscillators and noise into filter 0, ADSRs on gain and cutoff, filter 0 to amplifier 0.
const Rows kMode0 = Join(kDefault, {
    {37, 4, 4, kOscALevel}, {37, 10, 10, kOscBLevel}, {37, 98, 98, kNoiseLevel},
    {92, 62, 62, 1.0f}, {38, 63, 63, kEnvelopeAmount},
    {51, 102, kNoId, 0.0f}, {46, 102, kNoId, 0.0f},
    {90, 59, kNoId, 1.0f},
});

// Mode 1: wavetables through the mixer into filter 1, loop envelopes, amplifier 1 to the panner.
const Rows kMode1 = Join(kDefault, {
    {111, 55, kNoId, 1.0f}, {112, 56, kNoId, 1.0f}, {113, 57, kNoId, kAny}, {114, 58, kNoId, kAny},
    {40, 111, 111, 1.0f},
    {41, 70, 70, 108.0f}, {96, 71, 71, 1.0f},
    {86, 102, kNoId, 0.0f}, {88, 102, kNoId, 0.0f},
    {94, 60, kNoId, 1.0f}, {97, 73, kNoId, kAny},
});

// Mode 2 with no audio source chosen and every switch off: envelopes only, both filters unfed.
const Rows kMode2Bare = Join(kDefault, {
    {92, 62, 62, 1.0f}, {38, 63, 63, kEnvelopeAmount}, {41, 70, 70, 108.0f}, {96, 71, 71, 1.0f},
    {51, 102, kNoId, 0.0f}, {46, 102, kNoId, 0.0f}, {86, 102, kNoId, 0.0f}, {88, 102, kNoId, 0.0f},
    {97, 73, kNoId, kAny},
});

// Mode 2 with oscillators A and B and wavetables 2, 3 into the mixer, the mixer and the noise
// into both filters, and filter 1 in series before filter 0.
const Rows kMode2Full = Join(kMode2Bare, {
    {111, 4, kNoId, kOscALevel}, {112, 10, kNoId, kOscBLevel}, {113, 57, kNoId, kAny}, {114, 58, kNoId, kAny},
    {37, 111, 111, 1.0f}, {40, 111, 111, 1.0f},
    {37, 98, 98, kNoiseLevel}, {40, 98, 98, kNoiseLevel},
    {37, 60, 60, 1.0f},
    {90, 59, kNoId, 1.0f}, {94, 60, kNoId, 1.0f},
});

// Matrix lines used below: (line index, mask, amount).
struct Line
{
    int mLine;
    std::int32_t mMask;
    float mAmount;
};
const Line kLines[] = {
    {4, 1 << 15, 1.0f},                  // key pitch -> oscillator A pitch
    {5, (1 << 0) | (1 << 21), 0.5f},     // loop envelope 0 -> wavetable 0 pitch, global noise level
    {7, (1 << 14) | (1 << 22), -0.25f},  // mod wheel -> pan, filter 0 cutoff
    {10, 1 << 23, 0.75f},                // amplifier envelope -> amplifier 0 gain
    {0, 1 << 9, 0.4f},                   // global LFO 1 -> its own amplitude list
};

const Rows kMatrixMode2 = {
    {0, 100, 212, 12.0f},
    {29, 70, 182, 24.0f * 0.5f}, {123, 70, 182, 0.5f},
    {98, 106, 218, -0.25f}, {38, 106, 218, 48.0f * -0.25f},
    {92, 62, 174, 0.75f},
    {119, 96, 208, 0.4f},
};
// Mode 1 takes lines 1-8 and bits 0-14 only.
const Rows kMatrixMode1 = {
    {29, 70, 182, 24.0f * 0.5f},
    {98, 106, 218, -0.25f},
    {119, 96, 208, 0.4f},
};

void ApplyLines(CSynthEngine& engine)
{
    for (int v = 0; v < kVoiceCount; ++v)
        for (const Line& l : kLines)
            engine.Setter().ApplyMatrixLine(v, l.mLine, l.mMask, l.mAmount, true);
}

void SetLevels(CSynthEngine& engine)
{
    CSynthSetter& s = engine.Setter();
    s.SetOscALevel(kOscALevel, -1);
    s.SetOscBLevel(kOscBLevel, -1);
    s.SetNoiseLevel(kNoiseLevel, -1);
    for (int v = 0; v < kVoiceCount; ++v)
        s.Record(v).mFilterEnvelopeAmount = kEnvelopeAmount;
}

void ChooseEverything(CSynthEngine& engine)
{
    CSynthSetter& s = engine.Setter();
    for (int v = 0; v < kVoiceCount; ++v)
    {
        s.SetAudioSources(v, CSynthSetter::kCodeOscA, CSynthSetter::kCodeOscB, CSynthSetter::kCodeWave2,
                          CSynthSetter::kCodeWave3, true, true, true);
        s.SetFilterSeries(v, true, true);
    }
    s.SetNoiseOnFilters(true, true, -1, true);
}

bool SameAmount(float expected, float actual)
{
    return std::isnan(expected) || expected == actual || std::fabs(expected - actual) <= 1e-6f * std::fabs(expected);
}

// Every expected edge present once, nothing else.
::testing::AssertionResult GraphIs(const CSynthEngine& engine, int voice, const Rows& expected)
{
    std::vector<Edge> actual;
    for (const Edge& e : VoiceGraph(engine, voice))
        actual.push_back(e);
    std::vector<Edge> missing;
    for (const Edge& want : expected)
    {
        auto it = std::find_if(actual.begin(), actual.end(), [&](const Edge& e) {
            return e.mInput == want.mInput && e.mOutput == want.mOutput && e.mSourceId == want.mSourceId &&
                   SameAmount(want.mAmount, e.mAmount);
        });
        if (it == actual.end())
            missing.push_back(want);
        else
            actual.erase(it);
    }
    if (missing.empty() && actual.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "voice " << voice << "\nmissing:\n"
                                         << Describe({missing.begin(), missing.end()}) << "unexpected:\n"
                                         << Describe({actual.begin(), actual.end()});
}

::testing::AssertionResult EveryVoiceIs(const CSynthEngine& engine, const Rows& expected)
{
    for (int v = 0; v < kVoiceCount; ++v)
    {
        auto r = GraphIs(engine, v, expected);
        if (!r)
            return r;
    }
    return ::testing::AssertionSuccess();
}

struct ModeCase
{
    const char* mName;
    std::function<void(CSynthEngine&)> mSetup;
    int mMode;
    Rows mExpected;
};

class SynthModeGraph : public ::testing::TestWithParam<ModeCase>
{
};
}

TEST(SynthModeRouting, InitBuildsTheDefaultRoutingOnEveryVoice)
{
    TestEngine engine;
    EXPECT_TRUE(EveryVoiceIs(*engine, kDefault));
    for (int v = 0; v < kVoiceCount; ++v)
    {
        EXPECT_EQ(engine->Setter().Record(v).mSynthMode, -1);
        EXPECT_EQ(engine->Core().Voice(v).VoiceMode(), CVoice::kVoiceMode);
        EXPECT_EQ(engine->Core().Voice(v).Counts().mWavetables, 4);
        EXPECT_EQ(engine->Core().Voice(v).TuningOf(0, false).mFootage, 3);
        EXPECT_EQ(engine->Core().Voice(v).TuningOf(1, false).mFootage, 3);
        EXPECT_EQ(engine->Core().Voice(v).TuningOf(2, false).mFootage, 4);
    }
    EXPECT_EQ(engine->Core().GlobalLfoCount(), 3);
    EXPECT_TRUE(engine->Core().GlobalNoiseOn());
}

TEST_P(SynthModeGraph, BuildsTheModesConnections)
{
    const ModeCase& c = GetParam();
    TestEngine engine;
    SetLevels(*engine);
    c.mSetup(*engine);
    engine->Setter().SetSynthMode(c.mMode, -1);
    EXPECT_TRUE(EveryVoiceIs(*engine, c.mExpected));
    for (int v = 0; v < kVoiceCount; ++v)
        EXPECT_EQ(engine->Setter().Record(v).mSynthMode, c.mMode);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SynthModeGraph,
    ::testing::Values(ModeCase{"Mode0", [](CSynthEngine&) {}, 0, kMode0},
                      ModeCase{"Mode0IgnoresMatrixAndSources",
                               [](CSynthEngine& e) {
                                   ApplyLines(e);
                                   ChooseEverything(e);
                               },
                               0, kMode0},
                      ModeCase{"Mode1", [](CSynthEngine&) {}, 1, kMode1},
                      ModeCase{"Mode1TakesEightLinesFifteenBits", ApplyLines, 1, Join(kMode1, kMatrixMode1)},
                      ModeCase{"Mode2Bare", [](CSynthEngine&) {}, 2, kMode2Bare},
                      ModeCase{"Mode2Full", ChooseEverything, 2, kMode2Full},
                      ModeCase{"Mode2FullWithMatrix",
                               [](CSynthEngine& e) {
                                   ApplyLines(e);
                                   ChooseEverything(e);
                               },
                               2, Join(kMode2Full, kMatrixMode2)}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return info.param.mName; });

TEST(SynthModeRouting, SwitchingModesBackAndForthReturnsEveryBlock)
{
    TestEngine engine;
    SetLevels(*engine);
    ApplyLines(*engine);
    ChooseEverything(*engine);
    CBlockPool& pool = engine->Core().Pool();

    engine->Setter().SetSynthMode(0, -1);
    const int freeInMode0 = pool.FreeCount();
    engine->Setter().SetSynthMode(2, -1);
    const int freeInMode2 = pool.FreeCount();
    EXPECT_LT(freeInMode2, freeInMode0);
    EXPECT_GT(freeInMode2, 0) << "32 voices in mode 2 with a matrix stay well inside the pool";

    for (int mode : {0, 2, 0})
        engine->Setter().SetSynthMode(mode, -1);
    EXPECT_EQ(pool.FreeCount(), freeInMode0);
    EXPECT_TRUE(EveryVoiceIs(*engine, kMode0));

    engine->Setter().SetSynthMode(2, -1);
    EXPECT_EQ(pool.FreeCount(), freeInMode2);
    EXPECT_TRUE(EveryVoiceIs(*engine, Join(kMode2Full, kMatrixMode2))) << "matrix restored with its amounts";

    engine->Setter().SetSynthMode(1, -1);
    engine->Setter().SetSynthMode(2, -1);
    EXPECT_EQ(pool.FreeCount(), freeInMode2);
}

TEST(SynthModeRouting, SettingTheCurrentModeChangesNothing)
{
    TestEngine engine;
    engine->Setter().SetSynthMode(2, -1);
    const int freeBefore = engine->Core().Pool().FreeCount();
    const auto before = VoiceGraph(*engine, 7);
    engine->Setter().SetSynthMode(2, 7);
    engine->Setter().SetSynthMode(2, -1);
    EXPECT_EQ(engine->Core().Pool().FreeCount(), freeBefore);
    EXPECT_EQ(VoiceGraph(*engine, 7), before);
}

TEST(SynthModeRouting, AnUnknownModeTearsTheGraphDownAndKeepsTheModeNumber)
{
    TestEngine engine;
    const int freeAtStart = engine->Core().Pool().FreeCount();
    engine->Setter().SetSynthMode(0, 5);
    engine->Setter().SetSynthMode(3, 5);
    EXPECT_TRUE(GraphIs(*engine, 5, kDefault));
    EXPECT_EQ(engine->Setter().Record(5).mSynthMode, 0);
    engine->Setter().SetSynthMode(0, 5); // the same number: nothing is rebuilt
    EXPECT_TRUE(GraphIs(*engine, 5, kDefault));
    EXPECT_EQ(engine->Core().Pool().FreeCount(), freeAtStart);
}

TEST(SynthModeRouting, FirstInstrumentIsSilentInMode2UntilFilter0IsFed)
{
    TestEngine engine;
    CSynthSetter& s = engine->Setter();
    s.SetSynthMode(2, -1);
    auto hasAmp0Input = [&] {
        return engine->Core().Voice(0).Routing().Input(InputId::kAmp0Input1)->EntryCount() == 1;
    };
    EXPECT_FALSE(hasAmp0Input());
    EXPECT_EQ(s.Record(0).mFilterOutputs[0], 0);

    struct Case
    {
        const char* mName;
        std::function<void()> mOn, mOff;
    };
    const Case cases[] = {
        {"mixer", [&] { s.SetAudioSources(0, 2, 3, 4, 5, true, false, true); },
         [&] { s.SetAudioSources(0, 2, 3, 4, 5, false, false, true); }},
        {"series", [&] { s.SetFilterSeries(0, true, true); }, [&] { s.SetFilterSeries(0, false, true); }},
        {"noise", [&] { s.SetNoiseOnFilters(true, false, 0, true); },
         [&] { s.SetNoiseOnFilters(false, false, 0, true); }},
    };
    for (const Case& c : cases)
    {
        c.mOn();
        EXPECT_TRUE(hasAmp0Input()) << c.mName;
        c.mOff();
        EXPECT_FALSE(hasAmp0Input()) << c.mName;
    }
}

TEST(SynthModeRouting, ChoicesMadeOutsideMode2AreStoredAndAppliedLater)
{
    TestEngine engine;
    SetLevels(*engine);
    CSynthSetter& s = engine->Setter();
    s.SetSynthMode(0, -1);
    const auto before = VoiceGraph(*engine, 0);
    s.SetFilterSeries(0, true, true);
    s.SetNoiseOnFilters(false, true, 0, true);
    s.SetAudioSources(0, 2, 6, 6, 6, false, true, true);
    EXPECT_EQ(VoiceGraph(*engine, 0), before);

    s.SetSynthMode(2, 0);
    EXPECT_TRUE(GraphIs(*engine, 0,
                        Join(kMode2Bare, {{111, 55, kNoId, 1.0f},
                                          {37, 60, 60, 1.0f},
                                          {40, 98, 98, kNoiseLevel},
                                          {40, 111, 111, 1.0f},
                                          {90, 59, kNoId, 1.0f},
                                          {94, 60, kNoId, 1.0f}})));
}

TEST(SynthModeRouting, LevelsFollowTheModeTheyMeet)
{
    TestEngine engine;
    CSynthSetter& s = engine->Setter();
    s.SetSynthMode(1, 0);
    s.SetOscALevel(0.9f, 0); // mode 1: only stored
    EXPECT_TRUE(GraphIs(*engine, 0, kMode1));
    s.SetSynthMode(0, 0);
    auto amountOf = [&](int input, int sourceId) {
        const IInputPort* port = engine->Core().Voice(0).Routing().Input(input);
        for (int i = 0; i < port->EntryCount(); ++i)
            if (port->Entry(i).mSourceId == sourceId || port->Entry(i).mSourceId == -1)
                return port->Entry(i).mAmount;
        return -1.0f;
    };
    EXPECT_EQ(amountOf(37, 4), 0.9f);
    s.SetNoiseLevel(0.1f, -1);
    EXPECT_EQ(amountOf(37, 98), 0.1f);

    s.SetSynthMode(2, 0);
    s.SetAudioSources(0, CSynthSetter::kCodeOscA, 6, 6, 6, false, false, true);
    EXPECT_EQ(amountOf(111, -1), 0.9f);
    s.SetOscALevel(0.4f, -1);
    EXPECT_EQ(amountOf(111, -1), 0.4f);
    // The same source again only sets the gain.
    const int freeBefore = engine->Core().Pool().FreeCount();
    s.Record(0).mOscALevel = 0.2f;
    s.SetAudioSources(0, CSynthSetter::kCodeOscA, 6, 6, 6, false, false, true);
    EXPECT_EQ(amountOf(111, -1), 0.2f);
    EXPECT_EQ(engine->Core().Pool().FreeCount(), freeBefore);
}

TEST(SynthModeRouting, PolyModFollowsSwitchesAndZeroAmounts)
{
    TestEngine engine;
    SetLevels(*engine);
    CSynthSetter& s = engine->Setter();
    s.SetSynthMode(0, -1);
    const int freeBefore = engine->Core().Pool().FreeCount();

    s.SetPolyMod(true, false, true, 0.5f, 0.25f);
    EXPECT_TRUE(GraphIs(*engine, 3, Join(kMode0, {{0, 63, 2415, 36.0f * 0.5f},
                                                  {38, 63, 2415, 100.0f * 0.5f},
                                                  {0, 12, 2364, 8.0f * 0.25f},
                                                  {38, 12, 2364, 45.0f * 0.25f}})));
    // Envelope amount exactly 0: its routes go although the switches are on.
    // Width lists store half the amount they are given.
    s.SetPolyMod(true, true, true, 0.0f, 1.0f);
    EXPECT_TRUE(GraphIs(*engine, 3, Join(kMode0, {{0, 12, 2364, 8.0f}, {1, 12, 2364, 2.0f / 2}, {38, 12, 2364, 45.0f}})));
    s.SetPolyMod(true, true, true, 1.0f, 1.0f);
    EXPECT_TRUE(GraphIs(*engine, 3, Join(kMode0, {{0, 63, 2415, 36.0f}, {1, 63, 2415, 5.0f / 2}, {38, 63, 2415, 100.0f},
                                                  {0, 12, 2364, 8.0f}, {1, 12, 2364, 2.0f / 2}, {38, 12, 2364, 45.0f}})));
    s.SetPolyMod(false, false, false, 1.0f, 1.0f);
    EXPECT_TRUE(GraphIs(*engine, 3, kMode0));
    EXPECT_EQ(engine->Core().Pool().FreeCount(), freeBefore);
}

TEST(SynthModeRouting, WheelModRoutesStayWithZeroAmountsAndSplitByMix)
{
    TestEngine engine;
    SetLevels(*engine);
    CSynthSetter& s = engine->Setter();
    s.SetSynthMode(0, -1);
    s.SetWheelMod(true, false, false, true, true, 0.0f, 0.0f);
    EXPECT_TRUE(GraphIs(*engine, 9, Join(kMode0, {{0, 95, 95, 0.0f}, {5, 95, 95, 0.0f}, {38, 95, 95, 0.0f},
                                                  {0, 99, 99, 0.0f}, {5, 99, 99, 0.0f}, {38, 99, 99, 0.0f}})));
    s.SetWheelAmounts(-1, 0.0f, 1.0f); // mix 0: the LFO takes it all
    EXPECT_TRUE(GraphIs(*engine, 9, Join(kMode0, {{0, 95, 95, 9.0f}, {5, 95, 95, 1.5f / 2}, {38, 95, 95, 108.0f},
                                                  {0, 99, 99, 0.0f}, {5, 99, 99, 0.0f}, {38, 99, 99, 0.0f}})));
    s.SetWheelModVoice(9, false, true, false, false, false, 0.5f, 0.5f);
    EXPECT_TRUE(GraphIs(*engine, 9, Join(kMode0, {{4, 95, 95, 9.0f * 0.25f}, {4, 99, 99, 12.0f * 0.25f}})));
}

TEST(SynthModeRouting, MatrixLinesChangeOnlyTheDifference)
{
    TestEngine engine;
    SetLevels(*engine);
    CSynthSetter& s = engine->Setter();
    s.SetSynthMode(2, -1);
    const int freeBefore = engine->Core().Pool().FreeCount();

    s.ApplyMatrixLine(0, 4, (1 << 15) | (1 << 16), 1.0f, true);
    EXPECT_TRUE(GraphIs(*engine, 0, Join(kMode2Bare, {{0, 100, 212, 12.0f}, {4, 100, 212, 12.0f}})));
    s.ApplyMatrixLine(0, 4, 1 << 16, 0.5f, true);
    EXPECT_TRUE(GraphIs(*engine, 0, Join(kMode2Bare, {{4, 100, 212, 6.0f}})));
    EXPECT_EQ(s.Record(0).mMatrix[4][16], OutputId::kKeyPitch);
    EXPECT_EQ(s.Record(0).mMatrix[4][15], -1);

    s.ClearMatrix(0);
    EXPECT_TRUE(GraphIs(*engine, 0, kMode2Bare));
    EXPECT_EQ(s.Record(0).mMatrixMask[4], 1 << 16) << "clearing keeps masks and amounts";
    EXPECT_EQ(s.Record(0).mMatrixAmount[4], 0.5f);
    s.ReapplyMatrix(0);
    EXPECT_TRUE(GraphIs(*engine, 0, Join(kMode2Bare, {{4, 100, 212, 6.0f}})));

    s.ApplyMatrixLine(0, 4, 0, 0.5f, true);
    s.ApplyMatrixLine(0, 11, -1, 1.0f, true); // no such line
    s.ApplyMatrixLine(0, -1, -1, 1.0f, true);
    EXPECT_TRUE(GraphIs(*engine, 0, kMode2Bare));
    EXPECT_EQ(engine->Core().Pool().FreeCount(), freeBefore);
}

TEST(SynthModeRouting, MatrixBeforeAnyModeIsOnlyStored)
{
    TestEngine engine;
    engine->Setter().ApplyMatrixLine(2, 3, -1, 1.0f, true);
    EXPECT_TRUE(GraphIs(*engine, 2, kDefault));
    EXPECT_EQ(engine->Setter().Record(2).mMatrixMask[3], -1);
}
