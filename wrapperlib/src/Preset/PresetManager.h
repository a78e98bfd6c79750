#pragma once

#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "wrapperlib/src/Preset/PresetParamWrapper.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
class PresetBrowserController;
}

namespace Velmora::WrapperLib
{
class BaseController;

// The plug-in's preset manager, so far what the host state, the default preset and the
// database preparation need: the current preset record with its modified flag, loading a
// record into the slots through the parameter wrapper, the presets folder and the browser
// controller. Message thread only.
class PresetManager : public VeziVarozedOra::Preset::IPresetManager
{
public:
    explicit PresetManager(BaseController& controller);
    ~PresetManager() override;
    PresetManager(const PresetManager&) = delete;
    PresetManager& operator=(const PresetManager&) = delete;

    void SetPresetModified(uint32_t paramId, uint32_t slot, int32_t singleId) override;

    bool IsCurrentPresetModified() const { return mModified; }
    void SetCurrentPresetModified(bool modified) { mModified = modified; }
    VeziVarozedOra::PresetData& GetCurrentPreset() { return mCurrentPreset; }
    const VeziVarozedOra::PresetData& GetCurrentPreset() const { return mCurrentPreset; }
    PresetParamWrapper& GetParamWrapper() { return mParamWrapper; }

    // Applies the record to the slot (0: the whole preset) and binds the slots to their
    // engines; the record becomes the current preset, not modified. While the controller
    // restores a host state only the parameters kept in the state are applied.
    bool Load(VeziVarozedOra::PresetData& record, uint32_t slot);

    const std::string& GetPresetsFolder() const { return mPresetsFolder; }
    void SetPresetsFolder(std::string folder) { mPresetsFolder = std::move(folder); }

    VeziVarozedOra::PresetBrowser::PresetBrowserController* GetBrowserController() const { return mBrowser.get(); }
    // Takes the controller, deleting the previous one.
    void SetBrowserController(std::unique_ptr<VeziVarozedOra::PresetBrowser::PresetBrowserController> browser);

private:
    BaseController& mController;
    PresetParamWrapper mParamWrapper;
    VeziVarozedOra::PresetData mCurrentPreset;
    bool mModified = false;
    std::string mPresetsFolder;
    std::unique_ptr<VeziVarozedOra::PresetBrowser::PresetBrowserController> mBrowser;
};
}
