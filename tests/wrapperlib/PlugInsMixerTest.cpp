#include "MixerTestRig.h"

#include "common/AllocationCounter.h"
#include "common/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

using namespace SolvaneTest;
using Steinberg::Vst::ProcessContext;

namespace
{
using Clock = std::chrono::steady_clock;

constexpr float kSlot0 = 1.0f;
constexpr float kSlot0Second = 10.0f;
constexpr float kSlot1 = 100.0f;
constexpr float kSlot2 = 1000.0f;
}

// The mixer renders at most 4,096 frames at once (the shell cuts longer host blocks into runs):
// a longer block is silence, reported by the message thread's timer, never from the audio thread.
TEST(PlugInsMixer, RefusesHostPeriodsAboveTheLimit)
{
    struct Case
    {
        int32_t mFrames;
        bool mRendered;
        float mExpected;
    };
    for (const Case& c : {Case{4096, true, kSlot0}, Case{4097, false, 0.0f}, Case{8192, false, 0.0f}})
    {
        MixerRig rig(1);
        LevelHandler& engine = rig.Put(0, kSlot0);
        StereoHostBlock block(c.mFrames);
        LogCapture log("LogInRelease 1\nprocess debug\n");
        EXPECT_EQ(rig.mMixer->Process(block.mData, rig.mSwitch), c.mRendered) << c.mFrames;
        EXPECT_TRUE(log.Lines().empty()) << "the audio thread logs nothing";
        rig.mExchange.mManager.ReportAudioThreadEvents();
        const std::string message = "PlugInsMixer : the requested buffer period is too high : " + std::to_string(c.mFrames);
        EXPECT_EQ(log.Count("process", CLog::kError, message), c.mRendered ? 0 : 1) << c.mFrames;
        EXPECT_EQ(engine.Blocks(), c.mRendered ? 1 : 0);
        // A refused block leaves silence, not what the host had in its buffers.
        EXPECT_TRUE(block.AllEqual(c.mExpected)) << c.mFrames;
    }
}

// Slot 0 alone: which of its engines is heard in each switch state.
TEST(PlugInsMixer, SlotZeroStatesPickItsRows)
{
    struct Case
    {
        int32_t mState;
        float mExpected;
        int mFirstBlocks;
        int mSecondBlocks;
    };
    for (const Case& c : {Case{0, kSlot0, 1, 0}, Case{1, kSlot0Second, 0, 1}, Case{2, kSlot0 + kSlot0Second, 1, 1}})
    {
        for (uint32_t slots : {1u, 3u})
        {
            MixerRig rig(slots);
            LevelHandler& first = rig.Put(0, kSlot0);
            LevelHandler& second = rig.Put(0, kSlot0Second, true);
            rig.mSwitch.mState[0] = c.mState;
            StereoHostBlock block(64);
            EXPECT_TRUE(rig.mMixer->Process(block.mData, rig.mSwitch));
            EXPECT_TRUE(block.AllEqual(c.mExpected)) << "state " << c.mState << ", " << slots << " slots: "
                                                    << block.mLeft[0];
            EXPECT_EQ(first.Blocks(), c.mFirstBlocks) << c.mState;
            EXPECT_EQ(second.Blocks(), c.mSecondBlocks) << c.mState;
            // Every row gives its engine back at the end of the block.
            EXPECT_EQ(rig.mManager->GetSlotState(0).load(), 0);
            EXPECT_EQ(rig.mManager->GetSecondSlotState(0).load(), 0);
        }
    }
}

