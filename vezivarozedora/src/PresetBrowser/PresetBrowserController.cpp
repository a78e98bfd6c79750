#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/ResultListFeedback.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Preset/InstrumentVariations.h"
#include "vezivarozedora/src/PresetBrowser/Database.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/Accessibility/TextToSpeechManager.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace
{
// The smallest limit on bound values any build of the library has; batches stay below it.
constexpr size_t kMaxBoundValues = 999;

// Runs "INSERT OR IGNORE INTO <into> VALUES (?, ...), ..." over the values, columns values per
// row, in as few statements as the limit allows; the rows keep their order.
void InsertRows(Database& database, const std::string& into, size_t columns, const SqlValues& values)
{
    if (columns == 0 || values.empty())
        return;
    std::string row = "(?";
    for (size_t c = 1; c < columns; ++c)
        row += ", ?";
    row += ")";
    const size_t rowCount = values.size() / columns;
    const size_t rowsPerStatement = kMaxBoundValues / columns;
    for (size_t first = 0; first < rowCount; first += rowsPerStatement)
    {
        const size_t count = std::min(rowsPerStatement, rowCount - first);
        std::string sql = "INSERT OR IGNORE INTO " + into + " VALUES ";
        sql.reserve(sql.size() + count * (row.size() + 2));
        for (size_t r = 0; r < count; ++r)
        {
            if (r != 0)
                sql += ", ";
            sql += row;
        }
        const auto begin = values.begin() + static_cast<std::ptrdiff_t>(first * columns);
        database.Execute(sql, SqlValues(begin, begin + static_cast<std::ptrdiff_t>(count * columns)));
    }
}

template <class Names>
void InsertNames(Database& database, const std::string& table, const Names& names)
{
    SqlValues values;
    values.reserve(names.size());
    for (const std::string& name : names)
        values.emplace_back(name);
    InsertRows(database, table + " (name)", 1, values);
}

// Preset keys are handled as numbers only; anything else names no preset.
std::optional<int64_t> ParseKey(const std::string& text)
{
    int64_t key = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), key);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return key;
}

int KeyOrZero(const std::string& text)
{
    const std::optional<int64_t> key = ParseKey(text);
    return key && *key >= 0 && *key <= INT32_MAX ? static_cast<int>(*key) : 0;
}
}

PresetBrowserController::PresetBrowserController(std::string databasePath, std::vector<std::string> instrumentNames,
                                                 Preset::IPresetManager* presetManager)
    : mDatabasePath(std::move(databasePath)), mInstrumentNames(std::move(instrumentNames)),
      mPresetManager(presetManager)
{
    const std::vector<uint32_t> ids = GetInstrumentIds();
    if (!ids.empty())
        mInstrumentKey = ids.front();
}

std::vector<uint32_t> PresetBrowserController::GetInstrumentIds() const
{
    std::vector<uint32_t> ids;
    for (const std::string& name : mInstrumentNames)
        if (const uint32_t id = Preset::InstrumentTable::GetInstrumentIdByAnyName(name); id != 0)
            ids.push_back(id);
    return ids;
}

void PresetBrowserController::CreatePlaylistController()
{
    std::unique_ptr<PlaylistController> playlists;
    if (!mDatabasePath.empty())
    {
        try
        {
            playlists = std::make_unique<PlaylistController>(mDatabasePath, mPresetManager, this);
        }
        catch (const std::exception& e)
        {
            CLog::GetInstance()->Log("database", CLog::kError, "Only the live playlists are played: ", e.what());
        }
    }
    if (!playlists)
        playlists = std::make_unique<PlaylistController>();
    playlists->SetLoader([this](const PlaylistController::LiveEntry& entry) {
        return LoadPresetFromPath(0, entry.mPresetPath, 3);
    });
    std::error_code error;
    // A missing database is made by the browser's scan; until then there are no playlists.
    if (!mDatabasePath.empty() && std::filesystem::exists(mDatabasePath, error))
    {
        std::string reason;
        if (!playlists->ReadFromDatabase(mDatabasePath, GetInstrumentIds(), reason))
            CLog::GetInstance()->Log("database", CLog::kError, "The playlists could not be read: ", reason);
    }
    mPlaylists.reset();
    mPlaylists = std::move(playlists);
    AttachPlaylistModule();
}

