// The shipped editor's filter screens in JUCE's VST 3 hosting (tools/vst3-host --editor
// --realtime) on an X server of its own: the host automates the cutoffs (and filter B's type)
// from --events while the editor shows SYNTH A and then SYNTH B, and pictures grabbed before and
// after each change show the response curve where the new value puts it. Each picture is also
// held to a curve, not a box: a screen filled with one colour would hide the curve.
//
// At 80% the S5 screen lies at (976, 283) .. (1181, 410) of the window, filter B's at
// (1040, 202) .. (1181, 303) (the document's coordinates times 0.8).
#include "HostToolRun.h"
#include "PpmPicture.h"
#include "SolvanePluginHost.h"

#include "common/FileBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
struct Area
{
    int mX = 0;
    int mY = 0;
    int mW = 0;
    int mH = 0;
};

// Inside each screen, clear of its rounded corners.
constexpr Area kS5Screen{980, 287, 196, 118};
constexpr Area kVsScreen{1044, 206, 132, 92};
constexpr uint32_t kAmber = 0xF0A23C;
constexpr uint32_t kTeal = 0x36C2BE;

int Distance(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int shift : {0, 8, 16})
        d += std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF));
    return d;
}

// The curve as the picture shows it: per column of the area, the mean row (from the area's top)
// of the pixels near the curve's colour, -1 where there is none; and how many such pixels the
// fullest column holds (a stroke has a few, a box all of them).
struct Curve
{
    std::vector<double> mRows;
    int mFound = 0;
    int mFullest = 0;
};

Curve CurveIn(const SolvaneTest::Picture& picture, const Area& area, uint32_t colour)
{
    Curve c;
    for (int x = area.mX; x < area.mX + area.mW; ++x)
    {
        double sum = 0.0;
        int n = 0;
        for (int y = area.mY; y < area.mY + area.mH; ++y)
            if (Distance(SolvaneTest::PixelAt(picture, x, y), colour) < 90)
            {
                sum += y - area.mY;
                ++n;
            }
        c.mRows.push_back(n > 0 ? sum / n : -1.0);
        c.mFound += n > 0 ? 1 : 0;
        c.mFullest = std::max(c.mFullest, n);
    }
    return c;
}

// The first column, from the left, where the curve lies more than drop pixels below where it
// starts, or has left the screen through its bottom (the response is then below the dB scale):
// the low-pass knee. The area's width when it never does.
int Knee(const Curve& c, double drop)
{
    double start = -1.0;
    for (std::size_t i = 0; i < c.mRows.size(); ++i)
    {
        if (start < 0.0)
            start = c.mRows[i];
        else if (c.mRows[i] < 0.0 || c.mRows[i] > start + drop)
            return static_cast<int>(i);
    }
    return static_cast<int>(c.mRows.size());
}

// The mean row of the curve's columns in [from, to), a column without the curve counted at the
// bottom edge (the response below the scale).
double MeanRow(const Curve& c, std::size_t from, std::size_t to, int height)
{
    double sum = 0.0;
    int n = 0;
    for (std::size_t i = from; i < to && i < c.mRows.size(); ++i, ++n)
        sum += c.mRows[i] >= 0.0 ? c.mRows[i] : height;
    return n > 0 ? sum / n : -1.0;
}
}

