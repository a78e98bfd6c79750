#include "vezivarozedora/src/Tutorials/TutorialAction.h"

#include "common/FileBytes.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::LogCapture;
using SolvaneTest::TempDir;
using SolvaneTest::WriteBytes;

namespace
{
TEST(TutorialTitles, NumberedNamesShowTheirSecondWord)
{
    struct Case
    {
        const char* mName;
        const char* mTitle;
    };
    const Case cases[] = {
        {"01_Intro_Part", "Intro"}, {"Filter_Basics", "Filter"}, {"__Lead__Sounds_", "Lead"},
        {"Ableton Live", "Ableton Live"}, {" 3x_Title", "Title"}, {"-2_Minus", "Minus"},
        {"7", "7"}, {"12_", "12_"}, {"", ""}, {"___", "___"}, {"Unknown Host", "Unknown Host"}, {"+4_Plus", "Plus"},
        {"+-4_Signs", "+-4"},
        // Too big for an int: no number, so the first word.
        {"99999999999_Big", "99999999999"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TutorialAction::GetTutoTitle(c.mName), c.mTitle) << "name \"" << c.mName << "\"";
}

TEST(TutorialFiles, ListsXmlFilesBelowTheFolderOnce)
{
    TempDir temp;
    std::filesystem::create_directories(temp / "tutorials/sub/deeper");
    std::filesystem::create_directories(temp / "tutorials/folder.xml");
    WriteBytes(temp / "tutorials/b.xml", "<rootnode/>");
    WriteBytes(temp / "tutorials/sub/a.xml", "<rootnode/>");
    WriteBytes(temp / "tutorials/sub/deeper/b.xml", "<rootnode/>");
    WriteBytes(temp / "tutorials/upper.XML", "<rootnode/>");
    WriteBytes(temp / "tutorials/notes.xml.txt", "<rootnode/>");
    WriteBytes(temp / "plain.xml", "<rootnode/>");

    std::vector<TutoFile> files;
    TutorialAction::ListTutoFiles((temp / "tutorials").string(), files);
    TutorialAction::ListTutoFiles((temp / "tutorials").string(), files); // listed paths are not added twice
    TutorialAction::ListTutoFiles((temp / "missing").string(), files);
    TutorialAction::ListTutoFiles((temp / "plain.xml").string(), files);
    TutorialAction::ListTutoFiles("", files);
    ASSERT_EQ(files.size(), 3u);

    // Read in name order, then path order: the two "b" keep their folders' order.
    std::vector<Tutorial> tutorials;
    std::vector<int32_t> ids;
    bool categories = true;
    XMLReadContext context;
    LogCapture log("LogInRelease 1\ngui warning\n");
    TutorialAction::GetTutosAndParams(files, tutorials, categories, ids, context, "");
    ASSERT_EQ(tutorials.size(), 3u);
    EXPECT_EQ(tutorials[0].mPath, (temp / "tutorials/sub/a.xml").string());
    EXPECT_EQ(tutorials[1].mPath, (temp / "tutorials/b.xml").string());
    EXPECT_EQ(tutorials[2].mPath, (temp / "tutorials/sub/deeper/b.xml").string());
    EXPECT_EQ(tutorials[1].mName, "b");
    EXPECT_FALSE(categories);
    EXPECT_EQ(log.Count("gui", CLog::kWarning, "Parsing tutorials"), 1);
}

TEST(TutorialFiles, ConstantsAndNamedParametersComeFromTheReadContext)
{
    TempDir temp;
    WriteBytes(temp / "t/Tour.xml",
               "<rootnode><set><multiple_params param=\"CUTOFF\" title=\"SetToMapped:$HZ\"/>"
               "<signal dest=\"$DEST\" slot=\"Open\" value=\"$DEST|1\"/></set>"
               "<screen cond=\"next\" title=\"$DEST\" skip=\"ZERO\"><zone x=\"1\" y=\"2\" w=\"3\" h=\"4\" hide=\"ZERO\"/>"
               "</screen></rootnode>");
    XMLReadContext context;
    context.mTextConstants["$HZ"] = "880";
    context.mTextConstants["$DEST"] = "Panel";
    context.mNumericConstants["ZERO"] = 0.0;
    context.mParamLookup = [](const std::string&, const std::string& name, bool&) { return name == "CUTOFF" ? 19 : -1; };

    std::vector<TutoFile> files;
    std::vector<Tutorial> tutorials;
    std::vector<int32_t> ids;
    bool categories = false;
    TutorialAction::ListTutoFiles((temp / "t").string(), files);
    TutorialAction::GetTutosAndParams(files, tutorials, categories, ids, context, "");
    ASSERT_EQ(tutorials.size(), 1u);
    ASSERT_EQ(tutorials[0].mScreens.size(), 1u);
    const TutoScreen& screen = tutorials[0].mScreens[0];
    EXPECT_EQ(ids, std::vector<int32_t>{19});
    ASSERT_EQ(screen.mParamValues.size(), 1u);
    EXPECT_EQ(screen.mParamValues[0].mParamId, 19);
    EXPECT_EQ(screen.mParamValues[0].mValue, 880.0f);
    EXPECT_TRUE(screen.mParamValues[0].mMapped);
    ASSERT_EQ(screen.mSignals.size(), 1u);
    EXPECT_EQ(screen.mSignals[0].mDest, "Panel");
    EXPECT_EQ(screen.mSignals[0].mValue, "Panel|1");
    EXPECT_EQ(screen.mTitle, "Panel");
    ASSERT_EQ(screen.mZones.size(), 1u);
    EXPECT_EQ(screen.mZones[0].mH, 4);
    EXPECT_EQ(tutorials[0].mCategory, TutorialAction::kDefaultCategory);
}

TEST(TutorialFiles, ImagePathsStayInsideTheImagesFolder)
{
    const std::pair<const char*, bool> cases[] = {
        {"intro.png", true},        {"img/intro.png", true},  {"img\\intro.png", true}, {"a..b/c.png", true},
        {"../intro.png", false},    {"img/../../x.png", false}, {"..\\x.png", false},    {"/etc/hostname", false},
        {"\\server\\x.png", false}, {"C:\\x.png", false},    {"", false},
    };
    for (const auto& [path, inside] : cases)
        EXPECT_EQ(TutorialAction::IsInsideFolderPath(path), inside) << path;

    // A tutorial naming an image outside is dropped, the others kept; "\\" reads as "/".
    TempDir temp;
    WriteBytes(temp / "t/Out.xml", "<rootnode><screen cond=\"next\"><body style=\"image\" path=\"../../x.png\"/>"
                                   "</screen></rootnode>");
    WriteBytes(temp / "t/In.xml", "<rootnode><screen cond=\"next\"><body style=\"image\" path=\"img\\a.png\"/>"
                                  "</screen></rootnode>");
    LogCapture log("LogInRelease 1\ngui warning\n");
    std::vector<TutoFile> files;
    std::vector<Tutorial> tutorials;
    std::vector<int32_t> ids;
    bool categories = false;
    XMLReadContext context;
    TutorialAction::ListTutoFiles((temp / "t").string(), files);
    TutorialAction::GetTutosAndParams(files, tutorials, categories, ids, context, "");
    ASSERT_EQ(tutorials.size(), 1u);
    EXPECT_EQ(tutorials[0].mName, "In");
    ASSERT_EQ(tutorials[0].mScreens[0].mTexts.size(), 1u);
    EXPECT_EQ(tutorials[0].mScreens[0].mTexts[0].mText, "img/a.png");
    EXPECT_EQ(log.Count("gui", CLog::kError, "Tutorials - Image path outside the tutorial images folder : ../../x.png Out"),
              1);
}
}
