// The write side of the preset index on a real db.db3 (dictionary keys, preset rows, link rows
// changed by difference) and the lists the menus read (banks, types, sub-types).
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/Preset/PresetDataId.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/Preset/PresetTypes.h"

#include "basictools/pathutils.h"

#include "RawSqlite.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace Velmora;
using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::PresetBrowser;
using SolvaneTest::LogCapture;
using SolvaneTest::RawSqlite;
using SolvaneTest::TempDir;

namespace
{
// Members are initialised in the order they are declared: the folder, then the path inside it,
// then the controller that uses the path. Destruction runs the other way, so the controller is
// gone before its folder object. Keep this order when adding members.
struct IndexRig
{
    TempDir temp;
    std::string path = (temp / "db.db3").string();
    PresetBrowserController controller{path, {"Solvane"}};

    // The model is asked for once before a test body runs, so no test depends on which of its own
    // calls reaches the model first.
    IndexRig() { controller.GetModel(); }

    // Opens a second connection for this one statement, so it sees what the controller has
    // committed and not what it still holds in a transaction. Values come back as text in one flat
    // list, row after row: two rows of two columns give four strings.
    std::vector<std::string> Query(const std::string& sql) { return RawSqlite(path).Query(sql); }
    std::string One(const std::string& sql) { return RawSqlite(path).One(sql); }
    // The controller's own connection, for statements that need bound values or must run where the
    // controller runs.
    Database& Db() { return controller.GetModel().GetDatabase(); }
    // Like Query, but on the controller's connection and with values bound to the question marks,
    // so a text with quotes or semicolons can be looked up as it is. CollectValues receives the
    // address of the result vector and fills it.
    std::vector<std::string> Bound(const std::string& sql, const SqlValues& values)
    {
        std::vector<std::string> found;
        Db().Execute(sql, values, CollectValues, &found);
        return found;
    }

    // A preset file on disk (its contents do not matter to the index).
    std::string File(const std::string& relative)
    {
        // The folders must be made first, because an ofstream creates a file but not its parents.
        // The stream is a temporary, so it is closed, and its text written, before the path is
        // returned.
        const std::filesystem::path file = temp / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << "preset";
        return file.string();
    }
};

// The identity the tests start from: instrument 6, type Bass, sub-type Sub Bass, variant 0, in a
// user bank unless factory is set. The fourth constructor argument is what reads back as the sound
// designer. Expected values further down rely on these defaults, so a change here reaches many
// tests.
PresetDataId Identity(const std::string& pack, const std::string& name, bool factory = false)
{
    PresetDataId id(pack, name, "Bass", "Ann");
    id.mInstrumentId = 6;
    id.mType = "Bass";
    id.mSubtype = "Sub Bass";
    id.mIsFactory = factory;
    id.mVariantIndex = 0;
    return id;
}

// Each text would break SQL built by joining strings, in its own way: a quote ends a literal, %
// and _ are LIKE wildcards, a semicolon ends a statement, two dashes start a comment. One is UTF-8
// outside ASCII. Its literal is split before the e because e is a hex digit and would otherwise be
// read as part of \x9F.
const std::vector<std::string> kAwkward = {"It's", "100%", "a_b", "x;y", "-- not a comment", "Gr\xC3\xB6\xC3\x9F" "e",
                                           "'); DROP TABLE Preset_Id; --"};
}

// Key 0 stands for "no entry": an empty name gets it and leaves no row behind. For a real name the
// first call makes the row and later calls return the same key.
TEST(PresetIndex, DictionaryKeysAreFoundOrMade)
{
    IndexRig rig;
    EXPECT_EQ(rig.controller.EnsurePack("", true), 0);
    EXPECT_EQ(rig.One("SELECT COUNT(*) FROM Packs"), "0");
    const int32_t factory = rig.controller.EnsurePack("Bank", true);
    EXPECT_GT(factory, 0);
    EXPECT_EQ(rig.controller.EnsurePack("Bank", true), factory);
    // A bank is identified by its name together with its factory flag, so a user bank may share a
    // factory bank's name and still has a key of its own.
    const int32_t user = rig.controller.EnsurePack("Bank", false);
    EXPECT_NE(user, factory);
    EXPECT_GT(user, 0);

    // A sub-type belongs to a type, so without a type name there is nothing to attach it to and
    // the answer is 0.
    EXPECT_EQ(rig.controller.EnsureSubtype("Deep", ""), 0);
    const int32_t type = rig.controller.EnsureTypeV2("Bass");
    EXPECT_EQ(rig.controller.EnsureTypeV2("Bass"), type);
    const int32_t deep = rig.controller.EnsureSubtype("Deep", "Bass");
    EXPECT_EQ(rig.Query("SELECT name, type_key FROM Subtypes_V2"),
              (std::vector<std::string>{"Deep", std::to_string(type)}));
    EXPECT_EQ(rig.controller.EnsureSubtype("Deep", "Bass"), deep);
    EXPECT_EQ(rig.controller.EnsureSoundDesigner(""), 0);
    EXPECT_EQ(rig.controller.EnsureSoundDesigner("Ann"), rig.controller.EnsureSoundDesigner("Ann"));
    // The statement does find a row, but its value is the text "Bank", which cannot be a key, so
    // the result is the same 0 as for no row.
    EXPECT_EQ(rig.controller.QueryKey("SELECT name FROM Packs WHERE key_id = ?", {int64_t{factory}}), 0)
        << "a text that is no number";

    // Instrument 0 gets no row, while the unknown number 80 gets a placeholder with an empty name,
    // version 0 and category 0. The query asks for both, so the four values returned show that 80
    // alone was added.
    rig.controller.EnsureInstrument(0);
    rig.controller.EnsureInstrument(80);
    EXPECT_EQ(rig.Query("SELECT key_id, name, version, category_id FROM Instruments WHERE key_id IN (0, 80)"),
              (std::vector<std::string>{"80", "", "0", "0"}));
}

