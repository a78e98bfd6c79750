/*
 * Drives a whole synthesizer engine block by block and checks how note events, voice assignment,
 * sample rate and effects act on it. Notes go through a ring in the core and take effect when the
 * next block is rendered, so the tests push, render, then look at gates, voices or captured
 * samples. The sound tests first give every voice a plain, quickly settling patch and let gains
 * and delay times glide to rest. Echoes are then measured as sample distances between onsets and
 * as ratios of RMS levels.
 */
#include "engine/src/core/CSampleRate.h"
#include "engine/src/core/EngineConstants.h"
#include "engine/src/engine/CSynthEngine.h"
#include "engine/src/notes/CNoteTracker.h"
#include "engine/src/notes/CPerformanceState.h"

#include "ScopedSampleRate.h"
#include "common/FlushDenormals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Velmora::Processor;
using SolvaneTest::ScopedSampleRate;

namespace
{
// Owns one engine together with the two channel buffers it renders into. The buffers hold a single
// block, so a test that needs a longer stretch collects it with RenderInto.
struct Engine
{
    std::unique_ptr<CSynthEngine> engine = std::make_unique<CSynthEngine>();
    float left[kBlockFrames] = {};
    float right[kBlockFrames] = {};

    Engine() { engine->Init(); }
    CPerformanceState& Performance() { return engine->Core().PerformanceState(); }
    void Render() { engine->Render(left, right); }
    // A velocity of zero or less becomes a note off, so Push(60, 0) releases key 60. The event is
    // just queued here; a Render must follow before the performance state shows it.
    void Push(int key, int velocity) { engine->Core().PushNoteEvent(velocity > 0 ? CSynthCore::kNoteOn : CSynthCore::kNoteOff, key, velocity); }

    // A plain first-instrument sound: oscillator A's saw through an open filter, a fast amplifier
    // envelope, master gain 1 already reached.
    void PrepareSound()
    {
        CSynthSetter& s = engine->Setter();
        s.SetOscALevel(1.0f, -1);
        s.SetOscBLevel(0.0f, -1);
        s.SetNoiseLevel(0.0f, -1);
        // All voices get the same patch, not just voice 0, because the unison test plays eight of
        // them. The 1 ms envelope stages and the full sustain level keep a note flat from shortly
        // after its start until its release, which the level measurements depend on.
        for (int v = 0; v < kVoiceCount; ++v)
        {
            s.Record(v).mFilterEnvelopeAmount = 0.0f;
            CVoice& voice = engine->Core().Voice(v);
            voice.Analog(0).SetMixedWaves(0, 1, 0);
            voice.Filter(0).SetCutoff(15000.0);
            CEnvelopeADSR& amp = voice.Adsr(0);
            amp.SetAttackTime(1.0f);
            amp.SetDecayTime(1.0f);
            amp.SetSustainLevel(1.0f);
            amp.SetReleaseTime(1.0f);
        }
        s.SetSynthMode(0, -1);
        engine->MasterGain().SetTarget(1.0f);
        // The master gain moves towards its target as blocks are rendered. 200 blocks of 32 frames
        // are 6400 samples, about 145 ms at 44.1 kHz and 67 ms at 96 kHz.
        for (int b = 0; b < 200; ++b)
            Render();
    }

    // Appends to the vectors without clearing them, so successive calls form one continuous
    // recording and an index is the sample's distance from the first captured block.
    void RenderInto(std::vector<float>& l, std::vector<float>& r, int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            Render();
            l.insert(l.end(), left, left + kBlockFrames);
            r.insert(r.end(), right, right + kBlockFrames);
        }
    }
};

// First sample at or after `from` whose magnitude exceeds the threshold, or -1.
long Onset(const std::vector<float>& s, std::size_t from, float threshold)
{
    // The comparison is strict, and a start at or past the end gives -1. The result is signed so
    // that callers can test for -1 before they subtract two onsets.
    for (std::size_t i = from; i < s.size(); ++i)
        if (std::fabs(s[i]) > threshold)
            return static_cast<long>(i);
    return -1;
}

// Covers the half-open range from `from` up to but not including `to`. The caller must keep `to`
// within the signal and above `from`: an empty range would divide zero by zero and give NaN.
double RmsBetween(const std::vector<float>& s, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}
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
    // The other trackers own no voices and have the key range 0 to 0, whereas tracker 0 spans all
    // 128 keys.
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
    e.Render(); // 60 has now lasted two blocks: its release is taken at once

    // An off and a new on in the same gap both apply, in order; keys out of range never arrive.
    e.Push(60, 0);
    e.Push(64, 90);
    e.Push(20, 100);
    e.Push(128, 100);
    e.Render();
    EXPECT_TRUE(p.GateValue(0));
    EXPECT_EQ(p.VoiceNote(0), 64);
    // A count of one shows both things at once: key 60 was released before 64 was counted, and
    // neither 20 nor 128 was taken.
    EXPECT_EQ(p.Tracker(0).KeysDown(), 1);
    EXPECT_EQ(p.LastVoice(), 0);

    // Released a block after its press: the note off waits a block more, so the note sounds.
    e.Push(64, 0);
    e.Render();
    EXPECT_TRUE(p.GateValue(0));
    e.Render();
    EXPECT_FALSE(p.GateValue(0));
}

