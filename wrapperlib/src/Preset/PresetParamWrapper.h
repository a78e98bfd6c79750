#pragma once

#include "vezivarozedora/src/Preset/IPresetParamWrapper.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::WrapperLib
{
class BaseController;
class ParameterDescriptor;

// The preset bridge on the plug-in object's parameters: values are read from the parameter
// objects and applied through performEdit with the selection's change source. A float value
// lives in the record's values, a data value's bytes in its string values, under the
// parameter's name ("_Slot" + n + "_" in front for slots 1 and 2).
class PresetParamWrapper : public VeziVarozedOra::Preset::IPresetParamWrapper
{
public:
    explicit PresetParamWrapper(BaseController& controller);

    void SelectNone() override;
    void SelectForHostState() override;
    void SelectForPreset() override;

    void RemoveUnselectedValues(VeziVarozedOra::PresetData& record, uint32_t slot) override;
    void ApplyParamValue(VeziVarozedOra::PresetData& record, uint32_t paramId) override;
    void StoreParamValue(VeziVarozedOra::PresetData& record, uint32_t paramId) override;
    std::vector<uint32_t> GetParamIds(uint32_t slot) override;

    uint32_t GetSelection() const { return mSelection; }
    uint32_t GetChangeSource() const { return mChangeSource; }

private:
    bool HoldsInstrument(uint32_t slot) const;
    bool Selected(const ParameterDescriptor& descriptor) const;
    // The parameter's description and its name in a record; false for an id naming nothing.
    bool Describe(uint32_t paramId, const ParameterDescriptor*& descriptor, std::string& name) const;

    BaseController& mController;
    uint32_t mSelection = 0;
    uint32_t mChangeSource = 0;
};
}
