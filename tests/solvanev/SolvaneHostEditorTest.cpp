// The instrument's editor as JUCE's own VST 3 hosting opens it (tools/vst3-host --editor): the
// view is embedded in the host's X11 window, driven by the host's run loop, and draws its whole
// area while the instrument plays.
#include "HostToolRun.h"
#include "PpmPicture.h"
#include "SolvanePluginHost.h"

#include "common/FileBytes.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
// Pure black pixels: where JUCE's host window shows through, nothing of the view drew.
std::size_t BlackPixels(const SolvaneTest::Picture& picture)
{
    std::size_t black = 0;
    for (std::size_t i = 0; i + 2 < picture.mRgb.size(); i += 3)
        black += (picture.mRgb[i] | picture.mRgb[i + 1] | picture.mRgb[i + 2]) == 0 ? 1 : 0;
    return black;
}
}

TEST(SolvaneHostEditor, OpensInJucesHostingAndDrawsItsWholeArea)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display (the suites run under xvfb-run)";
    SolvaneTest::TempDir dir;
    const std::string snapshot = (dir / "editor.ppm").string();
    const std::string wav = (dir / "out.wav").string();
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostTool(
        SOLVANE_VST3_HOST_TOOL, "--realtime --editor --editor-check --editor-snapshot '" + snapshot +
                                    "' --note 0.05,57,0.4,100 --tail 0.2 --block 256 '" +
                                    SolvaneTest::PrivateBundle::Get().Path() + "' '" + wav + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    // The tool notes every X error of the process in its output; opening the editor made none.
    EXPECT_EQ(run.mOutput.find("X error"), std::string::npos) << run.mOutput;
    // The host's own look at the picture: drawn, no unknown colour, not the error screen.
    EXPECT_NE(run.mOutput.find("editor picture: no fault"), std::string::npos) << run.mOutput;
    // JUCE sized its window to the view the plug-in asked for: one of the editor's sizes.
    bool listedSize = false;
    for (const char* size : {"900 x 585", "1050 x 683", "1200 x 780", "1350 x 878", "1500 x 975"})
        listedSize = listedSize || run.mOutput.find("editor open " + std::string(size) + "\n") != std::string::npos;
    EXPECT_TRUE(listedSize) << run.mOutput;
    // The instrument played with its editor open.
    const SolvaneTest::Wav sound = SolvaneTest::ReadWav(wav);
    ASSERT_GE(sound.mLeft.size(), static_cast<std::size_t>(0.45 * 48000));
    EXPECT_GT(SolvaneTest::Rms(sound.mLeft, static_cast<std::size_t>(0.1 * 48000), static_cast<std::size_t>(0.4 * 48000)),
              0.01);

    // What the X server shows of the window (a small virtual screen cuts it at its edge). JUCE's
    // host paints its window black where no plug-in view draws: the view covers all of it, and
    // draws more than a plain fill.
    const SolvaneTest::Picture picture = SolvaneTest::ReadPpm(snapshot);
    ASSERT_GT(picture.mWidth, 0) << "no picture in " << snapshot;
    EXPECT_GE(picture.mWidth, 600);
    EXPECT_GE(picture.mHeight, 480);
    const std::size_t black = BlackPixels(picture);
    std::set<unsigned> colours;
    for (std::size_t i = 0; i + 2 < picture.mRgb.size(); i += 3)
        colours.insert(static_cast<unsigned>(picture.mRgb[i]) << 16 | static_cast<unsigned>(picture.mRgb[i + 1]) << 8 |
                       picture.mRgb[i + 2]);
    const std::size_t pixels = picture.mRgb.size() / 3;
    EXPECT_LT(black, pixels / 100) << black << " black pixels of " << pixels;
    EXPECT_GE(colours.size(), 3u);
}

// At 192 kHz the editor opens with its warning over the page: the page still shows behind it
// (dimmed, not blacked out), and the popup in the middle carries its text.
TEST(SolvaneHostEditor, TheHighRateWarningShowsOverTheDimmedPage)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display (the suites run under xvfb-run)";
    SolvaneTest::TempDir dir;
    const std::string snapshot = (dir / "editor.ppm").string();
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostTool(
        SOLVANE_VST3_HOST_TOOL, "--realtime --rate 192000 --editor --editor-check --editor-snapshot '" + snapshot +
                                    "' --note 0.05,57,0.3,100 --tail 0.5 '" + SolvaneTest::PrivateBundle::Get().Path() +
                                    "' '" + (dir / "out.wav").string() + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    EXPECT_NE(run.mOutput.find("editor picture: no fault"), std::string::npos) << run.mOutput;
    const SolvaneTest::Picture picture = SolvaneTest::ReadPpm(snapshot);
    ASSERT_GE(picture.mWidth, 600) << run.mOutput;
    ASSERT_GE(picture.mHeight, 480) << run.mOutput;
    const std::size_t pixels = picture.mRgb.size() / 3;
    EXPECT_LT(BlackPixels(picture), pixels / 100) << "the page behind the popup is drawn";
    // Light text on the popup's dark card, which sits in the middle of the editor's window (the
    // screen may cut the window; the popup's card is 400 x 150 of the editor's 1500 at 100%).
    int width = 0;
    int height = 0;
    const std::size_t open = run.mOutput.find("editor open ");
    ASSERT_NE(open, std::string::npos) << run.mOutput;
    std::istringstream size(run.mOutput.substr(open + 12));
    char by = 0;
    size >> width >> by >> height;
    ASSERT_GT(width, 0) << run.mOutput;
    const int cardWidth = width * 400 / 1500;
    const int cardHeight = width * 150 / 1500;
    std::size_t light = 0;
    for (int y = height / 2 - cardHeight / 2; y < height / 2 + cardHeight / 2; ++y)
        for (int x = width / 2 - cardWidth / 2; x < width / 2 + cardWidth / 2; ++x)
        {
            const uint32_t rgb = SolvaneTest::PixelAt(picture, x, y);
            light += rgb != 0xFFFFFFFFu && ((rgb >> 16) & 0xFF) > 160 && ((rgb >> 8) & 0xFF) > 160 && (rgb & 0xFF) > 160
                         ? 1
                         : 0;
        }
    EXPECT_GT(light, 150u) << "the warning's text (about 700 pixels at 80%)";
}
#endif
