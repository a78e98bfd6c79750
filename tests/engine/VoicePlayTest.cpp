/*
 * Plays notes through a whole engine and judges the rendered left channel together with the state
 * of voices, envelopes and oscillators. Each test builds a fresh engine, writes a sound onto the
 * voices, selects a synth mode, then alternates pushed note events with rendered blocks. A pushed
 * event waits in a queue until a block is rendered, so the order of pushes and RenderLeft calls
 * decides which block sees which event. Many RenderLeft results are dropped on purpose: the call
 * is then just a way to let engine time pass.
 */
#include "LockCounter.h"
#include "ScopedSampleRate.h"
#include "TestEngine.h"

#include "common/AllocationCounter.h"
#include "common/FlushDenormals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Velmora::Processor;
using namespace SolvaneTest;

namespace
{
// What a program would set for a plain, bright first-instrument sound: oscillator A's saw at full
// level, the filter wide open without envelope, a fast full-level amplifier envelope.
void PrepareFirstInstrument(CSynthEngine& engine)
{
    CSynthSetter& s = engine.Setter();
    s.SetOscALevel(1.0f, -1);
    s.SetOscBLevel(0.0f, -1);
    s.SetNoiseLevel(0.0f, -1);
    // All voices get the same sound, so a test need not know which voice will take its note.
    for (int v = 0; v < kVoiceCount; ++v)
    {
        s.Record(v).mFilterEnvelopeAmount = 0.0f;
        CVoice& voice = engine.Core().Voice(v);
        // CVoice::Init leaves a small detune scaled by the voice's spread. Zero makes the factor
        // exactly 1, so the pitch checks measure the key alone.
        voice.SetDetune(0.0f);
        // 0.503937 is 64 / 127, the knob position where the stepped coarse mapping of voice mode 4
        // gives a ratio of 1.
        voice.SetOscCoarse(0, false, 0.503937f); // +0 semitones
        voice.Analog(0).SetMixedWaves(0, 1, 0);
        voice.Filter(0).SetCutoff(15000.0);
        voice.Filter(0).SetResonance(0.0);
        CEnvelopeADSR& amp = voice.Adsr(0);
        amp.SetAttackTime(1.0f);
        amp.SetDecayTime(1.0f);
        amp.SetSustainLevel(1.0f);
        amp.SetReleaseTime(5.0f);
    }
    // This sets a target that the gain glides to, so a level measured in the first blocks after it
    // would read low.
    engine.MasterGain().SetTarget(1.0f);
}

// The second instrument: wavetable 0 reading the cosine (wave 0) at +0 semitones, alone on the
// mixer pad, filter 1 wide open.
void PrepareSecondInstrument(CSynthEngine& engine)
{
    for (int v = 0; v < kVoiceCount; ++v)
    {
        CVoice& voice = engine.Core().Voice(v);
        voice.SetDetune(0.0f);
        for (int k = 0; k < CVoice::kWavetableOscillators; ++k)
            voice.SetOscCoarse(k, true, 0.5f); // the tune knob's +0: unison with the first instrument
        voice.Wavetable(0).SetWavePosition(0.0f);
        voice.Filter(1).SetCutoff(15000.0);
        voice.Filter(1).SetResonance(0.0);
    }
    engine.MasterGain().SetTarget(1.0f);
}

// Mode 2 with oscillator A through the vector mixer (pad at source 1) into filter 0.
void RouteOscAThroughTheMixer(CSynthEngine& engine)
{
    // Only the routing is written here; the caller still selects mode 2 with SetSynthMode.
    for (int v = 0; v < kVoiceCount; ++v)
        engine.Setter().SetAudioSources(v, CSynthSetter::kCodeOscA, CSynthSetter::kCodeNone,
                                        CSynthSetter::kCodeNone, CSynthSetter::kCodeNone, true, false, true);
}

// Each call goes on where the last one stopped, since the position lives in the engine. Zero
// blocks give an empty vector and leave the engine untouched, which the shortest-note test relies
// on. The vector allocates, so the allocation test calls Render itself inside its counted loop.
std::vector<float> RenderLeft(CSynthEngine& engine, int blocks)
{
    std::vector<float> out;
    out.reserve(static_cast<size_t>(blocks) * kBlockFrames);
    float left[kBlockFrames], right[kBlockFrames];
    for (int b = 0; b < blocks; ++b)
    {
        engine.Render(left, right);
        out.insert(out.end(), left, left + kBlockFrames);
    }
    return out;
}

// Frequency from the rising zero crossings, interpolated between samples.
double Pitch(const std::vector<float>& x, double rate)
{
    // Negative means no crossing found yet; a real crossing time cannot be negative, because i
    // starts at 1.
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = 1; i < x.size(); ++i)
    {
        // Strictly below on the left and at or above zero on the right: a sample of exactly 0
        // counts once, and the divisor below cannot be zero.
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            // Linear interpolation: -0.25 followed by 0.75 gives -0.25 / -1.0, a crossing 0.25
            // samples after i - 1.
            const double t = (i - 1) + x[i - 1] / (x[i - 1] - x[i]);
            if (first < 0.0)
                first = t;
            last = t;
            ++crossings;
        }
    }
    // Crossings enclose one period fewer than their count: 5 crossings from sample 10 to sample
    // 410 at 44100 Hz give 4 x 44100 / 400 = 441 Hz. Fewer than two give 0, which fails the pitch
    // checks instead of dividing by zero. The wave must rise through zero once per period.
    return crossings > 1 ? (crossings - 1) * rate / (last - first) : 0.0;
}

