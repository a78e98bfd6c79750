/*
 * Exercises reading and writing the macro mapping file, first through ParamMappingConfigFile alone
 * and then through ParamMappingMgr, which can take a user's saved copy in place of the shipped
 * file. The tests load a fixture folder or small XML texts written to temporary folders, then
 * compare records, log lines, thrown messages or the bytes left on disk. FileManager puts no
 * parameters behind the manager, so the mappings a test sees come from the files. Where a user
 * folder is used, SetUserConfigFolder comes before LoadConfig, and SaveUserConfig then works from
 * what that load produced.
 */
#include "FakeParamManager.h"
#include "basictools/CException.h"
#include "common/FileBytes.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "wrapperlib/src/Macros/ParamMappingConfigFile.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace SolvaneTest;

namespace
{
const std::string kFixtures = std::string(SOLVANE_FIXTURES_DIR) + "/macros";

// Reads for instrument 6, whose default macros come from the top level of the file. The ASSERT
// macros need a void function, so a failed read is recorded with EXPECT_TRUE and the config is
// still returned, whatever it holds by then.
MappingConfig ReadFixture()
{
    MappingConfig config;
    EXPECT_TRUE(ParamMappingConfigFile::Read(kFixtures, 6, config));
    return config;
}

// The ASSERT below returns from this helper alone; the calling test carries on after a size
// mismatch.
void ExpectSameConfig(const MappingConfig& a, const MappingConfig& b)
{
    // The loop indexes both vectors with one counter, so the sizes have to agree before it starts.
    ASSERT_EQ(a.families.size(), b.families.size());
    for (std::size_t i = 0; i < a.families.size(); ++i)
        EXPECT_EQ(a.families[i], b.families[i]) << a.families[i].name;
    // These tables have one entry per instrument id, so the index printed on failure is the id
    // itself.
    for (std::size_t id = 0; id < kMappingInstrumentCount; ++id)
    {
        EXPECT_EQ(a.defaultMacros[id], b.defaultMacros[id]) << "instrument " << id;
        EXPECT_EQ(a.instrumentLists[id], b.instrumentLists[id]) << "instrument " << id;
    }
}

// A manager over no parameters, for the file alone.
struct FileManager
{
    // Declaration order is construction order: the proxy takes the address of the descriptions,
    // and the manager is built from the parameters and the proxy. Moving the manager up would hand
    // it members not yet constructed. Destruction runs in reverse, so the manager goes first.
    FakeParamManager params;
    InstrumentParamDescArray descriptions;
    InstrumentParamDescProxy proxy{&descriptions};
    ParamMappingMgr manager{params, proxy};
};
}

