// The tutorial editor as a tutorial writer meets it in JUCE's VST 3 hosting (tools/vst3-host
// --editor --realtime) on an X server of its own, with the mode file in the test's own data home
// and a bundle whose tutorial folder is its own copy (the editor writes where the player reads):
// the settings menu's "Open Tuto Editor Window " opens it; New "test", a second step, "Component
// Selection" and a click on SYNTH A's pulse width knob name it in step 1, "Zones Editor", a drag
// and "Save Zones" give it a zone, Save writes it, and "Run Tuto" plays it with the knob and the
// zone lit. tuto-check then reads "test" back as the player does. At 60 % the window is the same;
// without the mode file the menu has no entry.
//
// On a 1920 x 1040 screen the window is 1440 x 832 at (240, 65); the editor sits at (0, 0), so its
// points are the screen's (the window's menu is a window of its own, clicked on the screen). At
// 100 % the settings button is at (1467, 73) and the entry at (1357, 306); at 60 % (880, 44) and
// (760, 272).
#include "HostToolRun.h"
#include "PpmPicture.h"
#include "SolvanePluginHost.h"
#include "common/FileBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#if defined(SOLVANE_VST3_HOST_TOOL) && defined(SOLVANE_TUTO_CHECK_TOOL)
namespace
{
namespace fs = std::filesystem;
using SolvaneTest::OwnBundle;

constexpr const char* kWindow = "[Tutorial Editor] ";

SolvaneTest::ToolRun Host(const OwnBundle& bundle, const std::string& events, double tail)
{
    return SolvaneTest::RunHostTool("timeout", "240 '" SOLVANE_XVFB_RUN "' -a -s '-screen 0 1920x1040x24 -nolisten tcp' '" +
                                                   std::string(SOLVANE_VST3_HOST_TOOL) + "' --realtime --editor" +
                                                   events + " --tail " + std::to_string(tail) + " '" + bundle.Path() +
                                                   "' '" + bundle.File("out.wav") + "'");
}

std::string Event(double time, const std::string& what)
{
    return " --editor-event '" + std::to_string(time) + " " + what + "'";
}

// The bundle's resources as links to the built ones, but its tutorial folder a copy of its own.
fs::path OwnTutorials(const OwnBundle& bundle)
{
    const fs::path resources = fs::path(bundle.Path()) / "Contents" / "resources";
    const fs::path shared = fs::read_symlink(resources);
    fs::remove(resources);
    fs::create_directories(resources / "gui_xml");
    for (const auto& entry : fs::directory_iterator(shared))
        if (entry.path().filename() != "gui_xml")
            fs::create_symlink(entry.path(), resources / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(shared / "gui_xml"))
        if (entry.path().filename() != "tutorials")
            fs::create_symlink(entry.path(), resources / "gui_xml" / entry.path().filename());
    fs::copy(shared / "gui_xml" / "tutorials", resources / "gui_xml" / "tutorials", fs::copy_options::recursive);
    return resources;
}

void WriteModeFile(const OwnBundle& bundle)
{
    SolvaneTest::WriteBytes(fs::path(bundle.DataFolder()).parent_path() / "tutoeditormode.txt", "");
}

SolvaneTest::Picture Look(const OwnBundle& bundle, const std::string& name)
{
    SolvaneTest::KeepPicture(bundle.File(name), "hosted-tuto-editor-" + name);
    return SolvaneTest::ReadPpm(bundle.File(name));
}

// Pixels of the editor's selection red (the lit knob's frame, a zone's outline) in a box.
int RedPixels(const SolvaneTest::Picture& p, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const uint32_t c = SolvaneTest::PixelAt(p, x, y);
            const int r = static_cast<int>((c >> 16) & 0xFF);
            count += r > 0x80 && static_cast<int>((c >> 8) & 0xFF) * 3 < r && static_cast<int>(c & 0xFF) * 3 < r ? 1 : 0;
        }
    return count;
}

// The summed channels of a box: a veiled box holds about half of what it held unveiled.
long Light(const SolvaneTest::Picture& p, int x0, int y0, int x1, int y1)
{
    long sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const uint32_t c = SolvaneTest::PixelAt(p, x, y);
            sum += static_cast<long>(((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF));
        }
    return sum;
}

// A window's point: its menu items on the screen, the rest in the window.
std::string W(const std::string& what)
{
    return std::string(kWindow) + what;
}
}

