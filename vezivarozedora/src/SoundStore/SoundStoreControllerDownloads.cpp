// A pack's way from the transport to the user's folders: this instance's download folder,
// the download requests and reports, the presets entered from there, and the installation.
#include "vezivarozedora/src/SoundStore/SoundStoreController.h"

#include "basictools/CLog.h"
#include "basictools/CTiming.h"
#include "basictools/pathutils.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/RandomHexString.h"
#include "vezivarozedora/src/SoundStore/IPackInfoView.h"
#include "vezivarozedora/src/SoundStore/IPackTransport.h"
#include "vezivarozedora/src/SoundStore/ISoundStoreView.h"
#include "vezivarozedora/src/SoundStore/PackInstallJournal.h"
#include "vezivarozedora/src/SoundStore/PackLayout.h"

#include <cctype>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Velmora::VeziVarozedOra::SoundStore
{
namespace
{
// Used both to make names and to recognise them in IsTemporaryName, so a change here also makes
// the sweep pass over folders named from the old pattern.
constexpr const char* kTemporaryPattern = "%%%%-%%%%-%%%%-%%%%";

std::string RandomName()
{
    return PresetBrowser::MakeRandomHexString(kTemporaryPattern);
}

// A missing entry is no error here: it only reads as not found.
fs::file_status LinkStatus(const fs::path& path, std::error_code& error)
{
    // The link itself is looked at, not its target: a dangling link counts as existing, and a link
    // to a folder does not count as a folder.
    const fs::file_status status = fs::symlink_status(path, error);
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory)
        error.clear();
    return status;
}

void LogCopyError(const std::error_code& error, const fs::path& path)
{
    CLog::GetInstance()->Log("internal", CLog::kError, "Error when copying file:", error.message(), " (",
                             path.generic_string(), ")");
}

// A name the pattern of the temporary directories gives: four groups of four hex digits.
bool IsTemporaryName(const std::string& name)
{
    // Checked first, so that the loop can index the pattern by the name's positions.
    // "3f0a-91bc-77de-0142" has the 19 characters needed; the same name with ".work" has 24 and is
    // refused.
    if (name.size() != std::string(kTemporaryPattern).size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i)
    {
        const bool dash = kTemporaryPattern[i] == '-';
        if (dash ? name[i] != '-' : std::isxdigit(static_cast<unsigned char>(name[i])) == 0)
            return false;
    }
    return true;
}

std::vector<PackInstallJournal::Root> JournalRoots(const std::vector<std::pair<std::string, fs::path>>& folders)
{
    std::vector<PackInstallJournal::Root> roots;
    for (const auto& [word, folder] : folders)
        roots.push_back({word, folder});
    return roots;
}
}

// ---- The download folder ----

fs::path SoundStoreController::GetPresetsFolder() const { return fs::path(GetDatabasePath()).parent_path(); }

// The shared folder lies beside the presets folder: a database at /data/Presets/main.db gives
// /data/Presets and then /data/Shared.
fs::path SoundStoreController::GetSharedFolder() const { return GetPresetsFolder().parent_path() / "Shared"; }

// The name is joined as it is, so the callers here check it with IsPlainPackName first; ".." would
// lead out of the temporary directory.
fs::path SoundStoreController::GetDownloadFolder(const std::string& name) const { return mTemporaryDirectory / name; }

// Holds the download folders of all instances using this data folder, their work folders and the
// installation journals.
fs::path SoundStoreController::GetTemporaryFolder() const { return fs::path(mDataFolder) / "tmp"; }

// These are the folders an installation may write to, each with the word the journal knows it by.
// The samples folder is missing until it has been set.
std::vector<std::pair<std::string, fs::path>> SoundStoreController::GetInstallFolders() const
{
    std::vector<std::pair<std::string, fs::path>> folders = {{"presets", GetPresetsFolder()},
                                                             {"shared", GetSharedFolder()}};
    if (!mSamplesFolder.empty())
        folders.emplace_back("samples", mSamplesFolder);
    return folders;
}

