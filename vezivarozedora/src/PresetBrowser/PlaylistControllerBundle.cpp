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
#include "vezivarozedora/src/Preset/PresetPath.h"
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
#include <utility>

#include <signal.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace
{
// Appended to the whole path of a copy, extension included, so the side file lies next to its
// preset. Export, import and the bundle's member lookup all build the name this way, so a change
// here makes side files stored earlier unfindable.
constexpr const char* kSideFileSuffix = ".SampleExport";
// Set on a preset element once its side file is written. Readers test only that the attribute is
// there; its value "1" is not looked at.
constexpr const char* kSamplesAttribute = "samples";
constexpr const char* kErrorPrefix = "[PlaylistController::PrepareForExport]";
// The most files one preset's side file may hold: a sample for each sample slot of a record of
// three parts, with room to spare.
constexpr std::size_t kMaxFilesPerPreset = 16;

// Paths stored in a playlist file may carry backslashes. They are turned into forward slashes
// before being checked, joined or used as a set key, so "a\b" and "a/b" count as the same entry.
std::string Slashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// A missing attribute throws instead of giving an empty string. ForEachPresetOfFolder catches it
// outside its loops, so one such element ends the walk and the save after it is skipped.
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
        // Leftovers under the same name are cleared first, so the import starts from an empty
        // folder. Errors are dropped here, since a constructor has no result to give; a folder
        // that could not be made shows up later, when a write into it fails.
        std::error_code error;
        fs::remove_all(mPath, error);
        fs::create_directories(mPath, error);
    }
    ~ScratchFolder()
    {
        std::error_code error;
        fs::remove_all(mPath, error);
    }
    // A copy would have a second destructor deleting the folder while the first owner still works
    // in it.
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
        // A parse error and a document without a root end in the same null, so both are logged
        // once, by the check below.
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
                // The visit stands on the left of the || on purpose. Written as "changed ||
                // visit(...)", the first changed preset would short-circuit the rest, and later
                // presets would not be visited at all.
                changed = visit(document, preset, name) || changed;
            });
        });
        // Saved once, after the last preset. A visitor that returns false for each element, as the
        // bundle import's does, uses this walk purely for reading and leaves the file as it is.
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
    // Slashes are unified before the layout check, so the check sees exactly the text that is
    // joined below. With folder "/p", playlist "Live" and an accepted path "a\b", the result is
    // "/p/Live/a/b". Callers must treat "" as a refusal and not open it.
    const std::string relative = Slashes(path);
    if (ValidateName(playlist) != NameValidation::kValid || !PlaylistController::IsCopyLayoutPath(relative))
        return {};
    return Slashes(folder) + "/" + playlist + "/" + relative;
}
}

// One accepted preset between reading and writing. The files hold the samples' full bytes in
// memory, and nothing of them is on disk until CreateImportedPlaylist runs.
struct PlaylistController::ImportedEntry
{
    PresetData record;
    std::vector<FileToImport> files;
};

// Gathers the refusals of one import so that a broken bundle cannot flood the log. With 25 errors,
// the first 20 are logged as they come, and Finish adds one line giving the total of 25 and the 5
// left out. With 20 or fewer, Finish logs nothing.
class PlaylistController::ImportReport
{
public:
    // A bundle of thousands of broken entries says so in a few lines.
    static constexpr int kDetailedLines = 20;

    explicit ImportReport(std::string bundle) : mBundle(std::move(bundle)) {}
    void Error(const std::string& text, const char* channel = "internal")
    {
        if (++mCount <= kDetailedLines)
            CLog::GetInstance()->Log(channel, CLog::kError, text);
    }
    void Finish() const
    {
        if (mCount > kDetailedLines)
            CLog::GetInstance()->Log("internal", CLog::kError, "Failed to import playlist bundle ", mBundle, ": ", mCount,
                                     " entries or playlists were refused, the last ", mCount - kDetailedLines,
                                     " of them not listed above");
    }

private:
    std::string mBundle;
    int mCount = 0;
};