// The squares are summed in double so that quiet samples are not lost beside a large running sum;
// an empty vector gives 0.
double ToneRms(const std::vector<float>& x)
{
    double sum = 0.0;
    for (float s : x)
        sum += static_cast<double>(s) * s;
    return x.empty() ? 0.0 : std::sqrt(sum / x.size());
}

// One run of VoicePitch: the synth mode, the key to play, the frequency expected and the engine's
// sample rate.
struct PitchCase
{
    int mMode;
    int mKey;
    double mHz;
    float mRate = 44100.0f;
};

// Holds nothing but the parameter; each run builds its own engine, so no voice state passes
// between cases.
class VoicePitch : public ::testing::TestWithParam<PitchCase>
{
};
}

// Follows one note through its whole life: silence, note on, a quarter second to settle, a second
// of measured tone, note off, and silence again.
TEST_P(VoicePitch, ANotePlaysOnAVoiceAtItsPitch)
{
    const PitchCase& c = GetParam();
    ScopedSampleRate rate(44100.0f);
    FlushDenormals ftz;
    TestEngine engine;
    // The scoped rate is 44100 in all cases, and the case's own rate is applied to the engine once
    // it exists. This comes before the sound is set up and before the block counts are worked out.
    engine->SetSampleRate(c.mRate);
    PrepareFirstInstrument(*engine);
    if (c.mMode == 2)
        RouteOscAThroughTheMixer(*engine);
    // Mode 1 plays the wavetables, so the second sound is added to the first one, which stays set
    // on the voices.
    if (c.mMode == 1)
        PrepareSecondInstrument(*engine);
    engine->Setter().SetSynthMode(c.mMode, -1);

    // Compared with exactly zero: an idle engine must add no noise of its own, however faint.
    EXPECT_EQ(ToneRms(RenderLeft(*engine, 20)), 0.0) << "silent before the note";
    engine->Core().PushNoteEvent(CSynthCore::kNoteOn, c.mKey, 100);
    // Whole blocks in one second at the case's rate, so the waits below last about as long at
    // 96000 Hz as at 44100 Hz.
    const int second = static_cast<int>(c.mRate) / kBlockFrames;
    RenderLeft(*engine, second / 4); // attack and the master gain's glide
    EXPECT_TRUE(engine->Core().Voice(0).IsActive());
    for (int v = 1; v < kVoiceCount; ++v)
        EXPECT_FALSE(engine->Core().Voice(v).IsActive()) << "one voice after Init";

    // Even the lowest key, 45 at about 110 Hz, fits some 110 periods into this second, so Pitch
    // averages over many of them.
    const std::vector<float> tone = RenderLeft(*engine, second);
    EXPECT_GT(ToneRms(tone), 0.05);
    // Half a percent is about 1.3 Hz at key 60, well under the 5.9 percent between neighbouring
    // keys, so a note one semitone off fails.
    EXPECT_NEAR(Pitch(tone, c.mRate), c.mHz, c.mHz * 0.005) << "mode " << c.mMode << " key " << c.mKey;

    engine->Core().PushNoteEvent(CSynthCore::kNoteOff, c.mKey, 0);
    RenderLeft(*engine, second / 4);
    EXPECT_FALSE(engine->Core().Voice(0).IsActive()) << "the voice stops once its envelope is idle";
    if (c.mMode == 1)
    {
        EXPECT_FALSE(engine->Core().Voice(0).Wavetable(0).IsPlaying()) << "told 18 when the voice stopped";
    }
    EXPECT_LT(ToneRms(RenderLeft(*engine, 10)), 1e-6);
}

