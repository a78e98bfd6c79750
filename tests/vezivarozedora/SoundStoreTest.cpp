// The sound store's controller on a real preset database: the catalogue rows it writes (read
// back through Debian's sqlite3 shell as well), the local test pack, the pack lists and their
// search, the selected pack's stages with a scripted transport, the audition timer and what
// closing the store brings back.
#include "basictools/pathutils.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/PresetBrowser/IFilterView.h"
#include "vezivarozedora/src/SoundStore/ICatalogueSource.h"
#include "vezivarozedora/src/SoundStore/IPackInfoView.h"
#include "vezivarozedora/src/SoundStore/IPackTransport.h"
#include "vezivarozedora/src/SoundStore/ISoundStoreView.h"
#include "vezivarozedora/src/SoundStore/SoundStoreController.h"

#include "RawSqlite.h"
#include "SoundStoreTestSupport.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::SoundStore;
using SolvaneTest::LogCapture;
using SolvaneTest::OpenStore;
using SolvaneTest::RawSqlite;
using SolvaneTest::ShellRows;
using SolvaneTest::TempDir;
using SolvaneTest::WriteText;
namespace fs = std::filesystem;

namespace
{
// Both EmitSignal overloads and the setters store what the controller sends, so a test can look at
// the page without any drawing. Tests read the maps with at(), which throws for a signal that was
// not sent; a missing signal therefore fails the test instead of reading as 0.
struct RecordingStoreView : ISoundStoreView
{
    // Holds the last value per signal name; earlier values survive only in mSignalLog.
    std::map<std::string, int> mSignals;
    std::map<std::string, std::string> mTexts;
    // Integer signals in the order sent, written as "name=value", for example
    // "StoreInitializing=1". Text signals are not entered here.
    std::vector<std::string> mSignalLog;
    std::vector<StoreResultListRow> mRows;
    // -1 means no row is selected.
    int mSelected = -1;
    // Filled by SelectionChanged alone. SelectRow, or a test writing mSelected directly, moves the
    // selection without adding an entry.
    std::vector<int> mSelectionChanges;
    int mPackPages = 0;
    int mFirstPresetSelections = 0;
    int mSearchBoxClears = 0;
    std::map<std::string, float> mSettings;

    void EmitSignal(const std::string& name, int value) override
    {
        mSignals[name] = value;
        mSignalLog.push_back(name + "=" + std::to_string(value));
    }
    void EmitSignal(const std::string& name, const std::string& text) override { mTexts[name] = text; }
    // The null result means there are no list widgets here; the tests read the pack lists from the
    // controller instead.
    PresetBrowser::IFilterView* FindPackList(const std::string&) override { return nullptr; }
    void SetRows(const std::vector<StoreResultListRow>& rows) override
    {
        mRows = rows;
        // New rows drop the selection, since an old index could point at a different row or past
        // the end.
        mSelected = -1;
    }
    const std::vector<StoreResultListRow>& GetRows() const override { return mRows; }
    int GetSelectedRow() const override { return mSelected; }
    void SelectRow(int row) override { mSelected = row; }
    void SelectionChanged(int row) override { mSelectionChanges.push_back(row); }
    void ShowPackPage() override { ++mPackPages; }
    bool IsShowingOtherPage() const override { return false; }
    void SelectFirstPreset() override
    {
        ++mFirstPresetSelections;
        // With no rows there is nothing to select, so the index becomes -1 instead of 0; the call
        // is counted either way.
        mSelected = mRows.empty() ? -1 : 0;
    }
    void ClearSearchBox() override { ++mSearchBoxClears; }
    void SetBrowserSetting(const std::string& name, float value) override { mSettings[name] = value; }
};

// Keeps the stages in the order shown, repeats included, so a test can check the path a pack took
// and not just where it ended. Pack states are ignored.
struct RecordingPackView : IPackInfoView
{
    std::vector<CurrentPackStage> mStages;
    std::vector<float> mProgress;
    int mStops = 0;
    void ShowPackState(int) override {}
    void ShowStage(CurrentPackStage stage) override { mStages.push_back(stage); }
    void ShowProgress(float fraction) override { mProgress.push_back(fraction); }
    void StopProgress() override { ++mStops; }
};

// Answers requests from a script (true: accepted) and remembers where each pack goes.
struct ScriptedTransport : IPackTransport
{
    // One answer is used up per request, and an empty script accepts. {false, true} refuses the
    // first request and accepts the second; any later one is accepted too.
    std::deque<bool> mAnswers;
    std::vector<std::pair<int32_t, std::string>> mRequests;
    bool RequestDownload(int32_t productId, const std::string& folder) override
    {
        // Recorded before the answer is worked out, so refused requests are counted as well.
        mRequests.emplace_back(productId, folder);
        // The emptiness check must come first, because front() on an empty deque is undefined.
        const bool accepted = mAnswers.empty() || mAnswers.front();
        if (!mAnswers.empty())
            mAnswers.pop_front();
        return accepted;
    }
};

// Delivers its entries when asked, as a catalogue download that ends at once would.
struct ScriptedCatalogue : ICatalogueSource
{
    std::vector<PackInfo> mEntries;
    int mRequests = 0;
    void RequestCatalogue(SoundStoreController& store) override
    {
        // Counted before the delivery, which calls back into the store while its request is still
        // running. With mEntries empty the store receives an empty catalogue, not silence.
        ++mRequests;
        store.DeliverCatalogue(mEntries);
    }
};

// Flattens each usage report to one string, leaving out an empty label: "Store/Open", or
// "Store/Install Current Free Pack/Night Pads" with a label. The using declaration makes
// mCurrentPreset reachable, so a test can set the loaded preset directly.
struct UsageManager : Preset::IPresetManager
{
    std::vector<std::string> mUsage;
    void AddUsageText(const std::string& category, const std::string& action, const std::string& label,
                      int32_t) override
    {
        mUsage.push_back(category + "/" + action + (label.empty() ? "" : "/" + label));
    }
    using IPresetManager::mCurrentPreset;
};

// Replaces the two steps that load a preset with recorders, so the tests can check which file
// would be loaded, and when, without a running instrument.
struct TestStore : SoundStoreController
{
    using SoundStoreController::SoundStoreController;
    std::vector<std::pair<std::string, int>> mLoads;
    std::vector<std::string> mRestored;
    bool LoadPresetFromPath(uint32_t, const std::string& path, int flags) override
    {
        // The load is reported as successful, so the controller carries on as after a real one.
        mLoads.emplace_back(path, flags);
        return true;
    }
    void RestoreSavedPreset(const std::string& path, bool) override { mRestored.push_back(path); }
};

// Builds a preset record in memory. Product id 0 leaves mProductIds empty, which stands for a
// preset outside the store's packs; any other id ties the record to that pack. The factory flag is
// true unless the caller says otherwise.
PresetData PackPreset(const std::string& name, const std::string& pack, int32_t productId, bool factory = true)
{
    PresetData record;
    record.mId.mName = name;
    record.mId.mPack = pack;
    record.mId.mInstrumentId = 6;
    record.mId.mVariantIndex = 0;
    record.mId.mIsFactory = factory;
    record.mId.mType = "Bass";
    record.mId.mSoundDesigner = "Ann";
    if (productId != 0)
        record.mId.mProductIds = {productId};
    record.mValues["Tune"] = 0.5f;
    return record;
}

// A pack's files laid out as the transport leaves them: its JSON file and its presets.
void WritePackLayout(const fs::path& presetsRoot, const std::string& pack, int32_t productId,
                     const std::vector<std::string>& presets)
{
    // For "Night Pads" with "Pad A" this gives "Night Pads.json" at the root and "Solvane
    // V3/Factory/Night Pads/Pad A" beneath it. Given the presets folder itself as root, the same
    // layout makes the pack an installed one.
    WriteText(presetsRoot / (pack + ".json"), "{}");
    for (const std::string& name : presets)
    {
        const fs::path file = presetsRoot / "Solvane V3" / "Factory" / pack / name;
        // Calling this again for a folder that exists is not an error, so the loop need not check.
        fs::create_directories(file.parent_path());
        PresetData record = PackPreset(name, pack, productId);
        // ASSERT_TRUE returns from the current function, which is why this helper must be void. It
        // ends only the helper: the calling test runs on with the failure recorded.
        ASSERT_TRUE(PresetData::WritePresetFile(file.string(), record)) << file;
    }
}

// A pack that is not on promotion: price and base price are equal, and no discount or free flag is
// set here. Tests change one field to make it a promotion. The id also decides the order of the
// lists, where a higher id counts as newer.
PackInfo Pack(int32_t id, const std::string& name)
{
    PackInfo pack;
    pack.mProductId = id;
    pack.mName = name;
    pack.mPrice = "9";
    pack.mBasePrice = "9";
    pack.mPresetCount = 3;
    return pack;
}

// Members are built in the order declared, so the order matters: JUCE starts first and shuts down
// last, the temporary folder precedes the paths made from it, and the presets path precedes the
// database path inside it.
struct StoreRig
{
    juce::ScopedJuceInitialiser_GUI juce;
    TempDir temp;
    fs::path presets = temp.Path() / "Presets";
    fs::path shared = temp.Path() / "Shared";
    // The store puts its per-instance temporary directories under "tmp" in this folder.
    fs::path data = temp.Path() / "data";
    std::string db = (presets / "db.db3").string();
    UsageManager manager;
    std::unique_ptr<TestStore> store;
    RecordingStoreView view;
    RecordingPackView packView;
    ScriptedTransport transport;

