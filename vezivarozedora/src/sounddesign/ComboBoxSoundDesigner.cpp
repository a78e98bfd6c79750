/*
 * Rebuilds the pack list just before the popup opens, so the popup shows the packs known at that
 * moment. Refill needs the core's preset manager; any standard exception on the way is logged and
 * turned into a false return.
 */
#include "vezivarozedora/src/sounddesign/ComboBoxSoundDesigner.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/sounddesign/SoundDesigner.h"

#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
ComboBoxSoundDesigner::ComboBoxSoundDesigner(SoundDesigner* core) : juce::ComboBox("Pack"), mCore(core) {}

void ComboBoxSoundDesigner::mouseDown(const juce::MouseEvent&)
{
    Refill();
    showPopup();
}

bool ComboBoxSoundDesigner::Refill()
{
    // Clearing first leaves an empty list if anything below throws. It also drops the current
    // selection, without telling listeners.
    clear(juce::dontSendNotification);
    try
    {
        Preset::IPresetManager* manager = mCore != nullptr ? mCore->GetPresetManager() : nullptr;
        if (manager == nullptr)
            throw std::runtime_error("The preset Browser Controller hasn't been created yet");
        const std::vector<std::string> packs = manager->GetBrowserController().GetPackNamesUsed(
            2, 2, Preset::InstrumentTable::kOwnInstrumentId);
        const int count = static_cast<int>(packs.size());
        // Ids are the position plus one, because JUCE reserves 0 for no selection. Packs "A", ""
        // and "B" give ids 1 and 3, and the result list gets 4.
        for (int i = 0; i < count; ++i)
        {
            // An empty name would be an item nobody can read; it keeps its id all the same.
            const std::string& name = packs[static_cast<std::size_t>(i)];
            if (!name.empty())
                addItem(juce::String::fromUTF8(name.c_str()), i + 1);
        }
        addSeparator();
        addItem(SoundDesigner::kResultList, count + 1);
        return true;
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance()->Log("gui", CLog::kError, "Sound design packs: ", error.what());
        return false;
    }
}
}
