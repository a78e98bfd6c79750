// The browser's filter controllers on a seeded db.db3: the conditions their selections add to
// the result query (run against the file to see what they select), the value lists they offer,
// selection and stepping, what their views are told, and the banks' pictures and edits.
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/PresetBrowser/IFilterView.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"

#include "RawSqlite.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <set>
#include <fstream>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::PresetBrowser;
using SolvaneTest::RawSqlite;
using SolvaneTest::TempDir;
namespace fs = std::filesystem;

namespace
{
// What a filter view was told.
struct RecordingView : IFilterView
{
    // Identifies the view to a controller: attaching a second typed view under the same name
    // replaces the first.
    std::string mName = "view";
    // Keeps each fill instead of just the last, so a test can count how often a controller
    // refilled the view as well as see what it shows now.
    std::vector<std::vector<std::string>> mFills;
    std::vector<int> mHighlighted;
    std::vector<int> mScrolled;
    std::vector<int> mUpdated;
    // The folder that holds the view's pictures. While it is empty, GetItemImagePath finds
    // nothing.
    std::string mImagePathAttribute;
    int mPictureRefreshes = 0;
    int mRemovedFromParent = 0;
    bool mOpen = true;
    bool mShown = true;
    bool mDisabledWithSelection = false;

    const std::vector<std::string>& Shown() const
    {
        // The function returns a reference, so the empty answer given before the first fill needs
        // an object that outlives the call.
        static const std::vector<std::string> none;
        return mFills.empty() ? none : mFills.back();
    }
    void FillWithNames(const std::vector<std::string>& names) override { mFills.push_back(names); }
    void UpdateItem(int index) override { mUpdated.push_back(index); }
    void HighlightItem(int index, float) override { mHighlighted.push_back(index); }
    void ScrollToItem(int index) override { mScrolled.push_back(index); }
    std::string GetItemImagePath(const std::string& name, bool) override
    {
        // A path is returned just for a picture that already exists as a regular file. The
        // error_code overload turns a failed lookup into an empty string instead of an exception.
        const fs::path file = fs::path(mImagePathAttribute) / (name + ".png");
        std::error_code error;
        return !mImagePathAttribute.empty() && fs::is_regular_file(file, error) ? file.string() : std::string();
    }
    std::string GetImagePathAttribute() const override { return mImagePathAttribute; }
    void RefreshItemPictures() override { ++mPictureRefreshes; }
    void SetOpen(bool open) override { mOpen = open; }
    void SetShown(bool shown) override { mShown = shown; }
    void RelayoutItems(bool disabledWithSelection) override { mDisabledWithSelection = disabledWithSelection; }
    bool IsBeingDeleted() const override { return false; }
    std::string GetViewName() const override { return mName; }
    // Counts the request without destroying anything, so the replaced view can still be inspected
    // afterwards.
    void RemoveFromParent() override { ++mRemovedFromParent; }
};

// Records what the filters ask of the browser.
struct RecordingBrowser : PresetBrowserController
{
    using PresetBrowserController::PresetBrowserController;
    // The overrides count a request and do no work. A value list therefore does not change after a
    // selection or an edit until the test calls FilterRig::Rebuild itself.
    int mRefreshes = 0;
    int mRefilters = 0;
    std::vector<std::string> mDeletedBanks;
    std::vector<std::pair<std::string, std::string>> mRenamedBanks;
    void RefreshResults(bool, bool) override { ++mRefreshes; }
    void Refilter(bool) override { ++mRefilters; }
    bool DeleteBank(const std::string& pack, uint32_t) override
    {
        // Reports success but leaves the database alone, so the controller goes on with what it
        // does after a successful deletion while the bank's row stays in place.
        mDeletedBanks.push_back(pack);
        return true;
    }
    bool RenameBank(const std::string& oldName, const std::string& newName) override
    {
        mRenamedBanks.emplace_back(oldName, newName);
        return true;
    }
};

// The joins and condition the result query gives the value queries: every alias a filter
// refers to, and one bound value.
const std::string kJoins = " JOIN Packs p ON p.key_id = pi.pack JOIN Types_V2 t ON t.key_id = pi.type_v2"
                           " LEFT JOIN Subtypes_V2 st ON st.key_id = pi.subtype_v2"
                           " JOIN Sound_Designers sd ON sd.key_id = pi.sound_designer"
                           " JOIN Variations v ON v.key_id = pi.instrument_variation_key_id";
// The placeholder takes the 0 that FilterRig::Rebuild puts first in its values.
const std::string kWhere = " WHERE pi.hide_in_browser = ?";

// A temporary database, a browser on top of it and the seed data the expected numbers rest on.
// Members are initialised in declaration order: db needs temp's path and browser needs db.
// Destruction runs the other way, so the browser is gone before the folder object.
struct FilterRig
{
    TempDir temp;
    std::string db = (temp.Path() / "db.db3").string();
    RecordingBrowser browser{db, std::vector<std::string>{"Solvane"}};
    // Keys are handed out from 1 in order of insertion, so the loop's preset "P0" has key 1 and
    // "P4" key 5. The link rows seeded below rely on this.
    int mNextPreset = 1;

