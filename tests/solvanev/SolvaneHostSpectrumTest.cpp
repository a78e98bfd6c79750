// Spectrum displays in a GUI document of the built plug-in, as JUCE's own VST 3 hosting opens it
// (tools/vst3-host --realtime --editor): the part's rendered output reaches them through their
// stream parameters. A chord shows in the curve, plain, shaded-fill and outlined modes (the
// snapshot is looked at); a saw at 110 Hz drawn as shaded columns, whose brightness is the
// column's level, shows its first ten harmonics in their columns, and a lower cutoff lowers
// what lies above it.
#include "FixtureDocumentBundle.h"
#include "HostToolRun.h"
#include "PpmPicture.h"

#include "common/FileBytes.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
constexpr const char* kModes = R"(<rootnode><database instruments="Solvane"/>
  <components x="0" y="0" w="1020" h="700">
    <spectrum title="Curve" x="10" y="10" w="1000" h="160" display-mode="curve" min-db="-120"
              spectrum-color="0xFF21DD98" frequency-labels-on-top="0">
      <multiple_params param="ScopeStream"/>
    </spectrum>
    <spectrum title="Plain" x="10" y="180" w="1000" h="160" display-mode="plain-curve" min-db="-120"
              spectrum-color="0xFFF0A23C" frequency-axis="lin">
      <multiple_params param="GLScopeStream"/>
    </spectrum>
    <spectrum title="Shaded" x="10" y="350" w="1000" h="160" display-mode="curve-gradient" min-db="-120"
              spectrum-color="0xFF4080FF" want-exp-alpha-mapping="1">
      <multiple_params param="TracerStreamL"/>
    </spectrum>
    <spectrum title="Outlined" x="10" y="520" w="1000" h="160" display-mode="plain-curve-outlined" min-db="-120"
              spectrum-color="0x80FF4040" spectrum-outline-color="0xFFFFFFFF" flip-curve="1">
      <multiple_params param="TracerStreamR"/>
    </spectrum>
  </components>
</rootnode>)";

// Shaded columns in pure red over -90 .. -30 dB, 20 Hz to 22050 Hz on a log axis: the red of a
// column rises with its level. No frequency labels, so no lines are cut short. A curve of the
// same signal below it, to look at.
constexpr const char* kColumns = R"(<rootnode><database instruments="Solvane"/>
  <components x="0" y="0" w="1020" h="430">
    <spectrum title="Columns" x="10" y="10" w="1000" h="200" display-mode="gradient" min-db="-90" max-db="-30"
              min-frequency="20" spectrum-color="0xFFFF0000" grid-color="0xFF000040"
              grid-highlight-color="0xFF000080" display-frequency-labels="0">
      <multiple_params param="ScopeStream"/>
    </spectrum>
    <spectrum title="Curve" x="10" y="220" w="1000" h="200" min-db="-120" max-db="0" min-frequency="20"
              spectrum-color="0xFF21DD98">
      <multiple_params param="GLScopeStream"/>
    </spectrum>
  </components>
</rootnode>)";

constexpr int kLeft = 10;
constexpr int kWidth = 1000;

