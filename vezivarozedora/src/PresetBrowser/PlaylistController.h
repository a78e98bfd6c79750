#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class FileToImport;
class PresetData;
namespace Project
{
class ProjectManager;
}
namespace Preset
{
class IPresetManager;
}
}

namespace Velmora::VeziVarozedOra::PresetBrowser
{
class Database;
class PresetBrowserController;

// One entry of a playlist: its position there, its copy's path and its preset's name.
struct PlaylistPreset
{
    int32_t index = 0;
    std::string path; // full path of the entry's private copy, "/" separators
    std::string name;
};

// One playlist (a song on stage): its position among the instrument's playlists, its name
// (also its folder's name), its notes and its entries in order.
struct Playlist
{
    int32_t index = 0;
    std::string name;
    std::string notes;
    std::vector<PlaylistPreset> presets;
};

// One row of the flat list the views show: a playlist header or one of its entries.
struct PlaylistItem
{
    bool isPlaylist = false;
    Playlist playlist;
    PlaylistPreset preset;
};

// The instrument's playlists. The preset database is the authority: every change is written
// there first, then the model (mPlaylists, mItems) is rebuilt from it and the playlist file
// "plugin.concert.xml" rewritten. Each entry is a private copy of a preset under
// <playlists folder>/<playlist>/<10 hex digits>/User/<pack>/<name>, so editing it never
// touches the library.
//
// The rebuilt model also feeds the live entries that the host's bank select and program change
// play: each playlist opens a bank (a section) followed by its presets. A controller made
// without a database only plays the entries it is given. Message thread.
class PlaylistController
{
public:
    static constexpr const char* kPlaylistFileName = "plugin.concert.xml";
    static constexpr const char* kLegacyFileName = "plugin.playlist.xml";
    static constexpr const char* kLegacyProjectName = "Tonarium 3 Playlists";
    static constexpr int32_t kMaxPresetsPerPlaylist = 128;
    static constexpr int kCopyFolderDigits = 10;
    // Left in a playlist's folder while an import writes it, holding the importing process's id.
    static constexpr const char* kImportMarkName = ".importing";
    // The prefix of an import's scratch folders in the playlists folder (no playlist name starts
    // with a dot).
    static constexpr const char* kImportScratchPrefix = ".import-";

    class IView
    {
    public:
        virtual ~IView() = default;
        virtual void PlaylistsChanged() = 0;
        virtual void CurrentItemChanged(int32_t index) = 0;
        virtual void ItemLoaded(int32_t index) = 0;
        virtual void SelectionChanged(int32_t index) = 0;
    };

    // One loaded playlist entry; index -1 and empty texts when none is loaded.
    struct Entry
    {
        int32_t mIndex = -1;
        std::string mPath;
        std::string mName;
    };

    // Plays only the live entries it is given.
    PlaylistController();
    // On the preset database at that path (the browser's own file, schema in place), with the
    // playlists folder under dataFolder + "/User/Playlist"; an empty dataFolder takes the user's
    // data folder. Throws without a browser controller, or when no data folder is known.
    PlaylistController(const std::string& databasePath, Preset::IPresetManager* presetManager,
                       PresetBrowserController* browserController, const std::string& dataFolder = {});
    // Waits for the deletion of a renamed entry's old file.
    virtual ~PlaylistController();
    PlaylistController(const PlaylistController&) = delete;
    PlaylistController& operator=(const PlaylistController&) = delete;

    virtual bool HasFixedPlaylists() const { return false; }
    virtual int32_t GetMaxPlaylistCount() const { return -1; }
    virtual int32_t GetMaxPresetsPerPlaylist() const { return kMaxPresetsPerPlaylist; }
    virtual std::string GetPlaylistWord(bool plural) const { return plural ? "Songs" : "Song"; }
    virtual bool CreateUntitledPlaylist();

