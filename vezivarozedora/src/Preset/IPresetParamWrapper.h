#pragma once

#include "vezivarozedora/src/Preset/PresetData.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::Preset
{
class IPresetManager;

// The bridge between preset records and the live parameters of a controller: a snapshot of the
// selected parameters into a record, and a record applied to them, values stored by older
// instrument versions converted first. The selection decides which parameters take part (those
// whose description flags hold every bit of it) and with which change source values are
// applied; callers set it right before each use. Message thread only.
class IPresetParamWrapper
{
public:
    // This instrument's version, stamped into the identities of what it saves.
    static constexpr const char* kOwnVersionText = "3.9.1.1843";

    virtual ~IPresetParamWrapper() = default;

    virtual void SelectNone() {}
    // Parameters kept in the host's state chunk, applied as a host state.
    virtual void SelectForHostState() {}
    // Parameters kept in presets, applied as a preset load.
    virtual void SelectForPreset() {}
    virtual void SelectForSnapshot() {}
    // Parameters kept in presets, applied as an internal change (copies between children).
    virtual void SelectForPartEdit() {}
    virtual void SelectMidiAssignable() {}

    // Erases from the record the values of the slot's parameters that the selection leaves out.
    virtual void RemoveUnselectedValues(PresetData&, uint32_t) {}
    // Brings the record's value of a parameter with versioned descriptions up to date.
    virtual void ConvertVersionedValue(PresetData&, uint32_t) {}
    // The instrument's own whole-preset converter; none here changes anything.
    virtual bool RunPresetConverter(PresetData&, uint32_t) { return false; }
    // One parameter's value from the record (or its default) through the controller's edit path.
    virtual void ApplyParamValue(PresetData& record, uint32_t paramId) = 0;
    // One parameter's current value into the record.
    virtual void StoreParamValue(PresetData& record, uint32_t paramId) = 0;
    virtual std::string GetParamDisplayName(uint32_t paramId) = 0;
    virtual std::string GetParamName(uint32_t paramId) = 0;
    // The child preset the parameter belongs to; -1 for none.
    virtual int32_t GetParamChildIndex(uint32_t paramId) = 0;
    // The selected parameters of a part slot; for slot 0 those of every slot holding an
    // instrument, internal ones first.
    virtual std::vector<uint32_t> GetParamIds(uint32_t slot) = 0;
    // Applies the record to the part (0: the whole instrument). True unless refused.
    virtual bool ApplyPreset(PresetData& record, uint32_t part);
    // The version text stamped for an instrument id.
    virtual std::string GetVersionText(uint32_t instrumentId);

    // The manager's current record with the selected parameters' live values of the part.
    PresetData BuildPresetData(uint32_t part);
    PresetData BuildPresetData(const PresetData& current, uint32_t part);
    // Applies the values of the ids; for a real part (named, in a pack) versioned values are
    // converted and the record's versions stamped first.
    bool ApplyValues(const std::vector<uint32_t>& ids, PresetData& record, uint32_t part);
    std::vector<uint32_t> GetChildParamIds(int32_t child, uint32_t part);
    PresetData BuildChildPresetData(int32_t child, uint32_t part);
    // Applies the live values of one child of the part to another child.
    bool CopyChildValues(int32_t fromChild, int32_t toChild, uint32_t part);
    // Every identity of the record takes the version text of its own instrument.
    void StampVersions(PresetData& record);

    // A version text as three numbers: the leading integer, the integers after the first and
    // second "." (0 when missing); an empty text reads as 0.0.0.
    static std::array<int32_t, 3> ParseVersion(const std::string& text);

protected:
    IPresetParamWrapper() = default;
    IPresetParamWrapper(const IPresetParamWrapper&) = default;
    IPresetParamWrapper& operator=(const IPresetParamWrapper&) = default;

    // The manager whose current preset is the base of snapshots; null when none.
    virtual IPresetManager* GetManager() const = 0;
};
}
