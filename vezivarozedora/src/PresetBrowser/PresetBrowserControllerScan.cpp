// The browser controller's life cycle (the start with its "DBUpdate" exchange, the timers on the
// message thread) and the scan that keeps the preset index in step with the preset folders.
// The background scan writes through a connection of its own, so the message thread's writes
// are never part of its transactions; every value is bound.
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/SqlText.h"

#include "basictools/CLog.h"
#include "basictools/CSingleton.h"
#include "basictools/Resources.h"
#include "basictools/SafeFile.h"
#include "basictools/pathutils.h"
#include "vezivarozedora/src/Accessibility/TextToSpeechManager.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Preset/InstrumentVariations.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/PresetBrowser/PresetDictionaries.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <climits>
#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <fstream>
#include <sstream>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace
{
using SqlText::Placeholders;
using SqlText::ParseNumber;
// Callers choose what an unreadable number means: processPresetsFiles leaves the file alone when
// the stored time gives no number, BumpUpdateCounter starts again at "0".
std::optional<uint64_t> ParseUnsigned(const std::string& text) { return SqlText::ParseWhole<uint64_t>(text); }

// SQLite's long-standing default allows 999 bound parameters in a statement, so ExecuteInChunks
// splits longer key lists at this size.
constexpr size_t kScanMaxBoundValues = 999;
// Pages of write-ahead log after which a commit checkpoints: the library's default, and what a
// scan of thousands of presets allows itself.
constexpr int kDefaultAutoCheckpointPages = 1000;
// With pages of 4096 bytes this lets the log grow to about 32 MB before a commit copies it back,
// against about 4 MB for the default. The setting belongs to a connection, and populateDatabase
// puts the default back at its end.
constexpr int kScanAutoCheckpointPages = 8000;

// The scan's connection, seen only by the thread that runs the scan.
struct ScanConnection
{
    // Compared with "this" in Db(), so another controller used on the same thread does not pick up
    // a connection that is not its own.
    const PresetBrowserController* mOwner = nullptr;
    // Not owned: it points at the local connection in StartBackgroundScan's task and is reset when
    // the task is done with it.
    Database* mDatabase = nullptr;
};
// Each thread has its own copy, and only the scan's task fills one. Db() can therefore read it
// without a lock, and on the message thread it stays empty.
thread_local ScanConnection tScanConnection;

using SqlText::NowSeconds;

// Seconds since 1970 of the file's last write; none when the system cannot tell.
std::optional<uint64_t> LastWriteSeconds(const fs::path& path)
{
    // The overload with an error code does not throw, so one unreadable file does not end the walk
    // of a whole folder.
    std::error_code error;
    const auto written = fs::last_write_time(path, error);
    if (error)
        return std::nullopt;
    // The epoch of file_clock is left to the implementation; to_sys moves the value to the system
    // clock, which counts from 1970. Whole seconds are kept because the index compares this number
    // for equality.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::file_clock::to_sys(written).time_since_epoch())
                             .count();
    // A time before 1970 becomes 0, since a negative count would turn into a huge unsigned number.
    return seconds < 0 ? 0 : static_cast<uint64_t>(seconds);
}

// A scan's owner: host, process id and the process's start time (ticks since boot), so that a
// reused process id is no owner.
std::string ProcessStartTime(const std::string& pid)
{
    // Linux gives each running process such a file with one line of fields. If it cannot be opened
    // the result is empty, and GetOwnerState reads that as a process that has ended.
    std::ifstream file("/proc/" + pid + "/stat");
    std::string line;
    if (!std::getline(file, line))
        return {};
    // The command name may hold blanks and parentheses: the fields follow its last ")".
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
        return {};
    // For "4242 (my (app)) S 1 ..." the text left here is " S 1 ...", so the first field read is
    // the state, which is field 3 of the line.
    std::istringstream fields(line.substr(close + 1));
    std::string state;
    fields >> state;
    // A zombie has ended; only its parent has not collected it yet.
    if (state == "Z" || state == "X")
        return {};
    std::string field;
    // The state was field 3, so counting goes on at 4; field 22 is the start time in clock ticks
    // since boot. A line that ends earlier gives the empty result.
    for (int i = 4; i <= 22 && (fields >> field); ++i)
        if (i == 22)
            return field;
    return {};
}

std::string HostName()
{
    // The array starts as zeros and gethostname gets one byte less than its size, so even a name
    // that was cut short ends with a zero.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return "unknown";
    return name;
}

// Gives for example "studio 4242 98765". GetOwnerState splits the text at blanks, so the order
// host, process id, start time must stay the same in both. When the start time cannot be read only
// two fields remain, and a reader then judges the mark as of unknown owner.
std::string ScanOwnerText()
{
    const std::string pid = std::to_string(::getpid());
    return HostName() + " " + pid + " " + ProcessStartTime(pid);
}

// What this process can tell about the owner named in a scan mark; IsScanToTakeOver turns it into
// a decision.
enum class OwnerState
{
    kUnknown, // another host's, or none named: only the mark's age tells
    kAlive,
    kGone,
};

// A process of this host that no longer runs (or whose id another process now has) is gone.
OwnerState GetOwnerState(const std::string& owner, std::string& pid)
{
    std::istringstream fields(owner);
    std::string host;
    std::string started;
    // A missing field, another host or a process id that is not all digits proves nothing about a
    // local process. The digit test also keeps other text out of the /proc path built from the id.
    if (!(fields >> host >> pid >> started) || host != HostName() || pid.empty() ||
        pid.find_first_not_of("0123456789") != std::string::npos)
        return OwnerState::kUnknown;
    // With the owner "studio 4242 98765", process 4242 must still have start time 98765. If the id
    // was given to a process started at 120000, or no such process runs and the text is empty, the
    // texts differ and the owner is gone.
    return ProcessStartTime(pid) == started ? OwnerState::kAlive : OwnerState::kGone;
}

// A scan is taken over when its process is gone, or when its mark stopped moving and no live
// process of this host owns it (a live one may be in a long step between its batches).
bool IsScanToTakeOver(const std::string& owner, uint64_t age, std::string& deadOwner)
{
    std::string pid;
    switch (GetOwnerState(owner, pid))
    {
    case OwnerState::kGone:
        deadOwner = pid;
        return true;
    case OwnerState::kAlive:
        return false;
    case OwnerState::kUnknown:
        break;
    }
    // Only an unknown owner gets here. An age equal to the lifetime still counts as moving; one
    // second more lets the scan be taken over.
    return age > static_cast<uint64_t>(PresetBrowserController::kScanMarkLifetimeSeconds);
}

// Only a file the system says is not there is gone; a status it cannot read (a folder that
// may not be entered, an I/O error) keeps the row.
bool IsDefinitelyAbsent(const std::string& path)
{
    std::error_code error;
    // symlink_status looks at the link itself and not at its target, so a link whose target is
    // missing still counts as present and keeps its row.
    const fs::file_status status = fs::symlink_status(path, error);
    // A missing file may be told through the error code or through the returned type, so both are
    // tested. not_a_directory means that a parent in the path is now a plain file, so nothing can
    // lie below it.
    if (error)
        return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
    return status.type() == fs::file_type::not_found;
}

// Used to compare bank names without regard to case. It works byte by byte, which in the default
// "C" locale changes the letters a to z only.
std::string Upper(const std::string& text)
{
    std::string upper = text;
    // The cast matters: toupper is undefined for negative values, which bytes above 127 are where
    // char is signed.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// One preset row as RemoveMissingPresetFiles needs it: the key to delete by and the path to look
// for.
struct KeyPath
{
    int64_t mKey = 0;
    std::string mPath;
};

// Row callback in the form sqlite3_exec uses, where 0 asks for the next row. A row with a NULL or
// with a key that is no number is left out, so it cannot be deleted by mistake.
int CollectKeyPath(void* context, int columnCount, char** values, char** /*names*/)
{
    if (columnCount == 2 && values[0] && values[1])
        if (const std::optional<int64_t> key = ParseNumber(values[0]))
            static_cast<std::vector<KeyPath>*>(context)->push_back({*key, values[1]});
    return 0;
}

// Fills the map from file path to the stored time and key, both kept as text. NULL columns become
// empty texts, because a std::string must not be built from a null pointer.
int CollectKnownPresetFiles(void* context, int columnCount, char** values, char** /*names*/)
{
    if (columnCount == 3 && values[0])
        (*static_cast<PresetBrowserController::KnownPresetFiles*>(context))[values[0]] = {
            values[1] ? values[1] : "", values[2] ? values[2] : ""};
    return 0;
}

// Runs the statement "<head> (?, ...)<tail>" over the values in chunks the library accepts.
void ExecuteInChunks(Database& database, const std::string& head, const std::string& tail,
                     const std::vector<int64_t>& keys)
{
    // 2000 keys run as three statements with 999, 999 and 2 values, and an empty list runs none.
    // The statements are separate, so a caller that needs all or nothing opens a transaction
    // around the call.
    for (size_t first = 0; first < keys.size(); first += kScanMaxBoundValues)
    {
        const size_t count = std::min(kScanMaxBoundValues, keys.size() - first);
        SqlValues values(keys.begin() + static_cast<std::ptrdiff_t>(first),
                         keys.begin() + static_cast<std::ptrdiff_t>(first + count));
        database.Execute(head + " (" + Placeholders(count) + ")" + tail, values);
    }
}
}

// A file found by the walk and not yet written. processPresetsFiles collects these while it reads
// the disk, and WritePendingFiles stores them afterwards, so no transaction is open during the
// slow reading.
struct PresetBrowserController::PendingPresetFile
{
    uint64_t mTime = 0;
    std::string mText; // the stored key of a changed file, the path of a new one
    // Left at its default values when the preset could not be read; the entry is still written,
    // with the file's time.
    PresetDataId mId;
};

// Picks the connection by the calling thread: the scan's own inside its task, the model's anywhere
// else. Code that may run on either thread must call this at the moment of the write and not keep
// the reference for later.
Database& PresetBrowserController::Db()
{
    if (tScanConnection.mOwner == this && tScanConnection.mDatabase != nullptr)
        return *tScanConnection.mDatabase;
    return GetModel().GetDatabase();
}

// Built at the first call and kept for the controller's life.
Accessibility::TextToSpeechManager& PresetBrowserController::GetTextToSpeech()
{
    if (!mTextToSpeech)
        mTextToSpeech = std::make_unique<Accessibility::TextToSpeechManager>();
    return *mTextToSpeech;
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void PresetBrowserController::InitFilterControllers(bool scanInBackground)
{
    // Set before anything is written, because addPresetFromFile and PurgeUnusedEntries open no
    // transaction of their own while this flag is true.
    mScanRunning.store(scanInBackground);
    PresetBrowserModel& model = GetModel();
    if (mResourcesFolder.empty())
        mResourcesFolder = CSingleton<Resources>::GetInstance()->GetResourcesFolder();
    const uint64_t now = Now();
    std::string deadOwner;
    PresetBrowserModel::ScanMark seen;
    bool taken = false;
    // The predicate below decides from the mark whether this instance may scan. Scanning needs
    // both a successful call and taken being true; any other outcome makes this instance a
    // follower.
    const int code = model.ClaimDBUpdateStatus(
        ScanOwnerText(),
        [&](const PresetBrowserModel::ScanMark& mark) {
            // The distance is taken in both directions: after a clock was set back the mark may
            // lie in the future, and a plain unsigned subtraction would wrap. With now at 1000 and
            // the mark at 1030 the age is 30.
            const uint64_t age = now > mark.mTimestamp ? now - mark.mTimestamp : mark.mTimestamp - now;
            // "0" is what populateDatabase writes at its end, so such a mark is free. Any other
            // value belongs to a scan and is judged by its owner and age.
            return mark.mValue == "0" || IsScanToTakeOver(mark.mOwner, age, deadOwner);
        },
        true, seen, taken);
    mFirstRefreshPending.store(true);
    if (taken && !deadOwner.empty())
        CLog::GetInstance()->Log("database", CLog::kWarning, "The preset scan of process ", deadOwner,
                                 " ended before it finished: the preset folders are scanned again");
    if (code != Database::kOk || !taken)
    {
        // Another instance fills the database (or the mark could not be read): only follow it,
        // and see its end.
        mScanRunning.store(false);
        // Makes RunPeriodicCheck ask FollowOtherScan at each tick until the other scan ends or is
        // taken over.
        mUpdatePending = true;
        // JUCE timers fire through the message manager, so without one there is nothing to start.
        if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
            startTimer(kScanTimer, kIdlePollMs);
    }
    else if (!scanInBackground)
    {
        // Runs to its end on this thread, so the filters built below already see the whole index.
        populateDatabase(true);
        // Other instances' changes are still followed.
        if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
            startTimer(kScanTimer, kIdlePollMs);
    }
    else
        StartBackgroundScan();

    // The order must match the filters array below, as entry i initialises controller i. "Packs"
    // stands twice because the last entry serves the grid's own bank filter.
    mFilterDescriptors = {
        {"Packs", "pack", "Banks", "p", {}, {}, 0, false, false},
        {"Types_V2", "type_v2", "Types", "t", {}, {}, 0, true, false},
        {"Subtypes_V2", "subtype_v2", "Subtypes", "st", {}, {}, 0, true, false},
        {"Variations", "instrument_variation_key_id", "Instruments", "v", {}, {}, 0, true, false},
        {"Characteristics", {}, "Styles", "c", {}, {}, 0, true, true},
        {"Tags", {}, "Tags", "ta", {}, {}, 0, true, true},
        {"Sound_Designers", "sound_designer", "Sound Designers", "sd", {}, {}, 0, false, false},
        {"Packs", "pack", "Banks", "p", {}, {}, 0, false, false},
    };
    // Types and subtypes know each other before either is initialised or filled.
    mTypesController.SetSubtypesController(&mSubtypesController);
    mSubtypesController.SetTypesController(&mTypesController);
    SmartFilledController* const filters[] = {&mPacksController,          &mTypesController,
                                              &mSubtypesController,       &mVariationsController,
                                              &mCharacteristicsController, &mTagsController,
                                              &mDesignersController,      &mGridPacksController};
    for (size_t i = 0; i < mFilterDescriptors.size(); ++i)
    {
        filters[i]->Init(mFilterDescriptors[i], this);
        if (filters[i] == &mVariationsController)
        {
            // The filter for variations is shown only if the product's own instrument is known and
            // its variations count as instruments; an instrument that is not found hides it.
            const Preset::InstrumentVariation* own =
                Preset::InstrumentVariations::Find(Preset::InstrumentTable::kOwnInstrumentId);
            mVariationsFilterShown = own != nullptr && own->variationsAreInstruments;
            mVariationsController.SetVisible(mVariationsFilterShown);
        }
    }
    // Only now are all eight controllers initialised, which a pass over the filters relies on.
    Refilter(true);
    BuildLibraryTree();
}

void PresetBrowserController::StartBackgroundScan()
{
    // All flags are set before the task exists. Set later, they could overwrite what a quick task
    // had already stored, such as the false at its end.
    mScanRunning.store(true);
    mCancelScan.store(false);
    {
        std::lock_guard<std::mutex> lock(mDeferredWritesMutex);
        // From here RunOrDeferWrite queues the browser's writes. The scan runs them between its
        // batches, so the two connections do not compete for the write lock.
        mScanTakesWrites = true;
    }
    const std::string path = mDatabasePath;
    mScanTask = std::async(std::launch::async, [this, path] {
        try
        {
            Database::Options options;
            // The model has the same file open, so this second connection is opened without leave
            // to replace it.
            options.replaceDamaged = false;
            Database connection(path, options);
            // From this line Db() on this thread returns the scan's connection, so the scan's
            // methods need no parameter for it.
            tScanConnection = {this, &connection};
            populateDatabase(false);
            // Runs what was queued during the scan and ends the queueing in the same locked step.
            // It must come before the connection is unset, as the writes reach it through Db().
            RunDeferredWrites(true);
            // The pointer is cleared while the connection still lives; the connection itself
            // closes at the end of the try block.
            tScanConnection = {};
        }
        catch (const std::exception& e)
        {
            tScanConnection = {};
            CLog::GetInstance()->Log("database", CLog::kError, "The preset folders were not scanned: ", e.what());
            // Without its connection the writes wait for the message thread.
            std::lock_guard<std::mutex> lock(mDeferredWritesMutex);
            // Later writes now run directly. Those already queued stay until
            // RunDeferredWrites(true) is called once the task's future has been collected.
            mScanTakesWrites = false;
        }
        // Last step of the task, after its connection has closed on either path.
        mScanRunning.store(false);
    });
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        startTimer(kScanTimer, kScanPollMs);
}

// A clock supplied in mNowSeconds takes the place of the system's when the age of a scan mark is
// judged.
uint64_t PresetBrowserController::Now() const
{
    return mNowSeconds ? mNowSeconds() : NowSeconds();
}

// True means that the waiting is over, because the scan was taken over or the other one has
// finished; RunPeriodicCheck then skips the rest of its tick. False means that the next tick asks
// again.
bool PresetBrowserController::FollowOtherScan()
{
    PresetBrowserModel& model = GetModel();
    const uint64_t now = Now();
    std::string deadOwner;
    // Unlike the test at the start, a finished mark is not claimed here: the other instance has
    // just scanned the folders, so its result only needs to be read.
    const auto due = [&](const PresetBrowserModel::ScanMark& mark) {
        if (mark.mValue == "0")
            return false;
        const uint64_t age = now > mark.mTimestamp ? now - mark.mTimestamp : mark.mTimestamp - now;
        return IsScanToTakeOver(mark.mOwner, age, deadOwner);
    };
    // Plain reads first: a claim takes the write lock, which the live scanner holds in turns.
    PresetBrowserModel::ScanMark seen;
    // Filled because GetStatus reports a time with each value; the age is judged by the time of
    // the status mark alone.
    uint64_t ownerTime = 0;
    if (model.GetStatus(PresetBrowserModel::kDBUpdateStatus, seen.mValue, seen.mTimestamp) != Database::kOk ||
        model.GetStatus(PresetBrowserModel::kDBUpdateOwnerStatus, seen.mOwner, ownerTime) != Database::kOk)
        return false;
    bool taken = false;
    int code = Database::kOk;
    // The plain reads only say whether a claim is worth trying. The same test goes with the claim,
    // since the owner may have moved its mark or finished in the meantime.
    if (due(seen))
        code = model.ClaimDBUpdateStatus(ScanOwnerText(), due, false, seen, taken);
    // A failed claim leaves mUpdatePending set, so the next tick tries again.
    if (code != Database::kOk)
        return false;
    if (taken)
    {
        if (!deadOwner.empty())
            CLog::GetInstance()->Log("database", CLog::kWarning, "The preset scan of process ", deadOwner,
                                     " ended before it finished: the preset folders are scanned again");
        else
            CLog::GetInstance()->Log("database", CLog::kWarning, "The preset scan of ",
                                     seen.mOwner.empty() ? std::string("another instance") : seen.mOwner,
                                     " has not moved for more than ", kScanMarkLifetimeSeconds,
                                     " s: the preset folders are scanned again");
        mUpdatePending = false;
        StartBackgroundScan();
        return true;
    }
    // The other scan is still at work and its mark is fresh or its process alive.
    if (seen.mValue != "0")
        return false;
    // The other instance's scan ended: what this one shows and holds is read now, once.
    mUpdatePending = false;
    mFirstRefreshPending.store(false);
    // A scanning instance does this inside populateDatabase; one that only followed has to catch
    // up here, before the lists are filled.
    CheckVariationsOnDB();
    Refilter(true);
    RefreshResults(true, true);
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        startTimer(kPlaylistImportTimer, kPlaylistImportMs);
    else
        ImportLegacyPlaylists();
    return true;
}

void PresetBrowserController::TouchScanMark()
{
    // The interval is measured with the steady clock, which a change of the system time does not
    // move. The stored value must be system time, because other processes compare it with theirs.
    const auto now = std::chrono::steady_clock::now();
    if (now - mLastMarkTouch < std::chrono::seconds(10))
        return;
    mLastMarkTouch = now;
    // The test for '1' keeps a late call from giving a new time to a mark that is already
    // finished.
    Db().Execute("UPDATE Status SET timestamp = ? WHERE name = ? AND value = '1'",
                 {std::to_string(NowSeconds()), std::string(PresetBrowserModel::kDBUpdateStatus)});
}

// Showing only sets the flag. Hiding also drops each pointer into the views, so that a later
// refresh does not reach a component that has been destroyed.
void PresetBrowserController::SetBrowserVisible(bool visible)
{
    mBrowserVisible = visible;
    if (visible)
        return;
    // The views are going: the library tree's nodes keep no pointer to their buttons.
    mBrowserView = nullptr;
    mPlaylistListView = nullptr;
    mPlaylistComponent = nullptr;
    mLibraryRoot.ForgetViews();
    for (SmartFilledController* filter :
         std::initializer_list<SmartFilledController*>{&mTypesController, &mSubtypesController,
                                                       &mCharacteristicsController, &mVariationsController,
                                                       &mTagsController, &mDesignersController, &mPacksController,
                                                       &mGridPacksController})
        filter->DetachComponents();
}

// Ends a running scan early and waits for it. The timer stops first, so no later tick looks at the
// task; a second call returns at the valid() test, because get() leaves the future empty.
void PresetBrowserController::StopTimersAndTask()
{
    stopTimer(kScanTimer);
    stopTimer(kBrowseTimer);
    if (!mScanTask.valid())
        return;
    // The scan looks at this between files, folders and batches, so the wait below lasts until the
    // next such point.
    mCancelScan.store(true);
    mScanTask.get();
    // Writes may remain if the task failed before it could run them. They now run on this thread,
    // through the model's connection.
    RunDeferredWrites(true);
}

// Lets the scan finish its work, where StopTimersAndTask cuts it short.
void PresetBrowserController::WaitForScan()
{
    if (!mScanTask.valid())
        return;
    // Must be set before the wait. The scan pauses until the message thread has refiltered, and
    // that thread is blocked in get() here; without the flag each would wait for the other.
    mScanAwaited.store(true);
    mScanTask.get();
    mScanAwaited.store(false);
    RunDeferredWrites(true);
}

void PresetBrowserController::timerCallback(int timerId)
{
    if (timerId == kBrowseTimer)
    {
        // JUCE timers repeat until stopped, so this one is stopped first to load a single preset
        // for each start.
        stopTimer(kBrowseTimer);
        // A row that cannot be loaded leaves the selection as it is; the loader logged why.
        try
        {
            PresetBrowserModel& model = GetModel();
            // A selected row goes before the browse position. The position is reset only after
            // loading, so a load that throws leaves it in place.
            if (model.GetCurrentRow() >= 0)
                LoadResultRow(model.GetCurrentRow());
            else if (model.GetCurrentPresetIndex() >= 0)
                LoadResultRow(model.GetCurrentPresetIndex());
            model.ResetBrowseCursor();
        }
        catch (...)
        {
        }
        return;
    }
    if (timerId == kPlaylistImportTimer)
    {
        stopTimer(kPlaylistImportTimer);
        try
        {
            ImportLegacyPlaylists();
        }
        catch (const std::exception& e)
        {
            CLog::GetInstance()->Log("database", CLog::kError, e.what());
        }
        catch (...)
        {
            CLog::GetInstance()->Log("database", CLog::kError,
                                     "Unknown Exception catched in PresetBrowserController::timerCallback");
        }
        return;
    }
    if (timerId != kScanTimer)
        return;

    // The future stays valid until get() is called on it, so this branch serves the whole time
    // from the start of a scan to the tick that collects it.
    if (mScanTask.valid())
    {
        // A wait of zero only asks for the state and does not block the message thread.
        if (mScanTask.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        {
            mScanTask.get();
            // Comes before the lists are filled, so that they include writes the task did not get
            // to.
            RunDeferredWrites(true);
            Refilter(true);
            RefreshResults(true, true);
            mRefilterRequested.store(false);
            // Starting a timer that already runs changes its interval: the quick polling of a scan
            // gives way to the slower check for other instances.
            startTimer(kScanTimer, kIdlePollMs);
            startTimer(kPlaylistImportTimer, kPlaylistImportMs);
        }
        else if (mRefilterRequested.load())
        {
            // The scan waits for this before it goes on with the next product folder.
            Refilter(true);
            // Cleared only after Refilter has returned, because clearing it releases the waiting
            // scan to go on reading and writing.
            mRefilterRequested.store(false);
            RefreshResults(true, true);
        }
        return;
    }
    // No task is left, but a request may be: a synchronous populateDatabase leaves the flag set
    // when it changed something.
    if (mRefilterRequested.load())
    {
        Refilter(true);
        mRefilterRequested.store(false);
        RefreshResults(true, true);
        return;
    }

    try
    {
        RunPeriodicCheck();
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance()->Log("database", CLog::kError, e.what());
    }
    catch (...)
    {
        CLog::GetInstance()->Log("database", CLog::kError,
                                 "Unknown Exception catched in PresetBrowserController::timerCallback");
    }
}

// The idle tick: follow another instance's scan, notice changes by the counter, and mend rows left
// incomplete. The lists are refreshed once at the end, however many of the checks found something.
void PresetBrowserController::RunPeriodicCheck()
{
    if (mUpdatePending && FollowOtherScan())
        return;
    bool changed = false;
    std::string counter;
    uint64_t timestamp = 0;
    // Only a difference matters, not which number is larger, so a counter that was reset to "0" or
    // wrapped is noticed as well.
    if (GetModel().GetStatus(PresetBrowserModel::kUpdateCounterStatus, counter, timestamp) == Database::kOk &&
        counter != mLastUpdateCounter)
    {
        mLastUpdateCounter = counter;
        changed = true;
    }
    std::vector<std::string> uncategorised;
    Db().Execute("SELECT key_id FROM Instruments WHERE category_id IS NULL", SqlValues{}, CollectValues, &uncategorised);
    if (!uncategorised.empty())
    {
        CLog::GetInstance()->Log("database", CLog::kWarning, "Categories invalid, refresh instrument id on database.");
        // Instrument ids are 32 bits wide; a key outside 1 to 4294967295 is skipped, as the cast
        // would turn it into some other instrument's id.
        for (const std::string& key : uncategorised)
            if (const std::optional<int64_t> id = ParseNumber(key); id && *id > 0 && *id <= UINT32_MAX)
                EnsureInstrument(static_cast<uint32_t>(*id));
        changed = true;
    }
    std::vector<std::string> invalid;
    // Finds presets of named instruments that still carry one of the four general variation names;
    // DISTINCT yields a path once even if several rows hold it.
    Db().Execute("SELECT DISTINCT pi.file_path FROM Preset_Id pi INNER JOIN Instruments i ON i.key_id = "
                 "pi.instrument_key INNER JOIN Variations v ON v.key_id = pi.instrument_variation_key_id WHERE i.name "
                 "!='' AND v.name IN ('Undefined', 'Dual', 'Split', 'Multi')",
                 SqlValues{}, CollectValues, &invalid);
    bool reread = false;
    for (const std::string& path : invalid)
    {
        // A file whose variation stays invalid after one reading would be read every 5 s.
        if (!mVariationsReread.insert(path).second)
            continue;
        CLog::GetInstance()->Log("database", CLog::kWarning, path, " with variations invalid : update on database.");
        UpdatePresetVariationFromFile(path);
        reread = true;
    }
    if (reread)
    {
        // Once after all the files and not once for each, since it looks at the database as a
        // whole.
        CheckVariationsOnDB();
        changed = true;
    }
    if (changed)
    {
        Refilter(true);
        RefreshResults(true, true);
    }
}

// Runs the write at once, or hands it to the scan while one is taking writes. The function may run
// later and on the scan's thread, so it must own copies of what it uses and call Db() itself.
void PresetBrowserController::RunOrDeferWrite(std::function<void()> write)
{
    {
        std::lock_guard<std::mutex> lock(mDeferredWritesMutex);
        if (mScanTakesWrites)
        {
            mDeferredWrites.push_back(std::move(write));
            mDeferredWritesPending.store(true);
            return;
        }
    }
    // Runs after the lock is released, so a write that itself calls RunOrDeferWrite does not block
    // on the mutex.
    write();
}

void PresetBrowserController::RunDeferredWrites(bool last)
{
    // Called for each file of the walk, so the usual case costs one atomic read. The last call
    // goes on even with nothing queued, because it must also end the queueing.
    if (!last && !mDeferredWritesPending.load())
        return;
    for (;;)
    {
        // The queue is swapped out under the lock and run without it, so the message thread can
        // add writes meanwhile without waiting. The loop then looks again until it finds the queue
        // empty.
        std::vector<std::function<void()>> writes;
        {
            std::lock_guard<std::mutex> lock(mDeferredWritesMutex);
            if (mDeferredWrites.empty())
            {
                mDeferredWritesPending.store(false);
                // Done under the same lock that found the queue empty. Between two separate steps
                // a write could be queued that no one would run.
                if (last)
                    mScanTakesWrites = false;
                return;
            }
            writes.swap(mDeferredWrites);
        }
        for (const auto& write : writes)
        {
            // A write that throws is logged and the following ones still run, in the order they
            // were queued.
            try
            {
                write();
            }
            catch (const std::exception& e)
            {
                CLog::GetInstance()->Log("database", CLog::kError, "A write of the browser failed: ", e.what());
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The scan

void PresetBrowserController::populateDatabase(bool synchronous)
{
    // The flag tells what this run changed.
    mRefilterRequested.store(false);
    if (!mCancelScan.load())
    {
        try
        {
            // A scan commits hundreds of batches: in WAL mode NORMAL syncs at checkpoints only,
            // which keeps the file consistent and leaves at worst the last batches to a rescan.
            Db().Execute("PRAGMA synchronous=NORMAL");
            // Each checkpoint syncs twice; the run's own end checkpoints what is left.
            Db().Execute("PRAGMA wal_autocheckpoint=" + std::to_string(kScanAutoCheckpointPages));
            // Before the known files are read, so that rows of deleted files are not among them.
            RemoveMissingPresetFiles();
            const std::string root = pathutils::GetParentFolder(mDatabasePath);
            if (root.empty())
                return;
            CheckVariationsOnDB();
            // Shared by the folder scans below; each file met takes its entry out.
            KnownPresetFiles known;
            Db().Execute("SELECT file_path, time_last_save, key_id FROM Preset_Id", SqlValues{},
                         CollectKnownPresetFiles, &known);

            const std::string own = root + "/" + kOwnProductFolder;
            std::error_code error;
            // The own product's folder goes first, so its presets can be shown while the others
            // are still being read.
            if (fs::is_directory(own, error) &&
                processPresetsFiles(pathutils::ToUtf8Path(own, true), synchronous, known, {}, true, false))
            {
                BumpUpdateCounter();
                // In a background scan the next folder waits until the message thread has answered
                // this request.
                mRefilterRequested.store(true);
            }
            RepairUndefinedVariations();

            bool otherChanged = false;
            ScanProductFolders(root, own, known, synchronous, otherChanged);
            // Compared as canonical paths, so that two spellings of one folder do not lead to a
            // second scan.
            if (!mFactoryPresetsRoot.empty() &&
                pathutils::ToUtf8Path(mFactoryPresetsRoot, true) != pathutils::ToUtf8Path(root, true))
            {
                // While this is set, presets are read without permission to change them and stale
                // temporary files are left where they are.
                mScanReadsOnly = true;
                ScanProductFolders(mFactoryPresetsRoot, {}, known, synchronous, otherChanged);
                mScanReadsOnly = false;
            }

            if (otherChanged || mRefilterRequested.load())
            {
                mRefilterRequested.store(true);
                // With a database that is new, ScanProductFolders has already raised the counter
                // after each folder; with an older one, this single step covers them all.
                if (otherChanged && mDatabaseExistedBefore)
                    BumpUpdateCounter();
            }
            else
                mRefilterRequested.store(false);

            if (!mCancelScan.load())
            {
                FixMissingTypes();
                LoadFeaturedPresets();
                RepairUndefinedVariations();
                LoadDescriptions();
                RenameLegacyTypes();
            }
        }
        catch (const std::exception& e)
        {
            CLog::GetInstance()->Log("database", CLog::kError, "Error during populateDatabase: ", e.what());
        }
    }
    Database& database = Db();
    const std::string now = std::to_string(NowSeconds());
    // The value "0" is what FollowOtherScan in other instances waits for and what lets the next
    // start claim the scan.
    database.Execute("INSERT OR REPLACE INTO Status (name, value, timestamp) VALUES (?, ?, ?)",
                     {std::string(PresetBrowserModel::kDBUpdateStatus), std::string("0"), now});
    database.Execute("INSERT OR REPLACE INTO Status (name, value, timestamp) VALUES (?, ?, ?)",
                     {std::string(PresetBrowserModel::kUpdateCounterStatus), std::string("0"), now});
    // A finished mark has no owner.
    database.Execute("DELETE FROM Status WHERE name = ?", {std::string(PresetBrowserModel::kDBUpdateOwnerStatus)});
    // A passive checkpoint copies what it can and does not wait for readers or writers.
    database.Checkpoint(Database::kCheckpointPassive);
    // A synchronous run uses the model's connection, which lives on, so the scan's large limit
    // must not stay with it.
    database.Execute("PRAGMA wal_autocheckpoint=" + std::to_string(kDefaultAutoCheckpointPages));
    mFirstRefreshPending.store(false);
    // The background run's timer 2 is started by timer 0 once it has seen the task end.
    if (synchronous && juce::MessageManager::getInstanceWithoutCreating() != nullptr &&
        juce::MessageManager::getInstanceWithoutCreating()->isThisTheMessageThread())
        startTimer(kPlaylistImportTimer, kPlaylistImportMs);
}

// Calls processPresetsFiles for each folder directly below root. otherChanged is only ever set to
// true here, so one variable can gather the result of two roots.
void PresetBrowserController::ScanProductFolders(const std::string& root, const std::string& ownFolder,
                                                 KnownPresetFiles& known, bool synchronous, bool& otherChanged)
{
    std::error_code error;
    const std::string skip = ownFolder.empty() ? std::string() : pathutils::ToUtf8Path(ownFolder, true);
    // The iterator advances through the error code, so a failure ends the loop quietly instead of
    // throwing.
    for (fs::directory_iterator entry(root, error), end; !error && entry != end; entry.increment(error))
    {
        if (mCancelScan.load())
            return;
        std::error_code status;
        if (!entry->is_directory(status))
            continue;
        const std::string folder = pathutils::ToUtf8Path(entry->path().string(), true);
        // This folder was scanned first by populateDatabase; both sides are canonical texts, so a
        // plain comparison is enough.
        if (!skip.empty() && folder == skip)
            continue;
        if (processPresetsFiles(folder, synchronous, known, {}, true, false))
        {
            otherChanged = true;
            // On the first fill each finished folder is announced at once, so the list grows as
            // the scan goes on. Later scans report once at the end.
            if (!mDatabaseExistedBefore)
            {
                mRefilterRequested.store(true);
                BumpUpdateCounter();
            }
        }
    }
}

// Walks two levels of folders, the second being the bank, and compares each file with known. Files
// are first collected and read, then written together by WritePendingFiles. It returns true when
// something was handed over for writing, and false after a cancel during the walk, in which case
// nothing collected is written.
bool PresetBrowserController::processPresetsFiles(const std::string& folder, bool noWait, KnownPresetFiles& known,
                                                  const std::string& packFilter, bool batched, bool hidden)
{
    std::error_code error;
    if (!fs::is_directory(folder, error))
    {
        CLog::GetInstance()->Log("preset", CLog::kError, __FILE__, ":", __LINE__,
                                 " [DIR NOT FOUND] Cannot process presets ", folder);
        return false;
    }
    // Gives the message thread time to show the last folder. A cancel or a thread blocked in
    // WaitForScan ends the pause, since nobody would then clear the request.
    if (!noWait)
        while (mRefilterRequested.load() && !mCancelScan.load() && !mScanAwaited.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (mCancelScan.load())
        return false;

    const std::string filter = Upper(packFilter);
    std::vector<PendingPresetFile> changed;
    std::vector<PendingPresetFile> added;
    PresetDictionaries dictionaries;
    // Errors end the walk of that folder only: a root or bank that cannot be read is left out,
    // and its rows stay.
    for (fs::directory_iterator level1(folder, error), end; !error && level1 != end; level1.increment(error))
    {
        std::error_code status;
        if (!level1->is_directory(status))
            continue;
        std::error_code error2;
        for (fs::directory_iterator level2(level1->path(), error2); !error2 && level2 != end; level2.increment(error2))
        {
            if (!level2->is_directory(status))
                continue;
            const std::string bank = level2->path().filename().string();
            if (!filter.empty() && Upper(bank) != filter)
                continue;
            std::error_code error3;
            for (fs::directory_iterator level3(level2->path(), error3); !error3 && level3 != end;
                 level3.increment(error3))
            {
                if (mCancelScan.load())
                    return false;
                // Here too, so that a change made by the user does not wait for a large folder to
                // be read; no transaction of the scan is open during the walk.
                RunDeferredWrites(false);
                if (!level3->is_regular_file(status))
                    continue;
                std::string name = level3->path().filename().string();
                std::replace(name.begin(), name.end(), '\\', '/');
                if (SafeFile::IsTemporaryName(name))
                {
                    // Never a preset: a save under way, or the leftover of one that was killed.
                    if (!mScanReadsOnly)
                        SafeFile::RemoveIfStale(level3->path().string(), static_cast<int64_t>(NowSeconds()));
                    continue;
                }
                if (name.size() > 1 && name[0] == '.')
                    continue;
                // Built from the given folder text, because known is searched by exact text: the
                // same file spelled in another way would count as new.
                const std::string path =
                    folder + "/" + level1->path().filename().string() + "/" + bank + "/" + name;
                const std::optional<uint64_t> time = LastWriteSeconds(level3->path());
                // A file whose time cannot be read is left for another scan, and its row stays as
                // it is.
                if (!time)
                    continue;
                if (const auto stored = known.find(path); stored != known.end())
                {
                    const std::optional<uint64_t> storedTime = ParseUnsigned(stored->second.first);
                    if (!storedTime)
                        continue;
                    // Any difference counts, not only a newer time. A backup copied over the
                    // preset may carry 1700000000 where 1700000100 is stored, and must still be
                    // read again.
                    if (*storedTime != *time)
                    {
                        // Added before reading, so that a file that cannot be read also gets its
                        // new time stored and is not read again at each scan.
                        changed.push_back({*time, stored->second.second, PresetDataId()});
                        if (PresetData::ReadPresetId(path, changed.back().mId, !mScanReadsOnly))
                            dictionaries.Add(changed.back().mId);
                        else
                            changed.back().mId = PresetDataId();
                    }
                    // The path is dealt with; a second pass over the same tree must go by the
                    // disk's remaining entries only.
                    known.erase(stored);
                }
                else
                {
                    added.push_back({*time, path, PresetDataId()});
                    PresetDataId& id = added.back().mId;
                    if (PresetData::ReadPresetId(path, id, !mScanReadsOnly))
                    {
                        // Set before the dictionaries take the id, so that the file name used as
                        // designer gets its entry and addPresetFromFile finds its key.
                        if (id.mSoundDesigner.empty())
                            id.mSoundDesigner = name;
                        dictionaries.Add(id);
                    }
                    else
                        id = PresetDataId();
                }
            }
        }
    }
    return WritePendingFiles(changed, added, dictionaries, batched, hidden);
}

// Stores the names first, then the changed and the new files. When batched, the work is split into
// transactions of kRowsPerTransaction files; otherwise none is opened here. It returns true
// whenever there was something to write, even if a cancel cut it short.
bool PresetBrowserController::WritePendingFiles(std::vector<PendingPresetFile>& changed,
                                                std::vector<PendingPresetFile>& added,
                                                const PresetDictionaries& dictionaries, bool batched, bool hidden)
{
    if (changed.empty() && added.empty())
        return false;
    Database& database = Db();
    {
        // The names are committed before any preset, because the rows look up their keys by name.
        // The block ends this transaction before the next one begins.
        std::unique_ptr<Database::Transaction> transaction;
        if (batched)
            transaction = std::make_unique<Database::Transaction>(database, true);
        dictionaries.WriteTo(*this);
        if (transaction)
            transaction->Commit();
    }
    std::unique_ptr<Database::Transaction> transaction;
    if (batched)
        transaction = std::make_unique<Database::Transaction>(database, true);
    size_t written = 0;
    bool cancelled = false;
    // Cancel is looked at per file and per batch; what was written stays committed.
    const auto wrote = [&] {
        // Counts each file handled, including one whose key could not be read. At every multiple
        // of kRowsPerTransaction the batch is committed.
        ++written;
        if (!batched || written % kRowsPerTransaction != 0)
            return;
        // The order matters: after the commit no transaction is open, so the scan mark and the
        // browser's queued writes are stored by themselves, and only then does the next batch
        // begin.
        transaction->Commit();
        if (mBatchCommitObserver)
            mBatchCommitObserver(written);
        TouchScanMark();
        RunDeferredWrites(false);
        transaction = std::make_unique<Database::Transaction>(database, true);
    };
    for (PendingPresetFile& file : changed)
    {
        if ((cancelled = mCancelScan.load()))
            break;
        if (const std::optional<int64_t> key = ParseNumber(file.mText))
            updatePresetFromFile(file.mId, *key, file.mTime, hidden);
        wrote();
    }
    for (PendingPresetFile& file : added)
    {
        // A cancel seen in the first loop also keeps this one from starting.
        if (cancelled || (cancelled = mCancelScan.load()))
            break;
        addPresetFromFile(file.mId, file.mText, file.mTime, false, hidden);
        wrote();
    }
    // Commits the last, partly filled batch, also after a cancel.
    if (transaction)
    {
        transaction->Commit();
        if (mBatchCommitObserver)
            mBatchCommitObserver(written);
    }
    RunDeferredWrites(false);
    return true;
}

// Deletes the rows whose files are gone, and factory rows that lie outside the folders in use,
// then the names nobody refers to any more. All keys are collected before the first delete, so a
// cancel during the check of the files changes nothing.
void PresetBrowserController::RemoveMissingPresetFiles()
{
    Database& database = Db();
    SqlValues values;
    // The condition and its bound values are built together; the three queries below share both,
    // so an added placeholder would have to come with its own value.
    const std::string condition = BuildInstrumentCondition(values);
    // The count only sizes the list in advance; the rows themselves come from the next query.
    uint64_t count = 0;
    database.Execute("SELECT COUNT(*) FROM Preset_Id pi JOIN Packs p ON p.key_id = pi.pack WHERE " + condition, values,
                     CollectCount, &count);
    std::vector<KeyPath> rows;
    rows.reserve(static_cast<size_t>(count));
    database.Execute("SELECT pi.key_id, pi.file_path FROM Preset_Id pi JOIN Packs p ON p.key_id = pi.pack WHERE " +
                         condition + " ORDER BY pi.file_path",
                     values, CollectKeyPath, &rows);
    std::vector<int64_t> missing;
    for (const KeyPath& row : rows)
    {
        if (mCancelScan.load())
            return;
        if (IsDefinitelyAbsent(row.mPath))
            missing.push_back(row.mKey);
    }
    // Factory rows of a bundle that moved or of another copy of it: the bundle in use is indexed
    // where it lies, so each factory preset is listed once.
    if (!mFactoryPresetsRoot.empty())
    {
        // The slash test keeps "/a/PresetsOld/x" from counting as inside "/a/Presets", which it
        // matches in its first ten characters. It expects a folder without a trailing slash, which
        // canonical provides.
        const auto inside = [](const std::string& path, const std::string& folder) {
            return !folder.empty() && path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                   path[folder.size()] == '/';
        };
        const auto canonical = [](const std::string& folder) {
            std::string text = pathutils::ToUtf8Path(folder, true);
            // Stops at one character, so the root folder "/" stays as it is.
            while (text.size() > 1 && text.back() == '/')
                text.pop_back();
            return text;
        };
        const std::string own = canonical(pathutils::GetParentFolder(mDatabasePath));
        const std::string factory = canonical(mFactoryPresetsRoot);
        std::vector<KeyPath> factoryRows;
        database.Execute("SELECT pi.key_id, pi.file_path FROM Preset_Id pi JOIN Packs p ON p.key_id = pi.pack WHERE " +
                             condition + " AND p.factory = 1",
                         values, CollectKeyPath, &factoryRows);
        // Rows already found missing are not added again. User presets are not touched by this
        // step, as the query takes banks marked as factory only.
        for (const KeyPath& row : factoryRows)
            if (!inside(row.mPath, own) && !inside(row.mPath, factory) &&
                std::find(missing.begin(), missing.end(), row.mKey) == missing.end())
                missing.push_back(row.mKey);
    }
    if (!missing.empty())
    {
        // The presets and their links go in one transaction, so no reader sees links to a preset
        // that has been deleted.
        Database::Transaction transaction(database, true);
        ExecuteInChunks(database, "DELETE FROM Preset_Id WHERE key_id IN", {}, missing);
        ExecuteInChunks(database, "DELETE FROM Preset_Characteristics WHERE preset_key IN", {}, missing);
        ExecuteInChunks(database, "DELETE FROM Preset_ProductIds WHERE preset_key IN", {}, missing);
        transaction.Commit();
    }
    // After the deletes, since only now have some banks, types and designers lost their last
    // preset.
    PurgeUnusedEntries(true);
    BumpUpdateCounter();
}

// Adds one preset with its characteristics and tags and returns its key, or -1 after an exception.
// The exception is logged and goes no further, so one bad file does not stop a batch.
int64_t PresetBrowserController::addPresetFromFile(const PresetDataId& id, const std::string& path, uint64_t fileTime,
                                                   bool ownTransaction, bool hidden)
{
    std::unique_ptr<Database::Transaction> transaction;
    // While a background scan runs no transaction is opened here, even if the caller asks for one.
    if (ownTransaction && !mScanRunning.load())
        transaction = std::make_unique<Database::Transaction>(Db(), true);
    try
    {
        // 0 stands for a time the caller does not know: the file's own is taken, and the present
        // time if that cannot be read.
        if (fileTime == 0)
            fileTime = LastWriteSeconds(path).value_or(NowSeconds());
        PresetRowValues row;
        row.mPackKey = QueryKey("SELECT key_id FROM Packs WHERE name = ? AND factory = ?",
                                {id.mPack, int64_t{id.mIsFactory ? 1 : 0}});
        row.mDesignerKey = QueryKey("SELECT key_id FROM Sound_Designers WHERE name = ?", {id.mSoundDesigner});
        row.mLegacyTypeKey = QueryKey("SELECT key_id FROM Types WHERE name = ?", {id.mLegacyType});
        row.mTypeKey = QueryKey("SELECT key_id FROM Types_V2 WHERE name = ?", {id.mType});
        // Needs the type key found just above, because a subtype is looked up by name within its
        // type.
        row.mSubtypeKey = QueryKey("SELECT key_id FROM Subtypes_V2 WHERE name = ? AND type_key = ?",
                                   {id.mSubtype, int64_t{row.mTypeKey}});
        row.mVariationKey = GetVariationKey(id.mVariantIndex, id.mInstrumentId, false);
        row.mPart1VariationKey = GetVariationKey(id.mInstrumentPart1Variant, id.mInstrumentPart1, false);
        row.mPart2VariationKey = GetVariationKey(id.mInstrumentPart2Variant, id.mInstrumentPart2, false);
        row.mInstrumentId = id.mInstrumentId;
        row.mPart1InstrumentId = id.mInstrumentPart1;
        row.mPart2InstrumentId = id.mInstrumentPart2;
        row.mComment = id.mComment;
        row.mTime = fileTime;
        row.mMode = id.mMode;
        row.mFavorite = id.mIsFavorite;
        row.mHidden = hidden;
        // The row comes first, as its key is what the links to characteristics and tags refer to.
        const int64_t key = InsertPresetRow(id, row, path);
        InsertCharacteristics(id.mCharacteristics);
        linkPresetToCharacteristics(id.mCharacteristics, key, false);
        InsertTags(id.mTags);
        LinkPresetToTags(id.mTags, key, false);
        if (transaction)
            transaction->Commit();
        return key;
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance()->Log("database", CLog::kError, "Error on addPresetFromFile ", id.ToDebugString(), ": ",
                                 e.what());
        return -1;
    }
}

// Tells other instances that the index changed; they compare the counter in RunPeriodicCheck.
// Without a stored counter nothing is written, and only the checkpoint runs.
void PresetBrowserController::BumpUpdateCounter()
{
    Database& database = Db();
    std::vector<std::string> found;
    if (database.Execute("SELECT value FROM Status WHERE name = ?",
                         {std::string(PresetBrowserModel::kUpdateCounterStatus)}, CollectValues, &found) ==
            Database::kOk &&
        !found.empty())
    {
        std::string next = "0";
        // The sum is made in 64 bits and then cut to 32, so 4294967295 is followed by 0. Text that
        // is no number, or a larger one, also starts again at "0".
        if (const std::optional<uint64_t> value = ParseUnsigned(found.front()); value && *value <= UINT32_MAX)
            next = std::to_string(static_cast<uint32_t>(*value + 1));
        database.Execute("INSERT OR REPLACE INTO Status (name, value, timestamp) VALUES (?, ?, ?)",
                         {std::string(PresetBrowserModel::kUpdateCounterStatus), next, std::to_string(NowSeconds())});
    }
    database.Checkpoint(Database::kCheckpointPassive);
}

// Reads the preset file again and stores the variation worked out from it. A file that cannot be
// read gives false and leaves the row as it was. The caller refreshes the lists.
bool PresetBrowserController::UpdatePresetVariationFromFile(const std::string& path)
{
    PresetData record;
    if (!PresetData::ReadPresetFile(path, record, 0))
        return false;
    record.ComputeVariantIndex();
    const int32_t key = GetVariationKey(record.mId.mVariantIndex, record.mId.mInstrumentId, false);
    Database& database = Db();
    database.Execute("UPDATE Preset_Id SET instrument_variation_key_id = ? WHERE file_path = ?",
                     {std::to_string(key), path});
    // For this instrument the stored mode is renewed as well, reduced to "0" or "1"; rows of other
    // instruments keep theirs.
    if (record.mId.mInstrumentId == 7)
        database.Execute("UPDATE Preset_Id SET mode = ? WHERE file_path = ?",
                         {std::string(record.mId.mMode != 0 ? "1" : "0"), path});
    return true;
}

void PresetBrowserController::RepairUndefinedVariations()
{
    for (const auto& [id, variation] : Preset::InstrumentVariations::GetVariations())
    {
        if (mCancelScan.load())
            return;
        // The paths are collected completely before the first update, so the rows are not changed
        // while the query is still reading them.
        std::vector<std::string> paths;
        Db().Execute("SELECT file_path FROM Preset_Id WHERE instrument_key = ? AND instrument_variation_key_id = 1",
                     {int64_t{id}}, CollectValues, &paths);
        for (const std::string& path : paths)
            UpdatePresetVariationFromFile(path);
    }
}

void PresetBrowserController::RenameLegacyTypes()
{
    // Matches nothing once the old name is gone, so running it at the end of each scan does no
    // harm.
    Db().Execute("UPDATE Types_V2 SET name = ? WHERE name = ?", {std::string("Lead"), std::string("Synth Lead")});
}

// Removes names that no row refers to any longer. Characteristics must go before their types,
// because a type becomes unused only when its last characteristic is deleted.
void PresetBrowserController::PurgeUnusedEntries(bool ownTransaction)
{
    std::unique_ptr<Database::Transaction> transaction;
    if (ownTransaction && !mScanRunning.load())
        transaction = std::make_unique<Database::Transaction>(Db(), true);
    // The bank 'User' stays even when it is empty.
    DeleteUnusedRows("Packs", "pack", "Preset_Id", "name <> 'User'");
    DeleteUnusedRows("Types", "type", "Preset_Id");
    DeleteUnusedRows("Types_V2", "type_v2", "Preset_Id");
    DeleteUnusedRows("Subtypes_V2", "subtype_v2", "Preset_Id");
    DeleteUnusedRows("Sound_Designers", "sound_designer", "Preset_Id");
    DeleteUnusedRows("Characteristics", "characteristic_key", "Preset_Characteristics");
    DeleteUnusedRows("Characteristics_Types", "type_key", "Characteristics");
    DeleteUnusedRows("Tags", "tag_key", "Preset_Tags");
    if (transaction)
        transaction->Commit();
}

void PresetBrowserController::SetFavorite(const PresetDataId& id, bool liked, bool /*isCurrentRow*/)
{
    // id is captured by copy, because the write may run later on the scan's thread. Db() is called
    // inside for the same reason, so it returns the connection of whichever thread runs it.
    RunOrDeferWrite([this, id, liked] {
        // The preset is found by name, instrument, bank and factory flag and not by row key, so
        // the write does not depend on a key that a scan may have deleted meanwhile.
        Db().Execute("UPDATE Preset_Id SET favorite = ? WHERE key_id IN (SELECT pi.key_id FROM Preset_Id pi JOIN Packs p ON "
                 "p.key_id = pi.pack WHERE pi.name = ? AND pi.instrument_key = ? AND p.name = ? AND p.factory = ?)",
                     {int64_t{liked ? 1 : 0}, id.mName, int64_t{id.mInstrumentId}, id.mPack,
                      int64_t{id.mIsFactory ? 1 : 0}});
    });
    RefreshResults(false, false);
}
}