    StoreRig()
    {
        // Made in the constructor body, because view and packView are declared after the store
        // pointer and exist only once all members have been built.
        store = OpenStore<TestStore>(temp.Path(), manager, view, packView);
        // Must be set before a test selects a pack: selecting one whose files are missing sends a
        // request during that same call.
        store->SetPackTransport(&transport);
    }

    // Returns the values as one flat list, column after column: one row with an id and a name
    // gives {"1", "Good Pack"}. ShellRows differs, joining a row's columns with '|' into one
    // string.
    std::vector<std::string> Query(const std::string& sql) { return RawSqlite(db).Query(sql); }
    // Stands for the user picking a pack. The controller reacts within the call, so tests can
    // check the stage straight afterwards.
    void Select(PurchasablePacksController& list, const std::string& name) { list.SetSelectedValues({name}, true); }
    // Names come back in display order, so comparing them checks the sorting too.
    std::vector<std::string> RowNames() const
    {
        std::vector<std::string> names;
        for (const StoreResultListRow& row : view.mRows)
            names.push_back(row.mPresetName);
        return names;
    }
};
}

// Parsing and formatting are not exact inverses: parsing sorts by name, while formatting keeps the
// order it is given.
TEST(PackInfo, ParentsTextReadsSortedByNameAndWritesInListOrder)
{
    using P = PackInfo::Parent;
    // In the first case id 7 has no name, and the empty name sorts before "Alpha", so it moves to
    // the front. Empty fields and empty entries are skipped, a third field is ignored, and an id
    // that does not start with a digit becomes 0 while its name is kept.
    const struct
    {
        const char* text;
        std::vector<P> parents;
    } cases[] = {
        {"12,Alpha;7", {{7, ""}, {12, "Alpha"}}},
        {";;3,,Beta;;", {{3, "Beta"}}},
        {"x9,Name", {{0, "Name"}}},
        {"5,Bee,extra;4,Ant", {{4, "Ant"}, {5, "Bee"}}},
        {"", {}},
        {";,;", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PackInfo::ParseParents(c.text), c.parents) << c.text;

    // Deliberately not in name order: the text keeps Zed first, and reading it back puts Alpha
    // first.
    const std::vector<P> written = {{12, "Zed"}, {3, "Alpha"}};
    EXPECT_EQ(PackInfo::FormatParents(written), "12,Zed;3,Alpha");
    EXPECT_EQ(PackInfo::ParseParents(PackInfo::FormatParents(written)), (std::vector<P>{{3, "Alpha"}, {12, "Zed"}}));
}

// Writes one pack twice and reads it back three ways: through the controller, through the sqlite3
// shell and as the selected pack.
TEST(SoundStoreCatalogue, StoredRowsAreBoundReadBackAndReplacedWhole)
{
    StoreRig rig;
    // Both kinds of quote would end an SQL literal early if the name were pasted into the
    // statement. Reading it back unchanged shows that it travels as a bound value; the baseline
    // and the designer check the same for their columns.
    PackInfo pack = Pack(42, "Rock 'n' Roll \"Keys\"");
    pack.mBaseline = "it's loud";
    pack.mSoundDesigner = "O'Neil";
    pack.mIsFree = true;
    pack.mDiscount = "-30%";
    // The parent without a name is stored as "7," with the comma kept, so the column holds
    // "12,Alpha;7,".
    pack.mParents = {{12, "Alpha"}, {7, ""}};
    pack.mPreviewNames = {"Intro", "Verse"};
    pack.mPresetNames = {"Intro", "Verse", "Bridge"};
    rig.store->StorePackRecord(pack);
    // One stored pack is enough to end the waiting state, even though the store page has not been
    // opened yet.
    EXPECT_EQ(rig.view.mSignals.at("StoreInitializing"), 0);

    EXPECT_EQ(rig.store->GetProductId(pack.mName), 42);
    EXPECT_EQ(rig.store->GetPackName(42), pack.mName);
    const PackInfo read = rig.store->GetPackInfo(pack.mName);
    EXPECT_EQ(read.mName, pack.mName);
    EXPECT_EQ(read.mBaseline, "it's loud");
    EXPECT_TRUE(read.mIsFree);
    EXPECT_FALSE(read.mIsCurrentlyFree);
    EXPECT_EQ(read.mDiscount, "-30%");
    EXPECT_EQ(read.mPresetCount, 3);
    // An unknown name gives a default record, so product id 0 is how a caller recognises "not
    // found".
    EXPECT_EQ(rig.store->GetPackInfo("no such pack").mProductId, 0);

    // Stored again with other names: only the second set stays.
    pack.mPreviewNames = {"Outro"};
    // The product id is still 42, so this is a replacement. Rows for Intro, Verse or Bridge left
    // behind in the two name tables would show up in the queries below.
    pack.mPresetNames = {"Outro"};
    // Only the price changes, so the row below must read 5 for price and still 9 for base_price.
    pack.mPrice = "5";
    rig.store->StorePackRecord(pack);

    const fs::path scratch = rig.temp.Path() / "query.sql";
    // The empty column between the name and the baseline is buy_url, which was not set. is_new is
    // still 1 because the store has not been opened.
    EXPECT_EQ(ShellRows(rig.db,
                        "SELECT product_id, instrument_id, name, buy_url, baseline, price, base_price, is_free, "
                        "discount, parents, sound_designer, is_new FROM Purchasable_Packs",
                        scratch),
              (std::vector<std::string>{"42|6|Rock 'n' Roll \"Keys\"||it's loud|5|9|1|-30%|12,Alpha;7,|O'Neil|1"}));
    EXPECT_EQ(ShellRows(rig.db, "SELECT product_id, instrument_id, name FROM Purchasable_Packs_Preview", scratch),
              (std::vector<std::string>{"42|6|Outro"}));
    EXPECT_EQ(ShellRows(rig.db, "SELECT product_id, name FROM Purchasable_Packs_Presets", scratch),
              (std::vector<std::string>{"42|Outro"}));

    // The current pack's record comes from the same row, parents sorted by name.
    rig.store->SetStoreOpen(true);
    rig.Select(rig.store->GetLatestList(), pack.mName);
    const PackInfo& current = rig.store->GetCurrentPack();
    EXPECT_EQ(current.mProductId, 42);
    EXPECT_EQ(current.mSoundDesigner, "O'Neil");
    // The column text "12,Alpha;7," goes through the sorting parser, which is why the nameless
    // parent 7 now comes first.
    EXPECT_EQ(current.mParents, (std::vector<PackInfo::Parent>{{7, ""}, {12, "Alpha"}}));
    EXPECT_EQ(current.mPreviewNames, (std::vector<std::string>{"Outro"}));
}

// Pack names turn into folder and file names, so the store accepts only names that stay a single
// path component, and keeps one name and one id for the local test pack.
TEST(SoundStoreCatalogue, DeliveryRefusesUnsafeNamesAndTheTestPacksPlace)
{
    StoreRig rig;
    LogCapture log;
    // Twelve entries, one accepted. The others fail on path separators of either kind, "..", an
    // empty name, a line break, the reserved name "Test Pack", the reserved id 100000, the name
    // "x64", a name already taken by an earlier entry, and id 0.
    const std::vector<PackInfo> delivery = {Pack(1, "Good Pack"), Pack(2, "../Escape"),   Pack(3, "a/b"),
                                            Pack(4, "a\\b"),      Pack(5, ".."),          Pack(6, ""),
                                            Pack(7, "Test Pack"), Pack(100000, "Impostor"), Pack(8, "Line\nBreak"),
                                            Pack(9, "Good Pack"), Pack(0, "No Id"),       Pack(10, "x64")};
    rig.store->DeliverCatalogue(delivery);
    EXPECT_EQ(rig.Query("SELECT product_id, name FROM Purchasable_Packs ORDER BY product_id"),
              (std::vector<std::string>{"1", "Good Pack"}));
    // One error line per refused entry: 12 delivered minus 1 stored.
    EXPECT_EQ(log.Count("gui", CLog::kError, "refused the catalogue entry"), 11);
    // The delivery refreshes the lists by itself; nothing in this test opens the store or calls
    // RefreshPackLists.
    EXPECT_EQ(rig.store->GetLatestList().GetValues(), (std::vector<std::string>{"Good Pack"}));

    // A later delivery without the pack prunes it.
    rig.store->DeliverCatalogue({Pack(3, "Other")});
    EXPECT_EQ(rig.Query("SELECT name FROM Purchasable_Packs"), (std::vector<std::string>{"Other"}));
}

TEST(SoundStoreCatalogue, TestPackIsReadFromItsPropertiesFileAndSurvivesPruning)
{
    StoreRig rig;
    // An ordinary pack beside the test pack: the prune with nothing to keep must remove this one
    // and leave the other.
    rig.store->StorePackRecord(Pack(1, "Gone"));
    // Values of the wrong type do not spoil the file: "many" is stored as a count of 0 and
    // "sometimes" as not free. The unknown key is skipped.
    WriteText(rig.shared / "Test Pack" / "properties.json",
              R"({"baseline": "Local", "preset_count": "many", "is_free": "sometimes", "is_currently_free": true,
                  "price": "0", "parents": [{"name": "Zeta", "id": 9}, {"name": "Alpha", "id": 3}],
                  "unknown": 1})");
    WritePackLayout(rig.shared / "Test Pack" / "Presets", "Test Pack", 100000, {"Probe"});
    // The files were written after the store was built, so it is this call that reads the test
    // pack, in addition to deleting what the id list does not name.
    rig.store->PruneCatalogue({});

    // The parents column keeps the file's order, Zeta before Alpha, because sorting happens only
    // when the column is read.
    EXPECT_EQ(rig.Query("SELECT product_id, name, baseline, preset_count, is_free, is_currently_free, parents, "
                        "icons_folder FROM Purchasable_Packs"),
              (std::vector<std::string>{"100000", "Test Pack", "Local", "0", "0", "1", "9,Zeta;3,Alpha",
                                        (rig.shared / "Test Pack").generic_string()}));
    // Its presets are copied into this instance's folder and entered hidden from the browser.
    const fs::path copy = rig.store->GetTemporaryDirectory() / "Test Pack" / "Presets" / "Solvane V3" / "Factory" /
                          "Test Pack" / "Probe";
    // The copy lies in the temporary directory, with the same layout as a downloaded pack.
    EXPECT_TRUE(fs::is_regular_file(copy));
    EXPECT_EQ(rig.Query("SELECT hide_in_browser FROM Preset_Id WHERE name = 'Probe'"), (std::vector<std::string>{"1"}));

    // Read again: the row is updated in place, not doubled.
    rig.store->LoadTestPack();
    EXPECT_EQ(rig.Query("SELECT COUNT(*) FROM Purchasable_Packs"), (std::vector<std::string>{"1"}));
}