    FilterRig()
    {
        browser.SetResourcesFolder((temp.Path() / "resources").string());
        // An empty presets root: the start's scan finds nothing, the filters get their tables.
        browser.InitFilterControllers(false);
        // Starting up may already have asked for refreshes; clearing both counters lets a test
        // compare them with absolute numbers.
        browser.mRefilters = 0;
        browser.mRefreshes = 0;
        // The third column marks factory banks with 1 and user banks with 0. The preset loop fills
        // keys 1 to 7, which leaves "Unused" without a preset, and so out of the expected bank
        // list.
        Exec("INSERT INTO Packs (key_id, name, factory) VALUES (1, 'Vintage', 1), (2, 'Mine', 0), (3, 'Alpha', 1), "
             "(4, 'Factory', 1), (5, 'zeta', 0), (6, 'Beta', 0), (7, 'Keys Set', 1), (8, 'Unused', 1)");
        Exec("INSERT INTO Types_V2 (key_id, name) VALUES (1, 'Bass'), (2, 'Keys'), (3, 'Nonsense'), (4, 'Lead')");
        Exec("INSERT INTO Subtypes_V2 (key_id, name, type_key) VALUES (1, 'Sub Bass', 1), (2, 'Hard Bass', 1), "
             "(3, 'Solo Lead', 4)");
        Exec("INSERT INTO Sound_Designers (key_id, name) VALUES (1, 'Ann'), (2, 'Bob'), (3, 'Cy')");
        // Variation 901 carries the library instrument's name from InstrumentTable, so the "Multi"
        // and library selections can be told apart from the ordinary presets on 900.
        Exec("INSERT INTO Variations (key_id, name, variation_idx, instrument_id) VALUES (900, 'Solvane', 50, 6), (901, '" +
             std::string(Preset::InstrumentTable::GetInfo(Preset::InstrumentTable::kLibraryInstrumentId).name) +
             "', 50, 60)");
        // Ann 15 presets, Bob 14, Cy 20; every bank but "Unused" holds some.
        for (int i = 0; i < 49; ++i)
        {
            const int designer = i < 15 ? 1 : i < 29 ? 2 : 3;
            // 49 presets over 7 banks gives 7 each. "Duo" and "Solo" go to bank 2 as well, which
            // brings "Mine" to 9.
            const int pack = 1 + i % 7;
            // The remainder of i / 5 picks the type: 0 is Keys, 1 Nonsense and 2 Lead, with 10
            // presets each, and 3 and 4 are Bass, with 19.
            const int type = i % 5 == 0 ? 2 : i % 5 == 1 ? 3 : i % 5 == 2 ? 4 : 1;
            // Bass presets take Sub Bass for an even i (10 of them) and Hard Bass for an odd one
            // (9). Key 0 matches no sub-type row, which is why kJoins reaches Subtypes_V2 through
            // a LEFT JOIN: an inner join would drop those presets.
            const int subtype = type == 1 ? 1 + i % 2 : type == 4 ? 3 : 0;
            AddPreset("P" + std::to_string(i), pack, type, subtype, designer, 900);
        }
        // A library preset playing two instruments, and one playing one.
        AddPreset("Duo", 2, 1, 1, 3, 901, "instrument_key_part1 = 6, instrument_key_part2 = 7");
        AddPreset("Solo", 2, 1, 1, 3, 901, "instrument_key_part1 = 6");
        Exec("INSERT INTO Characteristics_Types (key_id, name) VALUES (1, 'Styles'), (2, 'Genres')");
        // The links below use preset keys, one above the number in the name: P0 is Warm and
        // Techno, P1 Bright and P2 Techno. In the same way P3 has the tags Loop and Soft, and P4
        // has Soft.
        Exec("INSERT INTO Characteristics (key_id, name, type_key) VALUES (1, 'Warm', 1), (2, 'Bright', 1), "
             "(3, 'Techno', 2)");
        Exec("INSERT INTO Preset_Characteristics (preset_key, characteristic_key) VALUES (1, 1), (2, 2), (3, 3), (1, 3)");
        Exec("INSERT INTO Tags (key_id, name) VALUES (1, 'Loop'), (2, 'Soft')");
        Exec("INSERT INTO Preset_Tags (preset_key, tag_key) VALUES (4, 1), (5, 2), (4, 2)");
    }