TEST(MappingConfigFile, ReadsFamiliesFromBlocksAndLists)
{
    // Has to exist before the fixture is read, because the error counted near the end of the test
    // is logged during that read.
    LogCapture log;
    const MappingConfig config = ReadFixture();
    ASSERT_EQ(config.families.size(), 5u);

    // One row per family in file order. The rows show how kind relates to the number of lists:
    // kind 0 has a single list, kind 1 one per instrument id (77), and kind 2 one per slot up to
    // the highest id used, so slot ids 0 and 3 give 4 lists.
    struct Expected
    {
        const char* name;
        int32_t kind;
        int32_t blockIndex;
        int32_t destSlot;
        std::size_t lists;
        bool defaultMapping;
    };
    const Expected expected[] = {
        {"Single", 0, 0, -1, 1, false},       // block of one keeps its name; "dest_slot" unused for one list
        {"PerInstrument", 1, -1, -2, 77, true},
        {"PerSlot", 2, -1, 2, 4, true},       // slot ids 0 and 3
        {"Macro1_Mapped", 0, 0, -1, 1, true}, // block of two numbers its repetitions
        {"Macro2_Mapped", 0, 1, -1, 1, true},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i)
    {
        const MappingFamily& family = config.families[i];
        EXPECT_EQ(family.name, expected[i].name);
        EXPECT_EQ(family.kind, expected[i].kind) << family.name;
        EXPECT_EQ(family.blockIndex, expected[i].blockIndex) << family.name;
        EXPECT_EQ(family.destSlot, expected[i].destSlot) << family.name;
        EXPECT_EQ(family.destinations.size(), expected[i].lists) << family.name;
        EXPECT_EQ(family.defaultMapping, expected[i].defaultMapping) << family.name;
    }

    // Lists of this family are indexed by instrument id, so 2 and 3 below are ids and not
    // positions in the file.
    const MappingFamily& perInstrument = config.families[1];
    ASSERT_EQ(perInstrument.destinations[2].size(), 1u);
    EXPECT_EQ(perInstrument.destinations[2][0].name, "BriskCutoff");
    ASSERT_EQ(perInstrument.destinations[3].size(), 1u); // named by its full product name
    // Slot 1 has no destinations in the fixture; its empty list merely fills the gap between slots
    // 0 and 3, keeping the index equal to the slot id.
    EXPECT_TRUE(config.families[2].destinations[1].empty());
    EXPECT_EQ(config.families[2].destinations[3][0].name, "SlotThree");
    EXPECT_EQ(config.families[3].slotPrefixes[0], (std::array<std::string, 3>{"", "A: ", "B: "}));

    // Index 4 is the second repetition of the two-block, Macro2_Mapped. Its envelope steps are
    // kept as the text of the attributes, not converted to numbers.
    const MappingDestinationList& macro = config.families[4].destinations[0];
    ASSERT_EQ(macro.size(), 3u);
    EXPECT_EQ(macro[0].envelope.steps, (std::vector<std::string>{"0", "0.5", "1"}));
    EXPECT_FALSE(macro[2].selectable);
    // The last element read for instrument 0 leaves its lists.
    const InstrumentMappingLists& common = config.instrumentLists[0];
    EXPECT_EQ(common.links.size(), 2u);
    EXPECT_EQ(common.bipolarParams, (std::vector<std::string>{"Pan", "Pan1", "Pan2"}));

    // Default macros: the main instrument's from the top level, another's from its element.
    ASSERT_EQ(config.defaultMacros[6].size(), 2u);
    EXPECT_EQ(config.defaultMacros[6][0].name, "Brightness");
    // A default macro without destinations is kept in the list and reported once in the log,
    // rather than being dropped or failing the read.
    EXPECT_TRUE(config.defaultMacros[6][1].destinations.empty());
    EXPECT_EQ(log.Count("parameters", CLog::kError, "Default macro does not have any destination."), 1);
    ASSERT_EQ(config.defaultMacros[2].size(), 1u);
    EXPECT_EQ(config.defaultMacros[2][0].displayParamName, "SweepName");
}

// Round trip: the fixture is read, written, read again and compared. Comparing records shows that
// nothing was lost, and comparing the bytes of two writes shows that the output is stable.
TEST(MappingConfigFile, WrittenFileReadsBackTheSameRecords)
{
    TempDir dir;
    const MappingConfig original = ReadFixture();
    // Write takes the full path of the file while Read takes the folder and looks for this name in
    // it, so the name has to match.
    const std::string path = (dir / "mapping.pref.xml").string();
    ParamMappingConfigFile::Write(path, original, 6);

    MappingConfig again;
    ASSERT_TRUE(ParamMappingConfigFile::Read(dir.Path().string(), 6, again));
    ExpectSameConfig(original, again);

    // Writing what was read back gives the same file.
    const std::string first = ReadBytes(path);
    // Overwrites the file just read into `first`; the bytes must be taken before this call or the
    // comparison would be of the file with itself.
    ParamMappingConfigFile::Write(path, again, 6);
    EXPECT_EQ(ReadBytes(path), first);
    // The ".writing" name beside the target is used during a write and must be gone once the write
    // has succeeded.
    EXPECT_FALSE(std::filesystem::exists(path + ".writing"));
}