void PresetBrowserController::AttachPlaylistModule()
{
    if (mPlaylistModule)
        mPlaylistModule->SetPlaylistController(mPlaylists.get());
    // Only the live playlists: no folder, nothing a project could hold.
    if (!mPlaylists || !mPlaylists->HasDatabase())
        return;
    mProjectManager.SetResourcesFolder(std::filesystem::path(mPlaylists->GetPlaylistsFolder()).parent_path().parent_path());
    if (!mPlaylistModule)
    {
        mPlaylistModule = std::make_unique<Project::PlaylistProjectModule>(
            mProjectManager.GetProjectsFolder().parent_path(), mPlaylists.get());
        mProjectManager.AddModule(mPlaylistModule.get());
    }
}

void PresetBrowserController::ImportLegacyPlaylists()
{
    if (!mPlaylists || !mPlaylists->HasDatabase())
        return;
    if (mLegacyPlaylistLoaded && mLegacyPlaylistLoaded())
    {
        // Imported by an earlier start: the flag stays as it is.
    }
    else
    {
        mPlaylists->ImportPlaylistLegacy();
        if (mSetLegacyPlaylistLoaded)
            mSetLegacyPlaylistLoaded();
    }
    mPlaylists->InitFromFile();
    // Each song becomes a project first; only what stayed with the first project is then folded
    // into its first song, on this one read.
    // Once per user: playlists made after the first start stay where the user put them, even
    // when every project was deleted since.
    const bool moved = IsProjectsMigrated();
    if (!moved)
        SetProjectsMigrated();
    if (!moved && mPlaylistModule && mProjectManager.GetProjectNames().empty() && MovePlaylistsIntoProjects())
    {
        mPlaylists->SetMergePlaylistsOnLoad(true);
        mPlaylists->InitFromFile();
        if (mProjectManager.IsProjectChanged())
            mProjectManager.SaveProject();
    }
    mPlaylists->SetMergePlaylistsOnLoad(false);
    mProjectManager.Initialize();
    AddPlaylistsNode();
    // A bank select and program change the host sent before the playlists were read.
    mPlaylists->ApplyHeldHostSelection();
}

bool PresetBrowserController::IsProjectsMigrated() const
{
    if (mProjectsMigrated)
        return mProjectsMigrated();
    float value = 0.0f;
    return mProjectsMigratedHere ||
           (mPresetManager != nullptr && mPresetManager->GetStoredValue(kProjectsMigratedFlag, value));
}

void PresetBrowserController::SetProjectsMigrated()
{
    mProjectsMigratedHere = true;
    if (mSetProjectsMigrated)
        mSetProjectsMigrated();
    else if (mPresetManager != nullptr)
        mPresetManager->SetStoredValue(kProjectsMigratedFlag, 1.0f, true);
}

void PresetBrowserController::OpenDemoProjectIfPresent()
{
    const std::vector<std::string> names = mProjectManager.GetProjectNames();
    if (std::find(names.begin(), names.end(), Project::ProjectManager::kDemoName) != names.end())
        mProjectManager.SwitchToProject(Project::ProjectManager::kDemoName, false, false, true);
}

bool PresetBrowserController::MovePlaylistsIntoProjects()
{
    std::vector<std::string> names;
    for (const Playlist& playlist : mPlaylists->GetPlaylists())
        names.push_back(playlist.name);
    // The first project holds every playlist until the last step, so each one is cut from it.
    if (names.empty() || !mProjectManager.SaveProjectAs(names[0]))
        return false;
    std::vector<bool> moved(names.size(), false);
    for (size_t i = names.size(); i-- > 1;)
    {
        if (!mProjectManager.SwitchToProject(names[0], true, true, false) || !mProjectManager.SaveProjectAs(names[i]))
            continue;
        std::vector<int32_t> others;
        for (size_t k = 0; k < mPlaylists->GetPlaylists().size(); ++k)
            if (mPlaylists->GetPlaylists()[k].name != names[i])
                others.push_back(static_cast<int32_t>(k));
        mPlaylists->DeletePlaylists(others);
        mProjectManager.SaveProject();
        moved[i] = true;
    }
    if (!mProjectManager.SwitchToProject(names[0], true, true, false))
        return true;
    std::vector<int32_t> taken;
    for (size_t k = 0; k < mPlaylists->GetPlaylists().size(); ++k)
    {
        const auto at = std::find(names.begin() + 1, names.end(), mPlaylists->GetPlaylists()[k].name);
        if (at != names.end() && moved[static_cast<size_t>(at - names.begin())])
            taken.push_back(static_cast<int32_t>(k));
    }
    mPlaylists->DeletePlaylists(taken);
    mProjectManager.SaveProject();
    return true;
}

