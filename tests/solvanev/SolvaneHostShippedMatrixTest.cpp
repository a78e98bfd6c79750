// The shipped editor's modulation matrix in JUCE's VST 3 hosting (tools/vst3-host --editor
// --realtime) on an X server of its own, in the VS mode: MODULATION's "Edit Routes" opens the
// grid, and an X pointer click on the cell of the velocity row and the VS cutoff column routes
// the note's velocity to the filter. A high note held through it sounds louder once the route is
// there (measured on the rendered output), and the cell shows lit.
//
// At 80%: the MODULATION tab at (319, 59), "Edit Routes" at (1124, 136); the grid, centred on the
// editor, has its cell of row r and column c (from 0) at (0.8 (417 + 30 c), 0.8 (418 + 26 r)).
#include "HostToolRun.h"
#include "PpmPicture.h"
#include "SolvanePluginHost.h"

#include "common/FileBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
int Distance(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int shift : {0, 8, 16})
        d += std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF));
    return d;
}

// The RMS level of both channels between two times.
double Level(const SolvaneTest::Wav& wav, double from, double to)
{
    const auto first = static_cast<std::size_t>(from * wav.mRate);
    const auto last = std::min(wav.mLeft.size(), static_cast<std::size_t>(to * wav.mRate));
    double sum = 0.0;
    std::size_t n = 0;
    for (std::size_t i = first; i < last; ++i, ++n)
        sum += wav.mLeft[i] * wav.mLeft[i] + wav.mRight[i] * wav.mRight[i];
    return n == 0 ? 0.0 : std::sqrt(sum / (2.0 * static_cast<double>(n)));
}
}

TEST(SolvaneHostShippedMatrix, AClickOnACellRoutesTheSourceAndTheSoundChanges)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::OwnBundle bundle;
    // Row 4 (velocity, from 0: 3), column 6 (VS cutoff): the factory Init routes the keyboard there
    // already, not the velocity.
    const int x = static_cast<int>(std::lround(0.8 * (417 + 30 * 6)));
    const int y = static_cast<int>(std::lround(0.8 * (418 + 26 * 3)));
    const std::string cell = std::to_string(x) + " " + std::to_string(y);
    // The VS instrument alone, its filter nearly closed and the velocity row's amount at +100 %.
    const std::string settings = "--set SYNTH_MODE=0.5 --set VS_FILTER_CUT=0.3 --set VS_FILTER_REZ=0 --set MATRIX_AMOUNT4=1";
    const std::string before = bundle.File("before.ppm");
    const std::string after = bundle.File("after.ppm");
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostTool(
        SOLVANE_XVFB_RUN, "-a -s '-screen 0 1600x1200x24 -nolisten tcp' '" + std::string(SOLVANE_VST3_HOST_TOOL) +
                        "' --realtime --editor " + settings +
                        " --editor-event '1.0 click 319 59' --editor-event '2.0 click 1124 136'"
                        " --editor-event '3.5 grab " + before + "' --editor-event '4.0 click " + cell +
                        "' --editor-event '6.0 grab " + after + "' --note 0.2,84,8.5,100 --tail 9 '" + bundle.Path() +
                        "' '" + bundle.File("out.wav") + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    ASSERT_NE(run.mOutput.find("editor open 1200 x 780"), std::string::npos) << run.mOutput;
    if (const char* keep = std::getenv("SOLVANE_TEST_SNAPSHOT_DIR"); keep != nullptr)
        for (const std::string& name : {before, after})
            std::filesystem::copy_file(name, std::string(keep) + "/matrix-" + std::filesystem::path(name).filename().string(),
                                       std::filesystem::copy_options::overwrite_existing);

    // The cell: off before the click, lit after (the cells' colours, the violet of the page).
    const uint32_t lit = 0xB07BE0;
    const uint32_t off = SolvaneTest::PixelAt(SolvaneTest::ReadPpm(before), x, y);
    const uint32_t on = SolvaneTest::PixelAt(SolvaneTest::ReadPpm(after), x, y);
    std::printf("cell at %s: %06x before, %06x after\n", cell.c_str(), off, on);
    EXPECT_GT(Distance(off, lit), 150) << std::hex << off;
    EXPECT_LT(Distance(on, lit), 90) << std::hex << on;

    // The velocity opens the filter: the high note, heavily filtered before, comes through.
    const SolvaneTest::Wav wav = SolvaneTest::ReadWav(bundle.File("out.wav"));
    ASSERT_GT(wav.mRate, 0);
    const double quiet = Level(wav, 2.5, 3.5);
    const double open = Level(wav, 5.5, 7.5);
    std::printf("level %.5f before the route, %.5f after (%.1f dB)\n", quiet, open, 20.0 * std::log10(open / quiet));
    EXPECT_GT(quiet, 0.0) << "the note is not heard at all";
    EXPECT_GT(open, 2.0 * quiet);
}
#endif