// The journal of one import, kept as a file in the new playlist's folder. It is created before the
// first sample is written, gets a line ahead of each write, and is dropped after the commit. When
// the import fails, RemoveWritten undoes the list from memory; when the process dies,
// RemoveInterruptedImports reads the same list back from disk.
class PlaylistController::ImportMark
{
public:
    // Its first line the importing process's id, then what the import writes outside its folder.
    ImportMark(std::string path, std::string samplesFolder)
        : mPath(std::move(path)), mSamplesFolder(std::move(samplesFolder))
    {
        // The temporary stream closes at the end of this statement, so the header is out before
        // the first Note appends to the file. The samples folder is stored too, because a later
        // start must clean up in the folder used then, even if the setting has changed since.
        std::ofstream(mPath, std::ios::trunc) << ::getpid() << '\n' << kSamplesLine << '\t' << mSamplesFolder << '\n';
    }
    // Noted before it is made, so that a kill in the middle of writing it still finds it listed.
    void Note(const char* kind, const std::string& path)
    {
        // Kept in memory as well as on disk, so undoing within the same run does not depend on the
        // mark file, which has by then gone with its folder.
        mWritten.emplace_back(kind, path);
        std::ofstream out(mPath, std::ios::app);
        out << kind << '\t' << path << '\n';
        out.flush();
    }
    void RemoveWritten() const { RemoveListed(mSamplesFolder, mWritten); }
    void Drop() const
    {
        std::error_code error;
        fs::remove(mPath, error);
    }

    // The process id, the samples folder and what was noted, of a mark on disk.
    static void Read(const fs::path& path, std::string& pid, std::string& samplesFolder,
                     std::vector<std::pair<std::string, std::string>>& written)
    {
        // A mark that cannot be read leaves the caller's strings and list as they were. With an
        // empty samples folder RemoveListed then does nothing.
        std::ifstream in(path);
        std::getline(in, pid);
        for (std::string line; std::getline(in, line);)
        {
            // Split at the first tab only, so a path may itself contain tabs. A line cut off
            // before its tab says nothing usable and is skipped.
            const size_t tab = line.find('\t');
            if (tab == std::string::npos)
                continue;
            const std::string kind = line.substr(0, tab);
            if (kind == kSamplesLine)
                samplesFolder = line.substr(tab + 1);
            else
                written.emplace_back(kind, line.substr(tab + 1));
        }
    }