    void AddPreset(const std::string& name, int pack, int type, int subtype, int designer, int variation,
                   const std::string& extra = {})
    {
        const int key = mNextPreset++;
        Exec("INSERT INTO Preset_Id (key_id, name, type_v2, subtype_v2, instrument_key, sound_designer, pack, "
             "file_path, time_last_save, instrument_variation_key_id) VALUES (" +
             std::to_string(key) + ", '" + name + "', " + std::to_string(type) + ", " + std::to_string(subtype) +
             ", 6, " + std::to_string(designer) + ", " + std::to_string(pack) + ", '/nowhere/" + name + "', '1', " +
             std::to_string(variation) + ")");
        // extra is the SET list of a second statement limited to this preset's key, so a test can
        // give columns the common INSERT does not name.
        if (!extra.empty())
            Exec("UPDATE Preset_Id SET " + extra + " WHERE key_id = " + std::to_string(key));
    }

    // ASSERT_EQ needs a function returning void, which the constructor is not, so the check lives
    // here. A failure is recorded and leaves this function, but the caller carries on. Each call
    // uses its own RawSqlite object, separate from the browser's connection.
    void Exec(const std::string& sql) { ASSERT_EQ(RawSqlite(db).Exec(sql), 0) << sql; }

    // Fills a filter's values as the refilter does.
    void Rebuild(SmartFilledController& filter)
    {
        // The 0 answers the placeholder in kWhere and has to come first. The same vector then
        // travels with the query, because a filter with a restriction binds a value of its own.
        SqlValues values{int64_t{0}};
        const std::string query = filter.BuildValuesQuery(kJoins, kWhere, filter.GetAlias(), {}, values);
        filter.RebuildValueList(query, values);
    }

    // The names of the presets the filter's condition selects, through the browser's connection.
    std::vector<std::string> Selected(SmartFilledController& filter, std::string* conditionOut = nullptr)
    {
        std::string condition;
        std::string joins;
        SqlValues values;
        // Runs the real clause against the seeded file, so a condition that reads well but selects
        // the wrong rows is caught. Without a condition the WHERE is left out and all presets come
        // back. DISTINCT is needed because a link table can match one preset twice, as P3 does
        // with Loop and Soft, and ordering by key gives the names in insertion order.
        filter.BuildWhereClause(" OR ", condition, joins, values);
        if (conditionOut)
            *conditionOut = condition;
        std::vector<std::string> names;
        browser.GetModel().GetDatabase().Execute(
            "SELECT DISTINCT pi.name FROM Preset_Id pi JOIN Variations v ON v.key_id = pi.instrument_variation_key_id" +
                joins + (condition.empty() ? std::string() : " WHERE " + condition) + " ORDER BY pi.key_id",
            values, CollectValues, &names);
        return names;
    }
};
}