// A parent with a missing or non-numeric id rejects the whole file, unlike a wrongly typed count
// or flag, which falls back to 0. A missing folder is normal and is not logged.
TEST(SoundStoreCatalogue, UnreadableTestPackFilesWriteNothing)
{
    const struct
    {
        const char* what;
        const char* json; // nullptr: no "Test Pack" folder at all
        int failures;
    } cases[] = {
        {"no folder", nullptr, 0},
        {"not JSON", "{\"baseline\": ", 1},
        {"parent without id", R"({"parents": [{"name": "A"}]})", 1},
        {"id not a number", R"({"parents": [{"name": "A", "id": "x"}]})", 1},
    };
    for (const auto& c : cases)
    {
        // A fresh rig per case gives an empty database, so the row count below speaks for this
        // case alone.
        StoreRig rig;
        if (c.json != nullptr)
            WriteText(rig.shared / "Test Pack" / "properties.json", c.json);
        // Started after the rig is built, so that the check on the total number of lines sees only
        // what LoadTestPack writes.
        LogCapture log;
        rig.store->LoadTestPack();
        EXPECT_EQ(log.Count("gui", CLog::kError, "Failed to read "), c.failures) << c.what;
        // Compares all captured lines, so any extra message beside the expected error fails the
        // case.
        EXPECT_EQ(log.Lines().size(), static_cast<size_t>(c.failures)) << c.what;
        EXPECT_EQ(rig.Query("SELECT COUNT(*) FROM Purchasable_Packs"), (std::vector<std::string>{"0"})) << c.what;
    }
}

