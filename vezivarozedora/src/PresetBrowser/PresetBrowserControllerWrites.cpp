// The browser controller's writes of the preset index: dictionary keys, preset rows and their
// link rows. Every value is bound; keys travel between statements as numbers.
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/SqlText.h"

#include "basictools/CLog.h"
#include "basictools/pathutils.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Preset/InstrumentVariations.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/PresetBrowser/DatabaseError.h"
#include "vezivarozedora/src/PresetBrowser/PresetDictionaries.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace
{
using SqlText::Placeholders;
using SqlText::ParseNumber;

// Seconds since 1970 of the file's last write; the current time when the system cannot tell.
uint64_t FileTimeSeconds(const std::string& path)
{
    // The error_code overload keeps a missing or unreadable file from throwing; the function then
    // falls through to the current time.
    std::error_code error;
    const auto written = std::filesystem::last_write_time(path, error);
    if (!error)
    {
        // The file clock may count from another epoch than 1970, so the time is converted to the
        // system clock before seconds are taken.
        const auto system = std::chrono::file_clock::to_sys(written);
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
        // A time before 1970 is negative and would turn into a huge unsigned number: -1 would
        // become 18446744073709551615. Such a file gets the current time instead.
        if (seconds >= 0)
            return static_cast<uint64_t>(seconds);
    }
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

// Gives the flag as the 64-bit number that the statements bind, so the columns hold 1 or 0.
int64_t Flag(bool on)
{
    return on ? 1 : 0;
}

// The row's fields that come from the file alone: instruments, variations, comment, time, mode
// and flags. The dictionary keys differ: adding makes them, updating looks them up.
void FillFileFields(PresetBrowserController& controller, PresetBrowserController::PresetRowValues& row,
                    const PresetDataId& id, uint64_t fileTime, bool hidden)
{
    // The preset can name a main instrument and two parts. Each has its own variation key, looked
    // up from its variant index together with its instrument id.
    row.mVariationKey = controller.GetVariationKey(id.mVariantIndex, id.mInstrumentId, false);
    row.mPart1VariationKey = controller.GetVariationKey(id.mInstrumentPart1Variant, id.mInstrumentPart1, false);
    row.mPart2VariationKey = controller.GetVariationKey(id.mInstrumentPart2Variant, id.mInstrumentPart2, false);
    row.mInstrumentId = id.mInstrumentId;
    row.mPart1InstrumentId = id.mInstrumentPart1;
    row.mPart2InstrumentId = id.mInstrumentPart2;
    row.mComment = id.mComment;
    row.mTime = fileTime;
    row.mMode = id.mMode;
    row.mFavorite = id.mIsFavorite;
    // The hidden flag comes from the caller, not from the file's identity. AddPresetToDatabase
    // later overrides both this flag and the favourite when the preset already has a row.
    row.mHidden = hidden;
}
}

// ---------------------------------------------------------------------------------------------
// Dictionary keys

int32_t PresetBrowserController::QueryKey(const std::string& sql, const SqlValues& values)
{
    // Reads one number from a query. A failed statement, an empty result, text that is no number
    // and a value beyond 32 bits all give 0, so 2147483648 becomes 0 as well. Callers therefore
    // read 0 as "no key", and FixMissingTypes searches for rows that hold such a 0.
    std::string text;
    if (Db().ExecuteCollect(sql, values, text) != Database::kOk)
        return 0;
    const std::optional<int64_t> key = ParseNumber(text);
    return key && *key >= INT32_MIN && *key <= INT32_MAX ? static_cast<int32_t>(*key) : 0;
}

void PresetBrowserController::SetPresetLastOpened(const std::string& path)
{
    // The member keeps the path as the caller gave it, while the database is asked with the stored
    // form, the one InsertPresetRow writes.
    mLastOpenedPath = path;
    const std::string stored = pathutils::ToUtf8Path(path, true);
    const int32_t key = QueryKey("SELECT key_id FROM Preset_Id WHERE file_path = ?", {stored});
    // A preset that is not in the index is only remembered in memory; no row is made for it.
    if (key <= 0)
        return;
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The time is bound as decimal text, the same way time_last_save is written.
    Db().Execute("UPDATE Preset_Id SET time_last_open = ? WHERE key_id = ?",
                 {std::to_string(now), int64_t{key}});
}

int32_t PresetBrowserController::EnsurePack(const std::string& pack, bool factory)
{
    // Key 0 stands for "no pack", so an empty name never becomes a dictionary row.
    if (pack.empty())
        return 0;
    // The insert is skipped when it would conflict with a row already there. The key is then read
    // with a query, because a skipped insert yields no new row id; the same two steps serve new
    // and known names alike. Name and factory flag together identify a pack, so a factory pack and
    // a user pack can share a name and still have separate keys.
    Db().Execute("INSERT OR IGNORE INTO Packs (name, factory) VALUES (?, ?)", {pack, Flag(factory)});
    return QueryKey("SELECT key_id FROM Packs WHERE name = ? AND factory = ?", {pack, Flag(factory)});
}

int32_t PresetBrowserController::EnsureSoundDesigner(const std::string& designer)
{
    // An empty designer gets key 0 and no row, as with packs.
    if (designer.empty())
        return 0;
    Db().Execute("INSERT OR IGNORE INTO Sound_Designers (name) VALUES (?)", {designer});
    return QueryKey("SELECT key_id FROM Sound_Designers WHERE name = ?", {designer});
}

int32_t PresetBrowserController::EnsureTypeV2(const std::string& type)
{
    if (type.empty())
        return 0;
    // AddPresetToDatabase calls this before EnsureSubtype, which needs the key of the type.
    Db().Execute("INSERT OR IGNORE INTO Types_V2 (name) VALUES (?)", {type});
    return QueryKey("SELECT key_id FROM Types_V2 WHERE name = ?", {type});
}

int32_t PresetBrowserController::EnsureSubtype(const std::string& subtype, const std::string& type)
{
    // Only an empty type is turned away. An empty sub-type gets its own row under the type, so its
    // key is not 0 and the preset is not picked up by FixMissingTypes on every run.
    if (type.empty())
        return 0;
    const std::optional<int64_t> typeKey = ParseNumber(GetTypeKey(type));
    // Without a numeric type key nothing is inserted, since the sub-type row would have no type to
    // belong to.
    if (!typeKey)
        return 0;
    Db().Execute("INSERT OR IGNORE INTO Subtypes_V2 (name, type_key) VALUES (?, ?)",
                                     {subtype, *typeKey});
    // The same sub-type name may occur under several types, each with its own row, so the lookup
    // needs both columns.
    return QueryKey("SELECT key_id FROM Subtypes_V2 WHERE name = ? AND type_key = ?", {subtype, *typeKey});
}

void PresetBrowserController::EnsureInstrument(uint32_t instrumentId)
{
    // Id 0 means that the part is not used; most callers pass the part ids without checking them.
    if (instrumentId == 0)
        return;
    // An id beyond the table still gets a row, with an empty name, version 0 and category 0, so
    // that presets which refer to it have an instrument to point at.
    const bool known = instrumentId < Preset::InstrumentTable::kInstrumentCount;
    const Preset::InstrumentInfo& info = Preset::InstrumentTable::GetInfo(instrumentId);
    // Replacing instead of ignoring refreshes name, version and category each time. The key is the
    // instrument id itself, so rows that refer to the instrument still match after the
    // replacement.
    Db().Execute(
        "INSERT OR REPLACE INTO Instruments (key_id, name, version, category_id) VALUES (?, ?, ?, ?)",
        {int64_t{instrumentId}, known ? std::string(info.name) : std::string(),
         std::to_string(known ? info.version : 0), int64_t{known ? info.category : 0}});
}

// Walks the whole instrument table and asks for the key of each variation, then looks up the key
// of the current variation again.
void PresetBrowserController::CheckVariationsOnDB()
{
    for (uint32_t id = 0; id < Preset::InstrumentTable::kInstrumentCount; ++id)
    {
        const Preset::InstrumentVariation* row = Preset::InstrumentVariations::Find(id);
        // An instrument without an entry in the variation table is still asked for with index 0,
        // so it is not passed over. One with three names is asked for with 0, 1 and 2.
        if (!row)
            GetVariationKey(0, id, true);
        else
            for (size_t i = 0; i < row->variationNames.size(); ++i)
                GetVariationKey(static_cast<int32_t>(i), id, true);
    }
    // Cleared before the lookup, so that a variation which is not found does not leave the earlier
    // key marked as valid.
    mVariationKeyValid = false;
    if (!mVariationName.empty())
    {
        std::string key;
        Db().ExecuteCollect("SELECT key_id FROM Variations WHERE name = ? AND instrument_id = ?",
                                                {mVariationName, int64_t{mInstrumentKey}}, key);
        // The key is taken over only when the query gave a number; otherwise the flag stays
        // cleared and the name is logged.
        if (const std::optional<int64_t> found = ParseNumber(key))
        {
            mVariationKey = *found;
            mVariationKeyValid = true;
        }
        else
            CLog::GetInstance()->Log("preset", CLog::kError,
                                     "Velmora::VeziVarozedOra::PresetBrowserController::CheckVariationsOnDB: "
                                     "Could not find variation ",
                                     mVariationName, " in database !");
    }
    DeleteUnusedRows("Variations", "key_id", "Instruments", {}, "instrument_id");
}

// ---------------------------------------------------------------------------------------------
// Preset rows

int64_t PresetBrowserController::AddPresetToDatabase(const PresetDataId& id, const std::string& path,
                                                     uint64_t fileTime, bool ownTransaction, bool hidden)
{
    Database& database = Db();
    std::unique_ptr<Database::Transaction> transaction;
    // Opens a transaction only when the caller asks for one and no scan is running. In the other
    // cases the statements run in whatever transaction the caller holds.
    if (ownTransaction && !mScanRunning)
        transaction = std::make_unique<Database::Transaction>(database);
    // Zero means that the caller does not know the time; AddPresetFile relies on this.
    if (fileTime == 0)
        fileTime = FileTimeSeconds(path);

    EnsureInstrument(id.mInstrumentId);
    EnsureInstrument(id.mInstrumentPart1);
    EnsureInstrument(id.mInstrumentPart2);
    PresetRowValues row;
    // The dictionary rows are made before the preset row, which stores their keys. The type has to
    // precede the sub-type, whose row holds the type's key.
    row.mPackKey = EnsurePack(id.mPack, id.mIsFactory);
    row.mDesignerKey = EnsureSoundDesigner(id.mSoundDesigner);
    row.mTypeKey = EnsureTypeV2(id.mType);
    row.mSubtypeKey = EnsureSubtype(id.mSubtype, id.mType);
    FillFileFields(*this, row, id, fileTime, hidden);

    // A row stored under either form of the path is this preset's: it keeps its key (and so
    // its playlist, favourite, tag and last-opened rows) and gets the stored form.
    const std::string stored = pathutils::ToUtf8Path(path, true);
    std::vector<std::string> found;
    // The comparison in ORDER BY is 1 for the stored form and 0 for the other, so when both forms
    // have a row, the one under the stored form is taken. The collector puts the columns one after
    // another: key "12", hidden "0" and favourite "1" arrive as three strings in that order.
    database.Execute("SELECT key_id, hide_in_browser, favorite FROM Preset_Id WHERE file_path = ?1 OR file_path = ?2 "
                     "ORDER BY file_path = ?2 DESC LIMIT 1",
                     {path, stored}, CollectValues, &found);
    int64_t key = 0;
    if (const std::optional<int64_t> existing = found.empty() ? std::nullopt : ParseNumber(found[0]))
    {
        key = *existing;
        // For a known preset the stored flag replaces the hidden argument, so saving a file again
        // does not change whether it is shown. Only an exact "0" counts as shown; a missing or
        // different value keeps the row hidden.
        row.mHidden = found.size() < 2 || found[1] != "0";
        // A favourite marked in the browser stays one when the file is saved again.
        row.mFavorite = row.mFavorite || (found.size() > 2 && found[2] == "1");
        // Writes name and path as well, so a row found under the other form of the path moves to
        // the stored form here.
        UpdatePresetRow(key, row, id.mName, stored, true, id.mMetadata, true);
    }
    else
        key = InsertPresetRow(id, row, path);

    // The names must be in the dictionaries before the linking calls, which only look keys up and
    // write nothing when one is missing.
    InsertCharacteristics(id.mCharacteristics);
    // Passing false keeps the link writers from opening a second transaction inside this one.
    linkPresetToCharacteristics(id.mCharacteristics, key, false);
    InsertTags(id.mTags);
    LinkPresetToTags(id.mTags, key, false);
    // Reached only when no statement above threw, so the preset, its dictionary rows and its links
    // are committed together.
    if (transaction)
        transaction->Commit();
    return key;
}

int64_t PresetBrowserController::InsertPresetRow(const PresetDataId& id, const PresetRowValues& row,
                                                 const std::string& path)
{
    const std::string stored = pathutils::ToUtf8Path(path, true);
    // Replacing a row that conflicts gives the preset a new key and would cut off rows that refer
    // to the old one. This is why AddPresetToDatabase searches for an existing row first and comes
    // here only when there is none. Columns and values pair up by position, eighteen of each, so a
    // new column needs its value at the same place.
    Db().Execute(
        "INSERT OR REPLACE INTO Preset_Id (name, type, type_v2, subtype_v2, instrument_key, sound_designer, pack, "
        "instrument_variation_key_id, file_path, time_last_save, comment, mode, instrument_key_part1, "
        "instrument_key_part2, instrument_variation_part1_key_id, instrument_variation_part2_key_id, favorite, "
        "hide_in_browser) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {id.mName, row.mLegacyTypeKey, row.mTypeKey, row.mSubtypeKey, int64_t{row.mInstrumentId}, row.mDesignerKey,
         row.mPackKey, row.mVariationKey, stored, std::to_string(row.mTime), row.mComment, int64_t{row.mMode},
         int64_t{row.mPart1InstrumentId}, int64_t{row.mPart2InstrumentId}, row.mPart1VariationKey,
         row.mPart2VariationKey, Flag(row.mFavorite), Flag(row.mHidden)});
    // The key is read back through the path, since the insert itself does not return it; the links
    // and metadata below need it.
    const int64_t key = QueryKey("SELECT key_id FROM Preset_Id WHERE file_path = ?", {stored});
    LinkPresetToProducts(key, id.mProductIds);
    SetPresetMetadata(key, id.mMetadata);
    return key;
}

