// The playlist file "plugin.concert.xml" beside the playlists' folders, its dated backups, its
// loading into the database, and the one-time import of the legacy file.
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"

#include "basictools/CLog.h"
#include "basictools/SafeFile.h"
#include "basictools/pathutils.h"
#include "basictools/xml_printer.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/Preset/PresetPath.h"
#include "vezivarozedora/src/PresetBrowser/Database.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/SqlText.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <numeric>
#include <set>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace
{
// The reporting of a missing attribute is the caller's: the plain text, no throw site.
std::string Required(const xml_tools::Node* node, const char* name)
{
    std::optional<std::string> value = xml_tools::OptionalAttribute(node, name);
    if (!value)
        throw std::runtime_error(xml_tools::MissingAttributeMessage(name));
    return *value;
}

using Rows = std::vector<std::vector<std::string>>;

// On the root: the database's playlist generation the file's content was read at. Readers of
// the file ignore it.
constexpr const char* kGenerationAttribute = "generation";
// The generation of the mirror last written, one per instrument.
std::string MirrorStatusName(const std::string& instrument) { return "PlaylistMirror" + instrument; }

std::string Slashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The last four components of an absolute path; a relative one as it stands.
std::string RelativeEntryPath(const std::string& path)
{
    const fs::path full(path);
    if (!full.is_absolute())
        return path;
    std::vector<std::string> parts;
    for (const fs::path& part : full.relative_path())
        parts.push_back(part.string());
    const size_t first = parts.size() > 4 ? parts.size() - 4 : 0;
    std::string relative;
    for (size_t i = first; i < parts.size(); ++i)
        relative += (relative.empty() ? "" : "/") + parts[i];
    return relative;
}
}

bool PlaylistController::ParseFromFile(std::vector<Playlist>& out, const std::string& path)
{
    out.clear();
    CLog* log = CLog::GetInstance();
    static constexpr const char* kOperation = "PlaylistController::ParseFromFile";
    std::error_code error;
    if (!fs::exists(path, error))
    {
        log->LogWithSource("gui", CLog::kInfo, __FILE__, __LINE__, kOperation, " File not found : ", path);
        return false;
    }
    xml_tools::Document document;
    std::string buffer;
    xml_tools::Node* root = nullptr;
    try
    {
        root = xml_tools::GetRootNode(path, document, buffer);
    }
    catch (const std::exception&)
    {
        root = nullptr;
    }
    if (root == nullptr)
    {
        BackupFile(path);
        log->LogWithSource("gui", CLog::kError, __FILE__, __LINE__, kOperation,
                           " Error on opening playlist XML file : ", path);
        return false;
    }
    try
    {
        int32_t p = 0;
        xml_tools::ForEachChildElement(root, [&](const xml_tools::Node* node) {
            if (!xml_tools::IsNamed(node, "playlist"))
                return;
            Playlist playlist;
            playlist.index = p++;
            playlist.name = Required(node, "name");
            playlist.notes = xml_tools::OptionalAttribute(node, "notes").value_or("");
            int32_t e = 0;
            xml_tools::ForEachChildElement(node, [&](const xml_tools::Node* child) {
                if (!xml_tools::IsNamed(child, "preset"))
                    return;
                PlaylistPreset preset;
                preset.index = e++;
                preset.path = Required(child, "path");
                const size_t slash = preset.path.rfind('/');
                preset.name = xml_tools::OptionalAttribute(child, "name")
                                  .value_or(slash == std::string::npos ? preset.path : preset.path.substr(slash + 1));
                playlist.presets.push_back(std::move(preset));
            });
            out.push_back(std::move(playlist));
        });
    }
    catch (const std::exception& e)
    {
        BackupFile(path);
        log->LogWithSource("gui", CLog::kError, __FILE__, __LINE__, kOperation, "[XML] Error on parse playlist file ",
                           path, " : ", e.what());
        return false;
    }
    return true;
}

void PlaylistController::BackupFile(const std::string& path)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y_%m_%d-%Hh%M_%S", &local);
    // A second broken file within the same second gets a name of its own: an earlier backup is
    // never overwritten.
    std::string backup = path + ".bck_" + stamp;
    std::error_code error;
    for (int n = 2; fs::exists(backup, error) && n < 1000; ++n)
        backup = path + ".bck_" + stamp + "-" + std::to_string(n);
    fs::copy_file(path, backup, fs::copy_options::none, error);
    if (error)
        CLog::GetInstance()->LogWithSource("gui", CLog::kError, __FILE__, __LINE__, "PlaylistController::BackupFile",
                                           "[XML] Error on backup playlist file ", path, " to ", backup, " : ",
                                           error.message());
}