TEST(MappingConfigFile, RecordsTheFormatCannotHoldAreRefusedAndTheFileKept)
{
    TempDir dir;
    const std::string path = (dir / "mapping.pref.xml").string();
    // A marker that is not XML: if a refused write touched the file at all, the byte comparison at
    // the end would show it.
    WriteBytes(path, "previous");

    MappingConfig stray;
    MappingFamily family;
    family.name = "Alone";
    family.destinations.resize(1);
    MappingDestination destination;
    destination.name = "A";
    family.destinations[0].push_back(destination);
    // One entry of three empty prefixes for the one destination list, so the family is otherwise
    // well formed and the block index is the sole reason for the refusal.
    family.slotPrefixes.push_back({});
    family.blockIndex = 3; // only a block could give this
    stray.families.push_back(family);
    EXPECT_THROW(ParamMappingConfigFile::Write(path, stray, 6), Velmora::CException);

    MappingConfig empty;
    // Puts the block index back to a value a lone family may have, so that the second refusal can
    // come only from the emptied list.
    family.blockIndex = 0;
    family.destinations[0].clear(); // a single list needs a destination to read back
    empty.families.push_back(family);
    EXPECT_THROW(ParamMappingConfigFile::Write(path, empty, 6), Velmora::CException);

    // Checked after both refusals, so neither may have replaced the old file or left a partial one
    // beside it.
    EXPECT_EQ(ReadBytes(path), "previous");
    EXPECT_FALSE(std::filesystem::exists(path + ".writing"));
}

TEST(MappingConfigFile, MissingFileGivesNoFamilies)
{
    // Info output is asked for by name, since the line counted below is logged at that level.
    LogCapture log("LogInRelease 1\nparameters info\n");
    TempDir dir;
    FileManager file;
    // A folder without a mapping file is a normal state: Init still succeeds, with no families and
    // one info line.
    EXPECT_TRUE(file.manager.Init(nullptr, 6, dir.Path().string()));
    EXPECT_TRUE(file.manager.GetFamilies().empty());
    EXPECT_EQ(log.Count("parameters", CLog::kInfo, " No param mapping file : " + dir.Path().string()), 1);
}

// A failed load must change nothing. Each case loads a good file first, then a bad one into the
// same manager, and checks both the message and that the earlier mappings are still there.
TEST(MappingConfigFile, MalformedFileReportsAndKeepsTheMappings)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    // Messages are matched as substrings, so a file path or other context may surround them. The
    // two repetition limits are separate: 100000 in one block breaks the limit of 1024, while two
    // nested blocks of 1000 each pass that one but multiply to 1000000, above the total limit of
    // 100000.
    const Case cases[] = {
        {"<rootnode><param dest_slot=\"current\"><dest name=\"a\"/></param></rootnode>",
         "Attribute (name) required not defined"},
        {"<rootnode><other/></rootnode>", "Attribute (name) required not defined"},
        {"<rootnode><block name=\"b\"><param name=\"p\" dest_slot=\"current\"><dest name=\"a\"/></param></block>"
         "</rootnode>",
         "Attribute (nbblock) required not defined"},
        {"<rootnode><param name=\"p\"><dest name=\"a\"/></param></rootnode>", "Attribute (dest_slot) required not defined"},
        {"<rootnode><param name=\"p\" dest_slot=\"any\"><slot><dest name=\"a\"/></slot></param></rootnode>",
         "Attribute (id) required not defined"},
        {"<rootnode><block name=\"b\" nbblock=\"x\"/></rootnode>", "invalid stoul argument"},
        {"<rootnode><block name=\"b\" nbblock=\"99999999999\"/></rootnode>", "stoul argument out of range"},
        {"<rootnode><block name=\"b\" nbblock=\"100000\"/></rootnode>", "more than 1024"},
        {"<rootnode><block name=\"a\" nbblock=\"1000\"><block name=\"b\" nbblock=\"1000\"><other name=\"c\"/>"
         "</block></block></rootnode>",
         "repeats its elements more than 100000 times"},
        {"<rootnode><param name=\"p\" dest_slot=\"x\"><instrument name=\"Brisken\"><dest name=\"a\"/></instrument>"
         "</param></rootnode>",
         "invalid stoi argument"},
        {"<rootnode><param name=\"p\" dest_slot=\"any\"><instrument name=\"Brisken\"><dest name=\"a\"/></instrument>"
         "<dest name=\"b\"/></param></rootnode>",
         "Load mapped parameter failed on file : "},
        {"<rootnode><param name=\"p\" dest_slot=\"any\"/></rootnode>", "Load mapped parameter failed on file : "},
        {"<rootnode><param name=\"p\" dest_slot=\"any\"><instrument name=\"NoSuchThing\"><dest name=\"a\"/>"
         "</instrument></param></rootnode>",
         "Load mapped parameter failed on file : "},
        {"<rootnode><param name=\"p\" dest_slot=\"any\"><slot id=\"0\"/></param></rootnode>",
         "Load mapped parameter failed on file : "},
        {"<rootnode><param name=\"p\" dest_slot=\"current\"><dest name=\"a\" env_step1=\"1\"/><dest name=\"b\"/>"
         "<dest name=\"c\" env_step1=\"0\"/></param></rootnode>",
         "Cannot define a discrete parameter after a continuous parameter"},
        {"<rootnode><param name=\"p\"", "Error on opening mapping XML file : "},
        {"<other/>", "Error on opening mapping XML file : "},
        {"", "Error on opening mapping XML file : "},
    };
    LogCapture log;
    TempDir good;
    // One family and one link, so that the checks at the end of the loop cover the families and
    // the instrument lists separately.
    WriteBytes(good / "mapping.pref.xml",
               "<rootnode><param name=\"Kept\" dest_slot=\"current\"><dest name=\"a\"/><link name=\"a\" "
               "linked_param=\"b\" linked_value=\"1\"/></param></rootnode>");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // A new manager for each case, so what one bad file does cannot hide or cause a failure in
        // the next.
        FileManager file;
        ASSERT_TRUE(file.manager.LoadConfig(good.Path().string()));
        // Declared as a value and not a reference: it has to stay as it was while the manager
        // attempts the second load.
        const std::vector<MappingFamily> before = file.manager.GetFamilies();
        ASSERT_EQ(before.size(), 1u);

        TempDir bad;
        WriteBytes(bad / "mapping.pref.xml", c.text);
        // Written as try and catch because the text of the error is examined, which EXPECT_THROW
        // does not do.
        try
        {
            file.manager.LoadConfig(bad.Path().string());
            ADD_FAILURE() << "no error";
        }
        catch (const std::exception& error)
        {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
        EXPECT_EQ(file.manager.GetFamilies(), before);
        // The link sits in a param with no instrument element around it, and such lists are stored
        // under instrument 0.
        EXPECT_EQ(file.manager.GetInstrumentLists()[0].links.size(), 1u);
    }
}

