// The browser's filter views document (tests/fixtures/gui/BrowserFilterViews_gui.xml) as the
// plug-in's own editor in JUCE's VST 3 hosting (tools/vst3-host --editor): it builds with no error
// in the plug-in's log, and its preset name button renames through the X server's clicks and keys.
// The caption is compared pixel for pixel: renamed it differs from the start, renamed back it is
// the start again, and a rename given up with Escape leaves it as it was.
#include "FixtureDocumentBundle.h"
#include "HostToolRun.h"
#include "PpmPicture.h"

#include "common/FileBytes.h"
#include "common/ScopedEnv.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace BrowserFixtures
{
// The name button of the centre column, in the document's pixels (the fixture opens at 100 %).
constexpr int kButtonX = 276, kButtonY = 46, kButtonW = 360, kButtonH = 36;

std::vector<std::string> Keys(const std::string& text)
{
    std::vector<std::string> keys;
    for (char c : text)
    {
        if (c == ' ')
            keys.emplace_back("space");
        else if (c >= 'A' && c <= 'Z')
            keys.push_back(std::string("shift+") + static_cast<char>(c - 'A' + 'a'));
        else
            keys.emplace_back(1, c);
    }
    return keys;
}

// A double click opens the name for editing; the text is typed over the selected caption.
std::string Rename(double& t, const std::string& text, const char* endKey)
{
    std::ostringstream events;
    events << "--editor-event '" << t << " doubleclick " << kButtonX + 100 << " " << kButtonY + 18 << "' ";
    t += 0.5;
    for (const std::string& key : Keys(text))
    {
        events << "--editor-event '" << t << " key " << key << "' ";
        t += 0.08;
    }
    events << "--editor-event '" << t << " key " << endKey << "' ";
    t += 0.6;
    return events.str();
}

// Pixels of the button that differ by more than a step of anti-aliasing in any channel.
int DifferingPixels(const SolvaneTest::Picture& a, const SolvaneTest::Picture& b)
{
    int differing = 0;
    for (int y = kButtonY; y < kButtonY + kButtonH; ++y)
        for (int x = kButtonX; x < kButtonX + kButtonW; ++x)
        {
            const uint32_t p = SolvaneTest::PixelAt(a, x, y), q = SolvaneTest::PixelAt(b, x, y);
            for (int shift : {0, 8, 16})
                if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)) > 8)
                {
                    ++differing;
                    break;
                }
        }
    return differing;
}

std::string Snapshot(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(SOLVANE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}
}

