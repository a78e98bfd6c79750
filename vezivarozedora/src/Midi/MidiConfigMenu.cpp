#include "vezivarozedora/src/Midi/MidiConfigMenu.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/MidiModel/MidiConfigManager.h"
#include "vezivarozedora/src/Utf8ToJuce.h"

#include <climits>

namespace Velmora::VeziVarozedOra
{
bool MidiConfigMenu::IsReservedName(const std::string& name)
{
    return name == MidiConfigManager::kDefaultConfigName || name == MidiConfigManager::kEmptyConfigName;
}

std::vector<MidiConfigMenu::Item> MidiConfigMenu::BuildItems(const MidiConfigManager& manager,
                                                              const std::vector<std::string>& names)
{
    const std::string& current = manager.GetCurrentConfigName();
    const bool modified = manager.GetCurrentOrEditedConfig(false).IsModified();
    const bool reserved = IsReservedName(current);
    const int count = manager.GetConfigCount();
    std::vector<Item> items;
    items.push_back({Item::kHeader, 0, "MIDI Controller Configs", true, false});
    items.push_back({Item::kEntry, kSaveAs, "Save Current Config As... ", true, false});
    items.push_back({Item::kEntry, kSave, "Save Current Config", modified && !reserved, false});
    items.push_back({Item::kEntry, kDelete, "Delete Current Config", count >= 1 && !reserved, false});
    items.push_back({Item::kSeparator, 0, {}, true, false});
    items.push_back({Item::kEntry, kImport, "Import Config", true, false});
    items.push_back({Item::kEntry, kExport, "Export Current Config", count > 0, false});
    items.push_back({Item::kSeparator, 0, {}, true, false});
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        if (i > static_cast<std::size_t>(INT_MAX - 1 - kFirstConfig))
        {
            VELMORA_LOG("midi", CLog::kError, "Could not add midi config to the popup");
            break;
        }
        items.push_back({Item::kEntry, kFirstConfig + static_cast<int>(i), names[i], true,
                         names[i] == current && !modified});
    }
    return items;
}

juce::PopupMenu MidiConfigMenu::ToPopupMenu(const std::vector<Item>& items)
{
    juce::PopupMenu menu;
    for (const Item& item : items)
    {
        if (item.mKind == Item::kHeader)
            menu.addSectionHeader(Utf8ToJuce(item.mText));
        else if (item.mKind == Item::kSeparator)
            menu.addSeparator();
        else
            menu.addItem(item.mId, Utf8ToJuce(item.mText), item.mEnabled, item.mTicked);
    }
    return menu;
}

std::string MidiConfigMenu::ExportName(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}
}