TEST(MappingConfigFile, InstrumentFilesGiveDefaultMacrosForTheLibraryHosts)
{
    TempDir dir;
    // The top file defines no default macros, so those found below for instrument 2 must come from
    // the instrument's own file.
    WriteBytes(dir / "mapping.pref.xml",
               "<rootnode><param name=\"P\" dest_slot=\"current\"><dest name=\"a\"/></param></rootnode>");
    // The instrument's file is looked up under the same root folder, in a folder with the
    // instrument's name and then "resources".
    const std::filesystem::path brisken = dir / "Brisken" / "resources";
    std::filesystem::create_directories(brisken);
    WriteBytes(brisken / "mapping.pref.xml",
               "<rootnode><defaultmappingmacro name=\"d\"><macro name=\"Sweep\"><dest name=\"Cut\"/></macro>"
               "</defaultmappingmacro></rootnode>");

    // Read for instrument 50, the per-instrument files are consulted and Brisken's macro lands at
    // its id, 2. The same folder read for instrument 6 further down leaves that entry empty.
    MappingConfig withFiles;
    ASSERT_TRUE(ParamMappingConfigFile::Read(dir.Path().string(), 50, withFiles));
    ASSERT_EQ(withFiles.defaultMacros[2].size(), 1u);
    EXPECT_EQ(withFiles.defaultMacros[2][0].destinations[0].name, "Cut");

    MappingConfig withoutFiles;
    ASSERT_TRUE(ParamMappingConfigFile::Read(dir.Path().string(), 6, withoutFiles));
    EXPECT_TRUE(withoutFiles.defaultMacros[2].empty());

    // Replaces the valid instrument file once the two successful reads are done. The broken root
    // must now fail the whole read, although the top file is still good.
    WriteBytes(brisken / "mapping.pref.xml", "<notroot/>");
    MappingConfig broken;
    try
    {
        ParamMappingConfigFile::Read(dir.Path().string(), 1, broken);
        ADD_FAILURE() << "no error";
    }
    catch (const Velmora::CException& error)
    {
        // The message has to name the instrument's file and not the top one. The double slash is
        // part of the expected text: the path is matched exactly as it is put together.
        EXPECT_NE(std::string(error.what()).find("Error on opening mapping XML file : " + dir.Path().string() +
                                                  "/Brisken/resources//mapping.pref.xml"),
                  std::string::npos)
            << error.what();
    }
}

