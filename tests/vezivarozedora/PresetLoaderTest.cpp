// The browser's preset loader and the playlists that program changes play from: files read,
// refused or fitted into the current preset's parts, and the load handed to the manager.
#include "vezivarozedora/src/Preset/PresetLoader.h"

#include "basictools/CException.h"

#include "RawSqlite.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using Velmora::VeziVarozedOra::PresetData;
using Velmora::VeziVarozedOra::Preset::IPresetManager;
using Velmora::VeziVarozedOra::PresetBrowser::PlaylistController;
using Velmora::VeziVarozedOra::PresetBrowser::PresetBrowserController;
using Velmora::VeziVarozedOra::PresetBrowser::PresetBrowserModel;
using Velmora::VeziVarozedOra::PresetBrowser::PresetLoader;
using SolvaneTest::LogCapture;
using SolvaneTest::RawSqlite;
using SolvaneTest::TempDir;
namespace fs = std::filesystem;

namespace
{
// Records what it is asked to load instead of applying it.
class LoadingManager : public IPresetManager
{
public:
    // Holds a copy of the record, so what a later load does to the current preset cannot alter an
    // earlier entry.
    struct Loaded
    {
        PresetData mRecord;
        uint32_t mPart;
    };

    // Making the record current lets a following load build on it, as a real manager would. It
    // reports success each time, so a load that fails in these tests was stopped before it got
    // here.
    bool Load(PresetData& record, uint32_t part) override
    {
        mLoads.push_back({record, part});
        mCurrentPreset = record;
        return true;
    }
    // Keeps the slots in call order, so a test can check the sequence too.
    void PrepareSlotForLoading(uint32_t slot) override { mPrepared.push_back(slot); }

    using IPresetManager::mCurrentPreset;
    std::vector<Loaded> mLoads;
    std::vector<uint32_t> mPrepared;
};

// Builds a single preset: no slot ids and one plain value. The type is left unset, and the default
// empty version passes the loader's version check.
PresetData Preset(const std::string& name, uint32_t instrument = 6, const std::string& version = "")
{
    PresetData record;
    record.mId.mPack = "Pack";
    record.mId.mName = name;
    record.mId.mInstrumentId = instrument;
    record.mId.mVersion = version;
    record.mValues["Tune"] = 0.25f;
    return record;
}

// Creates the parent folders, so each case can have a folder of its own. A failed write is
// reported but does not stop the test; the path is returned either way.
std::string Write(const fs::path& path, PresetData record)
{
    fs::create_directories(path.parent_path());
    EXPECT_TRUE(PresetData::WritePresetFile(path.string(), record)) << path;
    return path.string();
}

// A two-part preset of the preset-library host, as the current preset of a part load.
PresetData TwoParts()
{
    PresetData record = Preset("Layer", 60);
    // Values of a part carry its slot number as a prefix, counted from 1, while mSlotIds counts
    // from 0: "_Slot2_Tune" belongs to mSlotIds[1].
    record.mValues = {{"_Slot1_Tune", 0.25f}, {"_Slot2_Tune", 0.5f}};
    record.mSlotIds = {Preset("Lower").mId, Preset("Upper").mId};
    // One list per slot id, so both vectors have the same length.
    record.mSlotIdLists.assign(2, {});
    // These repeat the instrument of each slot id. A part that is taken out has 0 here.
    record.mId.mInstrumentPart1 = 6;
    record.mId.mInstrumentPart2 = 6;
    record.mId.mMode = 1;
    return record;
}
}

