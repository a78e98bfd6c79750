// The shipped editor's value and tooltip bubbles as a musician meets them in JUCE's VST 3 hosting
// (tools/vst3-host --editor), the pointer moved by the X server: each bubble stands clear of the
// control it names and of the controls beside it, shows no unpainted corners, stays inside the
// editor's window, and goes when the pointer leaves its control.
//
// At 80% on a 1600 x 1200 screen the editor covers (0, 0) .. (1200, 780). SYNTH A: the cutoff
// knob (621..678, 299..357), resonance (707..752, 299..344). The preset strip: Next preset
// (960..986, 48..71), the heart (992..1021), Save (1024..1075), Save As (1078..1155). STAGE (tab at
// 609, 59): Previous song (20..193, 545..583), Next song (202..375), Previous preset (404..577),
// Next preset (586..759). BROWSE (tab at 542, 59): My presets (20..209, 143..167), the search
// field (237..717, 94..122).
#include "HostToolRun.h"
#include "PpmPicture.h"
#include "SolvanePluginHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstdint>
#include <string>
#include <vector>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
using SolvaneTest::OwnBundle;
using SolvaneTest::Picture;

struct Box
{
    int x0 = 0;
    int y0 = 0;
    int x1 = 0; // exclusive
    int y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

std::ostream& operator<<(std::ostream& out, const Box& b)
{
    return out << "(" << b.x0 << ", " << b.y0 << ") .. (" << b.x1 << ", " << b.y1 << ")";
}

// The bubbles' fill ("popup-bg-color", the palette's button colour): a hovered control that
// lights up changes to another colour, so what turned this colour is the bubble.
constexpr uint32_t kBubbleFill = 0x2A3040u;

// The bounding box of the pixels of the area that took the bubble's fill; empty when none.
Box BubbleBox(const Picture& before, const Picture& after, const Box& area)
{
    Box box{area.x1, area.y1, area.x0, area.y0};
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x)
            if (SolvaneTest::PixelAt(after, x, y) == kBubbleFill && SolvaneTest::PixelAt(before, x, y) != kBubbleFill)
            {
                box.x0 = std::min(box.x0, x);
                box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x + 1);
                box.y1 = std::max(box.y1, y + 1);
            }
    return box.Empty() ? Box{} : box;
}

// Pixels of the box darker than anything the editor paints: a corner no one painted.
int UnpaintedPixels(const Picture& picture, const Box& box)
{
    int n = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x)
        {
            const uint32_t p = SolvaneTest::PixelAt(picture, x, y);
            n += ((p >> 16) & 0xFF) < 8 && ((p >> 8) & 0xFF) < 8 && (p & 0xFF) < 8 ? 1 : 0;
        }
    return n;
}

// The looks are kept for the reviewer beside the suite's other screenshots.
std::string BubbleShot(const char* name)
{
    const std::filesystem::path folder = std::filesystem::path(SOLVANE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / (std::string("bubbles-") + name);
    std::filesystem::remove(file);
    return file.string();
}

std::string BubbleLook(const char* time, const char* name, bool screen = false)
{
    return std::string(" --editor-event '") + time + (screen ? " grab-screen " : " grab ") + BubbleShot(name) + "'";
}

class SolvaneHostBubbles : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!SolvaneTest::CanRunOwnScreen())
            GTEST_SKIP() << "Xvfb is not installed";
    }

    // The engine words the values the bubbles show: it plays (silence) for the whole session.
    SolvaneTest::ToolRun Run(const std::string& events, double seconds)
    {
        return SolvaneTest::RunHostToolOnOwnScreen(SOLVANE_VST3_HOST_TOOL, 150,
                                                   "--audio-thread --editor" + events + " --tail " +
                                                       std::to_string(seconds) + " '" + mBundle.Path() + "' '" +
                                                       mBundle.File("out.wav") + "'");
    }
    static Picture Read(const char* name)
    {
        return SolvaneTest::ReadPpm((std::filesystem::path(SOLVANE_BINARY_DIR) / "screenshots" /
                                     (std::string("bubbles-") + name)).string());
    }

    // The latest of the looks that shows a bubble in the area, against the look before.
    Box Bubble(const Picture& before, const std::vector<const char*>& looks, const Box& area, Picture* shown = nullptr)
    {
        Box found;
        for (const char* name : looks)
        {
            const Picture look = Read(name);
            SolvaneTest::ExpectGrabbed(look);
            const Box box = BubbleBox(before, look, area);
            if (!box.Empty() && (box.x1 - box.x0) * (box.y1 - box.y0) > 300)
            {
                found = box;
                if (shown != nullptr)
                    *shown = look;
            }
        }
        return found;
    }

    OwnBundle mBundle;
};
}

