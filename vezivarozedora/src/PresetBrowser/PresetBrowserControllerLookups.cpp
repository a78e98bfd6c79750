// The browser controller's small read-only lookups of single presets. Every value is bound.
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/SqlText.h"

#include "basictools/pathutils.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/Preset/PresetTypes.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace
{
using SqlText::Placeholders;

// One result of the detail query: the identity and the preset's key.
struct DetailRow
{
    PresetDataId mId;
    // Kept as text so that empty can mean that no row was found, which a number could not tell
    // from key 0.
    std::string mKey;
};

// Accepts a text only if all of it is a number that fits the type. "12" gives 12, while "12a", "
// 12", an empty text, null and an overflowing number give the fallback. So does "-1" for an
// unsigned type.
template <class Number>
Number ParseOr(const char* text, Number fallback)
{
    if (!text)
        return fallback;
    Number value{};
    const char* end = text + std::char_traits<char>::length(text);
    const auto [last, error] = std::from_chars(text, end, value);
    // from_chars reads 12 from "12a" without an error and stops at the letter; comparing last with
    // end is what rejects it.
    return error == std::errc() && last == end ? value : fallback;
}

// ReadDetailRow reads these 15 columns by position, so their order and number must change in both
// places. The joins are inner ones: a preset whose instrument, type, subtype, designer or pack has
// no entry yields no row.
const char* kDetailQuery =
    "SELECT pi.key_id, pi.name AS presetName, i.key_id AS instruID, i.version AS instruVers, sd.name AS sdName, "
    "t.name AS typeName, p.name AS pkName, pi.favorite AS pFav, p.factory AS pkFactory, pi.comment, pi.mode, "
    "pi.time_last_save, pi.instrument_variation_key_id, pi.hide_in_browser, st.name AS subtypeName FROM Preset_Id pi "
    "JOIN Instruments i ON i.key_id = pi.instrument_key JOIN Types_V2 t ON t.key_id = pi.type_v2 "
    "JOIN Subtypes_V2 st ON st.key_id = pi.subtype_v2 JOIN Sound_Designers sd ON sd.key_id = pi.sound_designer "
    "JOIN Packs p ON p.key_id = pi.pack";

// The 15 columns of the detail query; each row replaces what the one before gave.
int ReadDetailRow(void* context, int columnCount, char** values, char** /*names*/)
{
    if (columnCount != 15)
        return 0;
    auto& row = *static_cast<DetailRow*>(context);
    // A null column becomes an empty text, as a std::string cannot be built from null.
    const auto text = [&](int c) { return std::string(values[c] ? values[c] : ""); };
    row.mKey = text(0);
    // Starts from a fresh identity so that no field of an earlier row survives.
    row.mId = PresetDataId();
    row.mId.mName = text(1);
    row.mId.mInstrumentId = ParseOr<uint32_t>(values[2], 0);
    row.mId.mVersion = text(3);
    row.mId.mSoundDesigner = text(4);
    row.mId.mType = text(5);
    row.mId.mPack = text(6);
    row.mId.mIsFavorite = text(7) == "1";
    row.mId.mIsFactory = text(8) == "1";
    row.mId.mComment = text(9);
    row.mId.mMode = ParseOr<int32_t>(values[10], 0);
    row.mId.mLastSaveTime = ParseOr<uint32_t>(values[11], 0);
    // This is still the key of a Variations row; GetPresetInfo replaces it with that row's
    // variation_idx.
    row.mId.mVariantIndex = ParseOr<int32_t>(values[12], 0);
    row.mId.mHideInBrowser = ParseOr<int32_t>(values[13], 0) != 0;
    row.mId.mSubtype = text(14);
    return 0;
}

// Every row of the detail query becomes one identity, in row order.
int CollectDetailRows(void* context, int columnCount, char** values, char** names)
{
    DetailRow row;
    ReadDetailRow(&row, columnCount, values, names);
    // ReadDetailRow skips a row of another width without saying so. Without this second test an
    // empty identity would join the list.
    if (columnCount == 15)
        static_cast<std::vector<PresetDataId>*>(context)->push_back(std::move(row.mId));
    return 0;
}

// The same joins as in kDetailQuery, so that QueryPresetIds counts the rows it will then read.
// Change both together.
const char* kDetailJoins =
    " FROM Preset_Id pi JOIN Instruments i ON i.key_id = pi.instrument_key JOIN Types_V2 t ON t.key_id = pi.type_v2 "
    "JOIN Subtypes_V2 st ON st.key_id = pi.subtype_v2 JOIN Sound_Designers sd ON sd.key_id = pi.sound_designer "
    "JOIN Packs p ON p.key_id = pi.pack";

// This mode adds no condition; any other value is compared with pi.mode.
constexpr int kAnyMode = 2;

// (characteristic, type) rows into the groups, each name appended to its type's list.
int CollectCharacteristicGroup(void* context, int columnCount, char** values, char** /*names*/)
{
    // The second column is the group and the first the name. Groups are created on first use and
    // add to what the map already holds.
    if (columnCount == 2 && values[0] && values[1])
        (*static_cast<PresetBrowserController::CharacteristicsMap*>(context))[values[1]].emplace_back(values[0]);
    return 0;
}

// (name, value) pairs; the first of a repeated name stays.
int ReadMetadataRow(void* context, int columnCount, char** values, char** /*names*/)
{
    // A null name or value drops the pair.
    if (columnCount == 2 && values[0] && values[1])
        static_cast<std::map<std::string, std::string>*>(context)->emplace(values[0], values[1]);
    return 0;
}

// Here too the type is the key and the characteristic the value, so the columns are passed on in
// reverse order.
int ReadCharacteristicRow(void* context, int columnCount, char** values, char** /*names*/)
{
    if (columnCount == 2 && values[0] && values[1])
        AppendToTextListMap(*static_cast<TextListMap*>(context), values[1], values[0]);
    return 0;
}
}

