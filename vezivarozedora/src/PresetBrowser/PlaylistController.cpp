/*
 * Keeps an instrument's playlists in step across the browser's SQLite database, a folder of preset
 * copies for each playlist and an XML file that mirrors the rows. A change is committed to the
 * database first or, for a rename, after the folder has moved; LoadFromDatabase then rebuilds the
 * lists in memory, writes the mirror and tells the views. Triggers in the database count the
 * changes, and InitFromFile uses that count to decide whether the file or the database is to be
 * believed. Positions in memory double as the idx column, so idx must run from 0 without gaps.
 */
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"

#include "vezivarozedora/src/PresetBrowser/RandomHexString.h"

#include "basictools/CLog.h"
#include "basictools/Resources.h"
#include "basictools/pathutils.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/PresetBrowser/Database.h"
#include "vezivarozedora/src/PresetBrowser/NameValidation.h"
#include "vezivarozedora/src/PresetBrowser/RandomHexString.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/SqlText.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <utility>

namespace fs = std::filesystem;

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace
{
constexpr const char* kKindWord = "playlist";
// The database's count of playlist changes, and the count of the mirror it wrote last (one per
// instrument), in the browser's status table.
constexpr const char* kGenerationStatus = "PlaylistGeneration";

using Rows = std::vector<std::vector<std::string>>;

// " (n)" at the end of a name, n decimal digits; the name without it, or the name.
std::string StripNumberSuffix(const std::string& name)
{
    // The shortest name with a suffix is five characters long, as "a (1)". The checks want at
    // least one character before the blank and one digit between the brackets: "Set (12)" gives
    // "Set", while "Set ()" stays as it is.
    const size_t length = name.size();
    if (length <= 4 || name.back() != ')')
        return name;
    size_t open = length - 1;
    // Searching from the end takes off one suffix only: "A (1) (2)" becomes "A (1)".
    while (open > 0 && name[open] != '(')
        --open;
    if (name[open] != '(' || open < 2 || open >= length - 2 || name[open - 1] != ' ')
        return name;
    for (size_t i = open + 1; i + 1 < length; ++i)
        if (name[i] < '0' || name[i] > '9')
            return name;
    return name.substr(0, open - 1);
}

std::string DefaultDataFolder()
{
    return Resources::GetInstance()->GetUserDataFolder();
}

std::string Slashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}
}

PlaylistController::PlaylistController() = default;

// A missing browser controller or an unknown data folder throws before anything is created on
// disk. The database is not opened here; Db() does that at first use.
PlaylistController::PlaylistController(const std::string& databasePath, Preset::IPresetManager* presetManager,
                                       PresetBrowserController* browserController, const std::string& dataFolder)
    : mPresetManager(presetManager), mBrowserController(browserController)
{
    if (browserController == nullptr)
        throw std::runtime_error(
            "Creating a PlaylistController without a PresetBrowserController is not allowed !");
    mDataFolder = Slashes(dataFolder.empty() ? DefaultDataFolder() : dataFolder);
    // Trailing slashes go, so the paths built below hold no double one: "/data//" becomes "/data".
    // A lone "/" is kept.
    while (mDataFolder.size() > 1 && mDataFolder.back() == '/')
        mDataFolder.pop_back();
    if (mDataFolder.empty())
        throw std::runtime_error("The playlists have no folder: the user's data folder is unknown");
    mDatabasePath = databasePath;
    mPlaylistsFolder = mDataFolder + "/User/Playlist";
    mPlaylistXmlFilePath = mPlaylistsFolder + "/" + kPlaylistFileName;
    // A fresh install has no data folder yet.
    if (!fs::is_directory(mPlaylistsFolder))
        fs::create_directories(mPlaylistsFolder);
}

// Waits for a deletion still running in the background, so it does not outlive this object.
PlaylistController::~PlaylistController()
{
    if (mPendingDeletion.valid())
        mPendingDeletion.wait();
}

