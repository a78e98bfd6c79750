/*
 * Tests the configuration in two layers. The first tests feed ReadLogConf small files and compare
 * the returned settings and the messages printed while reading. The later ones use LoadLogConfOnce
 * and ReleaseLogConf, which count plug-in instances: the first load searches for the file and sets
 * up the logger, and the last release silences it again. Those tests depend on the process's
 * environment, current folder and singletons, so a fixture replaces them all and puts the folder
 * back.
 */
#include "basictools/CLog.h"
#include "basictools/LogConf.h"
#include "basictools/LogConfLoader.h"
#include "basictools/Resources.h"
#include "common/CoutCapture.h"
#include "common/FileBytes.h"
#include "common/ScopedEnv.h"
#include "common/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace
{
using SolvaneTest::ScopedEnv;

// A sorted map makes the comparison independent of the order in which the reader keeps its
// channels.
std::map<std::string, int> Channels(const LogConf& conf)
{
    return {conf.mChannels.begin(), conf.mChannels.end()};
}

struct ReadCase
{
    const char* name;
    std::string text;
    std::map<std::string, int> channels;
    std::string printed; // what the reader prints on standard output
    std::string outputFile = "";
    bool extended = true;
    bool inRelease = false;
};

// 250 letters and the five characters of " info" make 255; one more letter and the line is
// refused.
const std::string kLongWord(250, 'k'); // with " info" exactly the longest accepted line
}

TEST(LogConfRead, Cases)
{
    // The expected numbers are the levels, from 0 for debug to 6 for assert, and an unknown level
    // name counts as 4, error. DebugAllFlag sets channels to 0 whether they come before or after
    // it. The last three fields of a row may be left out and then expect the defaults.
    const ReadCase cases[] = {
        {"empty file", "", {}, ""},
        {"keys echoed, last one wins",
         "OutputFile a.txt\nOutputFile b.txt\nExtendedFilename 0\nLogInRelease 1\n",
         {},
         "## OutputFile : a.txt\n## OutputFile : b.txt\n## ExtendedFilename : 0\n## LogInRelease : 1\n",
         "b.txt",
         false,
         true},
        {"flag values read as leading integers",
         "ExtendedFilename x\nLogInRelease 2abc\n",
         {},
         "## ExtendedFilename : x\n## LogInRelease : 2abc\n",
         "",
         false,
         true},
        {"channels and levels", "gui debug\nmidi assert\npreset\twarning\n", {{"gui", 0}, {"midi", 6}, {"preset", 3}}, ""},
        {"first channel line wins", "gui warning\ngui debug\n", {{"gui", 3}}, ""},
        {"DebugAllFlag before a channel", "DebugAllFlag 1\nmidi error\n", {{"midi", 0}}, "## DebugAllFlag : 1\n"},
        {"DebugAllFlag after a channel", "midi error\nDebugAllFlag 1\n", {{"midi", 4}}, "## DebugAllFlag : 1\n"},
        {"DebugAllFlag 0 leaves levels alone", "DebugAllFlag 0\nmidi info\n", {{"midi", 1}}, "## DebugAllFlag : 0\n"},
        {"unknown level becomes error", "gui verbose\n", {{"gui", 4}}, "Log level verbose not existing.\n"},
        {"level names are case-sensitive", "gui Debug\n", {{"gui", 4}}, "Log level Debug not existing.\n"},
        {"PERF_ lines skipped silently", "PERF_HISTO_MIN 10 us\nPERF_LOGGER 1\nPERF_X\n", {}, ""},
        {"comments and blank lines",
         "# note\n// note\n   \t \n\ngui info\n",
         {{"gui", 1}},
         ""},
        {"a blank before # is no comment", " # note\n", {{"#", 4}}, "Log level note not existing.\n"},
        {"three words are not well-formed",
         "OutputFile my log.txt\ngui info\n",
         {{"gui", 1}},
         "## WARNING : this line is ignored as not well-formed OutputFile my log.txt\n"},
        {"one word is not well-formed", "gui\n", {}, "## WARNING : this line is ignored as not well-formed gui\n"},
        {"carriage returns removed", "gui info\r\nmidi debug\r\n", {{"gui", 1}, {"midi", 0}}, ""},
        {"blanks around words", "  gui \t info  \n", {{"gui", 1}}, ""},
        {"keys are case-sensitive", "outputfile x\n", {{"outputfile", 4}}, "Log level x not existing.\n"},
        {"longest accepted line", kLongWord + " info\n", {{kLongWord, 1}}, ""},
        {"longer line refused, reading goes on",
         kLongWord + "k info\ngui info\n",
         {{"gui", 1}},
         "## WARNING : this line is ignored as not well-formed " + (kLongWord + "k inf").substr(0, 255) + "...\n"},
        {"long PERF_ and comment lines skipped silently",
         "PERF_HISTO \"" + std::string(400, 'p') + "\"\n  PERF_X " + std::string(300, '1') + "\n# " + kLongWord + kLongWord +
             "\n// " + kLongWord + kLongWord + "\ngui info\n",
         {{"gui", 1}},
         ""},
        {"last line without line end", "gui info", {{"gui", 1}}, ""},
    };

    SolvaneTest::TempDir temp;
    for (const ReadCase& c : cases)
    {
        const auto path = temp / "log.conf";
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before it is read. Binary mode keeps the carriage returns as written.
        std::ofstream(path, std::ios::binary) << c.text;
        // A new capture for each row, so messages of one case don't show up in the next.
        SolvaneTest::CoutCapture out;
        const LogConf conf = ReadLogConf(path.string());
        EXPECT_EQ(Channels(conf), c.channels) << c.name;
        EXPECT_EQ(out.Text(), c.printed) << c.name;
        EXPECT_EQ(conf.mOutputFile, c.outputFile) << c.name;
        EXPECT_EQ(conf.mExtendedFilename, c.extended) << c.name;
        EXPECT_EQ(conf.mLogInRelease, c.inRelease) << c.name;
        // Reading only collects settings; opening the output file is left to a later step.
        EXPECT_FALSE(conf.mFileOpen) << c.name;
    }
}

