#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class MidiConfigManager;

// The rules of the "MIDI Controller Configs" menu, apart from any window: which items it has,
// which are enabled and ticked for the manager's state, and the names export and save use.
class MidiConfigMenu
{
public:
    static constexpr int kSaveAs = 1;
    static constexpr int kSave = 2;
    static constexpr int kDelete = 3;
    static constexpr int kImport = 4;
    static constexpr int kExport = 5;
    // Configuration i of the list is item kFirstConfig + i.
    static constexpr int kFirstConfig = 6;

    struct Item
    {
        enum Kind
        {
            kHeader,
            kSeparator,
            kEntry
        };
        Kind mKind = kEntry;
        int mId = 0;
        std::string mText;
        bool mEnabled = true;
        bool mTicked = false;
    };

    static bool IsReservedName(const std::string& name);
    // The items for the manager as it stands, the configuration names being those of names.
    static std::vector<Item> BuildItems(const MidiConfigManager& manager, const std::vector<std::string>& names);
    static juce::PopupMenu ToPopupMenu(const std::vector<Item>& items);
    // An exported file's configuration name: the file name without its folder and without the
    // part from its last dot ("Live.set.xml" names "Live.set"); the whole name without a dot.
    static std::string ExportName(const std::string& path);
};
}