TEST(PresetIndex, VariationsFollowTheInstrumentTable)
{
    IndexRig rig;
    // The instrument has to be in the Instruments table before the check runs, or its variations
    // would be removed with those of the absent instruments.
    rig.controller.InsertInstruments({6});
    // Rows of instruments the Instruments table lacks go; the rows of the ones it has stay.
    rig.controller.CheckVariationsOnDB();
    EXPECT_EQ(rig.One("SELECT COUNT(*) FROM Variations WHERE instrument_id NOT IN (SELECT key_id FROM Instruments)"),
              "0");
    // Guards against the check simply emptying the table, which would satisfy the expectation
    // above as well.
    EXPECT_NE(rig.One("SELECT COUNT(*) FROM Variations WHERE instrument_id = 6"), "0");
    // An index past an instrument's variation list answers 1 without a statement.
    rig.controller.InsertInstruments({16});
    EXPECT_EQ(rig.controller.GetVariationKey(5, 16, true), 1);

    LogCapture log("LogInRelease 1\npreset error\n");
    // The name is set first and looked up afterwards. A name without a row leaves the variation
    // key invalid, and the two calls together log the error once.
    rig.controller.SetVariationName("No such variation");
    rig.controller.CheckVariationsOnDB();
    EXPECT_FALSE(rig.controller.IsVariationKeyValid());
    EXPECT_EQ(log.Count("preset", CLog::kError, "Could not find variation No such variation in database !"), 1);
}

// Favourite, rating, last opening and playlists hang on the preset's row and key. Adding the same
// file again must therefore update that row; a delete followed by an insert would give a new key
// and orphan the playlist entry.
TEST(PresetIndex, AReAddedPresetKeepsItsKeyAndWhatIsLinkedToIt)
{
    IndexRig rig;
    const std::string file = rig.File("User/Bank/Low.preset");
    PresetDataId id = Identity("Bank", "Low");
    id.mProductIds = {5, 7};
    id.mTags = {};
    // The last argument hides the preset from the browser, and calls that leave it out add a
    // visible one. The 0 before the two flags is the last save time.
    const int64_t key = rig.controller.AddPresetToDatabase(id, file, 0, true, true);
    ASSERT_GT(key, 0);
    EXPECT_EQ(rig.Query("SELECT type, hide_in_browser, file_path FROM Preset_Id"),
              (std::vector<std::string>{"0", "1", pathutils::ToUtf8Path(file, true)}));
    const std::string keyText = std::to_string(key);
    // The key of this link row is kept to show later that the link to product 5 was left alone,
    // not deleted and made again with the same content.
    const std::string untouched = rig.One("SELECT key_id FROM Preset_ProductIds WHERE product_id = 5");

    // What the browser records about the preset.
    ASSERT_EQ(RawSqlite(rig.path).Exec("UPDATE Preset_Id SET favorite = 1, rating = 4.5, time_last_open = '1234' "
                                       "WHERE key_id = " + keyText +
                                       "; INSERT INTO Playlists (name) VALUES ('Live'); INSERT INTO "
                                       "Preset_Playlists (preset_key, playlist_key, idx) VALUES (" +
                                       keyText + ", 1, 0)"),
              0);

    id.mComment = "second save";
    id.mProductIds = {3, 5};
    // The path as another form names the same file: the stored form is found.
    const std::string otherForm = (rig.temp / "User" / "Bank" / "." / "Low.preset").string();
    // The hide flag is left out this time, yet the row stays hidden: for a row that exists, the
    // comment is taken from the new identity while the hide flag, favourite, rating and opening
    // time are kept.
    EXPECT_EQ(rig.controller.AddPresetToDatabase(id, otherForm, 0, true), key);
    EXPECT_EQ(rig.One("SELECT COUNT(*) FROM Preset_Id"), "1");
    EXPECT_EQ(rig.Query("SELECT key_id, hide_in_browser, favorite, rating, time_last_open, comment FROM Preset_Id"),
              (std::vector<std::string>{keyText, "1", "1", "4.5", "1234", "second save"}));
    EXPECT_EQ(rig.Query("SELECT preset_key FROM Preset_Playlists"), (std::vector<std::string>{keyText}));
    // A row that exists keeps its product links when added again; rewriting them changes
    // only the ids that differ.
    EXPECT_EQ(rig.Query("SELECT product_id FROM Preset_ProductIds ORDER BY product_id"),
              (std::vector<std::string>{"5", "7"}));
    // From {5, 7} to {3, 5}: 7 is removed, 3 is inserted and the row for 5 is not touched, which
    // its unchanged key proves.
    rig.controller.LinkPresetToProducts(key, id.mProductIds);
    EXPECT_EQ(rig.Query("SELECT product_id FROM Preset_ProductIds ORDER BY product_id"),
              (std::vector<std::string>{"3", "5"}));
    EXPECT_EQ(rig.One("SELECT key_id FROM Preset_ProductIds WHERE product_id = 5"), untouched);
    // An empty product list means "no products" and clears the links. An empty characteristics
    // map, in contrast, changes nothing.
    rig.controller.LinkPresetToProducts(key, {});
    EXPECT_EQ(rig.One("SELECT COUNT(*) FROM Preset_ProductIds"), "0");
    EXPECT_EQ(rig.controller.GetPresetKeyByPath(pathutils::ToUtf8Path(file, true)), key);
    // An unknown path throws here, whereas GetPresetFilePath answers an unknown key with an empty
    // string. Callers have to handle the two differently.
    EXPECT_THROW(rig.controller.GetPresetKeyByPath("/nowhere.preset"), std::invalid_argument);
}