TEST(PresetLoader, AVersionNewerThanTheInstrumentsOrUnreadableIsRefused)
{
    TempDir temp;
    struct Case
    {
        const char* version;
        uint32_t instrument;
        int code;
        bool logged;
    };
    // The number before the first "." is held against a limit of the preset's own instrument: 6
    // takes 3.9 but not 4.0, while 60 takes 5.1.2 but not 6.0. "x" is no number and 99999999999
    // does not fit a 32-bit integer, so both are refused with an error in the log. A version that
    // is merely too new is refused without that message.
    const Case cases[] = {
        {"4.0", 6, PresetLoader::kRefused, false}, // this build knows generation 3
        {"3.9", 6, PresetLoader::kReady, false},   {"3", 6, PresetLoader::kReady, false}, // no "." skips the check
        {"", 6, PresetLoader::kReady, false},      {"5.1.2", 60, PresetLoader::kReady, false},
        {"6.0", 60, PresetLoader::kRefused, false}, {"x.1", 6, PresetLoader::kRefused, true},
        {"99999999999.1", 6, PresetLoader::kRefused, true},
    };
    for (const Case& c : cases)
    {
        LoadingManager manager;
        LogCapture log("LogInRelease 1\npreset error\n");
        // The version names the folder, so the cases do not overwrite each other's file.
        const std::string file = Write(temp / c.version / "Preset", Preset("Versioned", c.instrument, c.version));
        PresetLoader& loader = manager.GetPresetLoader();
        EXPECT_EQ(loader.InitPresetToLoad(0, file, 6, 0, false), c.code) << c.version;
        EXPECT_EQ(loader.HasPendingPreset(), c.code == PresetLoader::kReady) << c.version;
        EXPECT_EQ(log.Count("preset", CLog::kError, "Error while checking if the current plugin's version"),
                  c.logged ? 1 : 0)
            << c.version;
        // Called after a refusal as well, where it must do nothing: the manager sees a load just
        // for the versions that were accepted.
        loader.LoadPendingPreset();
        EXPECT_EQ(manager.mLoads.size(), c.code == PresetLoader::kReady ? 1u : 0u) << c.version;
        EXPECT_FALSE(loader.HasPendingPreset()) << "the load always ends with an empty pending preset";
    }
}

TEST(PresetLoader, AMissingFileLeavesTheMainPresetButTakesAPartOut)
{
    TempDir temp;
    LoadingManager manager;
    // Two parts are needed so that taking one out leaves something to check.
    manager.mCurrentPreset = TwoParts();
    PresetLoader& loader = manager.GetPresetLoader();

    // Slot 0 stands for the whole preset. With no file there is nothing to put in its place, so
    // nothing becomes pending and the current preset keeps both parts.
    EXPECT_EQ(loader.InitPresetToLoad(0, (temp / "gone").string(), 6, 0, false), PresetLoader::kCannotOpen);
    loader.LoadPendingPreset();
    EXPECT_TRUE(manager.mLoads.empty());
    EXPECT_EQ(manager.GetCurrentPreset().mSlotIds.size(), 2u);

    // For a part the missing file is no failure: what becomes pending is the current preset
    // without part 2, so the result is kReady.
    EXPECT_EQ(loader.InitPresetToLoad(2, (temp / "gone").string(), 6, 0, false), PresetLoader::kReady);
    // The current preset counts as modified as soon as the part load is set up, before it is
    // carried out.
    EXPECT_TRUE(manager.IsCurrentPresetModified());
    loader.LoadPendingPreset();
    ASSERT_EQ(manager.mLoads.size(), 1u);
    EXPECT_EQ(manager.mLoads[0].mPart, 2u);
    // The record handed over is still the container, under its own name, and not an empty preset
    // for the part.
    EXPECT_EQ(manager.mLoads[0].mRecord.mId.mName, "Layer");
    EXPECT_EQ(manager.mLoads[0].mRecord.mId.mInstrumentPart2, 0u) << "part 2 is gone";
    EXPECT_EQ(manager.mLoads[0].mRecord.mValues.count("_Slot2_Tune"), 0u);
    EXPECT_EQ(manager.mLoads[0].mRecord.mValues.count("_Slot1_Tune"), 1u);
    // Slot 0 is in the list although its file could not be opened, so the slot is prepared for a
    // failed load too.
    EXPECT_EQ(manager.mPrepared, (std::vector<uint32_t>{0, 2}));
}