// Builds the statement from fixed and optional pieces. Every piece of text is followed at once by
// its values, because the placeholders are bound by position. A call with comment, name and path
// binds eighteen values; updatePresetFromFile leaves out name and path and binds sixteen.
void PresetBrowserController::UpdatePresetRow(int64_t key, const PresetRowValues& row,
                                              const std::optional<std::string>& name,
                                              const std::optional<std::string>& path, bool writeComment,
                                              const std::map<std::string, std::string>& metadata, bool writeMetadata)
{
    std::string sql = "UPDATE Preset_Id SET time_last_save = ?, sound_designer = ?, favorite = ?";
    SqlValues values{std::to_string(row.mTime), row.mDesignerKey, Flag(row.mFavorite)};
    if (writeComment)
    {
        sql += ", comment = ?";
        values.emplace_back(row.mComment);
    }
    sql += ", type_v2 = ?, subtype_v2 = ?, pack = ?, instrument_variation_key_id = ?";
    values.insert(values.end(), {row.mTypeKey, row.mSubtypeKey, row.mPackKey, row.mVariationKey});
    // No value leaves the column as it is, whereas an empty string is written like any other name.
    if (name)
    {
        sql += ", name = ?";
        values.emplace_back(*name);
    }
    if (path)
    {
        sql += ", file_path = ?";
        values.emplace_back(*path);
    }
    sql += ", mode = ?, instrument_key = ?, instrument_key_part1 = ?, instrument_key_part2 = ?, "
           "instrument_variation_part1_key_id = ?, instrument_variation_part2_key_id = ?, hide_in_browser = ? "
           "WHERE key_id = ?";
    // The key goes last because its placeholder, in the WHERE clause, is the last one of the
    // statement.
    values.insert(values.end(), {int64_t{row.mMode}, int64_t{row.mInstrumentId}, int64_t{row.mPart1InstrumentId},
                                 int64_t{row.mPart2InstrumentId}, row.mPart1VariationKey, row.mPart2VariationKey,
                                 Flag(row.mHidden), key});
    Db().Execute(sql, values);
    // With the flag off the stored metadata stays; with it on, an empty map removes all of it.
    if (writeMetadata)
        SetPresetMetadata(key, metadata);
}

