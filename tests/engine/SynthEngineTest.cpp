#include "LockCounter.h"
#include "ScopedSampleRate.h"
#include "TestEngine.h"

#include "common/AllocationCounter.h"
#include "common/FlushDenormals.h"
#include "engine/src/core/CSampleRate.h"
#include "engine/src/engine/CReferenceTone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace Velmora::Processor;
using namespace SolvaneTest;

namespace
{
struct Block
{
    float mLeft[kBlockFrames];
    float mRight[kBlockFrames];
};

Block RenderOne(CSynthEngine& engine)
{
    Block b;
    engine.Render(b.mLeft, b.mRight);
    return b;
}

struct RecordingNotifier final : INoteNotifier
{
    struct Note
    {
        int mKey;
        bool mOn;
        int mVelocity;
        bool operator==(const Note&) const = default;
    };
    std::vector<Note> mNotes;
    void OnNote(int key, bool on, int velocity) noexcept override { mNotes.push_back({key, on, velocity}); }
};

using Event = TestPerformanceState::Event;
}

TEST(SynthEngine, RightAfterInitARenderIsSilentEvenWithANote)
{
    ScopedSampleRate rate(44100.0f);
    TestEngine engine;
    engine->Setter().SetOscALevel(1.0f, -1);
    engine->Core().Voice(0).Analog(0).SetMixedWaves(0, 1, 0);
    engine->Core().Voice(0).Adsr(0).SetSustainLevel(1.0f);
    engine->Setter().SetSynthMode(0, -1);
    engine->Core().PushNoteEvent(CSynthCore::kNoteOn, 60, 100);
    for (int n = 0; n < 50; ++n)
    {
        const Block b = RenderOne(*engine);
        for (int i = 0; i < kBlockFrames; ++i)
        {
            ASSERT_EQ(b.mLeft[i], 0.0f);
            ASSERT_EQ(b.mRight[i], 0.0f);
        }
    }
    EXPECT_TRUE(engine->Core().Voice(0).IsActive());
    const float* amp0 = SourceSamples(engine->VoiceOutput(0, CSynthEngine::kLinkAmp0));
    ASSERT_NE(amp0, nullptr);
    float peak = 0.0f;
    for (int i = 0; i < kBlockFrames; ++i)
        peak = std::max(peak, std::fabs(amp0[i]));
    EXPECT_GT(peak, 0.01f) << "voice 0 sounds; the master gain of 0 keeps the output silent";
}

TEST(SynthEngine, ReferenceToneAloneIsAQuarterSineTimesTheGain)
{
    ScopedSampleRate rate(44100.0f);
    FlushDenormals ftz;
    TestEngine engine;
    engine->ReferenceTone().SetOn(true);
    engine->MasterGain().SetTarget(1.0f);
    const double c = CMasterGain::GlideCoefficient();

    double worst = 0.0;
    int n = 0;
    for (int block = 0; block < 200; ++block)
    {
        const Block b = RenderOne(*engine);
        for (int i = 0; i < kBlockFrames; ++i, ++n)
        {
            const double gain = 1.0 - std::pow(1.0 - c, n + 1);
            const double tone = 0.25 * std::sin(2.0 * std::numbers::pi * 440.0 * (n + 1) / 44100.0);
            worst = std::max(worst, std::fabs(b.mLeft[i] - tone * gain));
            ASSERT_EQ(b.mLeft[i], b.mRight[i]);
        }
    }
    EXPECT_LT(worst, 1e-4);
    EXPECT_NEAR(engine->MasterGain().Gain(), 1.0 - std::pow(1.0 - c, n), 1e-4);
}

TEST(SynthEngine, ReferenceToneWithTargetGainZeroIsSilent)
{
    TestEngine engine;
    engine->ReferenceTone().SetOn(true);
    for (int block = 0; block < 5; ++block)
    {
        const Block b = RenderOne(*engine);
        for (float s : b.mLeft)
            ASSERT_EQ(s, 0.0f);
    }
    EXPECT_NE(engine->ReferenceTone().Position(), 0.0f) << "the tone runs, the gain hides it";
}

