// Stepped and hide-and-vary sliders of a GUI document in the built plug-in (tools/vst3-host
// --editor): "discretized" knobs with five steps on CUTOFF_FILTER and CUTOFF_FINE_FILTER dragged
// with pointer events the X server generates, and "hiddenandvarying" sliders on RESONANCE_FILTER
// (at its default: covered) and KEYB_FILTER (away from its default: its ring faded by distance).
#include "FixtureDocumentBundle.h"
#include "HostToolRun.h"
#include "PpmPicture.h"

#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
constexpr uint32_t kRing = 0x3070C0u;
constexpr uint32_t kHidden = 0x555555u;

constexpr const char* kDocument =
    "<rootnode><database instruments=\"Solvane\"/>"
    "<components x=\"0\" y=\"0\" w=\"800\" h=\"480\" bg-color=\"0xFF202020\">"
    "<softknob title=\"Cutoff\" type=\"discretized\" steps=\"5\" param=\"CUTOFF_FILTER\" x=\"100\" y=\"100\" "
    "w=\"160\" h=\"160\" bg-color=\"0xFF3070C0\" fg-color=\"0xFFF0A23C\" ring-thickness=\"0.2\" radius=\"0.9\"/>"
    "<softknob title=\"Fine\" type=\"discretized\" steps=\"5\" param=\"CUTOFF_FINE_FILTER\" x=\"300\" y=\"100\" "
    "w=\"160\" h=\"160\" bg-color=\"0xFF3070C0\" fg-color=\"0xFFF0A23C\" ring-thickness=\"0.2\" radius=\"0.9\"/>"
    "<softbar title=\"Resonance\" type=\"hiddenandvarying\" param=\"RESONANCE_FILTER\" x=\"500\" y=\"100\" w=\"40\" "
    "h=\"200\" bg-color=\"0xFF3070C0\" fg-color=\"0xFFF0A23C\"/>"
    "<softknob title=\"Keyboard\" type=\"hiddenandvarying\" param=\"KEYB_FILTER\" x=\"600\" y=\"100\" w=\"160\" "
    "h=\"160\" bg-color=\"0xFF3070C0\" fg-color=\"0xFFF0A23C\" ring-thickness=\"0.2\" radius=\"0.9\"/>"
    "</components></rootnode>";

// The values the plug-in (not the host) set on the parameter.
std::vector<double> PluginValuesOf(const std::string& output, const std::string& name)
{
    std::vector<double> values;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("edit value ", 0) != 0 || line.find("\"" + name + "\"") == std::string::npos ||
            line.find(" by host") != std::string::npos)
            continue;
        const std::size_t close = line.rfind('"');
        values.push_back(std::strtod(line.c_str() + close + 1, nullptr));
    }
    return values;
}

std::set<long> Distinct(const std::vector<double>& values)
{
    std::set<long> distinct;
    for (const double v : values)
        distinct.insert(std::lround(v * 10000.0));
    return distinct;
}

int CountColour(const SolvaneTest::Picture& picture, uint32_t colour, int x0, int y0, int x1, int y1, int tolerance)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const uint32_t p = SolvaneTest::PixelAt(picture, x, y);
            bool near = true;
            for (int shift : {16, 8, 0})
                near = near && std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF)) <=
                                   tolerance;
            count += near ? 1 : 0;
        }
    return count;
}

std::string Snapshot(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(SOLVANE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}
}

TEST(SolvaneHostSlider, DiscretizedKnobsSendOnlyTheirStepsAndHiddenSlidersRecede)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::TempDir dir;
    const std::string bundle = SolvaneTest::MakeFixtureDocumentBundle(dir.Path(), kDocument);
    const std::string snapshot = Snapshot("SteppedAndHiddenSliders.ppm");
    // Each knob dragged 240 px up from the bottom of its travel, in ten steps.
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostTool(
        SOLVANE_XVFB_RUN, "-a -s '-screen 0 1280x1024x24 -nolisten tcp' '" + std::string(SOLVANE_VST3_HOST_TOOL) +
                        "' --realtime --editor --watch-edits --set CUTOFF_FILTER=0 --set CUTOFF_FINE_FILTER=0 "
                        "--set RESONANCE_FILTER=0.5 --set KEYB_FILTER=0.5 "
                        "--editor-event '1.0 drag 180 250 180 10' --editor-event '2.0 drag 380 250 380 10' "
                        "--tail 3 --block 256 --editor-snapshot '" +
                        snapshot + "' '" + bundle + "' '" + (dir.Path() / "out.wav").string() + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;

    // The fine cutoff's plain range -100..100 in steps of 50: the quarters, and nothing else.
    const std::vector<double> fine = PluginValuesOf(run.mOutput, "CUTOFF_FINE_FILTER");
    ASSERT_FALSE(fine.empty()) << run.mOutput;
    const std::set<long> quarters = {0, 2500, 5000, 7500, 10000};
    for (const long v : Distinct(fine))
        EXPECT_EQ(quarters.count(v), 1u) << v / 10000.0 << "\n" << run.mOutput;
    EXPECT_GE(Distinct(fine).size(), 3u) << run.mOutput;
    EXPECT_NEAR(fine.back(), 1.0, 1e-4) << run.mOutput;

    // The cutoff's curve puts its five plain steps elsewhere, but there are no more than five.
    const std::vector<double> cutoff = PluginValuesOf(run.mOutput, "CUTOFF_FILTER");
    ASSERT_FALSE(cutoff.empty()) << run.mOutput;
    EXPECT_LE(Distinct(cutoff).size(), 5u) << run.mOutput;
    EXPECT_GE(Distinct(cutoff).size(), 2u) << run.mOutput;

    // Resonance sits at its default: its bar is covered in the hiding grey. The keyboard knob at
    // 0.5, the alpha origin, has its ring at half alpha over the background.
    const SolvaneTest::Picture picture = SolvaneTest::ReadPpm(snapshot);
    ASSERT_GT(picture.mWidth, 0) << snapshot;
    EXPECT_GT(CountColour(picture, kHidden, 500, 100, 540, 300, 0), 7000) << snapshot;
    EXPECT_EQ(CountColour(picture, kRing, 500, 100, 540, 300, 0), 0) << snapshot;
    EXPECT_EQ(CountColour(picture, kRing, 600, 100, 760, 260, 2), 0) << snapshot;
    EXPECT_GT(CountColour(picture, 0x284870u, 600, 100, 760, 260, 3), 1000) << snapshot;
}
#endif