    // Files noted, then the folders made for them once empty, deepest first; only inside the
    // samples folder, and never through a link.
    static void RemoveListed(const std::string& samplesFolder,
                             const std::vector<std::pair<std::string, std::string>>& written)
    {
        // RestoreSample refuses every file when there is no samples folder, so without one there
        // is nothing listed to remove.
        if (samplesFolder.empty())
            return;
        // Both sides are normalised before they are compared, so a listed path such as "/s/../x"
        // is judged as "/x" and falls outside "/s". The lexical test knows nothing of links, hence
        // the second one against the disk.
        const std::string root = fs::path(samplesFolder).lexically_normal().string();
        const auto inside = [&](const std::string& path) {
            return Preset::PresetPath::IsInside(root, fs::path(path).lexically_normal().string()) &&
                   Preset::PresetPath::ResolvesInside(samplesFolder, path);
        };
        std::vector<std::string> folders;
        std::error_code error;
        for (const auto& [kind, path] : written)
        {
            // symlink_status looks at the entry itself. If a link has taken the place of a noted
            // file, it is not a regular file here and stays, as does whatever it points to.
            if (kind == kFileLine && inside(path) && fs::is_regular_file(fs::symlink_status(path, error)))
                fs::remove(path, error);
            else if (kind == kFolderLine)
                folders.push_back(path);
        }
        // A folder's path is longer than that of any folder above it, so sorting by length puts
        // children first: "/s/a/b" goes before "/s/a", which is empty only after that.
        std::sort(folders.begin(), folders.end(),
                  [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
        // A folder that has gained other content since the import is not empty and is kept.
        for (const std::string& path : folders)
            if (inside(path) && fs::is_directory(fs::symlink_status(path, error)) && fs::is_empty(path, error))
                fs::remove(path, error);
    }

    static constexpr const char* kSamplesLine = "samples";
    static constexpr const char* kFileLine = "file";
    static constexpr const char* kFolderLine = "folder";

private:
    std::string mPath;
    std::string mSamplesFolder;
    std::vector<std::pair<std::string, std::string>> mWritten;
};

// Writes one sample of an entry below the samples folder, or reports why not. A refusal is not
// returned to the caller: the playlist still comes in, without that file. Whatever is about to be
// created is noted in the mark first, and that order is what makes both undo and the cleanup at a
// later start complete.
void PlaylistController::RestoreSample(const FileToImport& file, const std::string& samplesFolder, ImportMark& mark,
                                       ImportReport& report)
{
    std::error_code error;
    fs::path target(file.mPath);
    // A relative path is taken from the samples folder: with "/s", "kick/a.wav" becomes
    // "/s/kick/a.wav", while "../x.wav" normalises to "/x.wav" and is refused below. An absolute
    // path is kept and must pass the same test.
    if (target.is_relative() && !samplesFolder.empty())
        target = fs::path(samplesFolder) / target;
    target = target.lexically_normal();
    // Catches paths that name no file. "kick/" ends in an empty filename, and so does an empty
    // path once it is joined to the samples folder.
    if (!target.has_parent_path() || target.filename().empty())
    {
        report.Error("Additional file: " + Slashes(file.mPath) + " has an empty parent directory", "preset");
        return;
    }
    const fs::path root = fs::path(samplesFolder).lexically_normal();
    if (samplesFolder.empty() || !Preset::PresetPath::IsInside(root.string(), target.string()) ||
        !Preset::PresetPath::ResolvesInside(samplesFolder, target))
    {
        report.Error("Couldn't import additional file: " + Slashes(file.mPath) + " (outside the import folder)",
                     "preset");
        return;
    }
    // The link itself counts as existing, even when its target is gone. A plain exists would
    // follow a dangling link, report nothing there, and the write would then go through the link.
    if (fs::exists(fs::symlink_status(target, error)))
    {
        // The same file again is there already, and stays as it was; another one is the user's.
        std::ifstream existing(target, std::ios::binary);
        if (!existing || !fs::is_regular_file(fs::symlink_status(target, error)) || ReadWholeFile(existing) != file.mContent)
            report.Error("Couldn't import additional file: " + Slashes(file.mPath) +
                             " (a different file of that name is there)",
                         "preset");
        return;
    }
    // Collects the missing folders from the target upwards, stopping at the root or at the first
    // one that exists. For "/s/a/b/c.wav" with only "/s" present that gives "/s/a/b" and "/s/a",
    // noted in reverse so the outer one comes first. Folders that were already there are not
    // noted, so cleanup leaves them alone.
    std::vector<fs::path> made;
    for (fs::path parent = target.parent_path(); parent != root && parent.has_relative_path() &&
                                                 !fs::exists(fs::symlink_status(parent, error));
         parent = parent.parent_path())
        made.push_back(parent);
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        mark.Note(ImportMark::kFolderLine, it->string());
    mark.Note(ImportMark::kFileLine, target.string());
    // Handed on under the resolved path, so the file written is the very one noted in the mark and
    // not a second reading of the bundle's relative path.
    FileToImport placed{target.string(), file.mContent};
    RestoreAdditionalFile(placed, samplesFolder);
}

// For each preset of the folder, reads the samples it uses into one side file and marks its
// element. A preset without readable samples, or one that fails on the way, stays unmarked, and
// the walk goes on with the next. Without a preset manager nothing is collected and no file
// changes.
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
        // A sample that is missing or unreadable is logged and left out; the others still travel.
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
        // The order matters: record, side file, then attribute. The attribute comes last so that
        // an element is marked only when its side file was written in full.
        if (!PresetData::WritePresetFile(path, record))
        {
            log->Log("internal", CLog::kError, "Preset ", path, " could not be written");
            return false;
        }
        std::ostringstream side;
        {
            // The inner scope ends the archive before side.str() is taken, because a Boost archive
            // may write its last part when destroyed. The cast to const follows Boost's rule that
            // objects are saved through const references.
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

// The way back from PrepareForExport: reads each marked preset's side file, restores the samples
// and rewrites the record. Elements without the mark are skipped, so running it again on a
// finished folder changes nothing.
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
        // Comes before the files are restored and the record is written, so that any change it
        // makes to either one is what reaches the disk.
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
        // The side file and the mark go only after the record is written. Any earlier failure
        // returns with both still in place, so a later run can try that preset again.
        fs::remove(sidePath, error);
        element->remove_attribute(samples);
        return true;
    });
}

