#include "engine/src/core/CSampleRate.h"
#include "engine/src/core/EngineConstants.h"
#include "engine/src/engine/CSynthEngine.h"
#include "engine/src/notes/CNoteTracker.h"
#include "engine/src/notes/CPerformanceState.h"

#include "ScopedSampleRate.h"
#include "common/FlushDenormals.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Velmora::Processor;
using SolvaneTest::ScopedSampleRate;

namespace
{
struct Engine
{
    std::unique_ptr<CSynthEngine> engine = std::make_unique<CSynthEngine>();
    float left[kBlockFrames] = {};
    float right[kBlockFrames] = {};

    Engine() { engine->Init(); }
    CPerformanceState& Performance() { return engine->Core().PerformanceState(); }
    void Render() { engine->Render(left, right); }
    void Push(int key, int velocity) { engine->Core().PushNoteEvent(velocity > 0 ? CSynthCore::kNoteOn : CSynthCore::kNoteOff, key, velocity); }
};
}

TEST(EngineNotes, InitLeavesVoiceZeroAloneOnTrackerZero)
{
    Engine e;
    CPerformanceState& p = e.Performance();
    EXPECT_EQ(e.engine->Core().Performance(), &p);
    EXPECT_EQ(p.Tracker(0).VoiceCount(), 1);
    EXPECT_EQ(p.Tracker(0).Voice(0), 0);
    EXPECT_EQ(p.Tracker(0).PlayMode(), CNoteTracker::kRotating);
    EXPECT_EQ(p.KeyRangeLow(0), 0);
    EXPECT_EQ(p.KeyRangeHigh(0), 127);
    for (int k = 1; k < CPerformanceState::kTrackers; ++k)
    {
        EXPECT_EQ(p.Tracker(k).VoiceCount(), 0) << k;
        EXPECT_EQ(p.KeyRangeLow(k), 0) << k;
        EXPECT_EQ(p.KeyRangeHigh(k), 0) << k;
    }
    for (int k = 0; k < CPerformanceState::kTrackers; ++k)
        EXPECT_EQ(p.ChannelWord(k), 16) << k;
    EXPECT_EQ(e.engine->mVoiceCount, 1);
    EXPECT_EQ(e.engine->mUnison, 0);
    EXPECT_EQ(e.engine->mPlayMode, 1);
    EXPECT_FALSE(e.engine->ChorusOn());
    EXPECT_FALSE(e.engine->DelayOn());
}

TEST(EngineNotes, RingEventsReachTheTrackerAtTheNextBlockInOrder)
{
    Engine e;
    CPerformanceState& p = e.Performance();
    e.Push(60, 100);
    EXPECT_FALSE(p.GateValue(0)) << "nothing happens before the block";
    e.Render();
    EXPECT_TRUE(p.GateValue(0));
    EXPECT_EQ(p.VoiceNote(0), 60);

    // An off and a new on in the same gap both apply, in order; keys out of range never arrive.
    e.Push(60, 0);
    e.Push(64, 90);
    e.Push(20, 100);
    e.Push(128, 100);
    e.Render();
    EXPECT_TRUE(p.GateValue(0));
    EXPECT_EQ(p.VoiceNote(0), 64);
    EXPECT_EQ(p.Tracker(0).KeysDown(), 1);
    EXPECT_EQ(p.LastVoice(), 0);

    e.Push(64, 0);
    e.Render();
    EXPECT_FALSE(p.GateValue(0));
}

