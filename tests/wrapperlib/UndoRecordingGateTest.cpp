/*
 * Checks which edits become undo steps, first on a bare gate and then through a whole controller.
 * A table pairs parameter flags with change sources and compares the gate's answers with what
 * lands in the history. Other tests switch recording off and on, question the gate during an undo,
 * and exercise the store of last values kept by parameter name. UndoRig tests move a fake clock by
 * hand, while the controller test runs in real time and has to sleep.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <thread>

#include <string>
#include <vector>

#include "ControllerTestRig.h"
#include "UndoTestSupport.h"
#include "wrapperlib/src/Params/ParamIds.h"

using namespace SolvaneTest;

namespace
{
using Flag = ParameterDescriptor::Flag;
constexpr uint32_t kDefault = ParameterDescriptor::kDefaultFlags;

struct GateCase
{
    const char* label;
    uint32_t flags;
    uint32_t source;
    bool recorded;
};

// Flags and source must both allow an edit. The parameter needs bit 1 or bit 7 and must not have
// bit 5; the source must be the engine or an editor number, where 9 is refused and 10 accepted.
// Each of the two refusal flags closes one of those sources and leaves the other open.
const GateCase kGate[] = {
    {"editor, saved in preset", Flag::kSavedInPreset, 10, true},
    {"editor of another widget", Flag::kSavedInPreset, 14, true},
    {"engine, saved in preset", Flag::kSavedInPreset, ChangeSource::kEngine, true},
    {"editor, bit 7 alone", Flag::kIsAudioSamplePath, 12, true},
    {"neither bit 1 nor 7", Flag::kSavedInState | Flag::kMidiAssignable, 10, false},
    {"bit 5 excludes", kDefault | Flag::kIsFileIndexer, 10, false},
    {"editor refused", kDefault | Flag::kHistoryIgnoresEditor, 10, false},
    {"editor refusal leaves engine", kDefault | Flag::kHistoryIgnoresEditor, ChangeSource::kEngine, true},
    {"engine refused", kDefault | Flag::kHistoryIgnoresEngine, ChangeSource::kEngine, false},
    {"engine refusal leaves editor", kDefault | Flag::kHistoryIgnoresEngine, 10, true},
    {"host", kDefault, ChangeSource::kHost, false},
    {"system", kDefault, ChangeSource::kSystem, false},
    {"preset", kDefault, ChangeSource::kPreset, false},
    {"MIDI", kDefault, ChangeSource::kMidi, false},
    {"source 9", kDefault, 9, false},
};

constexpr uint32_t kId = InternalParamIds::kInternalBit | 5;
}

TEST(UndoRecordingGate, FlagsAndSourceDecide)
{
    for (const GateCase& row : kGate)
    {
        // A new rig for each row starts with an empty history, so the size checked below counts
        // this row's edit alone.
        UndoRig rig;
        rig.mParams.AddFloat(kId, "Param");
        // Replaces the whole flag set instead of adding to it, so that "bit 7 alone" means just
        // that.
        rig.mParams.Descriptor(kId).mFlags = row.flags;
        EXPECT_EQ(rig.mGate.IsUndoableEdit(row.source, kId), row.recorded) << row.label;
        // Both queries agree here because recording is on and the history is idle; once recording
        // is switched off they differ.
        EXPECT_EQ(rig.mGate.ShouldRecordUndo(static_cast<int32_t>(row.source), kId), row.recorded) << row.label;

        // What the gate refuses never reaches the history.
        rig.mParams.performEdit(row.source, kId, ParamValue::FromFloat(0.5f));
        EXPECT_EQ(rig.mUndo.GetHistorySize(), row.recorded ? 1u : 0u) << row.label;
    }
}

TEST(UndoRecordingGate, HistoryStateAndRecordingFlag)
{
    UndoRig rig;
    rig.mParams.AddFloat(kId, "Param");
    EXPECT_FALSE(rig.mGate.ShouldRecordUndo(10, kId + 1)); // no such parameter
    EXPECT_FALSE(rig.mGate.ShouldRecordUndo(-1, kId));

    rig.mUndo.SetEnabled(false);
    EXPECT_FALSE(rig.mGate.ShouldRecordUndo(10, kId));
    rig.mUndo.SetEnabled(true);

    // Starts as true so that the test fails if the callback never runs. The second callback is the
    // undo side, and it asks the gate from inside the move, while the history is busy.
    bool busyAnswer = true;
    rig.mUndo.PushLambda([] { return true; }, [&] { busyAnswer = rig.mGate.ShouldRecordUndo(10, kId); return true; },
                         "probe");
    rig.Advance(200);
    rig.mUndo.Undo();
    EXPECT_FALSE(busyAnswer);

    // Switching recording off empties the history at once; on again, the gate opens.
    rig.Advance(200);
    // The undone probe is still in the history as a redo step. This edit discards it and takes its
    // place, which is why the size is 1 and not 2.
    rig.mParams.performEdit(10, kId, ParamValue::FromFloat(0.5f));
    ASSERT_EQ(rig.mUndo.GetHistorySize(), 1u);
    rig.mGate.SetUndoRecording(false);
    EXPECT_EQ(rig.mUndo.GetHistorySize(), 0u);
    EXPECT_FALSE(rig.mGate.ShouldRecordUndo(10, kId));
    EXPECT_TRUE(rig.mGate.IsUndoableEdit(10, kId)); // gestures still open and close
    // Past the guard after a clear, edits (forced ones too) stay out while recording is off.
    rig.Advance(4000);
    rig.mParams.performEdit(10, kId, ParamValue::FromFloat(0.25f));
    rig.mRecorder.PushParameterUndo(10, kId, ParamValue::FromFloat(0.75f), true);
    EXPECT_EQ(rig.mUndo.GetHistorySize(), 0u);
    rig.mGate.SetUndoRecording(true);
    EXPECT_TRUE(rig.mGate.ShouldRecordUndo(10, kId));
    rig.mParams.performEdit(10, kId, ParamValue::FromFloat(0.5f));
    EXPECT_EQ(rig.mUndo.GetHistorySize(), 1u);
}

// Through the plug-in object, as the editor and a host reach it: switched off, the history is
// empty at once and the editor's edits make no step; on again, they do.
TEST(UndoRecordingGate, TheControllersSwitchStopsAndResumesUndoSteps)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const uint32_t cutoff = rig.Id("CUTOFF_FILTER");
    // The values lie between one BeginEdit and one EndEdit, so {0.2, 0.3} counts as a single step.
    auto drag = [&](std::initializer_list<float> values) {
        rig.OnMessageThread([&] {
            c.BeginEdit(10, cutoff);
            for (float v : values)
                c.performEdit(10, cutoff, ParamValue::FromFloat(v));
            c.EndEdit(10, cutoff);
        });
    };
    drag({0.2f, 0.3f});
    ASSERT_EQ(c.GetUndoSystem().GetHistorySize(), 1u);

    rig.OnMessageThread([&] { c.SetUndoRecording(false); });
    EXPECT_EQ(c.GetUndoSystem().GetHistorySize(), 0u);
    EXPECT_FALSE(c.ShouldRecordUndo(10, cutoff));
    // The history takes nothing for 3 s after a clear anyway: the switch is what is tested after.
    std::this_thread::sleep_for(std::chrono::milliseconds(3200));
    drag({0.4f, 0.5f});
    EXPECT_FLOAT_EQ(rig.Value(cutoff), 0.5f) << "the edit itself is made";
    EXPECT_EQ(c.GetUndoSystem().GetHistorySize(), 0u);

    rig.OnMessageThread([&] { c.SetUndoRecording(true); });
    EXPECT_TRUE(c.ShouldRecordUndo(10, cutoff));
    EXPECT_FALSE(c.ShouldRecordUndo(ChangeSource::kMidi, cutoff)) << "MIDI is never recorded";
    // The unrecorded drag left the parameter at 0.5, so this step runs from 0.5 to 0.6. Undoing it
    // gives 0.5, not the 0.3 of the last recorded drag.
    drag({0.6f});
    ASSERT_EQ(c.GetUndoSystem().GetHistorySize(), 1u);
    rig.OnMessageThread([&] { c.GetUndoSystem().Undo(); });
    EXPECT_FLOAT_EQ(rig.Value(cutoff), 0.5f);
}

TEST(UndoRecordingGate, LastValuesAreKeptByName)
{
    UndoRig rig;
    const uint32_t slot0 = 7;
    const uint32_t slot1 = ParamIds::MakeParamId(1, 7, false);
    const uint32_t sameName = ParamIds::MakeParamId(2, 7, false);
    const uint32_t data = InternalParamIds::kInternalBit | 8;
    rig.mParams.AddFloat(slot0, "Cutoff");
    rig.mParams.AddFloat(slot1, "_Slot1_Cutoff");
    rig.mParams.AddFloat(sameName, "Cutoff");
    rig.mParams.AddData(data, "Curve", 4);

    // The -1 is a marker: a first exchange returns false and must leave `previous` untouched.
    ParamValue previous = ParamValue::FromFloat(-1.0f);
    EXPECT_FALSE(rig.mGate.ExchangeLastUndoValue(slot0, previous, ParamValue::FromFloat(0.25f)));
    EXPECT_EQ(previous.GetFloat(), -1.0f);
    EXPECT_FALSE(rig.mGate.ExchangeLastUndoValue(slot1, previous, ParamValue::FromFloat(0.5f)));
    EXPECT_TRUE(rig.mGate.ExchangeLastUndoValue(slot0, previous, ParamValue::FromFloat(0.75f)));
    EXPECT_EQ(previous, ParamValue::FromFloat(0.25f));
    // Equal names share the value, whatever their slots.
    EXPECT_TRUE(rig.mGate.ExchangeLastUndoValue(sameName, previous, ParamValue::FromFloat(0.1f)));
    EXPECT_EQ(previous, ParamValue::FromFloat(0.75f));
    EXPECT_TRUE(rig.mGate.ExchangeLastUndoValue(slot1, previous, ParamValue::FromFloat(0.6f)));
    EXPECT_EQ(previous, ParamValue::FromFloat(0.5f));

    // Byte blocks keep their own copy, of any size.
    ParamValue first;
    first.SetData("abcd", 4);
    ParamValue second;
    second.SetData("a much longer block than sixteen bytes", 38);
    EXPECT_FALSE(rig.mGate.ExchangeLastUndoValue(data, previous, first));
    // Changing the caller's block after the exchange shows whether the store shares its bytes: the
    // next call must still return "abcd", not "zzzz".
    first.SetData("zzzz", 4);
    EXPECT_TRUE(rig.mGate.ExchangeLastUndoValue(data, previous, second));
    ParamValue expected;
    expected.SetData("abcd", 4);
    EXPECT_EQ(previous, expected);
    EXPECT_TRUE(rig.mGate.ExchangeLastUndoValue(data, previous, first));
    EXPECT_EQ(previous, second);

    EXPECT_FALSE(rig.mGate.ExchangeLastUndoValue(12345, previous, first));
}