// Sweeps again when the samples folder first becomes known, because earlier sweeps could not give
// the journal that root. Changing one known folder for another does not sweep.
void SoundStoreController::SetSamplesFolder(const fs::path& folder)
{
    const bool known = !mSamplesFolder.empty();
    mSamplesFolder = folder;
    if (!known && !folder.empty())
        SweepUnfinishedInstallations();
}

// The work folder lies beside the temporary directory, not in it, so it must be removed
// separately. The path must not end in a slash, as its filename would then be empty.
fs::path SoundStoreController::GetWorkFolderRoot(const fs::path& temporaryDirectory)
{
    // Temporary directories are named from the pattern, so this name is never another's.
    return temporaryDirectory.parent_path() / (temporaryDirectory.filename().string() + ".work");
}

// Goes up from the pack's folder to the temporary directory: for tmp/3f0a-91bc-77de-0142/Keys and
// product 42 the result is tmp/3f0a-91bc-77de-0142.work/42.
fs::path SoundStoreController::GetWorkFolder(const fs::path& downloadFolder, int32_t productId)
{
    return GetWorkFolderRoot(downloadFolder.parent_path()) / std::to_string(productId);
}

// Looks for a free name but creates nothing. A tmp folder that does not exist yet makes the first
// name free. The result is empty after a file system error or after 1000 taken names.
std::string SoundStoreController::MakeTemporaryDirectoryPath()
{
    const fs::path tmp = fs::path(mDataFolder) / "tmp";
    std::error_code error;
    for (int attempt = 0; attempt < 1000; ++attempt)
    {
        const fs::path candidate = tmp / RandomName();
        const bool taken = fs::exists(LinkStatus(candidate, error));
        if (error)
            break;
        if (!taken)
            return candidate.generic_string();
    }
    CLog::GetInstance()->Log("init", CLog::kError, "SoundStoreController: failed to get temporary directory path: ",
                             error ? error.message() : std::string("no free name"));
    return {};
}

// If no name was found the member stays empty, which the other methods read as having no temporary
// directory.
void SoundStoreController::CreateTemporaryDirectory()
{
    mTemporaryDirectory = MakeTemporaryDirectoryPath();
    if (!mTemporaryDirectory.empty())
        EnsureTemporaryDirectory();
}

// Also called before each download, since the directory may have been removed meanwhile. A
// directory made anew needs a new lock, as the old descriptor still refers to the deleted one; one
// that exists and is locked is left alone.
void SoundStoreController::EnsureTemporaryDirectory()
{
    if (mTemporaryDirectory.empty())
        return;
    std::error_code error;
    const bool created = fs::create_directories(mTemporaryDirectory, error);
    if (error)
        CLog::GetInstance()->Log("init", CLog::kError, "SoundStoreController: failed to create temporary directory: ",
                                 error.message());
    else if (created || mTemporaryDirectoryLock < 0)
        LockTemporaryDirectory();
}

// The lock marks the directory as in use for as long as the descriptor stays open. The kernel
// drops it when the process ends, even when it is killed, and that is how
// SweepUnfinishedInstallations tells abandoned directories from live ones.
void SoundStoreController::LockTemporaryDirectory()
{
    // An flock belongs to the opened descriptor, not to the process: with the old one still open,
    // locking the same directory again would fail against our own lock.
    UnlockTemporaryDirectory();
    const int fd = open(mTemporaryDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0)
    {
        mTemporaryDirectoryLock = fd;
        return;
    }
    if (fd >= 0)
        close(fd);
    CLog::GetInstance()->Log("init", CLog::kWarning, "SoundStoreController: the temporary directory ",
                             mTemporaryDirectory.generic_string(), " cannot be locked");
}

// Closing the descriptor gives up the lock; -1 stands for none held, so a second call does
// nothing.
void SoundStoreController::UnlockTemporaryDirectory()
{
    if (mTemporaryDirectoryLock >= 0)
        close(mTemporaryDirectoryLock);
    mTemporaryDirectoryLock = -1;
}

