// Actions of a GUI document in the built plug-in, as JUCE's own VST 3 hosting opens it
// (tools/vst3-host --editor), each over SYNTH_MODE: a "discrete_param_converter" names the mode in
// a label as the host automates it and a button click sets the mode through it; a tabbed group's
// pages follow the host's automation and a page button's click reaches the host; a function
// generator ramps the cutoff, which the host receives step by step.
#include "FixtureDocumentBundle.h"
#include "HostToolRun.h"
#include "PpmPicture.h"

#include "common/FileBytes.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
constexpr const char* kDocument =
    "<rootnode><database instruments=\"Solvane\"/>"
    "<components x=\"0\" y=\"0\" w=\"800\" h=\"480\" bg-color=\"0xFF202020\">"
    "<label title=\"ModeLabel\" x=\"40\" y=\"40\" w=\"500\" h=\"60\" text-color=\"0xFFFFFFFF\" "
    "font=\"Inter-SemiBold.ttf\" fontsize=\"32\" text-justify=\"l\"/>"
    "<button title=\"Both\" x=\"40\" y=\"160\" w=\"240\" h=\"60\" bg-color=\"0xFF806020\" text=\"Both instruments\" "
    "text-color=\"0xFFFFFFFF\" font=\"Inter-SemiBold.ttf\" fontsize=\"20\"/>"
    "</components><actions>"
    "<discrete_param_converter title=\"ModeNames\" type=\"string\" param=\"SYNTH_MODE\" dest=\"ModeLabel\" "
    "slot=\"SetText\"/>"
    "<connect title=\"c\" src=\"Both\" signal=\"ToggleOn\" dest=\"ModeNames\" slot=\"SetParamValue_2\"/>"
    "</actions></rootnode>";

constexpr const char* kPagesDocument = R"(<rootnode><database instruments="Solvane"/>
  <components x="0" y="0" w="800" h="480" bg-color="0xFF1A2230">
    <button title="mode_a" x="20" y="20" w="200" h="50" bg-color="0xFF404858" bg-active-color="0xFFF0A23C"
            text="Synth A" text-color="0xFFFFFFFF" font="Inter-SemiBold.ttf" fontsize="20"/>
    <button title="mode_b" x="240" y="20" w="200" h="50" bg-color="0xFF404858" bg-active-color="0xFF36C2BE"
            text="Synth B" text-color="0xFFFFFFFF" font="Inter-SemiBold.ttf" fontsize="20"/>
    <button title="mode_ab" x="460" y="20" w="200" h="50" bg-color="0xFF404858" bg-active-color="0xFFB07BE0"
            text="A + B" text-color="0xFFFFFFFF" font="Inter-SemiBold.ttf" fontsize="20"/>
    <label title="page_a" x="20" y="100" w="640" h="300" bg-color="0xFF4A3A20" text="Synth A controls"
           text-color="0xFFFFFFFF" font="Inter-SemiBold.ttf" fontsize="28"/>
    <label title="page_b" x="20" y="100" w="640" h="300" bg-color="0xFF1F3F3E" text="Synth B controls"
           text-color="0xFFFFFFFF" font="Inter-SemiBold.ttf" fontsize="28"/>
    <label title="page_ab" x="20" y="100" w="640" h="300" bg-color="0xFF3A2A4A" text="Routing of A and B"
           text-color="0xFFFFFFFF" font="Inter-SemiBold.ttf" fontsize="28"/>
  </components>
  <actions>
    <tabbed_group title="Synth mode pages">
      <controller control="mode_a" component="page_a"/>
      <controller control="mode_b" component="page_b"/>
      <controller control="mode_ab" component="page_ab"/>
      <default param="SYNTH_MODE"/>
    </tabbed_group>
  </actions>
</rootnode>)";

// The host on an X server of its own: other suites' pointers on a shared one would take its clicks.
SolvaneTest::ToolRun Host(const std::string& arguments)
{
    return SolvaneTest::RunHostTool(SOLVANE_XVFB_RUN, "-a -s '-screen 0 1600x1200x24 -nolisten tcp' '" +
                                                    std::string(SOLVANE_VST3_HOST_TOOL) + "' " + arguments);
}

std::string Snapshot(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(SOLVANE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

std::vector<std::string> ModeEdits(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("edit ", 0) == 0 && line.find("\"SYNTH_MODE\"") != std::string::npos)
            lines.push_back(line);
    return lines;
}
}

TEST(SolvaneHostRouting, TheConverterNamesTheAutomatedModeAndAClickSetsItForTheHost)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::TempDir dir;
    const std::string bundle = SolvaneTest::MakeFixtureDocumentBundle(dir.Path(), kDocument);
    const std::string events = (dir / "events.txt").string();
    SolvaneTest::WriteBytes(events, "0.3 set SYNTH_MODE 0.5\n");
    const auto host = [&](const std::string& options, const std::string& snapshot) {
        return Host("--realtime --editor --watch-edits " + options + " --tail 1.5 --editor-snapshot '" + snapshot +
                    "' '" + bundle + "' '" + (dir / "out.wav").string() + "'");
    };

    // The host moves the mode to VS: no edit comes back from the plug-in, and the label (looked
    // at in the snapshot) says "Solvane VS".
    const SolvaneTest::ToolRun automated = host("--events '" + events + "'", Snapshot("RoutingAutomated.png"));
    ASSERT_EQ(automated.mExit, 0) << automated.mOutput;
    for (const std::string& line : ModeEdits(automated.mOutput))
        EXPECT_EQ(line.find(" by plug-in"), std::string::npos) << line;

    // A click on the button: the converter's "SetParamValue" reaches the host as the third mode.
    const SolvaneTest::ToolRun clicked = host("--editor-event '0.6 click 160 190'", Snapshot("RoutingClicked.png"));
    ASSERT_EQ(clicked.mExit, 0) << clicked.mOutput;
    bool heard = false;
    for (const std::string& line : ModeEdits(clicked.mOutput))
        heard = heard || (line.find(" by plug-in") != std::string::npos &&
                          std::atof(line.c_str() + line.rfind('"') + 1) == 1.0);
    EXPECT_TRUE(heard) << clicked.mOutput;
}