// Rewrites an indexed row from a file's identity but keeps its name, path and key. It opens no
// transaction of its own; FixMissingTypes wraps many calls in one.
void PresetBrowserController::updatePresetFromFile(const PresetDataId& id, int64_t key, uint64_t fileTime, bool hidden)
{
    try
    {
        PresetRowValues row;
        // Keys are only looked up here, never created. A name missing from its dictionary gives 0,
        // so the dictionaries have to be filled before this runs.
        row.mPackKey = QueryKey("SELECT key_id FROM Packs WHERE name = ? AND factory = ?", {id.mPack, Flag(id.mIsFactory)});
        row.mDesignerKey = QueryKey("SELECT key_id FROM Sound_Designers WHERE name = ?", {id.mSoundDesigner});
        row.mTypeKey = QueryKey("SELECT key_id FROM Types_V2 WHERE name = ?", {id.mType});
        // Uses the type key found just above, so this lookup cannot move ahead of it.
        row.mSubtypeKey =
            QueryKey("SELECT key_id FROM Subtypes_V2 WHERE name = ? AND type_key = ?", {id.mSubtype, row.mTypeKey});
        FillFileFields(*this, row, id, fileTime, hidden);
        UpdatePresetRow(key, row, std::nullopt, std::nullopt, true, id.mMetadata, true);
        InsertCharacteristics(id.mCharacteristics);
        linkPresetToCharacteristics(id.mCharacteristics, key, false);
        InsertTags(id.mTags);
        LinkPresetToTags(id.mTags, key, false);
        LinkPresetToProducts(key, id.mProductIds);
    }
    catch (const std::exception& e)
    {
        // Logged and not passed on, so one preset that fails does not stop a caller that is
        // working through a list.
        CLog::GetInstance()->Log("database", CLog::kError, "Error on updatePresetFromFile ", id.ToDebugString(), ": ",
                                 e.what());
    }
}