// The one way to this controller's connection. It throws without a database, so methods that may
// be called in that state ask HasDatabase first. As long as the change counter is not in place,
// each call tries again to install it.
Database& PlaylistController::Db()
{
    if (!HasDatabase())
        throw std::logic_error("This playlist controller has no database");
    // Opened at first use: before the browser's scan the file may not exist yet, and a damaged
    // one is the browser's to replace.
    if (!mDatabase)
    {
        Database::Options options;
        options.replaceDamaged = false;
        mDatabase = std::make_unique<Database>(mDatabasePath, options);
    }
    if (!mGenerationCounted)
        EnsureGenerationCount();
    return *mDatabase;
}

void PlaylistController::EnsureGenerationCount()
{
    // Before the browser makes the schema the file must stay empty: it makes it only then.
    uint64_t tables = 0;
    // All four tables must be there, since the triggers below are attached to three of them and
    // write to the fourth. Otherwise the method leaves the file untouched and the next Db() call
    // asks again.
    if (mDatabase->Execute("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN ('Playlists', "
                           "'Preset_Playlists', 'Preset_Id', 'Status')",
                           CollectCount, &tables) != Database::kOk ||
        tables != 4)
        return;
    // Counted by the database itself, inside each change's own statement: a process that ends
    // after a commit leaves a count the mirror it did not write lacks, whichever code wrote.
    const std::string count = std::string("BEGIN INSERT OR IGNORE INTO Status (name, value, timestamp) VALUES ('") +
                              kGenerationStatus +
                              "', '0', strftime('%s', 'now')); UPDATE Status SET value = CAST(value AS INTEGER) + 1 "
                              "WHERE name = '" +
                              kGenerationStatus + "'; END;";
    // Gives six triggers, such as playlist_generation_Playlists_INSERT, and a seventh for renamed
    // or moved entries. They stay in the database file, hence IF NOT EXISTS. SQLite fires them
    // once per row, so one statement can raise the count by several. A transaction rolled back
    // takes its counts with it.
    std::string sql;
    for (const char* table : {"Playlists", "Preset_Playlists"})
        for (const char* change : {"INSERT", "UPDATE", "DELETE"})
            sql += std::string("CREATE TRIGGER IF NOT EXISTS playlist_generation_") + table + "_" + change + " AFTER " +
                   change + " ON " + table + " " + count + "\n";
    // An entry copy renamed or moved; the library's own presets leave the count alone.
    sql += std::string("CREATE TRIGGER IF NOT EXISTS playlist_generation_Preset_Id_UPDATE AFTER UPDATE OF name, "
                       "file_path ON Preset_Id WHEN OLD.key_id IN (SELECT preset_key FROM Preset_Playlists) ") +
           count;
    mGenerationCounted = mDatabase->Execute(sql) == Database::kOk;
}

int64_t PlaylistController::ReadGeneration()
{
    if (!HasDatabase())
        return 0;
    // Db() has to come before the test, because it is the call that may install the triggers and
    // set the flag. 0 stands for no database, no counter yet, or no change counted so far.
    Database& database = Db();
    if (!mGenerationCounted)
        return 0;
    std::string text;
    database.ExecuteCollect("SELECT value FROM Status WHERE name = ?", {std::string(kGenerationStatus)}, text);
    return SqlText::ParseNumber(text).value_or(0);
}

// Runs a query with its values bound and gives back the collected text. A failed statement and a
// result without rows both come back empty, so a caller can't tell them apart.
std::string PlaylistController::QueryText(const std::string& sql, const std::vector<std::string>& values)
{
    SqlValues bound(values.begin(), values.end());
    std::string text;
    if (Db().ExecuteCollect(sql, bound, text) != Database::kOk)
        return {};
    return text;
}

// Turns a position into the row's key. The key stays the same while inserts and deletes renumber
// idx, so changes spanning several statements hold on to it. Empty when no playlist has that
// position.
std::string PlaylistController::PlaylistKey(int32_t position)
{
    return QueryText("SELECT key_id FROM Playlists WHERE idx = ? AND instrument_id = ?",
                     {std::to_string(position), mInstrumentId});
}

// Empty when the name makes no direct child of the playlists folder; callers must test for that
// before they touch the disk.
std::string PlaylistController::PlaylistFolder(const std::string& name) const
{
    return MakeChildPath(mPlaylistsFolder, name).value_or(std::string());
}

