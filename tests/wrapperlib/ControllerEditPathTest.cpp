// The plug-in object's edit path: widget drags reach the host as one gesture and one undo step,
// internal parameters reach the engine without the host, edits from other threads are replayed
// on the message thread in order, and what each change source stores, announces and sends on.
#include "ControllerTestRig.h"

#include "engine/SpectrumMeasure.h"
#include "vst3/Vst3TestHost.h"
#include "wrapperlib/src/Controller/UndoSystem.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

using namespace Velmora::WrapperLib;
using namespace SolvaneTest;

namespace
{
// Source number that stands for an editor widget. Edits from it are announced to listeners and
// passed to the host, as the row for 10 in EachSourceStoresAnnouncesAndSendsOnAsItsRoleSays shows.
constexpr uint32_t kWidget = 10;

// Keeps the id and source of each notification and drops the value, whose pointer is not held
// beyond the call. The controller is given a bare pointer to the listener, so the tests remove it
// before it goes out of scope.
class RecordingListener : public IParamListener
{
public:
    void ParamChangedNotification(uint32_t id, const ParamValue*, uint32_t source) override
    {
        mCalls.emplace_back(id, source);
    }
    std::vector<std::pair<uint32_t, uint32_t>> mCalls;
};

// Joins the kinds of the recorded host calls into one string, 'b' for begin, 'p' for perform and
// 'e' for end, so that a whole gesture can be compared at once: "bpe" is one bracketed edit.
std::string Kinds(const std::vector<RecordingComponentHandler::Call>& calls)
{
    std::string kinds;
    for (const auto& call : calls)
        kinds += call.mKind;
    return kinds;
}

}

TEST(ControllerEditPath, AWidgetDragOnAHostParameterIsOneHostGestureAndOneUndoStep)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const uint32_t cutoff = rig.Id("CUTOFF_FILTER");
    const float before = rig.Value(cutoff);
    const std::vector<float> drag = {0.30f, 0.35f, 0.42f, 0.50f, 0.61f};
    // The whole gesture runs on the message thread. From another thread performEdit would only
    // queue the values, and the host calls would not be there yet when they are read below.
    rig.OnMessageThread([&] {
        c.BeginEdit(kWidget, cutoff);
        for (float v : drag)
            EXPECT_TRUE(c.performEdit(kWidget, cutoff, ParamValue::FromFloat(v)));
        c.EndEdit(kWidget, cutoff);
    });
    const auto calls = rig.Handler().Calls();
    // One begin, five edits and one end. ASSERT is needed because the loop below indexes calls[1]
    // to calls[5].
    ASSERT_EQ(Kinds(calls), "bppppp" "e");
    for (std::size_t i = 0; i < drag.size(); ++i)
    {
        EXPECT_EQ(calls[i + 1].mId, cutoff);
        // The host takes doubles, so the value is brought back to float before it is compared with
        // the float that was sent.
        EXPECT_FLOAT_EQ(static_cast<float>(calls[i + 1].mValue), drag[i]);
    }
    for (const auto& call : calls)
        EXPECT_TRUE(call.mOnMessageThread);
    EXPECT_FLOAT_EQ(rig.Value(cutoff), 0.61f);

    UndoSystem& undo = c.GetUndoSystem();
    // Five edits between BeginEdit and EndEdit join into one step, so a single Undo goes back to
    // the value before the drag and not to 0.50.
    ASSERT_EQ(undo.GetHistorySize(), 1u);
    // Drops the calls of the drag, so that what is recorded next comes from the undo alone.
    rig.Handler().Clear();
    rig.OnMessageThread([&] { undo.Undo(); });
    EXPECT_FLOAT_EQ(rig.Value(cutoff), before);
    // The undone value reaches the host as an edit of its own.
    const auto undone = rig.Handler().Calls();
    ASSERT_EQ(Kinds(undone), "bpe");
    EXPECT_FLOAT_EQ(static_cast<float>(undone[1].mValue), before);
}