    // ---- Model ----
    const std::vector<Playlist>& GetPlaylists() const { return mPlaylists; }
    const std::vector<PlaylistItem>& GetItems() const { return mItems; }
    // The entry at (playlist, position) of the model, or an empty record.
    PlaylistPreset GetPlaylistPreset(int32_t playlist, int32_t position) const;
    // Flat index of the first entry row with exactly that copy path; -1 for "" or none.
    int32_t FindItemIndex(const std::string& path) const;
    void AddView(IView* view);
    void RemoveView(IView* view);
    const std::string& GetPlaylistsFolder() const { return mPlaylistsFolder; }
    const std::string& GetPlaylistFilePath() const { return mPlaylistXmlFilePath; }
    void SetMergePlaylistsOnLoad(bool merge) { mMergePlaylistsOnLoad = merge; }
    // False for the controller that only plays live entries.
    bool HasDatabase() const { return !mDatabasePath.empty(); }

    // Rebuilds the model from the database, rewrites the playlist file and tells the views;
    // nothing while an item loads or the file is being imported.
    void LoadFromDatabase();

    // ---- Playlists ----
    // A name no playlist of the instrument uses and no folder of the playlists folder holds (a
    // trailing " (n)" of the wish dropped first);
    // "" for a name that is not one plain file name.
    std::string MakeUniquePlaylistName(const std::string& wanted);
    bool CreatePlaylist(const std::string& name, int32_t position, bool makeUnique);
    // The folder moves first, then the rows change in one transaction; a failure of either
    // puts the other back. False with the reason for the user otherwise.
    bool RenamePlaylist(int32_t index, const std::string& newName, std::string& error);
    bool SetPlaylistNotes(int32_t index, const std::string& notes);
    // The list is sorted in place, highest first. False when a playlist could not be deleted (its
    // rows and folder then stay).
    bool DeletePlaylists(std::vector<int32_t>& indices);
    // Reads the playlist file into the database (start-up, after a project was restored). At
    // start-up a file that is the database's own last mirror, written before changes the database
    // committed since (a process ended between the two), is not read: the database keeps them and
    // the file is written anew. A project's restored file is always read.
    void InitFromFile(bool restoredFromProject = false);
    // The legacy file, once: its playlists become this instrument's; the file is removed only
    // when every playlist and entry of it was taken, otherwise it is kept as <file>.bak.
    bool ImportPlaylistLegacy();

    // ---- Entries ----
    // Playlist -1: the last; a negative position or one past the end appends. At most 128
    // entries per playlist: a list that would exceed it adds nothing.
    void AddPresetsToPlaylist(const std::vector<PresetData>& records, int32_t playlist, int32_t position);
    void AddPresetFilesToPlaylist(const std::vector<std::string>& paths, int32_t playlist, int32_t position);
    // The new copy is written and linked before the old one is removed.
    bool ReplacePreset(int32_t playlist, int32_t position, PresetData record);
    bool RenamePlaylistPreset(int32_t playlist, int32_t position, const std::string& newName);
    // Target position negative or past the end: the last. Between playlists the copy folder
    // moves first and the rows change in one transaction.
    void MovePlaylistPreset(int32_t fromPlaylist, int32_t fromPosition, int32_t toPlaylist, int32_t toPosition);
    void RemovePresetsFromPlaylists(const std::vector<std::string>& paths);

    // ---- Bundles ----
    // Before a playlists folder is packed: the extra files of each preset copy (its samples)
    // stored in a side file beside it, the entry marked with "samples".
    void PrepareForExport(const std::string& folder);
    // After a folder was unpacked: the side files' extra files written back (inside the
    // samples folder only, never over another file), the presets relinked, the marks removed.
    void PrepareForImport(const std::string& folder);
    // Adds the playlists of a ".tnplaylist" bundle after the instrument's own. False when the
    // bundle could not be read, a member was refused, or any playlist or entry was not taken.
    bool ImportPlaylistBundle(const std::string& bundlePath);