std::string PlaylistController::MakeRandomHexString()
{
    // Named in full: a unity batch may have declared the browser page class of the same name.
    return Velmora::VeziVarozedOra::PresetBrowser::MakeRandomHexString(std::string(kCopyFolderDigits, '%'));
}

// ---------------------------------------------------------------------------------------------
// Model

void PlaylistController::LoadFromDatabase()
{
    // No reload while an item is being loaded or a file imported, as it would replace the lists in
    // the middle of that work.
    if (!HasDatabase() || mIsLoadingItem || mIsImportingFile)
        return;
    // The current entry is remembered by path, because its row number may mean another entry once
    // the lists are rebuilt.
    const std::string currentPath = mCurrent.mIndex != -1 ? mCurrent.mPath : std::string();
    // Read before the rows: a change made meanwhile makes the mirror older than the database,
    // never newer.
    mLoadedGeneration = ReadGeneration();
    mItems.clear();
    mPlaylists.clear();
    Rows rows;
    // Sorted by idx, so a playlist's place in the vector is also its idx. Methods taking a
    // playlist index rely on this for both the vector and the SQL.
    Db().Execute("SELECT idx, name, notes FROM Playlists WHERE instrument_id = ? ORDER BY idx", {mInstrumentId},
                 CollectRows, &rows);
    for (const std::vector<std::string>& row : rows)
        mPlaylists.push_back({SqlText::ReadLeadingDecimal(row[0]), row[1], row[2], {}});
    std::vector<PlaylistPreset> presets;
    for (Playlist& playlist : mPlaylists)
    {
        ReadPlaylistPresetsFromDB(presets, playlist.index);
        // Entries without a path or a name are left out, so the positions in the list count only
        // those kept.
        for (PlaylistPreset& preset : presets)
            if (!preset.path.empty() && !preset.name.empty())
                playlist.presets.push_back(std::move(preset));
        // mItems is the flat list of rows: each playlist's header followed by its entries.
        // Playlists of 2 and 1 entries give five rows with headers at 0 and 3.
        mItems.push_back({true, playlist, {}});
        for (const PlaylistPreset& preset : playlist.presets)
            mItems.push_back({false, {}, preset});
    }
    KeepSelectedBankInRange();
    SaveToFile();
    NotifyPlaylistsChanged();
    // Re-pointed first, so the load below sees the same entry and neither reloads nor saves it;
    // the load then tells the views which row is current now.
    if (RefindCurrentRow(currentPath))
        LoadItemByPresetPath(currentPath, false);
    // Any reload marks the project as changed. InitFromFile takes the mark back where merely
    // reading the file caused it.
    if (Project::ProjectManager* projects = FindProjectManager())
        projects->SetProjectChanged(true);
}

Project::ProjectManager* PlaylistController::FindProjectManager() const
{
    return mBrowserController != nullptr ? &mBrowserController->GetProjectManager() : nullptr;
}

void PlaylistController::KeepSelectedBankInRange()
{
    // A selection beyond the new number of banks is dropped to -1 rather than moved to the last
    // bank.
    if (mSelectedBank >= GetBankCount())
        mSelectedBank = -1;
}

void PlaylistController::NotifyPlaylistsChanged()
{
    // A view may leave while it is told.
    const std::vector<IView*> views = mViews;
    for (IView* view : views)
        view->PlaylistsChanged();
}

bool PlaylistController::RefindCurrentRow(const std::string& path)
{
    // When the path is gone, mCurrent stays as it was and the caller loads nothing.
    const int32_t index = FindItemIndex(path);
    if (index < 0)
        return false;
    // The same entry at its new row: re-pointed, not loaded again.
    mCurrent.mIndex = index;
    mCurrent.mPath = path;
    mCurrent.mName = mItems[static_cast<size_t>(index)].preset.name;
    return true;
}