// A file whose identity names a variant its instrument lacks must be refused, not thrown out
// of the load into the host.
TEST(PresetLoader, AVariantBeyondItsInstrumentsIsRefusedAndTheCurrentPresetKept)
{
    TempDir temp;
    PresetData main = Preset("Upright", 28);
    // Variant indices start at 0, so with two variants 2 is the first one out of range.
    main.mId.mVariantIndex = 2; // this instrument has two variants
    PresetData part = TwoParts();
    // The container itself stays valid here; just the identity of its second part is out of range.
    part.mSlotIds[1].mInstrumentId = 28;
    part.mSlotIds[1].mVariantIndex = 7;
    const struct
    {
        const char* what;
        PresetData record;
        uint32_t slot;
    } cases[] = {{"main identity", main, 0}, {"part identity", part, 0}, {"into a part", main, 1}};
    // The bad identity is tried as the main preset, inside a container, and as a single preset
    // meant for part 1.
    for (const auto& c : cases)
    {
        LoadingManager manager;
        // A known current preset makes it visible if a refused load touches it.
        manager.mCurrentPreset = TwoParts();
        LogCapture log("LogInRelease 1\npreset error\n");
        const std::string file = Write(temp / c.what / "Damaged", c.record);
        PresetLoader& loader = manager.GetPresetLoader();
        // An exception leaving this call would fail the test, so the refusal has to come back as a
        // code.
        EXPECT_EQ(loader.InitPresetToLoad(c.slot, file, 60, 0, false), PresetLoader::kRefused) << c.what;
        EXPECT_FALSE(loader.HasPendingPreset()) << c.what;
        // The message carries the file's path and is logged once for each refused file.
        EXPECT_EQ(log.Count("preset", CLog::kError, "Invalid preset : could not read data " + file), 1) << c.what;
        loader.LoadPendingPreset();
        EXPECT_TRUE(manager.mLoads.empty()) << c.what;
        EXPECT_EQ(manager.GetCurrentPreset().mId.mName, "Layer") << c.what;
        EXPECT_EQ(manager.GetCurrentPreset().mSlotIds.size(), 2u) << c.what;
    }

    // The variant the instrument has still loads.
    main.mId.mVariantIndex = 1;
    LoadingManager manager;
    const std::string file = Write(temp / "whole" / "Upright", main);
    ASSERT_EQ(manager.GetPresetLoader().InitPresetToLoad(0, file, 28, 0, false), PresetLoader::kReady);
    manager.GetPresetLoader().LoadPendingPreset();
    ASSERT_EQ(manager.mLoads.size(), 1u);
    // The test never sets a type, so "Piano" is filled in on the way from the record to the
    // manager.
    EXPECT_EQ(manager.mLoads[0].mRecord.mId.mType, "Piano");
}

TEST(PresetLoader, ASinglePresetIsFittedIntoTheContainerTheBrowserShowsAndRefusedKindsStayOut)
{
    TempDir temp;
    LoadingManager manager;
    auto browser = std::make_unique<PresetBrowserController>((temp / "db.db3").string(),
                                                             std::vector<std::string>{"Solvane"}, &manager);
    // Taken before the move, which empties the unique_ptr. The manager owns the controller from
    // then on, so this pointer is valid as long as the manager keeps it.
    PresetBrowserController* shown = browser.get();
    manager.SetBrowserController(std::move(browser));
    const std::string file = Write(temp / "Pack" / "Lead", Preset("Lead"));
    PresetLoader& loader = manager.GetPresetLoader();

    // The file holds instrument 6 but the browser shows 60, so the preset goes into the first part
    // of a two-part container instead of being loaded as it is.
    ASSERT_EQ(loader.InitPresetToLoad(0, file, 60, 0, false), PresetLoader::kReady);
    // The last opened path is already set by the first step, whereas the loaded path is checked
    // after the load.
    EXPECT_EQ(shown->GetLastOpenedPath(), file);
    loader.LoadPendingPreset();
    ASSERT_EQ(manager.mLoads.size(), 1u);
    // Refers into mLoads, which may move its elements when the next load is added, so it must not
    // be used after the second load below.
    const PresetData& loaded = manager.mLoads[0].mRecord;
    ASSERT_EQ(loaded.mSlotIds.size(), 2u);
    EXPECT_EQ(loaded.mSlotIds[0].mName, "Lead");
    EXPECT_EQ(loaded.mId.mInstrumentPart1, 6u);
    EXPECT_EQ(loader.GetLoadedPath(), file);

    // Shown as itself, the same file stays a single preset.
    ASSERT_EQ(loader.InitPresetToLoad(0, file, 6, 0, false), PresetLoader::kReady);
    loader.LoadPendingPreset();
    EXPECT_TRUE(manager.mLoads.back().mRecord.mSlotIds.empty());

    // Refusing a kind takes effect at once: the file that loaded a moment ago is now turned down
    // and the count stays at two.
    loader.GetRefusedKinds().insert(6);
    EXPECT_EQ(loader.InitPresetToLoad(0, file, 6, 0, false), PresetLoader::kRefused);
    EXPECT_EQ(manager.mLoads.size(), 2u);
}