TEST(EngineNotes, AssignVoicesSilencesAndRebuildsTheList)
{
    Engine e;
    CPerformanceState& p = e.Performance();
    e.engine->mVoiceCount = 4;
    e.engine->mPlayMode = 0;
    e.engine->AssignVoices(false);
    EXPECT_EQ(p.Tracker(0).VoiceCount(), 4);
    e.Render();
    e.Push(60, 100);
    e.Push(62, 100);
    e.Render();
    EXPECT_EQ(p.Tracker(0).KeysDown(), 2);

    // Unison with eight voices in last-note priority: the keys held are forgotten at the next
    // block, then one key starts all eight voices.
    e.engine->mVoiceCount = 8;
    e.engine->mPlayMode = 5;
    e.engine->mUnison = 1;
    e.engine->AssignVoices(true);
    EXPECT_EQ(e.engine->Core().PendingNoteEvents(), 1) << "an all-notes-off waits in the ring";
    EXPECT_EQ(p.Tracker(0).VoiceCount(), 8);
    EXPECT_EQ(p.Tracker(0).PlayMode(), CNoteTracker::kLastNote);
    e.Render();
    EXPECT_EQ(p.Tracker(0).KeysDown(), 0);
    for (int v = 0; v < 32; ++v)
        EXPECT_FALSE(p.GateValue(v)) << v;

    e.Push(67, 100);
    e.Render();
    for (int v = 0; v < 8; ++v)
    {
        EXPECT_TRUE(p.GateValue(v)) << v;
        EXPECT_EQ(p.VoiceNote(v), 67) << v;
    }
    EXPECT_FALSE(p.GateValue(8));
}

// The reference tone joins after the effects: with the delay fully wet and the chorus on, the tone
// still comes out unchanged.
TEST(EngineEffects, ReferenceTonePassesNeitherChorusNorDelay)
{
    SolvaneTest::FlushDenormals ftz;
    ScopedSampleRate rate(44100.0f);
    Engine plain;
    Engine effected;
    for (Engine* e : {&plain, &effected})
    {
        e->engine->ReferenceTone().SetOn(true);
        e->engine->MasterGain().SetTarget(1.0f);
    }
    effected.engine->SetChorusOn(true);
    effected.engine->Chorus().SetParameters(1.0f, 1.0f, 1.0f, 1.0f);
    effected.engine->SetDelayOn(true);
    effected.engine->Delay(0).SetMix(1.0f);
    effected.engine->Delay(1).SetMix(1.0f);
    for (int block = 0; block < 200; ++block)
    {
        plain.Render();
        effected.Render();
        for (int i = 0; i < kBlockFrames; ++i)
        {
            ASSERT_EQ(plain.left[i], effected.left[i]) << block << " " << i;
            ASSERT_EQ(plain.right[i], effected.right[i]) << block << " " << i;
        }
    }
    EXPECT_NE(plain.left[5], 0.0f);
}

TEST(EngineEffects, SwitchingTheDelayClearsBothLines)
{
    SolvaneTest::FlushDenormals ftz;
    Engine e;
    for (int channel = 0; channel < 2; ++channel)
    {
        CDelay& d = e.engine->Delay(channel);
        d.SetTargetTime(0.0f);
        float block[kBlockFrames] = {};
        for (int i = 0; i < 100; ++i)
            d.Render(block);
        block[0] = 1.0f;
        d.Render(block); // an impulse in the line, due one sample later
    }
    e.engine->SetDelayOn(true);
    for (int channel = 0; channel < 2; ++channel)
    {
        float block[kBlockFrames] = {};
        e.engine->Delay(channel).Render(block);
        for (float v : block)
            ASSERT_EQ(v, 0.0f) << channel;
    }
}

TEST(EngineEffects, SampleRateReachesTheEffectsAndThePerformanceState)
{
    ScopedSampleRate rate(44100.0f);
    Engine e;
    e.engine->Delay(0).SetTargetTime(500.0f);
    e.engine->SetSampleRate(96000.0f);
    EXPECT_EQ(CSampleRate::Rate(), 96000.0f);
    EXPECT_EQ(e.engine->Chorus().SamplesPerMs(), 96.0f);
    EXPECT_EQ(e.engine->Delay(0).SamplesPerMs(), 96.0f);
    EXPECT_EQ(e.engine->Delay(1).SamplesPerMs(), 96.0f);
    // A 500 ms delay lasts 500 ms at 96 kHz too.
    EXPECT_EQ(e.engine->Delay(0).TargetLength(), 48000);
    EXPECT_FLOAT_EQ(e.Performance().GlideRateFactor(), 44.1f / 96.0f);
}