    // ---- Playlist file ----
    // False (and logged) for a missing, unreadable or malformed file; a file missing a required
    // attribute is first copied to a dated backup.
    bool ParseFromFile(std::vector<Playlist>& out, const std::string& path);
    // path + ".bck_" + the local time "%Y_%m_%d-%Hh%M_%S".
    void BackupFile(const std::string& path);
    void ClearPlaylistsInDatabase(const std::vector<Playlist>& playlists);
    bool LoadFromFileIntoDB(std::vector<Playlist>& playlists);
    // Stamped with the database's playlist generation its content was read at.
    bool SaveToFile();
    // The generation of the playlists in the database: counted up by every change of a playlist,
    // an entry or an entry copy's name or path, in the change's own transaction. 0 before the
    // schema exists.
    int64_t ReadGeneration();
    std::vector<PlaylistPreset>& ReadPlaylistPresetsFromDB(std::vector<PlaylistPreset>& out, int32_t position);

    // An entry path as the playlist file holds it, relative to its playlist's folder:
    // <10 hex digits>/<"User" or "Factory">/<pack>/<file>, each a plain name.
    static bool IsCopyLayoutPath(const std::string& relative);
    // Ten random lowercase hexadecimal digits.
    static std::string MakeRandomHexString();

    // ---- Live playing ----
    // The playlist entry now loaded (mIndex is the current row), or an empty entry.
    const Entry& GetCurrentEntry() const { return mCurrent; }
    void SetCurrentPreset(Entry entry) { mCurrent = std::move(entry); }
    int32_t GetCurrentIndex() const { return mCurrent.mIndex; }
    int32_t GetSelectedIndex() const { return mSelectedIndex; }

    struct LiveEntry
    {
        LiveEntry() = default;
        LiveEntry(std::string presetPath, bool opensBank, std::string name = {})
            : mPresetPath(std::move(presetPath)), mOpensBank(opensBank), mName(std::move(name))
        {
        }

        std::string mPresetPath;
        bool mOpensBank = false;
        std::string mName; // the playlist's name for an entry that opens a bank
    };
    using Loader = std::function<bool(const LiveEntry&)>;

    // The rows as the host's bank select and program change see them: each playlist opens a
    // bank followed by its presets. One entry per row of GetItems, read from it.
    std::vector<LiveEntry> GetEntries() const;
    bool HasEntries() const { return !mItems.empty(); }
    // Replaces the rows (and the model they stand for) with these; nothing is current.
    void SetEntries(std::vector<LiveEntry> entries);
    // The banks: the entries that open one.
    int32_t GetBankCount() const;
    int32_t GetSelectedBankIndex() const { return mSelectedBank; }
    void SetSelectedBankIndex(int32_t bank) { mSelectedBank = bank; }
    // The host's bank select and program change. A host restoring a session sends them at start,
    // before the playlists are read from their file, whose read rebuilds the rows: a bank select
    // is kept until then and selected again once it is done; a program change that finds no rows
    // yet is held and loaded then, in the order they came. False for a bank select the read
    // playlists do not have.
    bool SelectBankFromHost(int32_t bank);
    // True when the program change is held (the latest one counts), with the bank selected then.
    bool HoldProgramFromHost(int32_t program);
    // Once the playlists are read: the held program loaded from its bank, the bank selected last
    // left selected.
    void ApplyHeldHostSelection();
    // How a row's preset is loaded; without one, through the browser controller.
    void SetLoader(Loader loader) { mLoader = std::move(loader); }

    // ---- Navigation (rows of the flat list) ----
    // The preset at that position counted from the first entry of the selected bank (bank 0 when
    // none is selected), the rows that open a bank not counted. False for a negative number, a
    // selected bank outside the banks, a position past the last entry or a refused load.
    bool LoadPresetByProgramNumber(int32_t program);
    // -1: nothing is current any more. A preset row becomes current and selected, its preset
    // loaded unless it is the one loaded already; a header row only re-selects the current row.
    // False for a row outside the list, a load that failed (nothing then changes), or while
    // another row is being loaded.
    bool LoadItem(int32_t index, bool skipAutosave = false, bool selectOnly = false);
    bool LoadPresetInPlaylist(int32_t playlist, int32_t position);
    // The first row of that copy path, loaded; false for "" or no such row.
    bool LoadItemByPresetPath(const std::string& path, bool selectOnly);
    void LoadSelectedItem();
    // False when no preset row follows the current one.
    bool LoadNextPreset();
    void LoadPreviousPreset();
    // The first entry of the previous playlist that has one, the last playlist after the first.
    void LoadPreviousPlaylist();
    // The first entry of the next playlist that has one, the first playlist after the last (and
    // while no entry is loaded).
    void LoadNextPlaylist();
    // The entry that program number stands for, if any (same rules).
    std::optional<LiveEntry> FindEntryByProgramNumber(int32_t program) const;

