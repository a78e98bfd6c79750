// What a player hears when notes are stopped or carried: Panic and All Notes Off silence keys
// still down and notes latched by Hold in every synth mode; a synth-mode change carries a held
// note into the new mode whichever way it goes.
#include "common/AllocationCounter.h"
#include "LockCounter.h"
#include "engine/src/params/ParameterId.h"
#include "engine/src/processor/SolvaneVProcessor.h"
#include "MidiPacket.h"
#include "ScopedSampleRate.h"
#include "SpectrumMeasure.h"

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
constexpr int kKey = 69;

// Level in dB relative to an RMS of 1: 0.01 gives -40. Zero returns -400 instead of minus
// infinity, so that differences and printed values stay finite.
double Db(double rms)
{
    return rms > 0.0 ? 20.0 * std::log10(rms) : -400.0;
}

// The processor as the engine host drives it: the default program, 32-frame blocks, notes as MIDI
// and parameters between blocks.
class Player
{
public:
    Player()
    {
        mProcessor = std::make_unique<SolvaneVProcessor>();
        mProcessor->Init(nullptr);
        const float rate = kRate;
        mProcessor->SetUpProcessing(&rate);
        mProcessor->SetState(nullptr, 0);
        // Room for the whole recording is set aside now, so Play can append without allocating.
        // The allocation test below depends on it.
        mLeft.reserve(kMaxFrames);
        mRight.reserve(kMaxFrames);
    }

    // A parameter is applied at once, while a packet waits for the first block of the next Play.
    // There is room for one packet, so a second Send before Play replaces the first.
    void Set(int id, float value) { mProcessor->SetParameter(static_cast<std::uint32_t>(id), value); }
    void Send(VelmoraMIDIPacket packet) { mPending = packet, mHasPending = true; }

    // Renders whole blocks covering at least `seconds`.
    void Play(double seconds)
    {
        // Rounds up to whole blocks: 0.3 s is 14400 frames, or 450 blocks of 32.
        const auto blocks = static_cast<int>(std::ceil(seconds * kRate / kBlockFrames));
        for (int b = 0; b < blocks; ++b)
        {
            float* outputs[2] = {mBlockLeft.data(), mBlockRight.data()};
            VelmoraProcessData block = MakeProcessData();
            block.mOutputs = outputs;
            block.mOutputsNb = 2;
            block.mFrames = kBlockFrames;
            block.mMidi = &mPending;
            block.mMidiCount = mHasPending ? 1u : 0u;
            block.mTimeInfo.mTempo = 120.0f;
            RunEngineBlock(*mProcessor, 5, block);
            // Cleared after the first block, or the same note would be sent again with every
            // block.
            mHasPending = false;
            // Frames beyond the four reserved seconds are rendered but not recorded, and Now()
            // then stands still. The longest test plays 2.9 s.
            if (mLeft.size() + kBlockFrames <= kMaxFrames)
            {
                mLeft.insert(mLeft.end(), mBlockLeft.begin(), mBlockLeft.end());
                mRight.insert(mRight.end(), mBlockRight.begin(), mBlockRight.end());
            }
        }
    }

    std::size_t Now() const { return mLeft.size(); }

    // Level of both channels over [from, from + seconds).
    double LevelDb(std::size_t from, double seconds) const
    {
        // Both channels go into one list, so the RMS covers them together. A window that runs past
        // the recording is cut short. The list allocates, so this must not be called while
        // allocations are counted.
        const auto n = static_cast<std::size_t>(seconds * kRate);
        std::vector<float> both;
        for (std::size_t i = from; i < from + n && i < mLeft.size(); ++i)
        {
            both.push_back(mLeft[i]);
            both.push_back(mRight[i]);
        }
        return Db(SolvaneTest::Rms(both));
    }

    SolvaneVProcessor& Processor() { return *mProcessor; }

private:
    static constexpr std::size_t kMaxFrames = 48000 * 4;
    // Declared before the processor, so the rate is in force while the processor is built and
    // stays so until after it is destroyed.
    SolvaneTest::ScopedSampleRate mRate{kRate};
    std::unique_ptr<SolvaneVProcessor> mProcessor;
    std::array<float, kBlockFrames> mBlockLeft{};
    std::array<float, kBlockFrames> mBlockRight{};
    VelmoraMIDIPacket mPending{};
    bool mHasPending = false;
    std::vector<float> mLeft;
    std::vector<float> mRight;
};

