/*
 * Drives the undo history with edits, drags, callbacks and preset loads, then checks what it
 * recorded, merged, dropped and replayed. An edit passes from the fake parameter manager to the
 * recorder and the gate, and ends as a change inside a transaction, the step that one undo moves
 * over. Time decides much of this: changes less than 120 ms apart can share a step, and recording
 * pauses after a move or a clear. The clock stands still unless a test advances it, so the Advance
 * calls matter as much as the edits. Moves that can't finish at once continue through a queue that
 * RunPosted drains.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UndoTestSupport.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "wrapperlib/src/Controller/ParameterUndoableChange.h"
#include "wrapperlib/src/Params/ParamIds.h"

using namespace SolvaneTest;

namespace
{
constexpr uint32_t kInternal = InternalParamIds::kInternalBit;
constexpr uint32_t kCutoff = kInternal | 1;
constexpr uint32_t kResonance = kInternal | 2;
constexpr uint32_t kWave = kInternal | 3;

struct Rig : UndoRig
{
    Rig()
    {
        mParams.AddFloat(kCutoff, "Cutoff");
        mParams.AddFloat(kResonance, "Resonance");
        // The third argument makes this a list of three items, shown in change names as i0 to i2.
        mParams.AddFloat(kWave, "Wave", 3);
    }
};

// Two edits, gapMs apart, and what the history makes of them.
struct GroupingCase
{
    const char* label;
    int64_t gapMs;
    bool sameParam;
    bool gestures;   // each edit as a one-step drag
    bool transaction; // both inside BeginTransaction / EndTransaction
    // Expected history size, and also the current index, since recording leaves the history at its
    // newest step.
    std::size_t steps;
    std::size_t changesInLast;
};

// The merge window is open at its end: 119 ms still joins the step, 120 ms starts a new one.
// Inside the window a second parameter adds a change, while the same parameter extends the change
// already there. An explicit transaction ignores the window, so even 5 s apart both edits stay in
// one step.
const GroupingCase kGrouping[] = {
    {"different params 50 ms", 50, false, false, false, 1, 2},
    {"different params 119 ms", 119, false, false, false, 1, 2},
    {"different params 120 ms", 120, false, false, false, 2, 1},
    {"different params 200 ms", 200, false, false, false, 2, 1},
    {"same param 50 ms merges", 50, true, false, false, 1, 1},
    {"same param 200 ms", 200, true, false, false, 2, 1},
    {"gestures 50 ms", 50, false, true, false, 1, 2},
    {"gestures 200 ms", 200, false, true, false, 2, 1},
    {"transaction 5 s", 5000, false, false, true, 1, 2},
};
}

TEST(UndoSystem, GroupingByMergeWindowGesturesAndTransactions)
{
    for (const GroupingCase& row : kGrouping)
    {
        Rig rig;
        const uint32_t second = row.sameParam ? kCutoff : kResonance;
        if (row.transaction)
            rig.mUndo.BeginTransaction("Randomize", true);
        if (row.gestures)
            rig.Drag(kCutoff, {0.3f});
        else
            rig.Edit(kCutoff, 0.3f);
        rig.Advance(row.gapMs);
        if (row.gestures)
            rig.Drag(second, {0.6f});
        else
            rig.Edit(second, 0.6f);
        if (row.transaction)
            rig.mUndo.EndTransaction(false);

        ASSERT_EQ(rig.mUndo.GetHistorySize(), row.steps) << row.label;
        EXPECT_EQ(rig.mUndo.GetCurrentIndex(), static_cast<int>(row.steps)) << row.label;
        // GetTransaction counts steps from 0, whereas GetTransactionName counts from 1 and keeps 0
        // for the initial state.
        EXPECT_EQ(rig.mUndo.GetTransaction(row.steps - 1).GetChangeCount(), row.changesInLast) << row.label;
    }
}

TEST(UndoSystem, DragIsOneChangeFromFirstOldToLastNewValue)
{
    Rig rig;
    std::vector<float> values;
    for (int i = 1; i <= 50; ++i)
        values.push_back(static_cast<float>(i) / 100.0f);
    rig.Drag(kCutoff, values, 30); // 1.5 s of dragging: the gesture, not the window, groups it

    ASSERT_EQ(rig.mUndo.GetHistorySize(), 1u);
    // All fifty edits fold into one change that keeps the old value of the first, 0, and the new
    // value of the last, 50 / 100 = 0.5.
    ASSERT_EQ(rig.mUndo.GetTransaction(0).GetChangeCount(), 1u);
    EXPECT_EQ(rig.mUndo.GetTransactionName(1), "Cutoff : 0.000 > 0.500");

    rig.Advance(500);
    rig.mUndo.Undo();
    EXPECT_EQ(rig.mParams.Value(kCutoff), 0.0f);
    rig.mUndo.Redo();
    EXPECT_EQ(rig.mParams.Value(kCutoff), 0.5f);
    // One performed value for each move: the values in between are not replayed.
    EXPECT_EQ(rig.SystemPerforms(kCutoff), (std::vector<float>{0.0f, 0.5f}));
}

TEST(UndoSystem, DragBackToItsStartLeavesNoStep)
{
    Rig rig;
    rig.Edit(kResonance, 0.4f);
    rig.Advance(500);

    // The gesture is opened by hand instead of with Drag, because the history has to be inspected
    // before EndEdit.
    rig.mParams.BeginEdit(UndoRig::kEditor, kCutoff);
    // The last value equals the one the drag started from, so the change no longer changes
    // anything and is taken out of its step.
    for (float value : {0.2f, 0.4f, 0.1f, 0.0f})
    {
        rig.Advance(20);
        rig.Edit(kCutoff, value);
    }
    // Emptied, but kept while the gesture lasts.
    ASSERT_EQ(rig.mUndo.GetHistorySize(), 2u);
    EXPECT_EQ(rig.mUndo.GetTransactionName(2), "<Empty Transaction>");

    rig.mParams.EndEdit(UndoRig::kEditor, kCutoff);
    // Closing the gesture removes the empty step, and the index falls from 2 to 1 with it, back to
    // the Resonance edit.
    EXPECT_EQ(rig.mUndo.GetHistorySize(), 1u);
    EXPECT_EQ(rig.mUndo.GetCurrentIndex(), 1);
    EXPECT_EQ(rig.mUndo.GetTransactionName(1), "Resonance : 0.000 > 0.400");
}

TEST(UndoSystem, ChangeNames)
{
    Rig rig;
    rig.Edit(kWave, 0.9f);
    // The clock has not moved since the Wave edit, so both changes share a step and its name joins
    // theirs with a bar.
    rig.Edit(kCutoff, 0.25f);
    EXPECT_EQ(rig.mUndo.GetTransactionName(0), "Initial State");
    EXPECT_EQ(rig.mUndo.GetTransactionName(1), "Wave : i0 > i2 | Cutoff : 0.000 > 0.250");

    rig.Advance(500);
    rig.mUndo.BeginTransaction("Randomize", true);
    rig.Edit(kResonance, 0.5f);
    rig.mUndo.EndTransaction(false);
    // A transaction's own name replaces the names of the changes in it. An index past the newest
    // step gives an empty name.
    EXPECT_EQ(rig.mUndo.GetTransactionName(2), "Randomize");
    EXPECT_EQ(rig.mUndo.GetTransactionName(3), "");

    // A list value out of range names its last item; a byte block is "modified".
    rig.mParams.AddData(kInternal | 9, "Curve", 4);
    EXPECT_EQ(ParameterUndoableChange::MakeName(rig.mParams, kWave, ParamValue::FromFloat(-1.0f),
                                                ParamValue::FromFloat(7.0f)),
              "Wave : i0 > i2");
    ParamValue data;
    data.SetData("abcd", 4);
    // The same block is passed as old and new value: the name says "modified" without comparing
    // them.
    EXPECT_EQ(ParameterUndoableChange::MakeName(rig.mParams, kInternal | 9, data, data), "Curve modified");

    // Host-visible parameters read as the host shows them, unit included.
    const Velmora::MappingTools::MappingDescriptor linear(
        Velmora::MappingTools::CreatePotardMappingByName("linear"), 0.0f, 1000.0f, -1, -1, false);
    rig.mParams.AddVst(20, "Frequency", "Hz", linear);
    rig.mParams.AddVst(21, "Attack", "s-ms", linear);
    rig.mParams.AddVst(22, "Amount", "", linear);
    const auto name = [&rig](uint32_t id, float from, float to) {
        return ParameterUndoableChange::MakeName(rig.mParams, id, ParamValue::FromFloat(from),
                                                 ParamValue::FromFloat(to));
    };
    // The mapping spans 0 to 1000, so 0.25 reads as 250 and 0.0125 as 12.5. Values are written
    // with three significant digits, and 1000 Hz turns into 1.00 kHz.
    EXPECT_EQ(name(20, 0.25f, 0.0125f), "Frequency : 250 Hz > 12.5 Hz");
    EXPECT_EQ(name(21, 0.001f, 0.5f), "Attack : 1.00 s > 500 s");
    EXPECT_EQ(name(22, 0.0f, 0.0005f), "Amount : 0 > 0.500"); // a zero is written "0"
    EXPECT_EQ(name(20, 0.0f, 0.0012f), "Frequency : 0 Hz > 1.20 Hz");
    EXPECT_EQ(name(20, 0.0f, 1.0f), "Frequency : 0 Hz > 1.00 kHz");
}

TEST(UndoSystem, NewEditAfterUndoDiscardsTheRedoTail)
{
    Rig rig;
    for (float value : {0.1f, 0.2f, 0.3f})
    {
        rig.Edit(kCutoff, value);
        rig.Advance(200);
    }
    // Goes back over the steps to 0.3 and 0.2, leaving the first one applied and two steps to
    // redo.
    rig.mUndo.GoTo(1);
    EXPECT_EQ(rig.mParams.Value(kCutoff), 0.1f);
    ASSERT_TRUE(rig.mUndo.CanRedo());

    rig.Advance(200);
    // The steps after index 1 are dropped and this edit becomes step 2, so the size goes from 3 to
    // 2.
    rig.Edit(kResonance, 0.9f);
    EXPECT_FALSE(rig.mUndo.CanRedo());
    EXPECT_EQ(rig.mUndo.GetHistorySize(), 2u);
    EXPECT_EQ(rig.mUndo.GetTransactionName(2), "Resonance : 0.000 > 0.900");
    rig.mUndo.Redo(); // nothing to redo
    EXPECT_EQ(rig.mParams.Value(kCutoff), 0.1f);
}

TEST(UndoSystem, NothingIsRecordedWithinTheGuardAfterAMove)
{
    Rig rig;
    rig.Edit(kCutoff, 0.5f);
    rig.Advance(500);
    rig.mUndo.Undo();

    // The engine echoes the restored value, and a widget moves, inside the guard.
    rig.Advance(50);
    // Neither this edit nor the one 110 ms after the undo is recorded. A refused edit must also
    // leave the redo step alone; otherwise an echo from the engine would destroy what the user can
    // still redo.
    rig.Edit(kResonance, 0.7f, ChangeSource::kEngine);
    rig.Advance(60);
    rig.Edit(kResonance, 0.8f);
    EXPECT_EQ(rig.mUndo.GetHistorySize(), 1u);
    EXPECT_TRUE(rig.mUndo.CanRedo());
    EXPECT_FALSE(rig.mUndo.WillStartNewTransaction());

    rig.Advance(20); // 130 ms after the step
    EXPECT_TRUE(rig.mUndo.WillStartNewTransaction());
    rig.Edit(kResonance, 0.9f);
    EXPECT_EQ(rig.mUndo.GetHistorySize(), 1u);
    EXPECT_FALSE(rig.mUndo.CanRedo());
    // The old value is 0.8, which the refused edit left behind: edits inside the guard still
    // change the parameter, they just make no step.
    EXPECT_EQ(rig.mUndo.GetTransactionName(1), "Resonance : 0.800 > 0.900");
}

TEST(UndoSystem, NothingIsRecordedWithinThreeSecondsOfAClear)
{
    Rig rig;
    rig.Edit(kCutoff, 0.5f);
    rig.mUndo.Clear();
    EXPECT_EQ(rig.mUndo.GetHistorySize(), 0u);
    // The guard ends at exactly 3000 ms: an edit at 2999 is refused, one a millisecond later is
    // recorded.
    rig.Advance(2999);
    rig.Edit(kCutoff, 0.6f);
    EXPECT_EQ(rig.mUndo.GetHistorySize(), 0u);
    rig.Advance(1);
    rig.Edit(kCutoff, 0.7f);
    EXPECT_EQ(rig.mUndo.GetHistorySize(), 1u);
}

TEST(UndoSystem, PresetLoadIsOneStepAndUndoRestoresItsSnapshot)
{
    Rig rig;
    rig.Edit(kCutoff, 0.2f);
    rig.Advance(200);
    rig.LoadPreset("Brass", {{kCutoff, 0.8f}, {kResonance, 0.3f}}, 0, "list/Brass");
    ASSERT_EQ(rig.mUndo.GetHistorySize(), 2u);
    // The two parameter values come from the preset source, which the gate refuses, so the load
    // itself is the only change in the step.
    EXPECT_EQ(rig.mUndo.GetTransaction(1).GetChangeCount(), 1u);
    EXPECT_EQ(rig.mUndo.GetTransactionName(2), "Preset Load : Brass");
    EXPECT_TRUE(rig.mUndo.IsEnabled());

    // Edits after the load: undoing back over it runs none of them.
    for (float value : {0.1f, 0.05f})
    {
        rig.Advance(200);
        rig.Edit(kResonance, value);
    }
    rig.Advance(200);
    // Moves from index 4 to 1, across two Resonance edits and the load. Loading the record taken
    // before the load, "Init", restores everything at once, so undoing the later edits one by one
    // would be wasted work.
    rig.mUndo.GoTo(1);
    EXPECT_EQ(rig.mUndo.GetCurrentIndex(), 1);
    EXPECT_EQ(rig.mPresets.mLoads, (std::vector<std::string>{"Init"}));
    EXPECT_EQ(rig.mPresets.mPlaylistLoads, (std::vector<std::string>{""}));
    EXPECT_TRUE(rig.SystemPerforms(kResonance).empty());

    // Redo back to the top loads the preset, then replays only what came after it.
    rig.Advance(200);
    rig.mUndo.GoTo(4);
    EXPECT_EQ(rig.mPresets.mLoads, (std::vector<std::string>{"Init", "Brass"}));
    EXPECT_EQ(rig.mPresets.mPlaylistLoads.back(), "list/Brass");
    EXPECT_EQ(rig.SystemPerforms(kResonance), (std::vector<float>{0.1f, 0.05f}));
    // The Cutoff edit is step 1, which neither move crosses.
    EXPECT_TRUE(rig.SystemPerforms(kCutoff).empty());
}

TEST(UndoSystem, PresetLoadOfAPartAndOfAModifiedPreset)
{
    Rig rig;
    // Has to be set before the load, because the snapshot notes it. Both Become and LoadRecord
    // clear the flag, so finding it true at the end means the history marked the preset again.
    rig.mPresets.mModified = true;
    rig.LoadPreset("Duo", {}, 2);
    // For a part the name comes from the part list, where part 2 is "Pad", and not from the preset
    // "Duo".
    EXPECT_EQ(rig.mUndo.GetTransactionName(1), "Preset Load (Part 2) : Pad");
    rig.Advance(200);
    rig.mUndo.Undo();
    EXPECT_EQ(rig.mPresets.mLoads, (std::vector<std::string>{"Init/2"}));
    // The preset it went back to had unsaved edits: it shows as modified again.
    EXPECT_TRUE(rig.mPresets.mModified);
}

TEST(UndoSystem, PresetChangesNeedTheBrowser)
{
    Rig rig;
    rig.mPresets.mBrowser = false;
    // A snapshot that fails must leave nothing half done: the history stays enabled and no
    // snapshot is pending, or later edits could go unrecorded.
    EXPECT_THROW(rig.mRecorder.TakeParamSnapshot(0), std::runtime_error);
    EXPECT_TRUE(rig.mUndo.IsEnabled());
    EXPECT_FALSE(rig.mRecorder.IsSnapshotPending());

    rig.mPresets.mBrowser = true;
    rig.LoadPreset("Brass", {});
    rig.Advance(200);
    rig.mPresets.mBrowser = false;
    try
    {
        rig.mUndo.Undo();
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "The preset Browser Controller hasn't been created yet");
    }
    // The failed move does not leave the history stuck.
    EXPECT_FALSE(rig.mUndo.IsBusy());
    // With the browser back, the same undo succeeds, so the failed attempt did not use up the
    // step.
    rig.mPresets.mBrowser = true;
    rig.Advance(200);
    rig.mUndo.Undo();
    EXPECT_EQ(rig.mUndo.GetCurrentIndex(), 0);
}

TEST(UndoSystem, EditsMadeAfterALoadStayAfterItInOneStep)
{
    Rig rig;
    // The open transaction keeps three loads and three edits in one step. The Cutoff edit to 0.7
    // and load B lie between loads A and C and are dropped, which leaves four changes.
    rig.mUndo.BeginTransaction("Session", true);
    rig.Edit(kCutoff, 0.2f);
    rig.LoadPreset("A", {{kCutoff, 0.5f}});
    rig.Edit(kCutoff, 0.7f);
    rig.LoadPreset("B", {});
    rig.LoadPreset("C", {});
    rig.Edit(kResonance, 0.4f);
    rig.mUndo.EndTransaction(false);

    // The edit after the first load did not merge into the one before it, and what lies
    // between the first and the last load, which no move can reach, is gone.
    const UndoTransaction& step = rig.mUndo.GetTransaction(0);
    ASSERT_EQ(step.GetChangeCount(), 4u);
    EXPECT_EQ(step.GetChange(0).GetName(), "Cutoff : 0.000 > 0.200");
    EXPECT_EQ(step.GetChange(1).GetName(), "Preset Load : A");
    EXPECT_EQ(step.GetChange(2).GetName(), "Preset Load : C");

    rig.Advance(200);
    rig.mUndo.Undo();
    // Undo loads the preset from before the first load, then undoes the Cutoff edit that came
    // ahead of it.
    EXPECT_EQ(rig.mPresets.mLoads, (std::vector<std::string>{"Init"}));
    EXPECT_EQ(rig.mParams.Value(kCutoff), 0.0f);
    rig.Advance(200);
    rig.mUndo.Redo();
    // Redo goes straight to the last load, C, and then applies the Resonance edit recorded after
    // it.
    EXPECT_EQ(rig.mPresets.mLoads, (std::vector<std::string>{"Init", "C"}));
    EXPECT_EQ(rig.mParams.Value(kResonance), 0.4f);
}

TEST(UndoSystem, UnfinishedChangesSuspendTheMove)
{
    Rig rig;
    int undoCalls = 0;
    // A callback that returns false means "not finished yet". This one needs three calls before it
    // lets the undo complete.
    rig.mUndo.PushLambda([] { return true; }, [&undoCalls] { return ++undoCalls >= 3; }, "Slow");
    rig.Advance(200);
    rig.Edit(kCutoff, 0.5f);
    rig.Advance(200);

    rig.mUndo.GoTo(0);
    EXPECT_TRUE(rig.mUndo.IsBusy());
    // The Cutoff step is already undone and the move waits at the callback's step, so the index is
    // 1, not the target 0.
    EXPECT_EQ(rig.mUndo.GetCurrentIndex(), 1);
    rig.mUndo.GoTo(2); // ignored while busy
    EXPECT_EQ(rig.mPosted.size(), 1u);

    // GoTo made the first call. The first continuation makes the second and posts another, which
    // makes the third: two runs, three calls.
    EXPECT_EQ(rig.RunPosted(), 2);
    EXPECT_EQ(undoCalls, 3);
    EXPECT_FALSE(rig.mUndo.IsBusy());
    EXPECT_EQ(rig.mUndo.GetCurrentIndex(), 0);
    EXPECT_EQ(rig.mParams.Value(kCutoff), 0.0f);

    // A suspended preset load resumes at that load, not at the start of the move.
    rig.Advance(3000);
    rig.LoadPreset("Brass", {});
    rig.Advance(200);
    // The first LoadRecord answers false and logs nothing; the continuation tries again, so "Init"
    // is logged just once.
    rig.mPresets.mUnfinishedLoads = 1;
    rig.mUndo.Undo();
    EXPECT_TRUE(rig.mUndo.IsBusy());
    rig.RunPosted();
    EXPECT_EQ(rig.mPresets.mLoads, (std::vector<std::string>{"Init"}));
}

TEST(UndoSystem, ClearDropsASuspendedMove)
{
    Rig rig;
    // Its undo never finishes, so a continuation that still worked would post itself again and
    // RunPosted would not return.
    rig.mUndo.PushLambda([] { return true; }, [] { return false; }, "Never");
    rig.Advance(200);
    rig.mUndo.Undo();
    ASSERT_TRUE(rig.mUndo.IsBusy());
    rig.mUndo.Clear();
    EXPECT_FALSE(rig.mUndo.IsBusy());
    EXPECT_EQ(rig.RunPosted(), 1); // the stale continuation does nothing
    EXPECT_TRUE(rig.mPosted.empty());
    EXPECT_EQ(rig.mUndo.GetHistorySize(), 0u);
}

TEST(UndoSystem, HistoryIsBoundedInStepsAndBytes)
{
    Rig rig;
    const std::size_t extra = 44;
    for (std::size_t i = 0; i < UndoSystem::kMaxTransactions + extra; ++i)
    {
        rig.Advance(200);
        rig.Edit(kCutoff, static_cast<float>(i + 1) / 1000.0f);
    }
    EXPECT_EQ(rig.mUndo.GetHistorySize(), UndoSystem::kMaxTransactions);
    EXPECT_EQ(rig.mUndo.GetCurrentIndex(), static_cast<int>(UndoSystem::kMaxTransactions));
    // The 44 oldest steps were pushed out, so the first one kept is edit 45, from 0.044 to 0.045.
    EXPECT_EQ(rig.mUndo.GetTransactionName(1), "Cutoff : 0.044 > 0.045");

    // Preset snapshots of 20 MB: three fit in the byte bound, a fourth pushes out the oldest.
    Rig presets;
    presets.mPresets.mRecordBytes = 10u << 20; // two records per change
    for (const char* name : {"A", "B", "C", "D", "E"})
    {
        presets.Advance(200);
        presets.LoadPreset(name, {});
    }
    // Each load holds a record from before and one from after, 2 x 10 MB. Of the five loads, A and
    // B have been pushed out.
    EXPECT_EQ(presets.mUndo.GetHistorySize(), 3u);
    EXPECT_LE(presets.mUndo.GetMemorySize(), UndoSystem::kMaxHistoryBytes);
    EXPECT_EQ(presets.mUndo.GetTransactionName(1), "Preset Load : C");

    // One step larger than the bound is still kept: the latest load stays undoable.
    presets.mPresets.mRecordBytes = 100u << 20;
    presets.Advance(200);
    presets.LoadPreset("Huge", {});
    // Two records of 100 MB push out every older step, yet the newest one is never dropped for its
    // size.
    EXPECT_EQ(presets.mUndo.GetHistorySize(), 1u);
    EXPECT_EQ(presets.mUndo.GetTransactionName(1), "Preset Load : Huge");
}

TEST(UndoSystem, TransactionsNamesAndUndoOrder)
{
    Rig rig;
    std::vector<std::string> undone;
    // The two callbacks are 1000 ms apart, so only the transaction holds them together. The third
    // follows with no delay but still gets its own step, because EndTransaction asks for a new
    // one.
    rig.mUndo.BeginTransaction("Pair", false);
    rig.mUndo.PushLambda([] { return true; }, [&undone] { undone.push_back("first"); return true; }, "first");
    rig.Advance(1000);
    rig.mUndo.PushLambda([] { return true; }, [&undone] { undone.push_back("second"); return true; }, "second");
    rig.mUndo.EndTransaction(false);
    // The request for a new step outlives the merge window's end.
    rig.mUndo.PushLambda([] { return true; }, [&undone] { undone.push_back("third"); return true; }, "");
    ASSERT_EQ(rig.mUndo.GetHistorySize(), 2u);

    // A label names the step the next change starts, within 120 ms only.
    rig.Advance(200);
    rig.mUndo.SetNextChangeName("Labelled");
    EXPECT_TRUE(rig.mUndo.HasPendingChangeName());
    rig.Advance(100);
    rig.Edit(kCutoff, 0.1f);
    rig.Advance(200);
    rig.mUndo.SetNextChangeName("Too old");
    // A label is already expired at exactly 120 ms, so the next step falls back to the name of its
    // change.
    rig.Advance(120);
    EXPECT_FALSE(rig.mUndo.HasPendingChangeName());
    rig.Edit(kCutoff, 0.2f);
    EXPECT_EQ(rig.mUndo.GetTransactionName(3), "Labelled");
    EXPECT_EQ(rig.mUndo.GetTransactionName(4), "Cutoff : 0.100 > 0.200");

    rig.Advance(200);
    rig.mUndo.GoTo(0);
    // Recorded order for the first step, last first for the rest.
    EXPECT_EQ(undone, (std::vector<std::string>{"third", "first", "second"}));
}

TEST(UndoSystem, ListenersHearEveryChangeOfTheHistory)
{
    struct Counter : IUndoSystem::Listener
    {
        void OnUndoHistoryChanged() override { ++mCount; }
        int mCount = 0;
    };
    Rig rig;
    Counter counter;
    rig.mUndo.AddListener(&counter);
    // Adding the same listener twice must not make it hear each change twice; a single
    // RemoveListener is then enough to silence it, even for Clear.
    rig.mUndo.AddListener(&counter);
    rig.Edit(kCutoff, 0.1f);
    EXPECT_EQ(counter.mCount, 1);
    rig.Advance(200);
    rig.mUndo.Undo();
    EXPECT_EQ(counter.mCount, 2);
    rig.mUndo.RemoveListener(&counter);
    rig.mUndo.Clear();
    EXPECT_EQ(counter.mCount, 2);
}
