/*
 * Moves user data out of a writable bundle into the data folder and clears out stale temporary
 * files. MoveFromBundle takes the database first, then the banks product by product, then rewrites
 * the moved database's paths, and last empties "tmp". MergeTree does the recursive work and hands
 * each entry the target lacks to MoveEntry. File trouble does not stop the run: it becomes a line
 * in the shared problems list, and the moved list collects the old places.
 */
#include "wrapperlib/src/VST3/InstrumentDataFolder.h"

#include "basictools/SafeFile.h"
#include "basictools/pathutils.h"
#include "vezivarozedora/src/PresetBrowser/Database.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace Velmora::WrapperLib
{
namespace fs = std::filesystem;

namespace
{
// Must stay the same name as in DatabasePath, or the database is moved to a place where it is not
// looked up.
constexpr const char* kDatabaseFile = "db.db3";
// SQLite's side files travel with their database or the moved file loses its last writes.
constexpr const char* kDatabaseSideFiles[] = {"", "-wal", "-shm", "-journal"};
constexpr const char* kFactoryFolder = "Factory";
// The tutorials' step presets ship with the instrument, as the factory bank does.
constexpr const char* kTutorialsFolder = "Tutorials";
// Likes of factory presets, kept beside the presets root.
constexpr const char* kFactoryEditsFolder = "FactoryEdit";

// Resolves symbolic links in the part of the path that exists and tidies the rest as text. When
// resolving fails, the path is only tidied, so a result always comes back.
std::string Canonical(const fs::path& path)
{
    std::error_code error;
    const fs::path canonical = fs::weakly_canonical(path, error);
    return (error ? path : canonical).lexically_normal().string();
}

// A rename, else (another file system) a copy that is checked before the original goes.
bool MoveEntry(const fs::path& from, const fs::path& to, std::vector<std::string>& problems)
{
    std::error_code error;
    fs::create_directories(to.parent_path(), error);
    error.clear();
    fs::rename(from, to, error);
    if (!error)
        return true;
    // Only a move between file systems is worth a copy; any other failure, such as a missing
    // permission, is reported and the source stays.
    if (error != std::errc::cross_device_link)
    {
        problems.push_back("cannot move " + from.string() + " to " + to.string() + ": " + error.message());
        return false;
    }
    error.clear();
    fs::copy(from, to, fs::copy_options::recursive, error);
    if (error)
    {
        problems.push_back("cannot copy " + from.string() + " to " + to.string() + ": " + error.message());
        // A half-made copy left here would count as an existing target on the next run, and
        // MergeTree would then keep the source's files back.
        fs::remove_all(to, error);
        return false;
    }
    // The copy is complete by now, so a source that cannot be removed is reported but still counts
    // as moved.
    fs::remove_all(from, error);
    if (error)
        problems.push_back("copied " + from.string() + " but cannot remove it: " + error.message());
    return true;
}

// Moves what the target lacks; a file the target already has stays in the bundle.
void MergeTree(const fs::path& from, const fs::path& to, std::vector<std::string>& moved,
               std::vector<std::string>& problems)
{
    std::error_code error;
    // The link itself is looked at, not what it points to: a dangling link in the target counts as
    // existing and is not replaced, and a link to a directory is not merged into.
    const fs::file_status target = fs::symlink_status(to, error);
    if (!fs::exists(target))
    {
        if (MoveEntry(from, to, problems))
            moved.push_back(from.string());
        return;
    }
    if (!fs::is_directory(from, error) || !fs::is_directory(target))
    {
        problems.push_back("kept " + from.string() + ": " + to.string() + " already exists");
        return;
    }
    // The entries are gathered before any is moved, because moving them changes the directory
    // being iterated.
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(from, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());
    for (const fs::path& entry : entries)
        MergeTree(entry, to / entry.filename(), moved, problems);
    // A directory that still holds kept files stays; only an emptied one goes.
    if (fs::is_empty(from, error) && !error)
        fs::remove(from, error);
}

// The database's rows name the files where they lay: the moved banks are renamed in it.
void RenameStoredFolders(const std::string& database, const std::vector<std::pair<std::string, std::string>>& moves,
                         std::vector<std::string>& problems)
{
    if (moves.empty())
        return;
    try
    {
        VeziVarozedOra::PresetBrowser::Database db(database);
        for (const auto& [from, to] : moves)
        {
            // The trailing slash keeps a sibling such as "/old/AB" from matching "/old/A". With
            // "/old/A" moved to "/new/A" the prefix has 7 characters, so "/old/A/x" keeps what
            // starts at position 8, "x", and becomes "/new/A/x". Comparing with substr rather than
            // LIKE means that "%" and "_" in folder names are not wildcards.
            const std::string prefix = from + "/";
            const int code = db.Execute(
                "UPDATE Preset_Id SET file_path = ? || substr(file_path, ?) WHERE substr(file_path, 1, ?) = ?",
                {to + "/", static_cast<int64_t>(prefix.size() + 1), static_cast<int64_t>(prefix.size()), prefix});
            if (code != VeziVarozedOra::PresetBrowser::Database::kOk)
                problems.push_back("the moved database still names " + from + " (SQLite error " +
                                   std::to_string(code) + "); its rows are made again at the next scan");
        }
    }
    catch (const std::exception& e)
    {
        // The files have already moved by now, so an exception from the database ends as a problem
        // line and does not reach the caller.
        problems.push_back(std::string("the moved database could not be updated: ") + e.what());
    }
}
}

std::string InstrumentDataFolder::FactoryPresetsRoot(const std::string& resourcesFolder)
{
    if (resourcesFolder.empty())
        return {};
    std::string folder = resourcesFolder;
    // With a slash at the end, parent_path would only strip that slash and yield the resources
    // folder itself. A lone "/" is kept.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const fs::path presets = fs::path(folder).parent_path() / "preset";
    std::error_code error;
    return fs::is_directory(presets, error) ? presets.string() : std::string();
}

bool InstrumentDataFolder::IsWritable(const std::string& folder)
{
    struct stat st{};
    if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    // Adding or removing entries in a directory takes search permission as well as write
    // permission, hence X_OK.
    return (st.st_mode & S_IWUSR) != 0 && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::vector<std::string> InstrumentDataFolder::MoveFromBundle(const std::string& contents,
                                                              const std::string& dataFolder,
                                                              std::vector<std::string>& problems)
{
    std::vector<std::string> moved;
    if (contents.empty() || dataFolder.empty())
        return moved;
    const fs::path bundlePresets = fs::path(contents) / "preset";
    const fs::path bundleTmp = fs::path(contents) / "tmp";
    const fs::path dataPresets = PresetsRoot(dataFolder);
    std::error_code error;

    // Each folder that would lose an entry must be writable, or nothing of it is touched.
    if (IsWritable(bundlePresets.string()))
    {
        const fs::path database = bundlePresets / kDatabaseFile;
        const fs::path target = dataPresets / kDatabaseFile;
        bool databaseMoved = false;
        if (fs::is_regular_file(database, error))
        {
            // Databases are not merged: with one already in the data folder, the bundle's stays,
            // side files included, and databaseMoved stays false.
            if (fs::exists(target, error))
                problems.push_back("kept " + database.string() + ": " + target.string() + " already exists");
            else
            {
                databaseMoved = true;
                for (const char* side : kDatabaseSideFiles)
                {
                    const fs::path from = database.string() + side;
                    if (!fs::exists(from, error))
                        continue;
                    if (MoveEntry(from, target.string() + side, problems))
                        moved.push_back(from.string());
                    else if (*side == '\0')
                        databaseMoved = false;
                }
            }
        }

        std::vector<std::pair<std::string, std::string>> renamed;
        std::vector<fs::path> products;
        // Symbolic links are passed over, so nothing outside the bundle is moved through one.
        for (fs::directory_iterator it(bundlePresets, error), end; !error && it != end; it.increment(error))
            if (it->is_directory(error) && !it->is_symlink(error))
                products.push_back(it->path());
        for (const fs::path& product : products)
        {
            // This folder lies at the level of the products but has no bank folders to sort out,
            // so it is merged whole and needs no entry in the rename list.
            if (product.filename() == kFactoryEditsFolder)
            {
                MergeTree(product, dataPresets / kFactoryEditsFolder, moved, problems);
                continue;
            }
            // Banks are renamed out of the product folder itself, so that folder must be writable
            // too, not just its parent.
            if (!IsWritable(product.string()))
                continue;
            std::vector<fs::path> origins;
            for (fs::directory_iterator it(product, error), end; !error && it != end; it.increment(error))
                if (it->is_directory(error) && !it->is_symlink(error) && it->path().filename() != kFactoryFolder &&
                    it->path().filename() != kTutorialsFolder)
                    origins.push_back(it->path());
            for (const fs::path& origin : origins)
            {
                const fs::path to = dataPresets / product.filename() / origin.filename();
                const std::size_t before = moved.size();
                // Taken before the merge, while the folder still exists and its links can be
                // resolved; the target is resolved afterwards, when it exists.
                const std::string from = Canonical(origin);
                MergeTree(origin, to, moved, problems);
                // A bank from which nothing moved keeps its stored paths, since its files are
                // still in the bundle.
                if (moved.size() != before)
                    renamed.emplace_back(from, Canonical(to));
            }
        }
        // Runs only for a database moved in this call, and after its side files and the banks are
        // in place; one the data folder already had is left alone.
        if (databaseMoved)
            RenameStoredFolders(target.string(), renamed, problems);
    }

    if (IsWritable(bundleTmp.string()))
    {
        MergeTree(bundleTmp, TmpFolder(dataFolder), moved, problems);
        if (fs::is_directory(bundleTmp, error) && fs::is_empty(bundleTmp, error))
            fs::remove(bundleTmp, error);
    }
    return moved;
}

int InstrumentDataFolder::RemoveStaleTemporaries(const std::string& dataFolder, const std::string& samplesFolder,
                                                 int64_t nowSeconds)
{
    // Without a data folder nothing is swept, not even a samples folder that was given.
    if (dataFolder.empty())
        return 0;
    int removed = SafeFile::RemoveStaleTemporaries(TmpFolder(dataFolder), false, nowSeconds);
    // The playlists' file, its mirror and the entries' folders.
    removed += SafeFile::RemoveStaleTemporaries(dataFolder + "/User/Playlist", true, nowSeconds);
    if (!samplesFolder.empty())
        removed += SafeFile::RemoveStaleTemporaries(samplesFolder, true, nowSeconds);
    return removed;
}
}
