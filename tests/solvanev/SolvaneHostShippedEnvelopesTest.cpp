// The shipped editor's envelope views in JUCE's VST 3 hosting (tools/vst3-host --editor
// --realtime --watch-edits) on an X server of its own: two drags of the amp envelope's decay
// point and two of the first VS envelope's second handle, with pointer events the server
// generates. Each drag is one balanced gesture per parameter it writes, and a drag of 100
// screen pixels moves a time by less than a tenth of its range.
//
// At 80% on a 1600 x 1200 screen the amp envelope view lies at (317, 283), 269 x 219, and the
// first VS envelope editor at (699, 202), 462 x 117 (the document's coordinates times 0.8).
#include "HostToolRun.h"
#include "SolvanePluginHost.h"
#include "common/FileBytes.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
namespace fs = std::filesystem;

using SolvaneTest::OwnBundle;

struct Edits
{
    int begins = 0;
    int ends = 0;
    bool balanced = true;
    std::vector<double> values;
};

// The plug-in's edits of one parameter: begin/end depth kept in 0..1, the values in order.
Edits EditsOf(const std::string& output, const std::string& name)
{
    Edits edits;
    int depth = 0;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("edit ", 0) != 0 || line.find("\"" + name + "\"") == std::string::npos ||
            line.find(" by plug-in") == std::string::npos)
            continue;
        if (line.rfind("edit begin ", 0) == 0)
        {
            ++edits.begins;
            edits.balanced = edits.balanced && ++depth == 1;
        }
        else if (line.rfind("edit end ", 0) == 0)
        {
            ++edits.ends;
            edits.balanced = edits.balanced && --depth == 0;
        }
        else if (line.rfind("edit value ", 0) == 0)
        {
            edits.balanced = edits.balanced && depth == 1;
            const std::string rest = line.substr(line.rfind('"') + 1, line.find(" by plug-in") - line.rfind('"') - 1);
            edits.values.push_back(std::atof(rest.c_str()));
        }
    }
    edits.balanced = edits.balanced && depth == 0;
    return edits;
}
}

TEST(SolvaneHostShippedEnvelopes, TwoDragsAreTwoBalancedGesturesAndTimesMoveFinely)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    OwnBundle bundle;
    const std::string events = bundle.File("events.txt");
    // Attack 0.2, decay 0.3, sustain 0.5: the decay point's centre at half the view's height,
    // (365, 393) on the screen (where the editor draws it). The VS handle 2
    // at time 0.3 and level 0.5: (47, 73) of 578 x 146, (737, 260) on the screen.
    // Both instruments play (S5 + VS), so neither page is veiled.
    SolvaneTest::WriteBytes(events, "0 set SYNTH_MODE 1\n0 set ATTACK_ENV_VCA 0.2\n0 set DECAY_ENV_VCA 0.3\n0 set SUSTAIN_ENV_VCA 0.5\n"
                                    "0 set RELEASE_ENV_VCA 0.3\n0 set TEMPS_POINT1_ENV1 0.3\n"
                                    "0 set NIVEAU_POINT1_ENV1 0.5\n");
    const std::string snapshot = bundle.File("editor.png");
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostTool(
        SOLVANE_XVFB_RUN, "-a -s '-screen 0 1600x1200x24 -nolisten tcp' '" + std::string(SOLVANE_VST3_HOST_TOOL) +
                        "' --realtime --editor --watch-edits --events '" + events +
                        "' --editor-event '1.5 drag 365 393 465 393' --editor-event '2.5 drag 368 393 268 393' "
                        "--editor-event '3.5 click 319 59' --editor-event '4.5 drag 737 260 837 260' "
                        "--editor-event '5.5 drag 740 260 640 260' --note 0,60,6 --tail 0.5 --editor-snapshot '" +
                        snapshot + "' '" + bundle.Path() + "' '" + bundle.File("out.wav") + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    ASSERT_NE(run.mOutput.find("editor open 1200 x 780"), std::string::npos) << run.mOutput;

    struct Case
    {
        const char* time;
        const char* level;
        double start;
    };
    for (const Case& c : {Case{"DECAY_ENV_VCA", "SUSTAIN_ENV_VCA", 0.3}, Case{"TEMPS_POINT1_ENV1", "NIVEAU_POINT1_ENV1", 0.3}})
    {
        for (const char* name : {c.time, c.level})
        {
            const Edits edits = EditsOf(run.mOutput, name);
            EXPECT_EQ(edits.begins, 2) << name << "\n" << run.mOutput;
            EXPECT_EQ(edits.ends, 2) << name;
            EXPECT_TRUE(edits.balanced) << name << ": a value outside its gesture or a gesture left open";
        }
        const Edits time = EditsOf(run.mOutput, c.time);
        ASSERT_FALSE(time.values.empty()) << c.time << "\n" << run.mOutput;
        const double highest = *std::max_element(time.values.begin(), time.values.end());
        std::printf("%s: 100 screen pixels moved it from %.3f to %.3f\n", c.time, c.start, highest);
        EXPECT_GT(highest, c.start + 0.02) << c.time;
        EXPECT_LE(highest - c.start, 0.1) << c.time;
        // The second drag, as far back, brings it near where it started.
        EXPECT_NEAR(time.values.back(), c.start, 0.02) << c.time;
    }
}
#endif
