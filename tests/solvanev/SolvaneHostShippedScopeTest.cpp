// The shipped editor's output scope in the keyboard strip, in JUCE's VST 3 hosting
// (tools/vst3-host --editor --realtime) on an X server of its own: while a note plays it draws a
// wave across its width, and once the instrument is silent again a flat line.
//
// At 80% the scope lies at (1093, 629) .. (1179, 712) of the window.
#include "HostToolRun.h"
#include "PpmPicture.h"
#include "SolvanePluginHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
// The scope's trace colour.
constexpr uint32_t kTrace = 0x21DD98;

struct Trace
{
    int mColumns = 0;
    int mSpread = 0;
};

// Inside the scope, clear of its rounded corners: the columns that hold the trace and the rows
// it spans.
Trace TraceIn(const SolvaneTest::Picture& picture)
{
    Trace t;
    int lowest = 10000;
    int highest = -1;
    for (int x = 1096; x < 1176; ++x)
    {
        bool found = false;
        for (int y = 631; y < 710; ++y)
            if (SolvaneTest::PixelAt(picture, x, y) == kTrace)
            {
                found = true;
                lowest = std::min(lowest, y);
                highest = std::max(highest, y);
            }
        t.mColumns += found ? 1 : 0;
    }
    t.mSpread = highest < 0 ? 0 : highest - lowest;
    return t;
}
}

TEST(SolvaneHostShippedScope, ANoteDrawsAWaveAndSilenceAFlatLine)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::OwnBundle bundle;
    const std::string playing = bundle.File("playing.ppm");
    const std::string silent = bundle.File("silent.ppm");
    // A3 held from 0.3 s to 3.3 s; Init is silent 150 ms after the key goes up, the second
    // picture comes two seconds later.
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostTool(
        SOLVANE_XVFB_RUN, "-a -s '-screen 0 1600x1200x24 -nolisten tcp' '" + std::string(SOLVANE_VST3_HOST_TOOL) +
                        "' --realtime --editor --note 0.3,57,3.0,100 --editor-event '2.5 grab " + playing +
                        "' --editor-event '5.5 grab " + silent + "' --tail 3.0 '" + bundle.Path() + "' '" +
                        bundle.File("out.wav") + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    ASSERT_NE(run.mOutput.find("editor open 1200 x 780"), std::string::npos) << run.mOutput;
    if (const char* keep = std::getenv("SOLVANE_TEST_SNAPSHOT_DIR"); keep != nullptr)
        for (const std::string& name : {playing, silent})
            std::filesystem::copy_file(name, std::string(keep) + "/scope-" + std::filesystem::path(name).filename().string(),
                                       std::filesystem::copy_options::overwrite_existing);
    const Trace wave = TraceIn(SolvaneTest::ReadPpm(playing));
    const Trace flat = TraceIn(SolvaneTest::ReadPpm(silent));
    std::printf("playing: trace in %d columns over %d rows; silent: %d columns over %d rows\n", wave.mColumns,
                wave.mSpread, flat.mColumns, flat.mSpread);
    EXPECT_GT(wave.mColumns, 60);
    EXPECT_GT(wave.mSpread, 8);
    EXPECT_GT(flat.mColumns, 60);
    EXPECT_LE(flat.mSpread, 3);
}
#endif