TEST(SolvaneHostTutoEditor, ATutorialWrittenInTheEditorPlaysWithItsKnobAndZoneLit)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    OwnBundle bundle;
    SolvaneTest::WriteGuiSize(bundle.DataFolder(), "1.000000");
    WriteModeFile(bundle);
    const fs::path resources = OwnTutorials(bundle);
    const auto grab = [&](double at, const std::string& target, const char* name) {
        return Event(at, target + "grab " + bundle.File(name));
    };
    // Menu (48, 15), its New (275, 107) and Run Tuto (289, 292); the naming row's field (300, 15)
    // and Save (544, 15); New Step (90, 817); the first step's row (300, 47); Component Selection
    // (1200, 817); the zones button (1360, 817); Save (432, 15). The knob's frame and the zone are
    // awaited before their looks: a loaded machine painted the zone later than a second after the drag.
    const std::string events =
        Event(1, "click 1467 73") + grab(2.5, "", "menu.ppm") + Event(3, "click 1357 306") +
        grab(5, kWindow, "opened.ppm") + Event(5.5, W("click 48 15")) + Event(6.5, "click 275 107") +
        Event(7.5, W("click 300 15")) + Event(8, W("type test")) + grab(9, kWindow, "naming.ppm") +
        Event(9.5, W("click 544 15")) + Event(10.5, W("click 90 817")) + Event(11.5, W("click 300 47")) +
        grab(12.5, kWindow, "steps.ppm") + Event(13, W("click 1200 817")) + Event(14, "click 68 186") +
        Event(14.1, "await 25 150 110 235") + grab(15, "", "knob.ppm") + Event(15.5, W("click 1360 817")) +
        Event(16.5, "drag 20 320 220 480") + Event(16.6, "await 15 315 225 485") + grab(17.5, "", "zone.ppm") +
        Event(18, W("click 1360 817")) + grab(19, kWindow, "saved.ppm") +
        Event(19.5, W("click 432 15")) + Event(20.5, W("click 48 15")) + Event(21.5, "click 289 292") +
        grab(24, "", "played.ppm") + Event(24.5, "grab-screen " + bundle.File("screen.ppm"));
    const SolvaneTest::ToolRun run = Host(bundle, events, 26);
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    EXPECT_EQ(run.mOutput.find("editor event failed"), std::string::npos) << run.mOutput;
    EXPECT_EQ(run.mOutput.find("ERROR: AddressSanitizer"), std::string::npos) << run.mOutput;

    // The file: two steps, the knob and the zone in the first.
    const std::string file = SolvaneTest::ReadBytes(resources / "gui_xml" / "tutorials" / "test.xml");
    EXPECT_NE(file.find("components=\"OscA_WIDTH_OSC1\""), std::string::npos) << file;
    EXPECT_NE(file.find("<zone x=\"20\" y=\"320\" w=\"200\" h=\"160\"/>"), std::string::npos) << file;
    EXPECT_NE(file.find("title=\"No Title\""), std::string::npos) << "the second step" << file;

    const SolvaneTest::Picture menu = Look(bundle, "menu.ppm"), opened = Look(bundle, "opened.ppm"),
                               naming = Look(bundle, "naming.ppm"), steps = Look(bundle, "steps.ppm"),
                               knob = Look(bundle, "knob.ppm"), zone = Look(bundle, "zone.ppm"),
                               saved = Look(bundle, "saved.ppm"), played = Look(bundle, "played.ppm");
    ASSERT_EQ(menu.mWidth, 1500) << run.mOutput;
    EXPECT_GT(SolvaneTest::BrightPixels(menu, 1260, 298, 1460, 316), 100) << "the entry reads";
    ASSERT_EQ(opened.mWidth, 1440) << run.mOutput;
    ASSERT_EQ(opened.mHeight, 832);
    EXPECT_GT(SolvaneTest::BrightPixels(opened, 20, 5, 80, 25), 20) << "Menu";
    EXPECT_GT(SolvaneTest::BrightPixels(naming, 800, 5, 870, 25), 20) << "Cancel, inside the row";
    EXPECT_GT(SolvaneTest::BrightPixels(naming, 200, 5, 240, 25), 10) << "the typed name";
    // Both rows' number and title, the step editor's title and bottom bar.
    EXPECT_GT(SolvaneTest::BrightPixels(steps, 40, 38, 200, 56), 60) << "Step 1: Empty Title";
    EXPECT_GT(SolvaneTest::BrightPixels(steps, 40, 73, 200, 91), 60) << "Step 2: No Title";
    EXPECT_GT(SolvaneTest::BrightPixels(steps, 490, 5, 570, 25), 20) << "Step 1 title";
    EXPECT_GT(SolvaneTest::BrightPixels(steps, 1130, 808, 1270, 826), 40) << "Component Selection";
    EXPECT_GT(SolvaneTest::BrightPixels(saved, 1320, 808, 1410, 826), 40) << "Zones Selection";
    EXPECT_GT(RedPixels(knob, 25, 150, 110, 235), 150) << "the clicked knob is framed";
    EXPECT_GT(RedPixels(zone, 15, 315, 225, 485), 400) << "the dragged zone";
    // Played: the zone and the knob as before, beside them veiled (about half the light).
    ASSERT_EQ(played.mWidth, 1500);
    const auto ratio = [&](int x0, int y0, int x1, int y1) {
        return static_cast<double>(Light(played, x0, y0, x1, y1)) / static_cast<double>(Light(menu, x0, y0, x1, y1));
    };
    EXPECT_GT(ratio(40, 340, 200, 460), 0.85) << "in the zone";
    EXPECT_LT(ratio(40, 500, 200, 620), 0.65) << "below the zone";
    EXPECT_GT(ratio(36, 156, 100, 220), 0.85) << "the knob";
    EXPECT_LT(ratio(130, 156, 190, 220), 0.65) << "the tune knob beside it";
    EXPECT_TRUE(SolvaneTest::Veiled(SolvaneTest::PixelAt(played, 200, 560), SolvaneTest::PixelAt(menu, 200, 560)));

    // The player's reading of the written file.
    const SolvaneTest::ToolRun check = SolvaneTest::RunHostToolOnce(
        SOLVANE_TUTO_CHECK_TOOL, "'" + resources.string() + "' --gui '" + (resources / "Solvane V3_gui.xml").string() +
                                     "' --description '" + (resources / "Solvane V3.xml").string() + "'");
    EXPECT_NE(check.mOutput.find("test \"test\" 2 steps"), std::string::npos) << check.mOutput;
    EXPECT_NE(check.mOutput.find("step 1 \"Empty Title\" cond next components OscA_WIDTH_OSC1"), std::string::npos)
        << check.mOutput;
    EXPECT_NE(check.mOutput.find("zone 20 320 200 160"), std::string::npos) << check.mOutput;
    EXPECT_EQ(check.mOutput.find("dropped 0"), check.mOutput.find("dropped")) << check.mOutput;
}