// Returns true only if no entry and no playlist was refused. False does not mean that nothing came
// in: after the playlist file is parsed, a refused entry is skipped and the rest is still
// imported. Trouble with samples alone is reported but does not change the result.
bool PlaylistController::ImportPlaylistBundle(const std::string& bundlePath)
{
    std::error_code error;
    if (!fs::is_regular_file(bundlePath, error))
        return false;
    CLog* log = CLog::GetInstance();
    const std::string bundleName = fs::path(bundlePath).filename().string();
    // Every member is checked before anything is inflated or written: a plain relative name
    // below the one folder named after the bundle, no link, and no more bytes declared than a
    // member of its kind can take.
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
    // The first import of process 4711 gets the prefix followed by "4711-1".
    // RemoveInterruptedImports reads the id back from between the prefix and the dash, so the two
    // must change together.
    const ScratchFolder scratch(fs::path(mPlaylistsFolder) / (std::string(kImportScratchPrefix) +
                                                              std::to_string(::getpid()) + "-" +
                                                              std::to_string(++imports)));
    const std::string folder = (scratch.Path() / bundleName).string();
    const std::string listPath = folder + "/" + kPlaylistFileName;
    // Only what the playlist file names is ever inflated, one member at a time: a member of
    // another kind is never read, and one that is no preset is refused in memory, before anything
    // of it reaches the disk.
    const auto unpack = [&](const std::string& member, const std::string& target, std::string& bytes) {
        const std::optional<std::size_t> index = archive.FindMember(member);
        if (!index)
        {
            reason = "the bundle has no member " + member;
            return false;
        }
        if (!archive.ReadMember(*index, bytes, reason))
            return false;
        // An empty target means memory only: the caller gets the bytes and nothing is written.
        if (target.empty())
            return true;
        std::error_code made;
        fs::create_directories(fs::path(target).parent_path(), made);
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closed before the stream is tested, because buffered bytes may reach the disk only now,
        // and a full disk would otherwise pass as success.
        out.close();
        if (!out)
            reason = "cannot write " + target;
        return static_cast<bool>(out);
    };
    std::string bytes;
    // A bundle without a playlist file is not refused here: unpack is skipped, and ParseFromFile
    // is given a path where nothing was written.
    if (archive.FindMember(bundleName + "/" + kPlaylistFileName) && !unpack(bundleName + "/" + kPlaylistFileName, listPath, bytes))
    {
        log->Log("internal", CLog::kError, "Failed to import playlist bundle ", bundlePath, ": ", reason);
        return false;
    }
    std::vector<Playlist> playlists;
    if (!ParseFromFile(playlists, listPath))
        return false;
    // The entries whose side file holds the samples they need.
    std::set<std::pair<std::string, std::string>> sampled;
    ForEachPresetOfFolder(folder, "PlaylistController::ImportPlaylistBundle",
                          [&](xml_tools::Document&, xml_tools::Node* element, const std::string& playlist) {
                              // Stored with unified slashes and paired with the playlist's name,
                              // the same form as the lookup further down. The path alone would not
                              // do, since two playlists may use the same relative path.
                              if (element->first_attribute(kSamplesAttribute) != nullptr)
                                  sampled.insert({playlist, Slashes(Required(element, "path"))});
                              return false;
                          });

    ImportReport report(bundlePath);
    bool result = true;
    // Without a browser controller this set stays empty, so each entry is refused as belonging to
    // another instrument.
    std::set<uint32_t> accepted;
    if (mBrowserController != nullptr)
        for (const uint32_t id : mBrowserController->GetInstrumentIds())
            accepted.insert(id);
    const std::string ownName(Preset::InstrumentTable::GetInfo(Preset::InstrumentTable::kOwnInstrumentId).name);
    const std::string samplesFolder = mPresetManager != nullptr ? mPresetManager->GetSamplesImportFolder() : "";
    // The rows are rebuilt once, after the last playlist: each one made commits on its own.
    for (Playlist& playlist : playlists)
    {
        // Over the limit the playlist is refused as a whole, before any of its entries is read.
        if (static_cast<int64_t>(playlist.presets.size()) > int64_t{GetMaxPresetsPerPlaylist()})
        {
            report.Error("Failed to import playlist " + playlist.name + ": 0 of its " +
                         std::to_string(playlist.presets.size()) + " presets were added");
            result = false;
            continue;
        }
        // The order of entries here is the order in which they are copied and linked later. A
        // stable sort keeps entries that share an index in the order of the playlist file.
        std::stable_sort(playlist.presets.begin(), playlist.presets.end(),
                         [](const PlaylistPreset& a, const PlaylistPreset& b) { return a.index < b.index; });
        std::vector<ImportedEntry> entries;
        for (const PlaylistPreset& entry : playlist.presets)
        {
            // Three forms of one path. The copy is the checked place on disk, empty when refused;
            // the member is the name inside the archive; the last one is unchecked and serves
            // messages only, so it must not be opened.
            const std::string copy = CopyPathIn(folder, playlist.name, entry.path);
            const std::string member = bundleName + "/" + playlist.name + "/" + Slashes(entry.path);
            const std::string shown = folder + "/" + playlist.name + "/" + Slashes(entry.path);
            PresetData record;
            bool read = false;
            if (!copy.empty() && unpack(member, "", bytes))
            {
                // Parsed in memory first: what is no preset never reaches the disk.
                try
                {
                    std::istringstream stream(bytes);
                    Preset::PresetIArchive parsed(stream, bytes.size());
                    parsed >> record;
                    read = true;
                }
                catch (const std::exception&)
                {
                }
            }
            // Unpacked a second time, now to disk, because ReadPresetFile takes a path and applies
            // the location check and normalising. Its result replaces the record parsed above,
            // which served only to prove that the bytes are a preset.
            if (read)
                read = unpack(member, copy, bytes) &&
                       PresetData::ReadPresetFile(copy, record, PresetData::kCheckLocation | PresetData::kNormalize);
            // Removed whether or not the read succeeded, so the scratch folder holds one unpacked
            // preset at a time, however long the playlist is.
            if (!copy.empty())
                fs::remove(copy, error);
            if (!read)
            {
                report.Error("Failed to import playlist " + playlist.name + ": reading preset file " + shown + " failed.");
                result = false;
                continue;
            }
            if (accepted.count(record.mId.mInstrumentId) == 0)
            {
                report.Error("Failed to import playlist " + playlist.name + ": preset " + record.mId.mName +
                             " made with " + std::string(Preset::InstrumentTable::GetInfo(record.mId.mInstrumentId).name) +
                             " cannot be imported into " + ownName);
                result = false;
                continue;
            }
            // The record is moved out here; from this line on only imported.record is valid.
            ImportedEntry imported{std::move(record), {}};
            if (sampled.count({playlist.name, Slashes(entry.path)}) != 0 &&
                archive.FindMember(member + kSideFileSuffix))
            {
                // The samples' bytes stay in memory until the playlist is made: a refused entry
                // writes none.
                bool sideRead = unpack(member + kSideFileSuffix, "", bytes);
                try
                {
                    if (sideRead)
                    {
                        std::istringstream stream(bytes);
                        Preset::PresetIArchive side(stream, bytes.size());
                        side >> imported.files;
                    }
                }
                catch (const std::exception& e)
                {
                    sideRead = false;
                    reason = e.what();
                }
                // Sixteen files still pass and seventeen are refused. The count is tested before
                // the preset manager sees any of them.
                if (sideRead && imported.files.size() > kMaxFilesPerPreset)
                {
                    sideRead = false;
                    reason = std::to_string(imported.files.size()) + " files, more than a preset names";
                }
                if (!sideRead)
                {
                    // A read that broke off halfway may have left some files in the list. They are
                    // dropped together, and the preset itself is still imported without them.
                    imported.files.clear();
                    report.Error("Failed to read additional files of " + shown + " : " + reason, "preset");
                }
                else if (mPresetManager != nullptr)
                    mPresetManager->ImportSamplesFromArchive(imported.record, imported.files);
            }
            entries.push_back(std::move(imported));
        }
        // The playlist is made only once its entries are read: an import that took none of them
        // leaves no empty playlist behind. One the bundle holds empty comes in empty.
        if (entries.empty() && !playlist.presets.empty())
            continue;
        if (!CreateImportedPlaylist(playlist.name, entries, samplesFolder, report))
        {
            report.Error("Failed to create playlist " + playlist.name + " while importing " + bundlePath);
            result = false;
        }
    }
    report.Finish();
    LoadFromDatabase();
    return result;
}

