/*
 * Runs the insert and cleanup calls of PresetBrowserController against a real SQLite file and
 * reads the stored rows back through a separate raw connection. Each test builds an InsertRig,
 * whose constructor opens the model before the first query, so tests share no data. Inserts go in
 * through the controller, while checks mostly compare whole result lists ordered by key_id, so
 * missing rows, extra rows and a changed insertion order all fail. Two tests also read the
 * captured log, to see that no statement ran or that a bad identifier was refused.
 */
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"

#include "RawSqlite.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra::PresetBrowser;
using SolvaneTest::LogCapture;
using SolvaneTest::RawSqlite;
using SolvaneTest::TempDir;

namespace
{
// A controller on a new db.db3 in a temporary folder, its model opened.
struct InsertRig
{
    // Member order matters: the folder must exist before the path is formed and the controller
    // opens it. Destruction runs in reverse, so the controller is gone before the folder object is
    // destroyed.
    TempDir temp;
    std::string path = (temp / "db.db3").string();
    PresetBrowserController controller{path, {"Solvane"}};

    InsertRig() { controller.GetModel(); }

    std::vector<std::string> Query(const std::string& sql)
    {
        // A new connection for each query sees only what the controller has committed, not rows
        // still pending in its own connection.
        RawSqlite raw(path);
        return raw.Query(sql);
    }
    std::string One(const std::string& sql)
    {
        RawSqlite raw(path);
        return raw.One(sql);
    }
};

// Text that breaks naive SQL building: quotes, statement ends, comment marks, LIKE wildcards,
// multi-byte characters, outer spaces and the empty string. All twelve differ, so a set built from
// them keeps twelve names.
const std::vector<std::string> kAwkwardNames = {
    "It's",     "say \"hi\"", "100%",     "a;b",          "-- not a comment", "'); DROP TABLE Tags; --",
    "Größe",    "日本語",     "a, (b)",   "",             "  padded  ",       "_%"};

// Gives uppercase hex like SQLite's hex(), so the comparison is on bytes and no text conversion
// can hide a difference. For example "ö" in UTF-8 is the bytes C3 B6 and gives "C3B6"; an empty
// name gives an empty string.
std::string Hex(const std::string& text)
{
    static const char* digits = "0123456789ABCDEF";
    std::string hex;
    // The loop variable must be unsigned: with a signed char, a byte such as 0xC3 would be
    // negative and index outside the digits.
    for (const unsigned char c : text)
    {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}
}

// Every name table stores what it is given byte for byte, skips what it holds already, and a
// second identical call adds nothing.
TEST(PresetNameInserts, NamesAreStoredByteForByteAndOnlyOnce)
{
    InsertRig rig;
    const std::set<std::string> names(kAwkwardNames.begin(), kAwkwardNames.end());
    struct Table
    {
        const char* name;
        std::function<void()> insert;
    };
    // Tags appears twice to cover both the set and the vector overload. The vector call runs
    // second and finds all its names stored, so the rows keep the sorted order of the set although
    // kAwkwardNames is unsorted.
    const Table tables[] = {
        {"Types_V2", [&] { rig.controller.InsertTypesV2(names); }},
        {"Types", [&] { rig.controller.InsertTypes(names); }},
        {"Sound_Designers", [&] { rig.controller.InsertSoundDesigners(names); }},
        {"Tags", [&] { rig.controller.InsertTags(names); }},
        {"Tags", [&] { rig.controller.InsertTags(kAwkwardNames); }},
    };
    std::vector<std::string> expected;
    for (const std::string& name : names)
        expected.push_back(Hex(name));
    for (const Table& table : tables)
    {
        SCOPED_TRACE(table.name);
        table.insert();
        const std::string select = std::string("SELECT hex(name) FROM ") + table.name + " ORDER BY key_id";
        EXPECT_EQ(rig.Query(select), expected);
        // The keys are compared as well as the names, because deleting and reinserting the same
        // names could leave the names equal but give them new keys that other tables would not
        // follow.
        const auto keys = rig.Query(std::string("SELECT key_id FROM ") + table.name + " ORDER BY key_id");
        table.insert();
        EXPECT_EQ(rig.Query(select), expected);
        EXPECT_EQ(rig.Query(std::string("SELECT key_id FROM ") + table.name + " ORDER BY key_id"), keys);
    }
    // The count covers the whole database, so a name run as SQL that dropped or created a table
    // would change it.
    EXPECT_EQ(rig.One("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"), "26");
}

TEST(PresetNameInserts, PacksAndSubtypesAreUniqueByBothColumns)
{
    InsertRig rig;
    // A set puts {"Bank", false} before {"Bank", true}, so the row with factory 0 gets the lower
    // key whatever order is written here. The second call repeats two pairs and must add nothing.
    rig.controller.InsertPacks({{"Bank", true}, {"Bank", false}, {"Other's", false}});
    rig.controller.InsertPacks({{"Bank", true}, {"Bank", false}});
    EXPECT_EQ(rig.Query("SELECT name, factory FROM Packs ORDER BY key_id"),
              (std::vector<std::string>{"Bank", "0", "Bank", "1", "Other's", "0"}));

    rig.controller.InsertTypesV2({"Bass", "Lead"});
    const std::string bass = rig.controller.GetTypeKey("Bass");
    const std::string lead = rig.controller.GetTypeKey("Lead");
    ASSERT_FALSE(bass.empty());
    ASSERT_FALSE(lead.empty());
    EXPECT_NE(bass, lead);
    // An empty name and an unknown name both give an empty key, which the subtype rows below
    // depend on.
    EXPECT_EQ(rig.controller.GetTypeKey(""), "");
    EXPECT_EQ(rig.controller.GetTypeKey("Nothing"), "");

    // "Deep" is stored twice because its two types have different keys. Both "Loose" entries
    // resolve to the empty key, so they are the same row and only one is stored, with type_key as
    // empty text and not as NULL.
    rig.controller.InsertSubtypesV2({{"Deep", "Bass"}, {"Deep", "Lead"}, {"Loose", ""}, {"Loose", "Unknown"}});
    rig.controller.InsertSubtypesV2({{"Deep", "Bass"}});
    EXPECT_EQ(rig.Query("SELECT name, type_key, typeof(type_key) FROM Subtypes_V2 ORDER BY key_id"),
              (std::vector<std::string>{"Deep", bass, "integer", "Deep", lead, "integer", "Loose", "", "text"}));
}

TEST(PresetNameInserts, ManyNamesInOneCallAllLand)
{
    InsertRig rig;
    std::set<std::string> tags;
    std::set<PresetBrowserController::PackEntry> packs;
    std::set<PresetBrowserController::SubtypeEntry> subtypes;
    for (int i = 0; i < 40000; ++i)
        tags.insert("tag " + std::to_string(i));
    // Two values a row: more than the 250,000 bound values Debian's library takes in one statement.
    for (int i = 0; i < 125001; ++i)
        packs.insert({"pack " + std::to_string(i), i % 2 == 0});
    for (int i = 0; i < 3000; ++i)
        subtypes.insert({"sub " + std::to_string(i), ""});
    rig.controller.InsertTags(tags);
    rig.controller.InsertPacks(packs);
    rig.controller.InsertSubtypesV2(subtypes);
    EXPECT_EQ(rig.One("SELECT COUNT(*) FROM Tags"), "40000");
    EXPECT_EQ(rig.One("SELECT COUNT(*) FROM Packs"), "125001");
    EXPECT_EQ(rig.One("SELECT COUNT(*) FROM Subtypes_V2"), "3000");
    // The batches keep the input's order: keys rise with the names.
    EXPECT_EQ(rig.Query("SELECT name FROM Tags ORDER BY key_id"), std::vector<std::string>(tags.begin(), tags.end()));
}

TEST(PresetNameInserts, EmptyInputsExecuteNothing)
{
    InsertRig rig;
    rig.One("SELECT 1"); // the model is open before the capture starts
    LogCapture log("LogInRelease 1\ndatabase notice\n");
    rig.controller.InsertInstruments({});
    rig.controller.InsertTypesV2({});
    rig.controller.InsertTypes({});
    rig.controller.InsertSubtypesV2({});
    rig.controller.InsertSoundDesigners({});
    rig.controller.InsertPacks({});
    rig.controller.InsertCharacteristics({});
    // Types that list no names must not cause a statement either, not even one for the type's own
    // row.
    rig.controller.InsertCharacteristics({{"Mood", {}}, {"Tone", {}}});
    // The argument type is spelled out because a bare {} would be ambiguous between the set and
    // vector overloads.
    rig.controller.InsertTags(std::set<std::string>{});
    rig.controller.InsertTags(std::vector<std::string>{});
    EXPECT_EQ(log.Count("database", CLog::kNotice, "[execute]"), 0);
}

TEST(PresetNameInserts, InstrumentsKeepTheirRowsAndGetTheirVariations)
{
    InsertRig rig;
    {
        RawSqlite raw(rig.path);
        // Changes a row the new database already holds and plants two variations, one for an
        // instrument without a row and one with an outdated name. The insert below must keep the
        // first and clean up the other two.
        ASSERT_EQ(raw.Exec("UPDATE Instruments SET name = 'Mine', version = '9' WHERE key_id = 6; "
                           "INSERT INTO Variations (name, variation_idx, instrument_id) VALUES ('Gone', 0, 50), "
                           "('Old name', 0, 2)"),
                  0);
    }
    rig.controller.InsertInstruments({0, 2, 6, 80});
    // Row 6 keeps "Mine" and "9", so an existing row is not overwritten. Id 80 gets an empty name,
    // version 0 and category 0.
    EXPECT_EQ(rig.Query("SELECT key_id, name, version, category_id FROM Instruments ORDER BY key_id"),
              (std::vector<std::string>{"0", "", "0", "0", "2", "Brisken", "1", "1", "6", "Mine", "9", "1", "80", "",
                                        "0", "0"}));
    // Instrument 50 has no row: its variation goes. Instrument 2 has no variation list: its own
    // name under index 0, which replaces the stale name.
    EXPECT_EQ(rig.Query("SELECT instrument_id, variation_idx, name FROM Variations ORDER BY instrument_id, "
                        "variation_idx"),
              (std::vector<std::string>{"0", "0", "Undefined", "2", "0", "Brisken", "6", "0", "Solvane 5", "6", "1",
                                        "Solvane VS", "6", "2", "Solvane VS", "80", "0", ""}));
    // Instrument 6 has the variation indices 0 to 2, so 3 and -1 lie outside on either side and
    // both give 1. The valid index 1 gives the key of its own row.
    EXPECT_EQ(rig.controller.RegisterVariation(3, 6, true), 1);
    EXPECT_EQ(rig.controller.RegisterVariation(-1, 6, true), 1);
    EXPECT_EQ(rig.controller.RegisterVariation(1, 6, false),
              std::stoi(rig.One("SELECT key_id FROM Variations WHERE instrument_id = 6 AND variation_idx = 1")));
}

TEST(PresetNameInserts, CharacteristicsGetTheirTypes)
{
    InsertRig rig;
    // "Warm" is listed twice under one type, "Dark" stands under two types, and "Skipped" has no
    // names and so gets no type row.
    rig.controller.InsertCharacteristics({{"Mood", {"Warm", "Dark", "Warm"}},
                                          {"Alpha", {"Dark", "It's"}},
                                          {"", {"Typeless"}},
                                          {"Skipped", {}}});
    EXPECT_EQ(rig.Query("SELECT name FROM Characteristics_Types ORDER BY key_id"),
              (std::vector<std::string>{"", "Alpha", "Mood"}));
    // A name under several types keeps the type that sorts first; the type without a name has
    // no key to give.
    EXPECT_EQ(rig.Query("SELECT c.name, t.name FROM Characteristics c LEFT JOIN Characteristics_Types t ON "
                        "c.type_key = t.key_id ORDER BY c.key_id"),
              (std::vector<std::string>{"Typeless", "<null>", "Dark", "Alpha", "It's", "Alpha", "Warm", "Mood"}));
    // The join above shows "<null>" for a NULL key and for one that matches nothing. quote() tells
    // them apart: the stored value is empty text.
    EXPECT_EQ(rig.One("SELECT quote(type_key) FROM Characteristics WHERE name = 'Typeless'"), "''");
    // "It's" already belongs to "Alpha". Naming it under "Mood" in a later call neither moves it
    // nor adds a fifth row.
    rig.controller.InsertCharacteristics({{"Mood", {"It's"}}});
    EXPECT_EQ(rig.One("SELECT t.name FROM Characteristics c JOIN Characteristics_Types t ON c.type_key = t.key_id "
                      "WHERE c.name = 'It''s'"),
              "Alpha");
    EXPECT_EQ(rig.One("SELECT COUNT(*) FROM Characteristics"), "4");
}

// A table or column name that is not a plain identifier never reaches the statement.
TEST(PresetNameInserts, DeleteUnusedRowsTakesOnlyIdentifiers)
{
    InsertRig rig;
    rig.controller.InsertTags(std::set<std::string>{"kept"});
    LogCapture log;
    rig.controller.DeleteUnusedRows("Tags; DROP TABLE Packs", "tag_key", "Preset_Tags");
    EXPECT_EQ(log.Count("database", CLog::kError, "refused"), 1);
    EXPECT_EQ(rig.One("SELECT COUNT(*) FROM Tags"), "1");
    // The same row goes once the table name is a plain identifier, since no preset uses the tag.
    // That shows the count of 1 above came from the refusal and not from the tag being in use.
    rig.controller.DeleteUnusedRows("Tags", "tag_key", "Preset_Tags");
    EXPECT_EQ(rig.One("SELECT COUNT(*) FROM Tags"), "0");
}