constexpr float kModes[3] = {0.0f, 0.5f, 1.0f};
const char* const kModeNames[3] = {"S5", "VS", "S5+VS"};

// Silence: more than 80 dB under the note and under -100 dBFS.
constexpr double kSilenceBelowNoteDb = 80.0;
constexpr double kSilenceDb = -100.0;

TEST(NoteStop, PanicAndAllNotesOffSilenceHeldAndLatchedNotesWithin50Ms)
{
    enum class Stop
    {
        Panic,
        AllNotesOff
    };
    struct Case
    {
        Stop mStop;
        bool mHold;
        bool mKeyReleased; // under Hold: the key went up and Hold latched the note
    };
    const Case cases[] = {
        {Stop::Panic, false, false},      {Stop::AllNotesOff, false, false}, {Stop::Panic, true, false},
        {Stop::AllNotesOff, true, false}, {Stop::Panic, true, true},         {Stop::AllNotesOff, true, true},
    };
    for (int mode = 0; mode < 3; ++mode)
    {
        for (const Case& c : cases)
        {
            const std::string what = std::string(kModeNames[mode]) +
                                     (c.mStop == Stop::Panic ? " Panic" : " All Notes Off") +
                                     (c.mHold ? (c.mKeyReleased ? ", Hold, key up" : ", Hold, key down") : "");
            // A new processor for each case, so no note or Hold setting carries over from the
            // previous one.
            Player p;
            p.Set(Param::SYNTH_MODE, kModes[mode]);
            p.Set(Param::KEYBOARD_HOLD, c.mHold ? 1.0f : 0.0f);
            p.Send(Midi(0x90, kKey, 100));
            p.Play(0.3);
            if (c.mKeyReleased)
            {
                p.Send(Midi(0x80, kKey, 0));
                p.Play(0.3);
            }
            // The last 4800 frames are the 0.1 s just played, after the attack.
            const double note = p.LevelDb(p.Now() - 4800, 0.1);
            ASSERT_GT(note, -40.0) << what << ": the note sounds before it is stopped";

            // The host sends All Notes Off as its controller parameter does: 1, then 0.
            if (c.mStop == Stop::Panic)
            {
                p.Set(Param::Panic, 1.0f);
            }
            else
            {
                p.Set(Param::ALL_NOTES_OFF, 1.0f);
                p.Set(Param::ALL_NOTES_OFF, 0.0f);
            }
            // Taken after the parameters are set; setting them renders nothing, so this is the
            // first frame after the stop.
            const std::size_t stop = p.Now();
            p.Play(0.5);
            // 2400 frames are 50 ms at 48 kHz. The window ends 0.45 s after the stop, inside the
            // 0.5 s played. For a note at -30 dB the relative limit of -110 dB is the stricter one
            // below; for a note at -15 dB the absolute limit of -100 dB is.
            const double after = p.LevelDb(stop + 2400, 0.4); // from 50 ms after the stop on
            EXPECT_LT(after, note - kSilenceBelowNoteDb) << what << ": note " << note << " dB, after " << after;
            EXPECT_LT(after, kSilenceDb) << what;
        }
    }
}

// Long releases: Panic cuts a release tail, All Notes Off lets it go on.
TEST(NoteStop, PanicCutsReleaseTailsThatAllNotesOffLetsRing)
{
    for (int mode = 0; mode < 3; ++mode)
    {
        for (bool panic : {true, false})
        {
            const std::string what = std::string(kModeNames[mode]) + (panic ? " Panic" : " All Notes Off");
            Player p;
            p.Set(Param::SYNTH_MODE, kModes[mode]);
            // Slow releases of both instruments' amplifier and filter envelopes.
            for (int id : {Param::RELEASE_ENV_VCA, Param::RELEASE_ENV_FILTER})
                p.Set(id, 1.0f);
            for (int id : {Param::TEMPS_POINT4_ENV1, Param::TEMPS_POINT4_ENV2})
                p.Set(id, 0.75f);
            p.Send(Midi(0x90, kKey, 100));
            p.Play(0.3);
            p.Send(Midi(0x80, kKey, 0));
            p.Play(0.1);
            // Measures the second half of the 0.1 s since the key went up. The check that follows
            // makes sure there is a tail to cut; without it the Panic case could pass on silence.
            const double tail = p.LevelDb(p.Now() - 2400, 0.05);
            ASSERT_GT(tail, -40.0) << what << ": the release rings";
            p.Set(panic ? Param::Panic : Param::ALL_NOTES_OFF, 1.0f);
            const std::size_t stop = p.Now();
            p.Play(0.3);
            // Measured from 50 to 250 ms after the stop. Panic must reach silence by then, while
            // the tail left ringing may fall by up to 20 dB through its own decay.
            const double after = p.LevelDb(stop + 2400, 0.2);
            if (panic)
                EXPECT_LT(after, kSilenceDb) << what << ": tail " << tail << " dB";
            else
                EXPECT_GT(after, tail - 20.0) << what << ": tail " << tail << " dB, after " << after;
        }
    }
}

