// A window resizer button of a GUI document in the built plug-in, as JUCE's own VST 3 hosting
// opens it (tools/vst3-host --editor): a click grows the editor by the button's step, the host
// window follows, and a second click gives the editor its first size back.
#include "FixtureDocumentBundle.h"
#include "HostToolRun.h"

#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
constexpr const char* kDocument = R"(<rootnode><database instruments="Solvane"/>
  <components x="0" y="0" w="800" h="480" bg-color="0xFF1A2230">
    <windowresizerbutton title="More" x="40" y="40" w="160" h="50" bg-color="0xFF404858" text="More"
                         text-color="0xFFFFFFFF" font="Inter-SemiBold.ttf" fontsize="18" height-resize="200"/>
  </components>
</rootnode>)";

std::vector<std::string> ResizeLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("editor resized ", 0) == 0)
            lines.push_back(line);
    return lines;
}
}

TEST(SolvaneHostResizer, TheHostWindowFollowsTheResizerButton)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::TempDir dir;
    const std::string bundle = SolvaneTest::MakeFixtureDocumentBundle(dir.Path(), kDocument);
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostTool(
        SOLVANE_XVFB_RUN, "-a -s '-screen 0 1600x1200x24 -nolisten tcp' '" + std::string(SOLVANE_VST3_HOST_TOOL) +
                        "' --realtime --editor --editor-event '1.2 click 120 65' --editor-event '2.4 click 120 65' "
                        "--tail 3.5 '" +
                        bundle + "' '" + (dir / "out.wav").string() + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    EXPECT_EQ(ResizeLines(run.mOutput),
              (std::vector<std::string>{"editor resized 800 x 680", "editor resized 800 x 480"}))
        << run.mOutput;
}
#endif
