/*
 * Drives a performance state with key, wheel and pressure events and checks the voices and signal
 * blocks that result. A note event reaches a tracker, which picks voices by play mode, key range
 * and age; Process then writes gate, pitch, velocity and controller values into the blocks of
 * outputs that have users. Events alone change state but write no blocks, so most tests pair an
 * event with a Process call. The glide and controller speeds depend on the sample rate in force,
 * so tests that change it do so before building the state.
 */
#include "engine/src/core/CBlockPool.h"
#include "engine/src/core/CSampleRate.h"
#include "engine/src/core/EngineConstants.h"
#include "engine/src/notes/CNoteTracker.h"
#include "engine/src/notes/CPerformanceState.h"

#include "ScopedSampleRate.h"
#include "common/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace Velmora::Processor;
using SolvaneTest::ScopedSampleRate;

namespace
{
// A performance state whose per-voice gate, key pitch and velocity outputs are in use, as the
// default routing leaves them.
struct Performance
{
    // Declared before the state, so it outlives it: the state takes its blocks from this pool.
    std::unique_ptr<CBlockPool> pool = std::make_unique<CBlockPool>();
    std::unique_ptr<CPerformanceState> state = std::make_unique<CPerformanceState>();

    // Acquires three outputs for each of the 32 voices. Without a user an output has no block, and
    // the accessors below would have nothing to read.
    Performance()
    {
        state->Init(*pool);
        for (int v = 0; v < CPerformanceState::kVoices; ++v)
        {
            state->AcquireOutput(CPerformanceState::kGateOut, v);
            state->AcquireOutput(CPerformanceState::kKeyPitchOut, v);
            state->AcquireOutput(CPerformanceState::kVelocityOut, v);
        }
    }

    CNoteTracker& Tracker() { return state->Tracker(0); }

    const float* Block(int outputId, int voice) const
    {
        return SourceSamples(&state->Output(outputId, voice)->Slot());
    }
    const float* Gate(int voice) const { return Block(CPerformanceState::kGateOut, voice); }
    // Reads the first sample alone: key pitch and velocity are control-rate outputs, whereas the
    // gate is checked over the whole block.
    float KeyPitch(int voice) const { return Block(CPerformanceState::kKeyPitchOut, voice)[0]; }
    float Velocity(int voice) const { return Block(CPerformanceState::kVelocityOut, voice)[0]; }

    // A key event at the start of a block, then the block's processing.
    void Press(int key, int velocity = 100)
    {
        state->NoteOn(key, velocity);
        state->Process();
    }
    void Release(int key)
    {
        state->NoteOff(key);
        state->Process();
    }
};

bool AllEqual(const float* block, float value)
{
    for (int i = 0; i < kBlockFrames; ++i)
        if (block[i] != value)
            return false;
    return true;
}

// A new attack on an open gate shows as 1, 0, 1, 1 and so on: the zero is the second sample, not
// the first.
bool IsDip(const float* block)
{
    if (block[0] != 1.0f || block[1] != 0.0f)
        return false;
    for (int i = 2; i < kBlockFrames; ++i)
        if (block[i] != 1.0f)
            return false;
    return true;
}

// One unit is 48 semitones and key 60 is 0, so key 67 gives 7 / 48, about 0.1458. It is written as
// two multiplications because tests compare the result exactly, and a division by 48 could round
// differently.
float ExpectedKeyPitch(float pitch)
{
    return (pitch - 60.0f) * 0.25f * 0.083333336f;
}
}

// ---------------------------------------------------------------------------------------------
// Note sequences per play mode. Each step is a key event; after the block that follows it the
// listed voices must show the state given: "v:key" plays key (gate on), "v:key~" plays key with a
// gate that was not re-attacked in this block, "v:key!" re-attacked (one-sample dip), "v:off" gate
// closed.

struct Step
{
    const char* event; // "+60" press, "-60" release
    const char* expect;
};

