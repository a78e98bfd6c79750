#pragma once

#include "vezivarozedora/src/Preset/PresetData.h"

#include <cstdint>
#include <vector>

namespace Velmora::VeziVarozedOra::Preset
{
// The bridge between preset records and the live parameters of a controller: a snapshot of the
// selected parameters into a record, and a record applied to them. The selection decides which
// parameters take part (those whose description flags hold every bit of it) and with which
// change source values are applied. Message thread only.
//
// Values stored by older instrument versions are applied as they were stored: no versioned
// conversion is made yet.
class IPresetParamWrapper
{
public:
    virtual ~IPresetParamWrapper() = default;

    virtual void SelectNone() = 0;
    // Parameters kept in the host's state chunk, applied as a host state.
    virtual void SelectForHostState() = 0;
    // Parameters kept in presets, applied as a preset load.
    virtual void SelectForPreset() = 0;

    // Erases from the record the values of the slot's parameters that the selection leaves out.
    virtual void RemoveUnselectedValues(PresetData& record, uint32_t slot) = 0;
    // One parameter's value from the record (or its default) through the controller's edit path.
    virtual void ApplyParamValue(PresetData& record, uint32_t paramId) = 0;
    // One parameter's current value into the record.
    virtual void StoreParamValue(PresetData& record, uint32_t paramId) = 0;
    // The selected parameters of a part slot; for slot 0 those of every slot holding an
    // instrument, internal ones first.
    virtual std::vector<uint32_t> GetParamIds(uint32_t slot) = 0;
    // Applies the record to the part (0: the whole instrument). True unless refused.
    virtual bool ApplyPreset(PresetData& record, uint32_t part);

    // The current record with the selected parameters' live values of the part.
    PresetData BuildPresetData(const PresetData& current, uint32_t part);
    bool ApplyValues(const std::vector<uint32_t>& ids, PresetData& record, uint32_t part);

protected:
    IPresetParamWrapper() = default;
    IPresetParamWrapper(const IPresetParamWrapper&) = default;
    IPresetParamWrapper& operator=(const IPresetParamWrapper&) = default;
};
}
