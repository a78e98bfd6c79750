// A rotated joystick of a GUI document in the built plug-in (tools/vst3-host --editor, Xvfb):
// an X pointer drag on it is one gesture on both parameters at the host, and the host's
// automation of PAD_X changes the frame it shows. The bundle is a private one whose GUI
// document is a fixture with a "joystick" on PAD_X / PAD_Y over nine one-colour frames.
#include "FixtureDocumentBundle.h"
#include "HostToolRun.h"
#include "PpmPicture.h"
#include "SolidPng.h"
#include "SolvanePluginHost.h"

#include "common/FileBytes.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/widgets/JoystickGeometry.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
using Velmora::VeziVarozedOra::JoystickGeometry;

// The colour of frame k (1..9).
uint32_t FrameColour(int k)
{
    static constexpr std::array<uint32_t, 9> colours = {0xC02020, 0x20C020, 0x2020C0, 0xC0C020, 0xC020C0,
                                                        0x20C0C0, 0xF08000, 0x8000F0, 0xF0F0F0};
    return colours[static_cast<std::size_t>(k - 1)];
}

std::vector<std::string> EditsOf(const std::string& output, const std::string& name)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("edit ", 0) == 0 && line.find("\"" + name + "\"") != std::string::npos)
            lines.push_back(line);
    return lines;
}

int Count(const std::vector<std::string>& lines, const std::string& prefix)
{
    int n = 0;
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0 && line.find(" by host") == std::string::npos)
            ++n;
    return n;
}
}

TEST(SolvaneHostJoystick, ADragIsOneGestureOnBothAndAutomationChangesTheFrame)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::TempDir dir;
    const std::string document =
        "<rootnode><database instruments=\"Solvane\"/>"
        "<components x=\"0\" y=\"0\" w=\"800\" h=\"480\" bg-color=\"0xFF202020\">"
        "<joystick title=\"Pad\" x=\"100\" y=\"100\" w=\"90\" h=\"90\" rotate=\"1\" image=\"" +
        (dir / "pad" / "pad_9.png").string() +
        "\"><multiple_params param=\"PAD_X\"/><multiple_params param=\"PAD_Y\"/></joystick>"
        "</components></rootnode>";
    std::filesystem::create_directories(dir / "pad");
    for (int k = 1; k <= 9; ++k)
        SolvaneTest::WriteBytes((dir / "pad" / ("pad_9" + std::to_string(k) + ".png")).string(),
                                SolvaneTest::SolidPng(90, 90, FrameColour(k)));
    const std::string bundle = SolvaneTest::MakeFixtureDocumentBundle(dir.Path(), document);
    const std::string events = (dir / "events.txt").string();
    // After the drag the host moves X to 0.9 (Y stays where the drag left it).
    SolvaneTest::WriteBytes(events, "3.0 set PAD_X 0.9\n");
    const std::string snapshot = (dir / "pad.ppm").string();
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostTool(
        SOLVANE_XVFB_RUN, "-a -s '-screen 0 1280x1024x24 -nolisten tcp' '" + std::string(SOLVANE_VST3_HOST_TOOL) +
                        "' --realtime --editor --watch-edits --events '" + events +
                        "' --editor-event '1.0 drag 145 145 145 125' --tail 2 --block 256 --editor-snapshot '" +
                        snapshot + "' '" + bundle + "' '" + (dir / "out.wav").string() + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    if (const char* keep = std::getenv("SOLVANE_TEST_SNAPSHOT_DIR"); keep != nullptr)
        std::filesystem::copy_file(snapshot, std::string(keep) + "/hosted-joystick.ppm",
                                   std::filesystem::copy_options::overwrite_existing);

    const std::vector<std::string> x = EditsOf(run.mOutput, "PAD_X");
    const std::vector<std::string> y = EditsOf(run.mOutput, "PAD_Y");
    EXPECT_EQ(Count(x, "edit begin "), 1) << run.mOutput;
    EXPECT_EQ(Count(x, "edit end "), 1) << run.mOutput;
    EXPECT_EQ(Count(y, "edit begin "), 1) << run.mOutput;
    EXPECT_EQ(Count(y, "edit end "), 1) << run.mOutput;
    EXPECT_GE(Count(x, "edit value "), 2) << run.mOutput;
    EXPECT_GE(Count(y, "edit value "), 2) << run.mOutput;

    // The last Y the drag wrote, and the host's X: the frame the pad must show.
    double lastY = -1.0;
    for (const std::string& line : y)
        if (line.rfind("edit value ", 0) == 0)
            lastY = std::atof(line.c_str() + line.rfind('"') + 1);
    ASSERT_GE(lastY, 0.0) << run.mOutput;
    double dragX = -1.0;
    for (const std::string& line : x)
        if (line.rfind("edit value ", 0) == 0 && line.find(" by host") == std::string::npos)
            dragX = std::atof(line.c_str() + line.rfind('"') + 1);
    const int frame = JoystickGeometry::FrameOf(9, 0.9f, static_cast<float>(lastY), true);
    // The automation has something to show: the drag left the pad on another frame.
    EXPECT_NE(JoystickGeometry::FrameOf(9, static_cast<float>(dragX), static_cast<float>(lastY), true), frame)
        << dragX << ", " << lastY;
    const SolvaneTest::Picture picture = SolvaneTest::ReadPpm(snapshot);
    std::printf("drag left X %.3f Y %.3f; host X 0.9: frame %d, pixel %06x\n", dragX, lastY, frame,
                SolvaneTest::PixelAt(picture, 145, 145));
    ASSERT_GT(picture.mWidth, 0);
    EXPECT_EQ(SolvaneTest::PixelAt(picture, 145, 145), FrameColour(frame))
        << std::hex << SolvaneTest::PixelAt(picture, 145, 145) << " frame " << std::dec << frame << " y " << lastY;
}
#endif