// Hands leftover installation journals to PackInstallJournal with the current roots, then removes
// download folders no running instance has locked. Runs again once the samples folder is known.
void SoundStoreController::SweepUnfinishedInstallations()
{
    const fs::path tmp = GetTemporaryFolder();
    std::error_code error;
    if (!fs::is_directory(LinkStatus(tmp, error)))
        return;
    PackInstallJournal::Sweep(tmp, JournalRoots(GetInstallFolders()));
    // Download folders whose instance is gone: nobody holds their lock any more.
    std::vector<fs::path> abandoned;
    // The folders are collected first and removed afterwards, because deleting entries while the
    // directory is being read leaves open what the iterator still returns.
    for (fs::directory_iterator entry(tmp, error), end; !error && entry != end; entry.increment(error))
    {
        const fs::path folder = entry->path();
        std::error_code status;
        // Our own folder is named explicitly, since it would look abandoned if locking it had
        // failed. is_directory follows links, hence the separate check that keeps a link's target
        // from being swept.
        if (folder == mTemporaryDirectory || !IsTemporaryName(folder.filename().string()) ||
            !entry->is_directory(status) || entry->is_symlink(status))
            continue;
        const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // Getting the lock shows that no instance holds it. LOCK_NB makes the call fail at once
        // for a live one instead of waiting until that instance ends.
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            abandoned.push_back(folder);
        close(fd);
    }
    for (const fs::path& folder : abandoned)
    {
        std::error_code removal;
        fs::remove_all(folder, removal);
        // Tried only when the download folder is gone. The sweep finds a work folder through the
        // name of its download folder, so when that one stays, both are left for the next sweep.
        if (!removal)
            fs::remove_all(GetWorkFolderRoot(folder), removal);
        if (removal)
            CLog::GetInstance()->Log("init", CLog::kError,
                                     "SoundStoreController: failed to delete temporary directory: ", removal.message());
        else
            CLog::GetInstance()->Log("init", CLog::kNotice, "SoundStoreController: removed the download folder ",
                                     folder.generic_string(), " of an instance that is gone");
    }
}

// Removes the download folder and the work folder beside it. The lock is given up last, so another
// instance's sweep does not take the folder while it is being deleted. The path is kept, so
// EnsureTemporaryDirectory can make the folder again.
void SoundStoreController::RemoveTemporaryDirectory()
{
    if (mTemporaryDirectory.empty())
        return;
    std::error_code error;
    if (fs::exists(LinkStatus(mTemporaryDirectory, error)))
        fs::remove_all(mTemporaryDirectory, error);
    const fs::path work = GetWorkFolderRoot(mTemporaryDirectory);
    if (!error && fs::exists(LinkStatus(work, error)))
        fs::remove_all(work, error);
    if (error)
        CLog::GetInstance()->Log("exit", CLog::kError, "SoundStoreController: failed to delete temporary directory: ",
                                 error.message());
    UnlockTemporaryDirectory();
}

// Removes the unpacked parts of one pack and leaves whatever else lies in its download folder.
// Parts that do not exist are passed over, and a failure on one part does not stop the others.
void SoundStoreController::RemoveTemporaryCopies(const std::string& name)
{
    if (!IsPlainPackName(name))
        return;
    const fs::path folder = GetDownloadFolder(name);
    std::error_code error;
    for (const fs::path& part : {folder / "Presets", folder / "Samples", folder / "Shared" / name})
    {
        if (fs::exists(LinkStatus(part, error)))
            fs::remove_all(part, error);
        if (error)
            CLog::GetInstance()->Log("internal", CLog::kError, "Error when removing ", part.generic_string(), ": ",
                                     error.message());
    }
}

// The JSON file named after the pack, lying directly in the presets folder, is the mark of an
// installed pack. It is looked up on disk at each call, so deleting that file makes the pack count
// as not installed.
bool SoundStoreController::IsPackInstalled(int32_t productId)
{
    const std::string name = GetPackName(productId);
    if (!IsPlainPackName(name))
        return false;
    std::error_code error;
    return fs::is_regular_file(GetPresetsFolder() / (name + ".json"), error);
}

