// A playlists folder made ready to travel (the preset copies' extra files stored beside them)
// and back, and the import of a playlist bundle (".tnplaylist").
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"

#include "basictools/CLog.h"
#include "basictools/SafeFile.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Preset/PresetBundle.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/Preset/PresetIArchive.h"
#include "vezivarozedora/src/PresetBrowser/BundleArchive.h"
#include "vezivarozedora/src/PresetBrowser/Database.h"
#include "vezivarozedora/src/PresetBrowser/NameValidation.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"

#include <boost/archive/text_oarchive.hpp>
#include <boost/serialization/vector.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include <signal.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace
{
constexpr const char* kSideFileSuffix = ".SampleExport";
constexpr const char* kSamplesAttribute = "samples";
constexpr const char* kErrorPrefix = "[PlaylistController::PrepareForExport]";

std::string Slashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string Required(const xml_tools::Node* node, const char* name)
{
    std::optional<std::string> value = xml_tools::OptionalAttribute(node, name);
    if (!value)
        throw std::runtime_error(xml_tools::MissingAttributeMessage(name));
    return *value;
}

// Empties and removes the scratch folder on every way out.
class ScratchFolder
{
public:
    explicit ScratchFolder(fs::path path) : mPath(std::move(path))
    {
        std::error_code error;
        fs::remove_all(mPath, error);
        fs::create_directories(mPath, error);
    }
    ~ScratchFolder()
    {
        std::error_code error;
        fs::remove_all(mPath, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& Path() const { return mPath; }

private:
    fs::path mPath;
};

// Walks the playlist file of a folder, each preset element with its copy's path; true when the
// document changed and must be saved. Missing file, unreadable file and missing attributes are
// logged with the words the export uses.
template <class Visit>
void ForEachPresetOfFolder(const std::string& folder, const char* operation, Visit&& visit)
{
    CLog* log = CLog::GetInstance();
    const std::string file = Slashes(folder) + "/" + PlaylistController::kPlaylistFileName;
    std::error_code error;
    if (!fs::exists(file, error))
    {
        log->LogWithSource("gui", CLog::kError, __FILE__, __LINE__, operation, kErrorPrefix, " File not found : ", file);
        return;
    }
    xml_tools::Document document;
    std::string buffer;
    xml_tools::Node* root = nullptr;
    try
    {
        root = xml_tools::GetRootNode(file, document, buffer);
    }
    catch (const std::exception&)
    {
        root = nullptr;
    }
    if (root == nullptr)
    {
        log->LogWithSource("gui", CLog::kError, __FILE__, __LINE__, operation, kErrorPrefix,
                           " Error on opening playlist XML file : ", file);
        return;
    }
    try
    {
        bool changed = false;
        xml_tools::ForEachChildElement(root, [&](xml_tools::Node* playlist) {
            if (!xml_tools::IsNamed(playlist, "playlist"))
                return;
            const std::string name = Required(playlist, "name");
            xml_tools::ForEachChildElement(playlist, [&](xml_tools::Node* preset) {
                if (!xml_tools::IsNamed(preset, "preset"))
                    return;
                changed = visit(document, preset, name) || changed;
            });
        });
        if (changed && !xml_tools::SaveFile(file, &document))
            log->LogWithSource("gui", CLog::kError, __FILE__, __LINE__, operation, " Failed to save playlist on file ",
                               file);
    }
    catch (const std::exception& e)
    {
        const std::string text = e.what();
        if (text.empty())
            log->LogWithSource("gui", CLog::kError, __FILE__, __LINE__, operation, kErrorPrefix,
                               " Error on parse playlist file '", file, "'");
        else
            log->LogWithSource("gui", CLog::kError, __FILE__, __LINE__, operation, kErrorPrefix,
                               " Error on parse playlist file '", file, "' : ", text);
    }
}

// The copy a preset element names inside its playlist's folder, or "" for a name or path that
// would leave it.
std::string CopyPathIn(const std::string& folder, const std::string& playlist, const std::string& path)
{
    const std::string relative = Slashes(path);
    if (ValidateName(playlist) != NameValidation::kValid || !PlaylistController::IsCopyLayoutPath(relative))
        return {};
    return Slashes(folder) + "/" + playlist + "/" + relative;
}
}

void PlaylistController::PrepareForExport(const std::string& folder)
{
    ForEachPresetOfFolder(folder, "PlaylistController::PrepareForExport",
                          [&](xml_tools::Document& document, xml_tools::Node* element, const std::string& playlist) {
        const std::string path = CopyPathIn(folder, playlist, Required(element, "path"));
        CLog* log = CLog::GetInstance();
        if (path.empty())
            return false;
        PresetData record;
        if (!PresetData::ReadPresetFile(path, record, PresetData::kCheckLocation | PresetData::kNormalize))
        {
            log->Log("internal", CLog::kError, "Preset ", path, " could not be read");
            return false;
        }
        std::vector<FileToExport> listed;
        if (mPresetManager != nullptr)
            mPresetManager->CollectSamplesForExport(record, listed, false);
        std::vector<FileToImport> collected;
        for (const FileToExport& file : listed)
        {
            std::error_code error;
            if (!fs::exists(file.mSourcePath, error))
                log->LogWithSource("preset", CLog::kError, __FILE__, __LINE__, "PlaylistController::PrepareForExport",
                                   "Couldn't find file to export: ", Slashes(file.mSourcePath));
            std::ifstream in(file.mSourcePath, std::ios::binary);
            if (!in)
                continue;
            try
            {
                collected.push_back({Slashes(file.mDestinationPath), ReadWholeFile(in)});
            }
            catch (const std::exception&)
            {
                log->LogWithSource("preset", CLog::kError, __FILE__, __LINE__, "PlaylistController::PrepareForExport",
                                   "Failed to read file for export: ", Slashes(file.mSourcePath));
            }
        }
        if (collected.empty())
            return false;
        if (!PresetData::WritePresetFile(path, record))
        {
            log->Log("internal", CLog::kError, "Preset ", path, " could not be written");
            return false;
        }
        std::ostringstream side;
        {
            boost::archive::text_oarchive archive(side);
            archive << static_cast<const std::vector<FileToImport>&>(collected);
        }
        std::string reason;
        if (!SafeFile::Write(path + kSideFileSuffix, side.str(), reason))
            return false;
        xml_tools::AppendAttribute(document, element, kSamplesAttribute, "1");
        return true;
    });
}

void PlaylistController::PrepareForImport(const std::string& folder)
{
    ForEachPresetOfFolder(folder, "PlaylistController::PrepareForImport",
                          [&](xml_tools::Document&, xml_tools::Node* element, const std::string& playlist) {
        xml_tools::Attribute* samples = element->first_attribute(kSamplesAttribute);
        if (samples == nullptr)
            return false;
        const std::string path = CopyPathIn(folder, playlist, Required(element, "path"));
        CLog* log = CLog::GetInstance();
        if (path.empty())
            return false;
        PresetData record;
        if (!PresetData::ReadPresetFile(path, record, PresetData::kCheckLocation | PresetData::kNormalize))
        {
            log->Log("internal", CLog::kError, "Preset " + path + " could not be read");
            return false;
        }
        const std::string sidePath = path + kSideFileSuffix;
        std::ifstream side(sidePath, std::ios::binary);
        if (!side)
            return false;
        std::vector<FileToImport> files;
        try
        {
            const std::string bytes = ReadWholeFile(side);
            std::istringstream stream(bytes);
            Preset::PresetIArchive archive(stream, bytes.size());
            archive >> files;
        }
        catch (const std::exception& e)
        {
            log->LogWithSource("preset", CLog::kError, __FILE__, __LINE__, "PlaylistController::PrepareForImport",
                               "Failed to read additional files of ", path, " : ", e.what());
            return false;
        }
        side.close();
        if (mPresetManager != nullptr)
            mPresetManager->ImportSamplesFromArchive(record, files);
        // Restored only inside the samples folder, never over another file.
        const std::string samplesFolder = mPresetManager != nullptr ? mPresetManager->GetSamplesImportFolder() : "";
        for (const FileToImport& file : files)
            RestoreAdditionalFile(file, samplesFolder);
        if (!PresetData::WritePresetFile(path, record))
        {
            log->Log("internal", CLog::kError, "Preset " + path + " could not be written");
            return false;
        }
        std::error_code error;
        fs::remove(sidePath, error);
        element->remove_attribute(samples);
        return true;
    });
}

bool PlaylistController::ImportPlaylistBundle(const std::string& bundlePath)
{
    std::error_code error;
    if (!fs::is_regular_file(bundlePath, error))
        return false;
    CLog* log = CLog::GetInstance();
    const std::string bundleName = fs::path(bundlePath).filename().string();
    // Every member is checked before anything is written: a plain relative name below the one
    // folder named after the bundle, and no link.
    BundleArchive archive;
    std::string reason;
    std::string top;
    if (!archive.Read(bundlePath, reason))
    {
        log->Log("internal", CLog::kError, "Failed to import playlist bundle ", bundlePath, ": ", reason);
        return false;
    }
    if (!archive.CheckMembers(bundleName, top, reason))
    {
        log->Log("internal", CLog::kError, "Failed to import playlist bundle ", bundlePath, ": ", reason);
        return false;
    }
    // Of this process and import alone: another instance may import at the same time, and a
    // playlist of the user's may be called "tmp".
    static std::atomic<uint64_t> imports{0};
    const ScratchFolder scratch(fs::path(mPlaylistsFolder) / (std::string(kImportScratchPrefix) +
                                                              std::to_string(::getpid()) + "-" +
                                                              std::to_string(++imports)));
    if (!archive.UnpackInto(scratch.Path().string(), reason))
    {
        log->Log("internal", CLog::kError, "Failed to import playlist bundle ", bundlePath, ": ", reason);
        return false;
    }
    const std::string folder = (scratch.Path() / bundleName).string();
    PrepareForImport(folder);
    std::vector<Playlist> playlists;
    if (!ParseFromFile(playlists, folder + "/" + kPlaylistFileName))
        return false;

    bool result = true;
    std::set<uint32_t> accepted;
    if (mBrowserController != nullptr)
        for (const uint32_t id : mBrowserController->GetInstrumentIds())
            accepted.insert(id);
    const std::string ownName(Preset::InstrumentTable::GetInfo(Preset::InstrumentTable::kOwnInstrumentId).name);
    for (Playlist& playlist : playlists)
    {
        std::stable_sort(playlist.presets.begin(), playlist.presets.end(),
                         [](const PlaylistPreset& a, const PlaylistPreset& b) { return a.index < b.index; });
        std::vector<PresetData> records;
        for (const PlaylistPreset& entry : playlist.presets)
        {
            const std::string copy = CopyPathIn(folder, playlist.name, entry.path);
            PresetData record;
            if (copy.empty() ||
                !PresetData::ReadPresetFile(copy, record, PresetData::kCheckLocation | PresetData::kNormalize))
            {
                log->Log("internal", CLog::kError, "Failed to import playlist " + playlist.name +
                                                       ": reading preset file " + folder + "/" + playlist.name + "/" +
                                                       Slashes(entry.path) + " failed.");
                result = false;
                continue;
            }
            if (accepted.count(record.mId.mInstrumentId) == 0)
            {
                log->Log("internal", CLog::kError, "Failed to import playlist " + playlist.name + ": preset " +
                                                       record.mId.mName + " made with " +
                                                       std::string(Preset::InstrumentTable::GetInfo(
                                                                       record.mId.mInstrumentId)
                                                                       .name) +
                                                       " cannot be imported into " + ownName);
                result = false;
                continue;
            }
            records.push_back(std::move(record));
        }
        // The playlist is made only once its entries are read: an import that took none of them
        // leaves no empty playlist behind. One the bundle holds empty comes in empty.
        if (records.empty() && !playlist.presets.empty())
            continue;
        if (!CreateImportedPlaylist(playlist.name, records))
        {
            log->Log("internal", CLog::kError, "Failed to create playlist " + playlist.name + " while importing " +
                                                   bundlePath);
            result = false;
        }
    }
    LoadFromDatabase();
    return result;
}

bool PlaylistController::CreateImportedPlaylist(const std::string& name, const std::vector<PresetData>& records)
{
    CLog* log = CLog::GetInstance();
    if (!HasDatabase() || mBrowserController == nullptr)
        return false;
    if (static_cast<int64_t>(records.size()) > int64_t{GetMaxPresetsPerPlaylist()})
    {
        log->Log("internal", CLog::kError, "Failed to import playlist " + name + ": 0 of its " +
                                               std::to_string(records.size()) + " presets were added");
        return false;
    }
    const std::string finalName = MakeUniquePlaylistName(name);
    const std::string folder = PlaylistFolder(finalName);
    std::error_code error;
    if (folder.empty() || fs::exists(fs::symlink_status(folder, error)) || !fs::create_directories(folder, error))
        return false;
    const std::string mark = folder + "/" + kImportMarkName;
    std::ofstream(mark) << ::getpid() << '\n';
    const auto undo = [&] {
        RemoveImportFolder(folder);
        return false;
    };
    const std::vector<EntryCopy> copies = CopyRecordsIn(records, folder);
    if (copies.size() != records.size())
    {
        log->Log("internal", CLog::kError, "Failed to import playlist " + name + ": " + std::to_string(copies.size()) +
                                               " of its " + std::to_string(records.size()) +
                                               " presets could be copied");
        return undo();
    }
    {
        Database::Transaction transaction(Db(), true);
        const std::string key = InsertPlaylistRow(finalName, static_cast<int32_t>(mPlaylists.size()));
        const int32_t linked = key.empty() ? 0 : LinkCopies(copies, key, 0);
        if (key.empty() || linked != static_cast<int32_t>(copies.size()) || transaction.Commit() != Database::kOk)
        {
            log->Log("internal", CLog::kError, "Failed to import playlist " + name + ": " + std::to_string(linked) +
                                                   " of its " + std::to_string(records.size()) +
                                                   " presets were added");
            return undo();
        }
    }
    fs::remove(mark, error);
    LoadFromDatabase();
    return true;
}

void PlaylistController::RemoveInterruptedImports()
{
    std::error_code error;
    if (!HasDatabase() || !fs::is_directory(mPlaylistsFolder, error))
        return;
    // A process id still running may be another instance importing now; this process's own
    // imports never outlive the call that made them.
    const auto gone = [](const std::string& pid) {
        const long id = std::strtol(pid.c_str(), nullptr, 10);
        return id <= 0 || (id != ::getpid() && ::kill(static_cast<pid_t>(id), 0) != 0 && errno == ESRCH);
    };
    // Listed first: the loop removes folders.
    std::vector<fs::path> folders;
    for (fs::directory_iterator it(mPlaylistsFolder, error), end; !error && it != end; it.increment(error))
        if (!it->is_symlink(error) && it->is_directory(error))
            folders.push_back(it->path());
    for (const fs::path& path : folders)
    {
        const std::string name = path.filename().string();
        if (name.rfind(kImportScratchPrefix, 0) == 0)
        {
            const std::string pid = name.substr(std::string(kImportScratchPrefix).size());
            if (gone(pid.substr(0, pid.find('-'))))
                fs::remove_all(path, error);
            continue;
        }
        const fs::path mark = path / kImportMarkName;
        if (!fs::is_regular_file(fs::symlink_status(mark, error)))
            continue;
        std::string pid;
        std::ifstream(mark) >> pid;
        if (!gone(pid))
            continue;
        // Killed after its commit: the playlist stands, only the mark is left over.
        if (!QueryText("SELECT key_id FROM Playlists WHERE name = ? AND instrument_id = ?", {name, mInstrumentId})
                 .empty())
        {
            fs::remove(mark, error);
            continue;
        }
        CLog::GetInstance()->Log("preset", CLog::kInfo, "[Playlist] Removing ", path.string(),
                                 ": an import into it was ended before it finished");
        RemoveImportFolder(path.string());
    }
}

void PlaylistController::RemoveImportFolder(const std::string& folder)
{
    // The rows of copies written but never linked go with their folder.
    {
        Database::Transaction transaction(Db(), true);
        const std::string inFolder = "(SELECT key_id FROM Preset_Id WHERE substr(file_path, 1, ?) = ?)";
        const SqlValues prefix{int64_t(folder.size() + 1), folder + "/"};
        Db().Execute("DELETE FROM Preset_Characteristics WHERE preset_key IN " + inFolder, prefix);
        Db().Execute("DELETE FROM Preset_Id WHERE key_id IN " + inFolder, prefix);
        transaction.Commit();
    }
    std::error_code error;
    fs::remove_all(folder, error);
}
}

