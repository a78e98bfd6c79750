#pragma once

#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "wrapperlib/src/Preset/PresetParamWrapper.h"

#include <cstdint>
#include <string>

namespace Velmora::WrapperLib
{
class BaseController;

// The plug-in's preset manager, so far what the host state, the default preset and the
// database preparation need: loading a record into the slots through the parameter wrapper
// (then binding the slots to their engines) and the presets folder. Message thread only.
class PresetManager : public VeziVarozedOra::Preset::IPresetManager
{
public:
    explicit PresetManager(BaseController& controller);
    ~PresetManager() override;
    PresetManager(const PresetManager&) = delete;
    PresetManager& operator=(const PresetManager&) = delete;

    PresetParamWrapper& GetParamWrapper() { return *mWrapper; }

    // While the controller restores a host state only the parameters kept in the state are
    // applied.
    bool IsRestoringHostState() override;
    // Applies the record to the slot (0: the whole preset) and binds the slots to their
    // engines; the record becomes the current preset, not modified.
    bool Load(VeziVarozedOra::PresetData& record, uint32_t slot) override;

    // The kind of the preset being edited (1, 50 and 60 are made of several parts); with no part
    // selected, such a preset keeps its per-part parameters out of the host's controller mapping.
    int32_t GetCurrentKind() const { return mCurrentKind; }
    void SetCurrentKind(int32_t kind) { mCurrentKind = kind; }
    bool IsEditingMultiPartWithoutSelection() const
    {
        return (mCurrentKind == 1 || mCurrentKind == 50 || mCurrentKind == 60) && GetSelectedPart() == 0;
    }

    const std::string& GetPresetsFolder() const { return mPresetsFolder; }
    // Also the folder user presets are saved under.
    void SetPresetsFolder(std::string folder);

private:
    BaseController& mController;
    PresetParamWrapper* mWrapper; // owned by the base
    std::string mPresetsFolder;
    int32_t mCurrentKind = 6;
};
}
