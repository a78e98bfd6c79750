/*
 * Feeds the undo history from two sides. PushParameterUndo runs for parameter edits: it filters
 * macro echoes, names sequencer steps, then asks the gate before pushing a change. A preset load
 * is bracketed instead: TakeParamSnapshot stores the state and disables the history, and either
 * PushPresetUndo or DropPresetSnapshot must follow to restore it. mSnapshot is non-null just
 * between those calls.
 */
#include "wrapperlib/src/Controller/UndoRecorder.h"

#include "wrapperlib/src/Controller/IParamManager.h"
#include "wrapperlib/src/Controller/IUndoMacroQueries.h"
#include "wrapperlib/src/Controller/ParameterUndoableChange.h"
#include "wrapperlib/src/Controller/PresetUndoableChange.h"
#include "wrapperlib/src/Controller/UndoRecordingGate.h"
#include "wrapperlib/src/Controller/UndoSystem.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

#include <array>
#include <stdexcept>
#include <string_view>

namespace Velmora::WrapperLib
{
namespace
{
// Pattern rows of the sequencer whose engine-made values join one "Sequencer Auto-Regen" step.
constexpr std::array<std::string_view, 6> kSequencerRows = {"ArpSeq_Pitch",     "ArpSeq_Octave",
                                                            "ArpSeq_Velocity",  "ArpSeq_TrigProba",
                                                            "ArpSeq_GateLength", "ArpSeq_Slide"};

bool IsSequencerRow(const std::string& name)
{
    for (std::string_view prefix : kSequencerRows)
    {
        // The name must be longer than the prefix: "ArpSeq_Pitch1" is a row, "ArpSeq_Pitch" alone
        // is not.
        if (prefix.size() < name.size() && name.compare(0, prefix.size(), prefix) == 0)
            return true;
    }
    return false;
}

bool IsSetAboveHalf(const ParamValue& value)
{
    // Exactly 0.5 doesn't count, nor does a byte block.
    return value.IsFloat() && value.GetFloat() > 0.5f;
}
}

UndoRecorder::UndoRecorder(UndoSystem& undo, UndoRecordingGate& gate, IParamManager& params)
    : mUndo(undo), mGate(gate), mParams(params)
{
}

bool UndoRecorder::IsUndoableEdit(uint32_t source, uint32_t paramId) const
{
    return mGate.IsUndoableEdit(source, paramId);
}

// Must run while the parameter still holds its old value, since that is where the change's old
// side comes from. Ids without a parameter are ignored.
void UndoRecorder::PushParameterUndo(uint32_t source, uint32_t paramId, const ParamValue& value, bool forced)
{
    ParamInterface* param = mParams.GetParamInterface(paramId);
    if (param == nullptr)
        return;

    // A host edit of a mapped macro marks its destination, then goes on to be recorded like other
    // edits. The destination's next edit finds its id here, uses up the mark and returns, so one
    // mark drops one edit.
    if (mMacros != nullptr && source == ChangeSource::kHost && mMacros->IsMappedToNonMappable(paramId))
    {
        uint32_t destination = ParamIds::kNoParam;
        if (mMacros->FindMappingFamily(paramId, destination))
            mSkipIds.insert(destination);
    }
    else if (mSkipIds.erase(paramId) != 0)
        return;

    // Comes before the push, because the name is set for the next change.
    NameSpecialUndoSteps(source, paramId, value);

    const ParamValue* current = param->GetValue();
    if (current == nullptr)
        return;
    const ParamValue oldValue = *current;
    // The gate's last value moves on even if nothing is recorded below.
    if (mParams.GetParamDescriptor(paramId).HasFlag(ParameterDescriptor::kSavedInPreset))
    {
        ParamValue previous;
        mGate.ExchangeLastUndoValue(paramId, previous, value);
    }

    // With undo recording switched off nothing is recorded, forced records included.
    const bool record = (forced && mGate.IsUndoRecording()) ||
                        mGate.ShouldRecordUndo(static_cast<int32_t>(source), paramId);
    // An edit that leaves the value as it was makes no step.
    if (record && !(oldValue == value))
        mUndo.Push(std::make_unique<ParameterUndoableChange>(mParams, paramId, oldValue, value));
}

void UndoRecorder::TakeParamSnapshot(int part)
{
    // A second call while a snapshot is pending keeps the first one, so nested loads still undo to
    // the outermost state.
    if (mSnapshot != nullptr || mUndo.IsBusy())
        return;
    // Checked before anything changes, so that a refused snapshot leaves recording as it was.
    if (mPresets == nullptr || !mPresets->HasBrowserController())
        throw std::runtime_error(PresetUndoableChange::kNoBrowserMessage);
    auto snapshot = std::make_unique<Snapshot>();
    snapshot->mWasEnabled = mUndo.IsEnabled();
    snapshot->mPart = part;
    snapshot->mRecord = mPresets->SnapshotCurrentPreset();
    snapshot->mWasModified = mPresets->IsCurrentPresetModified();
    snapshot->mPlaylistPath = mPresets->GetCurrentPlaylistPath();
    // Switched off only after the state is fully gathered; if gathering throws, the history stays
    // enabled and no snapshot is pending.
    mUndo.SetEnabled(false);
    mSnapshot = std::move(snapshot);
}

void UndoRecorder::PushPresetUndo()
{
    if (mSnapshot == nullptr)
        return;
    // Moved out first, so no snapshot is pending any more on whichever path the function leaves
    // by.
    std::unique_ptr<Snapshot> snapshot = std::move(mSnapshot);
    // Restores the earlier setting, which may itself have been off, and does so ahead of the push.
    mUndo.SetEnabled(snapshot->mWasEnabled);
    // A load that ends while an undo or redo runs records nothing, but recording comes back.
    if (mUndo.IsBusy() || mPresets == nullptr)
        return;
    // The previous side comes from the snapshot, while the next record and path are read now,
    // after the load.
    auto change = std::make_unique<PresetUndoableChange>(*mPresets, std::move(snapshot->mRecord),
                                                         mPresets->CopyCurrentRecord(), snapshot->mWasModified,
                                                         snapshot->mPart, snapshot->mPlaylistPath,
                                                         mPresets->GetCurrentPlaylistPath());
    mUndo.Push(std::move(change));
}

void UndoRecorder::DropPresetSnapshot()
{
    if (mSnapshot == nullptr)
        return;
    mUndo.SetEnabled(mSnapshot->mWasEnabled);
    mSnapshot.reset();
}

// Acts only on slots running the sequencer kind; without a kind lookup it does nothing.
void UndoRecorder::NameSpecialUndoSteps(uint32_t source, uint32_t paramId, const ParamValue& value)
{
    if (!mKindOfSlot || mKindOfSlot(ParamIds::GetSlot(paramId)) != kSequencerInstrumentKind)
        return;
    const std::string& name = mParams.GetParamDescriptor(paramId).mName;
    const std::string currentStep = mUndo.GetTransactionName(mUndo.GetCurrentIndex());
    if (name == "ArpSeq_Randomize" && IsSetAboveHalf(value))
        mUndo.SetNextChangeName("Sequencer Regen");
    else if (name == "ArpSeq_Apply" && IsSetAboveHalf(value))
        mUndo.SetNextChangeName("Sequencer Apply Random Values");
    else if (IsSequencerRow(name) && source == ChangeSource::kEngine && !mUndo.HasPendingChangeName() &&
             mUndo.WillStartNewTransaction())
    {
        // When the current step already is an auto-regen, its merge window is refreshed instead of
        // naming another step.
        if (currentStep == "Sequencer Auto-Regen")
            mUndo.TouchMergeWindow();
        else
            mUndo.SetNextChangeName("Sequencer Auto-Regen");
    }
}
}