TEST(NoteStop, PanicBelowOneLeavesTheLatchedNote)
{
    Player p;
    p.Set(Param::KEYBOARD_HOLD, 1.0f);
    p.Send(Midi(0x90, kKey, 100));
    p.Play(0.2);
    p.Send(Midi(0x80, kKey, 0));
    p.Play(0.2);
    const double note = p.LevelDb(p.Now() - 4800, 0.1);
    // Just under full scale: Panic acts at 1, so the latched note must keep its level to within 3
    // dB.
    p.Set(Param::Panic, 0.999f);
    const std::size_t stop = p.Now();
    p.Play(0.3);
    EXPECT_NEAR(p.LevelDb(stop + 2400, 0.2), note, 3.0);
}

TEST(NoteStop, StoppingLatchedNotesAllocatesAndLocksNothing)
{
    Player p;
    p.Set(Param::SYNTH_MODE, 1.0f);
    p.Set(Param::KEYBOARD_HOLD, 1.0f);
    p.Play(0.1);
    // The first round lets one-time work happen and is not judged. The counters are created anew
    // each round, so the second round's counts hold nothing from the first.
    for (int round = 0; round < 2; ++round)
    {
        SolvaneTest::AllocationCounter allocations;
        SolvaneTest::LockCounter locks;
        for (int k = 0; k < 4; ++k)
        {
            p.Send(Midi(0x90, static_cast<std::uint8_t>(60 + k), 100));
            p.Play(0.01);
            p.Send(Midi(0x80, static_cast<std::uint8_t>(60 + k), 0));
            p.Play(0.01);
            // The key is already up, so Hold alone keeps the note when the stop arrives. Even
            // steps use All Notes Off and odd ones Panic.
            p.Set(k % 2 == 0 ? Param::ALL_NOTES_OFF : Param::Panic, 1.0f);
            p.Play(0.01);
        }
        if (round == 1)
        {
            EXPECT_EQ(allocations.Count(), 0u);
            EXPECT_EQ(locks.Count(), 0u);
        }
    }
}

// A key held through a synth-mode change: the new mode's instrument takes the note over and it
// goes on sounding, the same in every direction; the key's release then ends it.
TEST(NoteStop, AHeldNoteKeepsSoundingAcrossSynthModeChangesBothWays)
{
    for (int from = 0; from < 3; ++from)
    {
        for (int to = 0; to < 3; ++to)
        {
            if (from == to)
                continue;
            const std::string what = std::string(kModeNames[from]) + " -> " + kModeNames[to] + " -> " +
                                     kModeNames[from];
            Player p;
            p.Set(Param::SYNTH_MODE, kModes[from]);
            p.Send(Midi(0x90, kKey, 100));
            p.Play(0.3);
            const double first = p.LevelDb(p.Now() - 4800, 0.1);
            ASSERT_GT(first, -40.0) << what;

            p.Set(Param::SYNTH_MODE, kModes[to]);
            const std::size_t there = p.Now();
            p.Play(0.3);
            // Skips the first 100 ms after the change and measures the 200 ms that follow. The
            // modes may differ in loudness, so the new one has 12 dB of room; the return to the
            // first mode must match within 3 dB.
            const double second = p.LevelDb(there + 4800, 0.2);
            EXPECT_GT(second, first - 12.0) << what << ": after the first change " << second << " dB against "
                                            << first;

            p.Set(Param::SYNTH_MODE, kModes[from]);
            const std::size_t back = p.Now();
            p.Play(0.3);
            const double third = p.LevelDb(back + 4800, 0.2);
            EXPECT_NEAR(third, first, 3.0) << what << ": back in the first mode";

            p.Send(Midi(0x80, kKey, 0));
            const std::size_t up = p.Now();
            p.Play(2.0);
            // Measured from 1.0 to 1.5 s after the key went up, which leaves the release a full
            // second to die away.
            EXPECT_LT(p.LevelDb(up + 48000, 0.5), kSilenceDb) << what << ": the key's release ends the note";
        }
    }
}
}