namespace
{
const char* const kShippedMappings =
    "<rootnode><param name=\"Shipped\" dest_slot=\"current\"><dest name=\"a\"/></param></rootnode>";
// Differs from the shipped text in two ways: "Shipped" gains a second destination, and "Mine" is
// new. The family names alone therefore tell which file was loaded.
const char* const kUserMappings =
    "<rootnode><param name=\"Shipped\" dest_slot=\"current\"><dest name=\"a\"/><dest name=\"b\"/></param>"
    "<param name=\"Mine\" dest_slot=\"any\"><slot id=\"1\"><dest name=\"c\"/></slot></param></rootnode>";

// Gives names in the manager's order. It cannot tell two versions of a family with the same name
// apart; tests that need that compare whole configs.
std::vector<std::string> FamilyNames(const ParamMappingMgr& manager)
{
    std::vector<std::string> names;
    for (const MappingFamily& family : manager.GetFamilies())
        names.push_back(family.name);
    return names;
}
}

TEST(MappingConfigFile, TheUsersSavedCopyIsReadBeforeTheShippedFile)
{
    TempDir resources;
    TempDir data;
    WriteBytes(resources / "mapping.pref.xml", kShippedMappings);
    const std::vector<std::string> shipped{"Shipped"};
    const std::vector<std::string> user{"Shipped", "Mine"};
    struct Case
    {
        const char* name;
        const char* userFile; // null: none
        std::vector<std::string> families;
        int errors;
    };
    const Case cases[] = {
        {"no copy", nullptr, shipped, 0},
        {"a copy", kUserMappings, user, 0},
        {"a copy that does not parse", "<rootnode><param name=", shipped, 1},
        {"a copy the reader refuses", "<rootnode><param name=\"p\" dest_slot=\"any\"/></rootnode>", shipped, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left. Removing a file that is not there is no error, so
        // the first case needs no special handling.
        std::filesystem::remove(data / "mapping.pref.xml");
        if (c.userFile != nullptr)
            WriteBytes(data / "mapping.pref.xml", c.userFile);
        // Created inside the loop so each case counts its own errors, and before LoadConfig so
        // that the fallback message is caught.
        LogCapture log("LogInRelease 1\nparameters error\n");
        FileManager file;
        file.manager.SetUserConfigFolder(data.Path().string());
        // Succeeds in the two bad cases as well: a copy that cannot be read costs one logged error
        // and the shipped file is loaded instead.
        ASSERT_TRUE(file.manager.LoadConfig(resources.Path().string()));
        EXPECT_EQ(FamilyNames(file.manager), c.families);
        EXPECT_EQ(log.Count("parameters", CLog::kError, "Saved macro mappings not read, the shipped ones are used: "),
                  c.errors);
        // A copy that did not read is the user's: neither read again nor replaced.
        if (c.errors != 0)
        {
            EXPECT_FALSE(file.manager.SaveUserConfig());
            EXPECT_EQ(ReadBytes(data / "mapping.pref.xml"), c.userFile);
        }
    }
    EXPECT_EQ(ReadBytes(resources / "mapping.pref.xml"), kShippedMappings);
}

// Each block is one situation with its own manager, but they share the two folders, so a block
// writes or removes the copy before relying on it. SaveUserConfig returns whether it wrote a file.
TEST(MappingConfigFile, SavingKeepsOnlyMappingsThatDifferFromTheShippedFile)
{
    TempDir resources;
    TempDir data;
    WriteBytes(resources / "mapping.pref.xml", kShippedMappings);
    const std::filesystem::path copy = data / "mapping.pref.xml";

    // Unchanged mappings write nothing: the install goes on following the shipped file.
    {
        FileManager file;
        file.manager.SetUserConfigFolder(data.Path().string());
        ASSERT_TRUE(file.manager.LoadConfig(resources.Path().string()));
        EXPECT_FALSE(file.manager.SaveUserConfig());
        EXPECT_FALSE(std::filesystem::exists(copy));
    }
    // Mappings that differ are written to the data folder, never to the resources, and read back.
    {
        WriteBytes(copy, kUserMappings);
        FileManager file;
        file.manager.SetUserConfigFolder(data.Path().string());
        ASSERT_TRUE(file.manager.LoadConfig(resources.Path().string()));
        // The user's mappings are already in memory. Deleting the copy here means that a file
        // found afterwards was written by SaveUserConfig and is not the one the test put there.
        std::filesystem::remove(copy);
        EXPECT_TRUE(file.manager.SaveUserConfig());
        ASSERT_TRUE(std::filesystem::exists(copy));
        MappingConfig written;
        // The fourth argument names the file to read in place of the one in the folder, so the
        // saved copy is read directly.
        ASSERT_TRUE(ParamMappingConfigFile::Read(resources.Path().string(), 6, written, copy.string()));
        MappingConfig expected;
        // Kept in a subfolder because Read finds its file by folder and fixed name, and that name
        // is already taken in the data folder by the copy under test.
        WriteBytes(data / "expected" / "mapping.pref.xml", kUserMappings);
        ASSERT_TRUE(ParamMappingConfigFile::Read((data / "expected").string(), 6, expected));
        ExpectSameConfig(written, expected);
        EXPECT_EQ(ReadBytes(resources / "mapping.pref.xml"), kShippedMappings);
        EXPECT_FALSE(std::filesystem::exists(data / "mapping.pref.xml.writing"));
    }
    // A copy that says what the shipped file says goes, so later shipped updates are followed.
    {
        WriteBytes(copy, kShippedMappings);
        FileManager file;
        file.manager.SetUserConfigFolder(data.Path().string());
        ASSERT_TRUE(file.manager.LoadConfig(resources.Path().string()));
        // False although the file on disk goes away: the result reports a write, and here the copy
        // was deleted instead.
        EXPECT_FALSE(file.manager.SaveUserConfig());
        EXPECT_FALSE(std::filesystem::exists(copy));
    }
    // Without a data folder nothing is written anywhere.
    {
        // A copy is lying in the data folder, but this manager is not told about the folder, so it
        // must neither load the copy nor change it.
        WriteBytes(copy, kUserMappings);
        FileManager file;
        ASSERT_TRUE(file.manager.LoadConfig(resources.Path().string()));
        EXPECT_EQ(FamilyNames(file.manager), std::vector<std::string>{"Shipped"});
        EXPECT_FALSE(file.manager.SaveUserConfig());
        EXPECT_EQ(ReadBytes(copy), kUserMappings);
    }
}

TEST(MappingConfigFile, AnUnwritableDataFolderIsReportedAndLeavesTheCopyAsItWas)
{
    namespace fs = std::filesystem;
    TempDir resources;
    TempDir data;
    WriteBytes(resources / "mapping.pref.xml", kShippedMappings);
    WriteBytes(data / "mapping.pref.xml", kUserMappings);
    FileManager file;
    file.manager.SetUserConfigFolder(data.Path().string());
    ASSERT_TRUE(file.manager.LoadConfig(resources.Path().string()));
    // Done after loading. Without write permission on the folder no entry can be created, renamed
    // or removed in it, while files already there can still be read.
    fs::permissions(data.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    if (::access(data.Path().c_str(), W_OK) == 0)
    {
        // GTEST_SKIP returns from the test at once, so the permissions are restored first;
        // otherwise the temporary folder would be left read-only.
        fs::permissions(data.Path(), fs::perms::owner_all);
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    }
    // The loaded mappings differ from the shipped ones, so there is something to write and the
    // failure is reached. EXPECT rather than ASSERT lets the test go on to restore the
    // permissions.
    EXPECT_THROW(file.manager.SaveUserConfig(), Velmora::CException);
    fs::permissions(data.Path(), fs::perms::owner_all);
    EXPECT_EQ(ReadBytes(data / "mapping.pref.xml"), kUserMappings);
    EXPECT_FALSE(fs::exists(data / "mapping.pref.xml.writing"));
}
