#pragma once

#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/PresetDataId.h"

#include <cstdint>

namespace Velmora::VeziVarozedOra
{
// The preset menu a preset widget owns: the identity it starts from and the one chosen, which
// follows the current preset while no menu shows. The menus' item lists are not built yet, so
// nothing ever shows and nothing is chosen through it.
class PresetPopupMenu : public Preset::IPresetManager::IListener
{
public:
    PresetPopupMenu(Preset::IPresetManager* presetManager, int32_t mode, bool displayMultiChild);
    ~PresetPopupMenu() override;
    PresetPopupMenu(const PresetPopupMenu&) = delete;
    PresetPopupMenu& operator=(const PresetPopupMenu&) = delete;

    int32_t GetMode() const { return mMode; }
    bool DisplaysMultiChild() const { return mDisplayMultiChild; }
    bool IsShowing() const { return mShowing; }
    const PresetDataId& GetSelectedPreset() const { return mSelected; }
    int32_t GetSelectedPart() const { return mSelectedPart; }
    void SetSelectedPreset(const PresetDataId& id, int32_t part);

    void OnPresetManagerChanged() override;
    void OnCurrentPresetChanged() override;

private:
    Preset::IPresetManager* mPresetManager = nullptr;
    int32_t mMode = 0;
    bool mDisplayMultiChild = false;
    bool mShowing = false;
    PresetDataId mSelected;
    int32_t mSelectedPart = 0;
};
}