TEST(SolvaneHostFilterScreens, AutomatedCutoffAndTypeMoveTheDrawnCurve)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::OwnBundle bundle;
    // Both instruments play, so neither page is veiled; both cutoffs start low.
    const std::string events = bundle.File("events.txt");
    SolvaneTest::WriteBytes(events, "0 set SYNTH_MODE 1\n0 set CUTOFF_FILTER 0.3\n0 set RESONANCE_FILTER 0\n"
                                    "0 set VS_FILTER_CUT 0.3\n0 set VS_FILTER_REZ 0\n0 set VS_FILTER_TYPE 0\n"
                                    "3.0 set CUTOFF_FILTER 0.7\n7.5 set VS_FILTER_CUT 0.7\n10.5 set VS_FILTER_TYPE 0.34\n");
    // Each picture well after its change: a loaded machine may draw late.
    const std::vector<std::pair<std::string, double>> grabs = {
        {"s5-low.ppm", 2.5}, {"s5-high.ppm", 5.0}, {"vs-low.ppm", 7.0}, {"vs-high.ppm", 10.0}, {"vs-hp.ppm", 13.0}};
    std::string arguments = "--events '" + events + "' --editor-event '5.5 click 194 59'";
    for (const auto& [name, time] : grabs)
        arguments += " --editor-event '" + std::to_string(time) + " grab " + bundle.File(name) + "'";
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostTool(
        SOLVANE_XVFB_RUN, "-a -s '-screen 0 1600x1200x24 -nolisten tcp +extension GLX' '" +
                        std::string(SOLVANE_VST3_HOST_TOOL) + "' --realtime --editor " + arguments +
                        " --note 0.1,48,13.5,100 --tail 13.8 '" + bundle.Path() + "' '" + bundle.File("out.wav") + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    ASSERT_NE(run.mOutput.find("editor open 1200 x 780"), std::string::npos) << run.mOutput;
    if (const char* keep = std::getenv("SOLVANE_TEST_SNAPSHOT_DIR"); keep != nullptr)
        for (const auto& grab : grabs)
            std::filesystem::copy_file(bundle.File(grab.first), std::string(keep) + "/filter-screens-" + grab.first,
                                       std::filesystem::copy_options::overwrite_existing);

    const auto curve = [&](const std::string& name, const Area& area, uint32_t colour) {
        const SolvaneTest::Picture picture = SolvaneTest::ReadPpm(bundle.File(name));
        EXPECT_GT(picture.mWidth, 0) << name;
        const Curve c = CurveIn(picture, area, colour);
        // A curve over a good part of the screen, a few pixels thick, on the dark well: not a box
        // of the curve's colour or of the 0 dB line's, not an empty screen.
        EXPECT_GT(c.mFound, area.mW / 4) << name;
        EXPECT_LT(c.mFullest, area.mH / 3) << name;
        const uint32_t top = SolvaneTest::PixelAt(picture, area.mX + area.mW / 2, area.mY + 2);
        EXPECT_LT(Distance(top, 0x15171C), 40) << name << ": " << std::hex << top;
        return c;
    };
    const Curve s5Low = curve("s5-low.ppm", kS5Screen, kAmber);
    const Curve s5High = curve("s5-high.ppm", kS5Screen, kAmber);
    const Curve vsLow = curve("vs-low.ppm", kVsScreen, kTeal);
    const Curve vsHigh = curve("vs-high.ppm", kVsScreen, kTeal);
    const Curve vsHp = curve("vs-hp.ppm", kVsScreen, kTeal);
    const int s5Before = Knee(s5Low, 12.0);
    const int s5After = Knee(s5High, 12.0);
    const int vsBefore = Knee(vsLow, 12.0);
    const int vsAfter = Knee(vsHigh, 12.0);
    std::printf("S5 knee at column %d, then %d of %d; filter B knee at %d, then %d of %d\n", s5Before, s5After,
                kS5Screen.mW, vsBefore, vsAfter, kVsScreen.mW);
    // From about 93 Hz to 1.26 kHz on the S5 screen and 173 Hz to 3.2 kHz on filter B's, whose
    // log axes span 20 Hz .. 20 kHz over their widths: a third of each width at least.
    EXPECT_GT(s5After - s5Before, kS5Screen.mW / 3) << run.mOutput;
    EXPECT_GT(vsAfter - vsBefore, kVsScreen.mW / 3) << run.mOutput;
    // High-pass: low on the left, high on the right, the low-pass the other way round.
    const std::size_t quarter = static_cast<std::size_t>(kVsScreen.mW / 4);
    const std::size_t width = static_cast<std::size_t>(kVsScreen.mW);
    EXPECT_LT(MeanRow(vsHigh, 0, quarter, kVsScreen.mH), MeanRow(vsHigh, width - quarter, width, kVsScreen.mH));
    EXPECT_GT(MeanRow(vsHp, 0, quarter, kVsScreen.mH), MeanRow(vsHp, width - quarter, width, kVsScreen.mH) + 10.0);
}