// The parts reach the host through slot 0: as its inputs when its engine takes four channels,
// else added by the mixer; a skipped engine leaves its part silent; the worker changes nothing.
TEST(PlugInsMixer, PartsAreMixedIntoSlotZero)
{
    struct Case
    {
        const char* mName;
        int32_t mSlot0Inputs;
        bool mMultiCore;
        int mLockedSlot; // -1: none
        float mExpected;
    };
    const Case cases[] = {
        {"mixer adds the parts", 0, false, -1, kSlot0 + kSlot1 + kSlot2},
        {"engine takes the parts", 4, false, -1, kSlot0 + kSlot1 + kSlot2},
        {"engine with one pair only", 2, false, -1, kSlot0 + kSlot1 + kSlot2},
        {"third row on the worker", 0, true, -1, kSlot0 + kSlot1 + kSlot2},
        {"slot 1 held", 0, true, 1, kSlot0 + kSlot2},
        {"slot 2 held", 4, false, 2, kSlot0 + kSlot1},
        {"slot 0 held silences all", 0, false, 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        MixerRig rig;
        LevelHandler& main = rig.Put(0, kSlot0, false, c.mSlot0Inputs);
        LevelHandler& part1 = rig.Put(1, kSlot1);
        LevelHandler& part2 = rig.Put(2, kSlot2);
        rig.mSwitch.mMultiCore = c.mMultiCore;
        rig.mMixer->SetActive(true);
        EXPECT_TRUE(rig.mMixer->IsSlotThreadRunning(2)) << c.mName;
        if (c.mLockedSlot >= 0)
            rig.mMixer->LockSlotProcessing(true, static_cast<uint32_t>(c.mLockedSlot));
        StereoHostBlock block(480);
        for (int b = 0; b < 3; ++b)
        {
            block.Refill();
            EXPECT_EQ(rig.mMixer->Process(block.mData, rig.mSwitch), c.mLockedSlot != 0) << c.mName;
            EXPECT_TRUE(block.AllEqual(c.mExpected)) << c.mName << ": " << block.mLeft[0];
        }
        if (c.mSlot0Inputs == 4)
        {
            EXPECT_EQ(main.mSeenInputs, 4) << c.mName;
            EXPECT_EQ(main.mFirstInput[0], c.mLockedSlot == 1 ? 0.0f : kSlot1) << c.mName;
            EXPECT_EQ(main.mFirstInput[2], c.mLockedSlot == 2 ? 0.0f : kSlot2) << c.mName;
        }
        else
        {
            // An engine without room for the parts keeps its own (no host input here).
            EXPECT_EQ(main.mSeenInputs, 0) << c.mName;
        }
        EXPECT_EQ(part1.Blocks(), c.mLockedSlot == 1 || c.mLockedSlot == 0 ? 0 : 3) << c.mName;
        EXPECT_EQ(part2.Blocks(), c.mLockedSlot == 2 || c.mLockedSlot == 0 ? 0 : 3) << c.mName;
        const bool workerUsed = c.mMultiCore && c.mLockedSlot < 0;
        EXPECT_EQ(rig.mMixer->GetWorkerClaimCount(), workerUsed ? 3u : 0u) << c.mName;
        if (c.mLockedSlot >= 0)
            rig.mMixer->LockSlotProcessing(false, static_cast<uint32_t>(c.mLockedSlot));
        rig.mMixer->SetActive(false);
        EXPECT_FALSE(rig.mMixer->IsSlotThreadRunning(2)) << c.mName;
    }
}

// Which parts slot 0's two engines hear while slots cross. Part rows: slot 1 plays 1 (first
// engine) or 2 (second), slot 2 plays 4 or 8; slot 0's engines take both pairs as inputs.
TEST(PlugInsMixer, CrossingInputPairs)
{
    struct Case
    {
        int32_t mMode;
        std::array<int32_t, 3> mStates;
        std::array<float, 2> mRow0; // first sample of each pair (-1: row not rendered)
        std::array<float, 2> mRow3;
    };
    const Case cases[] = {
        {1, {2, 2, 0}, {1, 0}, {2, 0}},   {1, {2, 2, 2}, {1, 0}, {2, 0}},  {1, {2, 0, 2}, {0, 4}, {0, 8}},
        {1, {2, 1, 0}, {0, 4}, {2, 0}},   {1, {2, 0, 0}, {1, 0}, {0, 4}},  {1, {0, 2, 0}, {3, 0}, {-1, -1}},
        {1, {1, 2, 0}, {-1, -1}, {3, 0}}, {2, {0, 0, 2}, {0, 12}, {-1, -1}}, {1, {0, 2, 2}, {3, 0}, {-1, -1}},
        // No crossing, or no switch: each pair is its own part.
        {0, {0, 0, 0}, {1, 4}, {-1, -1}}, {1, {0, 1, 1}, {2, 8}, {-1, -1}}, {0, {2, 2, 0}, {2, 1}, {2, 1}},
    };
    for (const Case& c : cases)
    {
        MixerRig rig;
        LevelHandler& row0 = rig.Put(0, 0.0f, false, 4);
        LevelHandler& row3 = rig.Put(0, 0.0f, true, 4);
        rig.Put(1, 1.0f);
        rig.Put(1, 2.0f, true);
        rig.Put(2, 4.0f);
        rig.Put(2, 8.0f, true);
        rig.mSwitch.mMode = c.mMode;
        for (uint32_t s = 0; s < 3; ++s)
            rig.mSwitch.mState[s] = c.mStates[s];
        StereoHostBlock block(64);
        EXPECT_TRUE(rig.mMixer->Process(block.mData, rig.mSwitch));
        const std::string name = "mode " + std::to_string(c.mMode) + " states " + std::to_string(c.mStates[0]) +
                                 std::to_string(c.mStates[1]) + std::to_string(c.mStates[2]);
        for (const auto& [engine, expected] : {std::pair{&row0, c.mRow0}, std::pair{&row3, c.mRow3}})
        {
            if (expected[0] < 0)
            {
                EXPECT_EQ(engine->Blocks(), 0) << name;
                continue;
            }
            ASSERT_EQ(engine->Blocks(), 1) << name;
            EXPECT_EQ(engine->mSeenInputs, 4) << name;
            EXPECT_EQ(engine->mFirstInput[0], expected[0]) << name;
            EXPECT_EQ(engine->mFirstInput[1], expected[0]) << name;
            EXPECT_EQ(engine->mFirstInput[2], expected[1]) << name;
            EXPECT_EQ(engine->mFirstInput[3], expected[1]) << name;
        }
        // The host hears what slot 0's rendered engines mixed.
        float heard = 0.0f;
        for (const auto& pairs : {c.mRow0, c.mRow3})
            if (pairs[0] >= 0)
                heard += pairs[0] + pairs[1];
        EXPECT_TRUE(block.AllEqual(heard)) << name << ": " << block.mLeft[0];
    }
}

// Fades multiply each frame by the gain less the frames' steps, clamped to 0..1; only second
// engines fade while a switch runs.
TEST(PlugInsMixer, FadesFollowGainAndStep)
{
    struct Case
    {
        int32_t mMode;
        int32_t mDirection;
        float mGain;
        std::vector<std::pair<int, float>> mFactors; // frame, factor
    };
    const Case cases[] = {
        {0, 1, 0.5f, {{0, 0.5f}, {10, 0.4f}, {49, 0.01f}, {50, 0.0f}, {63, 0.0f}}},
        {0, 2, 0.5f, {{0, 0.5f}, {10, 0.3f}, {25, 0.0f}}},
        {0, 1, 1.5f, {{0, 1.0f}, {50, 1.0f}, {60, 0.9f}}},
        {0, 1, 0.0f, {{0, 0.0f}, {63, 0.0f}}},
        {0, 1, -0.25f, {{0, 0.0f}, {63, 0.0f}}},
        {0, 0, 0.5f, {{0, 1.0f}, {63, 1.0f}}},
        // A first engine keeps its level while a switch runs.
        {1, 1, 0.5f, {{0, 1.0f}, {63, 1.0f}}},
    };
    for (const Case& c : cases)
    {
        MixerRig rig(1);
        rig.Put(0, 1.0f);
        rig.mSwitch.mMode = c.mMode;
        rig.mSwitch.mDirection[0] = c.mDirection;
        rig.mSwitch.mGain[0] = c.mGain;
        rig.mSwitch.mStep = {0.01f, 0.02f};
        StereoHostBlock block(64);
        ASSERT_TRUE(rig.mMixer->Process(block.mData, rig.mSwitch));
        for (const auto& [frame, factor] : c.mFactors)
        {
            EXPECT_NEAR(block.mLeft[static_cast<std::size_t>(frame)], factor, 1e-6f)
                << "mode " << c.mMode << " direction " << c.mDirection << " gain " << c.mGain << " frame " << frame;
            EXPECT_EQ(block.mRight[static_cast<std::size_t>(frame)], block.mLeft[static_cast<std::size_t>(frame)]);
        }
        // The controller advances the gain, not the mixer.
        EXPECT_EQ(rig.mSwitch.mGain[0], c.mGain);
    }

    // The fading engine of a crossing part slot fades inside its part before the mix.
    MixerRig rig;
    rig.Put(0, 0.0f);
    rig.Put(1, 1.0f);
    rig.Put(1, 2.0f, true);
    rig.mSwitch.mMode = 1;
    rig.mSwitch.mState[1] = 2;
    rig.mSwitch.mDirection[1] = 1;
    rig.mSwitch.mGain[1] = 0.5f;
    rig.mSwitch.mStep = {0.01f, 0.0f};
    StereoHostBlock block(64);
    ASSERT_TRUE(rig.mMixer->Process(block.mData, rig.mSwitch));
    // Slot 1's first engine (1.0) as it is, its second (2.0) faded.
    EXPECT_NEAR(block.mLeft[0], 1.0f + 2.0f * 0.5f, 1e-6f);
    EXPECT_NEAR(block.mLeft[10], 1.0f + 2.0f * 0.4f, 1e-6f);
    EXPECT_NEAR(block.mLeft[60], 1.0f, 1e-6f);
}

// A part slot's second engine that cannot be taken ends its crossing.
TEST(PlugInsMixer, MissingSecondEngineEndsTheCrossing)
{
    MixerRig rig;
    rig.Put(0, 0.0f);
    rig.Put(1, kSlot1);
    rig.mSwitch.mMode = 1;
    rig.mSwitch.mState[1] = 2;
    rig.mSwitch.mGain[1] = 0.7f;
    StereoHostBlock block(64);
    ASSERT_TRUE(rig.mMixer->Process(block.mData, rig.mSwitch));
    EXPECT_EQ(rig.mSwitch.mDirection[1], 1);
    EXPECT_EQ(rig.mSwitch.mGain[1], 0.0f);
    EXPECT_TRUE(rig.mSwitch.mTaken[1]);
    EXPECT_TRUE(block.AllEqual(kSlot1));
}

// The first note that reaches a held second engine starts its fade (mode 1) or moves every
// switching slot on to crossing (mode 2).
TEST(PlugInsMixer, FirstNoteMovesTheSwitchOn)
{
    for (int32_t mode : {1, 2})
    {
        MixerRig rig(1);
        rig.Put(0, kSlot0);
        LevelHandler& incoming = rig.Put(0, kSlot0Second, true);
        rig.mSwitch.mMode = mode;
        rig.mSwitch.mState[0] = 1;
        StereoHostBlock block(64);
        ASSERT_TRUE(rig.mMixer->Process(block.mData, rig.mSwitch));
        EXPECT_EQ(rig.mSwitch.mDirection[0], 0) << mode;
        EXPECT_FALSE(rig.mSwitch.mPromote);
        EXPECT_EQ(rig.mSwitch.mState[0], 1);

        rig.Note(0, 0x90, 60, 100);
        ASSERT_TRUE(rig.mMixer->Process(block.mData, rig.mSwitch));
        if (mode == 1)
        {
            EXPECT_EQ(rig.mSwitch.mDirection[0], 1);
            EXPECT_EQ(rig.mSwitch.mGain[0], 1.0f);
            EXPECT_EQ(rig.mSwitch.mState[0], 1);
        }
        else
        {
            EXPECT_EQ(rig.mSwitch.mDirection[0], 0);
            EXPECT_EQ(rig.mSwitch.mState[0], 2);
            EXPECT_FALSE(rig.mSwitch.mPromote);
        }
        // The note itself is kept for the next block, not played into the held engine.
        EXPECT_EQ(incoming.mMidiCount, 0u) << mode;
    }
}

// The MIDI gate a second engine gets while a switch runs, and what the block's notes do to the
// switch: a note for a held engine waits in the pending queue; the first note starts the fade
// (mode 1, only for a part slot while slot 0 is normal) or the crossing (mode 2); a releasing
// engine of mode 2 starts fading out once no note is held on its slot.
TEST(PlugInsMixer, MidiGateOfSecondEnginesFollowsTheSwitch)
{
    struct Case
    {
        const char* mName;
        int32_t mMode;
        std::array<int32_t, 3> mStates;
        int32_t mSlot;             // the slot whose second engine is watched
        int32_t mDirectionBefore;  // of that slot
        bool mLockFirstOfSlot0;    // the controller holds slot 0's first engine
        uint32_t mSwitchHeldNotes; // the releasing part engine's held notes
        bool mNoteOnSlot0;         // a note-on for slot 0 in the same block
        bool mNoteOnSlot;          // a note-on queued for the watched slot
        // Expected after the block.
        uint32_t mSecondHears;     // MIDI events the watched second engine received
        std::size_t mPending;      // events held back in the watched slot's pending queue
        std::size_t mQueued;       // events left in its input queue (a closed gate reads none)
        int32_t mDirection;
        float mGain;
        int32_t mStateAfter;
    };
    const Case cases[] = {
        {"mode 1, first note starts the fade", 1, {1, 0, 0}, 0, 0, false, 0, false, true, 0, 1, 0, 1, 1.0f, 1},
        {"mode 1, a fade running holds everything", 1, {1, 0, 0}, 0, 2, false, 0, false, true, 0, 0, 1, 2, 0.5f, 1},
        {"mode 1, slot 0's engine held by the controller: the gate is open", 1, {1, 0, 0}, 0, 0, true, 0, false,
         true, 1, 0, 0, 0, 0.5f, 1},
        {"mode 2, first note moves to crossing", 2, {1, 0, 0}, 0, 0, false, 0, false, true, 0, 1, 0, 0, 0.5f, 2},
        {"mode 2, releasing slot 0 without held notes fades out", 2, {2, 0, 0}, 0, 0, false, 0, false, false, 0, 0,
         0, 2, 1.0f, 2},
        {"mode 2, releasing slot 0 with a note held waits", 2, {2, 0, 0}, 0, 0, false, 0, true, false, 0, 0, 0, 0,
         0.5f, 2},
        {"mode 2, releasing part without held notes fades out", 2, {0, 2, 0}, 1, 0, false, 0, false, false, 0, 0, 0,
         2, 1.0f, 2},
        {"mode 2, releasing part with a held note waits", 2, {0, 2, 0}, 1, 0, false, 1, false, false, 0, 0, 0, 0,
         0.5f, 2},
        {"mode 2, releasing part waits while slot 0 crosses", 2, {2, 2, 0}, 1, 0, false, 0, false, false, 0, 0, 0, 0,
         0.5f, 2},
        {"mode 1, part's first note starts its fade", 1, {0, 1, 0}, 1, 0, false, 0, false, true, 0, 1, 0, 1, 1.0f,
         1},
        {"mode 1, part's first note while slot 0 switches", 1, {1, 1, 0}, 1, 0, false, 0, false, true, 0, 1, 0, 0,
         0.5f, 1},
    };
    for (const Case& c : cases)
    {
        MixerRig rig;
        rig.Put(0, kSlot0);
        rig.Put(0, kSlot0Second, true);
        rig.Put(1, kSlot1);
        rig.Put(1, kSlot1, true);
        LevelHandler& second =
            c.mSlot == 0 ? *static_cast<LevelHandler*>(rig.mManager->GetSecondPluginSlots()[0].mHandler.get())
                         : *static_cast<LevelHandler*>(rig.mManager->GetSecondPluginSlots()[1].mHandler.get());
        const auto slot = static_cast<std::size_t>(c.mSlot);
        rig.mSwitch.mMode = c.mMode;
        rig.mSwitch.mState = c.mStates;
        rig.mSwitch.mDirection[slot] = c.mDirectionBefore;
        rig.mSwitch.mGain[slot] = 0.5f;
        rig.mSwitch.mStep = {0.0f, 0.0f};
        rig.mSwitch.mHeldNotes = c.mSwitchHeldNotes;
        if (c.mLockFirstOfSlot0)
            rig.mMixer->LockSlotProcessing(true, 0);
        if (c.mNoteOnSlot0)
            rig.Note(0, 0x90, 64, 90);
        if (c.mNoteOnSlot)
            rig.Note(static_cast<uint32_t>(c.mSlot), 0x90, 60, 100);
        StereoHostBlock block(64);
        rig.mMixer->Process(block.mData, rig.mSwitch);
        EXPECT_EQ(second.mMidiCount, c.mSecondHears) << c.mName;
        EXPECT_EQ(rig.mExchange.mManager.GetQueues().Set(slot).mMidiPendingQueue.Size(), c.mPending) << c.mName;
        EXPECT_EQ(rig.mExchange.mManager.GetQueues().Set(slot).mMidiInputQueue.Size(), c.mQueued) << c.mName;
        EXPECT_EQ(rig.mSwitch.mDirection[slot], c.mDirection) << c.mName;
        EXPECT_EQ(rig.mSwitch.mGain[slot], c.mGain) << c.mName;
        EXPECT_EQ(rig.mSwitch.mState[slot], c.mStateAfter) << c.mName;
        if (c.mLockFirstOfSlot0)
            rig.mMixer->LockSlotProcessing(false, 0);
    }
}

// The releasing engine of a crossing slot hears only the ends of notes its partner received;
// for a part slot those notes leave the switch's note table.
TEST(PlugInsMixer, ReleasingEngineHearsOnlyNoteEnds)
{
    struct Case
    {
        uint32_t mSlot;
        uint32_t mQueueSet;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}})
    {
        MixerRig rig;
        LevelHandler& main = rig.Put(0, 0.0f);
        LevelHandler* staying = &main;
        if (c.mSlot != 0)
            staying = &rig.Put(c.mSlot, 1.0f);
        LevelHandler& going = rig.Put(c.mSlot, 2.0f, true);
        rig.mSwitch.mMode = 1;
        rig.mSwitch.mState[c.mSlot] = 2;
        rig.mSwitch.mNotes[61] = 61;
        rig.mSwitch.mNotes[62] = 62;
        rig.mSwitch.mHeldNotes = 2;
        rig.Note(c.mQueueSet, 0x90, 60, 100);
        rig.Note(c.mQueueSet, 0x80, 61, 0);
        rig.Note(c.mQueueSet, 0x90, 63, 0);
        StereoHostBlock block(64);
        ASSERT_TRUE(rig.mMixer->Process(block.mData, rig.mSwitch));
        ASSERT_EQ(staying->mMidiCount, 3u) << c.mSlot;
        ASSERT_EQ(going.mMidiCount, 2u) << c.mSlot;
        EXPECT_EQ(going.mMidi[0].mData1, 61);
        EXPECT_EQ(going.mMidi[1].mData1, 63);
        if (c.mSlot == 0)
        {
            EXPECT_EQ(rig.mSwitch.mHeldNotes, 2u);
        }
        else
        {
            EXPECT_EQ(rig.mSwitch.mNotes[61], SlotSwitchState::kNoNote) << c.mSlot;
            EXPECT_EQ(rig.mSwitch.mNotes[62], 62) << c.mSlot;
            EXPECT_EQ(rig.mSwitch.mHeldNotes, 1u) << c.mSlot;
        }
    }
}