// The cutoff knob's value bubble and the preset strip's tips: clear of their control and of the
// next ones, no black corners, inside the window.
TEST_F(SolvaneHostBubbles, TheyStandClearOfTheControlsInsideTheWindow)
{
    const SolvaneTest::ToolRun run =
        Run(BubbleLook("0.5", "synth.ppm") + BubbleLook("0.55", "screen.ppm", true) +
            " --editor-event '0.7 move 650 328'" + BubbleLook("1.7", "knob1.ppm") + BubbleLook("2.1", "knob2.ppm") +
            BubbleLook("2.5", "knob3.ppm") + " --editor-event '2.7 move 1006 59'" +
            BubbleLook("3.7", "heart1.ppm", true) + BubbleLook("4.1", "heart2.ppm", true) +
            " --editor-event '4.3 move 1126 59'" + BubbleLook("5.3", "saveas1.ppm", true) +
            BubbleLook("5.7", "saveas2.ppm", true) + " --editor-event '5.9 move 1126 251'" +
            BubbleLook("6.6", "left.ppm", true),
        7.0);
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    const Picture synth = Read("synth.ppm");
    const Picture screen = Read("screen.ppm");
    ASSERT_EQ(synth.mWidth, 1200) << run.mOutput;
    ASSERT_EQ(screen.mWidth, 1600) << run.mOutput;

    // The knob's bubble.
    Picture knob;
    const Box cutoff{621, 299, 678, 357};
    const Box bubble = Bubble(synth, {"knob1.ppm", "knob2.ppm", "knob3.ppm"}, {560, 240, 800, 420}, &knob);
    ASSERT_FALSE(bubble.Empty()) << "no bubble near the hovered knob";
    EXPECT_FALSE(bubble.Overlaps(cutoff)) << "over the cutoff knob: " << bubble;
    EXPECT_FALSE(bubble.Overlaps({707, 299, 752, 344})) << "over the resonance knob: " << bubble;
    EXPECT_EQ(UnpaintedPixels(synth, bubble), 0);
    EXPECT_EQ(UnpaintedPixels(knob, bubble), 0) << "unpainted corners in " << bubble;

    // The heart's tip covers neither its neighbours nor itself; Save As's stays in the window.
    const Box editor{0, 0, 1200, 780};
    const Box heartButton{992, 48, 1021, 71};
    const Box heart = Bubble(screen, {"heart1.ppm", "heart2.ppm"}, {0, 0, 1600, 740});
    ASSERT_FALSE(heart.Empty()) << "no tip for the heart";
    for (const Box& neighbour : {Box{960, 48, 986, 71}, heartButton, Box{1024, 48, 1075, 71}, Box{1078, 48, 1155, 71}})
        EXPECT_FALSE(heart.Overlaps(neighbour)) << heart << " covers " << neighbour;
    Picture saveAsLook;
    const Box saveAsButton{1078, 48, 1155, 71};
    const Box saveAs = Bubble(screen, {"saveas1.ppm", "saveas2.ppm"}, {0, 0, 1600, 740}, &saveAsLook);
    ASSERT_FALSE(saveAs.Empty()) << "no tip for Save As";
    EXPECT_LE(saveAs.x1, editor.x1) << "past the window's right edge: " << saveAs;
    EXPECT_LE(saveAs.y1, editor.y1) << saveAs;
    EXPECT_FALSE(saveAs.Overlaps(saveAsButton)) << saveAs;
    EXPECT_EQ(UnpaintedPixels(saveAsLook, saveAs), 0) << saveAs;
    // Each gone once the pointer left for a place without a tip: a tip still there changes most
    // of its box; a repaint of the ground beneath may leave a stray pixel a level off.
    const Picture left = Read("left.ppm");
    for (const Box& b : {bubble, heart, saveAs})
        EXPECT_LE(SolvaneTest::ChangedPixels(screen, left, b.x0, b.y0, b.x1, b.y1), (b.x1 - b.x0) * (b.y1 - b.y0) / 100)
            << "still at " << b;
}