int32_t PlaylistController::FindItemIndex(const std::string& path) const
{
    // An empty path would otherwise match an entry without one; LoadFromDatabase passes it when
    // nothing is current. Headers are never matched, and the first entry with the path wins.
    if (path.empty())
        return -1;
    for (size_t i = 0; i < mItems.size(); ++i)
        if (!mItems[i].isPlaylist && mItems[i].preset.path == path)
            return static_cast<int32_t>(i);
    return -1;
}

PlaylistPreset PlaylistController::GetPlaylistPreset(int32_t playlist, int32_t position) const
{
    // A place that does not exist gives an empty preset instead of an error, so callers can ask
    // with positions that may have gone stale.
    if (playlist < 0 || position < 0 || static_cast<size_t>(playlist) >= mPlaylists.size())
        return {};
    const std::vector<PlaylistPreset>& presets = mPlaylists[static_cast<size_t>(playlist)].presets;
    return static_cast<size_t>(position) < presets.size() ? presets[static_cast<size_t>(position)] : PlaylistPreset();
}

void PlaylistController::AddView(IView* view)
{
    // A view registered twice would be told twice of each change.
    if (view != nullptr && std::find(mViews.begin(), mViews.end(), view) == mViews.end())
        mViews.push_back(view);
}

void PlaylistController::RemoveView(IView* view)
{
    mViews.erase(std::remove(mViews.begin(), mViews.end(), view), mViews.end());
}

// ---------------------------------------------------------------------------------------------
// Playlists

std::string PlaylistController::MakeUniquePlaylistName(const std::string& wanted)
{
    if (ValidateName(wanted) != NameValidation::kValid)
        return {};
    // A number already on the name is dropped before counting: "Set (3)" gives "Set" if that is
    // free, otherwise the first free of "Set (1)", "Set (2)" and so on. Names are compared without
    // regard to case, as in InsertPlaylistRow, which would turn down a duplicate.
    const std::string base = StripNumberSuffix(wanted);
    std::string candidate = base;
    for (int n = 1;; ++n)
    {
        // A folder of that name without its playlist (left by an older build's interrupted import)
        // is not taken over either: its copies are no entries of the new playlist.
        std::error_code error;
        const std::string folder = PlaylistFolder(candidate);
        if (QueryText("SELECT key_id FROM Playlists WHERE lower(name) = lower(?) AND instrument_id = ?",
                      {candidate, mInstrumentId})
                .empty() &&
            (folder.empty() || !fs::exists(fs::symlink_status(folder, error))))
            return candidate;
        candidate = base + " (" + std::to_string(n) + ")";
    }
}

// Inserts the row and gives its key, or an empty text on any failure. It must run inside the
// caller's transaction: the shift and the insert are separate statements, and a failure between
// them would leave a gap in idx.
std::string PlaylistController::InsertPlaylistRow(const std::string& name, int32_t position)
{
    uint64_t count = 0;
    if (Db().Execute("SELECT COUNT(*) FROM Playlists WHERE instrument_id = ?", {mInstrumentId}, CollectCount,
                     &count) != Database::kOk)
        return {};
    // A maximum below 1 means no limit.
    if (GetMaxPlaylistCount() >= 1 && count >= static_cast<uint64_t>(GetMaxPlaylistCount()))
        return {};
    // A negative position or one past the end appends.
    if (position < 0 || static_cast<uint64_t>(position) >= count)
        position = static_cast<int32_t>(count);
    uint64_t same = 1;
    if (Db().Execute("SELECT COUNT(*) FROM Playlists WHERE lower(name) = lower(?) AND instrument_id = ?",
                     {name, mInstrumentId}, CollectCount, &same) != Database::kOk ||
        same != 0)
        return {};
    // Makes room first: with three playlists and position 1, those at 1 and 2 move to 2 and 3 and
    // the new one takes 1. An append has nothing to shift.
    if (static_cast<uint64_t>(position) < count &&
        Db().Execute("UPDATE Playlists SET idx = idx + 1 WHERE idx >= ? AND instrument_id = ?",
                     {int64_t{position}, mInstrumentId}) != Database::kOk)
        return {};
    if (Db().Execute("INSERT INTO Playlists (name, idx, instrument_id) VALUES (?, ?, ?)",
                     {name, int64_t{position}, mInstrumentId}) != Database::kOk)
        return {};
    return PlaylistKey(position);
}

