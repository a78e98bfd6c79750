// Sliders of a GUI document in the built plug-in, as JUCE's own VST 3 hosting opens it
// (tools/vst3-host --editor): pressed, dragged and double-clicked with pointer events the X
// server generates (XTest, the host's editor events) while the host plays and automates. The
// bundle is a private one whose GUI document is a fixture with a "slider" on CUTOFF_FILTER and a
// "customreset" on SYNTH_MODE.
#include "FixtureDocumentBundle.h"
#include "HostToolRun.h"
#include "SolvanePluginHost.h"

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
constexpr const char* kFixtureDocument =
    "<rootnode><database instruments=\"Solvane\"/>"
    "<components x=\"0\" y=\"0\" w=\"800\" h=\"480\" bg-color=\"0xFF202020\">"
    "<slider title=\"Cutoff\" param=\"CUTOFF_FILTER\" x=\"100\" y=\"100\" w=\"40\" h=\"200\" bg-color=\"0xFF3070C0\"/>"
    "<slider title=\"Mode\" type=\"customreset\" custom-reset-value=\"1\" param=\"SYNTH_MODE\" x=\"200\" y=\"100\" "
    "w=\"40\" h=\"200\" bg-color=\"0xFFC07030\"/>"
    "</components></rootnode>";

std::string MakeBundle(const std::filesystem::path& dir)
{
    return SolvaneTest::MakeFixtureDocumentBundle(dir, kFixtureDocument);
}

// The "edit" lines of the host's output that name the parameter.
std::vector<std::string> EditsOf(const std::string& output, const std::string& name)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("edit ", 0) == 0 && line.find("\"" + name + "\"") != std::string::npos)
            lines.push_back(line);
    return lines;
}

// The value of the last "value" line before the line at index end.
double LastValueBefore(const std::vector<std::string>& lines, std::size_t end)
{
    for (std::size_t i = end; i-- > 0;)
        if (lines[i].rfind("edit value ", 0) == 0)
        {
            const std::size_t close = lines[i].rfind('"');
            return std::atof(lines[i].c_str() + close + 1);
        }
    return -1.0;
}
}

TEST(SolvaneHostSlider, ADragIsOneGestureAutomationMovesTheSliderAndADoubleClickResets)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::TempDir dir;
    const std::string bundle = MakeBundle(dir.Path());
    const std::string events = (dir / "events.txt").string();
    // The host starts the cutoff half way (the factory Init opens it fully) and automates it
    // between the two drags.
    SolvaneTest::WriteBytes(events, "0 set CUTOFF_FILTER 0.5\n4.0 set CUTOFF_FILTER 0.2\n");
    const std::string snapshot = (dir / "editor.png").string();
    const std::string keep = std::getenv("SOLVANE_TEST_SNAPSHOT_DIR") != nullptr
                                 ? std::string(std::getenv("SOLVANE_TEST_SNAPSHOT_DIR")) + "/hosted-sliders.png"
                                 : std::string();

    // On an X server of its own: 50 pixels of 0.004 up from 0.5, then after the
    // host's 0.2 30 pixels more, then a double click on the custom-reset slider.
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostTool(
        SOLVANE_XVFB_RUN, "-a -s '-screen 0 1280x1024x24 -nolisten tcp' '" + std::string(SOLVANE_VST3_HOST_TOOL) +
                        "' --realtime --editor --watch-edits --events '" + events +
                        "' --editor-event '1.0 drag 120 200 120 150' --editor-event '5.0 drag 120 200 120 170' "
                        "--editor-event '6.5 doubleclick 220 200' --tail 2 --block 256 --editor-snapshot '" +
                        snapshot + "' '" + bundle + "' '" + (dir / "out.wav").string() + "'");
    ASSERT_TRUE(std::filesystem::exists(snapshot)) << run.mOutput;
    if (!keep.empty())
        std::filesystem::copy_file(snapshot, keep, std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(run.mExit, 0) << run.mOutput;

    const std::vector<std::string> cutoff = EditsOf(run.mOutput, "CUTOFF_FILTER");
    std::vector<std::size_t> begins;
    std::vector<std::size_t> ends;
    std::size_t hostSet = cutoff.size();
    for (std::size_t i = 0; i < cutoff.size(); ++i)
    {
        if (cutoff[i].rfind("edit begin ", 0) == 0)
            begins.push_back(i);
        else if (cutoff[i].rfind("edit end ", 0) == 0)
            ends.push_back(i);
        else if (cutoff[i].find(" by host") != std::string::npos)
            hostSet = i;
    }
    // One begin and one end per drag, around the drag's values.
    ASSERT_EQ(begins.size(), 2u) << run.mOutput;
    ASSERT_EQ(ends.size(), 2u) << run.mOutput;
    EXPECT_LT(begins[0], ends[0]);
    EXPECT_LT(ends[0], hostSet);
    EXPECT_LT(hostSet, begins[1]);
    EXPECT_LT(begins[1], ends[1]);
    EXPECT_NEAR(LastValueBefore(cutoff, ends[0] + 1), 0.7, 0.02) << run.mOutput;
    // The second drag starts where the host's automation left the slider.
    EXPECT_NEAR(LastValueBefore(cutoff, ends[1] + 1), 0.32, 0.02) << run.mOutput;

    // The double click sets the custom reset value, the last mode.
    const std::vector<std::string> mode = EditsOf(run.mOutput, "SYNTH_MODE");
    EXPECT_NEAR(LastValueBefore(mode, mode.size()), 1.0, 1e-6) << run.mOutput;

}
#endif