// The expected frequency is 261.62 x 2^((key - 60) / 12): key 69 gives about 440 Hz and key 45
// about 110 Hz. The cases at 48000 and 96000 Hz show that the pitch does not move with the sample
// rate.
INSTANTIATE_TEST_SUITE_P(SynthModes, VoicePitch,
                         ::testing::Values(PitchCase{0, 60, 261.62}, PitchCase{0, 69, 261.62 * std::pow(2.0, 9 / 12.0)},
                                           PitchCase{0, 45, 261.62 * std::pow(2.0, -15 / 12.0)},
                                           PitchCase{2, 60, 261.62}, PitchCase{2, 81, 261.62 * std::pow(2.0, 21 / 12.0)},
                                           PitchCase{1, 60, 261.62}, PitchCase{1, 84, 261.62 * 4.0},
                                           PitchCase{1, 69, 261.62 * std::pow(2.0, 9 / 12.0), 48000.0f},
                                           PitchCase{0, 69, 261.62 * std::pow(2.0, 9 / 12.0), 48000.0f},
                                           PitchCase{2, 57, 261.62 * std::pow(2.0, -3 / 12.0), 96000.0f}),
                         [](const ::testing::TestParamInfo<PitchCase>& info) {
                             // Test names must be unique within the suite. Mode 0 with key 69 runs
                             // at two rates, so the rate has to be part of the name, as in
                             // Mode0Key69At48000.
                             return "Mode" + std::to_string(info.param.mMode) + "Key" + std::to_string(info.param.mKey) +
                                    "At" + std::to_string(static_cast<int>(info.param.mRate));
                         });

TEST(VoicePlay, PitchWheelBendsByTheDefaultSevenSemitones)
{
    ScopedSampleRate rate(44100.0f);
    FlushDenormals ftz;
    TestEngine engine;
    PrepareFirstInstrument(*engine);
    engine->Setter().SetSynthMode(0, -1);
    engine->Core().PerformanceState().SetPitchWheel(1.0f);
    engine->Core().PushNoteEvent(CSynthCore::kNoteOn, 60, 100);
    RenderLeft(*engine, 200);
    // Seven semitones above 261.62 Hz is about 392 Hz. Six or eight would give about 370 or 415,
    // so a tolerance of 2 Hz pins the range down.
    EXPECT_NEAR(Pitch(RenderLeft(*engine, 1000), 44100.0), 261.62 * std::pow(2.0, 7 / 12.0), 2.0);
}

TEST(VoicePlay, MatrixKeyPitchOnOscillatorAAddsAQuarterOfTheKeyTracking)
{
    ScopedSampleRate rate(44100.0f);
    FlushDenormals ftz;
    TestEngine engine;
    PrepareFirstInstrument(*engine);
    RouteOscAThroughTheMixer(*engine);
    for (int v = 0; v < kVoiceCount; ++v)
        engine->Setter().ApplyMatrixLine(v, 4, 1 << 15, 1.0f, true);
    engine->Setter().SetSynthMode(2, -1);
    // Key 72 makes the extra term visible; at key 60 it would be 12 x 0 / 48 = 0. The result
    // should be about 622 Hz, against 523 Hz from key tracking alone.
    engine->Core().PushNoteEvent(CSynthCore::kNoteOn, 72, 100);
    RenderLeft(*engine, 200);
    // 12 semitones of key tracking plus 12 x (72 - 60) / 48 = 3 more.
    EXPECT_NEAR(Pitch(RenderLeft(*engine, 1000), 44100.0), 261.62 * std::pow(2.0, 15 / 12.0), 3.0);
}