// The performance switches and wheels are played, not sound edits: an undo never steps
// through them, so it cannot leave notes latching. A sound edit is one step (each case on an
// instance of its own: the undo history joins edits that follow each other closely).
TEST(ControllerEditPath, PerformanceControlsFromTheEditorAddNoUndoStep)
{
    const struct
    {
        const char* name;
        // Expected size of the undo history after one full gesture. The two rows with 1 show that
        // the gesture itself does record a step, which gives the zeros their meaning.
        std::size_t steps;
    } cases[] = {{"KEYBOARD_HOLD", 0},     {"VST3_CtrlSustainOnOff", 0}, {"VST3_PitchBend", 0},
                 {"VST3_CtrlModWheel", 0}, {"VST3_AfterTouch", 0},       {"VST3_CtrlAllNotesOff", 0},
                 {"Panic", 0},             {"LEGACY_SUSTAIN", 1},        {"CUTOFF_FILTER", 1}};
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        ControllerRig rig;
        ASSERT_TRUE(rig.Ready());
        TestController& c = rig.Controller();
        const uint32_t id = rig.Id(row.name);
        rig.OnMessageThread([&] {
            c.BeginEdit(kWidget, id);
            EXPECT_TRUE(c.performEdit(kWidget, id, ParamValue::FromFloat(1.0f)));
            c.EndEdit(kWidget, id);
        });
        EXPECT_EQ(c.GetUndoSystem().GetHistorySize(), row.steps);
    }
}

TEST(ControllerEditPath, InternalParametersReachTheEngineWithoutTheHost)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    Vst3TestHost host(c, c, 48000.0);
    ASSERT_TRUE(host.Ready());
    const uint32_t voices = rig.Id("NBR_VOICES");
    // If the parameter were a host parameter, the check for an empty call list below would test
    // the wrong path.
    ASSERT_TRUE(InternalParamIds::IsInternalParam(voices));

    // A chord of A3 and E4, held for 0.5 s; the level of each note's fundamental in its second
    // half.
    auto playChord = [&] {
        // The host's output grows with each block, so the measuring window is counted from here.
        // 50 blocks of 480 samples are 24000 samples, or 0.5 s at 48 kHz, and the window from
        // 12000 to 24000 leaves out the attack. Keys 57 and 64 sound at 220 Hz and 329.628 Hz.
        const std::size_t start = host.Left().size();
        host.NoteOn(57, 0);
        host.NoteOn(64, 0);
        for (int b = 0; b < 50; ++b)
            EXPECT_EQ(host.Block(480), Steinberg::kResultOk);
        host.NoteOff(57, 0);
        host.NoteOff(64, 0);
        // One second of release lets the notes die away, so that the first chord does not leak
        // into the measurement of the second.
        for (int b = 0; b < 100; ++b)
            host.Block(480);
        const std::vector<float>& left = host.Left();
        return std::make_pair(SolvaneTest::LevelAt(left, start + 12000, start + 24000, 220.0, 48000.0),
                              SolvaneTest::LevelAt(left, start + 12000, start + 24000, 329.628, 48000.0));
    };

    // Played before any edit, so it shows the voice count the instrument starts with.
    const auto [lowMono, highMono] = playChord();
    // Eight voices (item "8" of 1-8, 16, 32), set as the editor would.
    rig.OnMessageThread([&] {
        c.BeginEdit(kWidget, voices);
        // The ten items have the indices 0 to 9, and "8" is the one at index 7, hence 7/9.
        EXPECT_TRUE(c.performEdit(kWidget, voices, ParamValue::FromFloat(7.0f / 9.0f)));
        c.EndEdit(kWidget, voices);
    });
    const auto [lowPoly, highPoly] = playChord();

    EXPECT_TRUE(rig.Handler().Calls().empty()) << "the host never hears of an internal parameter";
    // One voice plays one of the two notes; eight play both at comparable levels.
    EXPECT_LT(std::min(lowMono, highMono), 0.1 * std::max(lowMono, highMono)) << lowMono << " " << highMono;
    // The limits of 0.1 and 0.3 leave a gap between the two outcomes, and the absolute floor below
    // keeps two nearly silent levels from passing as a balanced chord.
    EXPECT_GT(std::min(lowPoly, highPoly), 0.3 * std::max(lowPoly, highPoly)) << lowPoly << " " << highPoly;
    EXPECT_GT(std::min(lowPoly, highPoly), 1e-4);
}