// The same mark, looked for in the download folder. It turns false after an installation, because
// InstallPackFiles removes the downloaded Presets folder.
bool SoundStoreController::IsPackDownloaded(int32_t productId)
{
    const std::string name = GetPackName(productId);
    if (!IsPlainPackName(name))
        return false;
    std::error_code error;
    return fs::is_regular_file(GetDownloadFolder(name) / "Presets" / (name + ".json"), error);
}

// ---- Requests and reports ----

void SoundStoreController::StartDownload(int32_t productId, const std::string& name, int furtherAttempts)
{
    SetPackState(productId, Installing);
    CLog::GetInstance()->Log("timing", CLog::kNotice, "[SoundStore] Download starting...");
    mDownloadAttempts = furtherAttempts;
    if (productId == 0 || mTransport == nullptr || !IsPlainPackName(name))
    {
        if (mCurrentPack.mProductId != 0)
            mInstallRequested = false;
        return;
    }
    EnsureTemporaryDirectory();
    const std::string folder = GetDownloadFolder(name).generic_string();
    // Raised before the request, so a transport that reports from within the call finds it set. It
    // stays up while a retry waits, and InstallPack does nothing for the pack during that time.
    SetDownloadActive(productId, true);
    if (!mTransport->RequestDownload(productId, folder))
    {
        // The value before the decrement decides. With one further attempt, the first refusal
        // reads 1, leaves 0 and starts the retry timer; a refusal that reads 0 gives up and lowers
        // the running flag.
        const int before = mDownloadAttempts--;
        if (before <= 0)
            SetDownloadActive(productId, false);
        else
            startTimer(kRetryDownloadTimer, kRetryDownloadMs);
        return;
    }
    if (productId == mCurrentPack.mProductId)
        SetCurrentPackStage(CurrentPackStage::Downloading);
}

// Progress goes back to 0 at the start and at the end alike. The flag is set before the lists
// refresh their controls, so they can already see the new state.
void SoundStoreController::SetDownloadActive(int32_t productId, bool running)
{
    mDownloadsRunning[productId] = running ? 1 : 0;
    SetDownloadProgress(productId, 0.0f);
    const std::string name = GetPackName(productId);
    for (PurchasablePacksController* list : {&mMainList, &mPromotionsList, &mLatestList})
        list->RefreshDownloadControls(name);
}

// Uses find because the method is const and must not add an entry; a pack never asked for reads as
// not running.
bool SoundStoreController::IsDownloadRunning(int32_t productId) const
{
    const auto found = mDownloadsRunning.find(productId);
    return found != mDownloadsRunning.end() && found->second != 0;
}

// The lists are told by pack name, the pack view only when it shows this very pack. A fraction of
// exactly 0 ends the progress display there instead of showing an empty one.
void SoundStoreController::SetDownloadProgress(int32_t productId, float fraction)
{
    const std::string name = GetPackName(productId);
    for (PurchasablePacksController* list : {&mMainList, &mPromotionsList, &mLatestList})
        list->SetPackProgress(name, fraction);
    if (mPackView != nullptr && productId != 0 && productId == mCurrentPack.mProductId)
    {
        if (fraction != 0.0f)
            mPackView->ShowProgress(fraction);
        else
            mPackView->StopProgress();
    }
}

