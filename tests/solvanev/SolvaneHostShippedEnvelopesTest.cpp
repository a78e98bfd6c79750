// The shipped editor's envelope views in JUCE's VST 3 hosting (tools/vst3-host --editor
// --realtime --watch-edits --watch-texts) on an X server of its own: drags of the S5 envelopes'
// handles and two of the first VS envelope's second handle, with pointer events the server
// generates. Each drag is one balanced gesture per parameter it writes.
//
// At 80% on a 1600 x 1200 screen the amp envelope view lies at (317, 283), 269 x 219, and the
// first VS envelope editor at (699, 202), 462 x 117 (the document's coordinates times 0.8).
#include "HostToolRun.h"
#include "PpmPicture.h"
#include "SolvanePluginHost.h"
#include "common/FileBytes.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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

// The texts the host shows for a parameter's values, in order.
std::vector<double> MillisecondsOf(const std::string& output, const std::string& name)
{
    std::vector<double> ms;
    std::istringstream in(output);
    const std::string head = "\"" + name + "\" \"";
    for (std::string line; std::getline(in, line);)
    {
        const std::size_t at = line.find(head);
        if (line.rfind("value text ", 0) != 0 || at == std::string::npos)
            continue;
        ms.push_back(std::atof(line.c_str() + at + head.size()));
    }
    return ms;
}

// The rightmost column of [x0, x1) x [y0, y1) holding the envelopes' accent (orange).
int RightmostAccent(const SolvaneTest::Picture& p, int x0, int y0, int x1, int y1)
{
    int right = -1;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const uint32_t c = SolvaneTest::PixelAt(p, x, y);
            const uint32_t r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
            if (r > 0xC0 && g > 0x70 && g < 0xC8 && b < 0x70)
                right = std::max(right, x);
        }
    return right;
}
}

// On the factory Init (attack 1.5 ms, decay 0.5 ms, release 0.5 ms on the filter envelope; a
// release of 50 ms on the amp one) each S5 view fits its millisecond scale to the envelope, so
// the short shape spans the view. At 80% the filter view lies at (20, 283), 269 x 219, its attack
// handle at (106, 300) (the decay handle 24 pixels right of it); the amp view's release handle at
// (502, 484). Each handle dragged moves its own stage only, by the time under the pointer: 40
// pixels on the filter's 4 ms scale are 0.8 ms, 20 pixels on the amp's 80 ms scale 8 ms. The
// VS envelope's handle 2 (time 0.3, level 0.5, at (737, 260) on the MODULATION page) keeps its
// fine relative drag: 100 pixels move it by less than a tenth of its range.
TEST(SolvaneHostShippedEnvelopes, EachHandleMovesItsOwnStageAsFarAsThePointer)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    OwnBundle bundle;
    const std::string events = bundle.File("events.txt");
    // Both instruments play (S5 + VS), so neither page is veiled.
    SolvaneTest::WriteBytes(events, "0 set SYNTH_MODE 1\n0 set TEMPS_POINT1_ENV1 0.3\n0 set NIVEAU_POINT1_ENV1 0.5\n");
    const std::string init = bundle.File("init.ppm");
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostTool(
        SOLVANE_XVFB_RUN, "-a -s '-screen 0 1600x1200x24 -nolisten tcp' '" + std::string(SOLVANE_VST3_HOST_TOOL) +
                        "' --realtime --editor --watch-edits --watch-texts --events '" + events +
                        "' --editor-event '1.2 grab " + init + "' --editor-event '1.5 drag 106 300 146 300' "
                        "--editor-event '2.5 drag 502 484 522 484' "
                        "--editor-event '3.5 click 319 59' --editor-event '4.5 drag 737 260 837 260' "
                        "--editor-event '5.5 drag 740 260 640 260' --note 0,60,6 --tail 0.5 '" +
                        bundle.Path() + "' '" + bundle.File("out.wav") + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    ASSERT_NE(run.mOutput.find("editor open 1200 x 780"), std::string::npos) << run.mOutput;

    // The Init shape reaches past 60 % of the filter view's width (it filled 60 of 280 pixels).
    const SolvaneTest::Picture picture = SolvaneTest::ReadPpm(init);
    ASSERT_EQ(picture.mWidth, 1200) << run.mOutput;
    EXPECT_GT(RightmostAccent(picture, 20, 290, 289, 495), 20 + 269 * 6 / 10);

    struct Case
    {
        const char* name;
        double from;
        double moved; // ms for the drag's pixels
    };
    for (const Case& c : {Case{"ATTACK_ENV_FILTER", 1.5, 0.8}, Case{"RELEASE_ENV_VCA", 50.0, 8.0}})
    {
        const Edits edits = EditsOf(run.mOutput, c.name);
        EXPECT_EQ(edits.begins, 1) << c.name << "\n" << run.mOutput;
        EXPECT_TRUE(edits.balanced) << c.name << ": a value outside its gesture or a gesture left open";
        const std::vector<double> ms = MillisecondsOf(run.mOutput, c.name);
        ASSERT_FALSE(ms.empty()) << c.name << "\n" << run.mOutput;
        std::printf("%s: the drag moved it from %.2f to %.2f ms\n", c.name, c.from, ms.back());
        EXPECT_NEAR(ms.back() - c.from, c.moved, 0.25 * c.moved) << c.name;
    }
    // No other stage of the S5 envelopes moved.
    for (const char* other : {"DECAY_ENV_FILTER", "RELEASE_ENV_FILTER", "ATTACK_ENV_VCA", "DECAY_ENV_VCA",
                              "SUSTAIN_ENV_FILTER", "SUSTAIN_ENV_VCA"})
        EXPECT_EQ(EditsOf(run.mOutput, other).begins, 0) << other << "\n" << run.mOutput;

    for (const char* name : {"TEMPS_POINT1_ENV1", "NIVEAU_POINT1_ENV1"})
    {
        const Edits edits = EditsOf(run.mOutput, name);
        EXPECT_EQ(edits.begins, 2) << name << "\n" << run.mOutput;
        EXPECT_EQ(edits.ends, 2) << name;
        EXPECT_TRUE(edits.balanced) << name << ": a value outside its gesture or a gesture left open";
    }
    const Edits time = EditsOf(run.mOutput, "TEMPS_POINT1_ENV1");
    ASSERT_FALSE(time.values.empty()) << run.mOutput;
    const double highest = *std::max_element(time.values.begin(), time.values.end());
    EXPECT_GT(highest, 0.3 + 0.02);
    EXPECT_LE(highest - 0.3, 0.1);
    // The second drag, as far back, brings it near where it started.
    EXPECT_NEAR(time.values.back(), 0.3, 0.02);
}
#endif

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
// For each gesture of the plug-in on a parameter, the host's text of its last value.
std::vector<double> GestureEndsMs(const std::string& output, const std::string& name)
{
    std::vector<double> ends;
    double last = -1.0;
    std::istringstream in(output);
    const std::string quoted = "\"" + name + "\"";
    for (std::string line; std::getline(in, line);)
    {
        const std::size_t at = line.find(quoted + " \"");
        if (line.rfind("value text ", 0) == 0 && at != std::string::npos)
            last = std::atof(line.c_str() + at + quoted.size() + 2);
        else if (line.rfind("edit end ", 0) == 0 && line.find(quoted) != std::string::npos &&
                 line.find(" by plug-in") != std::string::npos)
            ends.push_back(last);
    }
    return ends;
}
}