// Checks the name, commits the row, makes the folder and then reloads. The name is settled before
// the transaction begins, and a name that yields no folder path creates nothing.
bool PlaylistController::CreatePlaylist(const std::string& name, int32_t position, bool makeUnique)
{
    if (!HasDatabase() || ValidateName(name) != NameValidation::kValid)
        return false;
    const std::string finalName = makeUnique ? MakeUniquePlaylistName(name) : name;
    const std::string folder = PlaylistFolder(finalName);
    if (folder.empty())
        return false;
    {
        // The block ends the transaction before the folder is made and the lists are read again.
        // Leaving without a commit rolls back the shifted positions too.
        Database::Transaction transaction(Db(), true);
        if (InsertPlaylistRow(finalName, position).empty() || transaction.Commit() != Database::kOk)
            return false;
    }
    std::error_code error;
    // With the error code passed, a folder that can't be made does not throw; the committed
    // playlist stands either way.
    fs::create_directories(folder, error);
    LoadFromDatabase();
    return true;
}

bool PlaylistController::CreateUntitledPlaylist()
{
    return CreatePlaylist("Untitled " + GetPlaylistWord(false), static_cast<int32_t>(mPlaylists.size()), true);
}

void PlaylistController::RenameFolder(const std::string& from, const std::string& to, std::error_code& error)
{
    fs::rename(from, to, error);
}

// Changes the folder, the playlist's name and the stored paths of its entries together. The folder
// moves first and the database follows in one transaction; if that fails the folder is moved back.
// On failure, error holds the text for the user.
bool PlaylistController::RenamePlaylist(int32_t index, const std::string& newName, std::string& error)
{
    if (const int32_t code = ValidateName(newName); code != NameValidation::kValid)
    {
        error = GetNameValidationError(kKindWord, code);
        return false;
    }
    std::string stored;
    // The name is read from the database, not from memory, because the folder and the path prefix
    // below have to match what is stored.
    if (index >= 0 && static_cast<size_t>(index) < mPlaylists.size())
        stored = QueryText("SELECT name FROM Playlists WHERE idx = ? AND instrument_id = ?",
                           {std::to_string(index), mInstrumentId});
    if (stored.empty() || stored == newName)
    {
        error = "The playlist name is the same.";
        return false;
    }
    // Starts at 1 so that only a query that really counted 0 lets the rename go on.
    uint64_t same = 1;
    if (Db().Execute("SELECT COUNT(*) FROM Playlists WHERE lower(name) = lower(?) AND instrument_id = ?",
                     {newName, mInstrumentId}, CollectCount, &same) != Database::kOk ||
        same != 0)
    {
        error = "This playlist name is already used.";
        return false;
    }
    const std::string key = PlaylistKey(index);
    if (key.empty())
    {
        error = "The playlist could not be renamed.";
        return false;
    }

    // The folder first: while it cannot move, nothing else changes.
    const std::string oldFolder = PlaylistFolder(stored);
    const std::string newFolder = PlaylistFolder(newName);
    std::error_code fileError;
    // A playlist without a folder is renamed in the database alone.
    const bool moveFolder = !oldFolder.empty() && fs::is_directory(oldFolder, fileError);
    if (moveFolder)
    {
        // A leftover empty folder of that name may go; one with content is not ours to replace.
        if (fs::exists(fs::symlink_status(newFolder, fileError)) && !fs::remove(newFolder, fileError))
            fileError = std::make_error_code(std::errc::file_exists);
        else
            RenameFolder(oldFolder, newFolder, fileError);
        if (fileError)
        {
            CLog::GetInstance()->Log("internal", CLog::kWarning, "The folder of the playlist ", stored,
                                     " could not be moved to ", newFolder, " (", fileError.message(),
                                     "); the playlist keeps its name.");
            error = "The playlist could not be renamed.";
            return false;
        }
    }
    // The slash at the end keeps the match to this one folder: the prefix ".../Set/" does not
    // touch the entries in ".../Set 2/".
    const std::string oldPrefix = (oldFolder.empty() ? mPlaylistsFolder + "/" + stored : oldFolder) + "/";
    const std::string newPrefix = newFolder + "/";
    bool written = false;
    {
        Database::Transaction transaction(Db(), true);
        // Swaps the front of each path and keeps the rest: ".../Set/a" becomes ".../Live/a". The
        // prefix is compared with substr instead of LIKE, so a % or _ in a name counts as itself.
        // The flag is set only if both updates and the commit succeed.
        written = Db().Execute("UPDATE Playlists SET name = ? WHERE key_id = ?", {newName, key}) == Database::kOk &&
                    Db().Execute("UPDATE Preset_Id SET file_path = ?2 || substr(file_path, length(?1) + 1) "
                                 "WHERE substr(file_path, 1, length(?1)) = ?1",
                                 {oldPrefix, newPrefix}) == Database::kOk &&
                    transaction.Commit() == Database::kOk;
    }
    if (!written)
    {
        // The transaction has ended by now, so the rows name the old folder again and the folder
        // has to go back to match. If that move fails too, the log says where the folder stayed.
        std::error_code back;
        if (moveFolder)
            RenameFolder(newFolder, oldFolder, back);
        CLog::GetInstance()->Log("internal", CLog::kWarning, "The playlist ", stored, " could not be renamed to ",
                                 newName, " in the database",
                                 back ? "; its folder stays at " + newFolder + " (" + back.message() + ")"
                                      : std::string("; nothing was changed"));
        error = "The playlist could not be renamed.";
        return false;
    }
    LoadFromDatabase();
    return true;
}