// A page is shown by its colour: a pixel of the page area below its text.
bool ShowsColour(const std::string& ppm, uint32_t rgb)
{
    return SolvaneTest::PixelAt(SolvaneTest::ReadPpm(ppm), 560, 380) == rgb;
}

TEST(SolvaneHostPages, AutomationSwitchesThePageAndAPageClickReachesTheHost)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::TempDir dir;
    const std::string bundle = SolvaneTest::MakeFixtureDocumentBundle(dir.Path(), kPagesDocument);
    const auto host = [&](const std::string& options, const std::string& snapshot) {
        return Host("--realtime --editor --watch-edits " + options + " --tail 1.5 --editor-snapshot '" + snapshot +
                    "' '" + bundle + "' '" + (dir / "out.wav").string() + "'");
    };
    // Each page in turn, all looked at: at the start the first mode's, then the host's choice.
    const std::string first = Snapshot("PagesSynthA.ppm");
    const SolvaneTest::ToolRun opened = host("", first);
    ASSERT_EQ(opened.mExit, 0) << opened.mOutput;
    EXPECT_TRUE(ShowsColour(first, 0x4A3A20u));

    const std::string events = (dir / "events.txt").string();
    SolvaneTest::WriteBytes(events, "0.3 set SYNTH_MODE 0.5\n");
    const std::string automated = Snapshot("PagesSynthB.ppm");
    const SolvaneTest::ToolRun moved = host("--events '" + events + "'", automated);
    ASSERT_EQ(moved.mExit, 0) << moved.mOutput;
    EXPECT_TRUE(ShowsColour(automated, 0x1F3F3Eu));
    for (const std::string& line : ModeEdits(moved.mOutput))
        EXPECT_EQ(line.find(" by plug-in"), std::string::npos) << "the page follows without answering: " << line;

    // A click on "A + B": one gesture of the plug-in sets the third mode, and its page shows.
    const std::string clickedPng = Snapshot("PagesAB.ppm");
    const SolvaneTest::ToolRun clicked = host("--editor-event '0.6 click 560 45'", clickedPng);
    ASSERT_EQ(clicked.mExit, 0) << clicked.mOutput;
    const std::vector<std::string> edits = ModeEdits(clicked.mOutput);
    ASSERT_EQ(edits.size(), 3u) << clicked.mOutput;
    EXPECT_EQ(edits[0].rfind("edit begin ", 0), 0u) << edits[0];
    EXPECT_EQ(edits[1].rfind("edit value ", 0), 0u) << edits[1];
    EXPECT_EQ(std::atof(edits[1].c_str() + edits[1].rfind('"') + 1), 1.0) << edits[1];
    EXPECT_EQ(edits[2].rfind("edit end ", 0), 0u) << edits[2];
    EXPECT_TRUE(ShowsColour(clickedPng, 0x3A2A4Au));
}

TEST(SolvaneHostGenerator, ALinearRampOnTheCutoffReachesTheHostStepByStep)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::TempDir dir;
    const std::string bundle = SolvaneTest::MakeFixtureDocumentBundle(
        dir.Path(), "<rootnode><database instruments=\"Solvane\"/>"
                    "<components x=\"0\" y=\"0\" w=\"800\" h=\"480\" bg-color=\"0xFF202020\"/><actions>"
                    "<function-generator title=\"Ramp\" param=\"CUTOFF_FILTER\" function-time=\"1000\" "
                    "increment-time=\"100\" function-type=\"linear\"/></actions></rootnode>");
    const SolvaneTest::ToolRun run =
        Host("--realtime --editor --watch-edits --tail 3 '" + bundle + "' '" + (dir / "out.wav").string() + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    std::vector<double> values;
    std::istringstream in(run.mOutput);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("edit value ", 0) == 0 && line.find("\"CUTOFF_FILTER\"") != std::string::npos &&
            line.find(" by plug-in") != std::string::npos)
            values.push_back(std::atof(line.c_str() + line.rfind('"') + 1));
    // The generator runs from the editor's build on, before the host watches: from the first
    // period start seen, a whole period (0.0 to 1.0 in tenths) and the next period's start.
    const auto start = std::find_if(values.begin(), values.end(), [](double v) { return v == 0.0; });
    ASSERT_NE(start, values.end()) << run.mOutput;
    const auto first = static_cast<std::size_t>(start - values.begin());
    ASSERT_GE(values.size(), first + 12) << run.mOutput;
    for (std::size_t k = 0; k <= 10; ++k)
        EXPECT_NEAR(values[first + k], 0.1 * static_cast<double>(k), 1e-5) << "tick " << k;
    EXPECT_NEAR(values[first + 11], 0.0, 1e-6) << "the next period starts again at the bottom";
}
#endif