// The ids 1 to 7 give the age order. The five highest fill the latest list, the remaining two go
// to the main list, and the promotions are picked from all seven.
TEST(SoundStoreLists, LatestFiveMainRestPromotionsAndSections)
{
    StoreRig rig;
    for (int id = 1; id <= 7; ++id)
    {
        PackInfo pack = Pack(id, "P" + std::to_string(id));
        if (id == 2)
            pack.mDiscount = "-10%";
        // Base price 12 against price 9 counts as a promotion without any discount text. P2
        // qualifies by its discount text alone and P7 by being free at present.
        if (id == 6)
            pack.mBasePrice = "12";
        if (id == 7)
            pack.mIsCurrentlyFree = true;
        rig.store->StorePackRecord(pack);
    }
    rig.store->SetStoreOpen(true);
    EXPECT_EQ(rig.store->GetLatestList().GetValues(), (std::vector<std::string>{"P7", "P6", "P5", "P4", "P3"}));
    EXPECT_EQ(rig.store->GetMainList().GetValues(), (std::vector<std::string>{"P2", "P1"}));
    // The lists may overlap: P2 is also in the main list, and P7 and P6 are also among the latest.
    EXPECT_EQ(rig.store->GetPromotionsList().GetValues(), (std::vector<std::string>{"P7", "P6", "P2"}));
    EXPECT_EQ(rig.view.mSignals.at("ShowPromos"), 1);
    EXPECT_EQ(rig.view.mSignals.at("ShowLatest"), 1);
    EXPECT_EQ(rig.view.mSignals.at("ShowCollection"), 1);
    EXPECT_EQ(rig.view.mTexts.at("CollectionTitle"), "COLLECTION");
    EXPECT_EQ(rig.view.mSignals.at("StoreInitializing"), 0);
    EXPECT_EQ(rig.view.mSettings.at(SoundStoreController::kPacksViewedSetting), 7.0f);
    // The new-pack flags are cleared at the first opening.
    EXPECT_EQ(rig.Query("SELECT DISTINCT is_new FROM Purchasable_Packs"), (std::vector<std::string>{"0"}));

    // Five packs or fewer: the main section is hidden.
    rig.store->PruneCatalogue({1, 2, 3, 4, 5});
    // The argument of the prune is the ids to keep, so 6 and 7 go. The five left fit into the
    // latest list, which leaves nothing for the main one.
    rig.store->RefreshPackLists();
    EXPECT_EQ(rig.store->GetLatestList().GetValues().size(), 5u);
    EXPECT_TRUE(rig.store->GetMainList().GetValues().empty());
    EXPECT_EQ(rig.view.mSignals.at("ShowCollection"), 0);
}

// The first six packs carry the phrase in one field each and the seventh nowhere, so every field
// that is searched is covered.
TEST(SoundStoreLists, SearchRanksNameBaselineDesignerDescriptionParents)
{
    StoreRig rig;
    // The spellings differ on purpose: "Darkwave" has no space and "all DARK waves" is in
    // capitals, yet both match "Dark Wave". Matching ignores spaces and case, and finds the phrase
    // inside longer words such as "Dark Waver".
    const struct
    {
        int32_t id;
        const char* name;
        const char* baseline;
        const char* designer;
        const char* description;
        std::vector<PackInfo::Parent> parents;
    } packs[] = {
        {1, "Parents Hit", "", "", "", {{6, "Dark Wave"}}},
        {2, "Description Hit", "", "", "all DARK waves", {}},
        {3, "Designer Hit", "", "Dark Waver", "", {}},
        {4, "Baseline Hit", "dark wave pads", "", "", {}},
        {5, "Darkwave Name", "", "", "", {}},
        {6, "Older DarkWave", "", "", "", {}},
        {7, "Unrelated", "bright", "Cy", "nothing", {{6, "Light"}}},
    };
    for (const auto& p : packs)
    {
        PackInfo pack = Pack(p.id, p.name);
        pack.mBaseline = p.baseline;
        pack.mSoundDesigner = p.designer;
        pack.mDescription = p.description;
        pack.mParents = p.parents;
        rig.store->StorePackRecord(pack);
    }
    rig.store->SetStoreOpen(true);
    // A search covers all packs, not just those left over by the latest list: packs 3 to 6 are
    // among the latest five, yet they appear in the main list while the text is set.
    rig.store->SetSearchText("Dark Wave");
    // Name matches first, newest first among equals; then baseline, designer, description, parents.
    EXPECT_EQ(rig.store->GetMainList().GetValues(),
              (std::vector<std::string>{"Older DarkWave", "Darkwave Name", "Baseline Hit", "Designer Hit",
                                        "Description Hit", "Parents Hit"}));
    EXPECT_EQ(rig.view.mSignals.at("ShowPromos"), 0);
    EXPECT_EQ(rig.view.mSignals.at("ShowLatest"), 0);
    EXPECT_EQ(rig.view.mSignals.at("ShowCollection"), 1);
    EXPECT_EQ(rig.view.mTexts.at("CollectionTitle"), "SEARCH RESULTS");

    // Spaces only: every pack matches by name.
    rig.store->SetSearchText("   ");
    // Without its spaces the text is empty, and empty text is found in any name, so even
    // "Unrelated" is listed. It still counts as a search, unlike the empty string further down.
    EXPECT_EQ(rig.store->GetMainList().GetValues().size(), 7u);
    EXPECT_EQ(rig.view.mTexts.at("CollectionTitle"), "SEARCH RESULTS");

    // No match: the section stays, empty, titled as a search; a quote is only a character.
    rig.store->SetSearchText("x' OR '1'='1");
    // Read as SQL, this text would make the condition true for all rows. The empty list shows that
    // it was compared as plain text.
    EXPECT_TRUE(rig.store->GetMainList().GetValues().empty());
    // An empty search result keeps the section visible, whereas an empty main list without a
    // search hides it.
    EXPECT_EQ(rig.view.mSignals.at("ShowCollection"), 1);
    EXPECT_EQ(rig.view.mTexts.at("CollectionTitle"), "SEARCH RESULTS");

    rig.store->SetSearchText("");
    // Clearing the text brings back the normal split: ids 7 to 3 return to the latest list and
    // only 2 and 1 stay here.
    EXPECT_EQ(rig.store->GetMainList().GetValues(), (std::vector<std::string>{"Description Hit", "Parents Hit"}));
    EXPECT_EQ(rig.view.mTexts.at("CollectionTitle"), "COLLECTION");
}