bool PlaylistController::SetPlaylistNotes(int32_t index, const std::string& notes)
{
    if (index < 0 || !HasDatabase())
        return false;
    // The range is checked against the rows in the database, since the update addresses the
    // playlist by its idx there.
    uint64_t count = 0;
    if (Db().Execute("SELECT COUNT(*) FROM Playlists WHERE instrument_id = ?", {mInstrumentId}, CollectCount,
                     &count) != Database::kOk)
        return false;
    if (static_cast<uint64_t>(index) >= count)
        return false;
    Db().Execute("UPDATE Playlists SET notes = ? WHERE idx = ? AND instrument_id = ?",
                 {notes, int64_t{index}, mInstrumentId});
    LoadFromDatabase();
    return true;
}

bool PlaylistController::DeletePlaylists(std::vector<int32_t>& indices)
{
    // From the highest index down, each delete shifts only positions already dealt with: for 1 and
    // 3, playlist 3 goes first and 1 is still 1. Duplicates must go, or the second pass would
    // delete the playlist that moved up. The caller's vector comes back in this order.
    std::sort(indices.begin(), indices.end(), std::greater<int32_t>());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    // A copy of the list as the indices were meant, used to find the names of the folders to
    // remove.
    const std::vector<Playlist> before = mPlaylists;
    bool allDeleted = true;
    for (const int32_t c : indices)
    {
        const std::string key = PlaylistKey(c);
        if (!key.empty())
        {
            bool deleted = false;
            {
                // Any statement that fails rolls the whole playlist back: rows and folder stay together.
                Database::Transaction transaction(Db(), true);
                // The entries are found through Preset_Playlists, so its rows are deleted after
                // those of the two preset tables; the other way round the subquery would find
                // nothing. The last update closes the gap: the deleted row is gone by then, so idx
                // >= c matches just the playlists behind it.
                const std::string linked = "(SELECT preset_key FROM Preset_Playlists WHERE playlist_key = ?)";
                deleted =
                    Db().Execute("DELETE FROM Preset_Characteristics WHERE preset_key IN " + linked, {key}) ==
                        Database::kOk &&
                    Db().Execute("DELETE FROM Preset_Id WHERE key_id IN " + linked, {key}) == Database::kOk &&
                    Db().Execute("DELETE FROM Preset_Playlists WHERE playlist_key = ?", {key}) == Database::kOk &&
                    Db().Execute("DELETE FROM Playlists WHERE key_id = ?", {key}) == Database::kOk &&
                    Db().Execute("UPDATE Playlists SET idx = idx - 1 WHERE idx >= ? AND instrument_id = ?",
                                 {int64_t{c}, mInstrumentId}) == Database::kOk &&
                    transaction.Commit() == Database::kOk;
            }
            // The folder is left alone as well, so the surviving rows still point at existing
            // files. The remaining indices are still tried.
            if (!deleted)
            {
                CLog::GetInstance()->Log("internal", CLog::kError, "The playlist at position ", c,
                                         " could not be deleted from the database; it stays");
                allDeleted = false;
                continue;
            }
        }
        // Reached after a committed delete, and also for an index that had no row in the database,
        // whose folder then goes by the name in memory.
        if (c >= 0 && static_cast<size_t>(c) < before.size())
        {
            // Only a plain child of the playlists folder is ever removed.
            const std::string folder = PlaylistFolder(before[static_cast<size_t>(c)].name);
            std::error_code error;
            if (!folder.empty() && !fs::is_symlink(folder, error))
                fs::remove_all(folder, error);
        }
    }
    LoadFromDatabase();
    return allDeleted;
}

