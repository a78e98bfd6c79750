// The scan of the preset folders into a real db.db3 and the browser controller's start: the
// "DBUpdate" exchange between instances, the walk of product, root, bank and preset levels,
// batches of 31 rows, the update counter, featured presets and descriptions, and the
// background scan beside a working message thread.
#include <fstream>
#include <iterator>

#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PresetCorpus.h"

#include "basictools/SafeFile.h"
#include "basictools/pathutils.h"

#include "RawSqlite.h"
#include "common/FileBytes.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace Velmora;
using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::PresetBrowser;
using SolvaneTest::LogCapture;
using SolvaneTest::RawSqlite;
using SolvaneTest::TempDir;
namespace fs = std::filesystem;

namespace
{
// Tests with a fixed clock write their marks as kNow minus an age in seconds, so an age is exact
// and a slow machine can't shift it over a limit.
constexpr uint64_t kNow = 1'800'000'000;

// One temporary folder serves as the preset root and holds db.db3 beside the product folders. A
// test may make more rigs and use them just as a place for preset files; such a rig has no
// database until something opens its db path.
struct ScanRig
{
    // Members are initialised in the order they are declared, so temp has to stay ahead of root,
    // and root ahead of db.
    TempDir temp;
    std::string root = temp.Path().string();
    std::string db = root + "/db.db3";

    // With realClock the controller compares marks with the time of day, as instances do.
    std::unique_ptr<PresetBrowserController> Make(bool realClock = false)
    {
        auto controller = std::make_unique<PresetBrowserController>(db, std::vector<std::string>{"Solvane"});
        // The resources folder is merely named here. A test that wants descriptions creates it and
        // writes descriptions.xml into it; in the others the folder does not exist and the start
        // has to cope with that.
        controller->SetResourcesFolder(root + "/resources");
        if (!realClock)
            controller->SetClock([] { return kNow; });
        return controller;
    }

    // A readable preset file whose name and bank match its place: product/root/bank/name.
    std::string Preset(const std::string& product, const std::string& level1, const std::string& bank,
                       const std::string& name, const std::string& designer = "Ann")
    {
        // The name may itself contain a slash: "Deep/Under" puts the file one folder below the
        // bank. That is why the folders are created from the finished path's parent and not from
        // the bank.
        const fs::path file = temp.Path() / product / level1 / bank / name;
        fs::create_directories(file.parent_path());
        PresetData record;
        record.mId.mName = name;
        record.mId.mPack = bank;
        record.mId.mInstrumentId = 6;
        record.mId.mVariantIndex = 0;
        // The factory flag inside the file follows the folder: "Factory" gives true, and "User" or
        // another name gives false.
        record.mId.mIsFactory = level1 == "Factory";
        record.mId.mType = "Bass";
        record.mId.mSubtype = "Sub Bass";
        record.mId.mSoundDesigner = designer;
        record.mId.mCharacteristics = {{"Styles", {"Warm"}}};
        record.mId.mProductIds = {5};
        record.mValues["Tune"] = 0.5f;
        EXPECT_TRUE(PresetData::WritePresetFile(file.string(), record)) << file;
        // The path is returned in the form in which the scan stores file_path, so tests can
        // compare it with a row directly. A plain joined string may differ from it.
        return pathutils::ToUtf8Path(file.string(), true);
    }

    // Each call opens a connection of its own, so it sees what is committed, not what a controller
    // still holds open. The result is one flat list, row after row: two rows of two columns give
    // four strings.
    std::vector<std::string> Query(const std::string& sql) { return RawSqlite(db).Query(sql); }
    std::string One(const std::string& sql) { return RawSqlite(db).One(sql); }
    // A read while another process or thread scans: its commits lock the file for a moment.
    std::string Polled(const std::string& sql)
    {
        RawSqlite raw(db);
        // Without the wait a read that meets a commit of the scan would fail as busy; here it
        // retries for up to 10 s.
        raw.WaitWhenBusy(10000);
        return raw.One(sql);
    }
    // ASSERT_EQ needs a function returning void, and on failure it leaves Exec, not the test that
    // called it. The test goes on with the failure recorded.
    void Exec(const std::string& sql) { ASSERT_EQ(RawSqlite(db).Exec(sql), 0) << sql; }
};

// The message thread of the plug-in: timers run while the test dispatches.
struct MessageThread
{
    // JUCE's message manager must exist before a controller starts a timer and must outlive it.
    // Tests that run timers therefore declare this object ahead of their controllers, which are
    // then destroyed first.
    juce::ScopedJuceInitialiser_GUI juce;
    double mLongestCheckMs = 0; // the test's own questions on this thread
    void RunFor(int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds); }
    // Dispatches messages in slices of 10 ms until the predicate holds or the time is up. The
    // predicate is asked before the clock is looked at, so it is asked at least once, and the
    // answer returned is the one given last. It runs on the message thread, so a slow predicate
    // delays the timers too.
    template <typename Predicate>
    bool RunUntil(Predicate done, int timeoutMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;)
        {
            const auto asked = std::chrono::steady_clock::now();
            const bool finished = done();
            // Keeps the slowest question, so that a failed gap check can show whether the test
            // itself held the thread.
            mLongestCheckMs = std::max(
                mLongestCheckMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count());
            if (finished || std::chrono::steady_clock::now() >= end)
                return finished;
            RunFor(10);
        }
    }
};

// Measures the longest gap between ticks of a 10 ms timer.
struct TickWatch : juce::Timer
{
    // A test that measures from a later moment sets this again just before startTimer; otherwise
    // the first gap reaches back to the construction of the watch.
    std::chrono::steady_clock::time_point mLast = std::chrono::steady_clock::now();
    double mLongestMs = 0;
    void timerCallback() override
    {
        const auto now = std::chrono::steady_clock::now();
        // The gap includes the timer's own interval, so an idle thread measures about 10 ms, not
        // 0.
        mLongestMs = std::max(mLongestMs, std::chrono::duration<double, std::milli>(now - mLast).count());
        mLast = now;
    }
};
}