// A pack other than the current one is entered hidden and queued for installation right away. The
// current pack becomes ready for preview instead, and its installation is left to
// AdvanceCurrentPack and InstallCurrentPack.
void SoundStoreController::OnDownloadFinished(int32_t productId, bool success)
{
    const bool current = productId != 0 && productId == mCurrentPack.mProductId;
    if (!success)
    {
        CLog::GetInstance()->Log("timing", CLog::kNotice, "[SoundStore] Download failed");
        // The running flag goes too, so that the pack can be asked for again.
        SetDownloadActive(productId, false);
        if (current && mCurrentPackStage != CurrentPackStage::Selected)
            SetCurrentPackStage(CurrentPackStage::Selected);
        mInstallRequested = false;
        return;
    }
    CLog::GetInstance()->Log("timing", CLog::kNotice, "[SoundStore] Download OK");
    if (!current)
    {
        AddPackPresetsToDB(productId, true);
        // Lowered directly, because SetDownloadActive would also put the progress back to 0, while
        // a finished download is shown as full until it is installed. It must be down before the
        // queue runs, or InstallPack would return early.
        mDownloadsRunning[productId] = 0;
        SetDownloadProgress(productId, 1.0f);
        mInstallQueue.push_back(productId);
        if (!isTimerRunning(kInstallQueueTimer))
            startTimer(kInstallQueueTimer, kInstallQueueMs);
        return;
    }
    if (mCurrentPackStage != CurrentPackStage::PreviewReady)
        SetCurrentPackStage(CurrentPackStage::PreviewReady);
    AddPackPresetsToDB(productId, true);
    SetDownloadActive(productId, false);
    // Comes after the presets are entered and the running flag is down, so the next step finds
    // both done.
    AdvanceCurrentPack();
    if (mStoreView != nullptr && !mStoreView->IsShowingOtherPage())
        mStoreView->SelectFirstPreset();
}

// Installs one pack per tick, and a tick that finds the queue empty stops the timer: two queued
// packs take three ticks. The id is taken off before installing, so a pack that fails is not tried
// again at the next tick.
void SoundStoreController::OnInstallQueueTimer()
{
    if (mInstallQueue.empty())
    {
        stopTimer(kInstallQueueTimer);
        return;
    }
    const int32_t id = mInstallQueue.front();
    mInstallQueue.pop_front();
    InstallPack(id, GetPackName(id));
}

// ---- Presets of a pack ----

void SoundStoreController::AddPackPresetsToDB(int32_t productId, bool hidden)
{
    CTiming timing("[SoundStore] AddPackPresetsToDB " + std::to_string(productId));
    const std::string name = GetPackName(productId);
    if (IsPlainPackName(name))
    {
        // An installed pack is read from the user's presets folder, any other from its download
        // folder, so the same call serves the preview before the installation and the final entry
        // after it.
        const fs::path folder = IsPackInstalled(productId) ? GetPresetsFolder() : GetDownloadFolder(name) / "Presets";
        const std::string root = pathutils::ToUtf8Path(folder.generic_string(), true);
        std::error_code error;
        if (fs::is_directory(LinkStatus(root, error)))
        {
            CTiming processing("[SoundStore] Processing Files " + std::to_string(productId));
            // Shared by all folders of this run, so what one folder adds to it is there for the
            // next.
            KnownPresetFiles known;
            for (fs::directory_iterator entry(root, error), end; !error && entry != end; entry.increment(error))
            {
                std::error_code status;
                // Only folders are handed on; files lying beside them, such as the pack's JSON
                // file, are passed over.
                if (entry->is_directory(status))
                    processPresetsFiles(root + "/" + entry->path().filename().string(), true, known, name, false,
                                        hidden);
            }
        }
        if (error)
            CLog::GetInstance()->Log("internal", CLog::kError, "Error when adding presets from downloaded pack:",
                                     error.message());
    }
    RefreshPackLists();
    // Hidden presets do not show in the results, so these are refreshed only for a visible entry.
    if (!hidden)
        RefreshResults(true, true);
}

// ---- Copies ----

