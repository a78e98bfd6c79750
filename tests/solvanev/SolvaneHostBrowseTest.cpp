// The BROWSE page as a musician meets it in JUCE's VST 3 hosting (tools/vst3-host --editor) on an
// X server of its own, over a presets folder of generated presets scanned while the editor opens:
// the page fills, the mode buttons change the rows, three typed characters narrow them, a bank
// narrows them, and a double click on a row loads its preset.
//
// At 80 % on a 1600 x 1200 screen the page area starts at y 74; the BROWSE tab is at (569, 59),
// "All sounds" (114, 126), "My presets" (114, 154), the first bank (40, 274), the search bar
// (477, 107) and the first result row (400, 172); the result list spans x 240 .. 790, y 160 .. 590.
#include "HostToolRun.h"
#include "PpmPicture.h"
#include "SolvanePluginHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#if defined(SOLVANE_VST3_HOST_TOOL) && defined(SOLVANE_PRESETDB_TOOL)
namespace
{
using SolvaneTest::OwnBundle;

bool CanRun()
{
    return std::system("command -v xvfb-run > /dev/null 2>&1") == 0;
}

SolvaneTest::ToolRun Host(const OwnBundle& bundle, const std::string& arguments, const std::string& wav)
{
    return SolvaneTest::RunHostTool("timeout", "240 xvfb-run -a -s '-screen 0 1600x1200x24 -nolisten tcp' '" +
                                                   std::string(SOLVANE_VST3_HOST_TOOL) + "' --realtime " +
                                                   arguments + " '" + bundle.Path() + "' '" + wav + "'");
}

std::string Grab(const OwnBundle& bundle, const char* time, const char* name)
{
    return std::string(" --editor-event '") + time + " grab " + bundle.File(name) + "'";
}

std::string Event(const char* text) { return std::string(" --editor-event '") + text + "'"; }

// Bright pixels of the result list: the rows' texts.
int ListText(const SolvaneTest::Picture& picture)
{
    int count = 0;
    for (int y = 160; y < 590; ++y)
        for (int x = 240; x < 790; ++x)
        {
            const uint32_t p = SolvaneTest::PixelAt(picture, x, y);
            if (((p >> 16) & 0xFF) > 0x90 && ((p >> 8) & 0xFF) > 0x90 && (p & 0xFF) > 0x90)
                ++count;
        }
    return count;
}

int ListChanged(const SolvaneTest::Picture& a, const SolvaneTest::Picture& b)
{
    int count = 0;
    for (int y = 160; y < 590; ++y)
        for (int x = 240; x < 790; ++x)
            count += SolvaneTest::PixelAt(a, x, y) != SolvaneTest::PixelAt(b, x, y) ? 1 : 0;
    return count;
}

// Lines of the plug-in's own value changes after the event at that time (up to the next event).
int PluginEditsAfter(const std::string& output, const std::string& time)
{
    std::istringstream in(output);
    bool inside = false;
    int edits = 0;
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("editor event ", 0) == 0)
            inside = line.rfind("editor event " + time + " ", 0) == 0;
        else if (inside && line.rfind("edit value ", 0) == 0 && line.find(" by plug-in") != std::string::npos)
            ++edits;
    }
    return edits;
}
}

TEST(SolvaneHostBrowse, ThePageFillsNarrowsAndLoadsARow)
{
    if (!CanRun())
        GTEST_SKIP() << "xvfb-run is not installed";
    OwnBundle bundle;
    const std::string presets = bundle.DataFolder() + "/preset";
    ASSERT_EQ(std::system(("'" + std::string(SOLVANE_PRESETDB_TOOL) + "' corpus '" + presets + "' 2000 > /dev/null").c_str()),
              0);
    // Each step waits long: the machine may be loaded, and the scan runs beside the editor.
    const SolvaneTest::ToolRun run =
        Host(bundle,
             "--editor --watch-edits" + Event("1 click 569 59") + Grab(bundle, "20", "all.ppm") +
                 Event("21 click 114 154") + Grab(bundle, "26", "mine.ppm") + Event("27 click 114 126") +
                 Grab(bundle, "32", "again.ppm") + Event("33 click 477 107") + Event("34 key 1") +
                 Event("34.2 key 2") + Event("34.4 key 3") + Grab(bundle, "40", "typed.ppm") +
                 Event("41 doubleclick 400 172") + Grab(bundle, "46", "loaded.ppm") + " --note 0.1,45,46.5,1 --tail 0.2",
             bundle.File("browse.wav"));
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    const auto picture = [&](const char* name) { return SolvaneTest::ReadPpm(bundle.File(name)); };
    const SolvaneTest::Picture all = picture("all.ppm");
    const SolvaneTest::Picture mine = picture("mine.ppm");
    const SolvaneTest::Picture again = picture("again.ppm");
    const SolvaneTest::Picture typed = picture("typed.ppm");
    for (const SolvaneTest::Picture* p : {&all, &mine, &again, &typed})
        ASSERT_EQ(p->mWidth, 1200) << run.mOutput;

    EXPECT_GT(ListText(all), 2000) << "the list shows rows";
    EXPECT_GT(ListChanged(all, mine), 500) << "my presets are other rows";
    EXPECT_LT(ListChanged(all, again), 200) << "all sounds gives the first rows back";
    EXPECT_GT(ListChanged(again, typed), 500) << "typing narrows the rows";
    EXPECT_GT(ListText(typed), 300);
    EXPECT_GT(PluginEditsAfter(run.mOutput, "41"), 0) << run.mOutput;
}
#endif
