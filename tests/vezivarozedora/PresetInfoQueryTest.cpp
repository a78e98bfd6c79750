/*
 * Checks how the query merges, finds and edits preset data, using a temporary database filled
 * through the controller. The fixture writes each preset to the database and adds a matching row
 * to the model, so a test can select presets by row index. LoadSelectionDetails turns such indices
 * into the merged details, and the tag and characteristic calls then work on the presets of that
 * selection, so it has to run before them. Pack and subtype keys are compared with what a second,
 * raw connection reads from the same file.
 */
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"
#include "vezivarozedora/src/PresetBrowser/PresetInfoQuery.h"

#include "RawSqlite.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra::PresetBrowser;
using SolvaneTest::LogCapture;
using SolvaneTest::RawSqlite;
using SolvaneTest::TempDir;

namespace
{
// The name also forms the file path, so names within one rig must differ. The type has to be
// "Bass" or "Lead", the two the rig inserts; another one would find no key and be stored as null.
struct PresetSpec
{
    std::string name;
    std::string type;
    bool factory = false;
    std::string comment;
};

// A database with two types sharing a subtype name, one designer, a user and a factory "Bank",
// and the presets given, each a row of the model in the given order.
struct InfoRig
{
    // The order of these members matters: each initializer uses the member above it. Destruction
    // runs the other way, so the query goes before the controller it points to and the directory
    // object goes last.
    TempDir temp;
    std::string path = (temp / "db.db3").string();
    PresetBrowserController controller{path, {"Solvane"}};
    PresetInfoQuery query{&controller, nullptr};

    explicit InfoRig(const std::vector<PresetSpec>& presets = {})
    {
        controller.InsertTypesV2({"Bass", "Lead"});
        // "Deep" exists under both types, so its name alone does not settle which key is meant.
        controller.InsertSubtypesV2({{"Deep", "Bass"}, {"Deep", "Lead"}});
        controller.InsertSoundDesigners({"Ann"});
        // Both packs are called "Bank" and differ in the factory flag alone.
        controller.InsertPacks({{"Bank", false}, {"Bank", true}});
        // Presets come last because Add looks up the keys of the rows above by name.
        for (const PresetSpec& preset : presets)
            Add(preset);
    }

    // Stores the preset and appends its model row, so the n-th call gives row n - 1. Returns the
    // new key as text, the form in which the details hold keys.
    std::string Add(const PresetSpec& preset)
    {
        Database& db = controller.GetModel().GetDatabase();
        const std::string filePath = "/presets/" + preset.name + ".preset";
        // Subqueries turn the names into keys, with ?2 used both for the type and for the type
        // that owns "Deep". Bound values let a comment such as "It's mine" through without
        // escaping.
        EXPECT_EQ(db.Execute("INSERT INTO Preset_Id (name, type_v2, subtype_v2, instrument_key, sound_designer, pack, "
                             "comment, file_path, time_last_save) VALUES (?1, (SELECT key_id FROM Types_V2 WHERE name "
                             "= ?2), (SELECT key_id FROM Subtypes_V2 WHERE name = 'Deep' AND type_key = (SELECT key_id "
                             "FROM Types_V2 WHERE name = ?2)), 6, (SELECT key_id FROM Sound_Designers WHERE name = "
                             "'Ann'), (SELECT key_id FROM Packs WHERE name = 'Bank' AND factory = ?3), ?4, ?5, '0')",
                             {preset.name, preset.type, int64_t{preset.factory ? 1 : 0}, preset.comment, filePath}),
                  0);
        std::string key;
        // The path is the handle for finding the new row again.
        db.ExecuteCollect("SELECT key_id FROM Preset_Id WHERE file_path = ?", {filePath}, key);
        PresetRow row;
        row.mId.mName = preset.name;
        row.mId.mInstrumentId = 6;
        // The insert check above does not stop the test, but std::stoll throws on an empty string,
        // so no row is added without a key.
        row.mPresetKey = std::stoll(key);
        row.mFilePath = filePath;
        controller.GetModel().GetRows().push_back(row);
        return key;
    }