TEST(PresetLoader, ProgramChangesPlayTheDatabasesPlaylistsThroughTheBrowser)
{
    TempDir temp;
    const std::string database = (temp / "db.db3").string();
    const std::vector<std::string> files = {Write(temp / "Pack" / "A", Preset("A")),
                                            Write(temp / "Pack" / "B", Preset("B")),
                                            Write(temp / "Pack" / "C", Preset("C"))};
    {
        // Constructing the model creates the database and its tables. The scope closes it before
        // the raw connection adds rows.
        PresetBrowserModel model(database);
    }
    {
        RawSqlite raw(database);
        raw.Exec("INSERT INTO Instruments (key_id, name, version) VALUES (1, 'Solvane', '3')");
        // Keys 1, 2 and 3 stand for files A, B and C. Each row is named 'p', so the names checked
        // later can come from the files alone.
        for (int i = 0; i < 3; ++i)
            raw.Exec("INSERT INTO Preset_Id (key_id, name, instrument_key, sound_designer, pack, file_path, "
                     "time_last_save) VALUES (" +
                     std::to_string(i + 1) + ", 'p', 1, 0, 0, '" + files[static_cast<std::size_t>(i)] + "', '0')");
        // Two playlists of this instrument (stored out of order) and one of another.
        raw.Exec("INSERT INTO Playlists (key_id, name, idx, instrument_id) VALUES (10, 'Second', 1, 6), "
                 "(11, 'First', 0, 6), (12, 'Other', 0, 7)");
        // "First" (11) gets B at position 0 and C at position 1, inserted in reverse; "Second"
        // (10) gets A. "Other" (12) belongs to instrument 7 and must not turn up.
        raw.Exec("INSERT INTO Preset_Playlists (preset_key, playlist_key, idx) VALUES (1, 10, 0), (3, 11, 1), "
                 "(2, 11, 0), (1, 12, 0)");
    }

    LoadingManager manager;
    auto owned = std::make_unique<PresetBrowserController>(database, std::vector<std::string>{"Solvane"}, &manager);
    PresetBrowserController* browser = owned.get();
    // Has to come after the rows are in place, and before GetPlaylistController, which throws
    // without it.
    browser->CreatePlaylistController();
    manager.SetBrowserController(std::move(owned));
    PlaylistController& playlists = browser->GetPlaylistController();
    // The playlists count as entries beside their presets: First, B, C, Second and A make five.
    ASSERT_EQ(playlists.GetEntries().size(), 5u);
    EXPECT_EQ(playlists.GetEntries()[0].mName, "First");
    // The playlist of the other instrument adds no bank.
    EXPECT_EQ(playlists.GetBankCount(), 2);

    struct Case
    {
        int32_t bank;
        int32_t program;
        const char* loaded; // null: nothing loads
    };
    // With no bank chosen (-1), programs 0 and 1 play B and C from "First". Bank 1 is "Second",
    // which holds A alone, so program 1 finds nothing there, and bank 2 lies past the last of the
    // two banks.
    const Case cases[] = {{-1, 0, "B"}, {-1, 1, "C"}, {1, 0, "A"}, {1, 1, nullptr}, {2, 0, nullptr}};
    for (const Case& c : cases)
    {
        // Counted anew for each case, because the loads pile up in one manager.
        const std::size_t before = manager.mLoads.size();
        playlists.SetSelectedBankIndex(c.bank);
        EXPECT_EQ(playlists.LoadPresetByProgramNumber(c.program), c.loaded != nullptr) << c.bank << "/" << c.program;
        if (c.loaded == nullptr)
        {
            EXPECT_EQ(manager.mLoads.size(), before);
            continue;
        }
        ASSERT_EQ(manager.mLoads.size(), before + 1);
        EXPECT_EQ(manager.mLoads.back().mRecord.mId.mName, c.loaded);
        EXPECT_EQ(manager.mLoads.back().mPart, 0u);
        EXPECT_NE(playlists.GetCurrentIndex(), -1) << "the entry played is the loaded one";
    }

    // A load from the browser itself ends playlist play.
    EXPECT_TRUE(browser->LoadPresetFromPath(0, files[0], 3));
    EXPECT_EQ(playlists.GetCurrentIndex(), -1);
    // An empty path is turned down with false.
    EXPECT_FALSE(browser->LoadPresetFromPath(0, "", 3));
}