// Gathers one identity in steps: the detail row, the variation's index, then characteristics, tags
// and metadata by key. The condition becomes part of the SQL text, so callers pass fixed text with
// placeholders and bind the data through values. If several rows match, the last one stays; an
// empty condition matches every preset.
PresetDataId PresetBrowserController::GetPresetInfo(const std::string& condition, const SqlValues& values)
{
    Database& database = Db();
    DetailRow row;
    database.Execute(std::string(kDetailQuery) + (condition.empty() ? "" : " WHERE " + condition), values,
                     ReadDetailRow, &row);
    std::string index;
    // Turns the variation key from the detail row into its index. A key with no entry leaves the
    // text empty, and the index becomes 0.
    database.ExecuteCollect("SELECT variation_idx FROM Variations WHERE key_id = ?", {int64_t{row.mId.mVariantIndex}},
                            index);
    row.mId.mVariantIndex = ParseOr<int32_t>(index.c_str(), 0);
    // With no row there is no key for the queries below, and the default identity is returned.
    if (row.mKey.empty())
        return row.mId;
    const int64_t key = ParseOr<int64_t>(row.mKey.c_str(), 0);
    database.Execute("SELECT c.name, ct.name FROM Characteristics c JOIN Characteristics_Types ct ON ct.key_id = "
                     "c.type_key WHERE c.key_id IN (SELECT characteristic_key FROM Preset_Characteristics WHERE "
                     "preset_key = ?)",
                     {key}, ReadCharacteristicRow, &row.mId.mCharacteristics);
    database.Execute("SELECT Tags.name FROM Tags JOIN Preset_Tags ON Preset_Tags.tag_key = Tags.key_id WHERE "
                     "Preset_Tags.preset_key = ?",
                     {key}, CollectValues, &row.mId.mTags);
    // ReadMetadataRow never replaces a name already present, so the map must start empty for the
    // stored values to count.
    row.mId.mMetadata.clear();
    database.Execute("SELECT name, value FROM Preset_Metadata WHERE preset_key = ?", {key}, ReadMetadataRow,
                     &row.mId.mMetadata);
    return row.mId;
}

PresetDataId PresetBrowserController::GetPresetIdByKey(int64_t key)
{
    return GetPresetInfo("pi.key_id = ?", {key});
}

// The comparison with file_path is on text, so the path is first converted by ToUtf8Path.
PresetDataId PresetBrowserController::GetPresetInfoByPath(const std::string& path)
{
    return GetPresetInfo("pi.file_path = ?", {pathutils::ToUtf8Path(path, true)});
}