void PlaylistController::ClearPlaylistsInDatabase(const std::vector<Playlist>& playlists)
{
    mItems.clear();
    mPlaylists.clear();
    mCurrent = Entry();
    mSelectedIndex = -1;
    // The bank stays selected: the rebuild that follows checks it against the new rows, not
    // against the emptied ones (a bank the host selected at start was lost here).
    std::set<std::string> kept;
    for (const Playlist& playlist : playlists)
        for (const PlaylistPreset& preset : playlist.presets)
            kept.insert(Slashes(mPlaylistsFolder + "/" + playlist.name + "/" + preset.path));

    Database::Transaction transaction(Db(), true);
    Rows linked;
    Db().Execute("SELECT pp.preset_key, pi.file_path FROM Preset_Playlists pp JOIN Playlists p ON p.key_id = "
                 "pp.playlist_key JOIN Preset_Id pi ON pi.key_id = pp.preset_key WHERE p.instrument_id = ?",
                 {mInstrumentId}, CollectRows, &linked);
    Db().Execute("DELETE FROM Preset_Playlists WHERE playlist_key IN (SELECT key_id FROM Playlists WHERE "
                 "instrument_id = ?)",
                 {mInstrumentId});
    for (const std::vector<std::string>& row : linked)
    {
        if (kept.count(row[1]) != 0)
            continue;
        Db().Execute("DELETE FROM Preset_Characteristics WHERE preset_key = ?", {row[0]});
        Db().Execute("DELETE FROM Preset_Id WHERE key_id = ?", {row[0]});
    }
    Db().Execute("DELETE FROM Playlists WHERE instrument_id = ?", {mInstrumentId});
    transaction.Commit();
}

bool PlaylistController::LoadFromFileIntoDB(std::vector<Playlist>& playlists)
{
    CLog* log = CLog::GetInstance();
    static constexpr const char* kOperation = "PlaylistController::LoadFromFileIntoDB";
    mIsImportingFile = true;
    std::stable_sort(playlists.begin(), playlists.end(),
                     [](const Playlist& a, const Playlist& b) { return a.index < b.index; });
    int32_t position = 0;
    bool failed = false;
    for (const Playlist& playlist : playlists)
    {
        // CreatePlaylist refuses a name that is not one plain file name.
        if (!CreatePlaylist(playlist.name, position, false))
        {
            log->LogWithSource("preset", CLog::kError, __FILE__, __LINE__, kOperation, "[Playlist] Playlist ",
                               playlist.name, " could not be created.");
            failed = true;
            continue;
        }
        const std::string key = PlaylistKey(position);
        if (key.empty())
        {
            log->LogWithSource("preset", CLog::kError, __FILE__, __LINE__, kOperation, "[Playlist] Playlist ",
                               playlist.name, " not found on database.");
            failed = true;
            continue;
        }
        // The list is not rebuilt while importing: the notes go in directly.
        Db().Execute("UPDATE Playlists SET notes = ? WHERE key_id = ?", {playlist.notes, key});
        ++position;
        int32_t linked = 0;
        for (const PlaylistPreset& preset : playlist.presets)
        {
            const std::string full = Slashes(mPlaylistsFolder + "/" + playlist.name + "/" + preset.path);
            if (!IsCopyLayoutPath(preset.path))
            {
                log->Log("internal", CLog::kError, "Preset file ", full,
                         " is not a copy inside its playlist's folder and was not taken.");
                failed = true;
                continue;
            }
            std::string presetKey = QueryText("SELECT key_id FROM Preset_Id WHERE file_path = ?", {full});
            if (presetKey.empty())
            {
                PresetData record;
                std::error_code error;
                if (!fs::exists(full, error) ||
                    !PresetData::ReadPresetFile(full, record, PresetData::kCheckLocation | PresetData::kNormalize))
                {
                    log->Log("internal", CLog::kError, "Preset file ", full, " not found or couldn't be read.");
                    failed = true;
                    continue;
                }
                const int64_t added = mBrowserController->addPresetFromFile(record.mId, full, 0, false, true);
                if (added < 0)
                {
                    log->Log("internal", CLog::kError, "Adding Preset file ", full, " to db failed.");
                    failed = true;
                    continue;
                }
                presetKey = std::to_string(added);
            }
            Db().Execute("INSERT OR REPLACE INTO Preset_Playlists (preset_key, playlist_key, idx) VALUES (?, ?, ?)",
                         {presetKey, key, int64_t{linked}});
            ++linked;
        }
    }
    if (failed)
        BackupFile(Slashes(mPlaylistXmlFilePath));
    mIsImportingFile = false;
    LoadFromDatabase();
    // What could not be taken is in the copy aside; the mirror now says what the rows hold.
    if (failed)
        SaveToFile();
    return true;
}