    // Selection: nothing is loaded.
    void SelectItem(int32_t index);
    void SelectNextPreset();
    void SelectPreviousPreset();
    void SelectNextPlaylist();
    void SelectPreviousPlaylist();
    // The views bring that row (-1: the current one) into view.
    void NotifyItemLoaded(int32_t index);

    // That playlist, or an empty one (logged).
    const Playlist& GetPlaylist(int32_t position) const;
    // The current row's entry, or an empty one.
    PlaylistPreset GetCurrentPreset() const;
    int32_t GetCurrentPresetIndexInPlaylist() const;
    // The playlist position of the row's playlist, or -1.
    int32_t GetPlaylistIndexOfItem(int32_t row) const;
    std::string GetSelectedPlaylistName() const;
    // The selected entry's name, with its position in front ("0 Name"); "" for a header.
    std::string GetSelectedItemDisplayName(bool withNumber) const;
    std::pair<std::string, std::string> GetCurrentPlaylistAndPresetNames() const;
    // Moves a playlist to another position; the others close up.
    void MovePlaylist(int32_t from, int32_t to);
    // Leaving a changed playlist entry: the current preset, modified and a playlist copy, is
    // written over the entry's copy.
    void SetProjectAsChanged();

    // The playlists of those instruments in the database at that path, in their order, each
    // followed by its presets in theirs. False, with the reason and no entries changed, when
    // the database cannot be opened or read.
    bool ReadFromDatabase(const std::string& databasePath, const std::vector<uint32_t>& instrumentIds,
                          std::string& error);

protected:
    // The one folder move of a rename or a move between playlists; a seam for tests.
    virtual void RenameFolder(const std::string& from, const std::string& to, std::error_code& error);
    // How the deletion task of a rename removes the old file: taken on the message thread, run on
    // the task's; a seam for tests.
    using FileRemover = std::function<bool(const std::string& path, std::error_code& error)>;
    virtual FileRemover MakeFileRemover() const;
    // Replaces the playlist file with that text (beside, then renamed over it); a seam for tests.
    virtual bool WriteMirror(const std::string& path, const std::string& text);

private:
    // The browser controller's project manager, whose changed flag follows the playlists.
    Project::ProjectManager* FindProjectManager() const;
    Database& Db();
    // The key of the instrument's playlist at that position; "" when none.
    std::string PlaylistKey(int32_t position);
    std::string QueryText(const std::string& sql, const std::vector<std::string>& values);
    // How many records were linked; limitRoom is how many entries over the limit the caller will
    // remove again (a replace).
    int32_t AddRecords(const std::vector<PresetData>& records, int32_t playlist, int32_t position,
                       int32_t limitRoom);
    struct EntryCopy
    {
        int64_t presetKey;
        std::string path;
    };
    // Each record written as a private copy in a new copy folder of playlistFolder and added to
    // the preset rows (hidden); the copies that were, in order.
    std::vector<EntryCopy> CopyRecordsIn(const std::vector<PresetData>& records, const std::string& playlistFolder);
    // Links the copies to the playlist of that key from position on; how many were linked. Opens
    // no transaction: the caller's, if any, holds them.
    int32_t LinkCopies(const std::vector<EntryCopy>& copies, const std::string& key, int32_t position);
    // Inserts the playlist row at position (the end when out of range) once the count limit and
    // the name allow; no transaction of its own. The playlist's key, or "".
    std::string InsertPlaylistRow(const std::string& name, int32_t position);
    // One entry of a bundle, read and taken: its record and the samples it needs.
    struct ImportedEntry;
    // The lines of one import: the first ones written, the rest counted in one last line.
    class ImportReport;
    // The mark of a playlist folder an import writes, and of the samples it writes for it.
    class ImportMark;
    // An imported playlist with its entries in one database step, after its samples and the
    // copies were written under an import mark: a failure or a kill part-way leaves no playlist,
    // and the mark tells the next start to remove the folder and those samples. The rows are not
    // rebuilt.
    bool CreateImportedPlaylist(const std::string& name, const std::vector<ImportedEntry>& entries,
                                const std::string& samplesFolder, ImportReport& report);
    // A sample of an imported entry, inside the samples folder only and never over a file that
    // is there: noted in the mark (with the folders made for it) before it is written.
    void RestoreSample(const FileToImport& file, const std::string& samplesFolder, ImportMark& mark,
                       ImportReport& report);
    // At start: folders an import was killed in (their mark's process is gone) are removed with
    // the preset rows of their copies and the samples it wrote, and a mark of a finished import is
    // dropped.
    void RemoveInterruptedImports();
    // An import's folder, and the preset rows of the copies in it.
    void RemoveImportFolder(const std::string& folder);
    int32_t AddFiles(const std::vector<std::string>& paths, int32_t playlist, int32_t position);
    // The copy folder of an entry file (three levels up) when it is a 10-hex child of a
    // playlist's folder; "" otherwise.
    std::string CopyFolderOf(const std::string& entryPath, const std::string& playlistName) const;
    // Entries the database holds that are not copies in their playlist's folder (an older build's
    // or a tool's) get a copy there in their place, so the playlist file can hold them; the files
    // they point at stay as they are. How many could not be copied.
    int32_t CopyOutsideEntriesIn();
    // mPlaylistsFolder + "/" + name for a plain name; "" otherwise.
    std::string PlaylistFolder(const std::string& name) const;
    void NotifyPlaylistsChanged();
    // The triggers that count the generation up, made once the schema exists.
    void EnsureGenerationCount();
    // The database committed changes after writing that file, its own last mirror.
    bool IsMirrorBehindDatabase(const std::string& path);
    // The merge of a start-up read: every entry moved into the first playlist.
    void FoldIntoFirstPlaylist();
    // A selected bank the rows no longer have is forgotten.
    void KeepSelectedBankInRange();
    // The playlists have a file that has not been read yet.
    bool AwaitsItsFile() const { return HasDatabase() && !mIsInitialised; }
    // The row that program number stands for, or -1.
    int32_t FindRowByProgramNumber(int32_t program) const;
    static LiveEntry EntryOf(const PlaylistItem& item);
    // The row of that path becomes current again after a rebuild, without a load.
    bool RefindCurrentRow(const std::string& path);
    int32_t HeaderRowOf(int32_t playlist) const;
    bool IsPresetRow(int32_t row) const;
    void TellCurrentItemChanged();
    void TellSelectionChanged();
    bool ParseLegacyFile(const std::string& path, std::vector<std::pair<Playlist, std::vector<std::string>>>& out);

