#include "vezivarozedora/src/widgets/PresetPopupMenu.h"

namespace Velmora::VeziVarozedOra
{
PresetPopupMenu::PresetPopupMenu(Preset::IPresetManager* presetManager, int32_t mode, bool displayMultiChild)
    : mPresetManager(presetManager), mMode(mode), mDisplayMultiChild(displayMultiChild)
{
    if (mPresetManager != nullptr)
    {
        mPresetManager->AddListener(this);
        mSelected = mPresetManager->GetCurrentPreset().mId;
    }
}

PresetPopupMenu::~PresetPopupMenu()
{
    if (mPresetManager != nullptr)
        mPresetManager->RemoveListener(this);
}

void PresetPopupMenu::SetSelectedPreset(const PresetDataId& id, int32_t part)
{
    mSelected = id;
    mSelectedPart = part;
}

void PresetPopupMenu::OnPresetManagerChanged() { OnCurrentPresetChanged(); }

void PresetPopupMenu::OnCurrentPresetChanged()
{
    // A showing menu keeps the identity it was opened on.
    if (!mShowing && mPresetManager != nullptr)
        SetSelectedPreset(mPresetManager->GetCurrentPreset().mId, 0);
}
}