bool SoundStoreController::CopyRecursive(const fs::path& source, const fs::path& destinationFolder,
                                        ExistingFile existing, PackInstallJournal* journal)
{
    // Copies the source under its own name into the destination folder, going down into folders.
    // It returns false if anything below failed, but still copies the rest, so a false result can
    // leave a partial copy that the caller has to deal with.
    std::error_code error;
    const fs::file_status sourceStatus = LinkStatus(source, error);
    if (error)
    {
        LogCopyError(error, source);
        return false;
    }
    // Links and special files never leave a pack.
    if (!fs::is_regular_file(sourceStatus) && !fs::is_directory(sourceStatus))
    {
        CLog::GetInstance()->Log("internal", CLog::kError, "Error when copying file:not a plain file or folder (",
                                 source.generic_string(), ")");
        return false;
    }
    const fs::path target = destinationFolder / source.filename();
    const fs::file_status targetStatus = LinkStatus(target, error);
    if (error)
    {
        LogCopyError(error, target);
        return false;
    }
    const bool targetExists = fs::exists(targetStatus);
    if (targetExists && fs::is_directory(sourceStatus) != fs::is_directory(targetStatus))
    {
        // A folder is never removed for a file of the same name, nor the reverse.
        CLog::GetInstance()->Log("internal", CLog::kError, "Error when copying file:", target.generic_string(),
                                 " is of another kind than ", source.generic_string());
        return false;
    }
    if (fs::is_regular_file(sourceStatus))
    {
        // The check above only tells folders from everything else, so a link at the target gets
        // this far. Without this one, copy_file would write through the link into whatever it
        // points to.
        if (targetExists && !fs::is_regular_file(targetStatus))
        {
            CLog::GetInstance()->Log("internal", CLog::kError, "Error when copying file:", target.generic_string(),
                                     " is not a plain file");
            return false;
        }
        // A kept file counts as success, so it does not make the whole installation fail and roll
        // back.
        if (targetExists && existing == ExistingFile::Keep)
        {
            CLog::GetInstance()->Log("internal", CLog::kWarning, "Kept the file already at ", target.generic_string(),
                                     ": the pack's copy was not installed");
            return true;
        }
        // Recorded before the file exists, so a process killed in the middle of the copy still
        // leaves a trace of it. A target that was already there is not recorded, as taking the
        // copy back must not delete it.
        if (journal != nullptr && !targetExists && !journal->WillCreate(target))
            return false;
        fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
        if (error)
        {
            LogCopyError(error, target);
            return false;
        }
        if (journal != nullptr)
            CLog::GetInstance()->Log("internal", CLog::kDebug, "[SoundStore] Installed ", target.generic_string());
        return true;
    }
    if (!targetExists)
    {
        // Folders follow the same rule as files: recorded before they are made, and only if they
        // are new.
        if (journal != nullptr && !journal->WillCreate(target))
            return false;
        fs::create_directories(target, error);
    }
    if (error)
    {
        LogCopyError(error, target);
        return false;
    }
    bool ok = true;
    // The call stands left of the &&, so an earlier failure does not keep the remaining entries
    // from being copied.
    for (fs::directory_iterator entry(source, error), end; !error && entry != end; entry.increment(error))
        ok = CopyRecursive(entry->path(), target, existing, journal) && ok;
    if (error)
    {
        LogCopyError(error, source);
        return false;
    }
    return ok;
}

// Copies what is in the source but not the source folder itself: Presets/Keys becomes
// destination/Keys, where CopyRecursive on Presets would give destination/Presets/Keys. A source
// that is missing or is a link gives false.
bool SoundStoreController::CopyFolderContents(const fs::path& source, const fs::path& destination,
                                              ExistingFile existing, PackInstallJournal* journal)
{
    std::error_code error;
    if (!fs::is_directory(LinkStatus(source, error)))
        return false;
    bool ok = true;
    for (fs::directory_iterator entry(source, error), end; !error && entry != end; entry.increment(error))
        ok = CopyRecursive(entry->path(), destination, existing, journal) && ok;
    if (error)
    {
        LogCopyError(error, source);
        return false;
    }
    return ok;
}

// ---- Installation ----

