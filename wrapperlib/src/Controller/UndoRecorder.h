#pragma once

#include "wrapperlib/src/Controller/IPresetUndoTarget.h"
#include "wrapperlib/src/Params/ParamValue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace Velmora::WrapperLib
{
class IParamManager;
class IUndoMacroQueries;
class UndoRecordingGate;
class UndoSystem;

// The controller's side of the undo history: turns parameter edits into parameter changes and
// a preset load into one preset change, and names the steps of an arpeggiator-sequencer's
// pattern edits. Owned by the controller next to its UndoSystem and UndoRecordingGate; message
// thread only.
class UndoRecorder
{
public:
    // The instrument kind whose parts get named sequencer steps.
    static constexpr int32_t kSequencerInstrumentKind = 22;

    UndoRecorder(UndoSystem& undo, UndoRecordingGate& gate, IParamManager& params);

    // Optional collaborators; none of them is owned.
    void SetMacroQueries(const IUndoMacroQueries* macros) { mMacros = macros; }
    void SetPresetTarget(IPresetUndoTarget* presets) { mPresets = presets; }
    // The instrument kind running in an engine slot.
    void SetSlotInstrumentKind(std::function<int32_t(uint32_t slot)> kindOfSlot) { mKindOfSlot = std::move(kindOfSlot); }

    // Whether the gate lets the edit into the history (the edit path opens and closes undo
    // gestures for such edits).
    bool IsUndoableEdit(uint32_t source, uint32_t paramId) const;

    // Called with every edit before the value is stored: records the change from the
    // parameter's current value to value when forced or when the gate finds it undoable.
    void PushParameterUndo(uint32_t source, uint32_t paramId, const ParamValue& value, bool forced);

    // Before a preset load: remembers the current preset and switches recording off, so the
    // load itself records nothing. Throws std::runtime_error without the preset browser.
    void TakeParamSnapshot(int part);
    // After the load: records the load as one preset change and switches recording back on.
    void PushPresetUndo();
    // A snapshot taken for a change that records its own steps: recording comes back as it was
    // and no preset step is made.
    void DropPresetSnapshot();
    bool IsSnapshotPending() const { return mSnapshot != nullptr; }

    // Names the steps made by an arpeggiator-sequencer's pattern edits.
    void NameSpecialUndoSteps(uint32_t source, uint32_t paramId, const ParamValue& value);

private:
    struct Snapshot
    {
        bool mWasEnabled = true;
        int mPart = 0;
        std::unique_ptr<IPresetUndoTarget::Record> mRecord;
        bool mWasModified = false;
        std::string mPlaylistPath;
    };

    UndoSystem& mUndo;
    UndoRecordingGate& mGate;
    IParamManager& mParams;
    const IUndoMacroQueries* mMacros = nullptr;
    IPresetUndoTarget* mPresets = nullptr;
    std::function<int32_t(uint32_t)> mKindOfSlot;
    // Mapping destinations whose next change comes from a host-automated macro.
    std::set<uint32_t> mSkipIds;
    std::unique_ptr<Snapshot> mSnapshot;
};
}