TEST(ControllerEditPath, EditsFromOtherThreadsAreReplayedOnTheMessageThreadInOrder)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const uint32_t cutoff = rig.Id("CUTOFF_FILTER");
    const uint32_t resonance = rig.Id("RESONANCE_FILTER");
    constexpr int kEdits = 60;
    // Written by the worker and read after the join, so no lock is needed.
    bool allTrue = true;
    std::thread worker([&] {
        // Even numbers go to the cutoff and odd ones to the resonance, so a replay grouped by
        // parameter would be noticed. performEdit stands on the left of && so that it is called
        // even after an earlier call has returned false.
        for (int k = 1; k <= kEdits; ++k)
            allTrue = c.performEdit(kWidget, k % 2 == 0 ? cutoff : resonance,
                                    ParamValue::FromFloat(static_cast<float>(k) / 100.0f)) && allTrue;
        // The failure of an unknown id only shows when it is replayed.
        allTrue = c.performEdit(kWidget, ParamIds::kNoParam - 1, ParamValue::FromFloat(0.5f)) && allTrue;
    });
    worker.join();
    EXPECT_TRUE(allTrue);
    // Runs the queued edits on the message thread; the host calls are looked at after that.
    rig.Flush();

    const auto calls = rig.Handler().Calls();
    // Exactly 60 calls: no edit is merged or lost, and the unknown id at the end of the queue
    // produces none.
    ASSERT_EQ(calls.size(), static_cast<std::size_t>(kEdits));
    for (int k = 1; k <= kEdits; ++k)
    {
        const auto& call = calls[static_cast<std::size_t>(k - 1)];
        // No begin or end appears, because the worker opened no gesture.
        EXPECT_EQ(call.mKind, 'p');
        EXPECT_EQ(call.mId, k % 2 == 0 ? cutoff : resonance) << k;
        EXPECT_FLOAT_EQ(static_cast<float>(call.mValue), static_cast<float>(k) / 100.0f) << k;
        EXPECT_TRUE(call.mOnMessageThread) << k;
    }
    // The last edit of each parameter wins: k = 60 for the cutoff and k = 59 for the resonance.
    EXPECT_FLOAT_EQ(rig.Value(cutoff), 0.60f);
    EXPECT_FLOAT_EQ(rig.Value(resonance), 0.59f);
}

TEST(ControllerEditPath, EachSourceStoresAnnouncesAndSendsOnAsItsRoleSays)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const uint32_t cutoff = rig.Id("CUTOFF_FILTER");
    // The controller keeps the bare pointer, so the listener is removed again at the end of the
    // test.
    RecordingListener listener;
    rig.OnMessageThread([&] { c.AddParamListener(cutoff, &listener); });

    // One row per source: whether listeners are told, whether the host is called, what performEdit
    // returns, and whether the new value is kept. The last flag says that the host call is wrapped
    // in a begin and an end.
    struct Case
    {
        uint32_t mSource;
        bool mAnnounced;
        bool mToHost;
        bool mResult = true;
        bool mStored = true;
        // A mapping's destination edit comes in a gesture of its own.
        bool mBracketed = false;
    } cases[] = {
        {0, true, false},  {1, false, false}, {2, true, true},   {3, true, false}, {4, false, false},
        {5, true, false},  {8, true, false},  {9, true, true, true, true, true},   {10, true, true}, {12, true, true},
        // A data value is kept quietly and goes no further; a value only shown is not kept.
        {ChangeSource::kData, false, false, false, true},
        {ChangeSource::kShowOnly, true, false, true, false},
    };
    // Grows by 0.05 per row, from 0.15 to 0.70 over the twelve rows. Each row thus brings a real
    // change within the range, and an edit cannot look stored merely because the value was already
    // there.
    float value = 0.1f;
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.mSource);
        const float before = rig.Value(cutoff);
        value += 0.05f;
        listener.mCalls.clear();
        rig.Handler().Clear();
        // Starts as the opposite of the expected result, so the check fails if the edit never
        // runs.
        bool result = !k.mResult;
        rig.OnMessageThread([&] { result = c.performEdit(k.mSource, cutoff, ParamValue::FromFloat(value)); });
        EXPECT_EQ(result, k.mResult);
        // For a value that is only shown, the parameter has to hold what it held before the row.
        EXPECT_FLOAT_EQ(rig.Value(cutoff), k.mStored ? value : before) << "stored";
        EXPECT_EQ(listener.mCalls.size(), k.mAnnounced ? 1u : 0u);
        if (k.mAnnounced && !listener.mCalls.empty())
        {
            // Listeners get the source number unchanged, which lets them tell who made the edit.
            EXPECT_EQ(listener.mCalls[0].second, k.mSource);
        }
        const auto calls = rig.Handler().Calls();
        EXPECT_EQ(Kinds(calls), k.mToHost ? (k.mBracketed ? "bpe" : "p") : "");
    }
    rig.OnMessageThread([&] { c.RemoveParamListener(cutoff, &listener); });
}