TEST(PresetIndex, LinkRowsChangeByDifference)
{
    IndexRig rig;
    const int64_t key = rig.controller.AddPresetToDatabase(Identity("Bank", "Low"), rig.File("Low.preset"), 0, true);
    // Linking does not create names, so they are all inserted beforehand. "y" is included although
    // the first link call leaves it out, because a later call needs to find it.
    rig.controller.InsertCharacteristics({{"Characteristics", {"Warm"}}, {"Genres", {"Techno"}}, {"Styles", {"x", "y", "z"}}});
    rig.controller.linkPresetToCharacteristics({{"Characteristics", {"Warm"}}, {"Genres", {"Techno"}}, {"Styles", {"x", "z"}}},
                                               key, true);
    const std::string xKey = rig.One("SELECT Preset_Characteristics.key_id FROM Preset_Characteristics JOIN "
                                     "Characteristics ON characteristic_key = Characteristics.key_id WHERE name = 'x'");
    // Sorting is by byte value, so capitals come before small letters: Techno and Warm precede x
    // and z.
    const char* linked = "SELECT Characteristics.name FROM Preset_Characteristics JOIN Characteristics ON "
                         "characteristic_key = Characteristics.key_id ORDER BY Characteristics.name";
    ASSERT_EQ(rig.Query(linked), (std::vector<std::string>{"Techno", "Warm", "x", "z"}));

    rig.controller.linkPresetToCharacteristics({}, key, true);
    EXPECT_EQ(rig.Query(linked), (std::vector<std::string>{"Techno", "Warm", "x", "z"})) << "an empty map";
    // A map with content describes the whole wanted state. Techno goes because its list is empty,
    // Warm goes because its kind is absent, z is replaced by y, and x keeps its link row.
    rig.controller.linkPresetToCharacteristics({{"Genres", {}}, {"Styles", {"x", "y"}}}, key, true);
    EXPECT_EQ(rig.Query(linked), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(rig.One("SELECT Preset_Characteristics.key_id FROM Preset_Characteristics JOIN Characteristics ON "
                      "characteristic_key = Characteristics.key_id WHERE name = 'x'"),
              xKey);

    // A name that kind lacks stops at that kind: a later kind keeps its links.
    LogCapture log("LogInRelease 1\ndatabase error\n");
    // Styles asks for z alone, but x and y are still linked afterwards, so processing ended at
    // Genres and did not reach Styles.
    rig.controller.linkPresetToCharacteristics({{"Genres", {"Missing"}}, {"Styles", {"z"}}}, key, true);
    EXPECT_EQ(rig.Query(linked), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(log.Count("database", CLog::kError, "Some characteristics are missing in the database"), 1);

    const char* tags = "SELECT Tags.name FROM Preset_Tags JOIN Tags ON tag_key = Tags.key_id ORDER BY Tags.name";
    rig.controller.InsertTags(std::vector<std::string>{"a", "b"});
    rig.controller.LinkPresetToTags({"a", "b"}, key, true);
    EXPECT_EQ(rig.Query(tags), (std::vector<std::string>{"a", "b"}));
    // With a name repeated in the list the links stay as they were: b remains linked although the
    // list does not name it.
    rig.controller.LinkPresetToTags({"a", "a"}, key, true);
    EXPECT_EQ(rig.Query(tags), (std::vector<std::string>{"a", "b"})) << "a name listed twice";
    rig.controller.LinkPresetToTags({"b"}, key, true);
    EXPECT_EQ(rig.Query(tags), (std::vector<std::string>{"b"}));
    // For tags an empty list clears the links, as it does for products.
    rig.controller.LinkPresetToTags({}, key, true);
    EXPECT_TRUE(rig.Query(tags).empty());

    rig.controller.SetPresetMetadata(key, {{"k", "v"}, {"n", "w"}});
    // Writing the same metadata twice must leave two rows, not four.
    rig.controller.SetPresetMetadata(key, {{"k", "v"}, {"n", "w"}});
    EXPECT_EQ(rig.Query("SELECT name, value FROM Preset_Metadata ORDER BY name"),
              (std::vector<std::string>{"k", "v", "n", "w"}));
}

TEST(PresetIndex, AwkwardNamesAndPathsRoundTrip)
{
    for (const std::string& text : kAwkward)
    {
        SCOPED_TRACE(text);
        // A new database for each text, because the lists of banks and tags below are expected to
        // hold this one text and nothing else.
        IndexRig rig;
        // The folder name uses the length of the text, such as b4 for "It's", which keeps the
        // awkward characters out of the path here. Paths are tried separately after the loop.
        const std::string file = rig.File("User/" + std::string("b") + std::to_string(text.size()) + "/" + "p.preset");
        PresetDataId id = Identity(text, text);
        id.mSoundDesigner = text;
        id.mComment = text;
        id.mTags = {text};
        id.mMetadata = {{text, text}};
        const int64_t key = rig.controller.AddPresetToDatabase(id, file, 0, true);
        ASSERT_GT(key, 0);
        EXPECT_EQ(rig.Bound("SELECT Preset_Id.name, Packs.name, Sound_Designers.name, comment FROM Preset_Id JOIN "
                            "Packs ON pack = Packs.key_id JOIN Sound_Designers ON sound_designer = "
                            "Sound_Designers.key_id WHERE Preset_Id.key_id = ?",
                            {key}),
                  (std::vector<std::string>{text, text, text, text}));
        EXPECT_EQ(rig.controller.FindPresetFilePath(id, true), pathutils::ToUtf8Path(file, true));
        EXPECT_TRUE(rig.controller.PresetNameExists(text));
        EXPECT_TRUE(rig.controller.PackExists(text));
        // If the name were compared with LIKE, the added % would match the preset just stored. A
        // false answer shows that names are compared for equality.
        EXPECT_FALSE(rig.controller.PresetNameExists(text + "%"));
        EXPECT_EQ(rig.controller.GetPackNames(1), (std::vector<std::string>{text}));
        EXPECT_EQ(rig.Bound("SELECT name FROM Tags", {}), (std::vector<std::string>{text}));
        EXPECT_EQ(rig.Bound("SELECT name, value FROM Preset_Metadata", {}), (std::vector<std::string>{text, text}));
        // The search bar's suggestions find the bank and the designer by what is typed.
        for (const auto& [table, column] : std::vector<std::pair<std::string, std::string>>{
                 {"Packs", "pack"}, {"Sound_Designers", "sound_designer"}})
        {
            SqlValues values;
            // The builder returns SQL with placeholders and puts the matching values into the
            // vector, so both have to be passed on together. MakeLikePattern is applied first so
            // that % and _ in the typed text are looked for as plain characters.
            const std::string sql =
                rig.controller.BuildNameSearchQuery(Database::MakeLikePattern(text), table, column, values);
            EXPECT_EQ(sql.find(text), std::string::npos) << "the text is bound, not spliced";
            EXPECT_EQ(rig.Bound(sql, values), (std::vector<std::string>{text})) << table;
        }
        // The number of tables must not change. It would if the DROP TABLE text were ever run as a
        // statement.
        EXPECT_EQ(rig.One("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"), "26");
    }
    // A path holding the same characters is stored and found as it is.
    IndexRig rig;
    const std::string file = rig.File("User/It's 100%_x;y -- \xC3\xB6/p.preset");
    const int64_t key = rig.controller.AddPresetToDatabase(Identity("B", "P"), file, 0, true);
    EXPECT_EQ(rig.controller.GetPresetKeyByPath(pathutils::ToUtf8Path(file, true)), key);
    // The identity is built anew here and carries no key or path, so the file is found by what the
    // identity says.
    EXPECT_EQ(rig.controller.FindPresetFilePath(Identity("B", "P"), false), pathutils::ToUtf8Path(file, true));
}

TEST(PresetIndex, BankListsByKindAndInstrument)
{
    IndexRig rig;
    Database& db = rig.Db();
    // Banks in order of addition; "Empty" is a factory bank without presets.
    for (const auto& [name, factory] : std::vector<std::pair<std::string, bool>>{
             {"Zed", false}, {"Empty", true}, {"Only26Mode0", true}, {"Only26Mode1", true}, {"alpha", false},
             {"Vendor", true}})
        rig.controller.EnsurePack(name, factory);
    // Inserts a row directly so that a test case can choose instrument and mode without a preset
    // file. The banks already exist, so EnsurePack returns their keys and the order of addition
    // stays as set above. The counter gives every row its own path, /f1, /f2 and so on.
    const auto add = [&](const std::string& pack, bool factory, int64_t instrument, int64_t mode) {
        const int32_t packKey = rig.controller.EnsurePack(pack, factory);
        static int n = 0;
        ASSERT_EQ(db.Execute("INSERT INTO Preset_Id (name, instrument_key, sound_designer, pack, file_path, "
                             "time_last_save, mode) VALUES ('p', ?, 0, ?, ?, '0', ?)",
                             {instrument, int64_t{packKey}, "/f" + std::to_string(++n), mode}),
                  0);
    };
    add("Only26Mode0", true, 26, 0);
    add("Only26Mode1", true, 26, 1);
    add("Vendor", true, 6, 0);
    add("Zed", false, 6, 0);
    add("alpha", false, 3, 1);
    rig.controller.InsertInstruments({3, 6, 26});

    struct Case
    {
        const char* what;
        std::vector<std::string> names;
        std::vector<std::string> expected;
    };
    // Kind 0 is factory, 1 user and 2 both; for the used lists, mode 2 means any mode and
    // instrument 77 any instrument. GetPackNames keeps "Empty" but drops "Only26Mode0", whose
    // single preset is mode 0 of instrument 26. GetPackNamesUsed does the reverse, since it asks
    // which banks have matching presets. Instrument 40 is an ordinary number and matches nothing.
    const Case cases[] = {
        {"factory banks", rig.controller.GetPackNames(0), {"Empty", "Only26Mode1", "Vendor"}},
        {"user banks, as added", rig.controller.GetPackNames(1), {"Zed", "alpha"}},
        {"every bank", rig.controller.GetPackNames(2), {"Zed", "Empty", "Only26Mode1", "alpha", "Vendor"}},
        {"used factory banks, any mode and instrument", rig.controller.GetPackNamesUsed(0, 2, 77),
         {"Only26Mode0", "Only26Mode1", "Vendor"}},
        {"used user banks by lower-cased name", rig.controller.GetPackNamesUsed(1, 2, 77), {"alpha", "Zed"}},
        {"kind 5 has no bank condition", rig.controller.GetPackNamesUsed(5, 0, 6), {"Vendor", "Zed"}},
        {"an instrument no preset has", rig.controller.GetPackNamesUsed(2, 2, 40), {}},
        {"mode 1 of instrument 26", rig.controller.GetPackNamesUsed(2, 1, 26), {"Only26Mode1"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.names, c.expected) << c.what;
}

TEST(PresetIndex, SubtypeListsNeverHoldAnEmptyName)
{
    IndexRig rig;
    rig.controller.AddPresetToDatabase(Identity("B", "One"), rig.File("a.preset"), 0, true);
    PresetDataId custom = Identity("B", "Two");
    custom.mSubtype = "Wobble";
    rig.controller.AddPresetToDatabase(custom, rig.File("b.preset"), 0, true);
    PresetDataId empty = Identity("B", "Three");
    empty.mSubtype = "";
    rig.controller.AddPresetToDatabase(empty, rig.File("c.preset"), 0, true);
    // Makes sure a row with an empty name really is in the table; without it the lists below would
    // lack an empty name for the wrong reason.
    ASSERT_EQ(rig.One("SELECT COUNT(*) FROM Subtypes_V2 WHERE name = ''"), "1");

    // Builds the expected list: the sub-types in use sorted by name, then the fixed ones in their
    // own order. "Sub Bass" is in use, so it is skipped the second time and appears once.
    std::vector<std::string> bass = PresetTypes::GetSubtypes("Bass");
    std::vector<std::string> expectedBass = {"Sub Bass", "Wobble"};
    for (const std::string& s : bass)
        if (s != "Sub Bass")
            expectedBass.push_back(s);
    struct Case
    {
        const char* what;
        std::string type;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"used ones by name, then the fixed ones", "Bass", expectedBass},
        {"only in the taxonomy", "Lead", PresetTypes::GetSubtypes("Lead")},
        {"in neither", "Nothing", {}},
        {"a type without sub-types", "Custom", {}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> list;
        rig.controller.GetSubtypesOfType(c.type, list);
        EXPECT_EQ(list, c.expected) << c.what;
    }
    // Three presets of the bank share the type, which is listed once.
    EXPECT_EQ(rig.controller.GetTypesOfPack(2, "B", 1, 6), (std::vector<std::string>{"Bass"}));
    // B is a user bank, so the factory filter finds nothing. The same kind 5 sets no bank
    // condition in GetPackNamesUsed, so the number cannot be carried from one method to the other.
    EXPECT_TRUE(rig.controller.GetTypesOfPack(2, "B", 5, 6).empty()) << "kind 5 means factory banks";
}

TEST(PresetIndex, LookupsByKeyPathAndName)
{
    IndexRig rig;
    EXPECT_EQ(rig.controller.CountAllPresets(), 0);
    // An unknown key gives a default identity, not an error, except that its variant index is 0.
    // The index is also checked by itself, so the result does not hang on what the comparison
    // covers.
    PresetDataId fresh;
    fresh.mVariantIndex = 0;
    EXPECT_TRUE(rig.controller.GetPresetIdByKey(42) == fresh);
    EXPECT_EQ(rig.controller.GetPresetIdByKey(42).mVariantIndex, 0);

    rig.controller.InsertInstruments({6});
    PresetDataId id = Identity("Bank", "Low");
    id.mComment = "warm";
    id.mTags = {"t1", "t2"};
    id.mCharacteristics = {{"Styles", {"x"}}};
    id.mMetadata = {{"k", "v"}};
    id.mIsFavorite = true;
    const std::string file = rig.File("Low.preset");
    const int64_t key = rig.controller.AddPresetToDatabase(id, file, 77, true);
    PresetDataId other = Identity("Elsewhere", "Other");
    other.mInstrumentId = 3;
    rig.controller.AddPresetToDatabase(other, rig.File("Other.preset"), 0, true);

    // The path is passed as the file system gave it, not in the stored UTF-8 form, and still finds
    // the row.
    const PresetDataId read = rig.controller.GetPresetInfoByPath(file);
    EXPECT_EQ(read.mName, "Low");
    EXPECT_EQ(read.mPack, "Bank");
    EXPECT_EQ(read.mType, "Bass");
    EXPECT_EQ(read.mSubtype, "Sub Bass");
    EXPECT_EQ(read.mSoundDesigner, "Ann");
    EXPECT_EQ(read.mComment, "warm");
    EXPECT_EQ(read.mInstrumentId, 6u);
    EXPECT_TRUE(read.mIsFavorite);
    EXPECT_EQ(read.mLastSaveTime, 77u);
    EXPECT_EQ(read.mVariantIndex, 0);
    EXPECT_EQ(read.mCharacteristics, (TextListMap{{"Styles", {"x"}}}));
    EXPECT_EQ(read.mMetadata, (std::map<std::string, std::string>{{"k", "v"}}));
    // The order in which tags are read back is not part of the contract, so they are sorted before
    // comparing.
    std::vector<std::string> tags = read.mTags;
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(tags, (std::vector<std::string>{"t1", "t2"}));
    EXPECT_EQ(rig.controller.GetPresetIdByKey(key).mName, "Low");

    EXPECT_EQ(rig.controller.GetPresetFilePath(std::to_string(key)), pathutils::ToUtf8Path(file, true));
    // The key arrives as text. Taken into the SQL as it stands, this one would match every row;
    // the answer has to be empty, as for key 999.
    EXPECT_EQ(rig.controller.GetPresetFilePath("1 OR 1=1"), "");
    EXPECT_EQ(rig.controller.GetPresetFilePath("999"), "");
    // Only instrument 6 was put into the Instruments table by this test, but the name of a preset
    // for instrument 3 still counts as taken.
    EXPECT_TRUE(rig.controller.PresetNameExists("Other")) << "a preset of another instrument";
    EXPECT_FALSE(rig.controller.PresetNameExists("Nobody"));
    EXPECT_TRUE(rig.controller.PackNameExists("Elsewhere"));
    EXPECT_EQ(rig.controller.CountAllPresets(), 2);
    const std::string defaultPath = rig.controller.GetDefaultPresetPath();
    // rfind with position 0 can match at the start alone, so this tests that the path begins with
    // the database's folder.
    EXPECT_EQ(defaultPath.rfind(pathutils::GetParentFolder(rig.path) + "/", 0), 0u) << defaultPath;
    EXPECT_NE(defaultPath.find("/Factory/Factory/Default"), std::string::npos) << defaultPath;
}

namespace
{
// Keeps the order of the list, so comparisons made with it check the sorting as well as the
// content.
std::vector<std::string> IdNames(const std::vector<PresetDataId>& ids)
{
    std::vector<std::string> names;
    for (const PresetDataId& id : ids)
        names.push_back(id.mName);
    return names;
}
}

// A preset kept out of the browser reads back with its flag and has no path for the browser; an
// identity whose file is gone has none either. Its file is left as it was.
TEST(PresetIndex, HiddenAndDeletedPresetsHaveNoPath)
{
    IndexRig rig;
    rig.controller.InsertInstruments({6});
    const std::string file = rig.File("Shown.preset");
    const int64_t key = rig.controller.AddPresetToDatabase(Identity("Bank", "Shown"), file, 0, true);
    const std::string path = pathutils::ToUtf8Path(file, true);
    PresetDataId shown = rig.controller.GetPresetIdByKey(key);
    EXPECT_FALSE(shown.mHideInBrowser);
    EXPECT_EQ(rig.controller.FindPresetFilePath(shown, false), path);

    // The row still says visible and the file is still there: the flag in the identity passed in
    // is enough to give an empty path.
    PresetDataId gone = shown;
    gone.mFileDeleted = true;
    EXPECT_EQ(rig.controller.FindPresetFilePath(gone, false), "") << "its file is gone";
    PresetDataId hiddenCopy = shown;
    hiddenCopy.mHideInBrowser = true;
    EXPECT_EQ(rig.controller.FindPresetPath(hiddenCopy, false), "") << "hidden, whatever the rows say";

    // Now the row itself is changed, to show that the flag travels from the database into the
    // identity and from there blocks the path.
    ASSERT_EQ(rig.Db().Execute("UPDATE Preset_Id SET hide_in_browser = 1 WHERE key_id = ?", {key}), 0);
    const PresetDataId hidden = rig.controller.GetPresetIdByKey(key);
    EXPECT_TRUE(hidden.mHideInBrowser);
    EXPECT_EQ(rig.controller.FindPresetFilePath(hidden, false), "");
    EXPECT_TRUE(rig.controller.GetPresetInfoByPath(file).mHideInBrowser);
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "preset") << "the file is not touched";
}

TEST(PresetIndex, PresetListsByInstrumentBankAndType)
{
    IndexRig rig;
    PresetDataId low = Identity("Bank", "b low");
    // A factory bank with the same name as the user bank, so the bank name alone finds both
    // presets and the kind has to separate them.
    PresetDataId high = Identity("Bank", "A high", true);
    high.mType = "Lead";
    high.mSubtype = "Mono";
    high.mMode = 1;
    PresetDataId mid = Identity("Other", "c mid");
    mid.mInstrumentId = 3;
    rig.controller.AddPresetToDatabase(low, rig.File("low"), 0, true);
    rig.controller.AddPresetToDatabase(high, rig.File("high"), 0, true);
    rig.controller.AddPresetToDatabase(mid, rig.File("mid"), 0, true);

    struct Case
    {
        const char* what;
        std::vector<PresetDataId> ids;
        std::vector<std::string> expected;
    };
    // The arguments of the second method are mode, bank, kind, type and instrument. Mode 2, kind
    // 2, an empty bank or type, and instrument 77 each lift their condition. With mode 1 and type
    // Bass nothing is left, because the one preset in mode 1 is a Lead.
    const Case cases[] = {
        {"any mode and instrument, by lower-cased name", rig.controller.GetPresetIdsOfInstrument(2, 77),
         {"A high", "b low", "c mid"}},
        {"mode 0 of instrument 6", rig.controller.GetPresetIdsOfInstrument(0, 6), {"b low"}},
        {"any mode of instrument 6", rig.controller.GetPresetIdsOfInstrument(2, 6), {"A high", "b low"}},
        {"an instrument no preset has", rig.controller.GetPresetIdsOfInstrument(2, 40), {}},
        {"a bank of either kind", rig.controller.GetPresetIdsByPackAndType(2, "Bank", 2, "", 77), {"A high", "b low"}},
        {"the user bank", rig.controller.GetPresetIdsByPackAndType(2, "Bank", 1, "", 77), {"b low"}},
        {"kind 5 is the factory bank", rig.controller.GetPresetIdsByPackAndType(2, "Bank", 5, "", 77), {"A high"}},
        {"a type in any bank", rig.controller.GetPresetIdsByPackAndType(2, "", 2, "Bass", 77), {"b low", "c mid"}},
        {"a type in a mode no preset of it has", rig.controller.GetPresetIdsByPackAndType(1, "", 2, "Bass", 77), {}},
        {"a name that only matches spliced", rig.controller.GetPresetIdsByPackAndType(2, "x' OR '1'='1", 2, "", 77), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IdNames(c.ids), c.expected) << c.what;

    const std::vector<PresetDataId> user = rig.controller.GetPresetIdsByPackAndType(2, "Bank", 1, "", 6);
    // Has to stop the test on failure, since the first element is read next.
    ASSERT_EQ(user.size(), 1u);
    EXPECT_EQ(user[0].mPack, "Bank");
    EXPECT_EQ(user[0].mType, "Bass");
    EXPECT_EQ(user[0].mSubtype, "Sub Bass");
    EXPECT_EQ(user[0].mSoundDesigner, "Ann");
    EXPECT_FALSE(user[0].mIsFactory);
    EXPECT_EQ(rig.controller.GetPresetIdsByPackAndType(2, "Bank", 0, "", 6)[0].mMode, 1);

    // A valid variation narrows every list to it.
    rig.controller.SetVariationRestriction(true, 99999);
    EXPECT_TRUE(rig.controller.GetPresetIdsOfInstrument(2, 77).empty());
    rig.controller.SetVariationRestriction(false, 0);

    // Visible presets are those of the browser's instruments (here 6 only).
    EXPECT_EQ(rig.controller.CountAllPresets(), 3);
    EXPECT_EQ(rig.controller.CountVisiblePresets(), 2);
}

TEST(PresetIndex, CharacteristicGroupsPutVintageFactoryFirstThenTheFixedOnes)
{
    IndexRig rig;
    const PresetTypes::TypeMap& fixed = PresetTypes::InstrumentCharacteristicTypes();
    // The first group is dereferenced next, which an empty map would not allow.
    ASSERT_FALSE(fixed.empty());
    const std::string group = fixed.begin()->first;
    PresetDataId id = Identity("Bank", "One");
    // Given in an order that is neither alphabetical nor the expected one, so the result Vintage
    // Factory, Alpha custom, zeta custom can come only from the sorting rule.
    id.mCharacteristics = {{group, {"zeta custom", std::string(PresetTypes::VintageFactory), "Alpha custom"}}};
    rig.controller.AddPresetToDatabase(id, rig.File("one"), 0, true);
    // An effect's preset does not lend its characteristics to an instrument's lists.
    PresetDataId effect = Identity("Bank", "Fx");
    effect.mInstrumentId = Preset::InstrumentTable::GetEffectIds().front();
    effect.mCharacteristics = {{group, {"effect only"}}};
    rig.controller.AddPresetToDatabase(effect, rig.File("fx"), 0, true);

    PresetBrowserController::CharacteristicsMap groups;
    rig.controller.GetCharacteristicGroups(groups);
    // Names in use come first, then the fixed names not yet listed. A fixed name equal to one in
    // use is therefore not repeated.
    std::vector<std::string> expected = {std::string(PresetTypes::VintageFactory), "Alpha custom", "zeta custom"};
    for (const std::string& name : fixed.begin()->second)
        if (std::find(expected.begin(), expected.end(), name) == expected.end())
            expected.push_back(name);
    EXPECT_EQ(groups[group], expected);
    size_t total = 0;
    for (const auto& [name, list] : fixed)
    {
        if (name != group)
        {
            EXPECT_EQ(groups[name], list) << name;
        }
        // The group with custom names counts with its longer list, the others with their fixed
        // ones. The sum is the length the flat name list must have.
        total += name == group ? expected.size() : list.size();
    }
    // Equal sizes rule out an extra group brought in by the presets.
    EXPECT_EQ(groups.size(), fixed.size());

    // The vector starts with an old entry to show that the method replaces the content and does
    // not append to it.
    std::vector<std::string> names = {"stale"};
    rig.controller.GetCharacteristicNames(names);
    EXPECT_EQ(names.size(), total);
    EXPECT_EQ(std::count(names.begin(), names.end(), "effect only"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "stale"), 0);
}

TEST(PresetIndex, RowsWithoutTypeAreRepairedFromTheirFilesInBatches)
{
    IndexRig rig;
    // Two full batches of 31, so the run ends exactly on a batch boundary.
    const int kRows = 62;
    for (int i = 0; i < kRows; ++i)
    {
        // Names run from P100 to P161, and the last of them belongs to the file that cannot be
        // read.
        const std::string name = "P" + std::to_string(100 + i);
        // Folders and file name agree with the bank and name stored in the preset.
        const std::filesystem::path file = rig.temp / "Solvane V3" / "User" / "Bank" / name;
        std::filesystem::create_directories(file.parent_path());
        if (i == kRows - 1)
            std::ofstream(file) << "not a preset";
        else
        {
            PresetData record;
            record.mId = Identity("Bank", name);
            record.mId.mType = i % 2 ? "Lead" : "Pad";
            record.mId.mSubtype = "";
            record.mId.mTags = {"t" + std::to_string(i % 3)};
            record.mValues["Tune"] = 0.5f;
            ASSERT_TRUE(PresetData::WritePresetFile(file.string(), record));
        }
        // The row is added without a type while its file holds one, which is the state the repair
        // looks for.
        PresetDataId untyped = Identity("Bank", name);
        untyped.mType = "";
        rig.controller.AddPresetToDatabase(untyped, file.string(), 0, true, i == 3);
    }
    // The starting point must be certain: if some rows already had a type, the batch numbers below
    // would mean nothing.
    ASSERT_EQ(rig.One("SELECT COUNT(*) FROM Preset_Id WHERE type_v2 = 0"), std::to_string(kRows));
    RawSqlite(rig.path).Exec("UPDATE Preset_Id SET hide_in_browser = 1 WHERE name = 'P103'");

    std::vector<std::pair<size_t, std::string>> commits;
    rig.controller.SetBatchCommitObserver([&](size_t written) {
        // Another connection sees what each commit made durable.
        commits.emplace_back(written, rig.One("SELECT COUNT(*) FROM Preset_Id WHERE type_v2 <> 0"));
    });
    rig.controller.FixMissingTypes();
    // The first number counts rows handled, the second those with a type. The unreadable file
    // counts as handled but gains no type, hence 62 against 61. The last entry is a closing commit
    // that adds nothing, because the second batch was already full.
    EXPECT_EQ(commits, (std::vector<std::pair<size_t, std::string>>{{31, "31"}, {62, "61"}, {62, "61"}}));
    EXPECT_EQ(rig.Query("SELECT Types_V2.name FROM Preset_Id JOIN Types_V2 ON Types_V2.key_id = type_v2 WHERE "
                        "Preset_Id.name IN ('P100', 'P101')"),
              (std::vector<std::string>{"Pad", "Lead"}));
    // The repair rewrites the row from its file but has to keep the hidden flag; P104 shows that
    // it does not hide others.
    EXPECT_EQ(rig.One("SELECT hide_in_browser FROM Preset_Id WHERE name = 'P103'"), "1");
    EXPECT_EQ(rig.One("SELECT hide_in_browser FROM Preset_Id WHERE name = 'P104'"), "0");
    // Each readable file holds one tag, so 61 links show that the tags were taken from the files
    // along with the types.
    EXPECT_EQ(rig.One("SELECT COUNT(*) FROM Preset_Tags"), "61");
    // The unreadable file's row got a new identity's defaults: still no type, name and path kept.
    EXPECT_EQ(rig.Query("SELECT type_v2, name FROM Preset_Id WHERE name = 'P161'"),
              (std::vector<std::string>{"0", "P161"}));
}
