/*
 * Handles the mouse for a result line's text. The label receives the click in place of the row
 * beneath it, so it has to pass the selection on to the list box itself, using the row number it
 * was last given.
 */
#include "vezivarozedora/src/sounddesign/CustomLabelListener.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/sounddesign/GroupPresetToValidate.h"
#include "vezivarozedora/src/sounddesign/SoundDesigner.h"

#include <exception>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
namespace
{
constexpr int kLoadFlags = 3;
}

CustomLabelListener::CustomLabelListener(GroupPresetToValidate* group, int row, std::string path)
    : mGroup(group), mRow(row), mPath(std::move(path))
{
}

void CustomLabelListener::mouseDown(const juce::MouseEvent& event)
{
    mGroup->GetListBox().selectRowsBasedOnModifierKeys(mRow, event.mods, false);
    // The second press of a double-click selects again and then loads; a third press in quick
    // succession only selects. A failed load ends in the log, not with the caller.
    if (event.getNumberOfClicks() != 2)
        return;
    try
    {
        Preset::IPresetManager* manager = mGroup->GetCore()->GetPresetManager();
        if (manager == nullptr)
            throw std::runtime_error("The preset Browser Controller hasn't been created yet");
        if (!manager->GetBrowserController().LoadPresetFromPath(0, mPath, kLoadFlags))
            CLog::GetInstance()->Log("preset", CLog::kError, "Could not load the reported preset ", mPath);
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance()->Log("preset", CLog::kError, "Loading the reported preset: ", error.what());
    }
}
}