struct SequenceCase
{
    const char* name;
    int mode;
    int voices;
    bool unison;
    bool legato;
    std::vector<Step> steps;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the bytes of the
// struct.
void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

class NoteSequence : public testing::TestWithParam<SequenceCase>
{
};

TEST_P(NoteSequence, VoicesAndPitchesFollowThePlayMode)
{
    const SequenceCase& c = GetParam();
    Performance p;
    p.state->AssignVoices(c.voices, c.unison, c.mode);
    p.Tracker().SetLegato(c.legato);
    // Two blocks, because a gate change is written in two successive blocks. After them nothing is
    // pending from the assignment, and the first step starts from a settled gate.
    p.state->Process();
    p.state->Process();

    int stepIndex = 0;
    for (const Step& step : c.steps)
    {
        ++stepIndex;
        const int key = std::atoi(step.event + 1);
        if (step.event[0] == '+')
            p.Press(key);
        else
            p.Release(key);

        std::istringstream expectations(step.expect);
        std::string item;
        while (expectations >> item)
        {
            // Splits an item such as "0:55!" into voice 0 and "55!". std::stoi stops at the first
            // character that is not a digit, so the marker does not disturb the key number.
            const auto colon = item.find(':');
            const int voice = std::stoi(item.substr(0, colon));
            const std::string what = item.substr(colon + 1);
            const std::string where = std::string(c.name) + " step " + std::to_string(stepIndex) + " (" + step.event + ") voice " +
                                      std::to_string(voice);
            // Both the gate flag and the block it was written to must be closed; an unlisted voice
            // is checked the same way.
            if (what == "off")
            {
                EXPECT_FALSE(p.state->GateValue(voice)) << where;
                EXPECT_TRUE(AllEqual(p.Gate(voice), 0.0f)) << where;
                continue;
            }
            const int expectedKey = std::stoi(what);
            EXPECT_TRUE(p.state->GateValue(voice)) << where;
            EXPECT_EQ(p.state->VoiceNote(voice), expectedKey) << where;
            EXPECT_EQ(p.KeyPitch(voice), ExpectedKeyPitch(static_cast<float>(expectedKey))) << where;
            // An item without a marker leaves the attack unchecked, as with a first press, where
            // the gate opens from closed and has no dip.
            if (what.back() == '~')
            {
                EXPECT_TRUE(AllEqual(p.Gate(voice), 1.0f)) << where << ": no new attack expected";
            }
            else if (what.back() == '!')
            {
                EXPECT_TRUE(IsDip(p.Gate(voice))) << where << ": a new attack expected";
            }
        }
    }
}

// Shared pattern: taking a voice over attacks again, giving it back to a waiting key does not. In
// the two-voice rotation, 60 goes to voice 1 because the position advances before use, 62 to voice
// 0, and 64 takes voice 1 from 60, which returns when 64 is released. With four voices, 67 finds
// voice 1 still busy with 60 and goes on to the freed voice 2. First-free takes the lowest free
// voice and, when none is left, the last one.
const SequenceCase kSequences[] = {
    {"LowNoteMovesBackWithoutAttack", CNoteTracker::kLowNote, 1, false, false,
     {{"+60", "0:60"}, {"+55", "0:55!"}, {"+58", "0:55~"}, {"-55", "0:58~"}, {"-58", "0:60~"}, {"-60", "0:off"}}},
    {"LowNoteKey127PlaysAlone", CNoteTracker::kLowNote, 1, false, false, {{"+127", "0:127"}, {"-127", "0:off"}, {"+100", "0:100"}}},
    {"HighNoteIgnoresLowerAndReturnsToIt", CNoteTracker::kHighNote, 1, false, false,
     {{"+60", "0:60"}, {"+55", "0:60~"}, {"+64", "0:64!"}, {"-64", "0:60~"}, {"-60", "0:55~"}, {"-55", "0:off"}}},
    {"LastNoteReturnsToTheMostRecent", CNoteTracker::kLastNote, 1, false, false,
     {{"+60", "0:60"}, {"+67", "0:67!"}, {"+64", "0:64!"}, {"-64", "0:67~"}, {"-60", "0:67~"}, {"-67", "0:off"}}},
    {"LastNoteLegatoChangesPitchOnly", CNoteTracker::kLastNote, 1, false, true,
     {{"+60", "0:60"}, {"+64", "0:64~"}, {"-64", "0:60~"}, {"-60", "0:off"}, {"+62", "0:62"}}},
    {"LastNoteOnlyVoiceZeroWithoutUnison", CNoteTracker::kLastNote, 4, false, false, {{"+60", "0:60 1:off 2:off 3:off"}}},
    {"UnisonStacksEveryVoice", CNoteTracker::kLastNote, 8, true, false,
     {{"+60", "0:60 1:60 2:60 3:60 4:60 5:60 6:60 7:60 8:off"},
      {"+62", "0:62! 3:62! 7:62! 8:off"},
      {"-62", "0:60~ 7:60~"},
      {"-60", "0:off 1:off 2:off 3:off 4:off 5:off 6:off 7:off"}}},
    {"UnisonOfPolyModeIsLowNote", CNoteTracker::kFirstFree, 4, true, false,
     {{"+60", "0:60 3:60"}, {"+64", "0:60~ 3:60~"}, {"+55", "0:55! 3:55!"}}},
    {"RotatingTakesOverTheNextVoiceAndGivesItBack", CNoteTracker::kRotating, 2, false, false,
     {{"+60", "1:60 0:off"}, {"+62", "0:62 1:60"}, {"+64", "1:64! 0:62"}, {"-64", "1:60~ 0:62"}, {"-60", "1:off 0:62"},
      {"-62", "0:off 1:off"}}},
    {"RotatingSkipsBusyVoices", CNoteTracker::kRotating, 4, false, false,
     {{"+60", "1:60"}, {"+62", "2:62"}, {"+64", "3:64"}, {"-62", "2:off"}, {"+65", "0:65"}, {"+67", "2:67"}}},
    {"FirstFreeTakesOverTheLastVoice", CNoteTracker::kFirstFree, 2, false, false,
     {{"+60", "0:60 1:off"}, {"+62", "0:60 1:62"}, {"+64", "0:60 1:64!"}, {"-64", "1:62~"}, {"-62", "1:off 0:60"},
      {"+65", "1:65"}, {"-60", "0:off 1:65"}}},
};

// GoogleTest builds the test names from these, so each case name must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(PlayModes, NoteSequence, testing::ValuesIn(kSequences),
                         [](const testing::TestParamInfo<SequenceCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------

TEST(NoteTracker, GateIsWrittenInTheBlockAfterAChangeAndOnceMore)
{
    Performance p;
    p.state->AssignVoices(1, false, CNoteTracker::kLastNote);
    p.state->Process();
    p.state->Process();
    EXPECT_EQ(p.state->GateUpdate(0), 0);

    p.state->NoteOn(60, 90);
    // The count is the number of blocks still to be written: 2 after a change, 1 after the next
    // block, then 0. The second write is what turns a block with a dip back into plain ones;
    // without it the dip would stay in the block and repeat.
    EXPECT_EQ(p.state->GateUpdate(0), 2);
    EXPECT_EQ(p.state->LastVoice(), 0);
    p.state->Process();
    EXPECT_TRUE(AllEqual(p.Gate(0), 1.0f));
    EXPECT_EQ(p.state->GateUpdate(0), 1);
    EXPECT_FLOAT_EQ(p.Velocity(0), 90.0f / 127.0f);
    p.state->Process();
    EXPECT_EQ(p.state->GateUpdate(0), 0);
    EXPECT_TRUE(AllEqual(p.Gate(0), 1.0f));

    // Retrigger: one block with the dip, then ones again.
    p.state->NoteOn(64, 30);
    p.state->Process();
    EXPECT_TRUE(IsDip(p.Gate(0)));
    EXPECT_FLOAT_EQ(p.Velocity(0), 30.0f / 127.0f);
    p.state->Process();
    EXPECT_TRUE(AllEqual(p.Gate(0), 1.0f));

    // Moving back to a held key sends no velocity: the last one stays.
    p.Release(64);
    EXPECT_EQ(p.state->VoiceNote(0), 60);
    // Key 60 was pressed with velocity 90, but the voice keeps the 30 of key 64, the last key that
    // attacked.
    EXPECT_FLOAT_EQ(p.Velocity(0), 30.0f / 127.0f);

    p.Release(60);
    EXPECT_TRUE(AllEqual(p.Gate(0), 0.0f));
    // A note on and its note off before the same block: the block ends with the gate closed.
    p.state->NoteOn(70, 100);
    p.state->NoteOff(70);
    p.state->Process();
    EXPECT_TRUE(AllEqual(p.Gate(0), 0.0f));
    // Closing the gate does not clear the note: the voice keeps the last key it was given, which a
    // later glide can start from.
    EXPECT_EQ(p.state->VoiceNote(0), 70);
}

TEST(NoteTracker, RepeatedPressAndReleaseOfAKeyNotDownAreIgnored)
{
    Performance p;
    p.state->AssignVoices(2, false, CNoteTracker::kFirstFree);
    p.Press(60);
    // If the repeat counted as a new note it would take voice 1, which is why that voice's gate is
    // checked as well as the counts.
    p.Press(60);
    EXPECT_EQ(p.Tracker().KeysDown(), 1);
    EXPECT_EQ(p.Tracker().HeldNotes(), 1);
    EXPECT_FALSE(p.state->GateValue(1));
    p.Release(61);
    EXPECT_EQ(p.Tracker().KeysDown(), 1);
    EXPECT_TRUE(p.state->GateValue(0));
}

TEST(NoteTracker, AllNotesOffClosesEveryGateAndForgetsKeys)
{
    Performance p;
    p.state->AssignVoices(4, false, CNoteTracker::kRotating);
    p.Press(60);
    p.Press(62);
    p.Press(64);
    // A note off for key -1 means all notes off, the same value the note ring delivers for it.
    p.Release(-1);
    for (int v = 0; v < 4; ++v)
        EXPECT_FALSE(p.state->GateValue(v)) << v;
    EXPECT_EQ(p.Tracker().KeysDown(), 0);
    EXPECT_EQ(p.Tracker().HeldNotes(), 0);
    EXPECT_EQ(p.Tracker().AgeCounter(), 0);
    for (int k = 0; k < 128; ++k)
        EXPECT_FALSE(p.Tracker().IsKeyDown(k)) << k;
    // Keys play again afterwards.
    p.Press(62);
    // The voice is looked up through the rotation position, so the test does not depend on where
    // all notes off leaves the rotation.
    EXPECT_TRUE(p.state->GateValue(p.Tracker().Voice(p.Tracker().RotationPosition())));
}

TEST(NoteTracker, TrackersWithoutVoicesOrOutsideTheirRangeIgnoreNotes)
{
    Performance p;
    p.state->AssignVoices(1, false, CNoteTracker::kLastNote);
    // Tracker 1 covers the whole keyboard too, but has no voices.
    EXPECT_EQ(p.state->Tracker(1).VoiceCount(), 0);
    p.Press(60);
    EXPECT_EQ(p.state->Tracker(1).KeysDown(), 0);
    EXPECT_EQ(p.Tracker().KeysDown(), 1);

    p.state->SetKeyRange(0, 40, 80);
    // Key 81 lies just above the range 40 to 80, so the tracker ignores it. Key 70 is inside the
    // range but is refused while the channel word is 3 and accepted once it is 0 again.
    p.Press(81);
    EXPECT_EQ(p.Tracker().KeysDown(), 1);
    p.state->SetChannelWord(0, 3);
    p.Press(70);
    EXPECT_EQ(p.Tracker().KeysDown(), 1);
    p.state->SetChannelWord(0, 0);
    p.Press(70);
    EXPECT_EQ(p.Tracker().KeysDown(), 2);
}

TEST(NoteTracker, AssignVoicesBuildsTheListForCountUnisonAndMode)
{
    // The first three fields go in; the last two are the number of voices listed and the mode the
    // tracker ends up with.
    struct Case
    {
        int count;
        bool unison;
        int mode;
        int listed;
        int trackerMode;
    };
    // Counts are limited to 1 to 32, so 0 lists one voice and 40 lists 32. Modes 0 and 1 spread
    // notes over the voices; with one voice or with unison they become mode 3. Modes 3 to 5 list a
    // single voice unless unison stacks them.
    const Case cases[] = {
        {1, false, 1, 1, 3},  {1, false, 0, 1, 3},   {1, false, 5, 1, 5}, {4, false, 0, 4, 0},
        {4, false, 1, 4, 1},  {4, false, 5, 1, 5},   {4, false, 3, 1, 3}, {4, true, 0, 4, 3},
        {4, true, 4, 4, 4},   {16, true, 5, 16, 5},  {32, false, 1, 32, 1}, {32, true, 3, 32, 3},
        {0, false, 0, 1, 3},  {40, false, 1, 32, 1},
    };
    for (const Case& c : cases)
    {
        Performance p;
        // Start from a full, busy list so that assignment must also close gates.
        p.state->AssignVoices(32, false, CNoteTracker::kFirstFree);
        // Keys 40 to 71, one for each of the 32 voices, so every gate is open before the new
        // assignment.
        for (int k = 0; k < 32; ++k)
            p.state->NoteOn(40 + k, 100);
        p.state->Process();

        p.state->AssignVoices(c.count, c.unison, c.mode);
        const CNoteTracker& t = p.Tracker();
        EXPECT_EQ(t.VoiceCount(), c.listed) << c.count << " " << c.unison << " " << c.mode;
        EXPECT_EQ(t.PlayMode(), c.trackerMode) << c.count << " " << c.unison << " " << c.mode;
        for (int i = 0; i < t.VoiceCount(); ++i)
            EXPECT_EQ(t.Voice(i), i);
        // Voices that dropped out of the list must be closed, since no later note off would reach
        // them through the tracker.
        for (int v = c.listed; v < 32; ++v)
            EXPECT_FALSE(p.state->GateValue(v)) << v;
    }
}

TEST(NoteTracker, FullVoiceListWarnsOnStandardOutputAndStaysUnchanged)
{
    Performance p;
    p.state->AssignVoices(32, false, CNoteTracker::kFirstFree);
    testing::internal::CaptureStdout();
    p.Tracker().AddVoice(5);
    // Pushes the message out of the stdio buffer so that the captured text is complete when it is
    // compared.
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Couldn't affect voice. Not enough space\n");
    EXPECT_EQ(p.Tracker().VoiceCount(), 32);
    EXPECT_EQ(p.Tracker().Voice(31), 31);
}

TEST(NoteTracker, RemovingAVoiceShiftsLaterEntriesAndTheRotation)
{
    Performance p;
    p.state->AssignVoices(4, false, CNoteTracker::kRotating);
    p.Press(60); // entry 1
    p.Press(62); // entry 2
    EXPECT_EQ(p.Tracker().RotationPosition(), 2);
    // The entries become voices 1, 2 and 3, and notes 60 and 62 move down with their voices. The
    // position drops from 2 to 1, so it still points at voice 2; left at 2 it would skip a voice
    // on the next note.
    p.state->RemoveVoice(0);
    EXPECT_EQ(p.Tracker().VoiceCount(), 3);
    EXPECT_EQ(p.Tracker().Voice(0), 1);
    EXPECT_EQ(p.Tracker().EntryNote(0), 60);
    EXPECT_EQ(p.Tracker().EntryNote(1), 62);
    EXPECT_EQ(p.Tracker().RotationPosition(), 1);
    p.state->RemoveVoice(17); // not listed
    EXPECT_EQ(p.Tracker().VoiceCount(), 3);
}

// Every key pressed gets a stamp; after 128 stamps the counter restarts and the keys still down
// are renumbered in their order, so the most recent key stays the most recent.
TEST(NoteTracker, KeyAgeWrapKeepsKeysDownAndTheirOrder)
{
    Performance p;
    p.state->AssignVoices(1, false, CNoteTracker::kLastNote);
    p.Press(40);
    p.Press(45);
    // Keys 40 and 45 hold stamps 0 and 1, so the 127th press of 70 brings the 129th stamp and the
    // restart. The remaining presses then run on the renumbered keys.
    for (int i = 0; i < 130; ++i)
    {
        p.Press(70);
        p.Release(70);
    }
    const CNoteTracker& t = p.Tracker();
    EXPECT_TRUE(t.IsKeyDown(40));
    EXPECT_TRUE(t.IsKeyDown(45));
    EXPECT_FALSE(t.IsKeyDown(70));
    EXPECT_EQ(t.KeysDown(), 2);
    EXPECT_LT(t.AgeCounter(), 128);
    EXPECT_LT(t.KeyAge(40), t.KeyAge(45));
    EXPECT_LT(t.KeyAge(45), t.AgeCounter());
    // Every stamp stays within the counter and unique.
    p.Press(80);
    // Inserting a stamp that is already present reports false. Two keys with the same stamp would
    // leave last-note priority without an answer.
    std::set<int> stamps;
    for (int k = 0; k < 128; ++k)
        if (t.IsKeyDown(k))
        {
            EXPECT_LE(t.KeyAge(k), 128);
            EXPECT_TRUE(stamps.insert(t.KeyAge(k)).second) << k;
        }
    // Last-note priority still returns to the most recent waiting key.
    p.Release(80);
    EXPECT_EQ(p.state->VoiceNote(0), 45);
    p.Release(45);
    EXPECT_EQ(p.state->VoiceNote(0), 40);
    EXPECT_TRUE(p.state->GateValue(0));
    p.Release(40);
    EXPECT_FALSE(p.state->GateValue(0));
    EXPECT_EQ(t.KeysDown(), 0);
}

TEST(NoteTracker, KeyAgeWrapsAfter129Stamps)
{
    Performance p;
    p.state->AssignVoices(1, false, CNoteTracker::kLastNote);
    p.Press(30);
    // Key 30 takes stamp 0 and these 127 presses take 1 to 127, which leaves the counter at 128,
    // one stamp short of the restart.
    for (int i = 1; i < 128; ++i)
    {
        p.Press(31);
        p.Release(31);
    }
    EXPECT_EQ(p.Tracker().AgeCounter(), 128);
    p.Press(32); // stamp 128: the counter passes 128 and restarts
    // Keys still down are numbered again from 0 in their old order: 30 gets 0 and 32 gets 1, so
    // the next stamp is 2. Key 31 is up and takes no number.
    EXPECT_EQ(p.Tracker().KeyAge(30), 0);
    EXPECT_EQ(p.Tracker().KeyAge(32), 1);
    EXPECT_EQ(p.Tracker().AgeCounter(), 2);
}

// ---------------------------------------------------------------------------------------------
// Portamento.

TEST(Portamento, ModeOfTheSwitchPosition)
{
    struct Case
    {
        float value;
        int mode;
    };
    // The switch is split into thirds, and each boundary belongs to the upper part: 0.333 is still
    // mode 0, while the float nearest to one third is already mode 1. The top value 1.0 stays in
    // mode 2.
    const Case cases[] = {{0.0f, 0}, {0.333f, 0}, {0.33333334f, 1}, {0.5f, 1}, {0.6666f, 1}, {0.6666667f, 2}, {1.0f, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(CNoteTracker::PortamentoModeFor(c.value), c.mode) << c.value;
}

TEST(Portamento, LongestTimeMovesTheKeyPitch0_00635SemitonesPerBlock)
{
    Performance p;
    p.state->AssignVoices(1, false, CNoteTracker::kLastNote);
    CNoteTracker& t = p.Tracker();
    t.SetPortamentoMode(CNoteTracker::kPortamentoOverlapping);
    t.SetPortamentoTime(2000.0f);
    // The step is 12.7 divided by the time, in semitones per block at 44.1 kHz.
    EXPECT_EQ(t.GlideStep(), 12.7f / 2000.0f);
    EXPECT_FLOAT_EQ(t.GlideStep(), 0.00635f);

    // The first note jumps (overlapping mode), the second glides.
    p.Press(60);
    EXPECT_EQ(p.state->VoicePitch(0), 60.0f);
    p.Press(62);
    // Press already ran one block, so the first check expects one step. The expected value grows
    // by repeated float addition, as a glide does, rather than by multiplying the step by the
    // block number.
    float expected = 60.0f;
    for (int block = 1; block <= 5; ++block)
    {
        expected += t.GlideStep();
        EXPECT_FLOAT_EQ(p.state->VoicePitch(0), expected) << block;
        // The key pitch output follows the gliding pitch, not the key, which is 62 from the moment
        // of the press.
        EXPECT_EQ(p.KeyPitch(0), ExpectedKeyPitch(p.state->VoicePitch(0))) << block;
        EXPECT_TRUE(t.GlideActive());
        p.state->Process();
    }
    // It stops exactly on the key.
    for (int block = 0; block < 400; ++block)
        p.state->Process();
    EXPECT_EQ(p.state->VoicePitch(0), 62.0f);
    EXPECT_EQ(p.state->VoiceNote(0), 62);
}

TEST(Portamento, ZeroTimeOrSwitchOffJumps)
{
    for (bool switchOff : {false, true})
    {
        Performance p;
        p.state->AssignVoices(1, false, CNoteTracker::kLastNote);
        CNoteTracker& t = p.Tracker();
        t.SetPortamentoMode(switchOff ? CNoteTracker::kPortamentoOff : CNoteTracker::kPortamentoAlways);
        t.SetPortamentoTime(switchOff ? 500.0f : 0.0f);
        // A time of zero gives a step of 1 instead of a division by zero. The pitch still covers
        // the 24 semitones from 48 to 72 in one block, so that value does not act as a speed. With
        // the switch off, the step is computed from the time but has no effect.
        EXPECT_EQ(t.GlideStep(), switchOff ? 12.7f / 500.0f : 1.0f);
        p.Press(48);
        EXPECT_EQ(p.state->VoicePitch(0), 48.0f) << switchOff;
        p.Press(72);
        EXPECT_EQ(p.state->VoicePitch(0), 72.0f) << switchOff;
        EXPECT_EQ(t.EntryPitch(0), 72.0f);
    }
}

TEST(Portamento, AlwaysModeGlidesFromWhereTheVoiceWas)
{
    Performance p;
    p.state->AssignVoices(2, false, CNoteTracker::kFirstFree);
    CNoteTracker& t = p.Tracker();
    // Off for the first note, so voice 0 lands on 60 at once and remains there after the release.
    t.SetPortamentoMode(CNoteTracker::kPortamentoOff);
    p.Press(60); // voice 0 sits on 60
    p.Release(60);
    t.SetPortamentoMode(CNoteTracker::kPortamentoOverlapping); // acts as "always" in the poly modes
    t.SetPortamentoTime(100.0f);
    p.Press(64);
    // One block of 0.127 semitones from the old pitch. No key was down when 64 arrived, so a glide
    // that needed overlapping keys would have jumped to 64.
    EXPECT_FLOAT_EQ(p.state->VoicePitch(0), 60.0f + 12.7f / 100.0f);
}

TEST(Portamento, GlideLastsTheSameTimeAtEveryRate)
{
    for (float hz : {44100.0f, 48000.0f, 96000.0f})
    {
        // Must come before the state is built, and being declared first it is also restored after
        // the state is gone.
        ScopedSampleRate rate(hz);
        Performance p;
        p.state->AssignVoices(1, false, CNoteTracker::kLastNote);
        p.Tracker().SetPortamentoMode(CNoteTracker::kPortamentoOverlapping);
        p.Tracker().SetPortamentoTime(500.0f);
        p.Press(60);
        // Sent without Process, unlike Press, so that the loop below counts every block of the
        // glide.
        p.state->NoteOn(72, 100);
        int blocks = 0;
        // The block limit ends the test with a failure if the glide never arrives, instead of
        // hanging it.
        while (p.Tracker().EntryPitch(0) != 72.0f && blocks < 100000)
        {
            p.state->Process();
            ++blocks;
        }
        // 12 semitones at 12.7 / 500 semitones per 44.1 kHz block: 472.4 blocks of 32 / 44.1 ms.
        const double ms = blocks * kBlockFrames * 1000.0 / hz;
        // About 342.8 ms at each rate. At 96 kHz a block lasts a third of a millisecond, so the
        // same glide needs about 1028 blocks, each with a smaller step.
        EXPECT_NEAR(ms, 12.0 / (12.7 / 500.0) * kBlockFrames / 44.1, kBlockFrames / 44.1) << hz; // within a block
        if (hz == 44100.0f)
        {
            EXPECT_EQ(p.state->GlideRateFactor(), 1.0f);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Controllers.

TEST(Controllers, CoefficientsAreThe44_1kHzConstantsAndKeepTheirTimesElsewhere)
{
    {
        ScopedSampleRate rate(44100.0f);
        Performance p;
        // Compared exactly here, while other rates are checked against the formula 1 - exp(-1 /
        // frames). For 10 ms at 44.1 kHz that is 441 frames and about 0.002265; at 48 kHz it is
        // 480 frames and about 0.002081.
        EXPECT_EQ(p.state->SlowPitchWheelCoefficient(), 0.0022650044f);
        EXPECT_EQ(p.state->FastPitchWheelCoefficient(), 0.022420574f);
        EXPECT_EQ(p.state->ModWheelCoefficient(), 0.0075300848f);
        EXPECT_EQ(p.state->PressureCoefficient(), 0.0022650044f);
    }
    for (float hz : {48000.0f, 96000.0f})
    {
        ScopedSampleRate rate(hz);
        Performance p;
        const double perMs = hz / 1000.0;
        EXPECT_NEAR(p.state->SlowPitchWheelCoefficient(), 1.0 - std::exp(-1.0 / (10.0 * perMs)), 1e-7) << hz;
        EXPECT_NEAR(p.state->FastPitchWheelCoefficient(), 1.0 - std::exp(-1.0 / (1.0 * perMs)), 1e-7) << hz;
        EXPECT_NEAR(p.state->ModWheelCoefficient(), 1.0 - std::exp(-1.0 / (3.0 * perMs)), 1e-7) << hz;
        EXPECT_NEAR(p.state->PressureCoefficient(), 1.0 - std::exp(-1.0 / (10.0 * perMs)), 1e-7) << hz;
    }
}

TEST(Controllers, PitchWheelGlidesFastForBigJumpsSlowForSmallOnesAndSnaps)
{
    Performance p;
    OutputSlot* slot = p.state->AcquireOutput(CPerformanceState::kPitchWheelOut, -1);
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(slot->mBlock, nullptr);
    // The pitch wheel is not per voice: -1 and 7 give the same slot, and each call adds a user.
    EXPECT_EQ(p.state->AcquireOutput(CPerformanceState::kPitchWheelOut, 7), slot) << "one shared output";

    p.state->SetPitchWheel(1.0f); // target 1: a jump of 1 uses the 1 ms coefficient
    EXPECT_EQ(p.state->PitchWheelTarget(), 1.0f);
    p.state->Process();
    // The same one-pole step as the wheel, in the same form, so the samples can be compared
    // exactly. The fast coefficient holds for the whole block although the distance falls below
    // 0.5 after 31 samples: the choice is made once per block.
    float v = 0.0f;
    for (int i = 0; i < kBlockFrames; ++i)
    {
        v -= (v - 1.0f) * 0.022420574f;
        EXPECT_EQ(slot->mBlock->mData[i], v) << i;
    }
    // Within 0.5 of the target: the 10 ms coefficient.
    p.state->Process();
    // After 32 samples the value is about 0.516, so the distance to the target is about 0.484 and
    // this block takes the slow coefficient.
    float w = v;
    w -= (w - 1.0f) * 0.0022650044f;
    EXPECT_EQ(slot->mBlock->mData[0], w);

    // Within 1e-4 the value snaps to the target and fills the block.
    for (int i = 0; i < 2000; ++i)
        p.state->Process();
    EXPECT_EQ(p.state->PitchWheel(), 1.0f);
    EXPECT_TRUE(AllEqual(slot->mBlock->mData, 1.0f));

    // A centred wheel is 0.
    p.state->SetPitchWheel(0.5f);
    for (int i = 0; i < 2000; ++i)
        p.state->Process();
    EXPECT_EQ(p.state->PitchWheel(), 0.0f);
}

TEST(Controllers, WheelWithoutUsersKeepsItsValue)
{
    Performance p;
    p.state->SetModulationWheel(1.0f);
    for (int i = 0; i < 100; ++i)
        p.state->Process();
    // The target is stored, but without a user the value does not move. Once the output is
    // acquired, the glide starts from 0 as if the wheel had just been turned: the first sample is
    // one coefficient's worth of the way to 1.
    EXPECT_EQ(p.state->ModulationWheel(), 0.0f);
    OutputSlot* slot = p.state->AcquireOutput(CPerformanceState::kModWheelOut, 0);
    p.state->Process();
    EXPECT_FLOAT_EQ(slot->mBlock->mData[0], 0.0075300848f);
    EXPECT_GT(p.state->ModulationWheel(), 0.0f);
}

TEST(Controllers, KeyPressureGoesToTheVoicePlayingTheKeyElseToAll)
{
    Performance p;
    p.state->AssignVoices(4, false, CNoteTracker::kFirstFree);
    OutputSlot* pressure[4];
    for (int v = 0; v < 4; ++v)
        pressure[v] = p.state->AcquireOutput(CPerformanceState::kPressureOut, v);
    p.Press(60); // voice 0
    p.Press(64); // voice 1

    // Key 64 sounds on voice 1, so that voice alone gets the new target. No voice plays key 90, so
    // its pressure goes to all 32 and replaces the 0.5 on voice 1.
    p.state->SetKeyPressure(64, 0.5f);
    EXPECT_EQ(p.state->PressureTarget(1), 0.5f);
    EXPECT_EQ(p.state->PressureTarget(0), 0.0f);
    p.state->SetKeyPressure(90, 0.25f);
    for (int v = 0; v < 32; ++v)
        EXPECT_EQ(p.state->PressureTarget(v), 0.25f) << v;

    for (int i = 0; i < 2000; ++i)
        p.state->Process();
    EXPECT_EQ(p.state->Pressure(2), 0.25f);
    EXPECT_TRUE(AllEqual(pressure[2]->mBlock->mData, 0.25f));
    // A voice whose pressure output has no users holds nothing.
    EXPECT_EQ(p.state->Pressure(9), 0.0f);
    // Process cleared this target: it was 0.25 just after the event, like the others, but voice
    // 9's pressure output has no user.
    EXPECT_EQ(p.state->PressureTarget(9), 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Outputs.

TEST(PerformanceOutputs, RateKindsAndUnknownIds)
{
    Performance p;
    EXPECT_EQ(p.state->Output(CPerformanceState::kKeyPitchOut, 3)->Slot().mRateKind, kControlRate);
    EXPECT_EQ(p.state->Output(CPerformanceState::kVelocityOut, 3)->Slot().mRateKind, kControlRate);
    EXPECT_EQ(p.state->Output(CPerformanceState::kGateOut, 3)->Slot().mRateKind, kBlockRate);
    EXPECT_EQ(p.state->Output(CPerformanceState::kPressureOut, 3)->Slot().mRateKind, kAudioRate);
    // Ids that name no output give null, and so does a voice outside 0 to 31 for a per-voice
    // output. Callers must check the result before using the slot.
    EXPECT_EQ(p.state->AcquireOutput(101, 0), nullptr);
    EXPECT_EQ(p.state->AcquireOutput(103, 0), nullptr);
    EXPECT_EQ(p.state->AcquireOutput(CPerformanceState::kGateOut, 32), nullptr);
    EXPECT_EQ(p.state->AcquireOutput(CPerformanceState::kGateOut, -1), nullptr);
}

TEST(PerformanceOutputs, AFreshBlockCarriesTheCurrentValue)
{
    Performance p;
    p.state->AssignVoices(2, false, CNoteTracker::kFirstFree);
    p.Press(67, 127); // voice 0, key pitch 7 semitones up, velocity 1

    // Leave a used block at the head of the pool, full of junk.
    OutputSlot* junk = p.state->AcquireOutput(CPerformanceState::kPressureOut, 5);
    for (float& f : junk->mBlock->mData)
        f = 123.0f;
    p.state->ReleaseOutput(CPerformanceState::kPressureOut, 5);

    // Release voice 0's velocity and take it again: it gets the junk block back, refilled.
    p.state->ReleaseOutput(CPerformanceState::kVelocityOut, 0);
    // No Process runs between this acquire and the check, so the value must be written by the
    // acquire itself. A held note sends no further velocity, and a stale block would otherwise
    // stay as it is.
    const OutputSlot* velocity = p.state->AcquireOutput(CPerformanceState::kVelocityOut, 0);
    EXPECT_EQ(velocity->mBlock->mData[0], 127.0f * 0.007874016f);
    p.state->ReleaseOutput(CPerformanceState::kGateOut, 0);
    p.state->ReleaseOutput(CPerformanceState::kGateOut, 0); // a count at zero stays there
    const OutputSlot* gate = p.state->AcquireOutput(CPerformanceState::kGateOut, 0);
    EXPECT_TRUE(AllEqual(gate->mBlock->mData, 1.0f));
    p.state->ReleaseOutput(CPerformanceState::kKeyPitchOut, 0);
    const OutputSlot* pitch = p.state->AcquireOutput(CPerformanceState::kKeyPitchOut, 0);
    EXPECT_EQ(pitch->mBlock->mData[0], ExpectedKeyPitch(67.0f));
    // The output counts 48 semitones as 1, so multiplying by 48 gives back the 7 semitones between
    // keys 60 and 67.
    EXPECT_FLOAT_EQ(pitch->mBlock->mData[0] * 48.0f, 7.0f);
}

TEST(PerformanceOutputs, EveryBlockGoesBackToThePool)
{
    Performance p;
    const int freeBefore = p.pool->FreeCount();
    for (int v = 0; v < 32; ++v)
    {
        p.state->AcquireOutput(CPerformanceState::kPressureOut, v);
        p.state->AcquireOutput(CPerformanceState::kPitchWheelOut, v);
    }
    // 32 pressure blocks, one per voice, plus a single block for the wheel, however many users it
    // has.
    EXPECT_EQ(p.pool->FreeCount(), freeBefore - 33);
    for (int v = 0; v < 32; ++v)
    {
        p.state->ReleaseOutput(CPerformanceState::kPressureOut, v);
        // The wheel was acquired 32 times, so its block goes back with the last of these releases
        // and not before.
        p.state->ReleaseOutput(CPerformanceState::kPitchWheelOut, v);
        p.state->ReleaseOutput(CPerformanceState::kGateOut, v);
        p.state->ReleaseOutput(CPerformanceState::kKeyPitchOut, v);
        p.state->ReleaseOutput(CPerformanceState::kVelocityOut, v);
    }
    // This also covers the three blocks per voice that the fixture acquired, so the whole pool
    // must be free again.
    EXPECT_EQ(p.pool->FreeCount(), CBlockPool::kBlockCount);
    // Without blocks, notes and processing still run.
    p.state->AssignVoices(4, false, CNoteTracker::kRotating);
    p.Press(60);
    p.Release(60);
    // The rotation gives its first note to entry 1, so voice 1 is the one that played key 60.
    EXPECT_FALSE(p.state->GateValue(1));
}

TEST(PerformanceOutputs, NotesAndProcessingNeverAllocate)
{
    Performance p;
    p.state->AssignVoices(32, false, CNoteTracker::kRotating);
    p.state->AcquireOutput(CPerformanceState::kPitchWheelOut, 0);
    p.state->AcquireOutput(CPerformanceState::kModWheelOut, 0);
    for (int v = 0; v < 32; ++v)
        p.state->AcquireOutput(CPerformanceState::kPressureOut, v);
    p.Tracker().SetPortamentoMode(CNoteTracker::kPortamentoAlways);
    p.Tracker().SetPortamentoTime(50.0f);
    // Counting starts after all setup, so acquiring outputs and assigning voices may allocate, but
    // nothing in the rounds below may.
    SolvaneTest::AllocationCounter counter;
    for (int round = 0; round < 20; ++round)
    {
        p.state->SetPitchWheel(round % 2 ? 0.0f : 1.0f);
        p.state->SetModulationWheel(round % 2 ? 0.3f : 0.8f);
        p.state->SetAftertouch(0.4f);
        // Steps of 7 within a span of 90 give 40 different keys between 30 and 119, more than the
        // 32 voices, so voices are taken over. Every second key is released below and the rest
        // stay down into the next round, which adds repeated presses and waiting keys.
        for (int k = 0; k < 40; ++k)
            p.state->NoteOn(30 + (k * 7 + round) % 90, 64);
        p.state->Process();
        for (int k = 0; k < 40; k += 2)
            p.state->NoteOff(30 + (k * 7 + round) % 90);
        p.state->Process();
    }
    p.state->NoteOff(-1);
    p.state->Process();
    EXPECT_EQ(counter.Count(), 0u);
}
