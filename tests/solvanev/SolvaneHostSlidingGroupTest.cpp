// A sliding tabbed group of a GUI document in the built plug-in (tools/vst3-host --editor): three
// blurable pages on SYNTH_MODE, each a coloured face with a caption. Host automation moves
// SYNTH_MODE from its first to its last value; the editor is grabbed while the pages slide and
// once it rests. The audio plays on the host's own thread so the editor's message loop, and the
// slide's timer, run freely. The snapshots go to the build's screenshots folder to be looked at.
#include "FixtureDocumentBundle.h"
#include "HostToolRun.h"
#include "PpmPicture.h"

#include "common/FileBytes.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
// The pages fill the area at (50, 100), 700 x 280; 500 ms make 10 steps of 50 ms.
constexpr int kAreaX = 50;
constexpr int kAreaY = 100;
constexpr int kAreaW = 700;
constexpr int kAreaH = 280;
constexpr uint32_t kColours[] = {0x3070C0u, 0x40A060u, 0xD08030u};

std::string Page(int i)
{
    const std::string n = std::to_string(i);
    const std::string colour = "0xFF" + std::string(i == 0 ? "3070C0" : i == 1 ? "40A060" : "D08030");
    return "<blurable-component title=\"Page" + n + "\" x=\"0\" y=\"0\" w=\"700\" h=\"280\" bg-color=\"" + colour +
           "\"><label title=\"PageCaption" + n + "\" x=\"0\" y=\"110\" w=\"700\" h=\"60\" text=\"Page " +
           std::to_string(i + 1) + "\" text-color=\"0xFFFFFFFF\" font=\"Inter-SemiBold.ttf\" fontsize=\"40\"/>"
           "</blurable-component>";
}

std::string Document()
{
    return "<rootnode><database instruments=\"Solvane\"/>"
           "<components x=\"0\" y=\"0\" w=\"800\" h=\"480\" bg-color=\"0xFF202020\">"
           "<label title=\"Caption\" x=\"50\" y=\"40\" w=\"700\" h=\"40\" text=\"Synth mode pages\" "
           "text-color=\"0xFFFFFFFF\" font=\"Inter-SemiBold.ttf\" fontsize=\"20\"/>"
           "<smartcomponent title=\"Area\" x=\"50\" y=\"100\" w=\"700\" h=\"280\">" +
           Page(0) + Page(1) + Page(2) +
           "</smartcomponent></components><actions>"
           "<sliding_tabbed_group title=\"ModePages\" time-ms=\"500\" easing=\"Linear\" horizontal-sliding=\"1\" "
           "circular-order=\"0\"><controller component=\"Page0\"/><controller component=\"Page1\"/>"
           "<controller component=\"Page2\"/><default param=\"SYNTH_MODE\"/></sliding_tabbed_group>"
           "</actions></rootnode>";
}

bool Near(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift <= 16; shift += 8)
    {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > 24 || d < -24)
            return false;
    }
    return true;
}

// Along a row of the area away from the captions: the pixels near each page's colour, and the
// others.
struct Row
{
    int mPage[3] = {0, 0, 0};
    int mOther = 0;
};

Row ReadRow(const SolvaneTest::Picture& picture, int y)
{
    Row row;
    for (int x = kAreaX; x < kAreaX + kAreaW; ++x)
    {
        const uint32_t pixel = SolvaneTest::PixelAt(picture, x, y);
        bool known = false;
        for (int i = 0; i < 3 && !known; ++i)
            if (Near(pixel, kColours[i]))
            {
                ++row.mPage[i];
                known = true;
            }
        row.mOther += known ? 0 : 1;
    }
    return row;
}

// Along the captions' row: the pixels of neither a page's colour nor the captions' white. A sharp
// caption leaves only its anti-aliased edges there, a blurred one a wide smear.
int SmearedOnCaptionRow(const SolvaneTest::Picture& picture)
{
    const int y = kAreaY + 140;
    int smeared = 0;
    for (int x = kAreaX; x < kAreaX + kAreaW; ++x)
    {
        const uint32_t pixel = SolvaneTest::PixelAt(picture, x, y);
        bool known = Near(pixel, 0xFFFFFFu);
        for (int i = 0; i < 3 && !known; ++i)
            known = Near(pixel, kColours[i]);
        smeared += known ? 0 : 1;
    }
    return smeared;
}

std::string Snapshot(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(SOLVANE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}
}

TEST(SolvaneHostSlidingGroup, HostAutomationSlidesTheBlurablePages)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::TempDir dir;
    const std::string bundle = SolvaneTest::MakeFixtureDocumentBundle(dir.Path(), Document());
    const std::string events = (dir.Path() / "events.txt").string();
    SolvaneTest::WriteBytes(events, "1.0 set SYNTH_MODE 1\n");
    // Grabs a tenth of a second apart over the slide, whenever the automation reaches it.
    std::vector<std::string> grabs;
    std::string grabEvents;
    for (int i = 0; i < 20; ++i)
    {
        grabs.push_back(Snapshot("SlidingGroupMoving" + std::to_string(i) + ".ppm"));
        std::filesystem::remove(grabs.back());
        grabEvents += " --editor-event '" + std::to_string(1.05 + 0.1 * i) + " grab " + grabs.back() + "'";
    }
    const std::string rest = Snapshot("SlidingGroupAtRest.ppm");
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostTool(
        SOLVANE_XVFB_RUN, "-a -s '-screen 0 1280x1024x24 -nolisten tcp +extension GLX' '" + std::string(SOLVANE_VST3_HOST_TOOL) +
                        "' --audio-thread --editor --events '" + events + "'" + grabEvents +
                        " --tail 3 --block 256 --editor-snapshot '" + rest + "' --editor-check '" + bundle + "' '" +
                        (dir.Path() / "out.wav").string() + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;

    // At rest the last page fills the area, sharp.
    const SolvaneTest::Picture settled = SolvaneTest::ReadPpm(rest);
    ASSERT_GT(settled.mWidth, 0) << run.mOutput;
    const int y = kAreaY + 20;
    const Row still = ReadRow(settled, y);
    EXPECT_EQ(still.mPage[2], kAreaW) << rest;
    EXPECT_EQ(still.mPage[0], 0) << rest;
    EXPECT_EQ(still.mOther, 0) << rest;
    EXPECT_EQ(ReadRow(settled, kAreaY + kAreaH - 1).mPage[2], kAreaW) << rest;

    // Some grabs caught both pages on their way, the old one leaving to the left, the new one
    // coming from the right, blurred (their captions smeared well beyond a sharp one's edges).
    int moving = 0;
    int mostSmeared = 0;
    for (const std::string& grab : grabs)
    {
        const SolvaneTest::Picture picture = SolvaneTest::ReadPpm(grab);
        if (picture.mWidth == 0)
            continue;
        const Row row = ReadRow(picture, y);
        if (row.mPage[0] < 20 || row.mPage[2] < 20)
            continue;
        ++moving;
        mostSmeared = std::max(mostSmeared, SmearedOnCaptionRow(picture));
        EXPECT_TRUE(Near(SolvaneTest::PixelAt(picture, kAreaX + 40, y), kColours[0])) << grab;
        EXPECT_TRUE(Near(SolvaneTest::PixelAt(picture, kAreaX + kAreaW - 40, y), kColours[2])) << grab;
    }
    EXPECT_GE(moving, 1) << run.mOutput;
    const int sharp = SmearedOnCaptionRow(settled);
    EXPECT_LT(sharp, 40) << rest;
    EXPECT_GT(mostSmeared, 2 * sharp + 30) << "the moving pages show no blur";
}
#endif
