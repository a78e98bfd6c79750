// An OpenGL knob of a GUI document in the built plug-in (tools/vst3-host --editor, Xvfb with
// Mesa): a pointer drag on it is one gesture at the host, and the host's automation moves the
// arc it draws. The bundle is a private one whose GUI document is a fixture with an
// "opengl_knob" on CUTOFF_FILTER.
#include "FixtureDocumentBundle.h"
#include "HostToolRun.h"
#include "PpmPicture.h"
#include "SolvanePluginHost.h"

#include "common/FileBytes.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
// The knob is 128 x 128 at (100, 100); its ring is centred at (164, 100 + 0.53515625 x 128).
// The OpenGL pass draws under the components' image, so nothing paints a background over it.
constexpr const char* kFixtureDocument =
    "<rootnode><database instruments=\"Solvane\"/>"
    "<components x=\"0\" y=\"0\" w=\"800\" h=\"480\">"
    "<opengl_knob title=\"Cutoff\" param=\"CUTOFF_FILTER\" x=\"100\" y=\"100\" w=\"128\" h=\"128\" "
    "disc_color=\"0xFF30C0FF\"/>"
    "</components></rootnode>";

std::vector<std::string> EditsOf(const std::string& output, const std::string& name)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("edit ", 0) == 0 && line.find("\"" + name + "\"") != std::string::npos)
            lines.push_back(line);
    return lines;
}

struct HostRun
{
    SolvaneTest::ToolRun mTool;
    SolvaneTest::Picture mPicture;
};

// The host sets the cutoff at 3 s; with a drag, the pointer drags first.
HostRun Play(const std::filesystem::path& dir, const std::string& bundle, double hostValue, const std::string& editorEvents,
         const std::string& name)
{
    const std::string events = (dir / (name + "-events.txt")).string();
    SolvaneTest::WriteBytes(events, "3.0 set CUTOFF_FILTER " + std::to_string(hostValue) + "\n");
    const std::string snapshot = (dir / (name + ".ppm")).string();
    HostRun run;
    run.mTool = SolvaneTest::RunHostTool(
        SOLVANE_XVFB_RUN, "-a -s '-screen 0 1280x1024x24 -nolisten tcp' '" + std::string(SOLVANE_VST3_HOST_TOOL) +
                        "' --realtime --editor --watch-edits --events '" + events + "' " + editorEvents +
                        " --tail 2 --block 256 --editor-snapshot '" + snapshot + "' --editor-check '" + bundle +
                        "' '" + (dir / (name + ".wav")).string() + "'");
    run.mPicture = SolvaneTest::ReadPpm(snapshot);
    if (const char* keep = std::getenv("SOLVANE_TEST_SNAPSHOT_DIR"); keep != nullptr && std::filesystem::exists(snapshot))
        std::filesystem::copy_file(snapshot, std::string(keep) + "/hosted-opengl-knob-" + name + ".ppm",
                                   std::filesystem::copy_options::overwrite_existing);
    return run;
}

// The editor draws the components' image over the OpenGL pass with a nearly opaque dark
// background, so the disc colour shows only as a blue tint of the grey: blue well above red.
bool IsDisc(uint32_t rgb)
{
    const int r = static_cast<int>(rgb >> 16 & 0xFF);
    const int b = static_cast<int>(rgb & 0xFF);
    return b - r >= 8;
}

// The pixel on the middle of the value arc's outer band at the travel's position v.
uint32_t ArcPixel(const SolvaneTest::Picture& picture, double v)
{
    const double pi = 3.14159265358979323846;
    const double angle = 2.0 * pi / 3.0 + v * 5.0 * pi / 3.0;
    const double radius = 0.34375 * 128.0;
    return SolvaneTest::PixelAt(picture, static_cast<int>(std::lround(164.0 + radius * std::cos(angle))),
                                static_cast<int>(std::lround(100.0 + 0.53515625 * 128.0 + radius * std::sin(angle))));
}
}

TEST(SolvaneHostOpenGLKnob, ADragIsOneGestureAndAutomationMovesTheArc)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::TempDir dir;
    const std::string bundle = SolvaneTest::MakeFixtureDocumentBundle(dir.Path(), kFixtureDocument);

    // 50 pixels up from the default 0.5, then the host's 0.2.
    const HostRun low = Play(dir.Path(), bundle, 0.2, "--editor-event '1.0 drag 164 164 164 114'", "low");
    ASSERT_EQ(low.mTool.mExit, 0) << low.mTool.mOutput;
    const std::vector<std::string> cutoff = EditsOf(low.mTool.mOutput, "CUTOFF_FILTER");
    int begins = 0;
    int ends = 0;
    int values = 0;
    std::size_t hostSet = cutoff.size();
    std::size_t lastEnd = 0;
    for (std::size_t i = 0; i < cutoff.size(); ++i)
    {
        if (cutoff[i].rfind("edit begin ", 0) == 0)
            ++begins;
        else if (cutoff[i].rfind("edit end ", 0) == 0)
        {
            ++ends;
            lastEnd = i;
        }
        else if (cutoff[i].find(" by host") != std::string::npos)
            hostSet = i;
        else if (cutoff[i].rfind("edit value ", 0) == 0)
            ++values;
    }
    EXPECT_EQ(begins, 1) << low.mTool.mOutput;
    EXPECT_EQ(ends, 1) << low.mTool.mOutput;
    EXPECT_GE(values, 3) << low.mTool.mOutput;
    EXPECT_LT(lastEnd, hostSet) << low.mTool.mOutput;
    ASSERT_GT(low.mPicture.mWidth, 0) << low.mTool.mOutput;

    const HostRun high = Play(dir.Path(), bundle, 0.9, "", "high");
    ASSERT_EQ(high.mTool.mExit, 0) << high.mTool.mOutput;
    ASSERT_GT(high.mPicture.mWidth, 0) << high.mTool.mOutput;
    // Both arcs start at the travel's start; at 0.5 and 0.8 only the 0.9 one is lit.
    for (const double v : {0.05, 0.15})
    {
        EXPECT_TRUE(IsDisc(ArcPixel(low.mPicture, v))) << v << std::hex << " " << ArcPixel(low.mPicture, v);
        EXPECT_TRUE(IsDisc(ArcPixel(high.mPicture, v))) << v << std::hex << " " << ArcPixel(high.mPicture, v);
    }
    for (const double v : {0.5, 0.8})
    {
        EXPECT_FALSE(IsDisc(ArcPixel(low.mPicture, v))) << v << std::hex << " " << ArcPixel(low.mPicture, v);
        EXPECT_TRUE(IsDisc(ArcPixel(high.mPicture, v))) << v << std::hex << " " << ArcPixel(high.mPicture, v);
    }
}
#endif