TEST(PlugInsMixer, TransportReachesTheEngines)
{
    struct Case
    {
        const char* mName;
        uint32_t mState;
        double mTempo;
        double mMusic;
        int64_t mSamples;
        float mExpectedTempo;
        float mExpectedPosition;
    };
    using PC = ProcessContext;
    const Case cases[] = {
        {"playing, all valid", PC::kPlaying | PC::kTempoValid | PC::kProjectTimeMusicValid, 140.0, 8.5, 0, 140.0f, 8.5f},
        {"stopped", PC::kTempoValid, 90.0, 3.0, 96000, 90.0f, 3.0f},
        {"playing, no musical time", PC::kPlaying | PC::kTempoValid, 90.0, 3.0, 96000, 90.0f, 3.0f},
        {"playing, no tempo", PC::kPlaying | PC::kProjectTimeMusicValid, 77.0, 3.0, 96000, 120.0f, 4.0f},
    };
    for (const Case& c : cases)
    {
        MixerRig rig(1);
        LevelHandler& engine = rig.Put(0, kSlot0);
        rig.mMixer->SetupProcessing(48000.0f);
        ProcessContext context{};
        context.state = c.mState;
        context.sampleRate = 48000.0;
        context.tempo = c.mTempo;
        context.projectTimeMusic = c.mMusic;
        context.projectTimeSamples = c.mSamples;
        StereoHostBlock block(64);
        block.mData.processContext = &context;
        ASSERT_TRUE(rig.mMixer->Process(block.mData, rig.mSwitch));
        EXPECT_EQ(engine.mTime.mTempo, c.mExpectedTempo) << c.mName;
        EXPECT_EQ(engine.mTime.mSampleRate, 48000.0f) << c.mName;
        EXPECT_EQ(engine.mTime.mPlaying, (c.mState & PC::kPlaying) != 0 ? 1 : 0) << c.mName;
        EXPECT_EQ(engine.mTime.mOffline, 0) << c.mName;
        EXPECT_FLOAT_EQ(engine.mSongPosition, c.mExpectedPosition) << c.mName;
        // A start of playback resets the MIDI takeover cells and is noted until playback stops.
        EXPECT_EQ(rig.mExchange.mController.mMidi.IsTransportRunning(), (c.mState & PC::kPlaying) != 0) << c.mName;

        // Without a context only the offline flag changes.
        block.mData.processContext = nullptr;
        block.mData.processMode = Steinberg::Vst::kOffline;
        ASSERT_TRUE(rig.mMixer->Process(block.mData, rig.mSwitch));
        EXPECT_EQ(engine.mTime.mTempo, c.mExpectedTempo) << c.mName;
        EXPECT_EQ(engine.mTime.mOffline, 1) << c.mName;
    }
}