TEST(ControllerEditPath, ValuesOfTheWrongKindOrSizeAndUnknownIdsAreRefusedAndChangeNothing)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const uint32_t wave = rig.Id("WAVE_OSC_TABLE1");
    const uint32_t cutoff = rig.Id("CUTOFF_FILTER");
    ASSERT_NE(wave, ParamIds::kNoParam);
    // 512 bytes is the longest block this parameter takes, so 513 is the first size to be refused.
    const std::vector<unsigned char> fits(512, 7);
    const std::vector<unsigned char> tooLong(513, 9);
    ParamValue fitting;
    fitting.SetData(fits.data(), fits.size());
    ParamValue oversized;
    oversized.SetData(tooLong.data(), tooLong.size());

    // The fitting block has to stay the last row. It replaces the stored wave, and any refused row
    // after it would be compared with a waveBefore that is no longer current.
    struct Case
    {
        const char* mWhat;
        uint32_t mId;
        ParamValue mValue;
        bool mAccepted;
    } cases[] = {
        {"a float for a data parameter", wave, ParamValue::FromFloat(0.5f), false},
        {"a block longer than the parameter's", wave, oversized, false},
        {"a block for a float parameter", cutoff, fitting, false},
        {"an unknown id", ParamIds::kNoParam - 1, ParamValue::FromFloat(0.5f), false},
        {"a fitting block", wave, fitting, true},
    };
    // Copy of the wave before any edit; the refused rows have to leave exactly this in place.
    ParamValue waveBefore;
    ASSERT_TRUE(c.GetInternalParamData(wave, waveBefore));
    const float cutoffBefore = rig.Value(cutoff);
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.mWhat);
        bool result = !k.mAccepted;
        rig.OnMessageThread([&] { result = c.performEdit(kWidget, k.mId, k.mValue); });
        EXPECT_EQ(result, k.mAccepted);
        ParamValue stored;
        ASSERT_TRUE(c.GetInternalParamData(wave, stored));
        EXPECT_TRUE(stored == (k.mAccepted ? fitting : waveBefore));
        // Checked in every row, so that a refused edit cannot spill over into the other parameter
        // either.
        EXPECT_FLOAT_EQ(rig.Value(cutoff), cutoffBefore);
    }
    // Covers the accepted block too: it is stored without a host call.
    EXPECT_TRUE(rig.Handler().Calls().empty());
    // The refused block on the cutoff would have been an undo step; the accepted wave is a
    // value the engine shows, kept out of the history.
    EXPECT_EQ(c.GetUndoSystem().GetHistorySize(), 0u) << "no refused edit is recorded";
}

TEST(ControllerEditPath, AMidiChannelChangeFromTheEditorSilencesAndReleasesHeldKeysButNotFromAPreset)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const uint32_t channel = rig.Id("MIDI Channel");
    const uint32_t allSoundsOff = rig.Id("VST3_CtrlAllSoundsOff");
    // The key parameters have consecutive ids, and "KeyboardNote1" belongs to key 0. Key 60 is
    // therefore firstKey + 60, and key 127 is the last, "KeyboardNote128".
    const uint32_t firstKey = rig.Id("KeyboardNote1");
    ASSERT_NE(channel, ParamIds::kNoParam);
    ASSERT_NE(firstKey, ParamIds::kNoParam);

    // The preset source 4 goes first and has to leave the keys held; the widget follows with the
    // same keys.
    for (const uint32_t source : {4u, kWidget})
    {
        SCOPED_TRACE(source);
        // The keys are pressed with source 4, which makes no host call, so the setup leaves no
        // trace of its own.
        rig.OnMessageThread([&] {
            for (uint32_t key : {60u, 64u, 127u})
                c.performEdit(4, firstKey + key, ParamValue::FromFloat(0.8f));
        });
        rig.Handler().Clear();
        // The two passes use different values, 0.2 and 0.3, so the widget's edit is a change of
        // channel and not a repeat of the preset's.
        rig.OnMessageThread([&] { c.performEdit(source, channel, ParamValue::FromFloat(source == 4 ? 0.2f : 0.3f)); });
        const auto calls = rig.Handler().Calls();
        if (source == 4)
        {
            EXPECT_TRUE(calls.empty());
            EXPECT_FLOAT_EQ(rig.Value(firstKey + 60), 0.8f);
            continue;
        }
        // All sounds off pulsed through the host, then every held key let go.
        ASSERT_EQ(Kinds(calls), "pp");
        EXPECT_EQ(calls[0].mId, allSoundsOff);
        EXPECT_EQ(calls[0].mValue, 1.0);
        EXPECT_EQ(calls[1].mValue, 0.0);
        for (uint32_t key : {60u, 64u, 127u})
            EXPECT_FLOAT_EQ(rig.Value(firstKey + key), 0.0f) << key;
    }
}

