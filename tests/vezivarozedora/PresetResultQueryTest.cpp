// The browser's result list on a seeded db.db3: what the one result query lists and in which
// order (search rank, characteristics, library views, sort kinds), the texts of its fragments,
// the filters' value lists after a refilter and the values still matching after a query, and
// that outside text only ever reaches the statements as bound values.
#include "basictools/pathutils.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"

#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::PresetBrowser;
using SolvaneTest::TempDir;

namespace
{
constexpr const char* kReplaced = "(pi.instrument_key NOT IN (1,7,16,17,18))";

// A browser whose store view can be said to be open.
struct StoreBrowser : PresetBrowserController
{
    using PresetBrowserController::PresetBrowserController;
    bool mStoreOpen = false;
    bool IsStoreViewActive() const override { return mStoreOpen; }
};

struct ResultRig
{
    TempDir temp;
    std::string db = (temp.Path() / "db.db3").string();
    StoreBrowser browser{db, std::vector<std::string>{"Solvane"}};
    int mNextPreset = 1;

    ResultRig()
    {
        browser.SetResourcesFolder((temp.Path() / "resources").string());
        // An empty presets root: the start's scan finds nothing.
        browser.InitFilterControllers(false);
        Exec("INSERT OR REPLACE INTO Instruments (key_id, name, version, category_id) VALUES (7, 'Old', '1', 1)");
        Exec("INSERT INTO Packs (key_id, name, factory) VALUES (1, 'Vintage', 1), (2, 'Mine', 0)");
        Exec("INSERT INTO Types_V2 (key_id, name) VALUES (1, 'Bass'), (2, 'Keys')");
        Exec("INSERT INTO Subtypes_V2 (key_id, name, type_key) VALUES (1, 'Sub Bass', 1), (2, 'Piano', 2)");
        Exec("INSERT INTO Sound_Designers (key_id, name) VALUES (1, 'Ann'), (2, 'Bob')");
        Exec("INSERT INTO Variations (key_id, name, variation_idx, instrument_id) VALUES (900, 'Solvane', 50, 6)");
        AddPreset("BigBass", 1, 1, 1, 2);                                   // 1: name match
        AddPreset("Warm Pad", 2, 2, 2, 1, "comment = 'A big bass below'"); // 2: comment match
        AddPreset("Zed", 1, 2, 2, 1);                                       // 3: tag match
        AddPreset("Alpha", 2, 1, 1, 1, "favorite = 1");                     // 4
        AddPreset("No Subtype", 1, 1, 0, 1);                                // 5: sub-type row missing
        AddPreset("No Designer", 1, 1, 1, 99);                              // 6: designer row missing
        AddPreset("Hidden", 1, 1, 1, 1, "hide_in_browser = 1");             // 7
        AddPreset("Old Generation", 1, 1, 1, 1, "instrument_key = 7");      // 8: replaced instrument
        Exec("INSERT INTO Tags (key_id, name) VALUES (1, 'Big Bass'), (2, 'Dark'), (3, 'Loud')");
        Exec("INSERT INTO Preset_Tags (preset_key, tag_key) VALUES (3, 1), (1, 2), (1, 3)");
        Exec("INSERT INTO Characteristics_Types (key_id, name) VALUES (1, 'Styles')");
        Exec("INSERT INTO Characteristics (key_id, name, type_key) VALUES (1, 'Warm', 1), (2, 'Bright', 1), "
             "(3, 'O''Brien''s', 1)");
        // BigBass carries both and two tags, so its joined rows come four times.
        Exec("INSERT INTO Preset_Characteristics (preset_key, characteristic_key) VALUES (1, 1), (1, 2), (4, 1), "
             "(2, 3)");
        browser.Refilter(false);
    }

    void AddPreset(const std::string& name, int pack, int type, int subtype, int designer,
                   const std::string& extra = {})
    {
        const int key = mNextPreset++;
        Exec("INSERT INTO Preset_Id (key_id, name, type_v2, subtype_v2, instrument_key, sound_designer, pack, "
             "file_path, time_last_save, instrument_variation_key_id) VALUES (" +
             std::to_string(key) + ", '" + name + "', " + std::to_string(type) + ", " + std::to_string(subtype) +
             ", 6, " + std::to_string(designer) + ", " + std::to_string(pack) + ", '/nowhere/" +
             std::to_string(key) + "', '1', 900)");
        if (!extra.empty())
            Exec("UPDATE Preset_Id SET " + extra + " WHERE key_id = " + std::to_string(key));
    }

    void Exec(const std::string& sql)
    {
        ASSERT_EQ(browser.GetModel().GetDatabase().Execute(sql), Database::kOk) << sql;
    }

    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const PresetRow& row : browser.GetModel().GetRows())
            names.push_back(row.mId.mName);
        return names;
    }

    std::vector<std::string> Query(const FilterRequest& r)
    {
        browser.filterPresetList(r.mSearchText, r.mLikedOnly, r.mFavoritesFirst, r.mFeaturedFirst, r.mRecentlyPlayed,
                                 r.mUserPresetsOnly, r.mSortColumn, r.mSortDescending, r.mSecondSortColumn,
                                 r.mSecondSortDescending);
        return Names();
    }

    std::string Count(const std::string& table)
    {
        std::string count;
        browser.GetModel().GetDatabase().ExecuteCollect("SELECT COUNT(*) FROM " + table, count);
        return count;
    }
};

FilterRequest Search(const std::string& text)
{
    FilterRequest request;
    request.mSearchText = text;
    return request;
}

using Names = std::vector<std::string>;
}