TEST(VoicePlay, AllNotesOffStopsHeldVoicesAtOnceWhileReleasesGoOn)
{
    // Asked for directly (the panic parameters) or as a note off of key -1.
    for (bool asNoteEvent : {false, true})
    {
        ScopedSampleRate rate(44100.0f);
        FlushDenormals ftz;
        TestEngine engine;
        PrepareFirstInstrument(*engine);
        // A long release, so that a voice which falls silent within a few blocks was stopped and
        // did not simply fade out.
        for (int v = 0; v < kVoiceCount; ++v)
            engine->Core().Voice(v).Adsr(0).SetReleaseTime(2000.0f);
        engine->Setter().SetSynthMode(0, -1);
        // Init leaves one voice, and this test needs one held and one releasing at the same time.
        // The count is set first, then AssignVoices puts it to use.
        engine->mVoiceCount = 2;
        engine->AssignVoices(false);
        const CVoice& held = engine->Core().Voice(0);
        const CVoice& releasing = engine->Core().Voice(1);

        engine->Core().PushNoteEvent(CSynthCore::kNoteOn, 60, 100);
        engine->Core().PushNoteEvent(CSynthCore::kNoteOn, 67, 100);
        RenderLeft(*engine, 100);
        engine->Core().PushNoteEvent(CSynthCore::kNoteOff, 67, 0);
        RenderLeft(*engine, 10);
        // These must hold before the stop: a voice that had not started would pass the later check
        // for being inactive without proving anything.
        ASSERT_TRUE(held.IsActive());
        ASSERT_TRUE(releasing.IsActive());
        ASSERT_EQ(releasing.Adsr(0).GetStage(), CEnvelopeADSR::kRelease);

        if (asNoteEvent)
            engine->Core().PushNoteEvent(CSynthCore::kNoteOff, CNoteRing::kAllNotesOff, 0);
        else
            engine->Core().AllNotesOff();
        // The direct call stops held voices on the spot, while the note event waits in the queue,
        // so only the direct way can be checked before a block is rendered.
        if (!asNoteEvent)
        {
            EXPECT_EQ(held.Adsr(0).GetStage(), CEnvelopeADSR::kIdle) << "stopped before the next block";
        }
        RenderLeft(*engine, 1);
        EXPECT_FALSE(held.IsActive()) << "no release tail for a key still down, " << asNoteEvent;
        EXPECT_TRUE(releasing.IsActive()) << "a release already running goes on, " << asNoteEvent;
        EXPECT_EQ(releasing.Adsr(0).GetStage(), CEnvelopeADSR::kRelease);
        // The stage alone could be right while the sound is cut, so the release must also be
        // heard.
        EXPECT_GT(ToneRms(RenderLeft(*engine, 5)), 0.0);
    }
}