TEST(FilterControllers, TheDescriptorTableConfiguresEveryFilter)
{
    FilterRig rig;
    struct Expected
    {
        SmartFilledController* filter;
        const char* title;
        const char* alias;
        bool multiple;
    };
    // The grid's bank filter shares its title and alias with the ordinary one. Styles and Tags are
    // the two that allow several values at once, and also the two whose links sit in a separate
    // table.
    const Expected expected[] = {
        {&rig.browser.GetPacksController(), "Banks", "p", false},
        {&rig.browser.GetTypesController(), "Types", "t", false},
        {&rig.browser.GetSubtypesController(), "Subtypes", "st", false},
        {&rig.browser.GetVariationsController(), "Instruments", "v", false},
        {&rig.browser.GetCharacteristicsController(), "Styles", "c", true},
        {&rig.browser.GetTagsController(), "Tags", "ta", true},
        {&rig.browser.GetDesignersController(), "Sound Designers", "sd", false},
        {&rig.browser.GetGridPacksController(), "Banks", "p", false},
    };
    for (const Expected& e : expected)
    {
        SCOPED_TRACE(e.title);
        EXPECT_EQ(e.filter->GetTitle(), e.title);
        EXPECT_EQ(e.filter->GetAlias(), e.alias);
        EXPECT_EQ(e.filter->IsMultipleSelection(), e.multiple);
    }
    // Descriptions are read per title when a filter is set up.
    rig.Exec("INSERT INTO Descriptions (table_display_name, name, description) VALUES ('Banks', 'Alpha', 'The first'), "
             "('Types', 'Alpha', 'not a bank''s')");
    // Init has to run again because the descriptions were inserted after the rig had set the
    // filter up. Descriptor 0 is the one for "Banks", so the text stored for the same name under
    // "Types" must not come back.
    rig.browser.GetPacksController().Init(rig.browser.GetFilterDescriptors()[0], &rig.browser);
    EXPECT_EQ(rig.browser.GetPacksController().GetDescription("Alpha"), "The first");
    EXPECT_EQ(rig.browser.GetPacksController().GetDescription("Beta"), "");

    // A descriptor naming something other than a plain identifier runs nothing.
    FilterDescriptor bad = rig.browser.GetFilterDescriptors()[0];
    // A table name cannot be bound as a value and has to stand in the statement's text, so the
    // descriptor itself must be refused. The list then stays empty, and the count of 8 below shows
    // that all the seeded banks are still there.
    bad.mTable = "Packs; DROP TABLE Packs";
    PacksController refused;
    refused.Init(bad, &rig.browser);
    refused.SetSelectedValues({"Alpha"}, false);
    rig.Rebuild(refused);
    EXPECT_TRUE(refused.GetValues().empty());
    EXPECT_EQ(RawSqlite(rig.db).One("SELECT COUNT(*) FROM Packs"), "8");

    // A restriction's value is bound, never part of the statement (the plain filter's query; the
    // banks filter orders its own).
    struct Restriction
    {
        const char* value;
        std::vector<std::string> banks;
    };
    // "0" lists the three user banks that hold presets. "0 OR 1=1" is compared with the column as
    // one piece of text and equals none; as part of the statement it would have listed all seven
    // banks in use.
    const Restriction restrictions[] = {{"0", {"Beta", "Mine", "zeta"}}, {"0 OR 1=1", {}}};
    for (const Restriction& r : restrictions)
    {
        SCOPED_TRACE(r.value);
        FilterDescriptor userBanks = rig.browser.GetFilterDescriptors()[0];
        userBanks.mConditionColumn = "factory";
        userBanks.mConditionValue = r.value;
        // The base class is used directly because PacksController has its own ordering. The result
        // is sorted before the comparison, so this check does not depend on order; capitals sort
        // before the lower-case "zeta".
        SmartFilledController restricted;
        restricted.Init(userBanks, &rig.browser);
        rig.Rebuild(restricted);
        std::vector<std::string> listed = restricted.GetValues();
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, r.banks);
    }
}

TEST(FilterControllers, SelectionsBecomeConditionsOnKeysReadBack)
{
    FilterRig rig;
    PacksController& banks = rig.browser.GetPacksController();
    FilterTypesController& types = rig.browser.GetTypesController();
    FilterSubtypesController& subtypes = rig.browser.GetSubtypesController();
    for (SmartFilledController* filter : std::initializer_list<SmartFilledController*>{&banks, &types, &subtypes})
        rig.Rebuild(*filter);

    struct Case
    {
        const char* what;
        std::vector<std::string> banks, types, subtypes;
        std::string condition;
        size_t presets; // how many of the 51 presets it selects
    };
    // Alpha has key 3 and Keys Set key 7, with 7 presets each, so 14. Once Sub Bass is chosen,
    // Bass drops out of the condition and its sub-type stands for it, while Keys stays whole: 10
    // Keys presets plus 12 with Sub Bass (10 from the loop, Duo and Solo) make 22.
    const Case cases[] = {
        {"two banks", {"Keys Set", "Alpha"}, {}, {}, "(pack=3 OR pack=7)", 14},
        {"no selection", {}, {}, {}, "", 51},
        {"a type alone", {}, {"Keys"}, {}, "(type_v2=2)", 10},
        {"a type narrowed to its sub-type, another type whole", {}, {"Bass", "Keys"}, {"Sub Bass"},
         "(type_v2=2 OR subtype_v2=1)", 22},
        {"a sub-type alone", {}, {}, {"Hard Bass"}, "(subtype_v2=2)", 9},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        banks.SetSelectedValues(c.banks, false);
        types.SetSelectedValues(c.types, false);
        subtypes.SetSelectedValues(c.subtypes, false);
        std::string condition;
        std::string joins;
        SqlValues values;
        // The types filter builds the clause for the sub-types as well, so it is the one to ask
        // even when a sub-type is chosen alone.
        SmartFilledController& filter = !c.types.empty() || !c.subtypes.empty() ? static_cast<SmartFilledController&>(types)
                                                                                 : banks;
        filter.BuildWhereClause(" OR ", condition, joins, values);
        EXPECT_EQ(condition, c.condition);
        // type_v2, subtype_v2 and pack are columns of Preset_Id itself, so these filters need no
        // join of their own.
        EXPECT_TRUE(joins.empty());
        EXPECT_EQ(rig.Selected(filter).size(), c.presets);
    }

    // Selected names are bound: a bank named like SQL selects only that bank, a name no bank
    // has selects no key.
    rig.Exec("INSERT INTO Packs (key_id, name, factory) VALUES (9, 'x'' OR 1=1 --', 0)");
    rig.AddPreset("Quoted", 9, 1, 0, 1, 900);
    rig.Rebuild(banks);
    std::string condition;
    banks.SetSelectedValues({"x' OR 1=1 --"}, false);
    EXPECT_EQ(rig.Selected(banks, &condition), std::vector<std::string>{"Quoted"});
    EXPECT_EQ(condition, "(pack=9)");
    banks.SetSelectedValues({"Nowhere"}, false);
    std::string joins;
    SqlValues values;
    // condition still holds "(pack=9)" here, so the empty result also shows that BuildWhereClause
    // replaces the text it is given. A name without a key ends up like no selection at all: no
    // condition, not one that matches nothing.
    banks.BuildWhereClause(" OR ", condition, joins, values);
    EXPECT_EQ(condition, "");
}

