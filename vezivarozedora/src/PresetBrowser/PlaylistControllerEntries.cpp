// The entries of the playlists: private preset copies, added, replaced, renamed, moved and
// removed.
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"

#include "basictools/CLog.h"
#include "basictools/StringSplit.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/Preset/PresetPath.h"
#include "vezivarozedora/src/PresetBrowser/CopyDirectory.h"
#include "vezivarozedora/src/PresetBrowser/Database.h"
#include "vezivarozedora/src/PresetBrowser/NameValidation.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/SqlText.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace
{
// Records of this instrument id carry slot ids of their own in mSlotIds, which MakePlaylistCopy
// must turn private along with the main id.
constexpr uint32_t kMultiPartInstrument = 60;
// With the 250 ms pause after each failed try, the removal started by a rename gives up after
// about 2.5 seconds.
constexpr int kDeleteAttempts = 10;
constexpr auto kDeleteRetryDelay = std::chrono::milliseconds(250);

// Changes only the identity, not the sound data. A pack called "Factory" becomes "User" so the
// copy no longer claims a factory pack; other pack names are kept.
void MakePrivate(PresetDataId& id)
{
    id.mIsFactory = false;
    if (id.mPack == "Factory")
        id.mPack = "User";
    id.mPlaylistPreset = 1;
    id.mPlaylistMappingInitialized = false;
}

// What a copy's identity says about its origin before it becomes a user preset of its own.
void MakePlaylistCopy(PresetData& record)
{
    // The origin must be noted before MakePrivate runs, because that call clears mIsFactory and
    // may overwrite mPack. A factory preset "Pad" in pack "Factory" ends with original pack
    // "Factory", original name "Pad" and pack "User". A record that is not factory keeps whatever
    // origin it already carried, so copying a copy does not lose the first source.
    PresetDataId& id = record.mId;
    if (id.mIsFactory)
    {
        id.mOriginalPackName = id.mPack;
        id.mOriginalPresetName = id.mName;
    }
    MakePrivate(id);
    if (id.mInstrumentId == kMultiPartInstrument)
        for (PresetDataId& part : record.mSlotIds)
            MakePrivate(part);
}

// Accepts exactly kCopyFolderDigits hex digits in either case. CopyFolderOf relies on this fixed
// length when it cuts the folder name off the front of the path.
bool IsHexName(const std::string& name)
{
    if (name.size() != static_cast<size_t>(PlaylistController::kCopyFolderDigits))
        return false;
    for (const char c : name)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

// A name counts as plain when MakeSafeComponent would leave it unchanged. The tests for "." and
// ".." stand apart so that no part of an accepted path can step out of its folder.
bool IsPlainComponent(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && Preset::PresetPath::MakeSafeComponent(name) == name;
}
}

// The layout is four parts: hex folder, "User" or "Factory", pack, preset file. With more or fewer
// parts the path is refused, so a preset lying directly in the playlist folder or one level too
// deep is not taken for a private copy.
bool PlaylistController::IsCopyLayoutPath(const std::string& relative)
{
    const std::vector<std::string> parts = StringSplit::Split(relative, '/');
    return parts.size() == 4 && IsHexName(parts[0]) && (parts[1] == "User" || parts[1] == "Factory") &&
           IsPlainComponent(parts[2]) && IsPlainComponent(parts[3]);
}

// Returns the hex folder that holds one entry's copy, or an empty string when the entry lies
// elsewhere. Callers move or delete the returned folder as a whole, so anything doubtful must give
// the empty result.
std::string PlaylistController::CopyFolderOf(const std::string& entryPath, const std::string& playlistName) const
{
    const std::string folder = PlaylistFolder(playlistName);
    // The slash after the prefix matters: for a playlist folder ending in "Live", a path under
    // "Live2" shares the prefix but has '2' where '/' is required, and is refused.
    if (folder.empty() || entryPath.size() <= folder.size() + 1 || entryPath.compare(0, folder.size(), folder) != 0 ||
        entryPath[folder.size()] != '/')
        return {};
    const std::string relative = entryPath.substr(folder.size() + 1);
    if (!IsCopyLayoutPath(relative))
        return {};
    return folder + "/" + relative.substr(0, static_cast<size_t>(kCopyFolderDigits));
}

// Copies the records to disk and links them at the position, returning how many were linked. It
// does not refresh mPlaylists: callers reload when they are done, and CopyOutsideEntriesIn depends
// on the list staying put while it loops. limitRoom lets a caller go over the maximum for a moment
// when it is about to take an old entry out again.
int32_t PlaylistController::AddRecords(const std::vector<PresetData>& records, int32_t playlist, int32_t position,
                                       int32_t limitRoom)
{
    CLog* log = CLog::GetInstance();
    // A negative playlist means the last one. With no playlists at all this gives -1, which the
    // size test below refuses, since -1 cast to size_t is larger than any list.
    if (playlist < 0)
        playlist = static_cast<int32_t>(mPlaylists.size()) - 1;
    const std::string key = PlaylistKey(playlist);
    if (key.empty() || static_cast<size_t>(playlist) >= mPlaylists.size())
    {
        log->Log("internal", CLog::kError, "Could not find playlist with index ", playlist, " in database.");
        return 0;
    }
    const std::string name = mPlaylists[static_cast<size_t>(playlist)].name;
    // COALESCE turns the NULL of an empty playlist into 0, so an empty text here means the query
    // itself gave nothing, not that the playlist is empty.
    const std::string next =
        QueryText("SELECT COALESCE(MAX(idx) + 1, 0) FROM Preset_Playlists WHERE playlist_key = ?", {key});
    if (next.empty())
    {
        log->Log("internal", CLog::kError, "Could not find playlist preset indexes for playlist ", name,
                 " in database.");
        return 0;
    }
    const int32_t free = std::stoi(next);
    // The position is a gap between entries, so the value equal to free is valid and appends. With
    // 5 entries, 0 to 5 are accepted, and -1 or 9 becomes 5.
    if (position < 0 || position > free)
        position = free;
    // The whole batch is refused if it does not fit; nothing is added in part. For a full playlist
    // and one record, limitRoom 0 fails, while limitRoom 1 passes because max + 1 is not greater
    // than max + 1. The sum is done in 64 bits so a huge batch cannot wrap.
    if (static_cast<int64_t>(records.size()) + free > int64_t{GetMaxPresetsPerPlaylist()} + limitRoom)
    {
        log->Log("internal", CLog::kError, "Presets could not be inserted into playlist ", name,
                 " because it would exceed the maximum number of presets inside a playlist");
        return 0;
    }
    const std::string playlistFolder = PlaylistFolder(name);
    if (playlistFolder.empty())
        return 0;
    return LinkCopies(CopyRecordsIn(records, playlistFolder), key, position);
}

// Writes each record to a fresh folder and registers it in the database, without linking it to a
// playlist yet. Records that fail are logged and left out, so the result can be shorter than the
// input, but it keeps the input's order.
std::vector<PlaylistController::EntryCopy> PlaylistController::CopyRecordsIn(const std::vector<PresetData>& records,
                                                                             const std::string& playlistFolder)
{
    CLog* log = CLog::GetInstance();
    std::vector<EntryCopy> copies;
    for (const PresetData& source : records)
    {
        PresetData copy = source;
        MakePlaylistCopy(copy);
        std::string copyFolder;
        std::error_code error;
        // symlink_status looks at the name itself, so a dangling link also counts as taken and
        // another random name is drawn.
        do
            copyFolder = playlistFolder + "/" + MakeRandomHexString();
        while (fs::exists(fs::symlink_status(copyFolder, error)));
        const std::string path = copy.mId.GetFullPath(copyFolder);
        if (!PresetData::WritePresetFile(path, copy))
        {
            log->Log("internal", CLog::kError, "Preset ", path, " could not be written");
            fs::remove_all(copyFolder, error);
            continue;
        }
        // The file has to exist before it is registered, as the preset is added from that path. A
        // negative key means it was refused.
        const int64_t presetKey = mBrowserController->addPresetFromFile(copy.mId, path, 0, true, true);
        if (presetKey < 0)
        {
            log->Log("internal", CLog::kError, "Preset ", path, " was written but could not be added to database");
            continue;
        }
        copies.push_back({presetKey, path});
    }
    return copies;
}

// Opens a gap at the position and fills it, once per copy. Two copies at position 2 land on 2 and
// 3, and the old entry 2 ends on 4, so the batch keeps its order. The position advances only after
// a successful insert.
int32_t PlaylistController::LinkCopies(const std::vector<EntryCopy>& copies, const std::string& key, int32_t position)
{
    CLog* log = CLog::GetInstance();
    int32_t linked = 0;
    for (const EntryCopy& copy : copies)
    {
        if (Db().Execute("UPDATE Preset_Playlists SET idx = idx + 1 WHERE playlist_key = ? AND idx >= ?",
                         {key, int64_t{position}}) != Database::kOk)
        {
            log->Log("internal", CLog::kError, "Preset ", copy.path,
                     " was written but could not be added to playlist database (index shifting failed)");
            continue;
        }
        if (Db().Execute("INSERT INTO Preset_Playlists (preset_key, playlist_key, idx) VALUES (?, ?, ?)",
                         {copy.presetKey, key, int64_t{position}}) != Database::kOk)
        {
            log->Log("internal", CLog::kError, "Preset ", copy.path,
                     " was written but could not be added to playlist database");
            continue;
        }
        ++position;
        ++linked;
    }
    return linked;
}

// Gives each entry stored outside its playlist's folder a private copy in the same place, and
// returns how many could not be converted. Entries that already have a copy folder are skipped, so
// a second run leaves them alone.
int32_t PlaylistController::CopyOutsideEntriesIn()
{
    CLog* log = CLog::GetInstance();
    int32_t failed = 0;
    bool changed = false;
    // mPlaylists is not rebuilt before the end: each copy takes its entry's place in the database.
    for (size_t p = 0; p < mPlaylists.size(); ++p)
    {
        const Playlist& playlist = mPlaylists[p];
        const std::string key = PlaylistKey(static_cast<int32_t>(p));
        for (size_t e = 0; e < playlist.presets.size(); ++e)
        {
            const PlaylistPreset& entry = playlist.presets[e];
            if (!CopyFolderOf(entry.path, playlist.name).empty())
                continue;
            PresetData record;
            const std::string presetKey = QueryText("SELECT key_id FROM Preset_Id WHERE file_path = ?", {entry.path});
            const std::string index = presetKey.empty() ? std::string() : QueryText(
                "SELECT idx FROM Preset_Playlists WHERE preset_key = ? AND playlist_key = ?", {presetKey, key});
            // The conditions run in order, and AddRecords comes last because it is the one that
            // changes disk and database. It gets room for one extra entry since the old link is
            // still counted, which lets a full playlist be converted too.
            if (key.empty() || index.empty() ||
                !PresetData::ReadPresetFile(entry.path, record, PresetData::kCheckLocation | PresetData::kNormalize) ||
                AddRecords({record}, static_cast<int32_t>(p), SqlText::ReadLeadingDecimal(index),
                           1) != 1)
            {
                log->Log("internal", CLog::kError, "Preset ", entry.path, " of playlist ", playlist.name,
                         " could not be copied into the playlist's folder; the playlist file will not hold it");
                ++failed;
                continue;
            }
            changed = true;
            // Only the link goes: the preset itself stays in the database and on disk.
            Database::Transaction transaction(Db(), true);
            // The copy now sits at the old index and the old link one above it, so closing the gap
            // starts after index + 1. For A0 B1 C2, copying B gives A0 copy1 B2 C3; B's link is
            // deleted, and entries above 2 move down, leaving C at 2.
            Db().Execute("DELETE FROM Preset_Playlists WHERE preset_key = ? AND playlist_key = ?", {presetKey, key});
            Db().Execute("UPDATE Preset_Playlists SET idx = idx - 1 WHERE playlist_key = ? AND idx > ?",
                         {key, int64_t{SqlText::ReadLeadingDecimal(index)} + 1});
            transaction.Commit();
        }
    }
    if (changed)
        LoadFromDatabase();
    return failed;
}

void PlaylistController::AddPresetsToPlaylist(const std::vector<PresetData>& records, int32_t playlist,
                                              int32_t position)
{
    AddRecords(records, playlist, position, 0);
    LoadFromDatabase();
}

// Unreadable files are logged and skipped while the others are still added. The result is the
// number linked, and the caller has to reload the lists itself.
int32_t PlaylistController::AddFiles(const std::vector<std::string>& paths, int32_t playlist, int32_t position)
{
    std::vector<PresetData> records;
    records.reserve(paths.size());
    for (const std::string& path : paths)
    {
        PresetData record;
        if (PresetData::ReadPresetFile(path, record, PresetData::kCheckLocation | PresetData::kNormalize))
            records.push_back(std::move(record));
        else
            CLog::GetInstance()->Log("internal", CLog::kError, "Preset ", path, " could not be read");
    }
    return AddRecords(records, playlist, position, 0);
}

void PlaylistController::AddPresetFilesToPlaylist(const std::vector<std::string>& paths, int32_t playlist,
                                                  int32_t position)
{
    AddFiles(paths, playlist, position);
    LoadFromDatabase();
}

// Puts the new record at the position and then removes the old entry by its path, so the number of
// rows stays the same and the current index can be kept across the swap.
bool PlaylistController::ReplacePreset(int32_t playlist, int32_t position, PresetData record)
{
    // Saved up front because RemovePresetsFromPlaylists clears mCurrent when the replaced entry is
    // the loaded one.
    const int32_t current = mCurrent.mIndex;
    const PlaylistPreset entry = GetPlaylistPreset(playlist, position);
    if (entry.path.empty() || record.mId.mName.empty() || record.mId.mPack.empty())
        return false;
    // The new copy goes in first, in front of the old one: a failure leaves the old entry.
    if (AddRecords({record}, playlist, position, 1) != 1)
    {
        LoadFromDatabase();
        return false;
    }
    RemovePresetsFromPlaylists({entry.path});
    if (current >= 0 && static_cast<size_t>(current) < mItems.size() && !mItems[static_cast<size_t>(current)].isPlaylist)
    {
        const PlaylistPreset& now = mItems[static_cast<size_t>(current)].preset;
        // The new copy is loaded in place of the old: its path is not the loaded one.
        mCurrent = {current, mLoader ? std::string() : now.path, now.name};
        if (mLoader)
            LoadItem(current);
    }
    return true;
}

PlaylistController::FileRemover PlaylistController::MakeFileRemover() const
{
    return [](const std::string& path, std::error_code& error) { return fs::remove(path, error); };
}

// Writes the preset again under the new name instead of only renaming the file, because the name
// is also stored in the record. The old file is removed last, in the background, after the
// database points to the new one.
bool PlaylistController::RenamePlaylistPreset(int32_t playlist, int32_t position, const std::string& newName)
{
    if (playlist < 0 || static_cast<size_t>(playlist) >= mPlaylists.size() || position < 0 ||
        ValidateName(newName) != NameValidation::kValid)
        return false;
    // Converts playlist and position to a row of the flat list, where each playlist takes one
    // header row followed by its presets. If playlist 0 has 3 presets, playlist 1 has its header
    // at row 4, and its position 0 is row 4 + 0 + 1 = 5.
    int32_t header = 0;
    for (int32_t p = 0; p < playlist; ++p)
        header += 1 + static_cast<int32_t>(mPlaylists[static_cast<size_t>(p)].presets.size());
    const bool isCurrent = header + position + 1 == mCurrent.mIndex;
    // The loaded entry's unsaved edits go into its copy before the copy is read.
    if (isCurrent)
        SetProjectAsChanged();
    const PlaylistPreset entry = GetPlaylistPreset(playlist, position);
    // This reference points into mPlaylists, so it must not be used after LoadFromDatabase below.
    const std::string& playlistName = mPlaylists[static_cast<size_t>(playlist)].name;
    if (playlistName.empty() || entry.path.empty())
        return false;
    if (newName == entry.name)
        return true;
    // The new file stays in the same copy folder, and its path must still fit the copy layout.
    // Otherwise later moves and removals would no longer recognise the entry as a private copy.
    const std::optional<std::string> newPath = MakeChildPath(fs::path(entry.path).parent_path().string(), newName);
    if (!newPath || CopyFolderOf(*newPath, playlistName).empty())
        return false;
    CLog* log = CLog::GetInstance();
    PresetData record;
    if (!PresetData::ReadPresetFile(entry.path, record, PresetData::kCheckLocation | PresetData::kNormalize))
    {
        log->Log("internal", CLog::kError, "Preset ", entry.path, " could not be read");
        return false;
    }
    record.mId.mName = newName;
    // The last rename's removal may still be retrying on the file about to be written.
    if (mPendingDeletion.valid())
        mPendingDeletion.wait();
    if (!PresetData::WritePresetFile(*newPath, record))
    {
        log->Log("internal", CLog::kError, "Preset ", *newPath, " could not be written");
        return false;
    }
    Db().Execute("UPDATE Preset_Id SET name = ?, file_path = ? WHERE name = ? AND file_path = ?",
                 {newName, *newPath, entry.name, entry.path});
    LoadFromDatabase();
    if (isCurrent)
    {
        const int32_t row = FindItemIndex(*newPath);
        const bool reload = row >= 0 && mLoader;
        // The row is looked up again after the reload. When a loader will load it, the path is
        // left empty so the entry does not count as already loaded; when the row is not found, the
        // whole current entry is cleared.
        mCurrent = {row, row >= 0 && !reload ? *newPath : std::string(), row >= 0 ? newName : std::string()};
        if (reload)
            LoadItem(row);
    }

    if (mPendingDeletion.valid())
        mPendingDeletion.wait();
    // The task holds its own copies of the remover and both paths, so it does not read controller
    // members from the other thread.
    mPendingDeletion = std::async(std::launch::async, [remove = MakeFileRemover(), old = entry.path, written = *newPath] {
        std::error_code error;
        // A new name can still lead to the same file path, and then deleting the old path would
        // delete the file just written.
        if (old == written)
            return;
        for (int attempt = 0; attempt < kDeleteAttempts && fs::exists(old, error); ++attempt)
        {
            if (!remove(old, error) && error)
                CLog::GetInstance()->Log("internal", CLog::kWarning,
                                         "Failed to rename preset artefacts of the renamed preset:", error.message());
            else if (!fs::exists(old, error))
                return;
            std::this_thread::sleep_for(kDeleteRetryDelay);
        }
    });
    return true;
}

// Within one playlist only indexes change. Between playlists the copy folder moves on disk first
// and the database follows, with the folder moved back if the database refuses.
void PlaylistController::MovePlaylistPreset(int32_t fromPlaylist, int32_t fromPosition, int32_t toPlaylist,
                                            int32_t toPosition)
{
    const std::string sourceKey = PlaylistKey(fromPlaylist);
    if (sourceKey.empty())
        return;
    const std::string targetKey = toPlaylist == fromPlaylist ? sourceKey : PlaylistKey(toPlaylist);
    if (targetKey.empty())
        return;
    const std::string next =
        QueryText("SELECT COALESCE(MAX(idx) + 1, 0) FROM Preset_Playlists WHERE playlist_key = ?", {targetKey});
    if (next.empty())
        return;
    // Within one playlist the last valid index is one below the count; in another playlist the
    // entry may also be appended. With 5 entries that is 4 or 5.
    const int32_t last = std::stoi(next) - (toPlaylist == fromPlaylist ? 1 : 0);
    if (toPosition < 0 || toPosition > last)
        toPosition = last;
    // The link is remembered by its own key because, during the shifts, two rows of a playlist can
    // briefly share an index.
    const std::string linkKey = QueryText("SELECT key_id FROM Preset_Playlists WHERE playlist_key = ? AND idx = ?",
                                          {sourceKey, std::to_string(fromPosition)});
    if (linkKey.empty())
        return;

    if (toPlaylist == fromPlaylist)
    {
        if (toPosition == fromPosition)
            return;
        Database::Transaction transaction(Db(), true);
        // Only the entries between the two positions shift. Moving 1 to 3 turns 2 and 3 into 1 and
        // 2, then the entry takes 3; moving 3 to 1 turns 1 and 2 into 2 and 3, then it takes 1.
        if (fromPosition < toPosition)
            Db().Execute("UPDATE Preset_Playlists SET idx = idx - 1 WHERE playlist_key = ? AND idx > ? AND idx <= ?",
                         {sourceKey, int64_t{fromPosition}, int64_t{toPosition}});
        else
            Db().Execute("UPDATE Preset_Playlists SET idx = idx + 1 WHERE playlist_key = ? AND idx >= ? AND idx < ?",
                         {sourceKey, int64_t{toPosition}, int64_t{fromPosition}});
        Db().Execute("UPDATE Preset_Playlists SET idx = ? WHERE key_id = ?", {int64_t{toPosition}, linkKey});
        transaction.Commit();
        LoadFromDatabase();
        return;
    }

    // Checked for moves between playlists only, as a move inside one playlist does not change its
    // size.
    if (std::stoi(next) >= GetMaxPresetsPerPlaylist() || static_cast<size_t>(fromPlaylist) >= mPlaylists.size() ||
        static_cast<size_t>(toPlaylist) >= mPlaylists.size())
        return;
    const PlaylistPreset entry = GetPlaylistPreset(fromPlaylist, fromPosition);
    if (entry.path.empty())
        return;
    CLog* log = CLog::GetInstance();
    const std::string source = CopyFolderOf(entry.path, mPlaylists[static_cast<size_t>(fromPlaylist)].name);
    const std::string targetFolder = PlaylistFolder(mPlaylists[static_cast<size_t>(toPlaylist)].name);
    if (source.empty() || targetFolder.empty())
    {
        log->Log("internal", CLog::kError, "Failed to move preset ", entry.path,
                 " between playlists: it is not a copy inside its playlist's folder");
        return;
    }
    std::error_code error;
    // The copy keeps its hex folder name where it can; a new one is drawn only if the target
    // playlist already uses it.
    std::string target = targetFolder + "/" + fs::path(source).filename().string();
    while (fs::exists(fs::symlink_status(target, error)))
        target = targetFolder + "/" + MakeRandomHexString();
    fs::create_directories(targetFolder, error);
    // An error from creating the folder is dropped here, so the checks below judge the rename
    // alone.
    error.clear();
    RenameFolder(source, target, error);
    // A rename cannot cross file systems, so in that case the folder is copied and the source
    // removed.
    if (error == std::errc::cross_device_link)
    {
        error.clear();
        try
        {
            CopyDirectory(source, target);
            fs::remove_all(source);
        }
        catch (const std::exception& e)
        {
            fs::remove_all(target, error);
            log->Log("internal", CLog::kError, "Failed to copy preset in playlists: ", source, " cannot be copied to ",
                     target, " because :", e.what());
            return;
        }
    }
    if (error)
    {
        log->Log("internal", CLog::kError, "Failed to copy preset in playlists: ", source, " cannot be copied to ",
                 target, " because :", error.message());
        return;
    }
    bool written = false;
    {
        Database::Transaction transaction(Db(), true);
        const SqlValues prefixes{source + "/", target + "/"};
        // The chain stops at the first failure, so Commit is reached only when every update has
        // succeeded. Moving B from A0 B1 C2 to position 1 of X0 Y1 first puts C at 1, then Y at 2,
        // and then links B to the target at 1.
        written =
            Db().Execute("UPDATE Preset_Playlists SET idx = idx - 1 WHERE playlist_key = ? AND idx > ?",
                         {sourceKey, int64_t{fromPosition}}) == Database::kOk &&
            Db().Execute("UPDATE Preset_Playlists SET idx = idx + 1 WHERE playlist_key = ? AND idx >= ?",
                         {targetKey, int64_t{toPosition}}) == Database::kOk &&
            Db().Execute("UPDATE Preset_Playlists SET playlist_key = ?, idx = ? WHERE key_id = ?",
                         {targetKey, int64_t{toPosition}, linkKey}) == Database::kOk &&
            Db().Execute("UPDATE Preset_Id SET file_path = ?2 || substr(file_path, length(?1) + 1) "
                         "WHERE substr(file_path, 1, length(?1)) = ?1",
                         prefixes) == Database::kOk &&
            transaction.Commit() == Database::kOk;
    }
    if (!written)
    {
        std::error_code back;
        RenameFolder(target, source, back);
        log->Log("internal", CLog::kError, "Failed to move preset ", entry.path, " between playlists: the database ",
                 "refused the change", back ? "; its copy stays at " + target + " (" + back.message() + ")"
                                            : std::string("; nothing was changed"));
        return;
    }
    LoadFromDatabase();
}

// Takes the entries out together with their presets: characteristics, link, identity row and copy
// folder. CopyOutsideEntriesIn, by contrast, deletes just the link.
void PlaylistController::RemovePresetsFromPlaylists(const std::vector<std::string>& paths)
{
    CLog* log = CLog::GetInstance();
    for (const std::string& path : paths)
    {
        const std::string presetKey = QueryText("SELECT key_id FROM Preset_Id WHERE file_path = ?", {path});
        if (presetKey.empty())
        {
            log->Log("internal", CLog::kError, "Failed remove preset ", path,
                     " from playlists : preset key id not found in database.");
            return;
        }
        // Only playlists of the controller's own instrument are searched.
        const std::string playlistKey =
            QueryText("SELECT pp.playlist_key FROM Preset_Playlists pp JOIN Playlists p ON p.key_id = pp.playlist_key "
                      "WHERE pp.preset_key = ? AND p.instrument_id = ?",
                      {presetKey, mInstrumentId});
        if (playlistKey.empty())
        {
            log->Log("internal", CLog::kError, "Failed remove preset ", path,
                     " from playlists : playlist key id not found in database.");
            return;
        }
        // The index has to be read before the link is deleted, as it is needed afterwards to close
        // the gap.
        const std::string index = QueryText(
            "SELECT idx FROM Preset_Playlists WHERE preset_key = ? AND playlist_key = ?", {presetKey, playlistKey});
        if (index.empty())
        {
            log->Log("internal", CLog::kError, "Failed remove preset ", path,
                     " from playlists : inner index not found in database.");
            return;
        }
        const std::string playlistName = QueryText("SELECT name FROM Playlists WHERE key_id = ?", {playlistKey});
        {
            Database::Transaction transaction(Db(), true);
            Db().Execute("DELETE FROM Preset_Characteristics WHERE preset_key = ?", {presetKey});
            Db().Execute("DELETE FROM Preset_Playlists WHERE preset_key = ? AND playlist_key = ?",
                         {presetKey, playlistKey});
            Db().Execute("DELETE FROM Preset_Id WHERE key_id = ?", {presetKey});
            Db().Execute("UPDATE Preset_Playlists SET idx = idx - 1 WHERE playlist_key = ? AND idx > ?",
                         {playlistKey, index});
            transaction.Commit();
        }
        // Only an entry's own copy folder is removed, never what a stored path points at elsewhere.
        const std::string copyFolder = CopyFolderOf(path, playlistName);
        std::error_code error;
        if (!copyFolder.empty() && !fs::is_symlink(copyFolder, error))
            fs::remove_all(copyFolder, error);
        if (mCurrent.mPath == path)
            mCurrent = Entry();
    }
    LoadFromDatabase();
}
}
