#pragma once

#include "vezivarozedora/src/PresetBrowser/PresetDetails.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Velmora::VeziVarozedOra::Preset
{
class IPresetManager;
}

namespace Velmora::VeziVarozedOra::PresetBrowser
{
class BrowserCombobox;
class PresetBrowserController;

// What the preset information panel reads and edits: the merged details of the selected
// presets, their characteristics and tags, and the keys of the names it shows. Every name goes
// to the database as a bound value; preset keys only as parsed numbers.
class PresetInfoQuery
{
public:
    using CharacteristicsMap = std::map<std::string, std::vector<std::string>>;
    // (name, ticked)
    using EditList = std::vector<std::pair<std::string, bool>>;
    using CharacteristicEdits = std::map<std::string, EditList>;

    // Neither is owned.
    PresetInfoQuery(PresetBrowserController* controller, Preset::IPresetManager* presetManager);

    // Fills the details from the given rows of the browser's result list; indices outside the
    // rows are skipped. Nothing changes without an index or without rows.
    void LoadSelectionDetails(const std::vector<int32_t>& rows);
    // Takes the details and appends the key of the preset they describe (empty when none).
    bool FindPresetKey(const PresetDetails& details);
    // Of every preset of the details, or of the one at index when it is one of them.
    void LoadCharacteristics(CharacteristicsMap& characteristics, int32_t index);
    void LoadTags(std::vector<std::string>& tags, int32_t index);
    // One preset gets exactly the chosen ones; with several, a ticked edit is added to all and
    // an unticked one removed from all, and what the edits do not name stays as it was.
    bool ApplyCharacteristics(const CharacteristicsMap& chosen, const CharacteristicEdits& edits);
    bool ApplyTags(const std::vector<std::string>& chosen, const EditList& edits);
    std::string GetPackKey(const std::string& pack, bool factory);
    std::string GetSubtypeKey(const std::string& subtype, const std::string& type);
    // Stores a name typed into one of the panel's editable combo boxes: tableWord "Packs" adds
    // the bank unless one of that name exists (factory in sound design mode), "Types" adds the
    // text as a sub-type of typeName (and the type) when a type name is given. Then the combo
    // box's choices are read again; a text that is not among them stays shown.
    void CommitTypedName(BrowserCombobox& combo, const std::string& tableWord, const std::string& typeName);

    PresetDetails& GetDetails() { return mDetails; }
    const PresetDetails& GetDetails() const { return mDetails; }

private:
    // The keys of the details (or the one at index) as an SQL list of numbers; empty when none.
    std::string KeyList(int32_t index) const;

    PresetBrowserController* mController = nullptr;
    Preset::IPresetManager* mPresetManager = nullptr;
    PresetDetails mDetails;
};
}