// Makes one playlist entirely or not at all: folder and mark, then samples, then preset copies,
// then the database rows in one transaction. Any failure after the folder exists goes through
// undo. Samples that could not be restored are the exception; they are only reported.
bool PlaylistController::CreateImportedPlaylist(const std::string& name, const std::vector<ImportedEntry>& entries,
                                                const std::string& samplesFolder, ImportReport& report)
{
    if (!HasDatabase() || mBrowserController == nullptr)
        return false;
    if (static_cast<int64_t>(entries.size()) > int64_t{GetMaxPresetsPerPlaylist()})
    {
        report.Error("Failed to import playlist " + name + ": 0 of its " + std::to_string(entries.size()) +
                     " presets were added");
        return false;
    }
    // The name may differ from the bundle's when that one is taken. Folder and row use the new
    // name, while messages keep the name the bundle gave.
    const std::string finalName = MakeUniquePlaylistName(name);
    const std::string folder = PlaylistFolder(finalName);
    std::error_code error;
    // create_directories returns false when the folder is already there. Going on only with a
    // folder made by this call is what allows undo to delete it whole.
    if (folder.empty() || fs::exists(fs::symlink_status(folder, error)) || !fs::create_directories(folder, error))
        return false;
    // The mark names the process, then everything the import writes outside the folder before
    // it writes it: a start after a kill removes exactly that, never a file that was there.
    ImportMark mark(folder + "/" + kImportMarkName, samplesFolder);
    // Returns false so that a failing step can end with "return undo()".
    const auto undo = [&] {
        RemoveImportFolder(folder);
        mark.RemoveWritten();
        return false;
    };
    std::vector<PresetData> records;
    for (const ImportedEntry& entry : entries)
    {
        records.push_back(entry.record);
        for (const FileToImport& file : entry.files)
            RestoreSample(file, samplesFolder, mark, report);
    }
    const std::vector<EntryCopy> copies = CopyRecordsIn(records, folder);
    // One missing copy fails the playlist, so it does not come in with gaps.
    if (copies.size() != records.size())
    {
        report.Error("Failed to import playlist " + name + ": " + std::to_string(copies.size()) + " of its " +
                     std::to_string(records.size()) + " presets could be copied");
        return undo();
    }
    {
        Database::Transaction transaction(Db(), true);
        const std::string key = InsertPlaylistRow(finalName, -1);
        const int32_t linked = key.empty() ? 0 : LinkCopies(copies, key, 0);
        // Commit is the last operand, so it runs only once the row exists and each copy is linked.
        // With 4 of 5 linked, nothing is committed.
        if (key.empty() || linked != static_cast<int32_t>(copies.size()) || transaction.Commit() != Database::kOk)
        {
            report.Error("Failed to import playlist " + name + ": " + std::to_string(linked) + " of its " +
                         std::to_string(records.size()) + " presets were added");
            return undo();
        }
    }
    // Committed: the samples belong to the playlist's presets now.
    mark.Drop();
    return true;
}