int64_t PresetBrowserController::GetPresetKeyByPath(const std::string& path)
{
    std::string key;
    // The path is compared exactly as given, without conversion, so it has to be in the stored
    // form already.
    Db().ExecuteCollect("SELECT key_id FROM Preset_Id WHERE file_path = ?", {path}, key);
    const std::optional<int64_t> number = ParseNumber(key);
    // Unlike QueryKey, which reports a missing row as 0, this throws, so a caller never goes on
    // with a key that belongs to no preset.
    if (!number)
        throw std::invalid_argument("No preset is stored under " + path);
    return *number;
}

namespace
{
// One row to be repaired. The hidden flag is carried along because the update writes that column
// too and would otherwise change it.
struct RepairRow
{
    int64_t mKey = 0;
    std::string mPath;
    bool mHidden = false;
};

int CollectRepairRow(void* context, int columnCount, char** values, char** /*names*/)
{
    // The columns have to arrive in the order of the query in FixMissingTypes: key, path, hidden
    // flag. A row with a null in any of them is left out.
    if (columnCount < 3 || !values[0] || !values[1] || !values[2])
        return 0;
    const std::optional<int64_t> key = ParseNumber(values[0]);
    if (key)
        static_cast<std::vector<RepairRow>*>(context)->push_back({*key, values[1], std::string(values[2]) == "1"});
    // Zero tells the database to go on with the next row, also after one that was skipped.
    return 0;
}
}