TEST(FilterControllers, LinkTableFiltersMatchAnySelectedValue)
{
    FilterRig rig;
    struct Case
    {
        SmartFilledController* filter;
        std::vector<std::string> selected;
        std::vector<std::string> presets;
    };
    const std::string library(Preset::InstrumentTable::GetInfo(Preset::InstrumentTable::kLibraryInstrumentId).name);
    // Two values widen the result: Warm finds P0 and Bright finds P1. The cases reuse the same
    // controllers, so each selection must replace the last; if Bright survived into the Techno
    // case, P1 would appear there too.
    const Case cases[] = {
        {&rig.browser.GetCharacteristicsController(), {"Warm", "Bright"}, {"P0", "P1"}},
        {&rig.browser.GetCharacteristicsController(), {"Techno"}, {"P0", "P2"}},
        {&rig.browser.GetTagsController(), {"Soft"}, {"P3", "P4"}},
        {&rig.browser.GetTagsController(), {"Loop", "Soft"}, {"P3", "P4"}},
        // "Multi": the library's presets that play two instruments.
        {&rig.browser.GetVariationsController(), {"Multi"}, {"Duo"}},
        {&rig.browser.GetVariationsController(), {library}, {"Duo", "Solo"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.filter->GetTitle() + ": " + c.selected.front());
        c.filter->SetSelectedValues(c.selected, false);
        EXPECT_EQ(rig.Selected(*c.filter), c.presets);
    }
}

TEST(FilterControllers, ValueListsFollowTheirColumn)
{
    FilterRig rig;
    FilterDesignersController& designers = rig.browser.GetDesignersController();
    rig.Rebuild(designers);
    // Cy has 22 presets, Ann 15; Bob's 14 are too few.
    EXPECT_EQ(designers.GetValues(), (std::vector<std::string>{"Cy", "Ann"}));

    PacksController& banks = rig.browser.GetPacksController();
    rig.Rebuild(banks);
    // "Factory" leads, the other factory banks follow by name, and the user banks come last, also
    // by name. "Unused" holds no preset and is left out.
    EXPECT_EQ(banks.GetValues(),
              (std::vector<std::string>{"Factory", "Alpha", "Keys Set", "Vintage", "Beta", "Mine", "zeta"}));

    FilterTypesController& types = rig.browser.GetTypesController();
    rig.Rebuild(types);
    // Ten presets do use "Nonsense", so it is dropped for its name and not for lack of presets.
    EXPECT_EQ(types.GetValues(), (std::vector<std::string>{"Bass", "Keys", "Lead"})) << "Nonsense is no type";

    FilterSubtypesController& subtypes = rig.browser.GetSubtypesController();
    rig.Rebuild(subtypes);
    EXPECT_EQ(subtypes.SubtypesOfType("Bass"), (std::vector<std::string>{"Hard Bass", "Sub Bass"}));
    EXPECT_EQ(subtypes.SubtypesOfType("Lead"), std::vector<std::string>{"Solo Lead"});
    EXPECT_TRUE(subtypes.SubtypesOfType("Keys").empty());

    FilterCharacteristicsController& characteristics = rig.browser.GetCharacteristicsController();
    RecordingView styles;
    styles.mName = "Styles list";
    // A typed view gets the values of one characteristic type, while GetValues lists them all:
    // Techno belongs to Genres and so stays out of this view. This view is attached before the
    // rebuild and filled by it; the next one comes after it and is filled on attaching.
    characteristics.AttachTypedComponent("Styles", &styles);
    rig.Rebuild(characteristics);
    EXPECT_EQ(characteristics.GetValues(), (std::vector<std::string>{"Bright", "Techno", "Warm"}));
    EXPECT_EQ(styles.Shown(), (std::vector<std::string>{"Bright", "Warm"}));
    RecordingView again;
    again.mName = "Styles list";
    characteristics.AttachTypedComponent("Styles", &again);
    EXPECT_EQ(styles.mRemovedFromParent, 1) << "a view of the same name replaces the old one";
    EXPECT_EQ(again.Shown(), (std::vector<std::string>{"Bright", "Warm"}));

    // A selected value that leaves the list leaves the selection; characteristics keep theirs.
    banks.SetSelectedValues({"Mine"}, false);
    characteristics.SetSelectedValues({"Warm"}, false);
    // The bank's own row stays in Packs. Losing its last preset is enough to take it off the list,
    // and with it out of the selection.
    rig.Exec("DELETE FROM Preset_Id WHERE pack = 2");
    rig.Exec("DELETE FROM Preset_Characteristics WHERE characteristic_key = 1");
    rig.Rebuild(banks);
    rig.Rebuild(characteristics);
    EXPECT_TRUE(banks.GetSelectedValues().empty());
    EXPECT_EQ(characteristics.GetSelectedValues(), std::set<std::string>{"Warm"});
}

TEST(FilterControllers, SelectingTellsTheViewsAndTheBrowser)
{
    FilterRig rig;
    PacksController& banks = rig.browser.GetPacksController();
    RecordingView view;
    rig.Rebuild(banks);
    banks.AttachComponent(&view);
    banks.AttachComponent(&view);
    EXPECT_EQ(view.mFills.size(), 1u) << "attached once, filled at once";
    EXPECT_EQ(view.Shown(), banks.GetValues());

    // Single selection replaces, a second click removes; refresh asks the browser.
    banks.ToggleValue("Alpha", false, true);
    banks.ToggleValue("Beta", false, false);
    EXPECT_EQ(banks.GetSelectedValues(), std::set<std::string>{"Beta"});
    banks.ToggleValue("Beta", false, true);
    EXPECT_TRUE(banks.GetSelectedValues().empty());
    // The last argument of ToggleValue asks for the refresh. Of the three toggles the first and
    // the third pass true, which makes 2.
    EXPECT_EQ(rig.browser.mRefreshes, 2);

    FilterTagsController& tags = rig.browser.GetTagsController();
    tags.ToggleValue("Loop", false, false);
    tags.ToggleValue("Soft", false, false);
    EXPECT_EQ(tags.GetSelectedValues(), (std::set<std::string>{"Loop", "Soft"})) << "multiple selection adds";

    // "All" empties the selection only where the filter offers it.
    banks.SetAllEntry(true);
    // With the entry offered, "All" wins over any name given beside it. Without it, "All" is a
    // name like any other. The two values kept below also show that SetSelectedValues does not cut
    // a list down to one on a single-selection filter; replacing is what ToggleValue does.
    banks.SetSelectedValues({"Alpha", "All"}, false);
    EXPECT_TRUE(banks.GetSelectedValues().empty());
    banks.SetAllEntry(false);
    banks.SetSelectedValues({"Alpha", "All"}, false);
    EXPECT_EQ(banks.GetSelectedValues().size(), 2u);

    // A new single choice of a type drops the chosen sub-types.
    FilterTypesController& types = rig.browser.GetTypesController();
    FilterSubtypesController& subtypes = rig.browser.GetSubtypesController();
    rig.Rebuild(types);
    rig.Rebuild(subtypes);
    RecordingView subtypeView;
    // Attached before a type is chosen, so the fill checked below must come from the types filter
    // passing its new selection on to the sub-types.
    subtypes.AttachComponent(&subtypeView);
    types.ToggleValue("Bass", false, false);
    EXPECT_EQ(subtypeView.Shown(), (std::vector<std::string>{"Hard Bass", "Sub Bass"}));
    subtypes.ToggleValue("Sub Bass", false, false);
    // Keys replaces Bass, and Sub Bass belongs to Bass, so it may not stay selected behind the new
    // type.
    types.ToggleValue("Keys", false, false);
    EXPECT_TRUE(subtypes.GetSelectedValues().empty());

    // Keyboard browsing: highlight, toggle the highlighted value.
    banks.SetSelectedValues({}, false);
    // The index counts within the bank list, where 2 is "Keys Set" after "Factory" and "Alpha".
    // Highlighting also scrolls to the item, and toggling then updates that single item.
    banks.SetHighlightedIndex(2, 1.0f);
    banks.ToggleHighlightedValue();
    EXPECT_EQ(view.mHighlighted.back(), 2);
    EXPECT_EQ(view.mScrolled.back(), 2);
    EXPECT_EQ(view.mUpdated.back(), 2);
    EXPECT_EQ(banks.GetSelectedValues(), std::set<std::string>{banks.GetValues()[2]});

    // Disabled with a selection: closed, still shown, laid out as such.
    banks.SetEnabled(false);
    EXPECT_FALSE(view.mOpen);
    EXPECT_TRUE(view.mShown);
    EXPECT_TRUE(view.mDisabledWithSelection);
    EXPECT_FALSE(banks.IsValueMatching("Beta", true)) << "a disabled filter matches only its selection";
    banks.SetEnabled(true);

    // The browser going away lets go of every view.
    rig.browser.SetBrowserVisible(false);
    EXPECT_TRUE(banks.GetViews().empty());
    EXPECT_TRUE(subtypes.GetViews().empty());
    // The fill count is taken after the views were let go, so a rebuild that still reached the old
    // view would raise it.
    const size_t fills = view.mFills.size();
    rig.Rebuild(banks);
    EXPECT_EQ(view.mFills.size(), fills);
}

TEST(FilterControllers, SteppingVisitsMatchingValues)
{
    FilterRig rig;
    PacksController& banks = rig.browser.GetPacksController();
    struct Case
    {
        const char* what;
        std::vector<std::string> values;
        std::set<std::string> available; // what still matches
        bool wrap;
        // Indexes into values; -1 stands for no value to step to.
        int from, step, expected;
    };
    const std::vector<std::string> five = {"a", "b", "c", "d", "e"};
    const std::set<std::string> ace = {"a", "c", "e"};
    // The sign of step gives the direction, and its size is ignored: from 4 a step of -3 goes to
    // the nearest match, 2. A step of 0 does not move even from "d", which does not match. Without
    // wrap and with no match ahead, the result is the edge of the list, so from 3 with just "a"
    // available it is 4, although "e" does not match either.
    const Case cases[] = {
        {"empty list forwards", {}, {}, true, 0, 1, -1},
        {"empty list backwards", {}, {}, false, 0, -1, -1},
        {"skips what does not match", five, ace, false, 0, 1, 2},
        {"a step of 5 moves as 1", five, ace, false, 0, 5, 2},
        {"backwards", five, ace, false, 4, -3, 2},
        {"a step of 0 stays", five, ace, false, 3, 0, 3},
        {"stays on the last match without wrap", five, ace, false, 4, 1, 4},
        {"wraps to the first match", five, ace, true, 4, 1, 0},
        {"wraps backwards to the last match", five, ace, true, 0, -1, 4},
        {"from a value that no longer matches, past the end: the edge", five, {"a"}, false, 3, 1, 4},
        {"wrapping round to where it started", five, {"d"}, true, 3, 1, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        banks.SetWrap(c.wrap);
        // The values as a refilter gives them, with only some still available.
        std::string rows;
        for (const std::string& v : c.values)
            rows += (rows.empty() ? "('" : ", ('") + v + "')";
        // VALUES needs at least one row, so an empty list is written as a dummy row that WHERE 0
        // removes. For the five letters the statement is SELECT column1 FROM (VALUES ('a'), ('b'),
        // ('c'), ('d'), ('e')), column1 being SQLite's own name for the column.
        banks.RebuildValueList("SELECT column1 FROM (VALUES " + (rows.empty() ? "('x')) WHERE 0" : rows + ")"), {});
        banks.SetAvailableSet(c.available);
        // Availability does not shorten the list: all five values stay, and stepping skips the
        // unavailable ones. Indexes therefore keep their meaning while other filters narrow the
        // result.
        EXPECT_EQ(banks.GetValues(), c.values);
        EXPECT_EQ(banks.StepMatchingIndex(c.from, c.step), c.expected);
    }

    // The sub-types step over the current type's sub-types.
    FilterTypesController& types = rig.browser.GetTypesController();
    FilterSubtypesController& subtypes = rig.browser.GetSubtypesController();
    rig.Rebuild(types);
    rig.Rebuild(subtypes);
    types.SetSelectedValues({"Lead"}, false);
    // Lead has one sub-type, and an index off either end is clamped to it.
    EXPECT_EQ(subtypes.GetValueName(-3), "Solo Lead");
    EXPECT_EQ(subtypes.GetValueName(7), "Solo Lead");
    subtypes.SetWrap(true);
    EXPECT_EQ(subtypes.StepMatchingIndex(0, 1), 0);
    types.SetSelectedValues({"Keys"}, false);
    EXPECT_EQ(subtypes.GetValueName(0), "") << "a type without sub-types";
    // Wrap is still on from above, yet with nothing to step over the answer is -1, as for an empty
    // list.
    EXPECT_EQ(subtypes.StepMatchingIndex(0, -1), -1);
}

TEST(FilterControllers, CataloguePicturesAreCopiedOnlyIntoThePictureFolder)
{
    FilterRig rig;
    const fs::path icons = rig.temp.Path() / "icons";
    const fs::path cache = rig.temp.Path() / "cache" / "banks";
    const fs::path canary = rig.temp.Path() / "cache" / "canary";
    fs::create_directories(icons);
    fs::create_directories(cache);
    // The folder has to exist beforehand, because a copy aimed at "../canary/y" could otherwise
    // fail just for want of a folder and the test would prove nothing.
    fs::create_directories(canary);
    const char* names[] = {"Good", "../x", "a/b", "", "..", "../canary/y"};
    int productId = 100;
    for (const char* name : names)
    {
        // Product ids from 100 give bank keys from 20, clear of the eight seeded banks.
        const int key = 20 + productId - 100;
        rig.Exec("INSERT INTO Packs (key_id, name, factory) VALUES (" + std::to_string(key) + ", '" + name + "', 1)");
        // A bank without presets is not listed, so each one gets a preset.
        rig.AddPreset(std::string("In ") + name, key, 1, 0, 1, 900);
        rig.Exec("INSERT INTO Purchasable_Packs (product_id, name, buy_url, baseline, description, icons_folder) VALUES (" +
                 std::to_string(productId) + ", '" + name + "', '', '', '', '" + icons.string() + "')");
        // The source picture is named after the product id, 100.png for "Good", while the copy is
        // named after the bank. Its content names the bank, so a mix-up between the two would
        // show. The temporary stream closes with the statement, before anything is copied.
        std::ofstream(icons / (std::to_string(productId) + ".png")) << "picture " << name;
        ++productId;
    }
    PacksController& banks = rig.browser.GetPacksController();
    RecordingView view;
    // This view's attribute is the folder the controller copies pictures into; the home view has
    // none.
    view.mImagePathAttribute = cache.string();
    RecordingView home;
    banks.AttachComponent(&view);
    banks.SetHomeView(&home);
    rig.Rebuild(banks);
    EXPECT_EQ(banks.GetCataloguePacks().size(), std::size(names));
    EXPECT_EQ(home.Shown().size(), std::size(names)) << "the home view lists the catalogue's banks";
    EXPECT_GT(view.mPictureRefreshes, 0);

    // The results are ignored here: asking for each name gives every possible copy the chance to
    // happen before the folder is listed.
    for (const char* name : names)
        banks.GetValueImagePath(name);
    std::vector<std::string> copied;
    for (const auto& entry : fs::recursive_directory_iterator(rig.temp.Path() / "cache"))
        copied.push_back(fs::relative(entry.path(), rig.temp.Path() / "cache").string());
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    // The exact list also catches stray files beside the picture folder.
    std::sort(copied.begin(), copied.end());
    EXPECT_EQ(copied, (std::vector<std::string>{"banks", "banks/Good.png", "canary"}));
    EXPECT_FALSE(fs::exists(rig.temp.Path() / "x.png"));
    EXPECT_EQ(banks.GetValueImagePath("Good"), (cache / "Good.png").string());
    std::ifstream copy(cache / "Good.png");
    std::string text;
    std::getline(copy, text);
    EXPECT_EQ(text, "picture Good");
}

TEST(FilterControllers, FactoryBanksAreNeitherDeletedNorRenamed)
{
    FilterRig rig;
    PacksController& banks = rig.browser.GetPacksController();
    const std::string libraryFactory =
        std::string(Preset::InstrumentTable::GetInfo(Preset::InstrumentTable::kLibraryInstrumentId).name) + " Factory";
    // Stored with factory 0, so the flag alone would make it a user bank. Its rename has to be
    // refused because of its name.
    rig.Exec("INSERT INTO Packs (key_id, name, factory) VALUES (30, '" + libraryFactory + "', 0)");
    rig.AddPreset("Lib", 30, 1, 0, 1, 900);

    // Neither call is preceded by a Rebuild, so deleting and renaming have to work without a
    // freshly filled value list.
    banks.DeletePack("Factory");
    banks.DeletePack("Nowhere");
    banks.RenamePack("Factory", "Mine 2");
    banks.RenamePack(libraryFactory, "Other");
    banks.RenamePack("Alpha", "Other") /* a factory bank: not among the user banks */;
    EXPECT_TRUE(rig.browser.mDeletedBanks.empty());
    EXPECT_TRUE(rig.browser.mRenamedBanks.empty());
    // A refused edit must also stay silent: no refresh follows it.
    EXPECT_EQ(rig.browser.mRefreshes, 0);

    banks.DeletePack("Mine");
    banks.RenamePack("zeta", "Zed");
    EXPECT_EQ(rig.browser.mDeletedBanks, std::vector<std::string>{"Mine"});
    EXPECT_EQ(rig.browser.mRenamedBanks, (std::vector<std::pair<std::string, std::string>>{{"zeta", "Zed"}}));
    // Each accepted edit asks for one refilter and one refresh, so one deletion and one rename
    // make two of each. The recording browser returns true for both, which stands for success
    // here.
    EXPECT_EQ(rig.browser.mRefilters, 2);
    EXPECT_EQ(rig.browser.mRefreshes, 2);
}