// At 48 kHz the slots are serviced every 1,440 frames and the load reaches the controller every
// 24,000 frames, as the smoothed value the meter shows.
TEST(PlugInsMixer, ServicePeriodAndLoadReport)
{
    MixerRig rig;
    rig.Put(0, kSlot0);
    rig.mMixer->SetupProcessing(48000.0f);
    EXPECT_EQ(rig.mMixer->GetServicePeriod(), 1440);
    const int32_t cpuId = static_cast<int32_t>(ExchangeRig::Id(0, 5, true));
    rig.mMixer->SetCPUParamId(cpuId);
    auto& output = rig.mExchange.mManager.GetQueues().Set(0).mParamOutputQueue;
    StereoHostBlock block(480);

    for (int b = 1; b <= 3; ++b)
        ASSERT_TRUE(rig.mMixer->Process(block.mData, rig.mSwitch));
    // 1,440 frames are not above the period yet.
    EXPECT_FALSE(rig.mManager->IsSnapshotReady());
    ASSERT_TRUE(rig.mMixer->Process(block.mData, rig.mSwitch));
    EXPECT_TRUE(rig.mManager->IsSnapshotReady());

    for (int b = 5; b < 50; ++b)
        ASSERT_TRUE(rig.mMixer->Process(block.mData, rig.mSwitch));
    EXPECT_EQ(output.Size(), 0u);
    ASSERT_TRUE(rig.mMixer->Process(block.mData, rig.mSwitch)); // 24,000 frames
    Proc::ParameterPacket packet{};
    ASSERT_TRUE(output.Pop(packet));
    EXPECT_EQ(packet.mId, cpuId);
    EXPECT_EQ(packet.mValue, rig.mMixer->GetCPULoad());
    EXPECT_GT(packet.mValue, 0.0f);
    for (int b = 0; b < 49; ++b)
        ASSERT_TRUE(rig.mMixer->Process(block.mData, rig.mSwitch));
    EXPECT_EQ(output.Size(), 0u);
    ASSERT_TRUE(rig.mMixer->Process(block.mData, rig.mSwitch));
    EXPECT_EQ(output.Size(), 1u);
}