PresetBrowserController::~PresetBrowserController()
{
    // The scan uses this object until it ends.
    StopTimersAndTask();
}

PlaylistController& PresetBrowserController::GetPlaylistController()
{
    if (!mPlaylists)
    {
        CLog::GetInstance()->Log("init", CLog::kError, "PresetBrowserController : PlaylistController not initialized yet !");
        throw CException("The playlist controller is notinitialized yet.",
                         "Velmora::VeziVarozedOra::PresetBrowserController::GetPlaylistController", __LINE__);
    }
    return *mPlaylists;
}

std::string PresetBrowserController::GetCurrentPlaylistEntryPath()
{
    return GetPlaylistController().GetCurrentEntry().mPath;
}

void PresetBrowserController::SetPlaylistController(std::unique_ptr<PlaylistController> playlists)
{
    mPlaylists = std::move(playlists);
    AttachPlaylistModule();
}

PresetBrowserModel& PresetBrowserController::GetModel()
{
    if (!mModel)
        mModel = std::make_unique<PresetBrowserModel>(mDatabasePath, mInstrumentNames);
    return *mModel;
}

// ---------------------------------------------------------------------------------------------
// Names the presets refer to

void PresetBrowserController::InsertInstruments(const std::set<uint32_t>& instrumentIds)
{
    if (instrumentIds.empty())
        return;
    Database& database = Db();
    SqlValues values;
    values.reserve(instrumentIds.size() * 4);
    for (const uint32_t id : instrumentIds)
    {
        const bool known = id < Preset::InstrumentTable::kInstrumentCount;
        const Preset::InstrumentInfo& info = Preset::InstrumentTable::GetInfo(id);
        values.emplace_back(int64_t{id});
        values.emplace_back(known ? std::string(info.name) : std::string());
        values.emplace_back(std::to_string(known ? info.version : 0));
        values.emplace_back(int64_t{known ? info.category : 0});
    }
    InsertRows(database, "Instruments (key_id, name, version, category_id)", 4, values);

    for (const uint32_t id : instrumentIds)
    {
        if (const Preset::InstrumentVariation* row = Preset::InstrumentVariations::Find(id))
        {
            for (size_t i = 0; i < row->variationNames.size(); ++i)
                RegisterVariation(static_cast<int32_t>(i), id, true);
        }
        else
        {
            RegisterVariation(0, id, true);
        }
    }
    DeleteUnusedRows("Variations", "key_id", "Instruments", {}, "instrument_id");
}

void PresetBrowserController::InsertTypesV2(const std::set<std::string>& types)
{
    if (!types.empty())
        InsertNames(Db(), "Types_V2", types);
}

void PresetBrowserController::InsertTypes(const std::set<std::string>& legacyTypes)
{
    if (!legacyTypes.empty())
        InsertNames(Db(), "Types", legacyTypes);
}

void PresetBrowserController::InsertSubtypesV2(const std::set<SubtypeEntry>& subtypes)
{
    if (subtypes.empty())
        return;
    SqlValues values;
    values.reserve(subtypes.size() * 2);
    for (const auto& [subtype, type] : subtypes)
    {
        values.emplace_back(subtype);
        values.emplace_back(GetTypeKey(type));
    }
    InsertRows(Db(), "Subtypes_V2 (name, type_key)", 2, values);
}

void PresetBrowserController::InsertSoundDesigners(const std::set<std::string>& designers)
{
    if (!designers.empty())
        InsertNames(Db(), "Sound_Designers", designers);
}

void PresetBrowserController::InsertPacks(const std::set<PackEntry>& packs)
{
    if (packs.empty())
        return;
    SqlValues values;
    values.reserve(packs.size() * 2);
    for (const auto& [pack, factory] : packs)
    {
        values.emplace_back(pack);
        values.emplace_back(int64_t{factory ? 1 : 0});
    }
    InsertRows(Db(), "Packs (name, factory)", 2, values);
}