// At 60 % the window is the one of 100 %; a tutorial made there is written. Without the mode
// file the settings menu ends at "About".
TEST(SolvaneHostTutoEditor, AtSixtyPercentAndWithoutTheModeFile)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    {
        OwnBundle bundle;
        SolvaneTest::WriteGuiSize(bundle.DataFolder(), "0.000000");
        WriteModeFile(bundle);
        const fs::path resources = OwnTutorials(bundle);
        const auto grab = [&](double at, const std::string& target, const char* name) {
            return Event(at, target + "grab " + bundle.File(name));
        };
        const std::string events = Event(1, "click 880 44") + grab(2.5, "", "menu-60.ppm") + Event(3, "click 760 272") +
                                   Event(5, W("click 48 15")) + Event(6, "click 275 107") + Event(7, W("click 300 15")) +
                                   Event(7.5, W("type sixty")) + grab(8.5, kWindow, "naming-60.ppm") +
                                   Event(9, W("click 544 15")) + Event(10, W("click 90 817")) +
                                   grab(11.5, kWindow, "steps-60-1.ppm") + grab(12.5, kWindow, "steps-60-2.ppm") +
                                   grab(13.5, kWindow, "steps-60-3.ppm") +
                                   Event(14, "grab-screen " + bundle.File("screen-60.ppm"));
        const SolvaneTest::ToolRun run = Host(bundle, events, 15);
        ASSERT_EQ(run.mExit, 0) << run.mOutput;
        EXPECT_EQ(run.mOutput.find("editor event failed"), std::string::npos) << run.mOutput;
        const SolvaneTest::Picture menu = Look(bundle, "menu-60.ppm"), naming = Look(bundle, "naming-60.ppm");
        ASSERT_EQ(menu.mWidth, 900) << run.mOutput;
        EXPECT_GT(SolvaneTest::BrightPixels(menu, 670, 262, 850, 282), 100) << "the entry reads";
        EXPECT_GT(SolvaneTest::BrightPixels(naming, 800, 5, 870, 25), 20) << "Cancel";
        // Three looks a second apart: a loaded machine may paint the new list late; once shown it stays.
        int stepOne = 0;
        int stepTwo = 0;
        for (const char* name : {"steps-60-1.ppm", "steps-60-2.ppm", "steps-60-3.ppm"})
        {
            const SolvaneTest::Picture steps = Look(bundle, name);
            ASSERT_EQ(steps.mWidth, 1440) << name;
            stepOne = std::max(stepOne, SolvaneTest::BrightPixels(steps, 40, 38, 200, 56));
            stepTwo = std::max(stepTwo, SolvaneTest::BrightPixels(steps, 40, 73, 200, 91));
        }
        EXPECT_GT(stepOne, 60) << "Step 1";
        EXPECT_GT(stepTwo, 60) << "Step 2";
        EXPECT_TRUE(fs::exists(resources / "gui_xml" / "tutorials" / "sixty.xml"));
    }
    OwnBundle bundle;
    SolvaneTest::WriteGuiSize(bundle.DataFolder(), "1.000000");
    const std::string events = Event(1, "click 1467 73") + Event(2.5, "grab " + bundle.File("menu-none.ppm")) +
                               Event(3, "key Escape");
    const SolvaneTest::ToolRun run = Host(bundle, events, 4);
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    const SolvaneTest::Picture menu = Look(bundle, "menu-none.ppm");
    ASSERT_EQ(menu.mWidth, 1500) << run.mOutput;
    EXPECT_GT(SolvaneTest::BrightPixels(menu, 1260, 265, 1460, 283), 30) << "About";
    EXPECT_LT(SolvaneTest::BrightPixels(menu, 1260, 298, 1460, 316), 5) << "no entry below it";
}
#endif