// Repairs rows whose type or sub-type key is 0 by reading their files again. All rows are
// collected before the first write, so the query is not running while the table it reads is
// changed.
void PresetBrowserController::FixMissingTypes()
{
    Database& database = Db();
    std::vector<RepairRow> rows;
    database.Execute("SELECT key_id, file_path, hide_in_browser FROM Preset_Id WHERE type_v2 = 0 OR subtype_v2 = 0",
                     SqlValues{}, CollectRepairRow, &rows);
    if (rows.empty())
        return;
    // A file that cannot be read is rewritten with the defaults of a new identity.
    std::vector<PresetDataId> ids(rows.size());
    // Gathers the names of all readable files first, so the dictionaries are written in one go
    // instead of once per preset.
    PresetDictionaries dictionaries;
    for (size_t i = 0; i < rows.size(); ++i)
        if (PresetData::ReadPresetId(rows[i].mPath, ids[i]))
            dictionaries.Add(ids[i]);
    {
        // The dictionaries must be written before the loop below. updatePresetFromFile would
        // otherwise find no key, store 0 again, and the same rows would come back on the next run.
        Database::Transaction transaction(database, true);
        dictionaries.WriteTo(*this);
        transaction.Commit();
    }
    auto transaction = std::make_unique<Database::Transaction>(database, true);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        updatePresetFromFile(ids[i], rows[i].mKey, FileTimeSeconds(rows[i].mPath), rows[i].mHidden);
        // Commits in batches. If a batch were 100 rows, 250 rows would commit after 100 and 200,
        // and the last 50 after the loop, with the observer told 100, 200 and 250. With exactly
        // 200 rows the final commit is empty and the observer hears 200 twice.
        if ((i + 1) % kRowsPerTransaction == 0)
        {
            transaction->Commit();
            if (mBatchCommitObserver)
                mBatchCommitObserver(i + 1);
            // The new transaction is constructed before the assignment destroys the old object, so
            // the old one has to be committed by then.
            transaction = std::make_unique<Database::Transaction>(database, true);
        }
    }
    transaction->Commit();
    if (mBatchCommitObserver)
        mBatchCommitObserver(rows.size());
}

// ---------------------------------------------------------------------------------------------
// Link rows