// The limit is exclusive: at kNow a mark stamped kNow - 120 is still followed, one stamped kNow -
// 121 is taken over. "0" means no scan is running and allows one at any age, while other values
// count as busy until they are too old. After a scan the mark reads "0"; a mark that is followed
// is expected to read "1", also where "00" was stored.
TEST(PresetScan, TheStartScansUnlessAnotherInstanceMarkedItLately)
{
    MessageThread thread;
    struct Case
    {
        const char* what;
        const char* value; // nullptr: no mark at all
        uint64_t age;
        bool scans;
    };
    const Case cases[] = {
        {"a mark of 120 s", "1", 120, false}, {"a mark of 121 s", "1", 121, true},
        {"\"00\" is no \"0\"", "00", 500, true}, {"\"00\" of 10 s counts as busy", "00", 10, false},
        {"\"0\" of 5 s", "0", 5, true},         {"a new database", nullptr, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScanRig rig;
        rig.Preset("Solvane V3", "User", "Bank", "Low");
        {
            // Constructing the model creates the tables, which the insert below needs. The scope
            // closes it again, so the controller opens the database as a new instance would. With
            // a null value the tables exist but hold no mark.
            PresetBrowserModel model(rig.db);
            if (c.value)
                rig.Exec("INSERT OR REPLACE INTO Status (name, value, timestamp) VALUES ('DBUpdate', '" +
                         std::string(c.value) + "', '" + std::to_string(kNow - c.age) + "')");
        }
        auto controller = rig.Make();
        // With false the scan runs on the calling thread and is finished on return, which is why
        // the rows can be checked at once. With true it runs in the background and the timer picks
        // up its end.
        controller->InitFilterControllers(false);
        EXPECT_EQ(rig.One("SELECT COUNT(*) FROM Preset_Id"), c.scans ? "1" : "0");
        EXPECT_EQ(rig.One("SELECT value FROM Status WHERE name = 'DBUpdate'"), c.scans ? "0" : "1");
        // Whether it scanned or only follows another instance, it then checks every 5 s.
        EXPECT_TRUE(controller->isTimerRunning(PresetBrowserController::kScanTimer));
        EXPECT_EQ(controller->getTimerInterval(PresetBrowserController::kScanTimer),
                  PresetBrowserController::kIdlePollMs);
        // For a case that follows, the expression is false whatever the flag says, so this checks
        // the scanning cases alone: after their own scan no first refresh may be left waiting.
        EXPECT_FALSE(controller->IsFirstRefreshPending() && c.scans);
    }
}

// Walks one database through three scans: a first one, one with nothing changed, and one after a
// file was touched and another removed. The later parts compare with rows and keys the earlier
// ones left, so their order matters.
TEST(PresetScan, OnlyPresetFilesAtTheThirdLevelAreIndexed)
{
    ScanRig rig;
    const std::string low = rig.Preset("Solvane V3", "User", "Bank", "Low");
    // The empty designer makes the scan supply one. The name "x" is used by no other designer, so
    // it can be followed through the tables until the preset is deleted.
    rig.Preset("Solvane V3", "User", "Bank", "x", "");
    rig.Preset("Solvane V3", "User", "Bank", ".hidden");
    // This file lies at the fourth level, and "direct" below lies at the second. Both must be
    // passed over, as must the name that starts with a dot.
    rig.Preset("Solvane V3", "Factory", "Bank", "Deep/Under");
    const std::string other = rig.Preset("Other Product", "Factory", "Vendor", "Far");
    std::ofstream(rig.root + "/Solvane V3/User/direct") << "not at the preset level";
    auto controller = rig.Make();
    controller->InitFilterControllers(false);

    EXPECT_EQ(rig.Query("SELECT name FROM Preset_Id ORDER BY name"), (std::vector<std::string>{"Far", "Low", "x"}));
    EXPECT_EQ(rig.Query("SELECT file_path FROM Preset_Id WHERE name IN ('Low', 'Far') ORDER BY name"),
              (std::vector<std::string>{other, low}));
    // A new preset without a designer takes its file's name.
    EXPECT_EQ(rig.One("SELECT Sound_Designers.name FROM Preset_Id JOIN Sound_Designers ON sound_designer = "
                      "Sound_Designers.key_id WHERE Preset_Id.name = 'x'"),
              "x");
    EXPECT_EQ(rig.Query("SELECT name, value FROM Status ORDER BY name"),
              (std::vector<std::string>{"DBUpdate", "0", "UpdateCounter", "0"}));
    // Three indexed presets with one product id apiece give three link rows. After "x" is deleted
    // further down, two must remain.
    EXPECT_EQ(rig.One("SELECT COUNT(*) FROM Preset_ProductIds"), "3");
    EXPECT_EQ(rig.Query("SELECT Preset_Id.name, Characteristics.name FROM Preset_Characteristics JOIN Preset_Id ON "
                        "Preset_Id.key_id = preset_key JOIN Characteristics ON Characteristics.key_id = "
                        "characteristic_key ORDER BY Preset_Id.name"),
              (std::vector<std::string>{"Far", "Warm", "Low", "Warm", "x", "Warm"}));

    // Nothing changed: nothing is written and no refilter is asked for.
    const std::vector<std::string> before = rig.Query("SELECT key_id, time_last_save, file_path FROM Preset_Id ORDER BY key_id");
    controller->populateDatabase(true);
    EXPECT_FALSE(controller->IsRefilterRequested());
    EXPECT_EQ(rig.Query("SELECT key_id, time_last_save, file_path FROM Preset_Id ORDER BY key_id"), before);

    // A touched file is read again under its key; a deleted one loses its row and links.
    const std::string lowKey = rig.One("SELECT key_id FROM Preset_Id WHERE name = 'Low'");
    // The time is moved by a full 10 s, so the change is visible even where file times or the
    // stored time are kept in whole seconds.
    fs::last_write_time(low, fs::last_write_time(low) + std::chrono::seconds(10));
    fs::remove(rig.root + "/Solvane V3/User/Bank/x");
    controller->populateDatabase(true);
    EXPECT_TRUE(controller->IsRefilterRequested());
    // The key has to survive the new reading, because link tables such as Preset_ProductIds refer
    // to the preset by it.
    EXPECT_EQ(rig.One("SELECT key_id FROM Preset_Id WHERE name = 'Low'"), lowKey);
    EXPECT_NE(rig.Query("SELECT key_id, time_last_save, file_path FROM Preset_Id ORDER BY key_id"), before);
    EXPECT_EQ(rig.Query("SELECT name FROM Preset_Id ORDER BY name"), (std::vector<std::string>{"Far", "Low"}));
    EXPECT_EQ(rig.One("SELECT COUNT(*) FROM Preset_ProductIds"), "2");
    EXPECT_EQ(rig.One("SELECT COUNT(*) FROM Preset_Characteristics"), "2");
    EXPECT_EQ(rig.One("SELECT COUNT(*) FROM Sound_Designers WHERE name = 'x'"), "0") << "purged with its preset";
}

TEST(PresetScan, FactoryPresetsShippedElsewhereAreReadAndNeverWritten)
{
    ScanRig rig;
    ScanRig factory;
    // A factory file whose identity names another preset and bank: indexed under its place.
    const std::string file = factory.Preset("Solvane V3", "Factory", "Bank", "Low");
    const std::string moved = factory.root + "/Solvane V3/Factory/Shipped/Renamed";
    fs::create_directories(fs::path(moved).parent_path());
    // The rename changes the place but not the content: the record inside still says preset "Low"
    // in bank "Bank", while the path says "Renamed" in "Shipped". The scan has to settle for the
    // path without writing a corrected file.
    fs::rename(file, moved);
    const std::string before = SolvaneTest::ReadBytes(moved);
    const auto time = fs::last_write_time(moved);
    rig.Preset("Solvane V3", "User", "Mine", "Own");
    auto controller = rig.Make();
    controller->SetFactoryPresetsRoot(factory.root);
    controller->InitFilterControllers(false);
    EXPECT_EQ(rig.Query("SELECT Preset_Id.name, Packs.name FROM Preset_Id JOIN Packs ON Packs.key_id = pack ORDER BY "
                        "Preset_Id.name"),
              (std::vector<std::string>{"Own", "Mine", "Renamed", "Shipped"}));
    EXPECT_EQ(SolvaneTest::ReadBytes(moved), before);
    // The unchanged time shows more than the equal bytes do: a file rewritten with the same
    // content would pass the check above and fail here.
    EXPECT_EQ(fs::last_write_time(moved), time);
    EXPECT_FALSE(fs::exists(factory.root + "/db.db3"));
}

// Three starts on one database, each with the same factory preset under a different root. The
// user's preset must keep its row throughout, so a change of factory root may not clear more than
// the factory rows.
TEST(PresetScan, AFactoryPresetIsListedOnceWhereverItsBundleLies)
{
    ScanRig rig;
    ScanRig first;
    ScanRig copy;
    const std::string firstInit = first.Preset("Solvane V3", "Factory", "Factory", "Init");
    const std::string copyInit = copy.Preset("Solvane V3", "Factory", "Factory", "Init");
    const std::string own = rig.Preset("Solvane V3", "User", "Mine", "Own");
    // Gives name and path in turn, ordered by name, so "Init" and its path come ahead of "Own" and
    // its path.
    const auto rows = [&] { return rig.Query("SELECT name, file_path FROM Preset_Id ORDER BY name"); };
    {
        auto controller = rig.Make();
        controller->SetFactoryPresetsRoot(first.root);
        controller->InitFilterControllers(false);
    }
    ASSERT_EQ(rows(), (std::vector<std::string>{"Init", firstInit, "Own", own}));
    // Another copy of the bundle, the first still in place: its rows give way to the copy's.
    {
        auto controller = rig.Make();
        controller->SetFactoryPresetsRoot(copy.root);
        controller->InitFilterControllers(false);
    }
    EXPECT_EQ(rows(), (std::vector<std::string>{"Init", copyInit, "Own", own}));
    // The copy moved away: indexed where it now lies.
    const std::string moved = copy.root + "-moved";
    // Now the path stored by the second start no longer exists, whereas in the step before the old
    // bundle was still in place. The old row has to go in both situations.
    fs::rename(copy.root, moved);
    {
        auto controller = rig.Make();
        controller->SetFactoryPresetsRoot(moved);
        controller->InitFilterControllers(false);
    }
    EXPECT_EQ(rows(), (std::vector<std::string>{"Init", pathutils::ToUtf8Path(moved + "/Solvane V3/Factory/Factory/Init", true),
                                                "Own", own}));
    // The moved folder lies beside the rig's temporary folder, not inside it. Moving it back puts
    // it where the rig expects it before the rig is destroyed.
    fs::rename(moved, copy.root);
}

TEST(PresetScan, APackFilterTakesThatBankInAnyLetterCase)
{
    ScanRig rig;
    rig.Preset("Solvane V3", "User", "Bank", "Low");
    rig.Preset("Solvane V3", "User", "Other", "High");
    auto controller = rig.Make();
    // This test calls processPresetsFiles directly and skips InitFilterControllers, so it asks for
    // the model first; that opens the database and its tables.
    controller->GetModel();
    PresetBrowserController::KnownPresetFiles known;
    EXPECT_TRUE(controller->processPresetsFiles(pathutils::ToUtf8Path(rig.root + "/Solvane V3", true), true, known,
                                                "bANK", false, true));
    EXPECT_EQ(rig.Query("SELECT name, hide_in_browser FROM Preset_Id"), (std::vector<std::string>{"Low", "1"}));

    LogCapture log("LogInRelease 1\npreset error\n");
    // A missing folder is reported by the return value and one error in the log, not by an
    // exception.
    EXPECT_FALSE(controller->processPresetsFiles(rig.root + "/Nowhere", true, known, {}, true, false));
    EXPECT_EQ(log.Count("preset", CLog::kError, "[DIR NOT FOUND] Cannot process presets " + rig.root + "/Nowhere"), 1);
}

// The observer runs after a commit: it counts the rows through a connection of its own and already
// sees them. 62 files fill two batches of 31 exactly, so the last call, at the end of the scan,
// has no new rows and reports 62 again. A changed batch size shows in the first pair.
TEST(PresetScan, RowsAreWrittenInBatchesOf31)
{
    ScanRig rig;
    for (int i = 0; i < 62; ++i)
        rig.Preset("Solvane V3", "User", "Bank", "P" + std::to_string(100 + i));
    auto controller = rig.Make();
    std::vector<std::pair<size_t, std::string>> commits;
    // The observer must be set before the start, since InitFilterControllers(false) has done the
    // whole scan when it returns.
    controller->SetBatchCommitObserver([&](size_t written) {
        commits.emplace_back(written, rig.One("SELECT COUNT(*) FROM Preset_Id"));
    });
    controller->InitFilterControllers(false);
    EXPECT_EQ(commits, (std::vector<std::pair<size_t, std::string>>{{31, "31"}, {62, "62"}, {62, "62"}}));
}

TEST(PresetScan, TheUpdateCounterWrapsAndRefusesWhatIsNoNumber)
{
    ScanRig rig;
    auto controller = rig.Make();
    controller->GetModel();
    controller->BumpUpdateCounter();
    EXPECT_EQ(rig.One("SELECT COUNT(*) FROM Status WHERE name = 'UpdateCounter'"), "0") << "a missing row stays missing";
    // The counter has 32 bits: 4294967295 is the largest value and is followed by 0, and
    // 4294967296 no longer fits. Text that is not wholly a number in that range, such as "12x" or
    // "-1", restarts at 0 and is not read as far as it goes.
    const std::pair<const char*, const char*> cases[] = {
        {"4294967295", "0"}, {"abc", "0"}, {"7", "8"}, {"", "0"}, {"4294967296", "0"}, {"-1", "0"}, {"12x", "0"}};
    for (const auto& [stored, bumped] : cases)
    {
        rig.Exec("INSERT OR REPLACE INTO Status (name, value, timestamp) VALUES ('UpdateCounter', '" +
                 std::string(stored) + "', '0')");
        controller->BumpUpdateCounter();
        EXPECT_EQ(rig.One("SELECT value FROM Status WHERE name = 'UpdateCounter'"), bumped) << stored;
    }
}

// Root reaches any file: the bank is made unreadable for an unprivileged child process.
TEST(PresetScan, ABankThatCannotBeReadKeepsItsRows)
{
    // Dropping the rights cannot be undone, so a child process does it and the other tests keep
    // theirs. Checks recorded in the child would not reach the parent's test result; the child
    // reports through its exit status instead.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The group has to change first: once the user id is given up, the process may no longer
        // change its group. The exit value 10 cannot be mistaken for a result, since the two bits
        // of failed give at most 3.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(10);
        int failed = 0;
        {
            // The rig is made after the change of user, so the child owns its files and can change
            // their permissions. The inner scope matters because _exit runs no destructors: the
            // rig and the controller have to be gone by then.
            ScanRig rig;
            rig.Preset("Solvane V3", "User", "Locked", "Low");
            rig.Preset("Solvane V3", "User", "Open", "High");
            auto controller = rig.Make();
            controller->InitFilterControllers(false);
            if (rig.One("SELECT COUNT(*) FROM Preset_Id") != "2")
                failed |= 1;
            fs::permissions(rig.root + "/Solvane V3/User/Locked", fs::perms::none);
            // One file vanishes from a readable bank while the other bank cannot be read. The scan
            // has to tell the two apart: High loses its row, while Low, whose file it merely
            // cannot see, keeps it.
            fs::remove(rig.root + "/Solvane V3/User/Open/High");
            controller->populateDatabase(true);
            if (rig.Query("SELECT name FROM Preset_Id") != std::vector<std::string>{"Low"})
                failed |= 2;
            // Gives the rights back before the rig is destroyed, as a folder without them could
            // not be emptied.
            fs::permissions(rig.root + "/Solvane V3/User/Locked", fs::perms::owner_all);
        }
        _exit(failed);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child that crashed was ended by a signal and has no exit status to read, so this is
    // checked first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not indexed, 2: the locked bank's row was dropped (or the gone one kept), "
                                         "10: no unprivileged user";
}

// The list as it ships (root "featured", paths without a leading "/") names the shipped initial
// preset, whether the factory presets sit beside the database or in a folder of their own.
TEST(PresetScan, TheShippedFeaturedListReachesTheDatabase)
{
    for (const bool apart : {false, true})
    {
        SCOPED_TRACE(apart ? "factory presets apart" : "factory presets beside the database");
        ScanRig rig;
        ScanRig factory;
        // In both passes the presets and the list go to the same rig, and the database stays in
        // rig. Just the second pass has to name the other root to the controller.
        ScanRig& shipped = apart ? factory : rig;
        // Every preset the shipped list names, in its order, and one it does not name.
        const std::string listPath = SOLVANE_SHIPPED_PRESETS_DIR "/Solvane V3/presets.featured.xml";
        std::ifstream listFile(listPath);
        const std::string list((std::istreambuf_iterator<char>(listFile)), std::istreambuf_iterator<char>());
        const std::string bank = "Solvane V3/Factory/Factory/";
        std::vector<std::string> featured;
        for (std::size_t at = list.find("path=\"" + bank); at != std::string::npos;
             at = list.find("path=\"" + bank, at + 1))
        {
            // The text path=" has 6 characters, so the name starts 6 plus the length of bank after
            // the match and runs to the next quote. The search then goes on one character after
            // the match.
            const std::size_t begin = at + 6 + bank.size();
            const std::string name = list.substr(begin, list.find('"', begin) - begin);
            // The vector holds place and name in turn, as the query below returns them. With 0
            // entries the place is 0 / 2 + 1 = 1, and with 2 entries, one preset, it is 2.
            featured.push_back(std::to_string(featured.size() / 2 + 1));
            featured.push_back(name);
            shipped.Preset("Solvane V3", "Factory", "Factory", name);
        }
        ASSERT_GE(featured.size(), 2u);
        ASSERT_EQ(featured[1], "Init") << "the plain starting point comes first";
        shipped.Preset("Solvane V3", "Factory", "Factory", "Other");
        fs::copy_file(listPath, shipped.root + "/Solvane V3/presets.featured.xml");
        // The log is captured from before the controller exists, so errors raised while it is
        // built or started are counted too.
        LogCapture log;
        auto controller = rig.Make();
        if (apart)
            controller->SetFactoryPresetsRoot(factory.root);
        controller->InitFilterControllers(false);
        EXPECT_EQ(rig.Query("SELECT Featured.featured_idx, Preset_Id.name FROM Featured JOIN Preset_Id ON "
                            "Preset_Id.key_id = preset_key ORDER BY Featured.featured_idx"),
                  featured);
        EXPECT_EQ(log.Count("database", CLog::kError, ""), 0);
        EXPECT_EQ(log.Count("gui", CLog::kError, ""), 0);
    }
}

// The place counts the item elements of the list, found or not: One is 1, the absent Two uses up
// 2, and Three stays 3. The element called other is no item and takes no place.
TEST(PresetScan, FeaturedPresetsKeepTheirPlaceWhenOneIsMissing)
{
    ScanRig rig;
    rig.Preset("Solvane V3", "Factory", "Bank", "One");
    rig.Preset("Solvane V3", "Factory", "Bank", "Three");
    std::ofstream(rig.root + "/Solvane V3/presets.featured.xml")
        << "<rootnode><item path=\"/Solvane V3/Factory/Bank/One\"/><other path=\"/x\"/>"
           "<item path=\"/Solvane V3/Factory/Bank/Two\"/><item path=\"/Solvane V3/Factory/Bank/Three\"/></rootnode>";
    fs::create_directories(rig.root + "/resources");
    // Two entries for the same table and name: the first one is stored. The name with a quote, a
    // semicolon and dashes must arrive as plain data, which fails if it is pasted into an SQL
    // statement.
    std::ofstream(rig.root + "/resources/descriptions.xml")
        << "<rootnode><item table_display_name=\"Banks\" name=\"Bank\" description=\"first\"/>"
           "<item table_display_name=\"Banks\" name=\"Bank\" description=\"second\"/>"
           "<item table_display_name=\"Types\" name=\"It's; --\" description=\"x\"/></rootnode>";
    LogCapture log("LogInRelease 1\ndatabase error\n");
    auto controller = rig.Make();
    controller->InitFilterControllers(false);
    EXPECT_EQ(rig.Query("SELECT Featured.featured_idx, Preset_Id.name FROM Featured JOIN Preset_Id ON "
                        "Preset_Id.key_id = preset_key ORDER BY Featured.featured_idx"),
              (std::vector<std::string>{"1", "One", "3", "Three"}));
    // The list's path starts with a slash and is appended to the root in its converted form, so
    // the message names the full path that was looked up.
    const std::string missing = pathutils::ToUtf8Path(rig.root, true) + "/Solvane V3/Factory/Bank/Two";
    EXPECT_EQ(log.Count("database", CLog::kError, "Preset " + missing + " from presets.featured.xml not found in db."), 1);
    EXPECT_EQ(rig.Query("SELECT table_display_name, name, description FROM Descriptions ORDER BY key_id"),
              (std::vector<std::string>{"Banks", "Bank", "first", "Types", "It's; --", "x"}));

    // An existing description takes the new text, even an empty one; the featured rows are
    // replaced whole.
    std::ofstream(rig.root + "/resources/descriptions.xml")
        << "<rootnode><item table_display_name=\"Banks\" name=\"Bank\" description=\"\"/></rootnode>";
    std::ofstream(rig.root + "/Solvane V3/presets.featured.xml") << "<rootnode/>";
    // Loading again on its own, without a scan, is enough to bring the changed files into the
    // database.
    EXPECT_TRUE(controller->LoadDescriptions());
    EXPECT_TRUE(controller->LoadFeaturedPresets());
    EXPECT_EQ(rig.One("SELECT description FROM Descriptions WHERE name = 'Bank'"), "");
    EXPECT_EQ(rig.One("SELECT COUNT(*) FROM Featured"), "0");
    // A missing attribute is an error of the file: nothing of it is stored.
    std::ofstream(rig.root + "/resources/descriptions.xml")
        << "<rootnode><item table_display_name=\"T\" name=\"N\" description=\"d\"/><item name=\"M\"/></rootnode>";
    // The good item stands ahead of the broken one on purpose: a loader that stored entries as it
    // read them would already have written "N" when it threw.
    EXPECT_THROW(controller->LoadDescriptions(), std::exception);
    EXPECT_EQ(rig.One("SELECT COUNT(*) FROM Descriptions WHERE name = 'N'"), "0");
    fs::remove(rig.root + "/resources/descriptions.xml");
    // An absent file is an ordinary outcome and gives false, unlike a malformed one, which throws.
    EXPECT_FALSE(controller->LoadDescriptions());
}

// The background scan of a corpus beside a working message thread.
TEST(PresetScan, TheBackgroundScanLeavesTheMessageThreadFree)
{
    ScanRig rig;
    std::string error;
    ASSERT_TRUE(PresetCorpus::Write(rig.root, 1500, error)) << error;
    MessageThread thread;
    TickWatch ticks;
    auto controller = rig.Make();
    // Opens the database before the clock starts, so that startMs covers the start of the scan and
    // not the creation of the tables.
    controller->GetModel();
    const auto started = std::chrono::steady_clock::now();
    controller->InitFilterControllers(true);
    const double startMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    // From here on the scan runs.
    ticks.mLast = std::chrono::steady_clock::now();
    ticks.startTimer(10);
    EXPECT_TRUE(controller->IsScanRunning());
    EXPECT_EQ(controller->getTimerInterval(PresetBrowserController::kScanTimer), PresetBrowserController::kScanPollMs);

    // A favourite set on the message thread while the scan writes survives it. One reader
    // connection, asked sparingly, keeps the test's own work on this thread small.
    RawSqlite reader(rig.db);
    // Waits for a first committed row, since a favourite needs a preset that is already indexed
    // while others are still to come.
    ASSERT_TRUE(thread.RunUntil([&] { return reader.One("SELECT EXISTS (SELECT 1 FROM Preset_Id)") == "1"; }, 60000));
    const std::vector<std::string> first = reader.Query("SELECT name, (SELECT name FROM Packs WHERE key_id = pack), "
                                                     "(SELECT factory FROM Packs WHERE key_id = pack) FROM Preset_Id "
                                                     "ORDER BY key_id LIMIT 1");
    ASSERT_EQ(first.size(), 3u);
    // The pack comes first and the name second, the reverse of the query's columns. The identity
    // also needs the instrument and the factory flag to match the row.
    PresetDataId liked(first[1], first[0], "", "");
    liked.mInstrumentId = 6;
    liked.mIsFactory = first[2] == "1";
    controller->SetFavorite(liked, true, false);
    // If the scan were already over, the favourite would have met no concurrent writing and the
    // test would show nothing, so this counts as a failure.
    EXPECT_TRUE(controller->IsScanRunning()) << "the scan ended before the favourite was set: use a larger corpus";

    ASSERT_TRUE(thread.RunUntil([&] { return !controller->IsScanRunning(); }, 120000));
    const double scanMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    // Timer 0 then collects the task and polls every 5 s.
    ASSERT_TRUE(thread.RunUntil(
        [&] { return controller->getTimerInterval(PresetBrowserController::kScanTimer) == PresetBrowserController::kIdlePollMs; },
        2000));
    // Stopped before the queries below, which run on this thread and would otherwise add to the
    // longest gap.
    ticks.stopTimer();
    EXPECT_EQ(rig.One("SELECT COUNT(*) FROM Preset_Id"), "1500");
    EXPECT_EQ(rig.One("SELECT favorite FROM Preset_Id WHERE name = '" + first[0] + "'"), "1");
    EXPECT_EQ(rig.One("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(rig.One("SELECT value FROM Status WHERE name = 'DBUpdate'"), "0");
    RecordProperty("longest_tick_gap_ms", std::to_string(ticks.mLongestMs));
    RecordProperty("start_ms", std::to_string(startMs));
    // The aims are 50 ms. A thread that waited on the scan would stall for about the scan's whole
    // length, which a loaded machine stretches as much as its scheduling gaps: the bound is a
    // quarter of the scan, at least 500 ms.
    RecordProperty("longest_tick_ms", std::to_string(ticks.mLongestMs));
    RecordProperty("scan_ms", std::to_string(scanMs));
    // A scan of 8000 ms allows 2000 ms, while one of 1200 ms would allow 300 and is raised to 500.
    const double bound = std::max(500.0, scanMs / 4.0);
    EXPECT_LT(startMs, bound) << "the start waits for nothing of the scan (" << scanMs << " ms)";
    EXPECT_LT(ticks.mLongestMs, bound) << "the message thread's 10 ms timer stalled during a " << scanMs
                                       << " ms scan; the test's own checks took up to " << thread.mLongestCheckMs
                                       << " ms";
}

TEST(PresetScan, DeletingTheControllerStopsTheScanQuickly)
{
    ScanRig rig;
    std::string error;
    ASSERT_TRUE(PresetCorpus::Write(rig.root, 1500, error)) << error;
    MessageThread thread;
    auto controller = rig.Make();
    controller->InitFilterControllers(true);
    ASSERT_TRUE(thread.RunUntil([&] { return rig.One("SELECT COUNT(*) FROM Preset_Id") != "0"; }, 60000));
    ASSERT_TRUE(controller->IsScanRunning());
    const auto started = std::chrono::steady_clock::now();
    // The destructor has to cancel the scan and wait for its thread, because that thread uses the
    // controller. The checks below rely on it: nothing may still be writing when they read the
    // database.
    controller.reset();
    const double deleteMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    // The aim is 100 ms; the bound leaves room for a loaded machine and still catches a scan that
    // runs on to its end.
    RecordProperty("delete_ms", std::to_string(deleteMs));
    EXPECT_LT(deleteMs, 1000.0);
    EXPECT_EQ(rig.One("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(rig.One("SELECT value FROM Status WHERE name = 'DBUpdate'"), "0") << "a cancelled run still clears the mark";
    // Fewer rows than files shows that the scan was cut short; had it simply finished, the time
    // above would mean little.
    EXPECT_LT(std::stoi(rig.One("SELECT COUNT(*) FROM Preset_Id")), 1500);
}

// The message thread waiting for the scan refilters nothing: a scan that paused for a refilter
// before the next folder goes on instead of waiting for it forever.
TEST(PresetScan, WaitingForTheScanEndsItsPauseForARefilter)
{
    ScanRig rig;
    rig.Preset("Solvane V3", "User", "Bank", "Low");
    // A second product is needed, so that there is a next folder before which the scan can pause.
    rig.Preset("Other Product", "Factory", "Vendor", "Far");
    MessageThread thread;
    auto controller = rig.Make();
    controller->InitFilterControllers(true);
    // A hang would hang the suite: past the bound the process ends and says why.
    std::atomic<bool> finished{false};
    // Gives up after 300 waits of 100 ms, that is 30 s. It has to be a thread of its own, since
    // the main thread is the one that would hang, and it ends the process because a blocked thread
    // cannot be made to fail its test.
    std::thread watchdog([&] {
        for (int i = 0; i < 300 && !finished.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!finished.load())
        {
            std::fprintf(stderr, "WaitForScan still waits after 30 s: the scan waits for a refilter\n");
            std::_Exit(1);
        }
    });
    // While this blocks, the thread dispatches no messages, so the timer that would carry out the
    // refilter cannot run.
    controller->WaitForScan();
    // Has to come before the join; otherwise the watchdog would run out its 30 s and end the
    // process after a good result.
    finished.store(true);
    watchdog.join();
    EXPECT_EQ(rig.Query("SELECT name FROM Preset_Id ORDER BY name"), (std::vector<std::string>{"Far", "Low"}));
}

namespace
{
void SetAge(const fs::path& path, int seconds)
{
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(seconds));
}

bool EndsWithPlaylistsNode(PresetBrowserController& controller)
{
    LibraryNode& root = controller.GetLibraryRoot();
    // The check for children comes first, because with a count of 0 the index would be -1.
    return root.HasChildren() && root.GetChild(root.GetChildCount() - 1).mName == "My Playlist";
}
}

TEST(PresetScan, AnInstanceOpenedDuringAnotherOnesScanReadsItsPlaylistsOnceTheScanEnds)
{
    ScanRig rig;
    std::string error;
    ASSERT_TRUE(PresetCorpus::Write(rig.root, 600, error)) << error;
    const std::string data = rig.root + "/data";
    fs::create_directories(data);
    {
        // Stores a playlist in the data folder before either instance opens. The scope destroys
        // all three objects, so what the instances find later was read from disk.
        PresetBrowserModel model(rig.db);
        PresetBrowserController owner(rig.db, std::vector<std::string>{"Solvane"});
        PlaylistController playlists(rig.db, nullptr, &owner, data);
        playlists.InitFromFile();
        ASSERT_TRUE(playlists.CreatePlaylist("Gig", -1, false));
    }
    MessageThread thread;
    // The controller takes ownership of its playlist controller, which in turn points back to it.
    // It has to be set before InitFilterControllers, as the start and the end of a scan use it.
    const auto withPlaylists = [&](PresetBrowserController& controller) {
        controller.SetPlaylistController(std::make_unique<PlaylistController>(rig.db, nullptr, &controller, data));
    };
    auto scanner = rig.Make(true);
    withPlaylists(*scanner);
    scanner->InitFilterControllers(true);
    // Opened second, while the first one's mark is fresh, which makes it a follower. Both use the
    // time of day, so the age of the mark is real.
    auto follower = rig.Make(true);
    withPlaylists(*follower);
    follower->InitFilterControllers(true);
    ASSERT_TRUE(scanner->IsScanRunning()) << "the scan ended before the second instance opened: use a larger corpus";
    EXPECT_FALSE(follower->IsScanRunning()) << "it follows the first";
    EXPECT_TRUE(follower->GetPlaylistController().GetPlaylists().empty());

    // Just the scanner's end is awaited here; the follower learns of it through the mark in the
    // database at its next check. The 12 s allowed below leave room for two checks.
    ASSERT_TRUE(thread.RunUntil([&] { return !scanner->IsScanRunning(); }, 120000));
    // The follower checks every 5 s.
    EXPECT_TRUE(thread.RunUntil(
        [&] { return follower->GetPlaylistController().GetPlaylists().size() == 1 && EndsWithPlaylistsNode(*follower); },
        12000));
    EXPECT_EQ(follower->GetModel().GetRows().size(), 600u) << "the results were run again";
    ASSERT_EQ(follower->GetPlaylistController().GetPlaylists().size(), 1u);
    EXPECT_EQ(follower->GetPlaylistController().GetPlaylists()[0].name, "Gig");
    EXPECT_TRUE(EndsWithPlaylistsNode(*scanner));
    // Once: later checks add nothing.
    const size_t nodes = follower->GetLibraryRoot().GetChildCount();
    // 5.5 s is longer than the 5 s between two checks, so at least one more check falls into this
    // time.
    thread.RunFor(5500);
    EXPECT_EQ(follower->GetLibraryRoot().GetChildCount(), nodes);
}

// A scanner killed part-way: the next start, and an instance that was following it, see that its
// process is gone and scan again.
TEST(PresetScan, AScanWhoseProcessDiedIsTakenOver)
{
    for (const bool followerFirst : {false, true})
    {
        SCOPED_TRACE(followerFirst ? "an instance that followed the dead scanner" : "a start after it died");
        ScanRig rig;
        std::string error;
        ASSERT_TRUE(PresetCorpus::Write(rig.root, 1500, error)) << error;
        {
            // Creates the tables before the fork, so that the parent's first count does not depend
            // on how far the child has got.
            PresetBrowserModel model(rig.db);
        }
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            {
                auto controller = rig.Make(true);
                // A slow scan, so that it is surely killed part-way.
                controller->SetBatchCommitObserver(
                    [](size_t) { std::this_thread::sleep_for(std::chrono::milliseconds(200)); });
                // The child scans on its own main thread. With 1500 files in batches of 31 there
                // are 49 batches, and 200 ms after each make the scan last nearly 10 s.
                controller->InitFilterControllers(false);
            }
            _exit(0);
        }
        const auto partWay = [&] {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (std::chrono::steady_clock::now() < end)
            {
                // 62 rows are two full batches, so the child is surely inside its scan and most of
                // the corpus is still missing.
                if (std::stoi(rig.Polled("SELECT COUNT(*) FROM Preset_Id")) >= 62)
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return false;
        };
        // The result is kept and checked after the kill. An ASSERT here would leave the test with
        // the child still running.
        const bool started = partWay();
        MessageThread thread;
        LogCapture log;
        std::unique_ptr<PresetBrowserController> follower;
        if (followerFirst && started)
        {
            follower = rig.Make(true);
            follower->InitFilterControllers(false);
            EXPECT_LT(std::stoi(rig.Polled("SELECT COUNT(*) FROM Preset_Id")), 1500) << "it followed the live scanner";
        }
        kill(child, SIGKILL);
        int status = 0;
        // Besides fetching the status, this removes the dead child from the process table. Until
        // then its process id still exists, and a look at it would find the process.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(started) << "the child never wrote its first batches";
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child's scan ended before it was killed: use a larger corpus";
        // SIGKILL leaves no time to clean up, so the mark still says that a scan is running. It is
        // also far younger than 120 s, so its age alone would not allow a takeover.
        ASSERT_EQ(rig.Polled("SELECT value FROM Status WHERE name = 'DBUpdate'"), "1");
        ASSERT_LT(std::stoi(rig.Polled("SELECT COUNT(*) FROM Preset_Id")), 1500);

        if (!followerFirst)
        {
            follower = rig.Make(true);
            follower->InitFilterControllers(false);
        }
        // Both ways end here: the new start scans by itself, and the earlier follower has to
        // notice at a later check of its timer, which runs while this dispatches.
        EXPECT_TRUE(thread.RunUntil(
            [&] {
                return !follower->IsScanRunning() && rig.Polled("SELECT value FROM Status WHERE name = 'DBUpdate'") == "0";
            },
            60000));
        follower->WaitForScan();
        EXPECT_EQ(rig.Polled("SELECT COUNT(*) FROM Preset_Id"), "1500");
        EXPECT_EQ(rig.Polled("SELECT value FROM Status WHERE name = 'DBUpdate'"), "0");
        // The warning names the dead process and must come once, from the one takeover.
        EXPECT_EQ(log.Count("database", CLog::kWarning, "The preset scan of process " + std::to_string(child)), 1);
    }
}

// What a killed save leaves beside a preset is no preset, and goes once it is a minute old; a
// user's file is never taken for one, whatever its name looks like.
TEST(PresetScan, LeftoversOfAnInterruptedSaveAreNotPresetsAndOldOnesGo)
{
    ScanRig rig;
    const std::string lead = rig.Preset("Solvane V3", "User", "Bank", "Lead");
    const fs::path bank = fs::path(lead).parent_path();
    // The name a save of the preset writes first, as a killed save leaves it.
    const auto temporaryOf = [](const fs::path& target) {
        std::string temporary, error;
        EXPECT_FALSE(SafeFile::Write(target.string(), "x", error, [&](const std::string& path, std::string& why) {
            temporary = path;
            why = "stopped here";
            return false;
        }));
        EXPECT_FALSE(fs::exists(temporary));
        return fs::path(temporary);
    };
    // The age is in seconds. stays tells whether the file survives the scan, and preset whether it
    // is indexed; a young temporary stays without being a preset.
    struct Leftover
    {
        fs::path path;
        int age;
        bool stays;
        bool preset;
    };
    const Leftover leftovers[] = {
        {temporaryOf(bank / "Lead"), 120, false, false}, // a killed save
        {temporaryOf(bank / "Pad"), 5, true, false},     // a save under way in another instance
        {bank / "Lead.tmp-notours", 3600, true, true},
        // Users' presets with names like the temporaries of older versions.
        {bank / "Pad.tmp1-1", 3600, true, true},
        {bank / "Lead.tmp-4242-0", 3600, true, true},
    };
    for (const Leftover& leftover : leftovers)
    {
        // Every leftover is a full copy of a readable preset, so it can be told apart by its name
        // alone and not by its content.
        fs::copy_file(lead, leftover.path);
        // Set after the copy, since writing the file gives it a new time.
        SetAge(leftover.path, leftover.age);
    }
    // The ages were set from the time of day, so the controller has to use the real clock as well.
    auto controller = rig.Make(true);
    controller->InitFilterControllers(false);
    std::vector<std::string> presets{"Lead"};
    for (const Leftover& leftover : leftovers)
    {
        EXPECT_EQ(fs::exists(leftover.path), leftover.stays) << leftover.path;
        if (leftover.preset)
            presets.push_back(leftover.path.filename().string());
    }
    // The rows come ordered by name, while the table above is in an order of its own. The copies
    // are listed under their file names, although the record inside each one says "Lead".
    std::sort(presets.begin(), presets.end());
    EXPECT_EQ(rig.Query("SELECT name FROM Preset_Id ORDER BY name"), presets)
        << "a file that is no temporary of ours is a preset";
}

TEST(PresetScan, AFollowerTakesOverAMarkOfAnotherHostThatStoppedMoving)
{
    ScanRig rig;
    rig.Preset("Solvane V3", "User", "Bank", "Low");
    {
        PresetBrowserModel model(rig.db);
        // The owner is on another host, so there is no local process to look for and the age of
        // the mark has to decide. It starts at 100 s, below the limit of 120 s.
        rig.Exec("INSERT INTO Status (name, value, timestamp) VALUES ('DBUpdate', '1', '" + std::to_string(kNow - 100) +
                 "'), ('DBUpdateOwner', 'elsewhere 1 1', '0')");
    }
    uint64_t clock = kNow;
    auto controller = rig.Make();
    // Replaces the fixed clock set by Make. The lambda holds a reference, so clock is declared
    // before the controller and outlives it.
    controller->SetClock([&clock] { return clock; });
    controller->InitFilterControllers(false);
    EXPECT_EQ(rig.One("SELECT COUNT(*) FROM Preset_Id"), "0") << "a mark of 100 s is followed";
    // The timer's work is called by hand, so the test needs neither a message loop nor 5 s of
    // waiting. The clock still stands at an age of 100 s, so nothing may start.
    controller->timerCallback(PresetBrowserController::kScanTimer);
    EXPECT_FALSE(controller->IsScanRunning());
    LogCapture log;
    // 100 s and 30 s make 130 s, past the limit, while the mark itself has not changed.
    clock += 30;
    controller->timerCallback(PresetBrowserController::kScanTimer);
    controller->WaitForScan();
    EXPECT_EQ(rig.One("SELECT COUNT(*) FROM Preset_Id"), "1");
    // The pattern also matches DBUpdateOwner, so the result shows that the owner's row is gone
    // once the scan has ended.
    EXPECT_EQ(rig.Query("SELECT name, value FROM Status WHERE name LIKE 'DBUpdate%'"),
              (std::vector<std::string>{"DBUpdate", "0"}));
    EXPECT_EQ(log.Count("database", CLog::kWarning, "The preset scan of elsewhere 1 1 has not moved for more than 120 s"),
              1);
}