// With full key tracking the S5 screen draws the filter where the played key puts it: three
// octaves up from C3 to C6 move the knee by three of the axis's ten octaves; with tracking off a
// key moves nothing. The LFO card beside it draws one period of its summed waves: a saw alone
// rises across the well, a square alone sits low, then high.
TEST(SolvaneHostFilterScreens, KeyTrackingMovesTheS5CurveAndTheLfoShowsItsWaves)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::OwnBundle bundle;
    const std::string events = bundle.File("events.txt");
    SolvaneTest::WriteBytes(events, "0 set CUTOFF_FILTER 0.35\n0 set RESONANCE_FILTER 0\n0 set KEYB_FILTER 1\n"
                                    "0 set SAW_LFO 1\n0 set SQUARE_LFO 0\n0 set TRIANGLE_LFO 0\n"
                                    "4.4 set KEYB_FILTER 0\n4.4 set SAW_LFO 0\n4.4 set SQUARE_LFO 1\n");
    const std::vector<std::pair<std::string, double>> grabs = {
        {"c3.ppm", 1.9}, {"c6.ppm", 4.0}, {"untracked.ppm", 6.2}};
    std::string arguments = "--events '" + events + "'";
    for (const auto& [name, time] : grabs)
        arguments += " --editor-event '" + std::to_string(time) + " grab " + bundle.File(name) + "'";
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostTool(
        SOLVANE_XVFB_RUN, "-a -s '-screen 0 1600x1200x24 -nolisten tcp +extension GLX' '" +
                        std::string(SOLVANE_VST3_HOST_TOOL) + "' --realtime --editor " + arguments +
                        " --note 0.1,48,2.2,100 --note 2.4,84,1.8,100 --note 4.6,48,1.8,100 --tail 6.6 '" +
                        bundle.Path() + "' '" + bundle.File("out.wav") + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    ASSERT_NE(run.mOutput.find("editor open 1200 x 780"), std::string::npos) << run.mOutput;
    std::vector<SolvaneTest::Picture> pictures;
    for (const auto& grab : grabs)
    {
        pictures.push_back(SolvaneTest::ReadPpm(bundle.File(grab.first)));
        ASSERT_GT(pictures.back().mWidth, 0) << grab.first;
    }
    const int c3 = Knee(CurveIn(pictures[0], kS5Screen, kAmber), 12.0);
    const int c6 = Knee(CurveIn(pictures[1], kS5Screen, kAmber), 12.0);
    const int untracked = Knee(CurveIn(pictures[2], kS5Screen, kAmber), 12.0);
    std::printf("S5 knee at C3 column %d, at C6 %d, untracked at C3 %d of %d\n", c3, c6, untracked, kS5Screen.mW);
    // Three octaves are 0.9 of the axis's three decades: 30 % of the width.
    EXPECT_NEAR(c6 - c3, 0.3 * kS5Screen.mW, 0.05 * kS5Screen.mW);
    // Untracked, C3 draws the knob's own cutoff, an octave above where tracked C3 put it.
    EXPECT_NEAR(untracked - c3, 0.1 * kS5Screen.mW, 0.04 * kS5Screen.mW);

    // The LFO's well at 80 %, inside its rounded corners.
    constexpr Area kLfoWell{1068, 502, 110, 67};
    const Curve saw = CurveIn(pictures[1], kLfoWell, kAmber);
    const Curve square = CurveIn(pictures[2], kLfoWell, kAmber);
    EXPECT_GT(saw.mFound, kLfoWell.mW * 3 / 4);
    EXPECT_LT(saw.mFullest, kLfoWell.mH / 3);
    const std::size_t quarter = static_cast<std::size_t>(kLfoWell.mW / 4);
    const std::size_t width = static_cast<std::size_t>(kLfoWell.mW);
    const double sawLeft = MeanRow(saw, 0, quarter, kLfoWell.mH);
    const double sawRight = MeanRow(saw, width - quarter, width, kLfoWell.mH);
    const double squareLeft = MeanRow(square, 0, quarter, kLfoWell.mH);
    const double squareRight = MeanRow(square, width - quarter, width, kLfoWell.mH);
    std::printf("LFO saw rows %.1f .. %.1f, square rows %.1f .. %.1f of %d\n", sawLeft, sawRight, squareLeft,
                squareRight, kLfoWell.mH);
    EXPECT_GT(sawLeft, sawRight + kLfoWell.mH / 3);
    EXPECT_GT(squareLeft, squareRight + kLfoWell.mH / 2);
}
#endif