bool SoundStoreController::InstallPackFiles(const std::string& name)
{
    if (!IsPlainPackName(name))
        return false;
    const fs::path source = GetDownloadFolder(name);
    const fs::path presets = source / "Presets";
    std::error_code error;
    if (!fs::is_directory(LinkStatus(presets, error)))
        return false;
    // Only what the pack owns is copied: never the database, another pack's JSON file, a link,
    // a user's own file or a folder code is loaded from.
    std::string refusal;
    if (!PackLayout::CheckTree(source, name, refusal))
    {
        CLog::GetInstance()->Log("internal", CLog::kError, "Error when installing downloaded preset pack:", refusal);
        return false;
    }

    // Folders named after a version of the library host go into its current folder.
    const std::string host(Preset::InstrumentTable::GetInfo(1).name);
    const std::string library = Preset::InstrumentTable::GetInstrumentNameById(Preset::InstrumentTable::kLibraryInstrumentId);
    // Collected before anything is merged, because the second loop adds and removes folders in the
    // directory being read here. With a host named "Abc", a folder "Abc 2" is merged into "Abc";
    // "Abc" itself and the library instrument's folder stay as they are.
    std::vector<fs::path> merged;
    if (!host.empty())
        for (fs::directory_iterator entry(presets, error), end; !error && entry != end; entry.increment(error))
        {
            const std::string folder = entry->path().filename().string();
            std::error_code status;
            if (entry->is_directory(status) && !entry->is_symlink(status) &&
                folder.find(host) != std::string::npos && folder != host && folder != library)
                merged.push_back(entry->path());
        }
    for (const fs::path& folder : merged)
    {
        fs::create_directories(presets / host, error);
        // The old folder is removed only once all of it was copied. This happens inside the
        // download folder, so no journal is needed yet.
        if (!error && CopyFolderContents(folder, presets / host))
            fs::remove_all(folder, error);
    }
    if (error)
    {
        CLog::GetInstance()->Log("internal", CLog::kError, "Error when installing downloaded preset pack:", error.message());
        return false;
    }

    // Everything the copies create is listed before it is made: a failure takes it back here,
    // a killed process at the next start (SweepUnfinishedInstallations).
    PackInstallJournal journal;
    std::string failure;
    // Named after this instance's temporary directory, so instances installing at the same time do
    // not share a journal.
    const std::string journalName =
        (mTemporaryDirectory.empty() ? RandomName() : mTemporaryDirectory.filename().string()) +
        PackInstallJournal::kExtension;
    // Must succeed before the first write to the user's folders; if the journal cannot be started,
    // nothing is copied.
    if (!journal.Begin(GetTemporaryFolder() / journalName, JournalRoots(GetInstallFolders()), failure))
    {
        CLog::GetInstance()->Log("internal", CLog::kError, "Error when installing downloaded preset pack:", failure);
        return false;
    }
    // The pack is not installed (no JSON file of it), so a file already there is the user's.
    if (!CopyFolderContents(presets, GetPresetsFolder(), ExistingFile::Keep, &journal))
    {
        // No pack folder, preset or JSON file of a pack that is not installed stays behind;
        // the download folder keeps everything for another try.
        journal.RollBack();
        return false;
    }
    // With the presets and the JSON file in place the pack counts as installed. Trouble with the
    // shared files or samples below therefore no longer undoes it and still ends in true.
    fs::remove_all(presets, error);
    // Only the folder named after the pack is taken from Shared, and CopyRecursive puts it under
    // the same name in the shared folder.
    const fs::path shared = source / "Shared" / name;
    if (fs::is_directory(LinkStatus(shared, error)))
    {
        fs::create_directories(GetSharedFolder(), error);
        if (!error && CopyRecursive(shared, GetSharedFolder(), ExistingFile::Keep, &journal))
            fs::remove_all(shared, error);
    }
    // Samples go straight into the samples folder, without a folder for the pack. While no samples
    // folder is set they stay in the download folder.
    const fs::path samples = source / "Samples";
    if (!mSamplesFolder.empty() && fs::is_directory(LinkStatus(samples, error)))
    {
        fs::create_directories(mSamplesFolder, error);
        if (!error && CopyFolderContents(samples, mSamplesFolder, ExistingFile::Keep, &journal))
            fs::remove_all(samples, error);
    }
    // Installed: what failed to copy of the shared files or samples stays in the download folder.
    journal.Commit();
    if (error)
        CLog::GetInstance()->Log("internal", CLog::kError, "Error when installing downloaded preset pack:", error.message());
    return true;
}