void PresetBrowserController::linkPresetToCharacteristics(const CharacteristicsMap& characteristics,
                                                          int64_t presetKey, bool ownTransaction)
{
    // An empty map changes nothing, unlike an empty list in LinkPresetToTags, which removes all
    // tags. To clear a kind, the map has to list it without names.
    if (characteristics.empty())
        return;
    Database& database = Db();
    std::unique_ptr<Database::Transaction> transaction;
    if (ownTransaction && !mScanRunning)
        transaction = std::make_unique<Database::Transaction>(database);

    // A preset without links yet (every new row of a scan) only gets its links added: one
    // statement, none of the deletes by characteristic type.
    std::string linked;
    // Only asks whether any link exists; one row is enough to choose the longer way.
    database.ExecuteCollect("SELECT 1 FROM Preset_Characteristics WHERE preset_key = ? LIMIT 1", {presetKey}, linked);
    if (linked.empty())
    {
        SqlValues insert;
        std::string rows;
        for (const auto& [kind, names] : characteristics)
        {
            if (names.empty())
                continue;
            // The kind comes first and the names follow, matching the order of the placeholders. A
            // kind with two names binds three values.
            SqlValues select{kind};
            for (const std::string& name : names)
                select.emplace_back(name);
            std::vector<std::string> found;
            database.Execute("SELECT Characteristics.key_id FROM Characteristics JOIN Characteristics_Types ON "
                             "Characteristics.type_key = Characteristics_Types.key_id WHERE Characteristics_Types.name "
                             "= ? AND Characteristics.name IN (" +
                                 Placeholders(names.size()) + ")",
                             select, CollectValues, &found);
            // Fewer keys than names means that a name is not in the dictionary. A name listed
            // twice would fail as well, since IN returns its row once. Nothing has been written at
            // this point, so the preset simply stays without links.
            if (found.size() != names.size())
            {
                CLog::GetInstance()->Log("database", CLog::kError,
                                         "Velmora::VeziVarozedOra::PresetBrowserController::linkPresetToCharacteristics: "
                                         "assertion failed: Some characteristics are missing in the database");
                return;
            }
            for (const std::string& text : found)
            {
                insert.emplace_back(presetKey);
                insert.emplace_back(ParseNumber(text).value_or(0));
                // The first pair goes without a comma. Three keys found give "(?, ?), (?, ?), (?,
                // ?)" and six values.
                rows += rows.empty() ? "(?, ?)" : ", (?, ?)";
            }
        }
        // When every kind has an empty list there are no pairs, and a VALUES clause with nothing
        // after it would not be valid SQL.
        if (!rows.empty())
            database.Execute("INSERT OR IGNORE INTO Preset_Characteristics (preset_key, characteristic_key) VALUES " +
                                 rows,
                             insert);
        if (transaction)
            transaction->Commit();
        return;
    }

    SqlValues kinds{presetKey};
    for (const auto& entry : characteristics)
        kinds.emplace_back(entry.first);
    // The map is the full state of the preset: links of kinds it does not mention are removed
    // here, and the loop then handles those it does.
    database.Execute("DELETE FROM Preset_Characteristics WHERE preset_key = ? AND characteristic_key IN (SELECT "
                     "Characteristics.key_id FROM Characteristics JOIN Characteristics_Types ON "
                     "Characteristics.type_key = Characteristics_Types.key_id WHERE Characteristics_Types.name NOT IN (" +
                         Placeholders(characteristics.size()) + "))",
                     kinds);
    for (const auto& [kind, names] : characteristics)
    {
        // A kind listed without names loses its links. It needs its own statement, because the
        // general way below would build an insert without any pairs.
        if (names.empty())
        {
            database.Execute("DELETE FROM Preset_Characteristics WHERE preset_key = ? AND characteristic_key IN "
                             "(SELECT Characteristics.key_id FROM Characteristics JOIN Characteristics_Types ON "
                             "Characteristics.type_key = Characteristics_Types.key_id WHERE "
                             "Characteristics_Types.name = ?)",
                             {presetKey, kind});
            continue;
        }
        const std::optional<int64_t> kindKey = ParseNumber(GetCharacteristicTypeKey(kind));
        SqlValues select{kindKey.value_or(0)};
        for (const std::string& name : names)
            select.emplace_back(name);
        std::vector<std::string> found;
        database.Execute("SELECT key_id FROM Characteristics WHERE type_key = ? AND name IN (" +
                             Placeholders(names.size()) + ")",
                         select, CollectValues, &found);
        // Stops before the links of this kind are touched, so an incomplete lookup does not delete
        // links that should remain.
        if (found.size() != names.size())
        {
            CLog::GetInstance()->Log("database", CLog::kError,
                                     "Velmora::VeziVarozedOra::PresetBrowserController::linkPresetToCharacteristics: "
                                     "assertion failed: Some characteristics are missing in the database");
            return;
        }
        // Two value lists are filled side by side. For preset 12, kind key 2 and found keys 4 and
        // 7, the delete binds 12, 2, 4, 7 and the insert binds 12, 4, 12, 7.
        SqlValues keep{presetKey, kindKey.value_or(0)};
        SqlValues insert;
        std::string rows;
        for (const std::string& text : found)
        {
            const int64_t key = ParseNumber(text).value_or(0);
            keep.emplace_back(key);
            insert.emplace_back(presetKey);
            insert.emplace_back(key);
            rows += rows.empty() ? "(?, ?)" : ", (?, ?)";
        }
        // Removes only links of this kind that are no longer wanted. Without the condition on
        // type_key the links of the other kinds would go too. Links that stay are not rewritten,
        // as the insert ignores those already there.
        database.Execute("DELETE FROM Preset_Characteristics WHERE preset_key = ? AND characteristic_key IN (SELECT "
                         "key_id FROM Characteristics WHERE type_key = ?) AND characteristic_key NOT IN (" +
                             Placeholders(found.size()) + ")",
                         keep);
        database.Execute("INSERT OR IGNORE INTO Preset_Characteristics (preset_key, characteristic_key) VALUES " + rows,
                         insert);
    }
    if (transaction)
        transaction->Commit();
}