TEST(LogConfRead, HugeLineWithoutLineEndEnds)
{
    SolvaneTest::TempDir temp;
    const auto path = temp / "log.conf";
    // One mebibyte without a line end: the reader has to stop at the end of the file and must not
    // repeat the warning for each piece of the line.
    std::ofstream(path, std::ios::binary) << std::string(1 << 20, 'x');
    SolvaneTest::CoutCapture out;
    const LogConf conf = ReadLogConf(path.string());
    EXPECT_TRUE(conf.mChannels.empty());
    // The message quotes the first 255 characters and then three dots, which the literal already
    // contains.
    EXPECT_EQ(out.Text().size(), std::string("## WARNING : this line is ignored as not well-formed ...\n").size() + 255);
}

TEST(LogConfRead, MissingFileGivesDefaults)
{
    const LogConf conf = ReadLogConf("/nonexistent/folder/log.conf");
    EXPECT_TRUE(conf.mChannels.empty());
    EXPECT_TRUE(conf.mOutputFile.empty());
    EXPECT_TRUE(conf.mExtendedFilename);
    EXPECT_FALSE(conf.mLogInRelease);
}

// Unlike ExtendedFilename, where a word without digits reads as 0, this flag raises an error for
// one. A number too large for an int raises a different error.
TEST(LogConfRead, BadDebugAllFlagRaises)
{
    SolvaneTest::TempDir temp;
    const auto path = temp / "log.conf";
    SolvaneTest::CoutCapture out;

    std::ofstream(path) << "DebugAllFlag yes\n";
    EXPECT_THROW(ReadLogConf(path.string()), std::invalid_argument);
    std::ofstream(path) << "DebugAllFlag 99999999999\n";
    EXPECT_THROW(ReadLogConf(path.string()), std::out_of_range);
    // Leading digits are enough: "3rd" reads as 3, which is not zero, so the error level of "gui"
    // becomes 0.
    std::ofstream(path) << "DebugAllFlag 3rd\ngui error\n";
    EXPECT_EQ(ReadLogConf(path.string()).mChannels.at("gui"), 0);
}

namespace
{
// A process whose data folder, desktop and current directory are temporary, with fresh
// resource and logger singletons.
class LoadOnceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::create_directories(mTemp / "cwd"));
        // Remembered before the change, as TearDown has to bring the process back to it.
        mOldCwd = std::filesystem::current_path();
        std::filesystem::current_path(mTemp / "cwd");
        // The members have already set the environment, so the instances created from here on see
        // the temporary folders and not values kept from an earlier test.
        CSingleton<Velmora::Resources>::DestroyInstance();
        CLog::DestroyInstance();
        // The product name comes from the new resource object, so the folder is the one the loader
        // will look in.
        mConfFolder = mTemp / "data" / "Velmora" / CSingleton<Velmora::Resources>::GetInstance()->GetProductName();
        std::filesystem::create_directories(mConfFolder);
    }
    void TearDown() override
    {
        // Leave the temporary folder first; it is removed with mTemp, after this method has run.
        std::filesystem::current_path(mOldCwd);
        CLog::DestroyInstance();
        CSingleton<Velmora::Resources>::DestroyInstance();
    }

    void WriteConf(const std::string& text) { std::ofstream(mConfFolder / "log.conf") << text; }

    // Declared first, since the environment values below are made from its path.
    SolvaneTest::TempDir mTemp;
    ScopedEnv mHome{"HOME", mTemp.Path().string()};
    ScopedEnv mData{"XDG_DATA_HOME", (mTemp / "data").string()};
    ScopedEnv mConfig{"XDG_CONFIG_HOME", std::nullopt};
    SolvaneTest::CoutCapture mCout;
    std::filesystem::path mOldCwd;
    std::filesystem::path mConfFolder;
};
}

