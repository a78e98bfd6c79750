// Sliders of a GUI document in the built plug-in, as JUCE's own VST 3 hosting opens it
// (tools/vst3-host --editor): pressed, dragged and double-clicked with pointer events the X
// server generates (XTest) while the host plays and automates. The bundle is a private one whose
// GUI document is a fixture with a "slider" on CUTOFF_FILTER and a "customreset" on SYNTH_MODE.
#include "FixtureDocumentBundle.h"
#include "HostToolRun.h"
#include "SolvanePluginHost.h"

#include "common/FileBytes.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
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

// The editor's window: a mapped child of the root 800 pixels wide.
bool EditorShown(Display* display)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return false;
    bool shown = false;
    for (unsigned int i = 0; i < count && !shown; ++i)
    {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) != 0)
            shown = attributes.map_state == IsViewable && attributes.width == 800;
    }
    if (children != nullptr)
        XFree(children);
    return shown;
}

// The screen shows the colour at (x, y) within a few levels per channel: the editor has painted.
bool ShowsColourAt(Display* display, int x, int y, unsigned long rgb)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    for (int shift = 0; shift <= 16; shift += 8)
    {
        const long a = static_cast<long>((pixel >> shift) & 0xFF);
        const long b = static_cast<long>((rgb >> shift) & 0xFF);
        if (std::labs(a - b) > 4)
            return false;
    }
    return true;
}

void Wait(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void Move(Display* display, int x, int y)
{
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XSync(display, False);
    Wait(40);
}

void Press(Display* display, bool down)
{
    XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
    XSync(display, False);
    Wait(60);
}

// Press at (x, y), move up by dy in steps of 10 pixels, release.
void DragUp(Display* display, int x, int y, int dy)
{
    Move(display, x, y);
    Press(display, true);
    for (int moved = 10; moved <= dy; moved += 10)
        Move(display, x, y - moved);
    Press(display, false);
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
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display (the suites run under xvfb-run)";
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    SolvaneTest::TempDir dir;
    const std::string bundle = MakeBundle(dir.Path());
    const std::string events = (dir / "events.txt").string();
    // The host automates the cutoff between the two drags.
    SolvaneTest::WriteBytes(events, "4.0 set CUTOFF_FILTER 0.2\n");
    const std::string snapshot = (dir / "editor.png").string();
    const std::string keep = std::getenv("SOLVANE_TEST_SNAPSHOT_DIR") != nullptr
                                 ? std::string(std::getenv("SOLVANE_TEST_SNAPSHOT_DIR")) + "/hosted-sliders.png"
                                 : std::string();

    SolvaneTest::ToolRun run;
    std::thread host([&] {
        run = SolvaneTest::RunHostTool(SOLVANE_VST3_HOST_TOOL,
                                       "--realtime --editor --watch-edits --events '" + events +
                                           "' --tail 6 --block 256 --editor-snapshot '" + snapshot + "' '" + bundle +
                                           "' '" + (dir / "out.wav").string() + "'");
    });
    // Mapped is not enough on a loaded machine: the first drag waits for the editor's picture.
    bool shown = false;
    for (int i = 0; i < 300 && !(shown = EditorShown(display) && ShowsColourAt(display, 120, 200, 0x3070C0)); ++i)
        Wait(100);
    if (shown)
    {
        Wait(300);
        // 50 pixels of 0.004 up from the default 0.5.
        DragUp(display, 120, 200, 50);
        Wait(5500);
        // After the host's 0.2: 30 pixels more.
        DragUp(display, 120, 200, 30);
        Wait(500);
        Move(display, 220, 200);
        for (int click = 0; click < 2; ++click)
        {
            Press(display, true);
            Press(display, false);
        }
        Move(display, 600, 400);
    }
    host.join();
    XCloseDisplay(display);
    ASSERT_TRUE(std::filesystem::exists(snapshot)) << run.mOutput;
    if (!keep.empty())
        std::filesystem::copy_file(snapshot, keep, std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(shown) << run.mOutput;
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