void PresetBrowserController::LinkPresetToTags(const std::vector<std::string>& tags, int64_t presetKey,
                                               bool ownTransaction)
{
    Database& database = Db();
    std::unique_ptr<Database::Transaction> transaction;
    if (ownTransaction && !mScanRunning)
        transaction = std::make_unique<Database::Transaction>(database);
    // An empty list is a real state, a preset without tags, so its links are removed. It also has
    // to leave here because the insert below needs at least one pair.
    if (tags.empty())
    {
        database.Execute("DELETE FROM Preset_Tags WHERE preset_key = ?", {presetKey});
        if (transaction)
            transaction->Commit();
        return;
    }
    SqlValues names;
    for (const std::string& tag : tags)
        names.emplace_back(tag);
    std::vector<std::string> found;
    database.Execute("SELECT key_id FROM Tags WHERE name IN (" + Placeholders(tags.size()) + ")", names, CollectValues,
                     &found);
    // Checked before the delete, so a tag missing from the dictionary leaves the present links as
    // they were. Callers therefore run InsertTags first.
    if (found.size() != tags.size())
    {
        CLog::GetInstance()->Log("database", CLog::kError,
                                 "Velmora::VeziVarozedOra::PresetBrowserController::LinkPresetToTags: assertion "
                                 "failed: tags missing in the database or listed twice");
        return;
    }
    // Starts with the preset key, which the delete binds first; the keys to keep follow for its
    // NOT IN list.
    SqlValues keep{presetKey};
    SqlValues insert;
    std::string rows;
    for (const std::string& text : found)
    {
        const int64_t key = ParseNumber(text).value_or(0);
        keep.emplace_back(key);
        insert.emplace_back(presetKey);
        insert.emplace_back(key);
        rows += rows.empty() ? "(?, ?)" : ", (?, ?)";
    }
    // Tags have no kinds, so one delete and one insert bring the links in line. A preset with tags
    // 3 and 5 that now gets 5 and 8 loses 3, keeps 5 and gains 8.
    database.Execute("DELETE FROM Preset_Tags WHERE preset_key = ? AND tag_key NOT IN (" + Placeholders(found.size()) +
                         ")",
                     keep);
    database.Execute("INSERT OR IGNORE INTO Preset_Tags (preset_key, tag_key) VALUES " + rows, insert);
    if (transaction)
        transaction->Commit();
}

void PresetBrowserController::SetPresetMetadata(int64_t presetKey, const std::map<std::string, std::string>& metadata)
{
    Database& database = Db();
    // Metadata is replaced as a whole: deleting first means that names absent from the map do not
    // linger, and an empty map leaves the preset with none.
    database.Execute("DELETE FROM Preset_Metadata WHERE preset_key = ?", {presetKey});
    if (metadata.empty())
        return;
    SqlValues values;
    std::string rows;
    for (const auto& [name, value] : metadata)
    {
        // Each entry binds three values, with the preset key repeated, in the order of the column
        // list.
        values.insert(values.end(), {presetKey, name, value});
        rows += rows.empty() ? "(?, ?, ?)" : ", (?, ?, ?)";
    }
    database.Execute("INSERT OR REPLACE INTO Preset_Metadata (preset_key, name, value) VALUES " + rows, values);
}