TEST(PresetResultQuery, SearchFindsNamesCommentsAndTagsInRankOrder)
{
    ResultRig rig;
    const Names all{"Alpha", "BigBass", "No Subtype", "Warm Pad", "Zed"};
    const struct
    {
        const char* search;
        Names expected;
    } cases[] = {
        // Lower case without blanks on both sides; name before comment before tag.
        {"Big Bass", {"BigBass", "Warm Pad", "Zed"}},
        {"BIGBASS", {"BigBass", "Warm Pad", "Zed"}},
        // "%" stands for any run, "_" for one character.
        {"al%a", {"Alpha"}},
        {"ala", {}},
        {"z_d", {"Zed"}},
        // Only blanks: the pattern "%%" keeps every preset.
        {"   ", all},
        // Quotes and SQL in the text are only a pattern.
        {"'; DROP TABLE Preset_Id; --", {}},
        {"o' OR '1'='1", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rig.Query(Search(c.search)), c.expected) << c.search;
    EXPECT_EQ(rig.Count("Preset_Id"), "8");
    // The search text is bound: nothing of it stands in the stored condition.
    EXPECT_EQ(rig.browser.GetFilterClause().mText.find("DROP"), std::string::npos);
}

TEST(PresetResultQuery, ListsOnlyPresetsWithEveryJoinedRowAndAllSelectedCharacteristics)
{
    ResultRig rig;
    // Hidden presets, replaced instruments and a missing designer are left out; a missing
    // sub-type is listed with an empty one. Name order, then designer.
    EXPECT_EQ(rig.Query({}), (Names{"Alpha", "BigBass", "No Subtype", "Warm Pad", "Zed"}));
    const std::vector<PresetRow>& rows = rig.browser.GetModel().GetRows();
    const auto noSubtype =
        std::find_if(rows.begin(), rows.end(), [](const PresetRow& row) { return row.mId.mName == "No Subtype"; });
    ASSERT_NE(noSubtype, rows.end());
    EXPECT_EQ(noSubtype->mId.mSubtype, "");
    EXPECT_EQ(noSubtype->mId.mType, "Bass");
    EXPECT_EQ(noSubtype->mId.mPack, "Vintage");
    EXPECT_EQ(noSubtype->mPresetKey, 5);
    EXPECT_EQ(noSubtype->mFilePath, "/nowhere/5");
    EXPECT_TRUE(noSubtype->mId.mIsFactory);
    EXPECT_EQ(noSubtype->mId.mInstrumentId, 6u);

    FilterCharacteristicsController& styles = rig.browser.GetCharacteristicsController();
    const struct
    {
        Names selected;
        Names expected;
    } cases[] = {
        {{"Warm"}, {"Alpha", "BigBass"}},
        // Both must hold, though the tags repeat BigBass's rows.
        {{"Warm", "Bright"}, {"BigBass"}},
        {{"Bright"}, {"BigBass"}},
        // A name with quotes is a bound value.
        {{"O'Brien's"}, {"Warm Pad"}},
    };
    for (const auto& c : cases)
    {
        styles.SetSelectedValues(c.selected, false);
        EXPECT_EQ(rig.Query({}), c.expected) << c.selected.size() << " " << c.selected.front();
        EXPECT_EQ(rig.browser.GetFilterClause().mText.find("Warm"), std::string::npos);
    }
    // Liked only keeps the group condition.
    styles.SetSelectedValues({"Warm"}, false);
    FilterRequest liked;
    liked.mLikedOnly = true;
    EXPECT_EQ(rig.Query(liked), Names{"Alpha"});
    // The characteristics still offered are those of the presets carrying both.
    styles.SetSelectedValues({"Warm", "Bright"}, false);
    rig.Query({});
    EXPECT_TRUE(styles.IsValueAvailable("Warm"));
    EXPECT_TRUE(styles.IsValueAvailable("Bright"));
    EXPECT_FALSE(styles.IsValueAvailable("O'Brien's"));
    styles.SetSelectedValues({"Warm"}, false);
    rig.Query({});
    EXPECT_TRUE(styles.IsValueAvailable("Bright"));
    EXPECT_FALSE(styles.IsValueAvailable("O'Brien's"));
}

TEST(PresetResultQuery, LibraryViewsAndSortKinds)
{
    ResultRig rig;
    const auto request = [](auto change) {
        FilterRequest r;
        change(r);
        return r;
    };
    const struct
    {
        const char* what;
        FilterRequest request;
        Names expected;
    } cases[] = {
        {"liked only", request([](FilterRequest& r) { r.mLikedOnly = true; }), {"Alpha"}},
        {"user presets", request([](FilterRequest& r) { r.mUserPresetsOnly = true; }), {"Alpha", "Warm Pad"}},
        {"liked first", request([](FilterRequest& r) { r.mFavoritesFirst = true; }),
         {"Alpha", "BigBass", "No Subtype", "Warm Pad", "Zed"}},
        {"name descending", request([](FilterRequest& r) { r.mSortDescending = true; }),
         {"Zed", "Warm Pad", "No Subtype", "BigBass", "Alpha"}},
        // Designer, then name: Ann's four, then Bob's.
        {"designer, name", request([](FilterRequest& r) {
             r.mSortColumn = kSortDesigner;
             r.mSecondSortColumn = kSortName;
         }),
         {"Alpha", "No Subtype", "Warm Pad", "Zed", "BigBass"}},
        // Type then sub-type; a missing sub-type (NULL) first.
        {"type, name", request([](FilterRequest& r) {
             r.mSortColumn = kSortType;
             r.mSecondSortColumn = kSortName;
         }),
         {"No Subtype", "Alpha", "BigBass", "Warm Pad", "Zed"}},
        {"bank, name", request([](FilterRequest& r) {
             r.mSortColumn = kSortBank;
             r.mSecondSortColumn = kSortName;
         }),
         {"Alpha", "Warm Pad", "BigBass", "No Subtype", "Zed"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rig.Query(c.request), c.expected) << c.what;

    // Liked first sorts the liked preset before the others of a name order that would put it last.
    FilterRequest likedFirst;
    likedFirst.mFavoritesFirst = true;
    likedFirst.mSortDescending = true;
    EXPECT_EQ(rig.Query(likedFirst), (Names{"Alpha", "Zed", "Warm Pad", "No Subtype", "BigBass"}));
}

TEST(PresetResultQuery, RecentlyPlayedHoldsTheNewestHundred)
{
    ResultRig rig;
    rig.Exec("BEGIN");
    for (int i = 0; i < 130; ++i)
        rig.AddPreset("Played " + std::to_string(1000 + i), 2, 1, 1, 1,
                      "time_last_open = '" + std::to_string(1700000000 + (i * 37) % 130) + "'");
    rig.Exec("COMMIT");
    FilterRequest recent;
    recent.mRecentlyPlayed = true;
    rig.Query(recent);
    const std::vector<PresetRow>& rows = rig.browser.GetModel().GetRows();
    ASSERT_EQ(rows.size(), PresetBrowserController::kRecentlyPlayedLimit);
    // Newest first: the stamps 1700000129 down to 1700000030.
    std::vector<std::string> stamps;
    for (const PresetRow& row : rows)
    {
        std::string stamp;
        rig.browser.GetModel().GetDatabase().ExecuteCollect("SELECT time_last_open FROM Preset_Id WHERE key_id = ?",
                                                            {row.mPresetKey}, stamp);
        stamps.push_back(stamp);
    }
    EXPECT_EQ(stamps.front(), "1700000129");
    EXPECT_EQ(stamps.back(), "1700000030");
    EXPECT_TRUE(std::is_sorted(stamps.rbegin(), stamps.rend()));
    // The database counts them, not the reader.
    SqlClause conditions;
    const std::string query = rig.browser.BuildResultQuery(recent, conditions).mText;
    EXPECT_EQ(query.substr(query.size() - 10), " LIMIT 100");
    EXPECT_EQ(conditions.mText.find("LIMIT"), std::string::npos);
}

TEST(PresetResultQuery, OrderByClauses)
{
    const struct
    {
        bool liked, featured, recent;
        int32_t primary;
        bool primaryDescending;
        int32_t secondary;
        bool secondaryDescending, search;
        const char* expected;
    } cases[] = {
        // No primary: no ORDER BY at all, whatever else is asked.
        {true, true, true, kSortNone, false, kSortName, false, true, ""},
        {false, false, false, 9, false, kSortName, false, false, ""},
        // No secondary: the primary alone, without rank, liked or recent keys.
        {true, false, true, kSortName, false, kSortNone, false, true, " ORDER BY LOWER(pi.name) ASC "},
        {false, true, false, kSortName, true, kSortNone, false, false,
         " ORDER BY f.featured_idx DESC, LOWER(pi.name) DESC "},
        {false, false, false, kSortName, false, kSortDesigner, false, false,
         " ORDER BY LOWER(pi.name) ASC , LOWER(sd.name) ASC "},
        // Rank, then liked, then recent, then the sort keys; featured order turns a name key into it.
        {true, true, true, kSortDesigner, true, kSortName, false, true,
         " ORDER BY  cast(search_found as text) ASC,  favorite DESC,  pi.time_last_open DESC, LOWER(sd.name) DESC , "
         "f.featured_idx DESC, LOWER(pi.name) ASC "},
        {false, false, false, kSortType, false, kSortInstrument, true, false,
         " ORDER BY LOWER(t.name) ASC , LOWER(st.name) ASC , (CASE WHEN pi.instrument_key_part1 != 0 THEN "
         "LOWER(v1.name) ELSE (CASE WHEN pi.instrument_key_part2 != 0 THEN LOWER(v2.name) ELSE LOWER(i.name) END) "
         "END) DESC "},
        {false, false, false, kSortBank, false, kSortNone, false, false,
         " ORDER BY (CASE WHEN pi.tonarium_factory > 0 THEN LOWER('Tonarium Factory') ELSE LOWER(p.name) END) ASC "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PresetBrowserController::BuildOrderBy(c.liked, c.featured, c.recent, c.primary, c.primaryDescending,
                                                        c.secondary, c.secondaryDescending, c.search),
                  c.expected);
}

TEST(PresetResultQuery, InstrumentClauses)
{
    TempDir temp;
    PresetBrowserController browser((temp.Path() / "db.db3").string(), {"Solvane"});
    const std::string both = "( (pi.instrument_key IN (6)) OR (pi.mode=1 AND pi.instrument_key IN (26)) )";
    EXPECT_EQ(browser.BuildInstrumentClause({"6", "26"}, true), both + " AND " + kReplaced);
    EXPECT_EQ(browser.BuildInstrumentClause({"6", "26"}, false), both);
    EXPECT_EQ(browser.BuildInstrumentClause({"26"}, false), "( (pi.mode=1 AND pi.instrument_key IN (26)) )");
    EXPECT_EQ(browser.BuildInstrumentClause({"6", "60"}, false), "( (pi.instrument_key IN (6,60)) )");
    // No keys: no instrument condition, and no exclusion either.
    EXPECT_EQ(browser.BuildInstrumentClause({}, true), "(0=0)");
    // Only numbers reach the text.
    EXPECT_EQ(browser.BuildInstrumentClause({"6) OR (1=1"}, false), "(0=0)");
    EXPECT_EQ(browser.BuildReplacedInstrumentsClause(), kReplaced);
}

TEST(PresetResultQuery, ConditionsOfAQueryWithoutFilters)
{
    ResultRig rig;
    rig.Query({});
    const std::string expected = std::string(" WHERE (pi.hide_in_browser = 0) AND ") + kReplaced +
                                 " AND ( (pi.instrument_key IN (6)) ) AND " + kReplaced;
    EXPECT_EQ(rig.browser.GetFilterClause().mText, expected);
    EXPECT_TRUE(rig.browser.GetFilterClause().mValues.empty());

    // A valid variation narrows twice, its key bound both times.
    rig.browser.SetVariationRestriction(true, 900);
    rig.Query({});
    EXPECT_EQ(rig.browser.GetFilterClause().mText,
              std::string(" WHERE (pi.hide_in_browser = 0) AND ") + kReplaced +
                  " AND pi.instrument_variation_key_id = ? AND ( (pi.instrument_key IN (6)) ) AND " + kReplaced +
                  " AND pi.instrument_variation_key_id = ?");
    EXPECT_EQ(rig.browser.GetFilterClause().mValues, (SqlValues{int64_t{900}, int64_t{900}}));
    EXPECT_EQ(rig.Names().size(), 5u);
    rig.browser.SetVariationRestriction(true, 901);
    EXPECT_TRUE(rig.Query({}).empty());
}

TEST(PresetResultQuery, RefilterListsTheValuesOfTheShownPresets)
{
    ResultRig rig;
    const Names types = rig.browser.GetTypesController().GetValues();
    EXPECT_NE(std::find(types.begin(), types.end(), "Bass"), types.end());
    EXPECT_NE(std::find(types.begin(), types.end(), "Keys"), types.end());
    EXPECT_EQ(rig.browser.GetCharacteristicsController().GetValues(), (Names{"Bright", "O'Brien's", "Warm"}));
    EXPECT_EQ(rig.browser.GetTagsController().GetValues(), (Names{"Big Bass", "Dark", "Loud"}));
    // Factory banks first.
    EXPECT_EQ(rig.browser.GetPacksController().GetValues(), (Names{"Vintage", "Mine"}));
    EXPECT_EQ(rig.browser.GetGridPacksController().GetValues(), (Names{"Vintage", "Mine"}));
    rig.browser.SetUserBanksOnly(true);
    rig.browser.Refilter(false);
    EXPECT_EQ(rig.browser.GetPacksController().GetValues(), (Names{"Vintage", "Mine"}));
    EXPECT_EQ(rig.browser.GetGridPacksController().GetValues(), Names{"Mine"});
    // The sub-types are not narrowed by a selected type.
    rig.browser.GetTypesController().SetSelectedValues({"Keys"}, false);
    rig.browser.Refilter(false);
    EXPECT_EQ(rig.browser.GetSubtypesController().GetValues(), (Names{"Piano", "Sub Bass"}));
}

TEST(PresetResultQuery, FiltersMarkTheValuesThatWouldStillListPresets)
{
    ResultRig rig;
    rig.browser.GetPacksController().SetSelectedValues({"Mine"}, false);
    EXPECT_EQ(rig.Query({}), (Names{"Alpha", "Warm Pad"}));
    // Every other filter is narrowed to the bank; the banks themselves are not.
    FilterTypesController& types = rig.browser.GetTypesController();
    EXPECT_TRUE(types.IsValueAvailable("Bass"));
    EXPECT_TRUE(types.IsValueAvailable("Keys"));
    FilterDesignersController& designers = rig.browser.GetDesignersController();
    EXPECT_TRUE(designers.IsValueAvailable("Ann"));
    EXPECT_FALSE(designers.IsValueAvailable("Bob"));
    EXPECT_TRUE(rig.browser.GetPacksController().IsValueAvailable("Vintage"));
    EXPECT_TRUE(rig.browser.GetPacksController().IsValueAvailable("Mine"));
    // Characteristics follow the whole query.
    FilterCharacteristicsController& styles = rig.browser.GetCharacteristicsController();
    EXPECT_TRUE(styles.IsValueAvailable("Warm"));
    EXPECT_TRUE(styles.IsValueAvailable("O'Brien's"));
    EXPECT_FALSE(styles.IsValueAvailable("Bright"));

    // With a search the pattern is bound in every value query.
    rig.browser.GetPacksController().SetSelectedValues({}, false);
    EXPECT_EQ(rig.Query(Search("Big Bass")), (Names{"BigBass", "Warm Pad", "Zed"}));
    EXPECT_TRUE(designers.IsValueAvailable("Bob"));
    EXPECT_TRUE(styles.IsValueAvailable("Bright"));
    EXPECT_TRUE(rig.browser.GetSubtypesController().IsValueAvailable("Piano"));
    rig.Query(Search("Alpha"));
    EXPECT_FALSE(designers.IsValueAvailable("Bob"));
    EXPECT_FALSE(types.IsValueAvailable("Keys"));
    EXPECT_FALSE(rig.browser.GetSubtypesController().IsValueAvailable("Piano"));
    EXPECT_FALSE(styles.IsValueAvailable("Bright"));

    // A closed filter is left as it is.
    designers.SetOpen(false);
    rig.Query(Search("Big Bass"));
    EXPECT_FALSE(designers.IsValueAvailable("Bob"));
}

TEST(PresetResultQuery, RefreshRerunsTheStoredRequestAndTheStoreViewIgnoresTheLibraryViews)
{
    ResultRig rig;
    std::vector<bool> shown;
    rig.browser.SetResultsShownCallback([&](bool reselect) { shown.push_back(reselect); });
    FilterRequest liked;
    liked.mLikedOnly = true;
    liked.mSortDescending = true;
    rig.Query(liked);
    rig.Exec("UPDATE Preset_Id SET favorite = 1 WHERE name = 'Zed'");
    rig.browser.RefreshResults(true, true);
    EXPECT_EQ(rig.Names(), (Names{"Zed", "Alpha"}));
    rig.browser.RefreshResults(false, false);
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));

    rig.browser.mStoreOpen = true;
    rig.browser.RefreshResults(true, true);
    EXPECT_EQ(rig.Names(), (Names{"Zed", "Warm Pad", "No Subtype", "BigBass", "Alpha"}));
    EXPECT_TRUE(rig.browser.GetFilterRequest().mLikedOnly);
    EXPECT_TRUE(rig.browser.GetFilterRequest().mSortDescending);
    rig.browser.mStoreOpen = false;
    rig.browser.RefreshResults(true, false);
    EXPECT_EQ(rig.Names(), (Names{"Zed", "Alpha"}));

    // A refresh asked for while the rows are shown is not run.
    int nested = 0;
    rig.browser.SetResultsShownCallback([&](bool) {
        ++nested;
        rig.browser.RefreshResults(true, true);
    });
    rig.browser.RefreshResults(true, true);
    EXPECT_EQ(nested, 1);
}

TEST(PresetResultQuery, ShuffleReordersTheSameRows)
{
    ResultRig rig;
    rig.Exec("BEGIN");
    for (int i = 0; i < 60; ++i)
        rig.AddPreset("Many " + std::to_string(100 + i), 2, 1, 1, 1, i < 20 ? "favorite = 1" : "");
    rig.Exec("COMMIT");
    for (const bool likedOnly : {false, true})
    {
        FilterRequest request;
        request.mLikedOnly = likedOnly;
        rig.browser.SetShuffle(false);
        const Names ordered = rig.Query(request);
        ASSERT_EQ(ordered.size(), likedOnly ? 21u : 65u);
        rig.browser.SetShuffle(true);
        const Names shuffled = rig.Query(request);
        EXPECT_NE(shuffled, ordered) << likedOnly;
        EXPECT_TRUE(std::is_permutation(shuffled.begin(), shuffled.end(), ordered.begin(), ordered.end()));
    }
}

TEST(PresetResultQuery, ClearFiltersEmptiesTheSelectionsButTheTags)
{
    ResultRig rig;
    rig.browser.GetPacksController().SetSelectedValues({"Mine"}, false);
    rig.browser.GetCharacteristicsController().SetSelectedValues({"Warm"}, false);
    rig.browser.GetTagsController().SetSelectedValues({"Dark"}, false);
    rig.browser.GetGridPacksController().SetSelectedValues({"Mine"}, false);
    rig.Query(Search("Alpha"));
    EXPECT_EQ(rig.Names(), Names{"Alpha"});
    rig.browser.ClearAllFilters(false);
    EXPECT_TRUE(rig.browser.GetFilterRequest().mSearchText.empty());
    EXPECT_TRUE(rig.browser.GetPacksController().GetSelectedValues().empty());
    EXPECT_TRUE(rig.browser.GetCharacteristicsController().GetSelectedValues().empty());
    EXPECT_EQ(rig.browser.GetTagsController().GetSelectedValues().size(), 1u);
    EXPECT_EQ(rig.browser.GetGridPacksController().GetSelectedValues().size(), 1u);
    // Without the bank grid nothing is rerun; with it the results are.
    EXPECT_EQ(rig.Names(), Names{"Alpha"});
    rig.browser.ClearAllFilters(true);
    EXPECT_TRUE(rig.browser.GetGridPacksController().GetSelectedValues().empty());
    EXPECT_EQ(rig.Names().size(), 5u);
}

TEST(PresetResultQuery, JoinKeyIndexesAreMadeWithoutChangingTheVersion)
{
    TempDir temp;
    const std::string db = (temp.Path() / "db.db3").string();
    const auto indexes = [&db] {
        PresetBrowserModel model(db);
        std::string count;
        model.GetDatabase().ExecuteCollect("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx_%'",
                                           count);
        std::string version;
        model.GetDatabase().ExecuteCollect("PRAGMA user_version", version);
        std::string presets;
        model.GetDatabase().ExecuteCollect("SELECT COUNT(*) FROM Preset_Id", presets);
        return count + " " + version + " " + presets;
    };
    EXPECT_EQ(indexes(), "8 35 0");
    {
        // A file of this version made before the indexes existed.
        PresetBrowserModel model(db);
        Database& database = model.GetDatabase();
        ASSERT_EQ(database.Execute("INSERT INTO Preset_Id (name, instrument_key, sound_designer, pack, file_path, "
                                   "time_last_save) VALUES ('Kept', 6, 1, 1, '/nowhere', '1')"),
                  Database::kOk);
        std::vector<std::string> names;
        database.Execute("SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx_%'", CollectValues,
                         &names);
        for (const std::string& name : names)
            ASSERT_EQ(database.Execute("DROP INDEX " + name), Database::kOk);
    }
    EXPECT_EQ(indexes(), "8 35 1");
}

namespace
{
// The rig with rows that tie: a type and a bank whose names differ from others only in case
// or factory flag, a sub-type name under two types, a designer first met after others, a
// preset found through its second tag and one through two tags.
struct TiedRig : ResultRig
{
    TiedRig()
    {
        Exec("INSERT INTO Types_V2 (key_id, name) VALUES (3, 'bass')");
        Exec("INSERT INTO Packs (key_id, name, factory) VALUES (3, 'Vintage', 0), (4, 'mine', 0)");
        Exec("INSERT INTO Subtypes_V2 (key_id, name, type_key) VALUES (3, 'Piano', 1)");
        Exec("INSERT INTO Sound_Designers (key_id, name) VALUES (3, 'Cy')");
        AddPreset("Tied One", 3, 3, 3, 3, "comment = 'dark'");
        AddPreset("Tied Two", 4, 3, 2, 2);
        AddPreset("Vintage User", 3, 1, 3, 1);
        Exec("INSERT INTO Preset_Tags (preset_key, tag_key) VALUES (9, 2), (10, 3), (10, 2)");
        browser.Refilter(false);
    }

    // The rows as keys with names, in order.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (const PresetRow& row : browser.GetModel().GetRows())
            rows.push_back(std::to_string(row.mPresetKey) + " " + row.mId.mName);
        return rows;
    }
};

// The first column of every row; NULL is no value.
int CollectFirstColumn(void* context, int columnCount, char** values, char** /*names*/)
{
    if (columnCount >= 1 && values[0] != nullptr)
        static_cast<std::vector<std::string>*>(context)->emplace_back(values[0]);
    return 0;
}

constexpr const char* kAllJoins =
    "INNER JOIN Types_V2 t ON t.key_id = pi.type_v2 LEFT OUTER JOIN Subtypes_V2 st ON st.key_id = pi.subtype_v2 "
    "INNER JOIN Packs p ON p.key_id = pi.pack INNER JOIN Variations v ON v.key_id = pi.instrument_variation_key_id "
    "INNER JOIN Sound_Designers sd ON sd.key_id = pi.sound_designer LEFT OUTER JOIN  Preset_Tags pt ON "
    "pt.preset_key = pi.key_id LEFT OUTER JOIN Tags ta ON ta.key_id = pt.tag_key ";
}

// The search matches filled once per preset list what ranking every joined row listed: the same
// rows in the same order, for each sort, with the characteristics' grouping and a bank.
TEST(PresetResultQuery, SearchThroughFilledMatchesListsWhatRankingEveryRowListed)
{
    TiedRig rig;
    const char* const searches[] = {"Big Bass", "dark", "loud", "%", "   ", "t_ed", "e", "nothing at all"};
    const int32_t sorts[][2] = {{kSortName, kSortDesigner}, {kSortType, kSortName}, {kSortDesigner, kSortNone},
                                {kSortBank, kSortInstrument}, {kSortNone, kSortName}};
    const struct
    {
        Names characteristics;
        Names packs;
    } selections[] = {{{}, {}}, {{"Warm"}, {}}, {{"Warm", "Bright"}, {}}, {{}, {"Vintage"}}};
    size_t listed = 0;
    for (const auto& selection : selections)
    {
        rig.browser.GetCharacteristicsController().SetSelectedValues(selection.characteristics, false);
        rig.browser.GetPacksController().SetSelectedValues(selection.packs, false);
        for (const char* search : searches)
            for (const auto& sort : sorts)
                for (const bool descending : {false, true})
                {
                    FilterRequest request = Search(search);
                    request.mSortColumn = sort[0];
                    request.mSecondSortColumn = sort[1];
                    request.mSortDescending = descending;
                    request.mFavoritesFirst = descending;
                    rig.Query(request);
                    const std::vector<std::string> filled = rig.Rows();
                    listed += filled.size();

                    SqlClause conditions;
                    const SqlClause ranked = rig.browser.BuildResultQuery(request, conditions, false);
                    ASSERT_NE(ranked.mText.find("CASE WHEN"), std::string::npos);
                    PresetBrowserModel& model = rig.browser.GetModel();
                    model.ClearRows();
                    ASSERT_EQ(model.GetDatabase().Execute(ranked.mText, ranked.mValues,
                                                          PresetBrowserController::ReadResultRow, &model),
                              Database::kOk);
                    EXPECT_EQ(filled, rig.Rows()) << search << " sort " << sort[0] << "/" << sort[1] << " "
                                                  << descending << " " << selection.characteristics.size();
                }
    }
    // The cases list presets, not only empty lists.
    EXPECT_GT(listed, 100u);
    // The filled query starts from the matches and takes no tags join.
    SqlClause conditions;
    const std::string filled = rig.browser.BuildResultQuery(Search("dark"), conditions, true).mText;
    EXPECT_NE(filled.find("temp.search_matches"), std::string::npos);
    EXPECT_EQ(filled.find("Preset_Tags"), std::string::npos);
}

// The list reads its rows from the statement, numbers as numbers; the row handler reads the
// texts. Both give the same rows, field by field, for cells of every type: a flag stored as a
// real or as text with letters, a mode with trailing letters, a part instrument beyond int32, a
// variation index that is text, a featured row, a missing part-2 variation.
TEST(PresetResultQuery, RowsReadFromTheStatementEqualTheRowHandlersRows)
{
    ResultRig rig;
    rig.Exec("INSERT INTO Variations (key_id, name, variation_idx, instrument_id) VALUES (901, 'Part', '3z', 6)");
    rig.Exec("UPDATE Preset_Id SET favorite = 1.5, mode = ' 7x', tonarium_factory = 1, instrument_key_part1 = "
             "99999999999, instrument_variation_part1_key_id = 901 WHERE key_id = 1");
    rig.Exec("UPDATE Preset_Id SET favorite = '1x', mode = -99999999999, tonarium_factory = '1', "
             "instrument_key_part2 = 'x', instrument_variation_part2_key_id = 12345 WHERE key_id = 2");
    rig.Exec("UPDATE Preset_Id SET tonarium_factory = 2 WHERE key_id = 3");
    rig.Exec("INSERT INTO Featured (featured_idx, instrument_key, preset_key) VALUES (3, " +
             std::to_string(rig.browser.GetInstrumentKey()) + ", 4)");
    const auto fields = [](const std::vector<PresetRow>& rows) {
        std::vector<std::string> out;
        for (const PresetRow& row : rows)
        {
            const PresetDataId& id = row.mId;
            std::ostringstream text;
            text << row.mPresetKey << "|" << id.mName << "|" << id.mType << "|" << id.mPack << "|" << row.mFilePath
                 << "|" << id.mSoundDesigner << "|" << id.mSubtype << "|" << id.mInstrumentId << "|"
                 << id.mIsFavorite << "|" << id.mIsFactory << "|" << id.mMode << "|" << row.mFeatured << "|"
                 << id.mVariantIndex << "|" << id.mInstrumentPart1 << "|" << id.mInstrumentPart2 << "|"
                 << id.mInstrumentPart1Variant << "|" << id.mInstrumentPart2Variant << "|" << row.mLibraryFactory;
            out.push_back(text.str());
        }
        return out;
    };
    for (const char* search : {"", "a"})
    {
        const FilterRequest request = Search(search);
        rig.Query(request);
        const std::vector<std::string> typed = fields(rig.browser.GetModel().GetRows());
        SqlClause conditions;
        const SqlClause query = rig.browser.BuildResultQuery(request, conditions, false);
        PresetBrowserModel& model = rig.browser.GetModel();
        model.ClearRows();
        ASSERT_EQ(model.GetDatabase().Execute(query.mText, query.mValues, PresetBrowserController::ReadResultRow,
                                              &model),
                  Database::kOk);
        EXPECT_EQ(typed, fields(model.GetRows())) << search;
        ASSERT_GE(typed.size(), 3u) << search;
    }
    // What the odd cells read as.
    rig.Query(Search(""));
    const std::vector<PresetRow>& rows = rig.browser.GetModel().GetRows();
    const auto find = [&rows](int64_t key) {
        return *std::find_if(rows.begin(), rows.end(), [key](const PresetRow& row) { return row.mPresetKey == key; });
    };
    EXPECT_FALSE(find(1).mId.mIsFavorite);
    EXPECT_EQ(find(1).mId.mMode, 7);
    EXPECT_EQ(find(1).mId.mInstrumentPart1, static_cast<uint32_t>(INT32_MAX));
    EXPECT_EQ(find(1).mId.mInstrumentPart1Variant, 3);
    EXPECT_TRUE(find(1).mLibraryFactory);
    EXPECT_FALSE(find(2).mId.mIsFavorite);
    EXPECT_EQ(find(2).mId.mMode, -INT32_MAX);
    EXPECT_EQ(find(2).mId.mInstrumentPart2, 0u);
    EXPECT_EQ(find(2).mId.mInstrumentPart2Variant, 0);
    EXPECT_TRUE(find(2).mLibraryFactory);
    EXPECT_FALSE(find(3).mLibraryFactory);
    EXPECT_TRUE(find(4).mFeatured);
    EXPECT_TRUE(find(4).mId.mIsFavorite);
    EXPECT_EQ(find(4).mId.mVariantIndex, 50);
}

// The value lists through the dictionary rows equal those over the joined rows: in order for
// the refilter (ties as a pass over the presets meets them), as sets with a search rank column,
// and the sub-types' grouping by type.
TEST(PresetResultQuery, BroadValueListsEqualTheListsOverTheJoinedRows)
{
    TiedRig rig;
    Database& database = rig.browser.GetModel().GetDatabase();
    const SqlClause rank = PresetBrowserController::BuildSearchRankColumn("Big Bass");
    const struct
    {
        const char* where;
        bool search;
    } wheres[] = {
        {"", false},
        {" WHERE (pi.hide_in_browser = 0)", false},
        {" WHERE (pi.hide_in_browser = 0) AND (pi.instrument_key NOT IN (1,7,16,17,18))", false},
        // Alternatives stay together against the look-up's own condition.
        {" WHERE pi.pack = 2 OR pi.type_v2 = 3", false},
        {" WHERE (pi.hide_in_browser = 0) AND  search_found ", true},
        {" WHERE pi.name = 'nobody'", false},
    };
    struct Filter
    {
        SmartFilledController* filter;
        bool pairs;
    };
    const Filter filters[] = {{&rig.browser.GetTypesController(), false},
                              {&rig.browser.GetSubtypesController(), true},
                              {&rig.browser.GetVariationsController(), false},
                              {&rig.browser.GetDesignersController(), false},
                              {&rig.browser.GetPacksController(), false}};
    for (const auto& w : wheres)
        for (const Filter& f : filters)
        {
            SmartFilledController& filter = *f.filter;
            const std::string extra = w.search ? rank.mText : std::string();
            const SqlValues bound = w.search ? rank.mValues : SqlValues{};
            SqlValues broadValues = bound;
            SqlValues joinedValues = bound;
            const std::string broad =
                filter.BuildBroadValuesQuery(kAllJoins, w.where, filter.GetAlias(), extra, broadValues);
            const std::string joined = filter.BuildValuesQuery(kAllJoins, w.where, filter.GetAlias(), extra, joinedValues);
            ASSERT_NE(broad, joined) << filter.GetTitle();
            EXPECT_EQ(broadValues, joinedValues);
            std::vector<std::string> fromBroad;
            std::vector<std::string> fromJoined;
            ASSERT_EQ(database.Execute(broad, broadValues, CollectFirstColumn, &fromBroad), Database::kOk) << broad;
            ASSERT_EQ(database.Execute(joined, joinedValues, CollectFirstColumn, &fromJoined), Database::kOk)
                << joined;
            // With a search the joined rows repeat a name once per rank, and the matching pass
            // takes a set; a list without an order of its own (the designers', which their
            // counts arrange) follows the database's plan there.
            if (w.search || f.filter == &rig.browser.GetDesignersController())
            {
                std::sort(fromBroad.begin(), fromBroad.end());
                std::sort(fromJoined.begin(), fromJoined.end());
                fromJoined.erase(std::unique(fromJoined.begin(), fromJoined.end()), fromJoined.end());
            }
            EXPECT_EQ(fromBroad, fromJoined) << filter.GetTitle() << w.where;
            if (!f.pairs || w.search)
                continue;
            FilterSubtypesController& subtypes = rig.browser.GetSubtypesController();
            subtypes.RebuildValueList(joined, joinedValues);
            const Names joinedList = subtypes.GetValues();
            std::vector<Names> joinedGroups;
            for (const char* type : {"Bass", "Keys", "bass"})
                joinedGroups.push_back(subtypes.SubtypesOfType(type));
            SqlValues again = bound;
            subtypes.RebuildValueList(subtypes.BuildBroadValuesQuery(kAllJoins, w.where, "st", extra, again), again);
            EXPECT_EQ(subtypes.GetValues(), joinedList) << w.where;
            std::vector<Names> broadGroups;
            for (const char* type : {"Bass", "Keys", "bass"})
                broadGroups.push_back(subtypes.SubtypesOfType(type));
            EXPECT_EQ(broadGroups, joinedGroups) << w.where;
        }
}

// "Multi" with another instrument selected: the two alternatives stay one condition, so the
// visibility and the other filters still hold for the presets of either.
TEST(PresetResultQuery, MultiWithAnotherInstrumentKeepsTheOtherConditions)
{
    ResultRig rig;
    const std::string library(Preset::InstrumentTable::GetInfo(Preset::InstrumentTable::kLibraryInstrumentId).name);
    rig.Exec("INSERT INTO Variations (key_id, name, variation_idx, instrument_id) VALUES (901, '" + library +
             "', 0, " + std::to_string(Preset::InstrumentTable::kLibraryInstrumentId) + ")");
    rig.AddPreset("Duo Shown", 1, 1, 1, 1, "instrument_variation_key_id = 901, instrument_key_part1 = 6, "
                                           "instrument_key_part2 = 6");
    rig.AddPreset("Duo Hidden", 1, 1, 1, 1, "instrument_variation_key_id = 901, instrument_key_part1 = 6, "
                                            "instrument_key_part2 = 6, hide_in_browser = 1");
    rig.AddPreset("Duo By Bob", 1, 1, 1, 2, "instrument_variation_key_id = 901, instrument_key_part1 = 6, "
                                            "instrument_key_part2 = 6");
    rig.browser.Refilter(false);
    rig.browser.GetVariationsController().SetSelectedValues({"Solvane", FilterVariationsController::kMultiEntry},
                                                            false);
    EXPECT_EQ(rig.Query({}), (Names{"Alpha", "BigBass", "Duo By Bob", "Duo Shown", "No Subtype", "Warm Pad", "Zed"}));
    rig.browser.GetDesignersController().SetSelectedValues({"Ann"}, false);
    EXPECT_EQ(rig.Query({}), (Names{"Alpha", "Duo Shown", "No Subtype", "Warm Pad", "Zed"}));
    rig.browser.GetVariationsController().SetSelectedValues({FilterVariationsController::kMultiEntry}, false);
    EXPECT_EQ(rig.Query({}), Names{"Duo Shown"});
}

// Opening a preset stamps its row, found by the canonical path, for "Recently Played"; a path
// without a row, or without a file, changes no row.
TEST(PresetResultQuery, OpeningAPresetStampsItsRowForRecentlyPlayed)
{
    ResultRig rig;
    const std::filesystem::path folder = rig.temp.Path() / "Bank";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "Opened";
    std::ofstream(file) << "x";
    const std::filesystem::path other = folder / "NoRow";
    std::ofstream(other) << "x";
    rig.AddPreset("Opened", 1, 1, 1, 1);
    rig.Exec("UPDATE Preset_Id SET file_path = '" + pathutils::ToUtf8Path(file.string(), true) +
             "' WHERE name = 'Opened'");
    const auto stamped = [&rig] {
        std::vector<std::string> rows;
        rig.browser.GetModel().GetDatabase().Execute(
            "SELECT name FROM Preset_Id WHERE time_last_open != 0 ORDER BY key_id", CollectValues, &rows);
        return rows;
    };
    for (const std::string& path : {other.string(), (folder / "Missing").string(), std::string()})
    {
        rig.browser.SetPresetLastOpened(path);
        EXPECT_TRUE(stamped().empty()) << path;
    }
    const int64_t before =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // Another spelling of the same file finds the row.
    rig.browser.SetPresetLastOpened((folder / "." / "Opened").string());
    EXPECT_EQ(stamped(), Names{"Opened"});
    std::string time;
    rig.browser.GetModel().GetDatabase().ExecuteCollect("SELECT time_last_open FROM Preset_Id WHERE name = 'Opened'",
                                                        time);
    EXPECT_GE(std::stoll(time), before);
    EXPECT_LE(std::stoll(time), before + 60);
    FilterRequest recent;
    recent.mRecentlyPlayed = true;
    EXPECT_EQ(rig.Query(recent), Names{"Opened"});
}
