// A routing action of a GUI document in the built plug-in, as JUCE's own VST 3 hosting opens it
// (tools/vst3-host --editor): a "discrete_param_converter" on SYNTH_MODE names the mode in a label
// as the host automates it, and a button click sets the mode through it, which the host hears.
#include "FixtureDocumentBundle.h"
#include "HostToolRun.h"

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
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display (the suites run under xvfb-run)";
    SolvaneTest::TempDir dir;
    const std::string bundle = SolvaneTest::MakeFixtureDocumentBundle(dir.Path(), kDocument);
    const std::string events = (dir / "events.txt").string();
    SolvaneTest::WriteBytes(events, "0.3 set SYNTH_MODE 0.5\n");
    const auto host = [&](const std::string& options, const std::string& snapshot) {
        return SolvaneTest::RunHostTool(SOLVANE_VST3_HOST_TOOL, "--realtime --editor --watch-edits " + options +
                                                                    " --tail 1.5 --editor-snapshot '" + snapshot +
                                                                    "' '" + bundle + "' '" +
                                                                    (dir / "out.wav").string() + "'");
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
#endif