// Follows one pack from selection to installation. The test plays the transport: it writes the
// files itself and then reports progress and completion.
TEST(SoundStoreStages, DownloadPreviewInstallWithAScriptedTransport)
{
    StoreRig rig;
    rig.store->StorePackRecord(Pack(11, "Night Pads"));
    rig.store->SetStoreOpen(true);
    rig.Select(rig.store->GetLatestList(), "Night Pads");

    // Selected, files missing: one request into this instance's folder, then Downloading.
    const fs::path folder = rig.store->GetTemporaryDirectory() / "Night Pads";
    // ASSERT rather than EXPECT, because the next line indexes the first request.
    ASSERT_EQ(rig.transport.mRequests.size(), 1u);
    EXPECT_EQ(rig.transport.mRequests[0], std::make_pair(int32_t{11}, folder.generic_string()));
    EXPECT_EQ(rig.store->GetCurrentPackStage(), CurrentPackStage::Downloading);
    EXPECT_TRUE(rig.store->IsDownloadRunning(11));
    EXPECT_EQ(rig.view.mSignals.at("PackDownloading"), 1);
    EXPECT_TRUE(rig.view.mRows.empty());

    // The files arrive: previewable at once, hidden from the browser, listed in the store.
    WritePackLayout(folder / "Presets", "Night Pads", 11, {"Pad A", "Pad B"});
    // The fraction reaches the pack view unchanged.
    rig.store->SetDownloadProgress(11, 0.5f);
    EXPECT_EQ(rig.packView.mProgress, (std::vector<float>{0.5f}));
    // The files must be in the folder before this call, since the store indexes them during it.
    // The stage passes PreviewReady and stops at ReadyToInstall, as no install has been asked for.
    rig.store->OnDownloadFinished(11, true);
    EXPECT_EQ(rig.store->GetCurrentPackStage(), CurrentPackStage::ReadyToInstall);
    EXPECT_FALSE(rig.store->IsDownloadRunning(11));
    EXPECT_EQ(rig.view.mSignals.at("PackDownloading"), 0);
    EXPECT_EQ(rig.RowNames(), (std::vector<std::string>{"Pad A", "Pad B"}));
    ASSERT_FALSE(rig.view.mRows.empty());
    EXPECT_TRUE(rig.view.mRows[0].mPlayable);
    // The view redraws the stage with each state change as well: the transitions are what counts.
    std::vector<CurrentPackStage> seen = rig.packView.mStages;
    // unique() removes adjacent repeats only: Selected, Selected, Downloading becomes Selected,
    // Downloading, while a return to an earlier stage would remain visible and fail the
    // comparison.
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(seen, (std::vector<CurrentPackStage>{CurrentPackStage::Selected, CurrentPackStage::Downloading,
                                                   CurrentPackStage::PreviewReady, CurrentPackStage::ReadyToInstall}));
    const fs::path scratch = rig.temp.Path() / "query.sql";
    EXPECT_EQ(ShellRows(rig.db, "SELECT name, hide_in_browser FROM Preset_Id ORDER BY name", scratch),
              (std::vector<std::string>{"Pad A|1", "Pad B|1"}));

    // Only the store's own list sees the download folder; the filters' queries do not.
    EXPECT_EQ(rig.store->GetVisibilityCondition(true).mText, "(pi.hide_in_browser = 0)");
    // With a pack open, the condition for the store's own list carries two bound values in
    // addition to the plain hidden test; once the store is closed it is the same text the filters
    // use.
    EXPECT_EQ(rig.store->GetVisibilityCondition(false).mValues.size(), 2u);

    // Installing: the files move into the presets folder and become ordinary presets.
    rig.store->OnPackActionClicked();
    EXPECT_EQ(rig.store->GetCurrentPackStage(), CurrentPackStage::Installed);
    EXPECT_EQ(rig.store->GetPackState(11), Installed);
    EXPECT_TRUE(fs::is_regular_file(rig.presets / "Night Pads.json"));
    // The files are moved, not copied, so the download folder no longer holds a Presets folder.
    EXPECT_FALSE(fs::exists(folder / "Presets"));
    // Built with the same path conversion the store uses, so that the file_path column can be
    // compared as text. The rows must now point at the new place and no longer be hidden.
    const std::string installed = pathutils::ToUtf8Path(rig.presets.string(), true) + "/Solvane V3/Factory/Night Pads/";
    EXPECT_EQ(ShellRows(rig.db, "SELECT name, hide_in_browser, file_path FROM Preset_Id ORDER BY name", scratch),
              (std::vector<std::string>{"Pad A|0|" + installed + "Pad A", "Pad B|0|" + installed + "Pad B"}));
    EXPECT_EQ(rig.manager.mUsage.back(), "Store/Install Current Free Pack/Night Pads");

    // The current pack chosen again only shows its page and presets anew.
    const size_t stagesShown = rig.packView.mStages.size();
    const int pages = rig.view.mPackPages;
    rig.Select(rig.store->GetLatestList(), "Night Pads");
    EXPECT_EQ(rig.packView.mStages.size(), stagesShown);
    EXPECT_EQ(rig.view.mPackPages, pages + 1);
    EXPECT_EQ(rig.RowNames(), (std::vector<std::string>{"Pad A", "Pad B"}));

    // Selected again later, an installed pack goes straight to Installed without a request.
    rig.store->GetLatestList().SetSelectedValues({}, true);
    EXPECT_EQ(rig.store->GetCurrentPackStage(), CurrentPackStage::None);
    rig.Select(rig.store->GetLatestList(), "Night Pads");
    EXPECT_EQ(rig.store->GetCurrentPackStage(), CurrentPackStage::Installed);
    EXPECT_EQ(rig.transport.mRequests.size(), 1u);
}