bool PlaylistController::SaveToFile()
{
    CLog* log = CLog::GetInstance();
    static constexpr const char* kOperation = "PlaylistController::SaveToFile";
    if (!mIsInitialised && mPlaylists.empty())
    {
        log->LogWithSource("gui", CLog::kError, __FILE__, __LINE__, kOperation,
                           " Cannot save playlist to file because playlist have not been initialized from file.");
        return false;
    }
    if (mPlaylistXmlFilePath.empty())
    {
        log->LogWithSource("gui", CLog::kError, __FILE__, __LINE__, kOperation,
                           " Cannot save playlist to file because mPlaylistXmlFilePath is empty");
        return false;
    }
    try
    {
        xml_tools::Document document;
        xml_tools::Node* root = xml_tools::CreateDocument(&document);
        if (root == nullptr)
        {
            log->LogWithSource("gui", CLog::kError, __FILE__, __LINE__, kOperation,
                               " Error on opening playlist XML document.");
            return false;
        }
        const bool stamped = HasDatabase() && mGenerationCounted;
        const std::string generation = std::to_string(mLoadedGeneration);
        if (stamped)
            xml_tools::AppendAttribute(document, root, kGenerationAttribute, generation);
        for (const Playlist& playlist : mPlaylists)
        {
            xml_tools::Node* node = xml_tools::AppendNode(document, "playlist", root);
            xml_tools::AppendAttribute(document, node, "name", playlist.name);
            xml_tools::AppendAttribute(document, node, "notes", playlist.notes);
            for (const PlaylistPreset& preset : playlist.presets)
            {
                if (preset.path.empty() || preset.name.empty())
                    continue;
                xml_tools::Node* entry = xml_tools::AppendNode(document, "preset", node);
                xml_tools::AppendAttribute(document, entry, "name", preset.name);
                xml_tools::AppendAttribute(document, entry, "path", RelativeEntryPath(preset.path));
            }
        }
        std::ostringstream text;
        xml_tools::PrintNode(xml_tools::PrintOutput(text), &document, 0);
        // Written beside and renamed over: a failed save keeps the previous file.
        if (!WriteMirror(mPlaylistXmlFilePath, text.str()))
        {
            log->LogWithSource("gui", CLog::kError, __FILE__, __LINE__, kOperation,
                               " Failed to save playlist on file ", mPlaylistXmlFilePath);
            return false;
        }
        // Which file is this database's own last mirror: at start, only that one can lack
        // changes the database holds.
        if (stamped)
            Db().Execute("INSERT OR REPLACE INTO Status (name, value, timestamp) VALUES (?, ?, strftime('%s', 'now'))",
                         {MirrorStatusName(mInstrumentId), generation});
    }
    catch (const std::exception& e)
    {
        log->LogWithSource("gui", CLog::kError, __FILE__, __LINE__, kOperation, "[XML] Error on write playlist file ",
                           mPlaylistXmlFilePath, " : ", e.what());
        return false;
    }
    mIsInitialised = true;
    return true;
}

bool PlaylistController::WriteMirror(const std::string& path, const std::string& text)
{
    std::string reason;
    if (SafeFile::Write(path, text, reason))
        return true;
    CLog::GetInstance()->Log("gui", CLog::kError, "Could not save XML file ", path, ": ", reason);
    return false;
}

bool PlaylistController::IsMirrorBehindDatabase(const std::string& path)
{
    if (!HasDatabase() || (Db(), !mGenerationCounted))
        return false;
    std::optional<int64_t> stamp;
    try
    {
        xml_tools::Document document;
        std::string buffer;
        if (const xml_tools::Node* root = xml_tools::GetRootNode(path, document, buffer))
            if (const std::optional<std::string> text = xml_tools::OptionalAttribute(root, kGenerationAttribute))
                stamp = SqlText::ParseNumber(*text);
    }
    catch (const std::exception&)
    {
        return false; // the reader reports a damaged file
    }
    // A file without a stamp (an older build's), or another one than the database wrote last
    // (a restored project's, a rebuilt database's), is what the playlists are read from.
    if (!stamp)
        return false;
    std::string mirrored;
    Db().ExecuteCollect("SELECT value FROM Status WHERE name = ?", {MirrorStatusName(mInstrumentId)}, mirrored);
    return SqlText::ParseNumber(mirrored) == stamp && ReadGeneration() > *stamp;
}

std::vector<PlaylistPreset>& PlaylistController::ReadPlaylistPresetsFromDB(std::vector<PlaylistPreset>& out,
                                                                           int32_t position)
{
    out.clear();
    out.reserve(static_cast<size_t>(GetMaxPresetsPerPlaylist()));
    const std::string key = PlaylistKey(position);
    if (key.empty())
        return out;
    Rows rows;
    Db().Execute("SELECT pp.idx, pi.name, pi.file_path FROM Preset_Playlists pp JOIN Preset_Id pi ON pi.key_id = "
                 "pp.preset_key WHERE pp.playlist_key = ? ORDER BY pp.idx",
                 {key}, CollectRows, &rows);
    for (const std::vector<std::string>& row : rows)
        out.push_back({SqlText::ReadLeadingDecimal(row[0]), row[2], row[1]});
    return out;
}

