#pragma once

#include "vezivarozedora/src/Preset/IPresetParamWrapper.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Velmora::WrapperLib
{
class IParamManager;
class InstrumentParamDescProxy;
class ParameterDescriptor;

// The preset bridge on a controller's parameters: values are read from the parameter objects
// and applied through performEdit with the selection's change source. A float value lives in
// the record's values, a data value's bytes in its string values, under the parameter's name
// ("_Slot" + n + "_" in front for slots 1 and 2).
class PresetParamWrapper : public VeziVarozedOra::Preset::IPresetParamWrapper
{
public:
    // Whether the user changed a macro: parameters flagged to be saved only then are left out
    // of snapshots otherwise.
    using MacroChangedQuery = std::function<bool()>;

    PresetParamWrapper(IParamManager& params, InstrumentParamDescProxy& descriptors,
                       VeziVarozedOra::Preset::IPresetManager* manager = nullptr);

    void SelectNone() override;
    void SelectForHostState() override;
    void SelectForPreset() override;
    void SelectForSnapshot() override;
    void SelectForPartEdit() override;
    void SelectMidiAssignable() override;

    void RemoveUnselectedValues(VeziVarozedOra::PresetData& record, uint32_t slot) override;
    void ConvertVersionedValue(VeziVarozedOra::PresetData& record, uint32_t paramId) override;
    void ApplyParamValue(VeziVarozedOra::PresetData& record, uint32_t paramId) override;
    void StoreParamValue(VeziVarozedOra::PresetData& record, uint32_t paramId) override;
    std::string GetParamDisplayName(uint32_t paramId) override;
    std::string GetParamName(uint32_t paramId) override;
    int32_t GetParamChildIndex(uint32_t paramId) override;
    std::vector<uint32_t> GetParamIds(uint32_t slot) override;
    bool ApplyPreset(VeziVarozedOra::PresetData& record, uint32_t part) override;
    // This instrument's version for its own id; else the version text of the loaded
    // description of that instrument index, empty when none is loaded.
    std::string GetVersionText(uint32_t instrumentId) override;

    void SetMacroChangedQuery(MacroChangedQuery query) { mMacroChanged = std::move(query); }
    uint32_t GetSelection() const { return mSelection; }
    uint32_t GetChangeSource() const { return mChangeSource; }

protected:
    VeziVarozedOra::Preset::IPresetManager* GetManager() const override { return mManager; }

private:
    bool HoldsInstrument(uint32_t slot) const;
    bool Selected(const ParameterDescriptor& descriptor) const;
    bool MacroGated(const ParameterDescriptor& descriptor) const;
    // The parameter's description and its name in a record; false for an id naming nothing.
    bool Describe(uint32_t paramId, const ParameterDescriptor*& descriptor, std::string& name) const;
    // Calls visit with the id of every descriptor of the slot that take accepts, internal ones
    // first; nothing for a slot without an instrument.
    void ForEachParam(uint32_t slot, const std::function<bool(const ParameterDescriptor&)>& take,
                      const std::function<void(uint32_t)>& visit) const;

    VeziVarozedOra::Preset::IPresetManager* mManager;
    IParamManager& mParams;
    InstrumentParamDescProxy& mDescriptors;
    uint32_t mSelection = 0;
    uint32_t mChangeSource = 0;
    MacroChangedQuery mMacroChanged;
};
}