// While the message thread holds a slot for 200 ms, every block still returns in time: the held
// slot is skipped, not waited for.
TEST(PlugInsMixer, HeldSlotIsSkippedWithoutWaiting)
{
    for (uint32_t heldSlot : {0u, 1u, 2u})
    {
        MixerRig rig;
        rig.Put(0, kSlot0);
        LevelHandler& part1 = rig.Put(1, kSlot1);
        LevelHandler& part2 = rig.Put(2, kSlot2);
        LevelHandler* held = heldSlot == 1 ? &part1 : (heldSlot == 2 ? &part2 : nullptr);
        rig.mSwitch.mMultiCore = true;
        rig.mMixer->SetActive(true);

        std::atomic<bool> locked{false};
        std::atomic<bool> stop{false};
        auto message = std::async(std::launch::async, [&] {
            rig.mMixer->LockSlotProcessing(true, heldSlot);
            locked.store(true);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            locked.store(false);
            rig.mMixer->LockSlotProcessing(false, heldSlot);
            stop.store(true);
        });

        StereoHostBlock block(64);
        Clock::duration longest{};
        int blocksWhileHeld = 0;
        int heldRenders = 0;
        while (!stop.load())
        {
            const bool wasLocked = locked.load();
            const int before = held != nullptr ? held->Blocks() : 0;
            const auto start = Clock::now();
            const bool rendered = rig.mMixer->Process(block.mData, rig.mSwitch);
            longest = std::max(longest, Clock::now() - start);
            if (wasLocked && locked.load())
            {
                ++blocksWhileHeld;
                if (held != nullptr)
                    heldRenders += held->Blocks() - before;
                EXPECT_EQ(rendered, heldSlot != 0);
                const float expected = heldSlot == 0 ? 0.0f : kSlot0 + (heldSlot == 1 ? kSlot2 : kSlot1);
                EXPECT_EQ(block.mLeft[0], expected) << "slot " << heldSlot;
            }
            // A 64-frame block lasts 1.3 ms; pace the loop like a host.
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        message.get();
        EXPECT_GT(blocksWhileHeld, 20) << heldSlot;
        EXPECT_EQ(heldRenders, 0) << heldSlot;
        // Far below the 200 ms hold, with room for a loaded machine and the sanitizers.
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(longest).count(), 100) << heldSlot;
        // After the unlock the slot plays again.
        ASSERT_TRUE(rig.mMixer->Process(block.mData, rig.mSwitch));
        EXPECT_EQ(block.mLeft[0], kSlot0 + kSlot1 + kSlot2);
        rig.mMixer->SetActive(false);
    }
}