    Preset::IPresetManager* mPresetManager = nullptr;
    PresetBrowserController* mBrowserController = nullptr;
    std::vector<IView*> mViews;
    std::future<void> mPendingDeletion;
    std::vector<Playlist> mPlaylists;
    std::vector<PlaylistItem> mItems;
    int32_t mSelectedIndex = -1;
    int32_t mProgramChangePlaylist = -1;
    bool mIsLoadingItem = false;
    bool mIsInitialised = false;
    bool mIsImportingFile = false;
    bool mMergePlaylistsOnLoad = false;
    std::string mDatabasePath;
    std::unique_ptr<Database> mDatabase;
    bool mGenerationCounted = false;
    // The generation of the rows mPlaylists was last read from: what the mirror is stamped with.
    int64_t mLoadedGeneration = 0;
    std::string mDataFolder;
    std::string mPlaylistsFolder;
    std::string mPlaylistXmlFilePath;
    Playlist mEmptyPlaylist;
    std::string mInstrumentId = "6";

    Entry mCurrent; // mCurrent.mIndex is the current flat row
    int32_t mSelectedBank = -1;
    // Held until the playlists are read: the bank selected before the held program (or the last
    // one when none is held), the program, and a bank selected after it.
    int32_t mHeldBank = -1;
    int32_t mHeldProgram = -1;
    int32_t mHeldBankAfter = -1;
    Loader mLoader;
};
}