TEST(EngineNotes, AssignVoicesSilencesAndRebuildsTheList)
{
    Engine e;
    CPerformanceState& p = e.Performance();
    // The count, play mode and unison fields are plain members. The tracker takes them over when
    // AssignVoices runs.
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
    // The tracker has its new voice list and play mode as soon as AssignVoices returns, while the
    // held keys stay until the queued event is taken by the next block.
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
    // Voice 8 is the first one beyond the count of eight, so its gate must stay closed.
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
            // No note is played, so the tone is the whole output. Exact equality is required
            // because a fully wet delay or an active chorus in the tone's path would change its
            // samples.
            ASSERT_EQ(plain.left[i], effected.left[i]) << block << " " << i;
            ASSERT_EQ(plain.right[i], effected.right[i]) << block << " " << i;
        }
    }
    // Guards against a hollow pass in which both engines are silent and therefore equal.
    EXPECT_NE(plain.left[5], 0.0f);
}

TEST(EngineEffects, SwitchingTheDelayClearsBothLines)
{
    SolvaneTest::FlushDenormals ftz;
    Engine e;
    for (int channel = 0; channel < 2; ++channel)
    {
        // Rendering the channel's delay directly bypasses the engine, whose own delay switch is
        // still off at this point.
        CDelay& d = e.engine->Delay(channel);
        d.SetTargetTime(0.0f);
        float block[kBlockFrames] = {};
        // Lets the crossfade to the new time finish: 100 blocks are 3200 samples, while the change
        // takes about 610 at 44.1 kHz.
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
    // The rate is static in CSampleRate and thus shared by all engines in the process. The target
    // time was set before the change, so its length must be worked out again from the
    // milliseconds: 500 ms goes from 22050 samples to 48000.
    e.engine->SetSampleRate(96000.0f);
    EXPECT_EQ(CSampleRate::Rate(), 96000.0f);
    EXPECT_EQ(e.engine->Chorus().SamplesPerMs(), 96.0f);
    EXPECT_EQ(e.engine->Delay(0).SamplesPerMs(), 96.0f);
    EXPECT_EQ(e.engine->Delay(1).SamplesPerMs(), 96.0f);
    // A 500 ms delay lasts 500 ms at 96 kHz too.
    EXPECT_EQ(e.engine->Delay(0).TargetLength(), 48000);
    // The factor is relative to 44.1 kHz, so at 96 kHz it is about 0.459.
    EXPECT_FLOAT_EQ(e.Performance().GlideRateFactor(), 44.1f / 96.0f);
}

// A short note through the stereo delay: left echo after 100 ms, right after 150 ms, each at the
// level the half-wet mix gives the dry note.
TEST(EngineEffects, PlayedNoteEchoesOnEachChannelAfterItsOwnTime)
{
    SolvaneTest::FlushDenormals ftz;
    for (float hz : {44100.0f, 96000.0f})
    {
        ScopedSampleRate rate(44100.0f);
        Engine e;
        // The engine is built at 44.1 kHz and switched afterwards, so the 96 kHz pass also covers
        // a rate change on a living engine.
        e.engine->SetSampleRate(hz);
        e.PrepareSound();
        e.engine->SetDelayOn(true);
        e.engine->Delay(0).SetTargetTime(100.0f);
        e.engine->Delay(1).SetTargetTime(150.0f);
        for (int channel = 0; channel < 2; ++channel)
        {
            e.engine->Delay(channel).SetMix(0.5f);
            e.engine->Delay(channel).SetFeedback(0.0f);
        }
        for (int b = 0; b < 2000; ++b)
            e.Render(); // the new times crossfade in
        // Time() reports the new value once the crossfade has committed, so these two checks prove
        // that the echoes below are read at the final times alone.
        ASSERT_EQ(e.engine->Delay(0).Time(), 100.0f);
        ASSERT_EQ(e.engine->Delay(1).Time(), 150.0f);

        std::vector<float> l;
        std::vector<float> r;
        e.Push(57, 127);
        // Whole blocks round the note down: at 44.1 kHz, 882 samples make 27 blocks, or 864
        // samples, about 19.6 ms.
        const int noteBlocks = static_cast<int>(0.02f * hz) / kBlockFrames; // a 20 ms note
        e.RenderInto(l, r, noteBlocks);
        e.Push(57, 0);
        // Another 250 ms leaves room for the later echo, which starts at 150 ms and lasts about as
        // long as the note.
        e.RenderInto(l, r, static_cast<int>(0.25f * hz) / kBlockFrames);

        const double perMs = hz / 1000.0;
        const long dryEnd = static_cast<long>(40.0 * perMs); // note plus release, well before 100 ms
        // The search starts after the dry note has died away; from sample 0 it would find the dry
        // onset again.
        const long leftEcho = Onset(l, static_cast<std::size_t>(dryEnd), 1e-3f);
        const long rightEcho = Onset(r, static_cast<std::size_t>(dryEnd), 1e-3f);
        const long dryStart = Onset(l, 0, 1e-3f);
        ASSERT_GE(dryStart, 0) << hz;
        ASSERT_EQ(Onset(r, 0, 1e-3f), dryStart) << hz;
        ASSERT_GT(leftEcho, 0) << hz;
        ASSERT_GT(rightEcho, 0) << hz;
        // An echo comes trunc(t x k) + 1 samples after its source.
        EXPECT_EQ(leftEcho - dryStart, static_cast<long>(std::trunc(100.0f * CSampleRate::SamplesPerMs())) + 1) << hz;
        EXPECT_EQ(rightEcho - dryStart, static_cast<long>(std::trunc(150.0f * CSampleRate::SamplesPerMs())) + 1) << hz;
        EXPECT_EQ(RmsBetween(l, static_cast<std::size_t>(dryEnd), static_cast<std::size_t>(95.0 * perMs)), 0.0) << "silence between";

        // The window from 2 to 18 ms skips the 1 ms attack and ends before the release. The echo
        // windows are the same span moved by the delay time; the one extra sample of delay is lost
        // in the 2 % tolerance.
        const std::size_t dryFrom = static_cast<std::size_t>(2.0 * perMs);
        const std::size_t dryTo = static_cast<std::size_t>(18.0 * perMs);
        const double dry = RmsBetween(l, dryFrom, dryTo);
        const double echoLeft = RmsBetween(l, dryFrom + static_cast<std::size_t>(100.0 * perMs), dryTo + static_cast<std::size_t>(100.0 * perMs));
        const double echoRight = RmsBetween(r, dryFrom + static_cast<std::size_t>(150.0 * perMs), dryTo + static_cast<std::size_t>(150.0 * perMs));
        EXPECT_GT(dry, 0.01) << hz;
        EXPECT_NEAR(echoLeft / dry, 1.0, 0.02) << hz;
        EXPECT_NEAR(echoRight / dry, 1.0, 0.02) << hz;
    }
}

// The chorus widens a mono voice: both channels carry the note, but no longer the same samples.
TEST(EngineEffects, ChorusMakesAMonoNoteStereo)
{
    SolvaneTest::FlushDenormals ftz;
    ScopedSampleRate rate(44100.0f);
    Engine e;
    e.PrepareSound();
    e.engine->SetChorusOn(true);
    e.engine->Chorus().SetParameters(0.9f, 0.5f, 0.5f, 0.8f);
    e.Push(60, 100);
    std::vector<float> l;
    std::vector<float> r;
    e.RenderInto(l, r, 2000);
    // Measures the second half of the 64000 samples, leaving the note's start and the chorus's
    // first moments out.
    const std::size_t from = l.size() / 2;
    double difference = 0.0;
    for (std::size_t i = from; i < l.size(); ++i)
        difference += std::fabs(l[i] - r[i]);
    EXPECT_GT(RmsBetween(l, from, l.size()), 0.05);
    EXPECT_GT(RmsBetween(r, from, r.size()), 0.05);
    EXPECT_GT(difference / static_cast<double>(l.size() - from), 0.01);

    e.engine->SetChorusOn(false);
    l.clear();
    r.clear();
    // The note is still held, and equality is required from the first sample after the switch, so
    // the chorus must leave the path at once, without a fade.
    e.RenderInto(l, r, 10);
    for (std::size_t i = 0; i < l.size(); ++i)
        ASSERT_EQ(l[i], r[i]) << i;
}

// Unison: one key wakes every voice of the count, each with its own detuned pitch.
TEST(EngineNotes, UnisonKeyStartsEveryVoiceAtItsOwnDetune)
{
    SolvaneTest::FlushDenormals ftz;
    ScopedSampleRate rate(44100.0f);
    Engine e;
    e.PrepareSound();
    for (int v = 0; v < kVoiceCount; ++v)
        e.engine->Core().Voice(v).SetDetune(1.0f);
    e.engine->mVoiceCount = 8;
    e.engine->mPlayMode = 5;
    e.engine->mUnison = 1;
    // This must come before the key is pushed: it queues an all-notes-off, and events are applied
    // in order, so a note pushed earlier would be forgotten again.
    e.engine->AssignVoices(true);
    e.Push(60, 100);
    for (int b = 0; b < 10; ++b)
        e.Render();
    std::vector<float> frequencies;
    for (int v = 0; v < kVoiceCount; ++v)
    {
        EXPECT_EQ(e.engine->Core().Voice(v).IsActive(), v < 8) << v;
        if (v < 8)
            frequencies.push_back(e.engine->Core().Voice(v).OscFrequency(0, false));
    }
    // Compares each pair once, 28 pairs for eight voices, so two voices sharing a pitch are caught
    // wherever they sit in the list.
    for (std::size_t i = 0; i < frequencies.size(); ++i)
        for (std::size_t j = i + 1; j < frequencies.size(); ++j)
            EXPECT_NE(frequencies[i], frequencies[j]) << i << " " << j;
}