std::string Snapshot(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(SOLVANE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

// Plays the events with the document in the editor and grabs the editor at 2.5 s.
SolvaneTest::Picture Play(const std::string& document, const std::string& events, const std::string& settings,
                          const std::string& name)
{
    SolvaneTest::TempDir dir;
    const std::string bundle = SolvaneTest::MakeFixtureDocumentBundle(dir.Path(), document);
    const std::string eventsFile = (dir / "events.txt").string();
    SolvaneTest::WriteBytes(eventsFile, events);
    const std::string snapshot = Snapshot(name);
    std::filesystem::remove(snapshot);
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostTool(
        SOLVANE_XVFB_RUN, "-a -s '-screen 0 1600x1200x24 -nolisten tcp +extension GLX' '" +
                        std::string(SOLVANE_VST3_HOST_TOOL) + "' --realtime --rate 48000 --editor --events '" +
                        eventsFile + "' " + settings + " --tail 2.5 --editor-event '2.5 grab " + snapshot + "' '" +
                        bundle + "' '" + (dir / "out.wav").string() + "'");
    EXPECT_EQ(run.mExit, 0) << run.mOutput;
    EXPECT_EQ(run.mOutput.find("already has a reader"), std::string::npos) << run.mOutput;
    return SolvaneTest::ReadPpm(snapshot);
}

// The column of a frequency on the log axis from 20 Hz to 22050 Hz.
int ColumnOf(double hz)
{
    return static_cast<int>(std::lround((kWidth - 1) * std::log10(hz / 20.0) / std::log10(22050.0 / 20.0)));
}

// The red of a picture column half way down the shaded display: the column's level over the
// editor's background.
int RedAt(const SolvaneTest::Picture& picture, int column)
{
    return static_cast<int>((SolvaneTest::PixelAt(picture, kLeft + column, 110) >> 16) & 0xFF);
}

// The brightest of a few columns about a frequency (a harmonic's peak spans several).
int PeakAround(const SolvaneTest::Picture& picture, double hz)
{
    const int c = ColumnOf(hz);
    int best = 0;
    for (int x = std::max(c - 2, 0); x <= std::min(c + 2, kWidth - 1); ++x)
        best = std::max(best, RedAt(picture, x));
    return best;
}

// The mean red over a band of columns.
double MeanRed(const SolvaneTest::Picture& picture, double fromHz, double toHz)
{
    double sum = 0.0;
    int n = 0;
    for (int x = ColumnOf(fromHz); x <= ColumnOf(toHz); ++x, ++n)
        sum += RedAt(picture, x);
    return n > 0 ? sum / n : 0.0;
}

bool HaveXvfb()
{
    return std::system("command -v Xvfb > /dev/null 2>&1") == 0;
}
}

TEST(SolvaneHostSpectrum, AChordShowsInEveryCurveMode)
{
    if (!HaveXvfb())
        GTEST_SKIP() << "Xvfb is not installed";
    const SolvaneTest::Picture picture = Play(kModes, "0.3 on 57 100\n0.3 on 61 100\n0.3 on 64 100\n", "", "SpectrumModes.ppm");
    ASSERT_GT(picture.mWidth, 0);
    // Each display shows its own hue over many columns: green, orange, blue, and the outlined
    // one's red fill.
    const struct
    {
        const char* mWhat;
        int mTop;
        int mChannel; // 0 red, 1 green, 2 blue: the one that must stand out
        int mColumns;
    } displays[] = {
        {"curve", 10, 1, 200},
        // The chord's partials reach a few kHz: on the linear axis that is the left part only.
        {"plain", 180, 0, 40},
        // The exponential alpha mapping leaves only the loudest partials visible.
        {"shaded", 350, 2, 10},
        {"outlined", 520, 0, 200},
    };
    for (const auto& d : displays)
    {
        int columns = 0;
        for (int x = kLeft; x < kLeft + kWidth; ++x)
        {
            bool found = false;
            for (int y = d.mTop; y < d.mTop + 160 && !found; ++y)
            {
                const uint32_t p = SolvaneTest::PixelAt(picture, x, y);
                const int c[3] = {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                                  static_cast<int>(p & 0xFF)};
                const int others = std::max(c[(d.mChannel + 1) % 3], c[(d.mChannel + 2) % 3]);
                found = c[d.mChannel] > others + 2;
            }
            columns += found ? 1 : 0;
        }
        EXPECT_GT(columns, d.mColumns) << d.mWhat;
    }
    // The curve in its own colour (0xFF21DD98), not dimmed by the editor's image laid over the
    // OpenGL frame.
    int greenest = 0;
    for (int x = kLeft; x < kLeft + kWidth; ++x)
        for (int y = 10; y < 170; ++y)
            greenest = std::max(greenest, static_cast<int>((SolvaneTest::PixelAt(picture, x, y) >> 8) & 0xFF));
    EXPECT_GT(greenest, 0xC0);
}

TEST(SolvaneHostSpectrum, ASawShowsItsHarmonicsAndTheCutoffLowersTheTop)
{
    if (!HaveXvfb())
        GTEST_SKIP() << "Xvfb is not installed";
    // A2, 110 Hz, on the default patch (oscillator A a saw), the filter open, then nearly shut.
    const std::string note = "0.2 on 45 100\n";
    const SolvaneTest::Picture open = Play(kColumns, note, "--set CUTOFF_FILTER=1", "SpectrumSawOpen.ppm");
    const SolvaneTest::Picture shut = Play(kColumns, note, "--set CUTOFF_FILTER=0.45", "SpectrumSawShut.ppm");
    ASSERT_GT(open.mWidth, 0);
    ASSERT_GT(shut.mWidth, 0);
    for (int k = 1; k <= 10; ++k)
    {
        const int peak = PeakAround(open, 110.0 * k);
        // Half way between two harmonics the window's leakage is far down.
        const int valley = RedAt(open, ColumnOf(110.0 * (k + 0.5)));
        EXPECT_GT(peak - valley, 4) << "harmonic " << k << " at column " << ColumnOf(110.0 * k);
    }
    // Shut: the octaves above the cutoff darken much more than the fundamental.
    const double top = MeanRed(open, 3000.0, 6000.0) - MeanRed(shut, 3000.0, 6000.0);
    const int bottom = PeakAround(open, 110.0) - PeakAround(shut, 110.0);
    EXPECT_GT(top, 4.0) << "the level above the cutoff";
    EXPECT_LT(bottom, top / 2.0) << "the fundamental";
}
#endif