    std::vector<int32_t> AllRows()
    {
        std::vector<int32_t> rows;
        for (size_t i = 0; i < controller.GetModel().GetRows().size(); ++i)
            rows.push_back(static_cast<int32_t>(i));
        return rows;
    }
};

// Gives the mask bit of a details column: column 3 gives 8. The column must lie between 0 and 31.
constexpr uint32_t Bit(int column)
{
    return 1u << column;
}
}

TEST(PresetInfoQuery, MergedDetailsKeepWhatThePresetsShare)
{
    struct Case
    {
        const char* what;
        std::vector<PresetSpec> presets;
        std::string typeName;
        std::string comment;
        // Bits that must be set in the differ mask, while clearBits must be zero. A column in
        // neither is not checked: "empty comment first" says nothing about the preset names,
        // though they differ.
        uint32_t setBits;
        uint32_t clearBits;
        bool factory;
    };
    using D = PresetDetails;
    // In the first case both subtypes are named "Deep" but belong to different types, so the name
    // is shared while the key differs. An empty comment counts as a value: "" beside "Shared by
    // one only" differs in either order and merges to "". In the factory case one factory preset
    // among three is enough to set the flag, and the pack keys differ although the name "Bank" is
    // shared. A single preset differs in nothing, so bits 0 to 11 must all be clear.
    const Case cases[] = {
        {"same bank, two types",
         {{"One", "Bass", false, ""}, {"Two", "Lead", false, ""}},
         "",
         "",
         Bit(D::kTypeName) | Bit(D::kTypeKey) | Bit(D::kPresetName) | Bit(D::kSubtypeKey) | Bit(D::kFilePath),
         Bit(D::kPackName) | Bit(D::kPackKey) | Bit(D::kSubtypeName) | Bit(D::kComment) | Bit(D::kDesigner) |
             Bit(D::kInstrumentKey),
         false},
        {"empty comment first",
         {{"One", "Bass", false, ""}, {"Two", "Bass", false, "Shared by one only"}},
         "Bass",
         "",
         Bit(D::kComment),
         Bit(D::kTypeName) | Bit(D::kTypeKey),
         false},
        {"empty comment last",
         {{"One", "Bass", false, "Shared by one only"}, {"Two", "Bass", false, ""}},
         "Bass",
         "",
         Bit(D::kComment),
         Bit(D::kTypeName),
         false},
        {"three alike but for the factory bank",
         {{"One", "Lead", false, "same"}, {"Two", "Lead", true, "same"}, {"Three", "Lead", false, "same"}},
         "Lead",
         "same",
         Bit(D::kPackKey),
         Bit(D::kTypeName) | Bit(D::kTypeKey) | Bit(D::kPackName) | Bit(D::kComment),
         true},
        {"one preset",
         {{"Solo", "Lead", true, "It's mine"}},
         "Lead",
         "It's mine",
         0,
         0xFFFu,
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        InfoRig rig(c.presets);
        rig.query.LoadSelectionDetails(rig.AllRows());
        const PresetDetails& details = rig.query.GetDetails();
        EXPECT_EQ(details.mPresetKeys.size(), c.presets.size());
        EXPECT_EQ(details.mTypeName, c.typeName);
        EXPECT_EQ(details.mComment, c.comment);
        EXPECT_EQ(details.mPackName, "Bank");
        EXPECT_EQ(details.mDifferMask & c.setBits, c.setBits);
        EXPECT_EQ(details.mDifferMask & c.clearBits, 0u);
        EXPECT_EQ(details.mFactoryPack, c.factory);
        // When the types differ, no single preset's type key may be left in the merged details.
        if (details.Differs(D::kTypeName))
        {
            EXPECT_EQ(details.mTypeKey, "");
        }
        if (c.presets.size() == 1)
        {
            EXPECT_EQ(details.mPresetName, "Solo");
            EXPECT_EQ(details.mDesigner, "Ann");
            EXPECT_EQ(details.mInstrumentKey, "6");
            EXPECT_EQ(details.mSubtypeName, "Deep");
            EXPECT_EQ(details.mFilePath, "/presets/Solo.preset");
        }
    }
}

TEST(PresetInfoQuery, SelectionsOutsideTheRows)
{
    InfoRig rig({{"One", "Bass", false, "x"}, {"Two", "Bass", false, "x"}});
    // Loads a real preset first, so that keeping the details and clearing them give different
    // results below.
    rig.query.LoadSelectionDetails({1});
    ASSERT_EQ(rig.query.GetDetails().mPresetName, "Two");
    // No index: nothing changes.
    rig.query.LoadSelectionDetails({});
    EXPECT_EQ(rig.query.GetDetails().mPresetName, "Two");
    // Only indices outside the rows: cleared.
    rig.query.LoadSelectionDetails({-1, 2, 99});
    EXPECT_TRUE(rig.query.GetDetails().mPresetKeys.empty());
    EXPECT_EQ(rig.query.GetDetails().mPresetName, "");
    EXPECT_EQ(rig.query.GetDetails().mDifferMask, 0u);
}

TEST(PresetInfoQuery, PresetKeysOfDetails)
{
    InfoRig rig({{"One", "Bass", false, ""}, {"Two", "Bass", true, ""}});
    const std::string two = std::to_string(rig.controller.GetModel().GetRows()[1].mPresetKey);

    struct Case
    {
        const char* what;
        std::string path;
        std::string name;
        std::string pack;
        bool factory;
        std::string expected;
    };
    // With a path, the name must match too, while the empty pack and the false flag do not stop
    // the factory preset "Two" from being found. Without a path, pack name, factory flag,
    // instrument and name must all fit. The quoted name has to be compared as plain text; read as
    // SQL, its OR would hold for other rows.
    const Case cases[] = {
        {"by path", "/presets/Two.preset", "Two", "", false, two},
        {"path of another name", "/presets/Two.preset", "One", "", false, ""},
        {"by bank, instrument and name", "", "Two", "Bank", true, two},
        {"wrong factory flag", "", "Two", "Bank", false, ""},
        {"missing bank", "", "Two", "No such bank", true, ""},
        {"quote in the name", "", "Two' OR '1'='1", "Bank", true, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PresetDetails details;
        // A key already in the list shows that the found one is appended rather than replacing it.
        details.mPresetKeys = {"earlier"};
        details.mFilePath = c.path;
        details.mPresetName = c.name;
        details.mPackName = c.pack;
        details.mInstrumentKey = "6";
        details.mFactoryPack = c.factory;
        // The call returns true on a miss as well; the miss shows as an empty string appended to
        // the keys.
        EXPECT_TRUE(rig.query.FindPresetKey(details));
        EXPECT_EQ(rig.query.GetDetails().mPresetKeys, (std::vector<std::string>{"earlier", c.expected}));
        EXPECT_EQ(rig.query.GetDetails().mPresetName, c.name);
    }
}

TEST(PresetInfoQuery, PackAndSubtypeKeys)
{
    InfoRig rig;
    RawSqlite raw(rig.path);
    EXPECT_EQ(rig.query.GetPackKey("Bank", true), raw.One("SELECT key_id FROM Packs WHERE factory = 1"));
    EXPECT_EQ(rig.query.GetPackKey("Bank", false), raw.One("SELECT key_id FROM Packs WHERE factory = 0"));
    EXPECT_EQ(rig.query.GetPackKey("Nope", false), "");
    {
        LogCapture log("LogInRelease 1\ndatabase notice\n");
        EXPECT_EQ(rig.query.GetPackKey("", true), "");
        // An empty name must be answered without an "[execute]" notice in the database log.
        EXPECT_EQ(log.Count("database", CLog::kNotice, "[execute]"), 0);
    }
    EXPECT_EQ(rig.query.GetSubtypeKey("Deep", "Lead"),
              raw.One("SELECT s.key_id FROM Subtypes_V2 s JOIN Types_V2 t ON s.type_key = t.key_id "
                      "WHERE t.name = 'Lead'"));
    // Both names have to match: "Deep" under an unknown type gives an empty key, as does an
    // unknown subtype under "Lead".
    EXPECT_EQ(rig.query.GetSubtypeKey("Deep", "Pad"), "");
    EXPECT_EQ(rig.query.GetSubtypeKey("Shallow", "Lead"), "");
}

namespace
{
// The index counts within the selection last loaded, not within the model's rows; -1 gives the
// tags of all selected presets together.
std::vector<std::string> TagsOf(InfoRig& rig, int32_t index)
{
    std::vector<std::string> tags;
    rig.query.LoadTags(tags, index);
    return tags;
}
}

TEST(PresetInfoQuery, TagsEditedOnSeveralPresets)
{
    InfoRig rig({{"One", "Bass", false, ""}, {"Two", "Bass", false, ""}, {"Three", "Bass", false, ""}});
    rig.query.LoadSelectionDetails({0});
    ASSERT_TRUE(rig.query.ApplyTags({"b", "own one"}, {}));
    rig.query.LoadSelectionDetails({1});
    ASSERT_TRUE(rig.query.ApplyTags({"b", "own two"}, {}));
    rig.query.LoadSelectionDetails({0, 1, 2});
    // "b" is on two presets but is listed once.
    EXPECT_EQ(TagsOf(rig, -1), (std::vector<std::string>{"b", "own one", "own two"}));

    // With several presets selected, the map of changes decides: "a" is added to each and "b"
    // taken away. The presets' own tags stay, although the list passed first does not name them.
    ASSERT_TRUE(rig.query.ApplyTags({"a"}, {{"a", true}, {"b", false}}));
    EXPECT_EQ(TagsOf(rig, 0), (std::vector<std::string>{"a", "own one"}));
    EXPECT_EQ(TagsOf(rig, 1), (std::vector<std::string>{"a", "own two"}));
    EXPECT_EQ(TagsOf(rig, 2), (std::vector<std::string>{"a"}));
    // An index outside the keys stands for all of them.
    EXPECT_EQ(TagsOf(rig, 7), (std::vector<std::string>{"a", "own one", "own two"}));
}

TEST(PresetInfoQuery, CharacteristicsEditedOnOneAndOnSeveralPresets)
{
    InfoRig rig({{"One", "Bass", false, ""}, {"Two", "Bass", false, ""}});
    rig.query.LoadSelectionDetails({0});
    ASSERT_TRUE(rig.query.ApplyCharacteristics({{"Mood", {"Warm", "Dark"}}, {"Timbre", {"Bright"}}}, {}));
    rig.query.LoadSelectionDetails({1});
    ASSERT_TRUE(rig.query.ApplyCharacteristics({{"Mood", {"Dark"}}}, {}));

    rig.query.LoadSelectionDetails({0, 1});
    PresetInfoQuery::CharacteristicsMap all;
    rig.query.LoadCharacteristics(all, -1);
    // "Dark" is held by both presets and appears once in the merged map.
    EXPECT_EQ(all, (PresetInfoQuery::CharacteristicsMap{{"Mood", {"Dark", "Warm"}}, {"Timbre", {"Bright"}}}));

    // Dark leaves both, Soft joins both, Bright stays where it was.
    ASSERT_TRUE(rig.query.ApplyCharacteristics({{"Mood", {"Soft"}}}, {{"Mood", {{"Dark", false}, {"Soft", true}}}}));
    PresetInfoQuery::CharacteristicsMap first;
    PresetInfoQuery::CharacteristicsMap second;
    rig.query.LoadCharacteristics(first, 0);
    rig.query.LoadCharacteristics(second, 1);
    // "Warm" survives although the edited list names "Soft" alone, so unchanged values are left as
    // each preset had them: {Warm, Dark} becomes {Soft, Warm}.
    EXPECT_EQ(first, (PresetInfoQuery::CharacteristicsMap{{"Mood", {"Soft", "Warm"}}, {"Timbre", {"Bright"}}}));
    // {Dark} becomes {Soft}, and "Timbre" does not spread to a preset that never had it.
    EXPECT_EQ(second, (PresetInfoQuery::CharacteristicsMap{{"Mood", {"Soft"}}}));
}