TEST(ControllerEditPath, EditorEditsOfPresetParametersMarkThePresetModifiedOnce)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    CountingPresetManager presets;
    // The controller keeps a bare pointer to a local object that is destroyed before the rig, so
    // it is set back to null once the edits are done.
    c.mPresets = &presets;
    const uint32_t cutoff = rig.Id("CUTOFF_FILTER");
    const uint32_t bend = rig.Id("VST3_PitchBend");
    rig.OnMessageThread([&] {
        c.performEdit(kWidget, cutoff, ParamValue::FromFloat(0.7f));
        c.performEdit(kWidget, cutoff, ParamValue::FromFloat(0.7f)); // no change
        c.performEdit(kWidget, bend, ParamValue::FromFloat(0.9f));   // never marks a preset
        c.performEdit(3, cutoff, ParamValue::FromFloat(0.2f));       // the engine's echo
        c.performEdit(4, cutoff, ParamValue::FromFloat(0.4f));       // the preset itself
    });
    c.mPresets = nullptr;
    // Of the five edits only the first counts: it comes from the editor, changes the value and
    // belongs to a preset parameter. Each of the others breaks one of these conditions.
    ASSERT_EQ(presets.mModified.size(), 1u);
    EXPECT_EQ(presets.mModified[0].first, cutoff);
    EXPECT_EQ(presets.mModified[0].second, 0u);
}

TEST(ControllerEditPath, HostControllerParametersAreForwardedToThePartsThatTakeThem)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const uint32_t bend = rig.Id("VST3_PitchBend");
    const uint32_t panic = rig.Id("Panic");
    rig.OnMessageThread([&] {
        // Part 1 needs its parameters before the transfer map can name one of them and before
        // anything can be forwarded to it.
        ASSERT_TRUE(c.CreateAndAddAllParameters(1, 0));
        // The part's MIDI configuration names its own pitch bend for controller 0.
        c.GetSlotTransferMap().SetControllerParam(1, 0, rig.Id("VST3_PitchBend", 1));
        // Called after the pitch bend has been entered, so that the update sees the new entry.
        c.UpdateSlotTransferMap(1);
        c.performEdit(2, bend, ParamValue::FromFloat(0.8f));
        c.performEdit(2, panic, ParamValue::FromFloat(1.0f));
    });
    EXPECT_FLOAT_EQ(rig.Value(rig.Id("VST3_PitchBend", 1)), 0.8f);
    // Panic arrives although the test entered no controller for it; just the pitch bend is set up
    // by hand above.
    EXPECT_FLOAT_EQ(rig.Value(rig.Id("Panic", 1)), 1.0f);
    // Part 2 was never created, so its id has no parameter behind it, and the rig reports -1 for
    // it.
    EXPECT_FLOAT_EQ(rig.Value(rig.Id("VST3_PitchBend", 2)), -1.0f) << "part 2 holds nothing";
    // Only slot 0's own parameters reach the host.
    const auto calls = rig.Handler().Calls();
    // Four values changed, two in each slot, but the host hears of the two in slot 0.
    ASSERT_EQ(Kinds(calls), "pp");
    EXPECT_EQ(calls[0].mId, bend);
    EXPECT_EQ(calls[1].mId, panic);
}