// The filter view of Init at 80 % (attack 1.5 ms, decay and release 0.5 ms on a 4 ms scale): the
// release handle at (199, 484) dragged 60 pixels right, then taken again where the pointer left
// it and dragged 40 back, then the attack's handle at (107, 301) dragged 20 right. The scale
// stays the one each drag started on, so the second drag finds the handle under the pointer and
// moves the time as far per pixel as the first, and the attack's handle is still the one drawn
// at (107, 301): the decay beside it is not touched.
TEST(SolvaneHostShippedEnvelopes, RepeatedDragsKeepTheScaleTheyStartedOn)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    OwnBundle bundle;
    const std::string events = bundle.File("events.txt");
    SolvaneTest::WriteBytes(events, "0 set SYNTH_MODE 1\n");
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostTool(
        SOLVANE_XVFB_RUN, "-a -s '-screen 0 1600x1200x24 -nolisten tcp' '" + std::string(SOLVANE_VST3_HOST_TOOL) +
                        "' --realtime --editor --watch-edits --watch-texts --events '" + events +
                        "' --editor-event '1.5 drag 199 484 259 484' --editor-event '2.5 drag 259 484 219 484' "
                        "--editor-event '3.5 drag 107 301 127 301' --note 0,60,4 --tail 0.5 '" +
                        bundle.Path() + "' '" + bundle.File("out.wav") + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    ASSERT_NE(run.mOutput.find("editor open 1200 x 780"), std::string::npos) << run.mOutput;

    const Edits release = EditsOf(run.mOutput, "RELEASE_ENV_FILTER");
    EXPECT_TRUE(release.balanced) << "a value outside its gesture or a gesture left open";
    const std::vector<double> ends = GestureEndsMs(run.mOutput, "RELEASE_ENV_FILTER");
    ASSERT_EQ(ends.size(), 2u) << "the second press missed the release handle\n" << run.mOutput;
    const double first = ends[0] - 0.5;
    const double second = ends[1] - ends[0];
    std::printf("release: 0.50 -> %.2f -> %.2f ms\n", ends[0], ends[1]);
    // 60 pixels of a 4 ms scale over some 180 pixels.
    EXPECT_NEAR(first, 60.0 * 4.0 / 180.0, 0.2);
    EXPECT_NEAR(second / first, -40.0 / 60.0, 0.05) << "the second drag moved on another scale";

    const std::vector<double> attack = GestureEndsMs(run.mOutput, "ATTACK_ENV_FILTER");
    ASSERT_EQ(attack.size(), 1u) << run.mOutput;
    std::printf("attack: 1.50 -> %.2f ms\n", attack[0]);
    EXPECT_NEAR((attack[0] - 1.5) / first, 20.0 / 60.0, 0.05);
    for (const char* other : {"DECAY_ENV_FILTER", "SUSTAIN_ENV_FILTER"})
        EXPECT_EQ(EditsOf(run.mOutput, other).begins, 0) << other << "\n" << run.mOutput;
}
#endif