TEST(SynthEngine, MasterGainGlidesToItsTargetWithoutAStep)
{
    TestEngine engine;
    engine->ReferenceTone().SetOn(true);
    engine->MasterGain().SetTarget(3.0f);
    const float c = CMasterGain::GlideCoefficient();
    EXPECT_NEAR(c, 0.00056673f, 1e-8f);

    // 40 ms at 44.1 kHz: after 1,764 samples the gain has covered 1 - 1/e of the way.
    float previous = 0.0f;
    for (int block = 0; block < 1764 / kBlockFrames + 1; ++block)
    {
        RenderOne(*engine);
        const float g = engine->MasterGain().Gain();
        EXPECT_GT(g, previous);
        EXPECT_LT(g - previous, 3.0f * c * kBlockFrames) << "never a step";
        previous = g;
    }
    const int samples = (1764 / kBlockFrames + 1) * kBlockFrames;
    EXPECT_NEAR(previous, 3.0 * (1.0 - std::pow(1.0 - c, samples)), 1e-3);
    EXPECT_NEAR(3.0 * (1.0 - std::pow(1.0 - c, 1764)), 3.0 * (1.0 - std::exp(-1.0)), 1e-3);
}

TEST(SynthEngine, EventsOfABlockAreTakenInOrderAtTheNextRender)
{
    TestEngine engine(true);
    CSynthCore& core = engine->Core();
    auto& events = engine.mRecorder->mEvents;

    core.PushNoteEvent(CSynthCore::kNoteOn, 60, 100);
    core.PushNoteEvent(CSynthCore::kNoteOff, 60, 0);
    core.PushNoteEvent(CSynthCore::kNoteOn, 64, 90);
    EXPECT_TRUE(events.empty()) << "nothing happens before the render";
    RenderOne(*engine);
    core.PushNoteEvent(CSynthCore::kNoteOn, 67, 80);
    RenderOne(*engine);
    RenderOne(*engine);
    core.AllNotesOff();
    RenderOne(*engine);
    RenderOne(*engine);

    // 60's note off came in the block of its note on: it is held back until the note has lasted
    // two blocks, so that the note still sounds.
    EXPECT_EQ(events, (std::vector<Event>{{0, 60, 100}, {0, 64, 90}, {1, 67, 80}, {2, -60, 0}, {3, 0, 0}}));
}

TEST(SynthEngine, SixtyThreeEventsBetweenTwoBlocksAllArriveInOrder)
{
    TestEngine engine(true);
    std::vector<Event> expected;
    for (int i = 0; i < CNoteRing::kCapacity; ++i)
    {
        engine->Core().PushNoteEvent(CSynthCore::kNoteOn, 21 + i, 1 + i);
        expected.push_back({0, 21 + i, 1 + i});
    }
    RenderOne(*engine);
    EXPECT_EQ(engine.mRecorder->mEvents, expected);
}

TEST(SynthEngine, KeysOutsideThePlayableRangeAreDroppedSilently)
{
    TestEngine engine(true);
    RecordingNotifier notifier;
    engine->Core().SetNoteNotifier(&notifier);
    for (int key : {20, 128, 0, -3, 1000})
    {
        engine->Core().PushNoteEvent(CSynthCore::kNoteOn, key, 100);
        engine->Core().PushNoteEvent(CSynthCore::kNoteOff, key, 0);
    }
    engine->Core().PushNoteEvent(CSynthCore::kNoteOn, 21, 100);
    engine->Core().PushNoteEvent(CSynthCore::kNoteOn, 127, 5);
    engine->Core().PushNoteEvent(CSynthCore::kNoteOff, 21, 7);
    RenderOne(*engine);
    RenderOne(*engine);
    RenderOne(*engine);
    EXPECT_EQ(notifier.mNotes, (std::vector<RecordingNotifier::Note>{{21, true, 100}, {127, true, 5}, {21, false, 7}}));
    // The note off of 21, pushed with its note on, plays two blocks later.
    EXPECT_EQ(engine.mRecorder->mEvents, (std::vector<Event>{{0, 21, 100}, {0, 127, 5}, {2, -21, 0}}));
}