// Finds the file by name, instrument and pack name, and gives an empty path if nothing matches.
// With matchFactory, a factory pack and a user pack of the same name are told apart.
std::string PresetBrowserController::FindPresetPath(const PresetDataId& id, bool matchFactory)
{
    // A preset kept out of the browser has no place in it.
    if (id.mHideInBrowser)
        return {};
    std::string sql = "SELECT pi.file_path FROM Preset_Id pi JOIN Packs p ON p.key_id = pi.pack WHERE pi.name = ? AND "
                      "pi.instrument_key = ? AND p.name = ? AND pi.hide_in_browser = 0";
    // The values are bound in the order of the question marks: name, instrument, pack, and the
    // factory flag last if it is added.
    SqlValues values{id.mName, int64_t{id.mInstrumentId}, id.mPack};
    if (matchFactory)
    {
        sql += " AND p.factory = ?";
        values.emplace_back(int64_t{id.mIsFactory ? 1 : 0});
    }
    std::string path;
    Db().ExecuteCollect(sql, values, path);
    return path;
}

bool PresetBrowserController::PackNameExists(const std::string& name)
{
    return QueryKey("SELECT COUNT(*) FROM Packs WHERE name = ?", {name}) > 0;
}

// A key that is not a number becomes -1 and is never queried, so it gives the same empty path as
// an unknown key.
std::string PresetBrowserController::GetPresetFilePath(const std::string& key)
{
    std::string path;
    const int64_t number = ParseOr<int64_t>(key.c_str(), -1);
    if (number >= 0)
        Db().ExecuteCollect("SELECT file_path FROM Preset_Id WHERE key_id = ?", {number}, path);
    return path;
}

// A failed query gives 0, which callers cannot tell from an empty database.
int PresetBrowserController::CountAllPresets()
{
    uint64_t count = 0;
    if (Db().Execute("SELECT COUNT(*) FROM Preset_Id", SqlValues{}, CollectCount, &count) !=
        Database::kOk)
        return 0;
    return static_cast<int>(count);
}

// Only builds the path and does not test that it exists. With base /P and display name X the
// result is /P/X/Factory/Factory/Default; for an effect with variation Hall it is
// /P/X/Factory/Hall/Default.
std::string PresetBrowserController::GetDefaultPresetPath()
{
    // Factory presets lie in the bundle's folder when the database has one of its own.
    const std::string base = mFactoryPresetsRoot.empty() ? pathutils::GetParentFolder(mDatabasePath) : mFactoryPresetsRoot;
    std::string path = base + "/" +
                       std::string(Preset::InstrumentTable::GetInstrumentDisplayName(Preset::InstrumentTable::kOwnInstrumentId)) +
                       "/Factory/";
    if (mIsEffect && !mVariationName.empty())
        return path + mVariationName + "/Default";
    return path + "Factory/Default";
}

// Appends one value per placeholder to the caller's list, so the returned text must stand in the
// SQL where those values fall in order.
std::string PresetBrowserController::BuildInstrumentCondition(SqlValues& values)
{
    std::vector<int64_t> ids;
    for (const std::string& key : GetModel().GetInstrumentKeys())
        ids.push_back(ParseOr<int64_t>(key.c_str(), 0));
    // With no instrument chosen the controller's own one is used, which also keeps the IN list
    // from being empty.
    if (ids.empty())
        ids.push_back(mInstrumentKey);
    for (const int64_t id : ids)
        values.emplace_back(id);
    return "(pi.instrument_key IN (" + Placeholders(ids.size()) + "))";
}

// Counts by instrument alone; the search text and the other filters take no part.
int PresetBrowserController::CountVisiblePresets()
{
    SqlValues values;
    const std::string condition = BuildInstrumentCondition(values);
    uint64_t count = 0;
    if (Db().Execute("SELECT COUNT(*) FROM Preset_Id pi JOIN Packs p ON p.key_id = pi.pack WHERE " +
                                             condition,
                                         values, CollectCount, &count) != Database::kOk)
        return 0;
    return static_cast<int>(count);
}

// The conditions are appended as they stand, so they must bring their own WHERE, unlike the
// condition of GetPresetInfo. An empty text lists every preset.
std::vector<PresetDataId> PresetBrowserController::QueryPresetIds(const std::string& conditions, const SqlValues& values)
{
    Database& database = Db();
    std::vector<PresetDataId> ids;
    // Every preset of an instrument can be listed: room for all of them first.
    uint64_t count = 0;
    // The count only sizes the vector; if it fails, the list is still read and grows as needed.
    if (database.Execute(std::string("SELECT COUNT(*)") + kDetailJoins + conditions, values, CollectCount, &count) ==
        Database::kOk)
        ids.reserve(static_cast<size_t>(count));
    // Sorting by the lower-case name keeps capitals from coming before all small letters.
    database.Execute(std::string(kDetailQuery) + conditions + " ORDER BY LOWER(pi.name) ASC", values,
                     CollectDetailRows, &ids);
    return ids;
}

