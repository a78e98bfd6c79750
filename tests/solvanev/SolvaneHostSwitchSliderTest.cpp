// A "switch" knob of a GUI document in the built plug-in (tools/vst3-host --editor): the knob on
// CUTOFF_FILTER with its switch on RELEASE_ON (started off, its default being on, and the cutoff at
// 0.6, as the editor's first report of the switch parks it at 0). Dragged on past
// its minimum it sets RELEASE_ON in the host and hides the knob; host automation of RELEASE_ON
// hides and shows it again.
#include "FixtureDocumentBundle.h"
#include "HostToolRun.h"
#include "PpmPicture.h"

#include "common/FileBytes.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
constexpr uint32_t kRingColour = 0x3070C0u;

constexpr const char* kDocument =
    "<rootnode><database instruments=\"Solvane\"/>"
    "<components x=\"0\" y=\"0\" w=\"800\" h=\"480\" bg-color=\"0xFF202020\">"
    "<label title=\"Caption\" x=\"0\" y=\"60\" w=\"400\" h=\"30\" text=\"Cutoff, the release switch below it\" "
    "text-color=\"0xFFFFFFFF\" font=\"Inter-SemiBold.ttf\" fontsize=\"16\"/>"
    "<softknob title=\"Cutoff\" type=\"switch\" param=\"CUTOFF_FILTER\" x=\"100\" y=\"100\" w=\"200\" h=\"200\" "
    "bg-color=\"0xFF3070C0\" fg-color=\"0xFFF0A23C\" ring-thickness=\"0.2\" radius=\"0.9\">"
    "<multiple_params param=\"RELEASE_ON\" title=\"Switch\"/></softknob>"
    "</components></rootnode>";

// The values of the "edit value" lines that name the parameter, with who set them.
std::vector<std::pair<double, std::string>> ValuesOf(const std::string& output, const std::string& name)
{
    std::vector<std::pair<double, std::string>> values;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("edit value ", 0) != 0 || line.find("\"" + name + "\"") == std::string::npos)
            continue;
        const std::size_t close = line.rfind('"');
        char* end = nullptr;
        const double value = std::strtod(line.c_str() + close + 1, &end);
        values.push_back({value, line.find(" by host") != std::string::npos ? "host" : "plug-in"});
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

// Pixels of the knob's ring colour inside its box.
int RingPixels(const std::string& snapshot)
{
    const SolvaneTest::Picture picture = SolvaneTest::ReadPpm(snapshot);
    int count = 0;
    for (int y = 100; y < 300; ++y)
        for (int x = 100; x < 300; ++x)
            count += SolvaneTest::PixelAt(picture, x, y) == kRingColour ? 1 : 0;
    return count;
}

std::string Snapshot(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(SOLVANE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

SolvaneTest::ToolRun RunWithEditor(const std::filesystem::path& dir, const std::string& bundle, const std::string& arguments,
                         const std::string& snapshot)
{
    return SolvaneTest::RunHostTool(
        SOLVANE_XVFB_RUN, "-a -s '-screen 0 1280x1024x24 -nolisten tcp' '" + std::string(SOLVANE_VST3_HOST_TOOL) +
                        "' --realtime --editor --watch-edits --set RELEASE_ON=0 --set CUTOFF_FILTER=0.6 " + arguments + " --block 256 --editor-snapshot '" +
                        snapshot + "' '" + bundle + "' '" + (dir / "out.wav").string() + "'");
}
}

TEST(SolvaneHostSlider, ASwitchKnobDraggedPastItsEndSetsTheSwitchAndAutomationHidesIt)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::TempDir dir;
    const std::string bundle = SolvaneTest::MakeFixtureDocumentBundle(dir.Path(), kDocument);

    // 220 pixels down from 0.6 in ten steps of 22 (0.088 each): the value reaches 0 at the
    // seventh step, the ninth is 0.176 past the end.
    const std::string dragged = Snapshot("SwitchKnobDraggedOn.ppm");
    const SolvaneTest::ToolRun drag =
        RunWithEditor(dir.Path(), bundle, "--editor-event '1.0 drag 200 120 200 340' --tail 2", dragged);
    ASSERT_EQ(drag.mExit, 0) << drag.mOutput;
    const auto cutoff = ValuesOf(drag.mOutput, "CUTOFF_FILTER");
    const auto release = ValuesOf(drag.mOutput, "RELEASE_ON");
    ASSERT_FALSE(cutoff.empty()) << drag.mOutput;
    ASSERT_FALSE(release.empty()) << drag.mOutput;
    EXPECT_NEAR(cutoff.back().first, 0.0, 1e-6) << drag.mOutput;
    EXPECT_NEAR(release.back().first, 1.0, 1e-6) << drag.mOutput;
    EXPECT_EQ(release.back().second, "plug-in");
    // The switch's own edit gesture around its value.
    EXPECT_EQ(CountOf(drag.mOutput, "edit begin ", "RELEASE_ON"), 1) << drag.mOutput;
    EXPECT_EQ(CountOf(drag.mOutput, "edit end ", "RELEASE_ON"), 1) << drag.mOutput;
    EXPECT_EQ(RingPixels(dragged), 0) << "the knob still shows: " << dragged;

    // Automation switches it on: the knob hides and its value parks at 0.
    const std::string events = (dir / "events.txt").string();
    SolvaneTest::WriteBytes(events, "1.0 set RELEASE_ON 1\n");
    const std::string automatedOn = Snapshot("SwitchKnobAutomatedOn.ppm");
    const SolvaneTest::ToolRun on = RunWithEditor(dir.Path(), bundle, "--events '" + events + "' --tail 2", automatedOn);
    ASSERT_EQ(on.mExit, 0) << on.mOutput;
    const auto parked = ValuesOf(on.mOutput, "CUTOFF_FILTER");
    ASSERT_FALSE(parked.empty()) << on.mOutput;
    EXPECT_NEAR(parked.back().first, 0.0, 1e-6) << on.mOutput;
    EXPECT_EQ(parked.back().second, "plug-in");
    EXPECT_EQ(RingPixels(automatedOn), 0) << "the knob still shows: " << automatedOn;

    // On and off again: the knob shows, its value left at the end.
    SolvaneTest::WriteBytes(events, "1.0 set RELEASE_ON 1\n2.0 set RELEASE_ON 0\n");
    const std::string automatedOff = Snapshot("SwitchKnobAutomatedOff.ppm");
    const SolvaneTest::ToolRun off = RunWithEditor(dir.Path(), bundle, "--events '" + events + "' --tail 3", automatedOff);
    ASSERT_EQ(off.mExit, 0) << off.mOutput;
    EXPECT_GT(RingPixels(automatedOff), 1000) << automatedOff;
    const auto left = ValuesOf(off.mOutput, "CUTOFF_FILTER");
    ASSERT_FALSE(left.empty()) << off.mOutput;
    EXPECT_NEAR(left.back().first, 0.0, 1e-6) << off.mOutput;
}
#endif