bool PlaylistController::ParseLegacyFile(const std::string& path,
                                         std::vector<std::pair<Playlist, std::vector<std::string>>>& out)
{
    xml_tools::Document document;
    std::string buffer;
    const xml_tools::Node* root = xml_tools::GetRootNode(path, document, buffer);
    if (root == nullptr)
        throw std::runtime_error("Error on opening playlist XML file : " + path);
    xml_tools::ForEachChildElement(root, [&](const xml_tools::Node* node) {
        if (!xml_tools::IsNamed(node, "playlist"))
            return;
        Playlist playlist;
        playlist.index = SqlText::ReadLeadingDecimal(Required(node, "idx"));
        playlist.name = Required(node, "name");
        std::vector<std::string> items;
        xml_tools::ForEachChildElement(node, [&](const xml_tools::Node* item) {
            if (!xml_tools::IsNamed(item, "item"))
                return;
            Required(item, "idx");
            items.push_back(Required(item, "path"));
        });
        out.emplace_back(std::move(playlist), std::move(items));
    });
    return true;
}

bool PlaylistController::ImportPlaylistLegacy()
{
    std::string legacy = mDataFolder + "/User/" + kLegacyFileName;
    std::error_code error;
    if (!fs::exists(legacy, error))
        legacy = mDataFolder + "/User/User/" + kLegacyFileName;
    if (!fs::exists(legacy, error))
        return true;
    std::vector<std::pair<Playlist, std::vector<std::string>>> playlists;
    try
    {
        ParseLegacyFile(legacy, playlists);
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance()->LogWithSource("gui", CLog::kError, __FILE__, __LINE__,
                                           "PlaylistController::ImportPlaylistLegacy",
                                           "[XML] Error on parse playlist file ", legacy, " : ", e.what());
        return true;
    }
    // The imported songs become a project of their own; only the browser's own controller is
    // what a project holds.
    Project::ProjectManager* projects = nullptr;
    try
    {
        if (&mBrowserController->GetPlaylistController() == this)
            projects = FindProjectManager();
    }
    catch (const std::exception&)
    {
    }
    // The songs about to be replaced are kept in their project first, and no question is asked
    // in the middle of the import.
    if (projects != nullptr && !projects->GetCurrentProjectName().empty() && projects->IsProjectChanged())
        projects->SaveProject();
    ClearPlaylistsInDatabase({});
    if (projects != nullptr && projects->NewProject(kLegacyProjectName))
    {
        // A new project starts with an untitled song; the imported ones take its place.
        std::vector<int32_t> all(mPlaylists.size());
        std::iota(all.begin(), all.end(), 0);
        DeletePlaylists(all);
    }
    const std::string root = pathutils::GetParentFolder(mBrowserController->GetDatabasePath());
    int32_t created = 0;
    bool complete = true;
    for (const auto& [playlist, items] : playlists)
    {
        // Created in file order, whatever the file's numbers: the presets follow their playlist.
        if (!CreatePlaylist(playlist.name, created, true))
        {
            complete = false;
            continue;
        }
        std::vector<std::string> paths;
        for (const std::string& item : items)
        {
            const std::string path = root + item;
            // Items name presets below the presets folder; anything else is not read.
            if (Preset::PresetPath::IsInside(root, path))
                paths.push_back(path);
            else
            {
                CLog::GetInstance()->Log("internal", CLog::kError, "Preset ", path,
                                         " of the legacy playlist file lies outside the presets folder");
                complete = false;
            }
        }
        if (AddFiles(paths, created, -1) != static_cast<int32_t>(items.size()))
            complete = false;
        ++created;
    }
    LoadFromDatabase();
    if (projects != nullptr && created > 0 && projects->GetCurrentProjectName() == kLegacyProjectName &&
        !projects->SaveProject())
        CLog::GetInstance()->Log("internal", CLog::kError, "The imported playlists could not be saved as the project ",
                                 kLegacyProjectName);
    // What was not taken stays readable in the kept file.
    if (complete)
        fs::remove(legacy, error);
    else
        fs::rename(legacy, legacy + ".bak", error);
    if (error)
        CLog::GetInstance()->Log("internal", CLog::kError, "The legacy playlist file ", legacy,
                                 complete ? " could not be removed: " : " could not be kept as .bak: ",
                                 error.message());
    return created > 0;
}
}