TEST(ControllerEditPath, ADataValueIsKeptWithoutTellingListenersOrTheEngine)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const uint32_t wave = rig.Id("WAVE_OSC_TABLE1");
    ASSERT_NE(wave, ParamIds::kNoParam);
    RecordingListener listener;
    const std::vector<unsigned char> bytes(512, 3);
    ParamValue block;
    block.SetData(bytes.data(), bytes.size());
    // Starts as true because false is expected, so an edit that never ran would be noticed.
    bool result = true;
    rig.OnMessageThread([&] {
        c.AddParamListener(wave, &listener);
        // Recording is switched on just around the edit, so the list of engine sends holds nothing
        // from the setup.
        c.mRecordEngineSends = true;
        result = c.performEdit(ChangeSource::kData, wave, block);
        c.mRecordEngineSends = false;
        c.RemoveParamListener(wave, &listener);
    });
    // The result is false even though the block is stored, so for this source the return value
    // does not tell whether the value was kept.
    EXPECT_FALSE(result);
    ParamValue stored;
    ASSERT_TRUE(c.GetInternalParamData(wave, stored));
    EXPECT_TRUE(stored == block) << "kept";
    EXPECT_TRUE(listener.mCalls.empty());
    EXPECT_TRUE(c.mEngineSends.empty());
    EXPECT_TRUE(rig.Handler().Calls().empty());
    EXPECT_EQ(c.GetUndoSystem().GetHistorySize(), 0u);
}

// A polyphony limiter brings an editor's choice down while its listeners are told; the engine
// gets the limited value, never the one asked for.
TEST(ControllerEditPath, TheEngineGetsThePolyphonyTheLimiterAllows)
{
    // Action file for a part called "Limited Part". It limits the instrument "Solvane" in slot 0
    // to 8 voices and names the parameter that holds the voice count.
    const std::string limiter = R"(<rootnode>
        <poly_limiter slot_id="0"><instrument name="Solvane" max_voices="8" poly_param="NBR_VOICES"/></poly_limiter>
      </rootnode>)";
    ControllerRig rig({{"Limited Part_actions.xml", limiter}});
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const uint32_t voices = rig.Id("NBR_VOICES");
    ASSERT_TRUE(InternalParamIds::IsInternalParam(voices));
    rig.OnMessageThread([&] {
        // The part and its actions have to exist before the host is set up, since that step hands
        // the limiter its instrument.
        ASSERT_TRUE(c.CreateAndAddAllParameters(1, 0));
        c.CreateAndAddAllParamActions(1, "Limited Part");
    });
    // Setting up processing gives the limiter slot 0's instrument.
    Vst3TestHost host(c, c, 48000.0);
    ASSERT_TRUE(host.Ready());
    // A widget's own source: the limiter took one of the first.
    uint32_t widget = 0;
    rig.OnMessageThread([&] { widget = c.TakeListenerSourceId(); });

    // Items 1-8, 16, 32: 32 voices is above the limit of 8, 4 voices within it.
    struct Case
    {
        float mAsked;
        float mAllowed;
    } cases[] = {{1.0f, 7.0f / 9.0f}, {3.0f / 9.0f, 3.0f / 9.0f}, {8.0f / 9.0f, 7.0f / 9.0f}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.mAsked);
        // Empties the record, so that each row is judged by its own sends.
        c.mEngineSends.clear();
        rig.OnMessageThread([&] {
            c.mRecordEngineSends = true;
            c.BeginEdit(widget, voices);
            EXPECT_TRUE(c.performEdit(widget, voices, ParamValue::FromFloat(k.mAsked)));
            c.EndEdit(widget, voices);
            c.mRecordEngineSends = false;
        });
        EXPECT_FLOAT_EQ(rig.Value(voices), k.mAllowed);
        // Without this check the loop below would pass on an empty list.
        ASSERT_FALSE(c.mEngineSends.empty());
        // Looks at every send and not just the last one: an asked value that reached the engine
        // for a moment before the limited one would fail here.
        for (const auto& [id, sent] : c.mEngineSends)
        {
            EXPECT_EQ(id, voices);
            ASSERT_TRUE(sent.IsFloat());
            EXPECT_FLOAT_EQ(sent.GetFloat(), k.mAllowed) << "the engine plays what the parameter says";
        }
    }
}