// Three separate scenarios, each with its own rig, since timers, running flags and the script must
// not carry over.
TEST(SoundStoreStages, RefusedAndFailedDownloads)
{
    {
        // Refused twice: timer 4 asks once more, then the running flag goes.
        StoreRig rig;
        // Both answers are needed: an exhausted script accepts, so a single refusal would let the
        // retry succeed.
        rig.transport.mAnswers = {false, false};
        rig.store->StorePackRecord(Pack(21, "Refused"));
        rig.store->SetStoreOpen(true);
        rig.Select(rig.store->GetLatestList(), "Refused");
        EXPECT_EQ(rig.transport.mRequests.size(), 1u);
        EXPECT_EQ(rig.store->GetCurrentPackStage(), CurrentPackStage::Selected);
        EXPECT_TRUE(rig.store->isTimerRunning(SoundStoreController::kRetryDownloadTimer));
        // Between the refusal and the retry the download still counts as running, although the
        // stage is only Selected.
        EXPECT_TRUE(rig.store->IsDownloadRunning(21));
        // Timer callbacks are called by hand throughout these tests, so nothing depends on real
        // time or on a running message loop.
        rig.store->timerCallback(SoundStoreController::kRetryDownloadTimer);
        EXPECT_EQ(rig.transport.mRequests.size(), 2u);
        EXPECT_FALSE(rig.store->isTimerRunning(SoundStoreController::kRetryDownloadTimer));
        EXPECT_FALSE(rig.store->IsDownloadRunning(21));
        EXPECT_EQ(rig.store->GetCurrentPackStage(), CurrentPackStage::Selected);
    }
    {
        // Refused once, accepted on the retry.
        StoreRig rig;
        rig.transport.mAnswers = {false, true};
        rig.store->StorePackRecord(Pack(22, "Second Try"));
        rig.store->SetStoreOpen(true);
        rig.Select(rig.store->GetLatestList(), "Second Try");
        rig.store->timerCallback(SoundStoreController::kRetryDownloadTimer);
        EXPECT_EQ(rig.transport.mRequests.size(), 2u);
        // The accepted retry moves the stage on just as an accepted first request would.
        EXPECT_EQ(rig.store->GetCurrentPackStage(), CurrentPackStage::Downloading);
    }
    {
        // Accepted, then failed: back to Selected, nothing running, no install pending; the
        // action button asks again.
        StoreRig rig;
        // The text passed in names the timing category and the notice level that the count further
        // down looks for.
        LogCapture log("LogInRelease 1\ntiming notice\n");
        rig.store->StorePackRecord(Pack(23, "Broken"));
        rig.store->SetStoreOpen(true);
        rig.Select(rig.store->GetLatestList(), "Broken");
        // While the download runs, the button only notes that the pack should be installed once it
        // arrives; it sends no second request.
        rig.store->OnPackActionClicked();
        EXPECT_TRUE(rig.store->IsInstallRequested());
        rig.store->OnDownloadFinished(23, false);
        EXPECT_EQ(rig.store->GetCurrentPackStage(), CurrentPackStage::Selected);
        EXPECT_FALSE(rig.store->IsDownloadRunning(23));
        // The wish to install goes with the failed download, so it cannot carry over to a later
        // one that the user did not ask to install.
        EXPECT_FALSE(rig.store->IsInstallRequested());
        EXPECT_EQ(log.Count("timing", CLog::kNotice, "[SoundStore] Download OK"), 0);
        // From Selected with files missing, the button does two things at once: it sends a new
        // request and records the wish to install.
        rig.store->OnPackActionClicked();
        EXPECT_EQ(rig.transport.mRequests.size(), 2u);
        EXPECT_EQ(rig.store->GetCurrentPackStage(), CurrentPackStage::Downloading);
        EXPECT_TRUE(rig.store->IsInstallRequested());
    }
}

// A finished pack that is not the selected one goes through a queue, so the selected pack and its
// stage are left alone.
TEST(SoundStoreStages, PackFinishedWhileAnotherIsCurrentIsInstalledByTheQueueTimer)
{
    StoreRig rig;
    rig.store->StorePackRecord(Pack(31, "Current"));
    rig.store->StorePackRecord(Pack(32, "Background"));
    rig.store->SetStoreOpen(true);
    rig.Select(rig.store->GetLatestList(), "Current");
    // Starts the download of a pack that is not selected; "Current" stays the current pack to the
    // end of the test.
    rig.store->OnPackButtonClicked("Background");
    ASSERT_EQ(rig.transport.mRequests.size(), 2u);
    EXPECT_EQ(rig.transport.mRequests[1].first, 32);

    // The target folder is taken from the recorded request, so the files land where the store will
    // look for them.
    WritePackLayout(fs::path(rig.transport.mRequests[1].second) / "Presets", "Background", 32, {"Bg"});
    rig.store->OnDownloadFinished(32, true);
    EXPECT_EQ(rig.store->GetInstallQueue(), (std::deque<int32_t>{32}));
    // This is the stage of "Current", whose own download is still under way.
    EXPECT_EQ(rig.store->GetCurrentPackStage(), CurrentPackStage::Downloading);
    EXPECT_TRUE(rig.store->isTimerRunning(SoundStoreController::kInstallQueueTimer));
    // The first tick installs the queued pack. The timer stops only on the next tick, which finds
    // the queue empty.
    rig.store->timerCallback(SoundStoreController::kInstallQueueTimer);
    EXPECT_TRUE(fs::is_regular_file(rig.presets / "Background.json"));
    EXPECT_EQ(rig.store->GetPackState(32), Installed);
    rig.store->timerCallback(SoundStoreController::kInstallQueueTimer);
    EXPECT_FALSE(rig.store->isTimerRunning(SoundStoreController::kInstallQueueTimer));
    EXPECT_EQ(rig.store->GetCurrentPack().mName, "Current");
}