TEST_F(LoadOnceTest, SilentWithoutLogConfAndNotSearchedAgain)
{
    LoadLogConfOnce();
    EXPECT_FALSE(CLog::GetInstance()->IsEnabled("gui", CLog::kAssert));

    // The file appears while an instance lives: a second instance does not look again.
    WriteConf("LogInRelease 1\n");
    // This call is counted although it reads nothing, so two releases are needed before the next
    // load is a first one again.
    LoadLogConfOnce();
    EXPECT_FALSE(CLog::GetInstance()->IsEnabled("gui", CLog::kAssert));
    ReleaseLogConf();
    ReleaseLogConf();

    // After the last instance the next first one reads it.
    LoadLogConfOnce();
    EXPECT_TRUE(CLog::GetInstance()->IsEnabled("gui", CLog::kWarning));
    ReleaseLogConf();
    EXPECT_FALSE(CLog::GetInstance()->IsEnabled("gui", CLog::kAssert));
    // The echo appears once for the whole test, which shows that the file was read by the third
    // load alone.
    EXPECT_EQ(mCout.Text(), "## LogInRelease : 1\n");
}

TEST_F(LoadOnceTest, FileOnDesktopUntilLastInstanceGoes)
{
    std::filesystem::create_directories(mTemp / "Desktop");
    WriteConf("OutputFile mylog.txt\nExtendedFilename 0\ngui debug\n");
    LoadLogConfOnce();
    LoadLogConfOnce();
    CLog::GetInstance()->Log("gui", CLog::kDebug, "first instance line");
    // One of two instances is left, so the file must stay open and the next line must still reach
    // it.
    ReleaseLogConf();
    CLog::GetInstance()->Log("gui", CLog::kDebug, "second instance line");
    ReleaseLogConf();
    CLog::GetInstance()->Log("gui", CLog::kAssert, "after the last instance");
    // An unmatched release changes nothing for the next first instance.
    ReleaseLogConf();

    // The logger has closed the file with the last release, so the text is complete.
    std::ifstream in(mTemp / "Desktop" / "mylog.txt");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("| gui             | debug  | first instance line\n"), std::string::npos) << text;
    EXPECT_NE(text.find("| gui             | debug  | second instance line\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("after the last instance"), std::string::npos) << text;

    LoadLogConfOnce();
    EXPECT_TRUE(CLog::GetInstance()->IsEnabled("gui", CLog::kDebug));
    ReleaseLogConf();
}

TEST_F(LoadOnceTest, BadFileRaisesAndIsTriedAgain)
{
    WriteConf("DebugAllFlag on\n");
    EXPECT_THROW(LoadLogConfOnce(), std::invalid_argument);
    // The same error again shows that a failed load is not counted as an instance. If it were,
    // this call would return quietly, and so would the one after the file is corrected.
    EXPECT_THROW(LoadLogConfOnce(), std::invalid_argument);
    WriteConf("LogInRelease 1\n");
    LoadLogConfOnce();
    EXPECT_TRUE(CLog::GetInstance()->IsEnabled("gui", CLog::kWarning));
    ReleaseLogConf();
}

// log.conf names the file the logger writes: only the data folder's counts. One in the host's
// current folder (someone else's project folder) or in a folder of the search list is never
// obeyed, however early that folder comes in the list.
TEST_F(LoadOnceTest, OnlyTheDataFolderHoldsTheConfiguration)
{
    const std::filesystem::path resources = mTemp / "resources";
    std::filesystem::create_directories(resources);
    // Makes the folder part of the search list, so that the loader would find the file there if it
    // used the list.
    CSingleton<Velmora::Resources>::GetInstance()->AddNewResourcesPath(resources.string());
    // Each planted configuration names this file as its output. Its bytes must stay the same, as
    // merely opening it would append a header line.
    const std::string victim = (mTemp / "victim.txt").string();
    SolvaneTest::WriteBytes(victim, "their file\n");
    const std::string text = "LogInRelease 1\nOutputFile " + victim + "\nExtendedFilename 0\n";

    for (const std::filesystem::path& folder : {mTemp / "cwd", resources})
    {
        SCOPED_TRACE(folder.string());
        SolvaneTest::WriteBytes(folder / "log.conf", text);
        LoadLogConfOnce();
        EXPECT_FALSE(CLog::GetInstance()->IsEnabled("gui", CLog::kAssert));
        ReleaseLogConf();
        EXPECT_EQ(SolvaneTest::ReadBytes(victim), "their file\n");
        // One planted file at a time, so a failure points to the folder named in the trace.
        std::filesystem::remove(folder / "log.conf");
    }

    // The counter-check: the same loader does obey a file in the data folder, so the silence above
    // is not due to a loader that finds nothing at all.
    WriteConf("LogInRelease 1\n");
    LoadLogConfOnce();
    EXPECT_TRUE(CLog::GetInstance()->IsEnabled("gui", CLog::kWarning));
    ReleaseLogConf();
}