TEST(SynthEngine, GlobalLfoCountIsLimitedToTheGlobalLfos)
{
    TestEngine engine(true);
    CSynthCore& core = engine->Core();
    const int cases[][2] = {{-4, 0}, {0, 0}, {2, 2}, {CSynthCore::kGlobalLfos, CSynthCore::kGlobalLfos},
                            {CSynthCore::kGlobalLfos + 5, CSynthCore::kGlobalLfos}};
    for (const auto& c : cases)
    {
        core.SetGlobalLfoCount(c[0]);
        EXPECT_EQ(core.GlobalLfoCount(), c[1]) << c[0];
        RenderOne(*engine);
    }
}

TEST(SynthEngine, AFloodOfNotesNeverLosesANoteOff)
{
    TestEngine engine(true);
    CSynthCore& core = engine->Core();
    for (int i = 0; i < 200; ++i)
    {
        core.PushNoteEvent(CSynthCore::kNoteOn, 40 + i % 50, 100);
        core.PushNoteEvent(CSynthCore::kNoteOff, 40 + i % 50, 0);
    }
    // The note offs of notes taken in this block are held back two blocks.
    RenderOne(*engine);
    RenderOne(*engine);
    RenderOne(*engine);
    bool off[128] = {};
    for (const Event& e : engine.mRecorder->mEvents)
        if (e.mKey < 0)
            off[-e.mKey] = true;
    for (int key = 40; key < 90; ++key)
        EXPECT_TRUE(off[key]) << key;
    EXPECT_EQ(core.PendingNoteEvents(), 0);
}

TEST(SynthEngine, ConstructingAnEngineLeavesTheLibraryWideRateAlone)
{
    ScopedSampleRate running(96000.0f);
    TestEngine engine; // construction and Init
    EXPECT_EQ(CSampleRate::Rate(), 96000.0f);
    EXPECT_EQ(CSampleRate::SamplesPerMs(), 96.0f);

    engine->Core().SetSampleRate(48000.0f); // a set-up of processing changes it
    EXPECT_EQ(CSampleRate::Rate(), 48000.0f);
    engine->Core().SetSampleRate(0.0f);
    EXPECT_EQ(CSampleRate::Rate(), 44100.0f);
}

TEST(SynthEngine, RenderingAllocatesNothingAndTakesNoLock)
{
    TestEngine engine;
    engine->ReferenceTone().SetOn(true);
    engine->MasterGain().SetTarget(1.0f);
    engine->Setter().SetSynthMode(2, -1);
    RenderOne(*engine);
    AllocationCounter counter;
    LockCounter locks;
    for (int block = 0; block < 200; ++block)
    {
        engine->Core().PushNoteEvent(CSynthCore::kNoteOn, 40 + block % 60, 100);
        engine->Core().PushNoteEvent(CSynthCore::kNoteOff, 40 + (block + 30) % 60, 0);
        RenderOne(*engine);
    }
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_EQ(locks.Count(), 0u);
}

TEST(SynthEngine, ReferenceToneTableIsASineWithAGuardPoint)
{
    EXPECT_EQ(CReferenceTone::Sine(0), 0.0f);
    EXPECT_EQ(CReferenceTone::Sine(2048), 1.0f);
    EXPECT_EQ(CReferenceTone::Sine(6144), -1.0f);
    EXPECT_EQ(CReferenceTone::Sine(8192), CReferenceTone::Sine(0));
}
