// The preset panel of the BROWSE page in JUCE's VST 3 hosting (tools/vst3-host --editor) on an X
// server of its own: a user preset loaded from "My presets" is renamed by typing into the panel's
// name box, and its file and its row follow.
//
// At 80 % on a 1600 x 1200 screen the page area starts at y 74: the BROWSE tab is at (569, 59),
// "My presets" (114, 154), the first result row (400, 195) and the panel's name box (1040, 402).
#include "HostToolRun.h"
#include "PpmPicture.h"
#include "SolvanePluginHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#if defined(SOLVANE_VST3_HOST_TOOL) && defined(SOLVANE_PRESETDB_TOOL)
namespace
{
namespace fs = std::filesystem;

std::set<std::string> UserFiles(const std::string& presets)
{
    std::set<std::string> files;
    const fs::path user = fs::path(presets) / "Solvane V3" / "User";
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(user, error))
        if (entry.is_regular_file())
            files.insert(fs::relative(entry.path(), user).string());
    return files;
}

std::string Event(const std::string& text) { return " --editor-event '" + text + "'"; }
}

TEST(SolvaneHostPresetInfo, TypingANewNameRenamesTheUserPresetsFileAndRow)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::OwnBundle bundle;
    const std::string presets = bundle.DataFolder() + "/preset";
    ASSERT_EQ(std::system(("'" + std::string(SOLVANE_PRESETDB_TOOL) + "' corpus '" + presets + "' 200 > /dev/null")
                              .c_str()),
              0);
    const std::set<std::string> before = UserFiles(presets);
    ASSERT_FALSE(before.empty());
    const auto grab = [&](const char* time, const char* name) {
        return Event(std::string(time) + " grab " + bundle.File(name));
    };
    std::string typing;
    double t = 35.0;
    for (const char* key : {"shift+r", "e", "n", "a", "m", "e", "d"})
    {
        typing += Event(std::to_string(t) + " key " + key);
        t += 0.3;
    }
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostToolOnOwnScreen(
        SOLVANE_VST3_HOST_TOOL, 240,
        "--realtime --editor" + Event("1 click 569 59") + Event("20 click 114 154") +
            Event("26 doubleclick 400 195") + grab("32", "loaded.ppm") + Event("33 click 1040 402") +
            Event("34 key ctrl+a") + typing + Event("38 key Return") + grab("45", "renamed.ppm") +
            " --note 0.1,45,46,1 --tail 0.2 '" + bundle.Path() + "' '" + bundle.File("info.wav") + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;

    // Exactly one user file went, and one named after the typed text came in its bank.
    const std::set<std::string> after = UserFiles(presets);
    ASSERT_EQ(after.size(), before.size()) << run.mOutput;
    std::set<std::string> gone, added;
    for (const std::string& file : before)
        if (after.count(file) == 0)
            gone.insert(file);
    for (const std::string& file : after)
        if (before.count(file) == 0)
            added.insert(file);
    ASSERT_EQ(gone.size(), 1u) << run.mOutput;
    ASSERT_EQ(added.size(), 1u) << run.mOutput;
    const fs::path old = *gone.begin();
    EXPECT_EQ(fs::path(*added.begin()), old.parent_path() / "Renamed");
    std::ifstream in(fs::path(presets) / "Solvane V3" / "User" / *added.begin(), std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(bytes.find("Renamed"), std::string::npos) << "the file carries the new name";
    EXPECT_EQ(bytes.find(old.filename().string()), std::string::npos) << "and not the old one";

    // The list shows the renamed row elsewhere: its first rows changed.
    const SolvaneTest::Picture loaded = SolvaneTest::ReadPpm(bundle.File("loaded.ppm"));
    const SolvaneTest::Picture renamed = SolvaneTest::ReadPpm(bundle.File("renamed.ppm"));
    ASSERT_EQ(loaded.mWidth, 1200) << run.mOutput;
    ASSERT_EQ(renamed.mWidth, 1200) << run.mOutput;
    EXPECT_GT(SolvaneTest::ChangedPixels(loaded, renamed, 240, 185, 790, 260), 100) << "the rows changed";
    EXPECT_GT(SolvaneTest::ChangedPixels(loaded, renamed, 899, 391, 1181, 413), 20) << "the name box shows it";
}
#endif