TEST(SolvaneHostBrowserFixtures, FilterViewsBuildWithoutAnErrorAndTheNameRenames)
{
    namespace bf = BrowserFixtures;
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::TempDir dir;
    const std::string document =
        SolvaneTest::ReadBytes(std::string(SOLVANE_FIXTURES_DIR) + "/gui/BrowserFilterViews_gui.xml");
    ASSERT_FALSE(document.empty());
    const std::string bundle = SolvaneTest::MakeFixtureDocumentBundle(dir.Path(), document);
    // The plug-in's log goes to the output, so an error of the document's build shows there.
    const std::filesystem::path data = dir / "data";
    std::filesystem::create_directories(data / "Velmora" / "Solvane V3");
    SolvaneTest::WriteBytes(data / "Velmora" / "Solvane V3" / "log.conf", "LogInRelease 1\n");

    const std::string start = bf::Snapshot("BrowserFixtureStart.ppm");
    const std::string renamed = bf::Snapshot("BrowserFixtureRenamed.ppm");
    const std::string escaped = bf::Snapshot("BrowserFixtureEscaped.ppm");
    const std::string back = bf::Snapshot("BrowserFixtureBack.ppm");
    double t = 1.0;
    std::string events = "--editor-event '" + std::to_string(t) + " grab " + start + "' ";
    t += 0.3;
    events += bf::Rename(t, "Dark Keys", "Return");
    events += "--editor-event '" + std::to_string(t) + " grab " + renamed + "' ";
    t += 0.3;
    events += bf::Rename(t, "Never Kept", "Escape");
    events += "--editor-event '" + std::to_string(t) + " grab " + escaped + "' ";
    t += 0.3;
    events += bf::Rename(t, "Warm Keys", "Return");
    events += "--editor-event '" + std::to_string(t) + " grab " + back + "' ";
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostTool(
        "env", "XDG_DATA_HOME='" + data.string() + "' '" SOLVANE_XVFB_RUN "' -a -s '-screen 0 1600x1200x24 -nolisten tcp' '" +
                   std::string(SOLVANE_VST3_HOST_TOOL) + "' --realtime --editor " + events + "--tail " +
                   std::to_string(t + 0.5) + " '" + bundle + "' '" + (dir / "out.wav").string() + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    ASSERT_NE(run.mOutput.find("## LogInRelease : 1"), std::string::npos) << "the log reaches the output";

    std::istringstream lines(run.mOutput);
    for (std::string line; std::getline(lines, line);)
        if (line.find("[LOG]") != std::string::npos && line.find("| error ") != std::string::npos)
            ADD_FAILURE() << line;

    const SolvaneTest::Picture a = SolvaneTest::ReadPpm(start);
    const SolvaneTest::Picture b = SolvaneTest::ReadPpm(renamed);
    const SolvaneTest::Picture c = SolvaneTest::ReadPpm(escaped);
    const SolvaneTest::Picture d = SolvaneTest::ReadPpm(back);
    ASSERT_GE(a.mWidth, bf::kButtonX + bf::kButtonW);
    ASSERT_GE(a.mHeight, bf::kButtonY + bf::kButtonH);
    // "Dark Keys" is drawn where "Warm Keys" was; Escape keeps it; "Warm Keys" again is the start.
    EXPECT_GT(bf::DifferingPixels(a, b), 40) << start << " " << renamed;
    EXPECT_EQ(bf::DifferingPixels(b, c), 0) << renamed << " " << escaped;
    EXPECT_EQ(bf::DifferingPixels(a, d), 0) << start << " " << back;
}

namespace BrowserFixtures
{
// The bundle's Init as the user preset NAME of the user bank BANK below PRESETS; its file.
std::string WriteUserPreset(const std::string& presets, const std::string& bank, const std::string& name)
{
    std::ifstream in(std::string(SOLVANE_VST3_BUNDLE) + "/Contents/preset/Solvane V3/Factory/Factory/Init");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto swap = [&](const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
    };
    swap(" 4 Init 7 Factory ", " " + std::to_string(name.size()) + " " + name + " " + std::to_string(bank.size()) + " " +
                                   bank + " ");
    swap(" 0 0 0 0 1 0 ", " 0 0 0 0 0 0 ");
    const std::string path = presets + "/Solvane V3/User/" + bank + "/" + name;
    std::filesystem::create_directories(presets + "/Solvane V3/User/" + bank);
    std::ofstream(path) << text;
    return path;
}

std::string At(double time, const std::string& what) { return " --editor-event '" + std::to_string(time) + " " + what + "'"; }
}

// The reduced preset strip of tests/fixtures/gui/BrowserToolbars_gui.xml in the plug-in's own
// editor, by clicks at 100 %: its name opens the filter menu (the name x 68 .. 408, y 66 .. 94;
// "Banks" (120, kBanksY), its bank "Beta" (kBetaX, kBetaY)); Next (428, 80) then steps within
// the bank chosen, and "Delete current" (120, kDeleteY), once asked (Ok at (588, 275)), deletes
// the preset shown: one of "Beta", never the other bank's nor the factory's.
TEST(SolvaneHostBrowserFixtures, TheReducedStripsFilterMenuChoosesABankWhosePresetIsDeleted)
{
    namespace bf = BrowserFixtures;
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::TempDir dir;
    const std::filesystem::path data = dir / "data";
    SolvaneTest::ScopedEnv dataEnv("XDG_DATA_HOME", data.string());
    const std::string folder = (data / "Velmora" / "Solvane V3").string();
    // The document's largest size, 100 %.
    SolvaneTest::WriteGuiSize(folder, "1.000000");
    const std::string document =
        SolvaneTest::ReadBytes(std::string(SOLVANE_FIXTURES_DIR) + "/gui/BrowserToolbars_gui.xml");
    ASSERT_FALSE(document.empty());
    const std::string bundle = SolvaneTest::MakeFixtureDocumentBundle(dir.Path(), document);
    SolvaneTest::WriteBytes(folder + "/log.conf", "LogInRelease 1\ngui notice\npreset notice\n");
    const std::string apple = bf::WriteUserPreset(folder + "/preset", "Alpha", "Apple");
    const std::string berry = bf::WriteUserPreset(folder + "/preset", "Beta", "Berry");
    const std::string bloom = bf::WriteUserPreset(folder + "/preset", "Beta", "Bloom");
    if (HasFatalFailure())
        return;

    constexpr int kBanksY = 139, kBetaX = 445, kBetaY = 161, kDeleteY = 183;
    const auto grab = [&](double time, const std::string& name) { return bf::At(time, "grab " + bf::Snapshot(name)); };
    const std::string events =
        grab(8, "ReducedStripStart.ppm") + bf::At(9, "click 238 80") + grab(11, "ReducedStripMenu.ppm") +
        bf::At(11.5, "move 120 " + std::to_string(kBanksY)) + bf::At(12.5, "move 200 " + std::to_string(kBanksY)) +
        grab(14, "ReducedStripBanks.ppm") + bf::At(14.5, "click " + std::to_string(kBetaX) + " " + std::to_string(kBetaY)) +
        bf::At(16, "click 428 80") + grab(19, "ReducedStripStepped.ppm") + bf::At(20, "click 238 80") +
        bf::At(22, "click 120 " + std::to_string(kDeleteY)) + grab(24, "ReducedStripQuestion.ppm") +
        bf::At(25, "click 588 275") + grab(28, "ReducedStripDeleted.ppm");
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostTool(
        "env", "XDG_DATA_HOME='" + data.string() + "' '" SOLVANE_XVFB_RUN "' -a -s '-screen 0 1600x1200x24 -nolisten tcp' '" +
                   std::string(SOLVANE_VST3_HOST_TOOL) + "' --realtime --editor" + events + " --tail 29 '" + bundle +
                   "' '" + (dir / "out.wav").string() + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    std::istringstream lines(run.mOutput);
    for (std::string line; std::getline(lines, line);)
        if (line.find("[LOG]") != std::string::npos && line.find("| error ") != std::string::npos)
            ADD_FAILURE() << line;

    const SolvaneTest::Picture start = SolvaneTest::ReadPpm(bf::Snapshot("ReducedStripStart.ppm")),
                               menu = SolvaneTest::ReadPpm(bf::Snapshot("ReducedStripMenu.ppm")),
                               banks = SolvaneTest::ReadPpm(bf::Snapshot("ReducedStripBanks.ppm")),
                               question = SolvaneTest::ReadPpm(bf::Snapshot("ReducedStripQuestion.ppm"));
    ASSERT_GE(start.mWidth, 900) << run.mOutput;
    EXPECT_GT(SolvaneTest::ChangedPixels(start, menu, 68, 96, 300, 200), 1000) << "the filter menu opened";
    EXPECT_GT(SolvaneTest::ChangedPixels(menu, banks, 240, 96, 500, 200), 300) << "the banks opened";
    EXPECT_GT(SolvaneTest::ChangedPixels(start, question, 250, 150, 650, 300), 3000) << "no question was asked";
    // The bank chosen held the preset shown; the other bank is untouched.
    EXPECT_TRUE(std::filesystem::exists(apple));
    EXPECT_NE(std::filesystem::exists(berry), std::filesystem::exists(bloom)) << run.mOutput;
}
#endif
