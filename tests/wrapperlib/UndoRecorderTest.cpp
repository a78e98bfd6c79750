/*
 * Feeds parameter edits and preset loads to the undo recorder and checks which of them become
 * history steps and under what name. Most tests go through a rig that ties the recorder to
 * parameters, presets and an undo history; edits enter by PushParameterUndo directly or by the
 * rig's Edit, and the outcome is read back from the history. Advance is called between edits that
 * are meant to be judged apart. The last test needs no rig and checks the preset record on its
 * own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UndoTestSupport.h"
#include "wrapperlib/src/Controller/PresetUndoRecord.h"
#include "wrapperlib/src/Controller/PresetUndoableChange.h"
#include "wrapperlib/src/Params/ParamIds.h"

using namespace SolvaneTest;

namespace
{
constexpr uint32_t kInternal = InternalParamIds::kInternalBit;
}

TEST(UndoRecorder, ForcedAndUnchangedEdits)
{
    UndoRig rig;
    const uint32_t id = kInternal | 1;
    // The level starts at 0.5, which is the old value in the step name below.
    rig.mParams.AddFloat(id, "Level", 0, 0.5f);

    // The same host edit is pushed twice, and only the last argument differs: unforced it leaves
    // no step, forced it leaves one.
    rig.mRecorder.PushParameterUndo(ChangeSource::kHost, id, ParamValue::FromFloat(0.7f), false);
    EXPECT_EQ(rig.mUndo.GetHistorySize(), 0u);
    rig.mRecorder.PushParameterUndo(ChangeSource::kHost, id, ParamValue::FromFloat(0.7f), true);
    EXPECT_EQ(rig.mUndo.GetTransactionName(1), "Level : 0.500 > 0.700");

    // The value the parameter already has records nothing, forced or not.
    rig.Advance(200);
    // Pushing records a change but doesn't set the parameter. The level is therefore still 0.5
    // here, not 0.7, and 0.5 counts as unchanged.
    rig.mRecorder.PushParameterUndo(10, id, ParamValue::FromFloat(0.5f), true);
    EXPECT_EQ(rig.mUndo.GetHistorySize(), 1u);
    // Nor does an id without a parameter.
    rig.mRecorder.PushParameterUndo(10, kInternal | 99, ParamValue::FromFloat(0.1f), true);
    EXPECT_EQ(rig.mUndo.GetHistorySize(), 1u);
}

TEST(UndoRecorder, HostAutomatedMacroSkipsItsNonMappableDestinationOnce)
{
    UndoRig rig;
    FakeMacroQueries macros;
    const uint32_t macro = kInternal | 1;
    const uint32_t destination = kInternal | 2;
    rig.mParams.AddFloat(macro, "Macro1");
    rig.mParams.AddFloat(destination, "Drive");
    macros.mDestinations[macro] = destination;
    rig.mRecorder.SetMacroQueries(&macros);

    // The host moves the macro, which drives the destination through the edit path.
    rig.Edit(macro, 0.4f, ChangeSource::kHost);
    // This edit has the default source and would normally be recorded; it is left out because it
    // follows from the host's macro move.
    rig.Edit(destination, 0.4f);
    EXPECT_EQ(rig.mUndo.GetHistorySize(), 0u);

    rig.Advance(200);
    // The skip is used up by one edit, so this one is recorded. Its old value is 0.4: the skipped
    // edit still changed the parameter.
    rig.Edit(destination, 0.6f);
    EXPECT_EQ(rig.mUndo.GetTransactionName(1), "Drive : 0.400 > 0.600");
}

TEST(UndoRecorder, SnapshotIsTakenOnceAndBlocksRecording)
{
    UndoRig rig;
    const uint32_t id = kInternal | 1;
    rig.mParams.AddFloat(id, "Level");

    rig.mRecorder.TakeParamSnapshot(0);
    EXPECT_TRUE(rig.mRecorder.IsSnapshotPending());
    EXPECT_FALSE(rig.mUndo.IsEnabled());
    // A second snapshot taken now would hold this name. The undo further down loads "Init", which
    // proves that the first snapshot was kept.
    rig.mPresets.mCurrent = "Changed meanwhile";
    rig.mRecorder.TakeParamSnapshot(1); // already pending: ignored
    rig.Edit(id, 0.9f);                 // made by the load: not recorded
    rig.mPresets.Become("Bells");
    // Ends the pending snapshot, turns undo back on and adds one step, named after the preset that
    // is current now.
    rig.mRecorder.PushPresetUndo();

    EXPECT_FALSE(rig.mRecorder.IsSnapshotPending());
    EXPECT_TRUE(rig.mUndo.IsEnabled());
    ASSERT_EQ(rig.mUndo.GetHistorySize(), 1u);
    EXPECT_EQ(rig.mUndo.GetTransactionName(1), "Preset Load : Bells");
    rig.mRecorder.PushPresetUndo(); // nothing pending
    EXPECT_EQ(rig.mUndo.GetHistorySize(), 1u);

    rig.Advance(200);
    rig.mUndo.Undo();
    EXPECT_EQ(rig.mPresets.mLoads, (std::vector<std::string>{"Init"}));

    // Undo disabled before the load stays disabled after it.
    rig.Advance(200);
    // The load has to bring back the enabled state it found, not simply switch undo on.
    rig.mUndo.SetEnabled(false);
    rig.LoadPreset("Strings", {});
    EXPECT_FALSE(rig.mUndo.IsEnabled());
}

TEST(UndoRecorder, SequencerEditsGetNamedSteps)
{
    UndoRig rig;
    const uint32_t randomize = 1;
    const uint32_t apply = 2;
    const uint32_t pitch1 = 3;
    const uint32_t pitch2 = 4;
    const uint32_t other = ParamIds::MakeParamId(1, 3, false);
    rig.mParams.AddFloat(randomize, "ArpSeq_Randomize");
    rig.mParams.AddFloat(apply, "ArpSeq_Apply");
    rig.mParams.AddFloat(pitch1, "ArpSeq_Pitch1");
    rig.mParams.AddFloat(pitch2, "ArpSeq_Pitch2");
    rig.mParams.AddFloat(other, "ArpSeq_Pitch1");
    // Sequencer names depend on the instrument kind of the parameter's slot as well as on the
    // parameter's name. Slot 1 reports another kind, so its "ArpSeq_Pitch1" gets an ordinary step.
    rig.mRecorder.SetSlotInstrumentKind([](uint32_t slot) { return slot == 0 ? 22 : 3; });

    rig.Edit(randomize, 1.0f);
    rig.Advance(300);
    rig.Edit(pitch1, 0.3f, ChangeSource::kEngine);
    rig.Advance(300);
    rig.Edit(pitch2, 0.6f, ChangeSource::kEngine); // joins the regeneration before it
    rig.Advance(300);
    rig.Edit(apply, 1.0f);
    rig.Advance(300);
    rig.Edit(other, 0.5f, ChangeSource::kEngine); // a part running another instrument

    // Five edits give four steps, because the two engine edits of slot 0 share one.
    ASSERT_EQ(rig.mUndo.GetHistorySize(), 4u);
    EXPECT_EQ(rig.mUndo.GetTransactionName(1), "Sequencer Regen");
    EXPECT_EQ(rig.mUndo.GetTransactionName(2), "Sequencer Auto-Regen");
    // Transactions count from 0 but step names from 1, so this is the step named "Sequencer
    // Auto-Regen", holding both pitch edits.
    EXPECT_EQ(rig.mUndo.GetTransaction(1).GetChangeCount(), 2u);
    EXPECT_EQ(rig.mUndo.GetTransactionName(3), "Sequencer Apply Random Values");
    EXPECT_EQ(rig.mUndo.GetTransactionName(4), "ArpSeq_Pitch1 : 0.000 > 0.500");
}

TEST(UndoRecorder, PresetRecordCopiesNameTheirPartsAndCountTheirSize)
{
    Velmora::VeziVarozedOra::PresetData record;
    record.mId.mName = "Duo";
    record.mSlotIds.resize(2);
    record.mSlotIds[0].mName = "Lead";
    record.mSlotIds[1].mName = "Pad";
    // Has to be a copy: the record grows below, and the size comparison at the end needs the small
    // one unchanged.
    PresetUndoRecord small(record);
    // Index 0 is the whole preset and index n is part n, taken from mSlotIds[n - 1]. With two
    // parts, index 3 is past the end and gives an empty name.
    EXPECT_EQ(small.GetPresetName(0), "Duo");
    EXPECT_EQ(small.GetPresetName(2), "Pad");
    EXPECT_EQ(small.GetPresetName(3), "");
    EXPECT_EQ(PresetUndoableChange::MakeName(small, 1), "Preset Load (Part 1) : Lead");

    // A record of many values and a long text counts at least their bytes.
    for (int i = 0; i < 1000; ++i)
        record.mValues["A parameter name longer than the small-string buffer " + std::to_string(i)] = 0.5f;
    record.mStringValues["Blob"] = std::string(100000, 'x');
    const PresetUndoRecord large(record);
    // The large record must count at least 156,000 bytes more than the small one. It is a lower
    // bound, as container overhead differs between standard libraries.
    EXPECT_GE(large.GetMemorySize(), small.GetMemorySize() + 1000 * 56 + 100000);
}