// Each condition is added together with its value, which keeps placeholders and values in step.
// The variation comes from the controller's own state, not from a parameter, and narrows every
// list built here while it is valid.
void PresetBrowserController::AppendModeInstrumentVariation(std::ostringstream& where, SqlValues& values, int mode,
                                                            uint32_t instrument)
{
    if (mode != kAnyMode)
    {
        AppendSqlCondition(where, "pi.mode = ?");
        values.emplace_back(int64_t{mode});
    }
    if (instrument != Preset::InstrumentTable::kNoInstrumentId)
    {
        AppendSqlCondition(where, "pi.instrument_key = ?");
        values.emplace_back(int64_t{instrument});
    }
    if (mVariationKeyValid)
    {
        AppendSqlCondition(where, "pi.instrument_variation_key_id = ?");
        values.emplace_back(mVariationKey.load());
    }
}

std::vector<PresetDataId> PresetBrowserController::GetPresetIdsOfInstrument(int mode, uint32_t instrument)
{
    std::ostringstream where;
    SqlValues values;
    AppendModeInstrumentVariation(where, values, mode, instrument);
    return QueryPresetIds(where.str(), values);
}

// An empty pack or type means any. Kind 1 takes user packs, 2 takes both sorts, and every other
// kind takes factory packs.
std::vector<PresetDataId> PresetBrowserController::GetPresetIdsByPackAndType(int mode, const std::string& pack,
                                                                             int kind, const std::string& type,
                                                                             uint32_t instrument)
{
    std::ostringstream where;
    SqlValues values;
    if (!pack.empty())
    {
        AppendSqlCondition(where, "p.name = ?");
        values.emplace_back(pack);
    }
    if (kind == 1)
        AppendSqlCondition(where, "p.factory = 0");
    else if (kind != 2)
        AppendSqlCondition(where, "p.factory = 1");
    if (!type.empty())
    {
        AppendSqlCondition(where, "t.name = ?");
        values.emplace_back(type);
    }
    AppendModeInstrumentVariation(where, values, mode, instrument);
    return QueryPresetIds(where.str(), values);
}

// With the sound design option the fixed table replaces the groups. Otherwise they are filled with
// names that presets really use, for effects or for the other instruments depending on mIsEffect,
// and completed from the fixed table.
void PresetBrowserController::GetCharacteristicGroups(CharacteristicsMap& groups)
{
    const PresetTypes::TypeMap& fixed = PresetTypes::InstrumentCharacteristicTypes();
    if (mPresetManager && mPresetManager->GetSoundDesignOption())
    {
        groups = CharacteristicsMap(fixed.begin(), fixed.end());
        return;
    }
    const std::vector<uint32_t> effects = Preset::InstrumentTable::GetEffectIds();
    SqlValues values;
    for (const uint32_t id : effects)
        values.emplace_back(int64_t{id});
    // Bound last because its placeholder stands in ORDER BY, after the list of ids. There c.name
    // <> ? is 0 for this name and 1 for the rest, which puts it first.
    values.emplace_back(std::string(PresetTypes::VintageFactory));
    Db().Execute(
        "SELECT DISTINCT c.name, ct.name FROM Characteristics c JOIN Characteristics_Types ct ON ct.key_id = c.type_key "
        "JOIN Preset_Characteristics pc ON pc.characteristic_key = c.key_id JOIN Preset_Id pi ON pi.key_id = "
        "pc.preset_key JOIN Instruments i ON i.key_id = pi.instrument_key WHERE i.key_id " +
            std::string(mIsEffect ? "IN" : "NOT IN") + " (" + Placeholders(effects.size()) +
            ") ORDER BY c.name <> ?, LOWER(c.name) ASC",
        values, CollectCharacteristicGroup, &groups);
    for (const auto& [group, names] : fixed)
    {
        // Creates the group if no preset used it. Missing fixed names go to the end: A, C from the
        // database and A, B from the table give A, C, B.
        std::vector<std::string>& list = groups[group];
        for (const std::string& name : names)
            if (std::find(list.begin(), list.end(), name) == list.end())
                list.push_back(name);
    }
}

// Joins the groups into one list; a name that occurs in two groups appears twice.
void PresetBrowserController::GetCharacteristicNames(std::vector<std::string>& names)
{
    CharacteristicsMap groups;
    GetCharacteristicGroups(groups);
    names.clear();
    for (const auto& [group, list] : groups)
        names.insert(names.end(), list.begin(), list.end());
}
}