// The STAGE page's song buttons keep their tips off the preset buttons beside them; on BROWSE
// the pointer leaving a tipped button for the search field takes its tip away on the way.
TEST_F(SolvaneHostBubbles, StageAndBrowseTipsKeepOffTheNextButtonsAndGoWithThePointer)
{
    const SolvaneTest::ToolRun run =
        Run(" --editor-event '0.5 click 609 59' --editor-event '0.7 move 600 300'" + BubbleLook("1.5", "stage.ppm") +
            " --editor-event '1.7 move 288 563'" + BubbleLook("2.7", "next1.ppm") + BubbleLook("3.1", "next2.ppm") +
            " --editor-event '3.3 move 106 563'" + BubbleLook("4.3", "previous1.ppm") +
            BubbleLook("4.7", "previous2.ppm") + " --editor-event '4.9 click 542 59'" +
            " --editor-event '5.1 move 1000 300'" + BubbleLook("6.0", "browse.ppm") +
            " --editor-event '6.2 move 114 155'" + BubbleLook("7.2", "mine1.ppm") + BubbleLook("7.6", "mine2.ppm") +
            " --editor-event '7.8 move 180 152' --editor-event '7.85 move 260 150' --editor-event '7.9 move 300 130'"
            " --editor-event '7.95 move 300 108'" + BubbleLook("9.0", "search.ppm"),
        9.4);
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    const Picture stage = Read("stage.ppm");
    ASSERT_EQ(stage.mWidth, 1200) << run.mOutput;
    const Box songs{0, 440, 1200, 600};
    const Box previousSong{20, 545, 193, 583};
    const Box nextSong{202, 545, 375, 583};
    const Box next = Bubble(stage, {"next1.ppm", "next2.ppm"}, songs);
    ASSERT_FALSE(next.Empty()) << "no tip for Next song";
    const Box previous = Bubble(stage, {"previous1.ppm", "previous2.ppm"}, songs);
    ASSERT_FALSE(previous.Empty()) << "no tip for Previous song";
    for (const Box& tip : {next, previous})
        for (const Box& button : {previousSong, nextSong, Box{404, 545, 577, 583}, Box{586, 545, 759, 583}})
            EXPECT_FALSE(tip.Overlaps(button)) << tip << " covers " << button;
    EXPECT_GE(previous.x0, 0);

    const Picture browse = Read("browse.ppm");
    ASSERT_EQ(browse.mWidth, 1200) << run.mOutput;
    Picture shown;
    const Box myPresets{20, 143, 209, 167};
    const Box mine = Bubble(browse, {"mine1.ppm", "mine2.ppm"}, {0, 80, 800, 260}, &shown);
    ASSERT_FALSE(mine.Empty()) << "no tip for My presets";
    EXPECT_FALSE(mine.Overlaps(myPresets)) << mine;
    // Whatever the search field shows of its own, the first tip is gone from where it stood.
    const Picture search = Read("search.ppm");
    EXPECT_LT(SolvaneTest::ChangedPixels(browse, search, mine.x0, mine.y0, std::min(mine.x1, 237), mine.y1), 10)
        << "the tip of My presets stayed at " << mine;
}
#endif
