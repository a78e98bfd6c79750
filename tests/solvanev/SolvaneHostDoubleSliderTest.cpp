// A "doublemodfader" bar of a GUI document in the built plug-in (tools/vst3-host --editor): the
// bar on CUTOFF_FILTER with its secondary parameter CUTOFF_FINE_FILTER and the modulation
// amount MATRIX_AMOUNT1, shown in assign mode from the start. A shift drag that starts on the
// thumb edits only the fine parameter in the host; the snapshot shows the bar, the amount's
// span, the thumb and the secondary marker on top.
#include "FixtureDocumentBundle.h"
#include "HostToolRun.h"
#include "PpmPicture.h"

#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
constexpr uint32_t kBar = 0x3070C0u;
constexpr uint32_t kAmount = 0x40E040u;
constexpr uint32_t kThumb = 0xF0F0F0u;
constexpr uint32_t kSecondary = 0xFF00FFu;

constexpr const char* kDocument =
    "<rootnode><database instruments=\"Solvane\"/>"
    "<components x=\"0\" y=\"0\" w=\"800\" h=\"480\" bg-color=\"0xFF202020\">"
    "<softbar title=\"Cutoff\" type=\"doublemodfader\" param=\"CUTOFF_FILTER\" x=\"100\" y=\"100\" w=\"40\" h=\"200\" "
    "bg-color=\"0xFF3070C0\" fg-color=\"0xFF3070C0\" mod-assign-always-on=\"1\" mod-color=\"0xFF40E040\" "
    "fader-size=\"10\" fader-color=\"0xFFF0F0F0\" show-both-params=\"1\" secondary-color=\"0xFFFF00FF\">"
    "<multiple_params param=\"CUTOFF_FINE_FILTER\" title=\"secondary\"/>"
    "<multiple_params param=\"MATRIX_AMOUNT1\" title=\"mod-amount\"/></softbar>"
    "</components></rootnode>";

// The values the plug-in reported on its "edit value" lines that name the parameter (the host's
// own settings excluded).
std::vector<double> ValuesOf(const std::string& output, const std::string& name)
{
    std::vector<double> values;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("edit value ", 0) != 0 || line.find("\"" + name + "\"") == std::string::npos ||
            line.find(" by plug-in") == std::string::npos)
            continue;
        const std::size_t close = line.find('"', line.find('"') + 1);
        values.push_back(std::strtod(line.c_str() + close + 1, nullptr));
    }
    return values;
}

long CountOf(const std::string& output, const std::string& prefix, const std::string& name)
{
    long count = 0;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        count += line.rfind(prefix, 0) == 0 && line.find("\"" + name + "\"") != std::string::npos ? 1 : 0;
    return count;
}

// Pixels of a colour inside the bar's box, and the rows where they are. Blended: the colour
// counts also where a one-pixel line falls over two rows, its strong channels well above its
// empty ones.
struct Seen
{
    int mCount = 0;
    int mTop = 100000;
    int mBottom = -1;
};

bool Shows(uint32_t pixel, uint32_t colour)
{
    int strong = 255;
    int empty = 0;
    for (const int shift : {16, 8, 0})
    {
        const int seen = static_cast<int>((pixel >> shift) & 0xFFu);
        if (((colour >> shift) & 0xFFu) >= 0x80u)
            strong = std::min(strong, seen);
        else
            empty = std::max(empty, seen);
    }
    return strong - empty > 60;
}

Seen Look(const SolvaneTest::Picture& picture, uint32_t colour, bool blended = false)
{
    Seen seen;
    for (int y = 100; y < 300; ++y)
        for (int x = 100; x < 140; ++x)
            if (blended ? Shows(SolvaneTest::PixelAt(picture, x, y), colour) : SolvaneTest::PixelAt(picture, x, y) == colour)
            {
                ++seen.mCount;
                seen.mTop = std::min(seen.mTop, y);
                seen.mBottom = std::max(seen.mBottom, y);
            }
    return seen;
}

std::string Snapshot(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(SOLVANE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}
}

TEST(SolvaneHostDoubleSlider, AShiftDragOnTheThumbEditsOnlyTheFineParameterAndTheSnapshotShowsAllFour)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::TempDir dir;
    const std::string bundle = SolvaneTest::MakeFixtureDocumentBundle(dir.Path(), kDocument);
    const std::string snapshot = Snapshot("DoubleModFaderShiftDragged.ppm");
    // The thumb of CUTOFF_FILTER at 0.5 spans rows 195..205; 50 pixels up at the coarse 0.004.
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostTool(
        SOLVANE_XVFB_RUN, "-a -s '-screen 0 1280x1024x24 -nolisten tcp' '" + std::string(SOLVANE_VST3_HOST_TOOL) +
                        "' --realtime --editor --watch-edits --set CUTOFF_FILTER=0.5 --set CUTOFF_FINE_FILTER=0.25 "
                        "--set MATRIX_AMOUNT1=0.75 --editor-event '1.0 shift+drag 120 200 120 150' --tail 2 --block 256 "
                        "--editor-snapshot '" + snapshot + "' '" + bundle + "' '" + (dir.Path() / "out.wav").string() + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    const std::vector<double> fine = ValuesOf(run.mOutput, "CUTOFF_FINE_FILTER");
    ASSERT_FALSE(fine.empty()) << run.mOutput;
    EXPECT_NEAR(fine.back(), 0.45, 0.01) << run.mOutput;
    EXPECT_EQ(CountOf(run.mOutput, "edit begin ", "CUTOFF_FINE_FILTER"), 1) << run.mOutput;
    EXPECT_EQ(CountOf(run.mOutput, "edit end ", "CUTOFF_FINE_FILTER"), 1) << run.mOutput;
    // The main parameter and the amount are left alone: no gesture, no value from the plug-in.
    for (const char* other : {"CUTOFF_FILTER", "MATRIX_AMOUNT1"})
    {
        SCOPED_TRACE(other);
        EXPECT_EQ(CountOf(run.mOutput, "edit begin ", other), 0) << run.mOutput;
        EXPECT_TRUE(ValuesOf(run.mOutput, other).empty()) << run.mOutput;
    }

    const SolvaneTest::Picture picture = SolvaneTest::ReadPpm(snapshot);
    const Seen bar = Look(picture, kBar);
    const Seen amount = Look(picture, kAmount);
    const Seen thumb = Look(picture, kThumb);
    const Seen secondary = Look(picture, kSecondary, true);
    EXPECT_GT(bar.mCount, 1000) << snapshot;
    // The amount 0.75 spans half the range upwards from 0.5: rows 100 to about 200.
    EXPECT_GT(amount.mCount, 200) << snapshot;
    EXPECT_LT(amount.mTop, 110) << snapshot;
    EXPECT_GT(amount.mBottom, 185) << snapshot;
    // The thumb at 0.5, the fine marker at 0.45 a little below it, drawn over everything.
    EXPECT_GT(thumb.mCount, 100) << snapshot;
    EXPECT_GE(thumb.mTop, 190) << snapshot;
    EXPECT_LE(thumb.mBottom, 210) << snapshot;
    EXPECT_GT(secondary.mCount, 10) << snapshot;
    EXPECT_GT(secondary.mTop, 195) << snapshot;
    EXPECT_LT(secondary.mBottom, 225) << snapshot;
}
#endif