TEST(PresetLoader, PlaylistsOfAMissingOrDamagedDatabaseAreEmptyAndSaySo)
{
    TempDir temp;
    PresetBrowserController missing((temp / "db.db3").string(), {"Solvane"});
    missing.CreatePlaylistController();
    EXPECT_TRUE(missing.GetPlaylistController().GetEntries().empty());
    EXPECT_FALSE(fs::exists(temp / "db.db3")) << "reading playlists makes no database";

    const fs::path damaged = temp / "damaged" / "db.db3";
    fs::create_directories(damaged.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // controller opens the file.
    std::ofstream(damaged) << "not a database at all, just text that is long enough to be a header";
    LogCapture log("LogInRelease 1\ndatabase error\n");
    PresetBrowserController browser(damaged.string(), {"Solvane"});
    browser.CreatePlaylistController();
    EXPECT_TRUE(browser.GetPlaylistController().GetEntries().empty());
    // At least one, since the test does not fix how often the failure is logged.
    EXPECT_GE(log.Count("database", CLog::kError, "The playlists could not be read: "), 1);
    EXPECT_TRUE(fs::exists(damaged)) << "the damaged file is left for the browser to deal with";
}

TEST(PresetLoader, TheBrowseTimerLoadsTheBrowsedRowElseTheCurrentOne)
{
    TempDir temp;
    const std::string database = (temp / "db.db3").string();
    const std::vector<std::string> files = {Write(temp / "Pack" / "A", Preset("A")),
                                            Write(temp / "Pack" / "B", Preset("B"))};
    LoadingManager manager;
    auto owned = std::make_unique<PresetBrowserController>(database, std::vector<std::string>{"Solvane"}, &manager);
    PresetBrowserController* browser = owned.get();
    browser->CreatePlaylistController();
    manager.SetBrowserController(std::move(owned));
    PresetBrowserModel& model = browser->GetModel();
    // The rows are set by hand and no database is filled. The third has no file path, which makes
    // it a row that cannot be loaded.
    model.GetRows() = {{Preset("A").mId, 1, files[0], false, false},
                       {Preset("B").mId, 2, files[1], false, false},
                       {Preset("C").mId, 3, "", false, false}};

    // -1 and 3 lie outside the three rows, and 2 is the row without a path.
    for (const int32_t row : {-1, 3, 2})
        EXPECT_FALSE(browser->LoadResultRow(row)) << row;
    EXPECT_TRUE(manager.mLoads.empty());

    // Reads the manager by reference, so each call lists the loads so far, oldest first.
    const auto loads = [&] {
        std::vector<std::string> names;
        for (const auto& loaded : manager.mLoads)
            names.push_back(loaded.mRecord.mId.mName);
        return names;
    };
    // Nothing browsed and nothing current: nothing loads.
    browser->timerCallback(PresetBrowserController::kBrowseTimer);
    EXPECT_TRUE(manager.mLoads.empty());
    // The browsed row loads and becomes current; browsing then points at it again.
    model.SelectRow(1);
    browser->timerCallback(PresetBrowserController::kBrowseTimer);
    EXPECT_EQ(loads(), std::vector<std::string>{"B"});
    EXPECT_EQ(model.GetCurrentPresetIndex(), 1);
    EXPECT_EQ(model.GetCurrentPresetPath(), files[1]);
    // The browsed row is given up once it has loaded. That is why the next timer call falls back
    // to the current preset, row 1.
    EXPECT_EQ(model.GetCurrentRow(), -1);
    // Without a browsed row the current one loads again.
    browser->timerCallback(PresetBrowserController::kBrowseTimer);
    EXPECT_EQ(loads(), (std::vector<std::string>{"B", "B"}));
    // A newly browsed row goes before the current one: A loads although B is current.
    model.SelectRow(0);
    browser->timerCallback(PresetBrowserController::kBrowseTimer);
    EXPECT_EQ(loads(), (std::vector<std::string>{"B", "B", "A"}));
    EXPECT_EQ(browser->GetPlaylistController().GetCurrentIndex(), -1);
}

TEST(PresetLoader, AskingForPlaylistsBeforeTheyExistIsLoggedAndThrown)
{
    TempDir temp;
    PresetBrowserController browser((temp / "db.db3").string(), {"Solvane"});
    LogCapture log("LogInRelease 1\ninit error\n");
    // Stays empty if nothing is thrown, and the prefix check below then fails.
    std::string what;
    try
    {
        browser.GetPlaylistController();
    }
    catch (const Velmora::CException& error)
    {
        what = error.what();
    }
    // rfind with position 0 matches at the start alone, so this tests a prefix. The text has to
    // match letter for letter, including "notinitialized".
    EXPECT_EQ(what.rfind("The playlist controller is notinitialized yet.", 0), 0u) << what;
    EXPECT_NE(what.find("PresetBrowserController::GetPlaylistController"), std::string::npos) << what;
    EXPECT_EQ(log.Count("init", CLog::kError, "PresetBrowserController : PlaylistController not initialized yet !"), 1);
    // The failed request leaves the controller usable: once the playlists are created, the same
    // call succeeds.
    browser.CreatePlaylistController();
    EXPECT_NO_THROW(browser.GetPlaylistController());
}