// Does nothing for a pack that is installed or still downloading. One not yet downloaded is only
// requested here; when it arrives, OnDownloadFinished queues it and the timer calls this method
// again to do the copying.
void SoundStoreController::InstallPack(int32_t productId, const std::string& name)
{
    CTiming timing("[SoundStore] InstallPack");
    ReportUsage("Install Pack", name);
    if (IsPackInstalled(productId) || IsDownloadRunning(productId))
        return;
    if (!IsPackDownloaded(productId))
    {
        StartDownload(productId, name, 1);
        return;
    }
    SetPackState(productId, Installing);
    // Runs from a timer too: nothing it meets may leave it.
    try
    {
        if (!InstallPackFiles(name))
        {
            // Back to what it is, with the reason in the log.
            ReportUsage("Error Installing", name);
            CLog::GetInstance()->Log("internal", CLog::kError, "Unknown error when installing downloaded preset pack");
            SetPackState(productId, NotInstalled);
            return;
        }
        if (productId == mCurrentPack.mProductId)
        {
            SetCurrentPackStage(CurrentPackStage::Installed);
            mInstallRequested = false;
        }
        // The presets entered for the preview came from the download folder, whose Presets folder
        // is gone by now, so this runs before the installed files are entered.
        RemoveMissingPresetFiles();
        // IsPackInstalled is true by now, so the presets are read from the user's folder, and this
        // time they are entered as visible.
        AddPackPresetsToDB(productId, false);
        SetDownloadActive(productId, false);
        RefreshPackState(productId);
    }
    catch (const fs::filesystem_error& e)
    {
        CLog::GetInstance()->Log("internal", CLog::kError, "Error when installing downloaded preset pack:", e.what());
        ReportUsage("Download Failed", name);
    }
    catch (...)
    {
        CLog::GetInstance()->Log("internal", CLog::kError, "Unknown error when installing downloaded preset pack");
        ReportUsage("Error Installing", name);
    }
}

// Installs at once only when the files are there and the stage is ReadyToInstall. During a
// download or a waiting retry the wish is just remembered in mInstallRequested; with the files
// missing it is remembered too and AdvanceCurrentPack is called.
void SoundStoreController::InstallCurrentPack()
{
    CTiming timing("[SoundStore] InstallCurrentPack");
    if (mCurrentPackStage == CurrentPackStage::Downloading || isTimerRunning(kRetryDownloadTimer))
    {
        mInstallRequested = true;
        return;
    }
    if (!CurrentPackFilesAvailable())
    {
        mInstallRequested = true;
        AdvanceCurrentPack();
        return;
    }
    if (mCurrentPackStage != CurrentPackStage::ReadyToInstall)
        return;
    if (IsCurrentPackInstalled())
    {
        SetCurrentPackStage(CurrentPackStage::Installed);
        return;
    }
    // Copied, so the reports below name the pack this call began with even if the current pack
    // changes on the way.
    const std::string name = mCurrentPack.mName;
    try
    {
        if (!InstallPackFiles(name))
        {
            CLog::GetInstance()->Log("internal", CLog::kError, "Unknown error when installing downloaded preset pack");
            ReportUsage("Error when installing current pack", name);
            mInstallRequested = false;
            return;
        }
        SetCurrentPackStage(CurrentPackStage::Installed);
        RemoveMissingPresetFiles();
        AddPackPresetsToDB(mCurrentPack.mProductId, false);
        mInstallRequested = false;
        ReportUsage("Install Current Free Pack", name);
    }
    catch (...)
    {
        CLog::GetInstance()->Log("internal", CLog::kError, "Unknown error when installing downloaded preset pack");
        ReportUsage("Error when installing current pack", name);
    }
}
}
