/*
 * Checks a preference store kept in one XML file, and what becomes of that file when it cannot be
 * read in full. Most tests write bytes into a temporary folder, call Load and compare the four
 * groups held in memory: parameter values and data blocks in file order with duplicates, editor
 * values and texts in maps sorted by name. Load clears these groups first, so its result depends
 * on the file alone. A file that stops the load is moved aside, one with undecodable data or text
 * that is not UTF-8 is loaded and copied aside, and a failed Save leaves the previous file as it
 * was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/FileBytes.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "wrapperlib/src/Params/Preferences.h"

using SolvaneTest::LogCapture;
using SolvaneTest::ReadBytes;
using SolvaneTest::TempDir;
using SolvaneTest::WriteBytes;
using Velmora::WrapperLib::Preferences;

namespace
{
using ParamEntry = Preferences::ParamEntry;
using DataEntry = Preferences::DataEntry;

// Serves two tests: one compares its exact contents, the other makes damaged copies of it.
const std::string kGolden = std::string(SOLVANE_FIXTURES_DIR) + "/preferences/plugin.pref.xml";

// Preferences whose file lies in the temporary data folder.
struct PrefsInFolder
{
    // Declared before prefs, so the folder outlives the object that uses it.
    TempDir dir;
    Preferences prefs;
    std::string path;

    // The "resources" folder need not exist, as only its parent goes into the path. Setting the
    // path creates nothing on disk; SaveCreatesTheTmpFolderAndReadsBack relies on that.
    PrefsInFolder()
    {
        prefs.SetFilePath((dir.Path() / "resources").string());
        path = prefs.GetFilePath();
    }
};

// The frame is the exact text Save prints around its elements, with both line ends after the root,
// so the helper serves as input for Load and as expected output of Save.
std::string Wrap(const std::string& elements)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n" + elements + "</rootnode>\n\n";
}
}

// SetFilePath replaces the last folder name with "tmp". Trailing slashes do not count as an empty
// last name, backslashes become slashes, and a bare "resources" has an empty parent, which gives
// "/tmp". SetDataFolder is given the parent itself, so it drops no name, just the closing slash.
TEST(Preferences, FilePathIsTheTmpFolderBesideTheGivenFolder)
{
    const struct
    {
        const char* folder;
        const char* file;
    } cases[] = {
        {"/data/Velmora/Solvane V3/resources", "/data/Velmora/Solvane V3/tmp/plugin.pref.xml"},
        {"/data/Velmora/Solvane V3/resources//", "/data/Velmora/Solvane V3/tmp/plugin.pref.xml"},
        {"C:\\ProgramData\\Velmora\\Solvane V3\\resources", "C:/ProgramData/Velmora/Solvane V3/tmp/plugin.pref.xml"},
        {"resources", "/tmp/plugin.pref.xml"},
    };
    for (const auto& row : cases)
    {
        Preferences prefs;
        prefs.SetFilePath(row.folder);
        EXPECT_EQ(prefs.GetFilePath(), row.file) << row.folder;
    }
    Preferences prefs;
    prefs.SetDataFolder("/home/ana/.local/share/Velmora/Solvane V3/");
    EXPECT_EQ(prefs.GetFilePath(), "/home/ana/.local/share/Velmora/Solvane V3/tmp/plugin.pref.xml");
}

TEST(Preferences, GoldenFileLoadsExactlyAndSavesByteForByte)
{
    PrefsInFolder folder;
    WriteBytes(folder.path, ReadBytes(kGolden));
    ASSERT_TRUE(folder.prefs.Load());

    // Both entries named "Master Volume" are kept, in file order, because parameter values are a
    // list and not a map. Without this the save below could not reproduce the file. The numbers
    // are exact binary fractions, so comparing floats for equality is sound.
    const std::vector<ParamEntry> params = {
        {"Master Volume", 0.75f}, {"MIDI Channel", 0.0f}, {"Master Volume", 0.25f}, {"_Slot1_Fine Tune", -0.125f}};
    EXPECT_EQ(folder.prefs.GetParamValues(), params);
    EXPECT_EQ(folder.prefs.GuiValues(), (std::map<std::string, float>{{"GUI Size", 1.0f}, {"Zoom", 1.5f}}));
    EXPECT_EQ(folder.prefs.GuiTexts(), (std::map<std::string, std::string>{
                                           {"LastFolder", "/home/ana/M\xc3\xba" "sica/Solvane"},
                                           {"Title", "Pad \"Glass\" & <Strings>"}}));
    const std::vector<DataEntry> data = {{"Empty Block", {}}, {"Curve", {0x00, 0x01, 0x02, 0x03, 0xff}}};
    EXPECT_EQ(folder.prefs.GetDataValues(), data);

    // Removed so that the bytes compared below can only come from Save.
    std::filesystem::remove(folder.path);
    ASSERT_TRUE(folder.prefs.Save());
    EXPECT_EQ(ReadBytes(folder.path), ReadBytes(kGolden));
    EXPECT_TRUE(folder.prefs.GetKeptAsidePath().empty());
}

// The groups come out as parameter values, editor values, editor texts and data blocks, whatever
// the order of the calls; within the maps "a" precedes "b". Numbers carry six decimals, and the
// bytes 01 02 become the base64 text "AQI=".
TEST(Preferences, SaveWritesGroupsInFileOrderWithSortedEditorMaps)
{
    PrefsInFolder folder;
    // Set in an order unlike the file's: data first, editor maps out of name order.
    folder.prefs.SetDataValue("Blob", "\x01\x02", 2);
    folder.prefs.GuiTexts()["b"] = "two";
    folder.prefs.GuiValues()["b"] = 2.0f;
    folder.prefs.GuiValues()["a"] = 0.5f;
    folder.prefs.GuiTexts()["a"] = "one";
    folder.prefs.SetParamValue("Volume", 0.5f);
    ASSERT_TRUE(folder.prefs.Save());
    EXPECT_EQ(ReadBytes(folder.path), Wrap("\t<param name=\"Volume\" value=\"0.500000\"/>\n"
                                           "\t<gui name=\"a\" value=\"0.500000\"/>\n"
                                           "\t<gui name=\"b\" value=\"2.000000\"/>\n"
                                           "\t<guiStr name=\"a\" value=\"one\"/>\n"
                                           "\t<guiStr name=\"b\" value=\"two\"/>\n"
                                           "\t<param name=\"Blob\" data=\"AQI=\"/>\n"));
}

// A setter changes the first entry of that name and appends one when there is none. "A" goes from
// 0.1 to 0.9 while the second "A" keeps 0.2, "B" is added at the end, and the first "D" changes
// from 01 to 07 with the later 02 untouched.
TEST(Preferences, SettingANameChangesOnlyItsFirstEntry)
{
    PrefsInFolder folder;
    WriteBytes(folder.path, Wrap("\t<param name=\"A\" value=\"0.1\"/>\n"
                                 "\t<param name=\"A\" value=\"0.2\"/>\n"
                                 "\t<param name=\"D\" data=\"AQ==\"/>\n"
                                 "\t<param name=\"D\" data=\"Ag==\"/>\n"));
    ASSERT_TRUE(folder.prefs.Load());
    folder.prefs.SetParamValue("A", 0.9f);
    folder.prefs.SetParamValue("B", 0.3f);
    folder.prefs.SetDataValue("D", "\x07", 1);
    EXPECT_EQ(folder.prefs.GetParamValues(), (std::vector<ParamEntry>{{"A", 0.9f}, {"A", 0.2f}, {"B", 0.3f}}));
    EXPECT_EQ(folder.prefs.GetDataValues(), (std::vector<DataEntry>{{"D", {0x07}}, {"D", {0x02}}}));
}

// Numbers are read leniently: leading blanks are skipped and trailing text is ignored, so "
// 2.5xyz" is 2.5, and text without a number counts as 0 and still makes an entry. Empty data is a
// valid block of no bytes. An unknown element that has a name and a value is passed over without
// failing the load.
TEST(Preferences, ElementsAreReadByTheirAttributes)
{
    PrefsInFolder folder;
    WriteBytes(folder.path, Wrap("\t<param name=\"Both\" value=\"0.5\" data=\"AQID\"/>\n"
                                 "\t<other name=\"Skipped\" value=\"1\"/>\n"
                                 "\t<gui name=\"Data Gui\" data=\"\"/>\n"
                                 "\t<param name=\"Lenient\" value=\"  2.5xyz\"/>\n"
                                 "\t<param name=\"NoNumber\" value=\"abc\"/>\n"
                                 "\t<!-- a comment is no element -->\n"));
    ASSERT_TRUE(folder.prefs.Load());
    // "data" wins over "value" and over the element's name.
    EXPECT_EQ(folder.prefs.GetDataValues(), (std::vector<DataEntry>{{"Both", {1, 2, 3}}, {"Data Gui", {}}}));
    EXPECT_EQ(folder.prefs.GetParamValues(), (std::vector<ParamEntry>{{"Lenient", 2.5f}, {"NoNumber", 0.0f}}));
    EXPECT_TRUE(folder.prefs.GuiValues().empty());
}

// Groups are emptied even when the file has nothing of their kind: it holds neither a param nor a
// guiStr element, yet the old entries of both are gone.
TEST(Preferences, LoadReplacesWhatWasInMemory)
{
    PrefsInFolder folder;
    folder.prefs.SetParamValue("Old", 1.0f);
    folder.prefs.GuiTexts()["Old"] = "x";
    WriteBytes(folder.path, Wrap("\t<gui name=\"New\" value=\"1\"/>\n"));
    ASSERT_TRUE(folder.prefs.Load());
    EXPECT_TRUE(folder.prefs.GetParamValues().empty());
    EXPECT_TRUE(folder.prefs.GuiTexts().empty());
    EXPECT_EQ(folder.prefs.GuiValues().size(), 1u);
}

namespace
{
// One unusable file and what Load must leave behind. The two counts default to 0, so only rows
// whose file stops half-way have to give them.
struct BadFileCase
{
    const char* label;
    const char* content; // null: no file at all
    int level;
    const char* message; // the path follows it on the line
    bool keptAside;
    // What the load keeps of the file: the entries before an element that stops it.
    std::size_t keptParams = 0;
    std::size_t keptGui = 0;
};

// The first five rows keep nothing; well-formed XML under another root is one of them. The last
// three stop at the first element that lacks a required attribute: in the row without a name, "A"
// stays and "C" after the stop is not read. The attributes are required even on an unknown
// element, which is skipped when it has them.
const BadFileCase kBadFiles[] = {
    {"missing", nullptr, CLog::kNotice, " xml pref file not found : ", false},
    {"empty", "", CLog::kError, " Error on opening preferences XML file : ", true},
    {"not XML", "param name=A value=1", CLog::kError, " Error on opening preferences XML file : ", true},
    {"unclosed", "<rootnode><param name=\"A\" value=\"1\"/>", CLog::kError,
     " Error on opening preferences XML file : ", true},
    {"no rootnode", "<?xml version=\"1.0\"?>\n<prefs><param name=\"A\" value=\"1\"/></prefs>\n", CLog::kError,
     " Error on opening preferences XML file : ", true},
    {"element without name",
     "<rootnode><param name=\"A\" value=\"1\"/><param value=\"2\"/><param name=\"C\" value=\"3\"/></rootnode>",
     CLog::kError, "[XML] Error on parse preferences file ", true, 1, 0},
    {"element without value or data",
     "<rootnode><gui name=\"A\" value=\"1\"/><gui name=\"B\"/></rootnode>", CLog::kError,
     "[XML] Error on parse preferences file ", true, 0, 1},
    {"unknown element without value",
     "<rootnode><param name=\"A\" value=\"1\"/><other name=\"B\"/></rootnode>", CLog::kError,
     "[XML] Error on parse preferences file ", true, 1, 0},
};
}

TEST(Preferences, UnusableFilesLeaveDefaultsAndAreKeptAside)
{
    for (const BadFileCase& row : kBadFiles)
    {
        // A missing file is logged as a notice and not as an error, so the capture is given
        // settings that name the gui channel at notice level.
        LogCapture log("LogInRelease 1\ngui notice\n");
        PrefsInFolder folder;
        if (row.content != nullptr)
            WriteBytes(folder.path, row.content);
        folder.prefs.SetParamValue("Stale", 1.0f);

        EXPECT_FALSE(folder.prefs.Load()) << row.label;
        // The parentheses are needed: row.message is a plain pointer and cannot be added to the
        // literal before it, so the path is joined first to make a std::string. Count accepts part
        // of a line, as the parse message goes on after the path with the attribute it missed.
        EXPECT_EQ(log.Count("gui", row.level, "[ Velmora::WrapperLib::Preferences::Load ] " + (row.message + folder.path)),
                  1)
            << row.label;
        // "Stale" goes with every load; what the file held before a stop stays.
        EXPECT_EQ(folder.prefs.GetParamValues().size(), row.keptParams) << row.label;
        EXPECT_EQ(folder.prefs.GuiValues().size(), row.keptGui) << row.label;
        for (const auto& entry : folder.prefs.GetParamValues())
            EXPECT_EQ(entry.mName, "A") << row.label;

        // The file is moved, not copied: its bytes are now at ".bad" and the old path is free, so
        // a later save cannot overwrite them.
        if (row.keptAside)
        {
            EXPECT_EQ(folder.prefs.GetKeptAsidePath(), folder.path + ".bad") << row.label;
            EXPECT_EQ(ReadBytes(folder.path + ".bad"), row.content) << row.label;
            EXPECT_FALSE(std::filesystem::exists(folder.path)) << row.label;
        }
        else
        {
            EXPECT_TRUE(folder.prefs.GetKeptAsidePath().empty()) << row.label;
        }
    }
}

// A guiStr with neither value nor data is reported as lacking "value", although "data" would have
// done as well.
TEST(Preferences, MissingAttributeNamesTheAttribute)
{
    const struct
    {
        const char* element;
        const char* attribute;
    } cases[] = {{"<param value=\"2\"/>", "name"}, {"<guiStr name=\"B\"/>", "value"}};
    for (const auto& row : cases)
    {
        LogCapture log;
        PrefsInFolder folder;
        WriteBytes(folder.path, Wrap(row.element));
        EXPECT_FALSE(folder.prefs.Load());
        EXPECT_EQ(log.Count("gui", CLog::kError,
                            "[XML] Error on parse preferences file " + folder.path + " : Attribute (" +
                                row.attribute + ") required not defined"),
                  1)
            << row.element;
    }
}

// Each failed load moves the file to a name not yet taken. The first has no number and counting
// starts at 2, so three failures give ".bad", ".bad2" and ".bad3".
TEST(Preferences, KeptAsideFilesNeverReplaceEachOther)
{
    PrefsInFolder folder;
    for (int i = 1; i <= 3; ++i)
    {
        WriteBytes(folder.path, "broken " + std::to_string(i));
        EXPECT_FALSE(folder.prefs.Load());
    }
    EXPECT_EQ(ReadBytes(folder.path + ".bad"), "broken 1");
    EXPECT_EQ(ReadBytes(folder.path + ".bad2"), "broken 2");
    EXPECT_EQ(ReadBytes(folder.path + ".bad3"), "broken 3");

    // The next save writes a fresh file and touches none of them.
    folder.prefs.SetParamValue("A", 0.5f);
    ASSERT_TRUE(folder.prefs.Save());
    EXPECT_TRUE(folder.prefs.Load());
    EXPECT_EQ(ReadBytes(folder.path + ".bad"), "broken 1");
}

// Decoding stops at "*": the four characters before it, "AAEC", are the bytes 00 01 02, and the
// "AAA" after it is lost. Unlike a missing attribute this does not stop the load, so "After" is
// still read and Load returns true.
TEST(Preferences, BadBase64KeepsWhatDecodedAndCopiesTheFileAside)
{
    LogCapture log;
    PrefsInFolder folder;
    const std::string content = Wrap("\t<param name=\"Curve\" data=\"AAEC*AAA\"/>\n"
                                     "\t<param name=\"After\" value=\"0.5\"/>\n");
    WriteBytes(folder.path, content);

    EXPECT_TRUE(folder.prefs.Load());
    // Unusable entries are logged on the channel "Preferences ", whose trailing space is part of
    // the name, while a file that fails as a whole is logged on "gui".
    EXPECT_EQ(log.Count("Preferences ", CLog::kError,
                        "[ Velmora::WrapperLib::Preferences::Load ]  Error while reading preference (bad data for "
                        "data pref Curve)"),
              1);
    EXPECT_EQ(folder.prefs.GetDataValues(), (std::vector<DataEntry>{{"Curve", {0x00, 0x01, 0x02}}}));
    EXPECT_EQ(folder.prefs.GetParamValues(), (std::vector<ParamEntry>{{"After", 0.5f}}));
    // The file stays in use; a copy keeps the tail a save would lose, once.
    EXPECT_EQ(ReadBytes(folder.path), content);
    EXPECT_EQ(ReadBytes(folder.path + ".bad"), content);
    EXPECT_TRUE(folder.prefs.Load());
    EXPECT_FALSE(std::filesystem::exists(folder.path + ".bad2"));
}

// Found by fuzzing: a name that is not UTF-8 (here also on an element the reader takes for its
// data attribute) loaded, and from then on every save failed, as the printer writes UTF-8 only.
// Such entries are left out; the rest loads and saves, and the file is copied aside once.
TEST(Preferences, EntriesThatAreNotUtf8AreLeftOutSoSavesStillWork)
{
    const std::string found = ReadBytes(std::string(SOLVANE_FIXTURES_DIR) + "/preferences/name-not-utf8.pref.xml");
    // The byte 0xff never occurs in UTF-8, and 0xe9 opens a three-byte sequence, so it is broken
    // at the end of a text. The bytes c3 a9 in the "Kept" row are a valid character and must stay:
    // what counts is the encoding, not being plain ASCII.
    const struct
    {
        const char* name;
        std::string content;
    } cases[] = {
        {"fuzzer's file", found},
        {"gui text", Wrap("\t<guiStr name=\"Folder\" value=\"/home/a\xe9\"/>\n"
                          "\t<guiStr name=\"Kept\" value=\"caf\xc3\xa9\"/>\n")},
        {"param name", Wrap("\t<param name=\"Vol\xff\" value=\"0.5\"/>\n\t<param name=\"Kept\" value=\"0.5\"/>\n")},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        PrefsInFolder folder;
        WriteBytes(folder.path, c.content);
        ASSERT_TRUE(folder.prefs.Load()) << c.name;
        EXPECT_EQ(folder.prefs.GetKeptAsidePath(), folder.path + ".bad") << c.name;
        EXPECT_EQ(ReadBytes(folder.path + ".bad"), c.content) << c.name;
        // At least one, as a file may hold several such entries.
        EXPECT_GE(log.Count("Preferences ", CLog::kError, "Error while reading preference (not UTF-8, left out)"), 1)
            << c.name;
        // Looks just for the bad sequences written in the rows above; it is no general UTF-8
        // check.
        const auto valid = [](const std::string& text) {
            return text.find('\xff') == std::string::npos && text.find("a\xe9") == std::string::npos;
        };
        for (const ParamEntry& entry : folder.prefs.GetParamValues())
            EXPECT_TRUE(valid(entry.mName)) << c.name;
        for (const DataEntry& entry : folder.prefs.GetDataValues())
            EXPECT_TRUE(valid(entry.mName)) << c.name;
        for (const auto& [name, text] : folder.prefs.GuiTexts())
            EXPECT_TRUE(valid(name) && valid(text)) << c.name;

        ASSERT_TRUE(folder.prefs.Save()) << c.name;
        // A fresh object on the same path shows what was really written. It puts nothing aside, so
        // the saved file holds no entry that would have to be left out again.
        Preferences again;
        again.SetFilePath((folder.dir.Path() / "resources").string());
        ASSERT_TRUE(again.Load()) << c.name;
        EXPECT_TRUE(again.GetKeptAsidePath().empty()) << c.name;
        EXPECT_EQ(again.GetParamValues(), folder.prefs.GetParamValues()) << c.name;
        EXPECT_EQ(again.GetDataValues(), folder.prefs.GetDataValues()) << c.name;
        EXPECT_EQ(again.GuiTexts(), folder.prefs.GuiTexts()) << c.name;
    }
    // What was valid stays: the fuzzer's file keeps its four values and two editor sizes.
    PrefsInFolder folder;
    WriteBytes(folder.path, found);
    ASSERT_TRUE(folder.prefs.Load());
    EXPECT_EQ(folder.prefs.GetParamValues().size(), 4u);
    EXPECT_EQ(folder.prefs.GuiValues().size(), 2u);
    EXPECT_TRUE(folder.prefs.GetDataValues().empty());
}

// A value that reads as no finite float is left out, so the default stays and the next save
// does not write "inf" or "nan" back.
TEST(Preferences, NonFiniteValuesKeepTheDefaultAndAreNotSavedBack)
{
    // "1e39" is finite as a double but over the largest float, about 3.4e38, while "1e999" is too
    // large for either. These differ from text without a number, which counts as 0 and is kept.
    for (const char* value : {"1e999", "-1e999", "1e39", "inf", "-inf", "nan", "NaN"})
    {
        SCOPED_TRACE(value);
        LogCapture log;
        PrefsInFolder folder;
        WriteBytes(folder.path, Wrap(std::string("\t<param name=\"Vol\" value=\"") + value +
                                     "\"/>\n\t<param name=\"Kept\" value=\"0.25\"/>\n\t<gui name=\"Zoom\" value=\"" +
                                     value + "\"/>\n\t<gui name=\"Width\" value=\"800\"/>\n"));
        ASSERT_TRUE(folder.prefs.Load());
        EXPECT_EQ(folder.prefs.GetParamValues(), (std::vector<ParamEntry>{{"Kept", 0.25f}}));
        EXPECT_EQ(folder.prefs.GuiValues(), (std::map<std::string, float>{{"Width", 800.0f}}));
        // The value stands once in a param and once in a gui element, hence two messages.
        EXPECT_EQ(log.Count("Preferences ", CLog::kError, "not a finite number"), 2);
        ASSERT_TRUE(folder.prefs.Save());
        const std::string saved = ReadBytes(folder.path);
        // A plain text search is enough, since no element or name left in the file contains these
        // letters.
        EXPECT_EQ(saved.find("inf"), std::string::npos) << saved;
        EXPECT_EQ(saved.find("nan"), std::string::npos) << saved;
    }
}

// 0.1f is written as 0.100000, which reads back as the same float, so the lists can be compared
// exactly. A null pointer with size 0 stores an empty block. The text mixes both kinds of quote,
// markup signs and a tab, which all have to survive as an attribute value.
TEST(Preferences, SaveCreatesTheTmpFolderAndReadsBack)
{
    PrefsInFolder folder;
    ASSERT_FALSE(std::filesystem::exists(folder.dir.Path() / "tmp"));
    folder.prefs.SetParamValue("A", 0.1f);
    folder.prefs.SetDataValue("Zero", nullptr, 0);
    folder.prefs.GuiTexts()["Quote"] = "a\"b'c<d>&e\tf";
    ASSERT_TRUE(folder.prefs.Save());

    Preferences again;
    again.SetFilePath((folder.dir.Path() / "resources").string());
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.GetParamValues(), folder.prefs.GetParamValues());
    EXPECT_EQ(again.GetDataValues(), (std::vector<DataEntry>{{"Zero", {}}}));
    EXPECT_EQ(again.GuiTexts(), folder.prefs.GuiTexts());
}

TEST(Preferences, FailedSaveLeavesThePreviousFile)
{
    LogCapture log;
    PrefsInFolder folder;
    folder.prefs.SetParamValue("A", 0.5f);
    ASSERT_TRUE(folder.prefs.Save());
    const std::string before = ReadBytes(folder.path);

    // A name that is not UTF-8 cannot be printed: the write fails half-way.
    folder.prefs.SetParamValue("B", 0.25f);
    // Put straight into the map that GuiTexts returns by reference, so the bad name reaches Save;
    // Load would have left such an entry out.
    folder.prefs.GuiTexts()["bad \xff name"] = "x";
    EXPECT_FALSE(folder.prefs.Save());
    EXPECT_EQ(log.Count("gui", CLog::kError, " Failed to save preferences on file " + folder.path), 1);
    // "B" precedes the editor texts in the output, so the failure comes after it, yet nothing of
    // the failed save shows up in the file.
    EXPECT_EQ(ReadBytes(folder.path), before);

    // A folder that cannot be created.
    Preferences blocked;
    WriteBytes(folder.dir.Path() / "file", "x");
    // The parent of "resources" is a regular file here, so no "tmp" folder can be made inside it.
    blocked.SetFilePath((folder.dir.Path() / "file" / "resources").string());
    EXPECT_FALSE(blocked.Save());
}

TEST(Preferences, MutatedFilesLoadOrFailCleanly)
{
    // A seeded run of damaged copies of the golden file: each either loads or fails holding at
    // most what the file held (the entries read before an element that stops the load); none
    // crashes (the sanitizers watch the rest).
    const std::string golden = ReadBytes(kGolden);
    ASSERT_FALSE(golden.empty());
    // Loaded once from the undamaged file to give the upper bounds for the failed rounds.
    PrefsInFolder whole;
    WriteBytes(whole.path, golden);
    ASSERT_TRUE(whole.prefs.Load());
    // Characters that matter to the reader: markup, quotes, entity signs, blanks, letters of the
    // element and attribute names, base64 signs, a control byte and two bytes that are not UTF-8
    // by themselves.
    const std::string alphabet = "<>/=\"'&;# \t\nabcdmnprvAQ+=\x01\xc3\xff";
    // The fixed seed damages the copies in the same way on each run, so a failure can be repeated.
    uint32_t state = 12345;
    // A linear congruential generator on uint32_t, where overflow wraps by definition. The low 8
    // bits are dropped because with a power-of-two modulus they repeat in short cycles. The bound
    // is a divisor and must not be 0.
    const auto next = [&state](uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    };
    PrefsInFolder folder;
    int loaded = 0;
    int failed = 0;
    for (int round = 0; round < 1500; ++round)
    {
        std::string text = golden;
        const uint32_t edits = 1 + next(4);
        // Erasing or cutting can empty the text. The loop then ends, because next(0) would divide
        // by zero.
        for (uint32_t e = 0; e < edits && !text.empty(); ++e)
        {
            const std::size_t at = next(static_cast<uint32_t>(text.size()));
            // Overwrites a byte, inserts one, erases one to eight, or cuts off the tail. The
            // position is below the size, and erase stops at the end of the string when fewer
            // bytes remain than asked for.
            switch (next(4))
            {
            case 0: text[at] = alphabet[next(static_cast<uint32_t>(alphabet.size()))]; break;
            case 1: text.insert(at, 1, alphabet[next(static_cast<uint32_t>(alphabet.size()))]); break;
            case 2: text.erase(at, 1 + next(8)); break;
            default: text.resize(at); break;
            }
        }
        WriteBytes(folder.path, text);
        // Damage that leaves the document readable, such as another letter inside a name, is only
        // counted; the size checks apply to failed loads.
        if (folder.prefs.Load())
        {
            ++loaded;
            continue;
        }
        ++failed;
        EXPECT_LE(folder.prefs.GetParamValues().size(), whole.prefs.GetParamValues().size()) << text;
        EXPECT_LE(folder.prefs.GetDataValues().size(), whole.prefs.GetDataValues().size()) << text;
        EXPECT_LE(folder.prefs.GuiValues().size(), whole.prefs.GuiValues().size()) << text;
        EXPECT_LE(folder.prefs.GuiTexts().size(), whole.prefs.GuiTexts().size()) << text;
        // Make room for the next round's kept-aside file.
        std::filesystem::remove(folder.prefs.GetKeptAsidePath());
    }
    // Both outcomes have to occur, otherwise the run would have exercised one side only.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(failed, 0);
}
