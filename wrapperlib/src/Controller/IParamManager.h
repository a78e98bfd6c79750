#pragma once

#include <bitset>
#include <cstdint>
#include <string>

namespace Velmora::MappingTools
{
class MappingDescriptor;
}

namespace Velmora::VeziVarozedOra
{
class SampleHistoryBuffer;
}

namespace Velmora::VeziVarozedOra::Preset
{
class IPresetManager;
}

namespace Velmora::WrapperLib
{
class IParamListener;
class ParamInterface;
class ParamValue;
class ParameterDescriptor;

// The plug-in object's parameter access by id, as the editor's parameter controllers and the
// parameter actions use it. Everything runs on the message thread.
class IParamManager
{
public:
    virtual ~IParamManager() = default;

    // Registers the listener on the parameter and hands out its own change source (10, 12, ...).
    virtual uint32_t AddParamListener(uint32_t paramId, IParamListener* listener) = 0;
    virtual void RemoveParamListener(uint32_t paramId, IParamListener* listener) = 0;

    // Opens and closes an edit gesture of the parameter.
    virtual void BeginEdit(uint32_t source, uint32_t paramId) = 0;
    virtual void EndEdit(uint32_t source, uint32_t paramId) = 0;
    // Stores the value in the parameter and, for every source but 1 and 4, tells its listeners
    // before returning (source 6: shown only, not stored). False for an unknown id or a value
    // whose kind or size the parameter does not take.
    virtual bool performEdit(uint32_t source, uint32_t paramId, const ParamValue& value) = 0;

    // The parameter of an id, or null.
    virtual ParamInterface* GetParamInterface(uint32_t paramId) = 0;
    // The parameter of an id; throws std::out_of_range "ParamInterface <id> not found".
    virtual ParamInterface& RequireParamInterface(uint32_t paramId) = 0;
    // The description of the id's parameter; an empty descriptor for an unknown id.
    virtual const ParameterDescriptor& GetParamDescriptor(uint32_t paramId) const = 0;
    // Makes masterId the master of a reversed linked parameter; kept in the description for
    // the process.
    virtual void SetParamLinkedMaster(uint32_t paramId, uint32_t masterId) = 0;

    // Busy flag of any slot, or the slots being bound to engines (also while a preset loads).
    virtual bool IsAnySlotFlagged() const = 0;
    // A preset's data being applied to the parameters.
    virtual bool IsApplyingState() const = 0;
    // The undo system applying an undo or redo step.
    virtual bool IsApplyingUndoRedo() const = 0;
    // The preset manager's answer whether a preset is loading; false without a preset manager.
    virtual bool IsPresetLoading() const = 0;

    // The id of the parameter of that name in the slot (bit 31 for internal parameters), or
    // 0xFFFFFFFF when the slot has none; any slot number is accepted.
    virtual uint32_t GetSlotParamId(uint32_t slot, const std::string& name) const = 0;
    // Takes the next listener change source, as AddParamListener would, without registering.
    virtual uint32_t TakeListenerSourceId() = 0;

    // What the parameter shows, changed in the parameter object and its description. An empty
    // name restores the description's display name; the answer is the host's to a title
    // change, 0 when nothing changed.
    virtual int32_t SetParamName(uint32_t paramId, const std::string& name) = 0;
    virtual void SetParamDefaultValue(uint32_t paramId, float normalizedDefault) = 0;
    virtual void SetParamMapping(uint32_t paramId, const MappingTools::MappingDescriptor& mapping) = 0;
    virtual void SetParamUnit(uint32_t paramId, const std::string& unit) = 0;

    // The preset manager, or null before it exists.
    virtual VeziVarozedOra::Preset::IPresetManager* GetPresetManager() = 0;

    // Stream data parameters: the engine host's stream a value names, null when it names none
    // (a manager without engine host has none).
    virtual VeziVarozedOra::SampleHistoryBuffer* ResolveSampleStream(const ParamValue& /*value*/) { return nullptr; }
    // One reader per stream: false when the parameter carries no stream or another reader has it.
    virtual bool ClaimSampleStream(uint32_t /*paramId*/, const void* /*reader*/) { return false; }
    virtual void ReleaseSampleStream(uint32_t /*paramId*/, const void* /*reader*/) {}

    // ---- what the editor's parameter controllers use besides the above; the defaults stand for
    // a manager without editor, MIDI learn or reserved parameters ----

    // Moves a listener from one parameter to another, keeping its change source. False when
    // either parameter is unknown.
    virtual bool ReplaceParamListener(IParamListener* listener, uint32_t oldParamId, uint32_t newParamId);
    // Forwarded to the open editor view around the editor's own edits; cookie is the widget's.
    virtual void EditorBeginEdit(uint32_t /*paramId*/, uint64_t /*cookie*/) {}
    virtual void EditorEndEdit(uint32_t /*paramId*/, uint64_t /*cookie*/) {}
    virtual void EditorPerformEdit(uint32_t /*paramId*/, uint64_t /*cookie*/) {}
    // The editor's click on a parameter: MIDI learn target, removal or learn mode toggled.
    virtual void SetLastSelectedParameterId(uint32_t /*paramId*/, bool /*remove*/, bool /*toggleLearnMode*/) {}
    // Records an undo step for an edit about to be made (forced: even where the edit kind alone
    // would not be recorded). Without an undo history nothing is kept.
    virtual void PushParameterUndo(uint32_t /*source*/, uint32_t /*paramId*/, const ParamValue& /*value*/,
                                   bool /*forced*/)
    {
    }
    // MIDI learn ("MIDI Assign" above 0).
    virtual bool IsMidiAssignModeOn() const { return false; }
    // The parameter selected for MIDI learn, or -1.
    virtual int32_t MIDICCAssignmentParamChanged() const { return -1; }
    virtual void ClearMidiAssignmentSelection() {}
    // The id of a reserved parameter (table and index of ReservedIdTables) in a slot, or -1.
    virtual int32_t GetReservedTableId(uint32_t /*table*/, uint32_t /*index*/, uint32_t /*slot*/) const { return -1; }
    // The computer keyboard's note: "KeyboardNote1" + note to 100/127 (on) or 0 (off) as one
    // gesture of the system; nothing when the note is already off, unless forced or this
    // keyboard played it: the value also shows the engine's echo of earlier notes, and an echoed
    // note-off that came late must not keep a held key from ending.
    void PlayKeyboardNote(int32_t note, bool on, bool force);

protected:
    IParamManager() = default;
    IParamManager(const IParamManager&) = default;
    IParamManager& operator=(const IParamManager&) = default;

private:
    std::bitset<128> mKeyboardNotesPlayed;
};
}