// Product ids are stored as they are, without a dictionary, so there is no lookup and no check for
// missing names as in the other link writers.
void PresetBrowserController::LinkPresetToProducts(int64_t presetKey, const std::vector<int32_t>& productIds)
{
    Database& database = Db();
    // No ids means no links. The general way below cannot express this, since its insert needs at
    // least one pair.
    if (productIds.empty())
    {
        database.Execute("DELETE FROM Preset_ProductIds WHERE preset_key = ?", {presetKey});
        return;
    }
    SqlValues keep{presetKey};
    SqlValues insert;
    std::string rows;
    for (const int32_t id : productIds)
    {
        keep.emplace_back(int64_t{id});
        insert.emplace_back(presetKey);
        insert.emplace_back(int64_t{id});
        rows += rows.empty() ? "(?, ?)" : ", (?, ?)";
    }
    // Drops the links that are not in the new list; the insert then adds the missing ones and
    // ignores those that remain.
    database.Execute("DELETE FROM Preset_ProductIds WHERE preset_key = ? AND product_id NOT IN (" +
                         Placeholders(productIds.size()) + ")",
                     keep);
    database.Execute("INSERT OR IGNORE INTO Preset_ProductIds (preset_key, product_id) VALUES " + rows, insert);
}

// The old form of the link writers: every listed preset (decimal keys) gets the links.
void PresetBrowserController::linkPresetToCharacteristics(const CharacteristicsMap& characteristics,
                                                          const std::vector<std::string>& presetKeys, size_t count)
{
    // The smaller number is the limit, so a count of 5 with three keys handles three. Keys that
    // are not numbers are skipped, and no transaction is opened per preset.
    for (size_t i = 0; i < std::min(count, presetKeys.size()); ++i)
        if (const std::optional<int64_t> key = ParseNumber(presetKeys[i]))
            linkPresetToCharacteristics(characteristics, *key, false);
}

void PresetBrowserController::LinkPresetToTags(const std::vector<std::string>& tags,
                                               const std::vector<std::string>& presetKeys, size_t count)
{
    // Follows the same limits as the characteristics form above; an empty tag list removes the
    // tags of every preset handled.
    for (size_t i = 0; i < std::min(count, presetKeys.size()); ++i)
        if (const std::optional<int64_t> key = ParseNumber(presetKeys[i]))
            LinkPresetToTags(tags, *key, false);
}

// ---------------------------------------------------------------------------------------------
// The files written through the plug-in, indexed like any other

void PresetBrowserController::AddPresetFile(const PresetDataId& id, const std::string& path, bool hidden, bool)
{
    try
    {
        // Time 0 makes AddPresetToDatabase read the file's own time, and true lets it open its
        // transaction. The counter is raised only after this has returned without an exception.
        AddPresetToDatabase(id, path, 0, true, hidden);
        // Other instances on the same database refresh from the counter.
        BumpUpdateCounter();
    }
    catch (const DatabaseError& e)
    {
        // Only database errors end here: the file exists but is not indexed, which is logged.
        // Other exceptions go on to the caller.
        CLog::GetInstance()->Log("database", CLog::kError, "The preset ", path, " was not indexed: ", e.what());
    }
}

std::string PresetBrowserController::FindPresetFilePath(const PresetDataId& id, bool sameOrigin)
{
    // A playlist's copy, or a preset whose file is gone, is no file of the browser's.
    if (id.mPlaylistPreset != 0 || id.mFileDeleted)
        return {};
    try
    {
        // An empty result means "no such file", and the handler below gives the same answer when
        // the database fails, so callers have one case to handle.
        return FindPresetPath(id, sameOrigin);
    }
    catch (const DatabaseError& e)
    {
        CLog::GetInstance()->Log("database", CLog::kError, "Presets cannot be looked up: ", e.what());
        return {};
    }
}

bool PresetBrowserController::PackExists(const std::string& name)
{
    try
    {
        // A database that cannot be read answers as if the pack did not exist, without a log
        // entry.
        return PackNameExists(name);
    }
    catch (const DatabaseError&)
    {
        return false;
    }
}

bool PresetBrowserController::PresetNameExists(const std::string& name)
{
    try
    {
        // QueryKey serves here to read a count, since it returns any number that fits 32 bits.
        // Rows with an empty path do not count, so a name is taken only when a preset with a path
        // bears it.
        return QueryKey("SELECT COUNT(*) FROM Preset_Id WHERE name = ? AND file_path <> ''", {name}) > 0;
    }
    catch (const DatabaseError&)
    {
        return false;
    }
}
}