// The all-notes-off stops the voices when it is asked for, under the hold in force then, and
// again when its queued entry is taken at the next block, under the hold in force then.
TEST(VoicePlay, AllNotesOffStopsWhenAskedAndAgainAtTheNextBlock)
{
    // The hold setting is flipped between the call and the next block, so the immediate stop and
    // the queued one each meet a different setting.
    struct Case
    {
        const char* name;
        bool holdWhenAsked;
        CEnvelopeLoop::Stage after; // the second instrument's amplifier envelope, one block later
    };
    const Case cases[] = {
        {"a release running without hold is ended by the queued stop once hold comes on", false, CEnvelopeLoop::kEnd},
        {"a note under hold ends, even when hold goes off", true, CEnvelopeLoop::kEnd},
    };
    for (const Case& c : cases)
    {
        ScopedSampleRate rate(44100.0f);
        FlushDenormals ftz;
        TestEngine engine;
        PrepareSecondInstrument(*engine);
        // The release lasts far longer than the few blocks rendered, so an envelope found at kEnd
        // was stopped and did not run out.
        for (int v = 0; v < kVoiceCount; ++v)
            engine->Core().Voice(v).LoopEnvelope(1).SetTime(4, 2000.0f);
        engine->Setter().SetSynthMode(1, -1);
        const auto hold = [&](bool on) {
            for (int v = 0; v < kVoiceCount; ++v)
                engine->Core().Voice(v).SetHold(on);
        };
        const CEnvelopeLoop& env = engine->Core().Voice(0).LoopEnvelope(1);

        hold(c.holdWhenAsked);
        engine->Core().PushNoteEvent(CSynthCore::kNoteOn, 60, 100);
        RenderLeft(*engine, 50);
        engine->Core().PushNoteEvent(CSynthCore::kNoteOff, 60, 0);
        RenderLeft(*engine, 5);
        // Without hold the note off starts the release at once. Under hold the envelope stays out
        // of its release stage and only marks the release as pending.
        ASSERT_EQ(env.GetStage() == CEnvelopeLoop::kRelease, !c.holdWhenAsked) << c.name;
        ASSERT_EQ(env.ReleasePending(), c.holdWhenAsked) << c.name;

        engine->Core().AllNotesOff();
        // This must come after AllNotesOff and before the block: the call has then acted under the
        // old setting, and the queued entry will act under the new one.
        hold(!c.holdWhenAsked);
        RenderLeft(*engine, 1);
        EXPECT_EQ(env.GetStage(), c.after) << c.name;
        EXPECT_FALSE(env.ReleasePending()) << c.name;
    }
}

TEST(VoicePlay, AVoiceStaysActiveWhileItsSecondAmplifierEnvelopeRuns)
{
    ScopedSampleRate rate(44100.0f);
    FlushDenormals ftz;
    TestEngine engine;
    PrepareFirstInstrument(*engine);
    for (int v = 0; v < kVoiceCount; ++v)
    {
        // A release of 1 against 300 leaves a long stretch in which only the second envelope keeps
        // the voice going.
        engine->Core().Voice(v).Adsr(0).SetReleaseTime(1.0f);
        engine->Core().Voice(v).LoopEnvelope(1).SetTime(4, 300.0f); // a long release
    }
    engine->Setter().SetSynthMode(2, -1);
    engine->Core().PushNoteEvent(CSynthCore::kNoteOn, 60, 100);
    RenderLeft(*engine, 50);
    engine->Core().PushNoteEvent(CSynthCore::kNoteOff, 60, 0);

    const CVoice& voice = engine->Core().Voice(0);
    bool sawAmpIdleWhileLoopRuns = false;
    // The limit keeps the test from running forever if the voice does not stop; the final check
    // then fails.
    for (int b = 0; b < 2000 && voice.IsActive(); ++b)
    {
        RenderLeft(*engine, 1);
        if (voice.Adsr(0).IsSilent() && !voice.LoopEnvelope(1).IsDone())
        {
            sawAmpIdleWhileLoopRuns = true;
            EXPECT_TRUE(voice.IsActive());
        }
    }
    // Without this the test would pass when both envelopes end together and the check inside the
    // loop is not reached.
    EXPECT_TRUE(sawAmpIdleWhileLoopRuns);
    EXPECT_FALSE(voice.IsActive()) << "stops once both envelopes are done";
}

