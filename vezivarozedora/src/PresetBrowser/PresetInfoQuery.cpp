/*
 * Reads the selected presets from the database into one merged PresetDetails and writes
 * characteristic and tag edits back through the controller. LoadSelectionDetails or FindPresetKey
 * must fill mDetails first, because the later loads and edits take their presets from its
 * mPresetKeys. Names are bound as statement parameters, while preset keys are joined into IN lists
 * as numbers. Without a controller the loads leave their output alone and the Apply methods return
 * true without writing.
 */
#include "vezivarozedora/src/PresetBrowser/PresetInfoQuery.h"

#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/PresetBrowser/BrowserCombobox.h"
#include "vezivarozedora/src/PresetBrowser/Database.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/Preset/PresetTypes.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace
{
// SQL NULL arrives as a null pointer, from which no std::string may be built; here it becomes an
// empty text.
const char* Text(char* value)
{
    return value ? value : "";
}

// Preset key, comment, preset name, pack key, instrument key, designer, type key, type name,
// pack name, favourite, file path, subtype key, subtype name.
int ReadDetailsRow(void* context, int columnCount, char** values, char** /*names*/)
{
    if (columnCount != 13)
        return 0;
    auto& details = *static_cast<PresetDetails*>(context);
    details.mPresetKeys.emplace_back(Text(values[0]));
    // One entry for each column after the key. The order must follow the SELECT in
    // LoadSelectionDetails, or values land in the wrong fields: values[1], the comment, goes to
    // kColumns[0].
    static constexpr int kColumns[12] = {PresetDetails::kComment,     PresetDetails::kPresetName,
                                         PresetDetails::kPackKey,     PresetDetails::kInstrumentKey,
                                         PresetDetails::kDesigner,    PresetDetails::kTypeKey,
                                         PresetDetails::kTypeName,    PresetDetails::kPackName,
                                         PresetDetails::kFavorite,    PresetDetails::kFilePath,
                                         PresetDetails::kSubtypeKey,  PresetDetails::kSubtypeName};
    for (int i = 0; i < 12; ++i)
        details.MergeColumn(kColumns[i], Text(values[i + 1]));
    return 0;
}

// (characteristic name, type name) pairs into the map of type -> names.
int ReadCharacteristicsRow(void* context, int columnCount, char** values, char** /*names*/)
{
    if (columnCount < 2 || !values[0] || !values[1])
        return 0;
    (*static_cast<PresetInfoQuery::CharacteristicsMap*>(context))[values[1]].emplace_back(values[0]);
    return 0;
}

// Accepts a text only when from_chars consumes it to the end: "12" and "-3" pass, while "12a",
// "+3", an empty text and a number too large for int64_t fail.
bool IsNumber(const std::string& text)
{
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// Keys 12 and 7 give "12, 7"; no keys give an empty text, which the loads test for before they
// build a statement.
std::string NumberList(const std::vector<int64_t>& keys)
{
    std::string list;
    for (const int64_t key : keys)
        list += (list.empty() ? "" : ", ") + std::to_string(key);
    return list;
}

std::vector<int64_t> ParseKeys(const std::vector<std::string>& texts)
{
    std::vector<int64_t> keys;
    for (const std::string& text : texts)
    {
        int64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // Texts that are not whole numbers are left out, so the empty key FindPresetKey appends
        // for an unknown preset does not reach an IN list.
        if (!text.empty() && error == std::errc() && end == text.data() + text.size())
            keys.push_back(value);
    }
    return keys;
}
}

PresetInfoQuery::PresetInfoQuery(PresetBrowserController* controller, Preset::IPresetManager* presetManager)
    : mController(controller), mPresetManager(presetManager)
{
}

void PresetInfoQuery::LoadSelectionDetails(const std::vector<int32_t>& rows)
{
    if (rows.empty() || !mController)
        return;
    PresetBrowserModel& model = mController->GetModel();
    const std::vector<PresetRow>& resultRows = model.GetRows();
    if (resultRows.empty())
        return;
    // The old details go before the range check, so indices that all lie outside the rows leave
    // the details empty rather than as they were.
    mDetails.Clear();
    std::vector<int64_t> keys;
    for (const int32_t row : rows)
    {
        if (row >= 0 && static_cast<size_t>(row) < resultRows.size())
            keys.push_back(resultRows[static_cast<size_t>(row)].mPresetKey);
    }
    if (keys.empty())
        return;
    // The keys are numbers from the rows, never text: they may stand in the statement.
    const std::string list = NumberList(keys);
    Database& database = model.GetDatabase();
    // These are inner joins: a preset whose type, sub-type, instrument, designer or bank key has
    // no dictionary row gives no result and is missing from mPresetKeys. ReadDetailsRow merges row
    // by row, and ORDER BY makes the lowest key the one whose values the others are compared with.
    database.Execute("SELECT Preset_Id.key_id, Preset_Id.comment, Preset_Id.name, Packs.key_id, Instruments.key_id, "
                     "Sound_Designers.name, Types_V2.key_id, Types_V2.name, Packs.name, Preset_Id.favorite, "
                     "Preset_Id.file_path, Subtypes_V2.key_id, Subtypes_V2.name FROM Preset_Id "
                     "JOIN Types_V2 ON Preset_Id.type_v2 = Types_V2.key_id "
                     "JOIN Subtypes_V2 ON Preset_Id.subtype_v2 = Subtypes_V2.key_id "
                     "JOIN Instruments ON Preset_Id.instrument_key = Instruments.key_id "
                     "JOIN Sound_Designers ON Preset_Id.sound_designer = Sound_Designers.key_id "
                     "JOIN Packs ON Preset_Id.pack = Packs.key_id WHERE Preset_Id.key_id IN (" +
                         list + ") ORDER BY Preset_Id.key_id",
                     SqlValues{}, ReadDetailsRow, &mDetails);
    std::vector<std::string> factory;
    database.Execute("SELECT Packs.factory FROM Packs JOIN Preset_Id ON Preset_Id.pack = Packs.key_id "
                     "WHERE Preset_Id.key_id IN (" +
                         list + ")",
                     SqlValues{}, CollectValues, &factory);
    // Unlike the merged columns this needs no agreement: one factory bank among the selected
    // presets sets the flag, which is what PresetInfoViewer::CanEdit asks about.
    mDetails.mFactoryPack = std::find(factory.begin(), factory.end(), "1") != factory.end();
}

bool PresetInfoQuery::FindPresetKey(const PresetDetails& details)
{
    // The argument must not be mDetails itself, because Clear would empty it before the copy.
    mDetails.Clear();
    mDetails = details;
    std::string key;
    if (mController)
    {
        Database& database = mController->GetModel().GetDatabase();
        // A file path together with the name is enough to find the preset; otherwise bank,
        // instrument, name and the factory and hidden flags all have to match.
        if (!mDetails.mFilePath.empty())
        {
            database.ExecuteCollect("SELECT key_id FROM Preset_Id WHERE file_path = ? AND name = ? LIMIT 1",
                                    {mDetails.mFilePath, mDetails.mPresetName}, key);
        }
        else
        {
            const std::string instrument = mDetails.mInstrumentKey;
            // The instrument is compared with the main key and both part keys, so a preset is also
            // found by the instrument of one of its parts.
            database.ExecuteCollect(
                "SELECT Preset_Id.key_id FROM Preset_Id JOIN Packs ON Preset_Id.pack = Packs.key_id "
                "JOIN Instruments ON Preset_Id.instrument_key = Instruments.key_id WHERE Packs.name = ? AND "
                "(Preset_Id.instrument_key = ? OR Preset_Id.instrument_key_part1 = ? OR "
                "Preset_Id.instrument_key_part2 = ?) AND Preset_Id.name = ? AND Packs.factory = ? AND "
                "Preset_Id.hide_in_browser = ? LIMIT 1",
                {mDetails.mPackName, instrument, instrument, instrument, mDetails.mPresetName,
                 int64_t{mDetails.mFactoryPack ? 1 : 0}, int64_t{mDetails.mHidden ? 1 : 0}},
                key);
        }
    }
    // The key is appended even when the search found nothing; the list then holds an empty text,
    // and its size alone does not prove a stored preset.
    mDetails.mPresetKeys.push_back(key);
    return true;
}

std::string PresetInfoQuery::KeyList(int32_t index) const
{
    std::vector<std::string> texts;
    // The index counts the stored key texts, before ParseKeys drops any; one outside them, such as
    // -1, selects all the keys.
    if (index >= 0 && static_cast<size_t>(index) < mDetails.mPresetKeys.size())
        texts.push_back(mDetails.mPresetKeys[static_cast<size_t>(index)]);
    else
        texts = mDetails.mPresetKeys;
    return NumberList(ParseKeys(texts));
}

void PresetInfoQuery::LoadCharacteristics(CharacteristicsMap& characteristics, int32_t index)
{
    const std::string list = KeyList(index);
    if (list.empty() || !mController)
        return;
    // DISTINCT folds a characteristic shared by several of the presets into one entry, so for a
    // selection the map is the union and not the intersection.
    mController->GetModel().GetDatabase().Execute(
        "SELECT DISTINCT Characteristics.name, Characteristics_Types.name FROM Characteristics "
        "JOIN Characteristics_Types ON Characteristics.type_key = Characteristics_Types.key_id "
        "JOIN Preset_Characteristics ON Preset_Characteristics.characteristic_key = Characteristics.key_id "
        "WHERE Preset_Characteristics.preset_key IN (" +
            list + ") ORDER BY Characteristics.name",
        SqlValues{}, ReadCharacteristicsRow, &characteristics);
}

void PresetInfoQuery::LoadTags(std::vector<std::string>& tags, int32_t index)
{
    const std::string list = KeyList(index);
    if (list.empty() || !mController)
        return;
    mController->GetModel().GetDatabase().Execute(
        "SELECT DISTINCT Tags.name FROM Tags JOIN Preset_Tags ON Preset_Tags.tag_key = Tags.key_id "
        "WHERE Preset_Tags.preset_key IN (" +
            list + ") ORDER BY Tags.name",
        SqlValues{}, CollectValues, &tags);
}

bool PresetInfoQuery::ApplyCharacteristics(const CharacteristicsMap& chosen, const CharacteristicEdits& edits)
{
    if (!mController)
        return true;
    // The names must have their rows before presets are linked to them.
    mController->InsertCharacteristics(chosen);
    const std::vector<std::string>& keys = mDetails.mPresetKeys;
    if (keys.size() == 1)
    {
        mController->linkPresetToCharacteristics(chosen, keys, 1);
        return true;
    }
    // Each preset is read and rewritten alone, since the presets may start from different sets.
    // Under one type, a current A and B with the edits A unticked and C ticked become B and C; a
    // type the edits do not name is copied whole.
    for (size_t i = 0; i < keys.size(); ++i)
    {
        CharacteristicsMap current;
        LoadCharacteristics(current, static_cast<int32_t>(i));
        CharacteristicsMap updated;
        for (const auto& [type, names] : current)
        {
            const auto edit = edits.find(type);
            for (const std::string& name : names)
            {
                const bool unticked = edit != edits.end() &&
                                      std::any_of(edit->second.begin(), edit->second.end(), [&](const auto& entry) {
                                          return entry.first == name && !entry.second;
                                      });
                if (!unticked)
                    updated[type].push_back(name);
            }
        }
        for (const auto& [type, entries] : edits)
        {
            std::vector<std::string>& names = updated[type];
            for (const auto& [name, ticked] : entries)
            {
                if (ticked && std::find(names.begin(), names.end(), name) == names.end())
                    names.push_back(name);
            }
        }
        mController->linkPresetToCharacteristics(updated, {keys[i]}, 1);
    }
    return true;
}

bool PresetInfoQuery::ApplyTags(const std::vector<std::string>& chosen, const EditList& edits)
{
    if (!mController)
        return true;
    mController->InsertTags(chosen);
    const std::vector<std::string>& keys = mDetails.mPresetKeys;
    if (keys.size() == 1)
    {
        mController->LinkPresetToTags(chosen, keys, 1);
        return true;
    }
    for (size_t i = 0; i < keys.size(); ++i)
    {
        std::vector<std::string> current;
        LoadTags(current, static_cast<int32_t>(i));
        // The set drops duplicates, so a tag that is both present and ticked is linked once.
        std::set<std::string> updated;
        for (const std::string& tag : current)
        {
            const bool unticked = std::any_of(edits.begin(), edits.end(), [&](const auto& entry) {
                return entry.first == tag && !entry.second;
            });
            if (!unticked)
                updated.insert(tag);
        }
        for (const auto& [name, ticked] : edits)
        {
            if (ticked)
                updated.insert(name);
        }
        mController->LinkPresetToTags(std::vector<std::string>(updated.begin(), updated.end()), {keys[i]}, 1);
    }
    return true;
}

std::string PresetInfoQuery::GetPackKey(const std::string& pack, bool factory)
{
    std::string key;
    if (pack.empty() || !mController)
        return key;
    // The name alone does not identify a bank here: a factory and a user bank of one name would
    // have different keys.
    mController->GetModel().GetDatabase().ExecuteCollect("SELECT key_id FROM Packs WHERE name = ? AND factory = ?",
                                                          {pack, int64_t{factory ? 1 : 0}}, key);
    return key;
}

std::string PresetInfoQuery::GetSubtypeKey(const std::string& subtype, const std::string& type)
{
    if (!mController)
        return {};
    const std::string typeKey = mController->GetTypeKey(type);
    std::string key;
    if (typeKey.empty() || !IsNumber(typeKey))
        return key;
    // The type key is part of the lookup because the same sub-type name may stand under several
    // types.
    mController->GetModel().GetDatabase().ExecuteCollect(
        "SELECT key_id FROM Subtypes_V2 WHERE name = ? AND type_key = ?", {subtype, typeKey}, key);
    return key;
}

void PresetInfoQuery::CommitTypedName(BrowserCombobox& combo, const std::string& tableWord, const std::string& typeName)
{
    if (!mController)
        return;
    const std::vector<std::string>& choices = combo.GetItemList();
    const int selected = combo.GetSelectedIndex();
    const std::string text = combo.GetTextBoxText();
    const bool unchanged = selected >= 0 && static_cast<size_t>(selected) < choices.size() &&
                           text == choices[static_cast<size_t>(selected)];
    // A text equal to the selected choice needs no storing, except at index 0 and for types, which
    // go on and have their choices read again.
    if (unchanged && selected != 0 && tableWord != "Types")
        return;
    if (text.empty())
        return;
    Database& database = mController->GetModel().GetDatabase();
    if (tableWord == "Packs")
    {
        const int64_t factory = mPresetManager && mPresetManager->GetSoundDesignOption() ? 1 : 0;
        // ?1 is the name, bound once and used twice; the insert does nothing when a bank of that
        // name exists, whatever its factory flag.
        database.Execute("INSERT INTO Packs (name, factory) SELECT ?1, ?2 WHERE NOT EXISTS "
                         "(SELECT 1 FROM Packs WHERE name = ?1)",
                         {text, factory});
    }
    else if (tableWord == "Types" && !typeName.empty())
    {
        // The type goes first, since a sub-type row refers to it by key.
        mController->InsertType(typeName);
        mController->InsertSubtype(text, typeName);
    }
    std::vector<std::string> refreshed;
    if (combo.GetItemKind() == BrowserComboboxItemKind::Types)
        PresetTypes::GetAllTypes(refreshed);
    else if (combo.GetItemKind() == BrowserComboboxItemKind::Packs)
        refreshed = mController->GetPackNames(2);
    // Looked up before the list is moved into the combo box, after which its contents can no
    // longer be relied on.
    const bool listed = std::find(refreshed.begin(), refreshed.end(), text) != refreshed.end();
    combo.SetItemList(std::move(refreshed));
    if (!listed)
        combo.SetText(text);
}
}