// Picks the source of the playlists. A missing file leads to the saved project or else the
// database, a file behind the database or a damaged one to the database, and a sound one replaces
// the database's playlists. A file just restored from a project wins even if it is older, since
// the user asked for that state.
void PlaylistController::InitFromFile(bool restoredFromProject)
{
    // Only the first call cleans up after interrupted imports; later calls come from project
    // loads.
    if (!mIsInitialised)
        RemoveInterruptedImports();
    // Set before the project is loaded below, because that load enters this method again.
    mIsInitialised = true;
    // The fold is for the read it was asked for, never for later project loads.
    const bool merge = std::exchange(mMergePlaylistsOnLoad, false);
    if (!fs::exists(mPlaylistXmlFilePath))
    {
        Project::ProjectManager* projects = FindProjectManager();
        const std::string saved = projects != nullptr ? projects->GetSavedCurrentProjectName() : std::string();
        uint64_t known = 0;
        if (HasDatabase())
            Db().Execute("SELECT COUNT(*) FROM Playlists WHERE instrument_id = ?", {mInstrumentId}, CollectCount,
                         &known);
        // A first start has neither the file nor anything it could have held: nothing was lost.
        if (known == 0 && saved.empty())
            CLog::GetInstance()->Log("preset", CLog::kInfo, "[Playlist] No playlist file yet at ",
                                     mPlaylistXmlFilePath, ": it is written now");
        else
            CLog::GetInstance()->LogWithSource("preset", CLog::kError, __FILE__, __LINE__,
                                               "PlaylistController::InitFromFile", "[Playlist] Playlist XML File ",
                                               mPlaylistXmlFilePath,
                                               " could not be found ! Presets might have been lost.");
        // The saved project brings its playlist file back; loading it calls this again.
        if (!saved.empty() && projects->SwitchToProject(saved, true, true, false))
            return;
        LoadFromDatabase();
        CopyOutsideEntriesIn();
        return;
    }
    // What the database committed is never undone by an older copy of itself.
    if (!restoredFromProject && IsMirrorBehindDatabase(mPlaylistXmlFilePath))
    {
        CLog::GetInstance()->Log("preset", CLog::kWarning, "[Playlist] The playlist file ", mPlaylistXmlFilePath,
                                 " lacks changes the database holds (the last one was not written to it): the "
                                 "playlists are read from the database and the file is written anew");
        LoadFromDatabase();
        if (merge)
            FoldIntoFirstPlaylist();
        return;
    }
    // Parsed in full before the database is cleared, so a file that can't be read costs no
    // playlists.
    std::vector<Playlist> playlists;
    if (!ParseFromFile(playlists, mPlaylistXmlFilePath))
    {
        CLog::GetInstance()->Log("init", CLog::kError, "Failed to parse playlist file.");
        // The damaged file has its copy aside: the database's playlists stand and the mirror is
        // written anew from them, or every start would copy the same damage aside again.
        if (fs::exists(mPlaylistXmlFilePath))
        {
            LoadFromDatabase();
            SaveToFile();
        }
        return;
    }
    ClearPlaylistsInDatabase(playlists);
    // Reading the file does not leave the project flagged as changed.
    Project::ProjectManager* projects = FindProjectManager();
    // Without a project manager this counts as changed, so the code below has nothing to restore.
    const bool wasChanged = projects == nullptr || projects->IsProjectChanged();
    LoadFromFileIntoDB(playlists);
    if (projects != nullptr && !wasChanged)
        projects->SetProjectChanged(false);
    // Comes after the flag was put back on purpose: the merge is a real change, and its reloads
    // mark the project as changed again.
    if (merge)
        FoldIntoFirstPlaylist();
}