// Cleans up after imports whose process died, going by the process ids left in scratch folder
// names and marks. Playlist folders without a mark are not touched.
void PlaylistController::RemoveInterruptedImports()
{
    std::error_code error;
    if (!HasDatabase() || !fs::is_directory(mPlaylistsFolder, error))
        return;
    // A process id still running may be another instance importing now; this process's own
    // imports never outlive the call that made them.
    const auto gone = [](const std::string& pid) {
        // Text that is no number gives 0 and counts as gone; testing that first also keeps zero
        // and negative ids, which address process groups, away from kill. Signal 0 delivers
        // nothing and only asks whether the process exists. Only ESRCH means it does not: a
        // process of another user fails with EPERM and is treated as running.
        const long id = std::strtol(pid.c_str(), nullptr, 10);
        return id <= 0 || (id != ::getpid() && ::kill(static_cast<pid_t>(id), 0) != 0 && errno == ESRCH);
    };
    // Listed first: the loop removes folders.
    std::vector<fs::path> folders;
    // Links are left out, so cleanup does not walk into a folder that lies somewhere else. An
    // error ends the listing, and the folders found so far are still handled.
    for (fs::directory_iterator it(mPlaylistsFolder, error), end; !error && it != end; it.increment(error))
        if (!it->is_symlink(error) && it->is_directory(error))
            folders.push_back(it->path());
    for (const fs::path& path : folders)
    {
        const std::string name = path.filename().string();
        // rfind with position 0 can match only at the start, which makes this a prefix test. A
        // scratch folder holds nothing but unpacked members, so it goes whole, with no mark to
        // consult.
        if (name.rfind(kImportScratchPrefix, 0) == 0)
        {
            const std::string pid = name.substr(std::string(kImportScratchPrefix).size());
            // From "4711-2" the part before the dash, "4711", is tested. Without a dash find gives
            // npos, and substr takes the whole text.
            if (gone(pid.substr(0, pid.find('-'))))
                fs::remove_all(path, error);
            continue;
        }
        const fs::path mark = path / kImportMarkName;
        if (!fs::is_regular_file(fs::symlink_status(mark, error)))
            continue;
        std::string pid;
        std::string samplesFolder;
        std::vector<std::pair<std::string, std::string>> written;
        ImportMark::Read(mark, pid, samplesFolder, written);
        if (!gone(pid))
            continue;
        // Killed after its commit: the playlist stands with its samples, only the mark is left over.
        if (!QueryText("SELECT key_id FROM Playlists WHERE name = ? AND instrument_id = ?", {name, mInstrumentId})
                 .empty())
        {
            // The row is committed in the same transaction as the links, so finding it proves the
            // import was complete. Removing the listed samples here would take them from a working
            // playlist.
            fs::remove(mark, error);
            continue;
        }
        CLog::GetInstance()->Log("preset", CLog::kInfo, "[Playlist] Removing ", path.string(),
                                 ": an import into it was ended before it finished");
        // The samples go before the folder because the mark lies inside it. If this cleanup is
        // itself killed in between, the next start still finds the mark and carries on.
        ImportMark::RemoveListed(samplesFolder, written);
        RemoveImportFolder(path.string());
    }
}

// Used by a failed import and by the cleanup at a later start. Files in the playlist's folder are
// deleted without any list, since that folder was made by the import.
void PlaylistController::RemoveImportFolder(const std::string& folder)
{
    // The rows of copies written but never linked go with their folder.
    {
        Database::Transaction transaction(Db(), true);
        // Compared with = and not LIKE, so a "%" or "_" in a folder's name stands for itself.
        const std::string inFolder = "(SELECT key_id FROM Preset_Id WHERE substr(file_path, 1, ?) = ?)";
        // The slash at the end keeps a folder "Live" from also claiming the rows of "Live 2".
        const SqlValues prefix{int64_t(folder.size() + 1), folder + "/"};
        // The characteristics go first: the subquery finds their keys through Preset_Id, and once
        // those rows are deleted it would match nothing.
        Db().Execute("DELETE FROM Preset_Characteristics WHERE preset_key IN " + inFolder, prefix);
        Db().Execute("DELETE FROM Preset_Id WHERE key_id IN " + inFolder, prefix);
        transaction.Commit();
    }
    std::error_code error;
    fs::remove_all(folder, error);
}
}