// A lock asked for while the audio thread renders the slot waits for the end of that block only;
// the following blocks skip the slot until it is unlocked.
TEST(PlugInsMixer, LockWaitsForTheBlockInProgressOnly)
{
    MixerRig rig;
    rig.Put(0, kSlot0);
    LevelHandler& part = rig.Put(1, kSlot1);
    part.mHold.store(true);
    StereoHostBlock block(64);
    auto audio = std::async(std::launch::async, [&] { return rig.mMixer->Process(block.mData, rig.mSwitch); });
    while (rig.mManager->GetSlotState(1).load() != 1)
        std::this_thread::yield();
    auto lock = std::async(std::launch::async, [&] { rig.mMixer->LockSlotProcessing(true, 1); });
    EXPECT_EQ(lock.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    EXPECT_EQ(rig.mManager->GetSlotWaiting(1).load(), 1);
    part.mHold.store(false);
    EXPECT_TRUE(audio.get());
    lock.get();
    EXPECT_EQ(rig.mManager->GetSlotState(1).load(), 2);
    EXPECT_EQ(rig.mManager->GetSlotWaiting(1).load(), 0);

    for (int b = 0; b < 3; ++b)
    {
        ASSERT_TRUE(rig.mMixer->Process(block.mData, rig.mSwitch));
        EXPECT_TRUE(block.AllEqual(kSlot0));
    }
    EXPECT_EQ(part.Blocks(), 1);
    rig.mMixer->LockSlotProcessing(false, 1);
    ASSERT_TRUE(rig.mMixer->Process(block.mData, rig.mSwitch));
    EXPECT_TRUE(block.AllEqual(kSlot0 + kSlot1));
    EXPECT_EQ(part.Blocks(), 2);
}

// The worker runs while processing is active and slot 2 can render, and follows the slot's
// locks: locking slot 2 without a second engine stops it, unlocking starts it again.
TEST(PlugInsMixer, WorkerFollowsActivationAndSlotTwo)
{
    MixerRig rig;
    rig.Put(0, kSlot0);
    rig.Put(1, kSlot1);
    EXPECT_FALSE(rig.mMixer->StartSlotThread(1));
    rig.mMixer->SetActive(true);
    EXPECT_FALSE(rig.mMixer->IsSlotThreadRunning(2)); // nothing in slot 2
    rig.mMixer->SetActive(false);

    rig.mMixer->ChangeSlotLocked(2, [&] { rig.Put(2, kSlot2); });
    EXPECT_FALSE(rig.mMixer->IsSlotThreadRunning(2)); // not active
    rig.mMixer->SetActive(true);
    EXPECT_TRUE(rig.mMixer->IsSlotThreadRunning(2));
    rig.mMixer->LockSlotProcessing(true, 2);
    EXPECT_FALSE(rig.mMixer->IsSlotThreadRunning(2));
    rig.mMixer->LockSlotProcessing(false, 2);
    EXPECT_TRUE(rig.mMixer->IsSlotThreadRunning(2));

    EXPECT_TRUE(rig.mMixer->PartSlotInUse(1));
    EXPECT_TRUE(rig.mMixer->PartSlotInUse(2));
    rig.mMixer->ChangeSlotLocked(1, [&] { rig.mManager->GetPluginSlots()[1].mHandler.reset(); });
    EXPECT_FALSE(rig.mMixer->PartSlotInUse(1));
    // Slot 2 holding two engines keeps slot 1 in use (both part rows render slot 2).
    rig.mMixer->ChangeSlotLocked(2, [&] { rig.Put(2, kSlot2, true); });
    EXPECT_TRUE(rig.mMixer->PartSlotInUse(1));

    rig.mMixer->SetActive(false);
    EXPECT_FALSE(rig.mMixer->IsSlotThreadRunning(2));
}

// Deactivation clears the rendering marks a block may have left behind, but a controller that
// holds a slot keeps it: freeing its lock would let the next block render an engine it is
// still changing.
TEST(PlugInsMixer, DeactivationKeepsTheControllersLocks)
{
    constexpr int32_t kIdle = PlugInsManager::kSlotIdle;
    constexpr int32_t kRendering = PlugInsManager::kSlotRendering;
    constexpr int32_t kLocked = PlugInsManager::kSlotLocked;
    struct Case
    {
        bool mSecond;
        uint32_t mSlot;
        int32_t mBefore;
        int32_t mAfter;
    };
    const Case cases[] = {
        {false, 1, kRendering, kIdle}, {false, 2, kRendering, kIdle}, {false, 1, kLocked, kLocked},
        {true, 0, kRendering, kIdle},  {true, 2, kRendering, kIdle},  {true, 1, kLocked, kLocked},
        {true, 2, kLocked, kLocked},
    };
    for (const Case& c : cases)
    {
        MixerRig rig;
        rig.Put(0, kSlot0);
        rig.Put(1, kSlot1);
        rig.mMixer->SetActive(true);
        std::atomic<int32_t>& word =
            c.mSecond ? rig.mManager->GetSecondSlotState(c.mSlot) : rig.mManager->GetSlotState(c.mSlot);
        word.store(c.mBefore);
        rig.mMixer->SetActive(false);
        EXPECT_EQ(word.load(), c.mAfter) << (c.mSecond ? "second engine of slot " : "slot ") << c.mSlot
                                         << " from " << c.mBefore;
        word.store(kIdle);
    }
}

// Warmed up, a block allocates nothing, whatever the rows do.
TEST(PlugInsMixer, BlocksAllocateNothing)
{
    struct Case
    {
        const char* mName;
        std::array<int32_t, 3> mStates;
        bool mMultiCore;
    };
    for (const Case& c : {Case{"three slots", {0, 0, 0}, false}, Case{"on the worker", {0, 0, 0}, true},
                          Case{"slots crossing", {2, 2, 0}, false}, Case{"slot 0 switching", {1, 0, 2}, true}})
    {
        MixerRig rig;
        rig.Put(0, kSlot0);
        rig.Put(0, kSlot0Second, true);
        rig.Put(1, kSlot1);
        rig.Put(1, kSlot1, true);
        rig.Put(2, kSlot2);
        rig.Put(2, kSlot2, true);
        rig.mMixer->SetupProcessing(48000.0f);
        rig.mMixer->SetCPUParamId(static_cast<int32_t>(ExchangeRig::Id(0, 5, true)));
        rig.mMixer->SetActive(true);
        rig.mSwitch.mMode = 1;
        rig.mSwitch.mMultiCore = c.mMultiCore;
        rig.mSwitch.mState = c.mStates;
        rig.mSwitch.mDirection = {1, 1, 1};
        rig.mSwitch.mGain = {0.5f, 0.5f, 0.5f};
        StereoHostBlock block(512);
        for (int b = 0; b < 4; ++b)
            ASSERT_TRUE(rig.mMixer->Process(block.mData, rig.mSwitch));
        std::size_t allocations = 0;
        {
            AllocationCounter counter;
            for (int b = 0; b < 100; ++b)
            {
                rig.Note(0, 0x90, 60, 100);
                rig.mMixer->Process(block.mData, rig.mSwitch);
                rig.mSwitch.mState = c.mStates;
            }
            allocations = counter.Count();
        }
        EXPECT_EQ(allocations, 0u) << c.mName;
        rig.mMixer->SetActive(false);
    }
}

// A block without samples hands what is queued for the engines straight to every free slot's
// engine; a locked slot keeps its values queued.
TEST(PlugInsMixer, ParametersOnlyReachFreeSlots)
{
    MixerRig rig;
    auto& exchange = rig.mExchange;
    // Engines that log what they receive: the exchange rig's own, placed in the slots.
    for (uint32_t slot = 0; slot < 3; ++slot)
    {
        rig.mManager->GetPluginSlots()[slot].mHandler = std::move(exchange.mHandlers[slot]);
        rig.mManager->GetPluginSlots()[slot].mProcessorId = 7;
        exchange.mManager.GetQueues().Set(slot).mParamInputQueue.Push(Proc::ParameterPacket{2, 0, 0.25f});
        exchange.mManager.GetQueues().Set(slot).mMessageInputQueue.Push(Proc::DataPacket{11, 8, std::malloc(8)});
    }
    rig.mMixer->LockSlotProcessing(true, 2);
    rig.mMixer->ProcessParametersOnly(nullptr);
    for (uint32_t slot = 0; slot < 3; ++slot)
    {
        const auto& direct = exchange.Engine(slot).mDirect;
        const bool expected = slot != 2;
        EXPECT_EQ(std::count(direct.begin(), direct.end(), std::pair<std::int32_t, float>{2, 0.25f}), expected ? 1 : 0)
            << slot;
        EXPECT_EQ(exchange.mManager.GetQueues().Set(slot).mParamInputQueue.Size(), expected ? 0u : 1u) << slot;
        // The data block reached the engine and went back for freeing on the message thread.
        const auto& data = exchange.Engine(slot).mDirectData;
        EXPECT_EQ(std::count(data.begin(), data.end(), std::pair<std::int32_t, float>{11, 8.0f}), expected ? 1 : 0);
        EXPECT_EQ(exchange.mManager.GetQueues().Set(slot).mDataReleaseQueue.Size(), expected ? 1u : 0u) << slot;
        EXPECT_EQ(exchange.mManager.GetQueues().Set(slot).mMessageInputQueue.Size(), expected ? 0u : 1u) << slot;
        EXPECT_EQ(rig.mManager->GetSlotState(slot).load(), slot == 2 ? 2 : 0);
    }
    rig.mMixer->LockSlotProcessing(false, 2);
}