// Appends the second playlist's first entry to the first playlist until the second is empty,
// deletes it, and goes on with the one that moves up. Playlists of 2, 2 and 1 entries take three
// moves and two deletes and end as one of 5. The loop reads mPlaylists anew each time and depends
// on the calls having reloaded it.
void PlaylistController::FoldIntoFirstPlaylist()
{
    while (mPlaylists.size() >= 2)
    {
        const size_t before = mPlaylists[1].presets.size();
        if (before > 0)
        {
            MovePlaylistPreset(1, 0, 0, -1);
            if (mPlaylists.size() >= 2 && mPlaylists[1].presets.size() == before)
                break; // the first playlist is full, or the entry cannot move: the rest stays
            continue;
        }
        const size_t count = mPlaylists.size();
        std::vector<int32_t> second{1};
        // A database that refuses the delete would otherwise be asked again for ever.
        if (!DeletePlaylists(second) || mPlaylists.size() >= count)
        {
            CLog::GetInstance()->Log("internal", CLog::kError,
                                     "The playlists could not be merged: an empty one could not be deleted");
            break;
        }
    }
}

// Fills the entry list from any browser database, for several instruments in turn, over a
// connection of its own; Db() and its triggers are not involved. The result is handed over only at
// the end, so a failure halfway keeps the former list and the current entry.
bool PlaylistController::ReadFromDatabase(const std::string& databasePath, const std::vector<uint32_t>& instrumentIds,
                                          std::string& error)
{
    try
    {
        Database::Options options;
        // Reading only: a damaged file is the browser's to replace, not ours.
        options.replaceDamaged = false;
        Database database(databasePath, options);
        if (!database.IsLoaded())
        {
            error = "the SQLite library could not be loaded";
            return false;
        }
        std::vector<LiveEntry> entries;
        for (const uint32_t instrument : instrumentIds)
        {
            Rows playlists;
            // key_id settles the order where two rows share an idx, so repeated reads give the
            // same list.
            if (database.Execute("SELECT key_id, name FROM Playlists WHERE instrument_id = ? ORDER BY idx, key_id",
                                 {static_cast<int64_t>(instrument)}, CollectRows, &playlists) != Database::kOk)
            {
                error = "the playlists of " + databasePath + " could not be read";
                return false;
            }
            for (const std::vector<std::string>& playlist : playlists)
            {
                // A header entry carries the name and no path; the entries behind it carry a path
                // and no name.
                entries.push_back({"", true, playlist[1]});
                Rows presets;
                // The join leaves out links whose preset row no longer exists. A key that is no
                // number makes stoll throw, which the handler below turns into an error text.
                if (database.Execute("SELECT Preset_Id.file_path FROM Preset_Playlists JOIN Preset_Id ON "
                                     "Preset_Id.key_id = Preset_Playlists.preset_key WHERE "
                                     "Preset_Playlists.playlist_key = ? ORDER BY Preset_Playlists.idx, "
                                     "Preset_Playlists.key_id",
                                     {static_cast<int64_t>(std::stoll(playlist[0]))}, CollectRows,
                                     &presets) != Database::kOk)
                {
                    error = "the entries of playlist " + playlist[1] + " could not be read";
                    return false;
                }
                for (const std::vector<std::string>& preset : presets)
                    entries.push_back({preset[0], false, {}});
            }
        }
        SetEntries(std::move(entries));
        mCurrent = Entry();
        return true;
    }
    catch (const std::exception& e)
    {
        error = e.what();
        return false;
    }
}
}