void PresetBrowserController::InsertCharacteristics(const CharacteristicsMap& characteristics)
{
    const bool any = std::any_of(characteristics.begin(), characteristics.end(),
                                 [](const auto& entry) { return !entry.second.empty(); });
    if (!any)
        return;
    Database& database = Db();
    SqlValues values;
    for (const auto& [type, names] : characteristics)
    {
        if (names.empty())
            continue;
        std::string key = GetCharacteristicTypeKey(type);
        if (key.empty())
        {
            database.Execute("INSERT OR IGNORE INTO Characteristics_Types (name) VALUES (?)", {type});
            key = GetCharacteristicTypeKey(type);
        }
        for (const std::string& name : names)
        {
            values.emplace_back(name);
            values.emplace_back(key);
        }
    }
    InsertRows(database, "Characteristics (name, type_key)", 2, values);
}

void PresetBrowserController::InsertTags(const std::set<std::string>& tags)
{
    if (!tags.empty())
        InsertNames(Db(), "Tags", tags);
}

void PresetBrowserController::InsertTags(const std::vector<std::string>& tags)
{
    if (!tags.empty())
        InsertNames(Db(), "Tags", tags);
}

std::string PresetBrowserController::GetTypeKey(const std::string& type)
{
    std::string key;
    if (!type.empty())
        Db().ExecuteCollect("SELECT key_id FROM Types_V2 WHERE name = ?", {type}, key);
    return key;
}

std::string PresetBrowserController::GetCharacteristicTypeKey(const std::string& type)
{
    std::string key;
    if (!type.empty())
        Db().ExecuteCollect("SELECT key_id FROM Characteristics_Types WHERE name = ?", {type},
                                                key);
    return key;
}

int PresetBrowserController::InsertType(const std::string& type)
{
    Db().Execute("INSERT OR IGNORE INTO Types_V2 (name) VALUES (?)", {type});
    return KeyOrZero(GetTypeKey(type));
}

int PresetBrowserController::InsertSubtype(const std::string& subtype, const std::string& type)
{
    if (type.empty())
        return 0;
    Database& database = Db();
    const std::string typeKey = GetTypeKey(type);
    database.Execute("INSERT OR IGNORE INTO Subtypes_V2 (name, type_key) VALUES (?, ?)", {subtype, typeKey});
    std::string key;
    database.ExecuteCollect("SELECT key_id FROM Subtypes_V2 WHERE name = ? AND type_key = ?", {subtype, typeKey}, key);
    return KeyOrZero(key);
}

int PresetBrowserController::RegisterVariation(int32_t variationIndex, uint32_t instrumentId, bool write)
{
    std::string name;
    if (const Preset::InstrumentVariation* row = Preset::InstrumentVariations::Find(instrumentId))
    {
        if (variationIndex < 0 || static_cast<size_t>(variationIndex) >= row->variationNames.size())
            return 1;
        name = row->variationNames[static_cast<size_t>(variationIndex)];
    }
    else
    {
        variationIndex = 0;
        if (instrumentId < Preset::InstrumentTable::kInstrumentCount)
            name = std::string(Preset::InstrumentTable::GetInstrumentDisplayName(instrumentId));
    }
    Database& database = Db();
    std::vector<std::string> found;
    database.Execute("SELECT key_id, name FROM Variations WHERE variation_idx = ? AND instrument_id = ?",
                     {int64_t{variationIndex}, int64_t{instrumentId}}, CollectValues, &found);
    const std::string key = found.empty() ? std::string() : found[0];
    if (write)
    {
        if (key.empty())
            database.Execute("INSERT OR IGNORE INTO Variations (name, variation_idx, instrument_id) VALUES (?, ?, ?)",
                             {name, int64_t{variationIndex}, int64_t{instrumentId}});
        else if (found.size() < 2 || found[1] != name)
            database.Execute("UPDATE Variations SET name = ? WHERE key_id = ?", {name, ParseKey(key).value_or(0)});
    }
    return KeyOrZero(key);
}

void PresetBrowserController::DeleteUnusedRows(const std::string& table, const std::string& referenceKey,
                                               const std::string& referenceTable, const std::string& extraCondition,
                                               const std::string& column)
{
    if (!Database::IsIdentifier(table) || !Database::IsIdentifier(referenceKey) ||
        !Database::IsIdentifier(referenceTable) || !Database::IsIdentifier(column))
    {
        CLog::GetInstance()->Log("database", CLog::kError, "DeleteUnusedRows: refused table or column names");
        return;
    }
    std::string sql = "DELETE FROM " + table + " WHERE " + column + " NOT IN (SELECT " + referenceKey + " FROM " +
                      referenceTable + ")";
    if (!extraCondition.empty())
        sql += " AND (" + extraCondition + ")";
    Db().Execute(sql, SqlValues{});
}
}