TEST(VoicePlay, PlayingAllVoicesAllocatesNothingAndTakesNoLock)
{
    FlushDenormals ftz;
    TestEngine engine;
    PrepareFirstInstrument(*engine);
    RouteOscAThroughTheMixer(*engine);
    engine->Setter().SetSynthMode(2, -1);
    engine->mVoiceCount = 32;
    engine->AssignVoices(false);
    engine->SetChorusOn(true);
    engine->SetDelayOn(true);
    // Two blocks run before the counters exist, so setup and work done only at the start are not
    // counted.
    RenderLeft(*engine, 2);

    float left[kBlockFrames], right[kBlockFrames];
    AllocationCounter counter;
    LockCounter locks;
    for (int b = 0; b < 400; ++b)
    {
        // One note on every fourth block, 100 in all, walking through keys 40 to 79 and then
        // starting again at 40.
        if (b % 4 == 0)
            engine->Core().PushNoteEvent(CSynthCore::kNoteOn, 40 + (b / 4) % 40, 100);
        // Each key is released 25 note-ons after its own: key 40 starts in block 0 and ends in
        // block 102. At most 26 keys are down at once, fewer than the 32 voices, and 25 are still
        // held when the loop ends.
        if (b % 4 == 2 && b > 100)
            engine->Core().PushNoteEvent(CSynthCore::kNoteOff, 40 + (b / 4 - 25) % 40, 0);
        engine->Render(left, right);
    }
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_EQ(locks.Count(), 0u);
    int active = 0;
    for (int v = 0; v < kVoiceCount; ++v)
        active += engine->Core().Voice(v).IsActive() ? 1 : 0;
    // Shows that the zero counts were earned with many voices sounding; the 25 keys still held
    // leave some margin over 20.
    EXPECT_GT(active, 20);
}

TEST(VoicePlay, WavetablesRestartOnTheirNewPitchAfterTheVoiceStopped)
{
    ScopedSampleRate rate(44100.0f);
    FlushDenormals ftz;
    TestEngine engine;
    PrepareSecondInstrument(*engine);
    engine->Setter().SetSynthMode(1, -1);
    const COscTable& osc = engine->Core().Voice(0).Wavetable(0);

    engine->Core().PushNoteEvent(CSynthCore::kNoteOn, 60, 100);
    RenderLeft(*engine, 50);
    EXPECT_NEAR(osc.SmoothedFrequency(), 261.62f, 0.5f);
    engine->Core().PushNoteEvent(CSynthCore::kNoteOff, 60, 0);
    // Long enough for the release to finish, since the restart under test begins from a stopped
    // voice.
    RenderLeft(*engine, 500);
    ASSERT_FALSE(engine->Core().Voice(0).IsActive());
    EXPECT_FALSE(osc.IsPlaying());

    engine->Core().PushNoteEvent(CSynthCore::kNoteOn, 72, 100);
    // Just one block, so a frequency that glided up from 261.62 Hz would probably still be short
    // of 523.24.
    RenderLeft(*engine, 1);
    EXPECT_TRUE(osc.IsPlaying());
    EXPECT_NEAR(osc.SmoothedFrequency(), 2.0f * 261.62f, 1.0f) << "no glide from the last note's pitch";
}

// A note whose on and off come in one block, or a block apart (a sequencer's shortest drum
// note, a console's "note on" and "note off" in one command), still sounds and then ends.
TEST(VoicePlay, ANoteEndedInTheBlockItBeganStillSounds)
{
    for (const int blocksHeld : {0, 1, 4})
    {
        SCOPED_TRACE(blocksHeld);
        ScopedSampleRate rate(48000.0f);
        FlushDenormals ftz;
        TestEngine engine;
        PrepareFirstInstrument(*engine);
        engine->Setter().SetSynthMode(0, -1);
        engine->Core().PushNoteEvent(CSynthCore::kNoteOn, 60, 100);
        // With 0 no block is rendered here, so the note on and the note off wait in the queue
        // together and are taken by the same block.
        std::vector<float> out = RenderLeft(*engine, blocksHeld);
        engine->Core().PushNoteEvent(CSynthCore::kNoteOff, 60, 0);
        const std::vector<float> tail = RenderLeft(*engine, 40);
        // The peak is taken over the held part and the tail together, since a very short note may
        // reach its peak only after the note off.
        out.insert(out.end(), tail.begin(), tail.end());
        float peak = 0.0f;
        for (float s : out)
            peak = std::max(peak, std::fabs(s));
        // Silent (0) when the gate was open for a block or less; 0.02 and 0.036 measured.
        EXPECT_GT(peak, 0.01f);
        EXPECT_FALSE(engine->Core().Voice(0).IsActive()) << "the release (5 ms) has ended";
    }
}