TEST(SoundStoreAudition, TheRowRestedOnForASecondIsLoaded)
{
    StoreRig rig;
    rig.store->StorePackRecord(Pack(41, "Keys"));
    // Written straight into the presets folder, so the pack is already installed when selected and
    // no download takes part.
    WritePackLayout(rig.presets, "Keys", 41, {"K1", "K2", "K3"});
    rig.store->SetStoreOpen(true);
    rig.Select(rig.store->GetLatestList(), "Keys");
    ASSERT_EQ(rig.store->GetCurrentPackStage(), CurrentPackStage::Installed);
    ASSERT_EQ(rig.RowNames(), (std::vector<std::string>{"K1", "K2", "K3"}));
    // Takes away any selection made with the pack, so that the first step lands on row 0.
    rig.view.mSelected = -1;

    // Steps only schedule the audition; the timer loads the row under the selection then.
    EXPECT_EQ(rig.store->SelectNextResult(), -1);
    EXPECT_EQ(rig.view.mSelected, 0);
    rig.store->StepNext(false);
    EXPECT_EQ(rig.view.mSelected, 1);
    EXPECT_TRUE(rig.store->mLoads.empty());
    EXPECT_TRUE(rig.store->isTimerRunning(SoundStoreController::kAuditionTimer));
    rig.store->timerCallback(SoundStoreController::kAuditionTimer);
    // Two steps but one load: row 0 was passed before the timer ran, so only row 1 is loaded.
    ASSERT_EQ(rig.store->mLoads.size(), 1u);
    EXPECT_EQ(rig.store->mLoads[0], std::make_pair(rig.view.mRows[1].mFilePath, 3));
    EXPECT_FALSE(rig.store->isTimerRunning(SoundStoreController::kAuditionTimer));
    EXPECT_EQ(rig.view.mSelectionChanges, (std::vector<int>{0, 1}));

    // The edges change nothing.
    rig.store->SelectNextResult();
    rig.store->SelectNextResult();
    EXPECT_EQ(rig.view.mSelected, 2);
    // Set directly, which bypasses SelectionChanged, so the cleared list below would show any
    // notification sent by the step at the top edge.
    rig.view.mSelected = 0;
    rig.view.mSelectionChanges.clear();
    EXPECT_EQ(rig.store->SelectPreviousResult(), -1);
    EXPECT_EQ(rig.view.mSelected, 0);
    EXPECT_TRUE(rig.view.mSelectionChanges.empty());

    // A row that cannot play, or has no file, is selected but not loaded.
    rig.view.mRows[1].mPlayable = false;
    rig.view.mRows[2].mFilePath.clear();
    for (int i = 0; i < 2; ++i)
    {
        rig.store->SelectNextResult();
        rig.store->timerCallback(SoundStoreController::kAuditionTimer);
    }
    EXPECT_EQ(rig.view.mSelected, 2);
    EXPECT_EQ(rig.store->mLoads.size(), 1u);
}

// The loop runs the same opening and closing twice, differing only in which preset is loaded when
// the store closes.
TEST(SoundStoreClose, ClosingRestoresThePresetOfTheOpeningUnlessAFactoryPackPresetIsLoaded)
{
    for (const bool factory : {false, true})
    {
        StoreRig rig;
        // The preset the user had: a user bank's, indexed by the browser.
        const fs::path own = rig.presets / "Solvane V3" / "User" / "Mine" / "Mine A";
        fs::create_directories(own.parent_path());
        PresetData mine = PackPreset("Mine A", "Mine", 0, false);
        ASSERT_TRUE(PresetData::WritePresetFile(own.string(), mine));
        const fs::path shipped = rig.presets / "Solvane V3" / "Factory" / "Vintage" / "Old";
        fs::create_directories(shipped.parent_path());
        PresetData old = PackPreset("Old", "Vintage", 0, true);
        ASSERT_TRUE(PresetData::WritePresetFile(shipped.string(), old));
        // Indexes both files before the preset is announced. The record given to the manager
        // carries no path, so the path checked below has to come from the store's own lookup.
        rig.store->populateDatabase(true);
        rig.manager.mCurrentPreset = PackPreset("Mine A", "Mine", 0, false);
        rig.store->NotifyPresetLoaded(0);
        // The rest of the test compares against this path, so it must be right before the store is
        // opened.
        ASSERT_EQ(rig.store->GetCurrentPresetPath(), pathutils::ToUtf8Path(own.string(), true));

        rig.store->StorePackRecord(Pack(51, "Browse"));
        rig.store->SetStoreOpen(true);
        rig.Select(rig.store->GetLatestList(), "Browse");
        // What the audition left loaded.
        rig.manager.mCurrentPreset = factory ? PackPreset("Old", "Vintage", 0, true) : PackPreset("X", "Browse", 51);

        // Asks for the closing only. The store stays open until the close timer fires, and just
        // then are the pack, the selection and the search box cleared.
        rig.store->SetStoreOpen(false);
        EXPECT_TRUE(rig.store->IsStoreOpen()) << "closes on the timer";
        rig.store->timerCallback(SoundStoreController::kCloseTimer);
        EXPECT_FALSE(rig.store->IsStoreOpen());
        EXPECT_EQ(rig.store->GetCurrentPackStage(), CurrentPackStage::None);
        EXPECT_EQ(rig.store->GetCurrentPack().mProductId, 0);
        EXPECT_TRUE(rig.store->GetLatestList().GetSelectedValues().empty());
        EXPECT_EQ(rig.view.mSearchBoxClears, 1);
        // The store's own list loses its extra condition and now sees the same presets as the
        // filters.
        EXPECT_EQ(rig.store->GetVisibilityCondition(false).mText, "(pi.hide_in_browser = 0)");
        if (factory)
            EXPECT_TRUE(rig.store->mRestored.empty());
        else
            EXPECT_EQ(rig.store->mRestored, (std::vector<std::string>{pathutils::ToUtf8Path(own.string(), true)}));

        // Opened again: no pack current, the usage of both openings reported.
        rig.store->SetStoreOpen(true);
        EXPECT_EQ(rig.store->GetCurrentPackStage(), CurrentPackStage::None);
        // One report per opening: the first above and this second one.
        EXPECT_EQ(std::count(rig.manager.mUsage.begin(), rig.manager.mUsage.end(), "Store/Open"), 2);
    }
}

// Uses pointers to the three methods of the base class, so one loop body can check each view.
TEST(SoundStoreClose, EnteringALibraryViewLeavesTheStorePage)
{
    StoreRig rig;
    using PresetBrowser::PresetBrowserController;
    using Show = bool (PresetBrowserController::*)();
    const std::pair<const char*, Show> views[] = {{"Liked Sounds", &PresetBrowserController::ShowLikedSounds},
                                                   {"Recently Played", &PresetBrowserController::ShowRecentlyPlayed},
                                                   {"My Presets", &PresetBrowserController::ShowUserPresets}};
    for (const auto& [name, show] : views)
    {
        // The view entered in the previous round closed the store, so each round has to open it
        // again.
        rig.store->SetStoreOpen(true);
        ASSERT_TRUE(rig.store->IsStoreOpen()) << name;
        (rig.store.get()->*show)();
        // Closed within the call itself, without the close timer that SetStoreOpen(false) depends
        // on.
        EXPECT_FALSE(rig.store->IsStoreOpen()) << name;
    }
}

TEST(SoundStoreController, PacksInstallTheirSamplesBesideTheSamplesFolder)
{
    StoreRig rig;
    // An empty samples folder has no parent to offer, so the install folder is empty too. With
    // "Velmora/Samples" it is the parent, "Velmora".
    rig.store->SetSamplesFolder({});
    EXPECT_TRUE(rig.store->GetPackInstallFolder().empty());
    rig.store->SetSamplesFolder(rig.temp.Path() / "Velmora" / "Samples");
    EXPECT_EQ(rig.store->GetPackInstallFolder(), rig.temp.Path() / "Velmora");
}

TEST(SoundStoreController, TemporaryDirectoryIsFreshPerInstanceAndRemovedWithIt)
{
    StoreRig rig;
    const fs::path first = rig.store->GetTemporaryDirectory();
    EXPECT_TRUE(fs::is_directory(first));
    EXPECT_EQ(first.parent_path(), rig.data / "tmp");
    const std::string name = first.filename().string();
    // Four groups of four characters and three dashes: 4 * 4 + 3 = 19. Checked with ASSERT because
    // the loop below relies on that layout.
    ASSERT_EQ(name.size(), 19u);
    // i % 5 == 4 holds for positions 4, 9 and 14, where the dashes stand; all other positions must
    // be hexadecimal digits.
    for (size_t i = 0; i < name.size(); ++i)
        EXPECT_TRUE(i % 5 == 4 ? name[i] == '-' : std::isxdigit(static_cast<unsigned char>(name[i])) != 0) << name;
    {
        // Shares the database and the data folder with the first store but must get a directory of
        // its own. It ends with this block and takes that directory along.
        TestStore second(rig.db, {"Solvane"}, &rig.manager, rig.data.string());
        EXPECT_NE(second.GetTemporaryDirectory(), first);
        EXPECT_NE(second.MakeTemporaryDirectoryPath(), first.generic_string());
    }
    // Only the first store's directory is left, so the second one was removed and
    // MakeTemporaryDirectoryPath left no folder behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(rig.data / "tmp"), fs::directory_iterator()), 1);
    rig.store.reset();
    EXPECT_FALSE(fs::exists(first));
}


// Copies onto a folder the user already has. One entry that cannot be copied does not stop the
// rest, but it does make the result false.
TEST(SoundStoreController, CopyMergesFoldersReplacesFilesAndRefusesKindClashesAndLinks)
{
    juce::ScopedJuceInitialiser_GUI juce;
    TempDir temp;
    const fs::path source = temp / "source";
    const fs::path target = temp / "target";
    WriteText(source / "Pack" / "new.txt", "new");
    WriteText(source / "Pack" / "same.txt", "from pack");
    // The same name is a folder in the target. The copy must refuse it, as replacing the folder
    // would lose the user's keep.txt.
    WriteText(source / "Pack" / "clash", "a file where the user has a folder");
    fs::create_symlink("/etc/passwd", source / "Pack" / "link");
    WriteText(target / "Pack" / "same.txt", "old");
    WriteText(target / "Pack" / "mine.txt", "user's");
    WriteText(target / "Pack" / "clash" / "keep.txt", "user's");

    LogCapture log;
    // The source folder itself is recreated below the target, so its files land in target/Pack.
    // The result is false for the clash and the link although the other files came over.
    EXPECT_FALSE(SoundStoreController::CopyRecursive(source / "Pack", target));
    // A missing file reads as an empty string, so it fails the comparisons below instead of
    // stopping the test.
    const auto read = [](const fs::path& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(target / "Pack" / "new.txt"), "new");
    EXPECT_EQ(read(target / "Pack" / "same.txt"), "from pack");
    EXPECT_EQ(read(target / "Pack" / "mine.txt"), "user's");
    EXPECT_EQ(read(target / "Pack" / "clash" / "keep.txt"), "user's");
    // symlink_status looks at the link itself, where a plain exists() would follow it and answer
    // for the file it points to.
    EXPECT_FALSE(fs::exists(fs::symlink_status(target / "Pack" / "link")));
    // Two refusals, the name clash and the link, with one error line for each.
    EXPECT_EQ(log.Count("internal", CLog::kError, "Error when copying file:"), 2);

    // A folder's contents: true only when every entry came over.
    fs::remove(source / "Pack" / "clash");
    fs::remove(source / "Pack" / "link");
    // Copies what lies inside source, here the Pack folder, so it merges into the same
    // target/Pack. With the two bad entries gone the result is true.
    EXPECT_TRUE(SoundStoreController::CopyFolderContents(source, target));
    // A source that is a file and not a folder gives false.
    EXPECT_FALSE(SoundStoreController::CopyFolderContents(source / "Pack" / "new.txt", target));
}

TEST(SoundStoreCatalogue, OpeningAsksTheSourceAndAnEmptyCatalogueShowsInitialising)
{
    StoreRig rig;
    ScriptedCatalogue source;
    // Set before the opening, since it is the opening that asks the source for a catalogue.
    rig.store->SetCatalogueSource(&source);
    rig.store->SetStoreOpen(true);
    EXPECT_EQ(source.mRequests, 1);
    // Nothing stored and nothing delivered: the page waits for a catalogue.
    EXPECT_EQ(rig.view.mSignals.at("StoreInitializing"), 1);

    source.mEntries = {Pack(1, "First"), Pack(2, "Second")};
    rig.store->SetStoreOpen(false);
    // Without this tick the store would still be open, and the SetStoreOpen(true) below would not
    // be a new opening.
    rig.store->timerCallback(SoundStoreController::kCloseTimer);
    // Drops the signals of the first opening, so a StoreInitializing=1 found below belongs to the
    // second.
    rig.view.mSignalLog.clear();
    rig.store->SetStoreOpen(true);
    EXPECT_EQ(source.mRequests, 2);
    // Still empty when it opened, then filled by the delivery.
    const auto& log = rig.view.mSignalLog;
    const auto waiting = std::find(log.begin(), log.end(), "StoreInitializing=1");
    EXPECT_NE(waiting, log.end());
    // The search starts at the waiting entry, so the 0 must come after the 1. If no 1 was found it
    // starts at the end and fails as well.
    EXPECT_NE(std::find(waiting, log.end(), "StoreInitializing=0"), log.end());
    EXPECT_EQ(rig.view.mSignals.at("StoreInitializing"), 0);
    // The higher id comes first, whatever the order of delivery.
    EXPECT_EQ(rig.store->GetLatestList().GetValues(), (std::vector<std::string>{"Second", "First"}));
}
