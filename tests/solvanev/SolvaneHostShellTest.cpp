// The editor's shell as a musician meets it in JUCE's VST 3 hosting (tools/vst3-host --editor) on
// an X server of its own, through pointer and key events the X server generates: the message area
// in the status bar and the value bubble beside a hovered knob, undo and redo from the toolbar, the
// A/B comparison, the settings panel whose choices hold over a restart, and the MODULATION page's
// card tools: a VS envelope copied onto the other, and an envelope preset saved on one card
// and loaded on the other by a new instance; the corner that steps through the sizes; and tips
// shown on a preset that has none.
//
// At 80% on a 1600 x 1200 screen: the cutoff knob's centre (650, 328), resonance (728, 322), env
// amount (805, 322); the toolbar's Undo (518, 26), Redo (554, 26), A (608, 26), B (643, 26), the
// settings cog (1091, 26); the status bar's message line spans y 757 .. 778 from x 16. The S5 + VS
// mode button (346, 26), the MODULATION tab (319, 59); on that page VS Env 1's presets (484, 190)
// and copy button (618, 190), VS Env 2's presets (484, 348).
#include "HostToolRun.h"
#include "PpmPicture.h"
#include "SolvanePluginHost.h"

#include "common/FileBytes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
using SolvaneTest::OwnBundle;

// The filter's knobs start half way, as the instrument at rest has them (the factory Init opens the
// filter fully and leaves no resonance), so that a drag up has room on either.
constexpr const char* kFilterAtRest = "--set CUTOFF_FILTER=0.5 --set RESONANCE_FILTER=0.5 ";

SolvaneTest::ToolRun Host(const OwnBundle& bundle, const std::string& arguments, const std::string& wav)
{
    return SolvaneTest::RunHostToolOnOwnScreen(SOLVANE_VST3_HOST_TOOL, 120, "--audio-thread " + arguments + " '" +
                                                                          bundle.Path() + "' '" + wav + "'");
}

// The same with the filter's cutoff and resonance at rest, the editor open and its edits printed.
SolvaneTest::ToolRun HostAtRest(const OwnBundle& bundle, const std::string& arguments, const std::string& wav)
{
    return Host(bundle, std::string(kFilterAtRest) + "--editor --watch-edits " + arguments, wav);
}

std::string Grab(const OwnBundle& bundle, const char* time, const char* name)
{
    return std::string(" --editor-event '") + time + " grab " + bundle.File(name) + "'";
}

// The values the plug-in set, per parameter short name, during each editor event (by its time).
std::map<std::string, std::map<std::string, std::vector<double>>> PluginValuesByEvent(const std::string& output)
{
    std::map<std::string, std::map<std::string, std::vector<double>>> values;
    std::string event;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("editor event ", 0) == 0)
        {
            std::istringstream words(line.substr(13));
            words >> event;
        }
        else if (line.rfind("edit value ", 0) == 0 && line.find(" by plug-in") != std::string::npos &&
                 !event.empty())
        {
            const std::size_t open = line.find('"');
            const std::size_t close = line.find('"', open + 1);
            if (open == std::string::npos || close == std::string::npos)
                continue;
            values[event][line.substr(open + 1, close - open - 1)].push_back(std::atof(line.c_str() + close + 1));
        }
    }
    return values;
}

// What the host saw of each parameter the plug-in touched during one editor event, in order:
// "b" a gesture's begin, "v" a value, "e" its end.
std::map<std::string, std::string> GesturesDuring(const std::string& output, const std::string& event)
{
    std::map<std::string, std::string> seen;
    std::string current;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("editor event ", 0) == 0)
        {
            std::istringstream words(line.substr(13));
            words >> current;
            continue;
        }
        if (current != event || line.rfind("edit ", 0) != 0 || line.find(" by plug-in") == std::string::npos)
            continue;
        const std::size_t open = line.find('"');
        const std::size_t close = line.find('"', open + 1);
        if (open == std::string::npos || close == std::string::npos)
            continue;
        const char kind = line.compare(5, 6, "begin ") == 0 ? 'b' : line.compare(5, 4, "end ") == 0 ? 'e' : 'v';
        seen[line.substr(open + 1, close - open - 1)] += kind;
    }
    return seen;
}

// The last value the plug-in set for the parameter during that event, or -1.
double LastValue(const std::map<std::string, std::map<std::string, std::vector<double>>>& values,
                 const std::string& event, const std::string& name)
{
    const auto e = values.find(event);
    if (e == values.end() || e->second.count(name) == 0)
        return -1.0;
    return e->second.at(name).back();
}

// A parameter's value as --list prints it ("... value V default D ... short "NAME"").
double Listed(const std::string& output, const std::string& shortName)
{
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("parameter ", 0) == 0 && line.find("short \"" + shortName + "\"") != std::string::npos)
        {
            const std::size_t at = line.find(" value ");
            return at == std::string::npos ? -1.0 : std::atof(line.c_str() + at + 7);
        }
    return -1.0;
}

// Every test plays the instrument in the host tool on an X server of its own.
class SolvaneHostShell : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!SolvaneTest::CanRunOwnScreen())
            GTEST_SKIP() << "Xvfb is not installed";
    }
};
}

// Hovering the cutoff knob names it in the status bar at once; its value text shows in a bubble
// beside it after the hover delay and follows a drag; leaving the knob clears the line.
TEST_F(SolvaneHostShell, HoverNamesAKnobAndItsValueFollowsADrag)
{
    OwnBundle bundle;
    // Several looks at each stage: a loaded machine may paint the bubble late, so each check takes
    // the look that shows it, and the drag waits until well after the hover delay. The early looks
    // wait until the message line has changed (await), and are taken at once.
    const SolvaneTest::ToolRun run =
        HostAtRest(bundle,
             "--editor-event '0.6 move 650 328' "
             "--editor-event '0.61 await 16 757 790 778 0' "
             // The looks at the drag are taken with the button held: a release above the knob
             // leaves it, which takes the bubble down.
             "--editor-event '2.6 press 650 328' --editor-event '2.8 move 650 300' "
             "--editor-event '3.2 move 650 270' --editor-event '3.6 move 650 250' "
             "--editor-event '4.0 release 650 250' --editor-event '4.2 move 300 598'" +
                 Grab(bundle, "0.4", "before.ppm") + Grab(bundle, "0.64", "early1.ppm") +
                 Grab(bundle, "0.68", "early2.ppm") + Grab(bundle, "0.72", "early3.ppm") +
                 Grab(bundle, "0.76", "early4.ppm") + Grab(bundle, "0.8", "early5.ppm") +
                 Grab(bundle, "0.84", "early6.ppm") +
                 // A machine that answers late (the sanitizers' builds) brings the bubble up late:
                 // the hovered looks wait until the place above the knob has changed.
                 " --editor-event '0.85 await 600 262 700 298'" +
                 Grab(bundle, "1.3", "hovered1.ppm") + Grab(bundle, "1.8", "hovered2.ppm") +
                 Grab(bundle, "2.3", "hovered3.ppm") + Grab(bundle, "3.0", "dragged1.ppm") +
                 Grab(bundle, "3.4", "dragged2.ppm") + Grab(bundle, "3.8", "dragged3.ppm") +
                 Grab(bundle, "5.0", "left.ppm") +
                 " --note 0.1,45,5.2,100 --tail 0.2",
             bundle.File("hover.wav"));
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    EXPECT_NE(run.mOutput.find("editor await met"), std::string::npos) << run.mOutput;
    const auto picture = [&](const char* name) { return SolvaneTest::ReadPpm(bundle.File(name)); };
    const SolvaneTest::Picture before = picture("before.ppm");
    const SolvaneTest::Picture early[] = {picture("early1.ppm"), picture("early2.ppm"), picture("early3.ppm"),
                                          picture("early4.ppm"), picture("early5.ppm"), picture("early6.ppm")};
    const SolvaneTest::Picture hovered[] = {picture("hovered1.ppm"), picture("hovered2.ppm"), picture("hovered3.ppm")};
    const SolvaneTest::Picture dragged[] = {picture("dragged1.ppm"), picture("dragged2.ppm"), picture("dragged3.ppm")};
    const SolvaneTest::Picture left = picture("left.ppm");
    for (const SolvaneTest::Picture* p : {&before, &hovered[0], &hovered[1], &hovered[2], &dragged[0], &dragged[1],
                                          &dragged[2], &left})
        ASSERT_EQ(p->mWidth, 1200) << run.mOutput;
    for (const SolvaneTest::Picture& p : early)
        ASSERT_EQ(p.mWidth, 1200) << run.mOutput;

    // The message line: empty, then the knob's name, then empty again. The bubble above the
    // knob, over its label and clear of the next knob: there after the delay, its text changed by
    // the drag, gone once the pointer left; the resonance knob beside it stays as it was.
    const auto line = [](const SolvaneTest::Picture& p) { return SolvaneTest::BrightPixels(p, 16, 757, 790, 778); };
    const auto bubble = [&](const SolvaneTest::Picture& p) { return SolvaneTest::ChangedPixels(before, p, 600, 262, 700, 298); };
    EXPECT_EQ(line(before), 0);
    // The name comes before the bubble: one of the frames grabbed within the bubble's delay shows
    // the name and no bubble yet. Six grabs, so a loaded machine that paints late still shows it;
    // such a machine may also grab the last one after the delay, when the bubble is up.
    bool nameBeforeBubble = false;
    for (const SolvaneTest::Picture& p : early)
        nameBeforeBubble = nameBeforeBubble || (line(p) > 20 && bubble(p) < 100);
    EXPECT_TRUE(nameBeforeBubble);
    // The latest hovered look with the bubble up, and a dragged look whose bubble reads otherwise.
    const SolvaneTest::Picture* shown = nullptr;
    for (const SolvaneTest::Picture& p : hovered)
        if (bubble(p) > 300)
            shown = &p;
    ASSERT_NE(shown, nullptr) << "no bubble beside the hovered knob: " << bubble(hovered[0]) << ", "
                              << bubble(hovered[1]) << ", " << bubble(hovered[2]) << " pixels";
    EXPECT_GT(line(*shown), 20);
    bool followed = false;
    for (const SolvaneTest::Picture& p : dragged)
        followed = followed || (bubble(p) > 300 && SolvaneTest::ChangedPixels(*shown, p, 600, 262, 700, 298) > 20);
    if (!followed)
        for (const SolvaneTest::Picture& p : dragged)
            ADD_FAILURE() << "the bubble's text did not follow the drag: bubble " << bubble(p)
                          << " pixels, changed from the hovered one "
                          << SolvaneTest::ChangedPixels(*shown, p, 600, 262, 700, 298);
    EXPECT_EQ(line(left), 0);
    EXPECT_LT(bubble(left), 100);
    EXPECT_LT(SolvaneTest::ChangedPixels(before, *shown, 707, 299, 752, 344), 20);
    // The drag reached the host.
    const auto values = PluginValuesByEvent(run.mOutput);
    double cutoff = -1.0;
    for (const char* move : {"2.8", "3.2", "3.6"})
        if (const auto at = values.find(move); at != values.end() && at->second.count("CUTOFF_FILTER") != 0)
            cutoff = std::max(cutoff, at->second.at("CUTOFF_FILTER").back());
    EXPECT_GT(cutoff, 0.6) << run.mOutput;
}

// Three edits, then Undo three times from the toolbar: the plug-in sets them back one at a time,
// newest first; Redo brings the oldest edit back.
TEST_F(SolvaneHostShell, ToolbarUndoStepsBackOneEditAtATimeAndRedoForward)
{
    OwnBundle bundle;
    const SolvaneTest::ToolRun run =
        HostAtRest(bundle,
             "--editor-event '0.5 drag 650 328 650 260' "
             "--editor-event '1.0 drag 728 322 728 280' --editor-event '1.5 drag 805 322 805 290' "
             "--editor-event '2.1 click 518 26' --editor-event '2.7 click 518 26' "
             "--editor-event '3.3 click 518 26' --editor-event '3.9 click 554 26'" +
                 Grab(bundle, "3.7", "undone.ppm") + " --note 0.1,45,4.2,100 --tail 0.2",
             bundle.File("undo.wav"));
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    const auto values = PluginValuesByEvent(run.mOutput);
    const auto last = [&](const std::string& event, const std::string& name) { return LastValue(values, event, name); };
    const double cutoff = last("0.5", "CUTOFF_FILTER");
    const double resonance = last("1.0", "RESONANCE_FILTER");
    const double amount = last("1.5", "AMOUNT_ENVELOPPE_FILTER");
    ASSERT_GT(cutoff, 0.55) << run.mOutput;
    ASSERT_GT(resonance, 0.55) << run.mOutput;
    ASSERT_GT(amount, 0.0) << run.mOutput;
    // Each undo sets back exactly one parameter, to the value it had before its edit.
    struct Step
    {
        const char* event;
        const char* name;
    };
    const Step undos[] = {{"2.1", "AMOUNT_ENVELOPPE_FILTER"}, {"2.7", "RESONANCE_FILTER"}, {"3.3", "CUTOFF_FILTER"}};
    const double defaults[] = {0.0, 0.5, 0.5}; // env amount, resonance, cutoff as the instrument opens
    for (std::size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(undos[i].event);
        const auto e = values.find(undos[i].event);
        ASSERT_NE(e, values.end()) << run.mOutput;
        EXPECT_EQ(e->second.size(), 1u) << run.mOutput;
        ASSERT_EQ(e->second.count(undos[i].name), 1u) << run.mOutput;
        EXPECT_NEAR(e->second.at(undos[i].name).back(), defaults[i], 1e-6);
    }
    EXPECT_NEAR(last("3.9", "CUTOFF_FILTER"), cutoff, 1e-6) << run.mOutput;
    std::printf("cutoff %.3f, resonance %.3f, env amount %.3f undone in turn; redo set cutoff %.3f\n", cutoff,
                resonance, amount, last("3.9", "CUTOFF_FILTER"));
}

// A/B: the cutoff edited in A, a switch to B brings the opening settings back, resonance edited
// in B, a switch back to A: the saved instance holds A's cutoff and the opening resonance.
TEST_F(SolvaneHostShell, ABSwitchBackRestoresTheFirstSettings)
{
    OwnBundle bundle;
    const std::string state = bundle.File("ab.state");
    const SolvaneTest::ToolRun run =
        HostAtRest(bundle,
             "--editor-event '0.5 drag 650 328 650 250' --editor-event '1.1 click 643 26' "
             "--editor-event '1.7 drag 728 322 728 270' --editor-event '2.3 click 608 26'" +
                 Grab(bundle, "2.0", "b.ppm") + " --note 0.1,45,2.7,100 --tail 0.2 --save-state '" + state + "'",
             bundle.File("ab.wav"));
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    const auto values = PluginValuesByEvent(run.mOutput);
    const auto last = [&](const std::string& event, const std::string& name) { return LastValue(values, event, name); };
    const double cutoffA = last("0.5", "CUTOFF_FILTER");
    ASSERT_GT(cutoffA, 0.6) << run.mOutput;
    // B holds what the instrument loaded with, the factory Init: its open filter and no resonance.
    EXPECT_NEAR(last("1.1", "CUTOFF_FILTER"), 1.0, 1e-6) << run.mOutput;
    const double resonanceB = last("1.7", "RESONANCE_FILTER");
    ASSERT_GT(resonanceB, 0.1) << run.mOutput;
    ASSERT_GT(std::fabs(resonanceB - 0.5), 0.1) << "B's resonance must differ from A's " << run.mOutput;
    EXPECT_NEAR(last("2.3", "CUTOFF_FILTER"), cutoffA, 1e-6) << run.mOutput;
    EXPECT_NEAR(last("2.3", "RESONANCE_FILTER"), 0.5, 1e-6) << run.mOutput;
    // Every value a switch sends lies inside a gesture of its parameter: the factory Init's macros
    // drive cutoff and resonance, so the switched mapping values move them too, and those moves
    // come inside the gestures the switch holds open as well.
    for (const char* event : {"1.1", "2.3"})
    {
        SCOPED_TRACE(event);
        const std::map<std::string, std::string> gestures = GesturesDuring(run.mOutput, event);
        EXPECT_EQ(gestures.size(), values.at(event).size()) << run.mOutput;
        for (const auto& [name, kinds] : gestures)
        {
            int open = 0;
            bool outside = false;
            for (const char kind : kinds)
            {
                open += kind == 'b' ? 1 : kind == 'e' ? -1 : 0;
                outside = outside || open < 0 || (kind == 'v' && open == 0);
            }
            EXPECT_TRUE(!outside && open == 0 && kinds.find('v') != std::string::npos) << name << ": " << kinds;
        }
    }

    const SolvaneTest::ToolRun listed = SolvaneTest::RunHostTool(
        std::string(SOLVANE_VST3_HOST_TOOL), "--load-state '" + state + "' --list '" + bundle.Path() + "'");
    ASSERT_EQ(listed.mExit, 0) << listed.mOutput;
    EXPECT_NEAR(Listed(listed.mOutput, "CUTOFF_FILTER"), cutoffA, 1e-5) << listed.mOutput;
    EXPECT_NEAR(Listed(listed.mOutput, "RESONANCE_FILTER"), 0.5, 1e-5) << listed.mOutput;
    std::printf("A/B: A's cutoff %.3f kept, B's resonance %.3f left in B\n", cutoffA, resonanceB);
}

// The settings panel under the cog: spoken feedback on, MIDI channel 2 and the 60% size chosen
// there are kept in the preferences (in the user's data folder) and hold over a restart: the next editor opens at 60% with
// the panel showing speech on.
TEST_F(SolvaneHostShell, SettingsHoldOverARestart)
{
    OwnBundle bundle;
    // Speech toggle (995, 235); MIDI channel combo (1106, 178), three rows down from "All" to
    // "2"; the size combo (1106, 91) and its "60%" row (1068, 147).
    const SolvaneTest::ToolRun first =
        Host(bundle,
             "--editor --editor-event '0.5 click 1091 26' --editor-event '1.0 click 995 235' "
             "--editor-event '1.5 click 1106 178' --editor-event '2.0 key Down' --editor-event '2.2 key Down' "
             "--editor-event '2.4 key Down' --editor-event '2.6 key Return' --editor-event '3.2 click 1106 91' "
             "--editor-event '3.8 click 1068 147' --note 0.1,45,4.2,100 --tail 0.4",
             bundle.File("first.wav"));
    ASSERT_EQ(first.mExit, 0) << first.mOutput;
    EXPECT_NE(first.mOutput.find("editor resized 900 x 585"), std::string::npos) << first.mOutput;
    const std::string preferences = SolvaneTest::ReadBytes(bundle.DataFolder() + "/tmp/plugin.pref.xml");
    for (const char* line : {"<param name=\"TextToSpeech\" value=\"1.000000\"/>",
                             "<param name=\"MIDI Channel\" value=\"0.125000\"/>",
                             "<param name=\"GUI Size\" value=\"0.000000\"/>"})
        EXPECT_NE(preferences.find(line), std::string::npos) << line << "\n" << preferences;

    // At 60%: the cog at (818, 19), a point of the speech toggle clear of its text at (727, 176).
    // The same note on MIDI channel 1, then on channel 2: only the second one plays.
    const std::string events = bundle.File("channels.txt");
    {
        std::FILE* file = std::fopen(events.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs("0.1 midi 0x90 45 100\n0.9 midi 0x80 45 0\n1.6 midi 0x91 45 100\n2.4 midi 0x81 45 0\n", file);
        std::fclose(file);
    }
    const SolvaneTest::ToolRun second =
        Host(bundle, "--editor --editor-event '0.5 click 818 19'" + Grab(bundle, "1.2", "reopened1.ppm") +
                         Grab(bundle, "1.8", "reopened2.ppm") + Grab(bundle, "2.4", "reopened3.ppm") +
                         " --events '" + events + "' --tail 0.3",
             bundle.File("second.wav"));
    ASSERT_EQ(second.mExit, 0) << second.mOutput;
    const SolvaneTest::Wav played = SolvaneTest::ReadWav(bundle.File("second.wav"));
    ASSERT_EQ(played.mRate, 48000) << second.mOutput;
    const double onChannel1 = SolvaneTest::Rms(played.mLeft, 9600, 43200);  // 0.2 .. 0.9 s
    const double onChannel2 = SolvaneTest::Rms(played.mLeft, 81600, 115200); // 1.7 .. 2.4 s
    EXPECT_LT(onChannel1, 1e-4) << "channel 1 played while channel 2 was kept";
    EXPECT_GT(onChannel2, 1e-2) << "channel 2 did not play";
    std::printf("restart: note on channel 1 rms %.5f, on channel 2 rms %.5f\n", onChannel1, onChannel2);
    EXPECT_NE(second.mOutput.find("editor open 900 x 585"), std::string::npos) << second.mOutput;
    // A loaded machine may paint the settings panel after the first look.
    bool lit = false;
    uint32_t lamp = 0;
    for (const char* name : {"reopened1.ppm", "reopened2.ppm", "reopened3.ppm"})
    {
        const SolvaneTest::Picture reopened = SolvaneTest::ReadPpm(bundle.File(name));
        ASSERT_EQ(reopened.mWidth, 900) << second.mOutput;
        lamp = SolvaneTest::PixelAt(reopened, 727, 176);
        lit = lit || (((lamp >> 8) & 0xFF) > 0x90 && (lamp & 0xFF) > 0x90 && ((lamp >> 16) & 0xFF) < 0x80);
    }
    EXPECT_TRUE(lit) << std::hex << lamp << " (the speech toggle is not lit)";
}
namespace
{
// What the plug-in set during one editor event, by parameter short name (the last value).
double LastSet(const std::map<std::string, std::map<std::string, std::vector<double>>>& values,
               const std::string& event, const std::string& name)
{
    const auto e = values.find(event);
    if (e == values.end() || e->second.count(name) == 0)
        return -1.0;
    return e->second.at(name).back();
}

const char* const kToModulation = " --editor-event '0.5 click 346 26' --editor-event '1.0 click 319 59'";

}

// VS Env 1, its pedal release and loop set apart from VS Env 2's, copied onto VS Env 2 from its
// card's button and the one-entry menu under it: every parameter they share reads as Env 1's
// (those already equal are not written), and one click on Undo puts every one of them back.
TEST_F(SolvaneHostShell, AnEnvelopeCopiedOntoTheOtherMatchesItAndUndoesInOneStep)
{
    OwnBundle bundle;
    const std::string state = bundle.File("copy.state");
    const SolvaneTest::ToolRun run =
        Host(bundle,
             std::string("--editor --watch-edits --set TEMPS_POINT4A_ENV1=0.7 --set VS_ENV1_LOOP_MODE=0.5 "
                         "--set NIVEAU_POINT4_ENV1=0.8") +
                 kToModulation + " --editor-event '1.6 click 618 190'" + Grab(bundle, "2.3", "menu.ppm") +
                 " --editor-event '2.6 click 650 212' --editor-event '3.6 click 518 26' --tail 4.4 --save-state '" +
                 state + "'",
             bundle.File("copy.wav"));
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    const auto values = PluginValuesByEvent(run.mOutput);
    // The second envelope's values as it opens, and the first one's it takes.
    const std::map<std::string, std::pair<double, double>> expected = {
        {"TEMPS_POINT2", {0.2, 0.3}}, {"NIVEAU_POINT2", {1.0, 0.6}},    {"TEMPS_POINT3", {0.2, 0.3}},
        {"NIVEAU_POINT3", {1.0, 0.6}}, {"TEMPS_POINT4A", {0.4, 0.7}},   {"_LOOP_MODE", {0.0, 0.5}}};
    const auto env2 = [](const std::string& name) {
        return name[0] == '_' ? "VS_ENV2" + name : name + "_ENV2";
    };
    for (const auto& [name, before] : expected)
    {
        SCOPED_TRACE(name);
        EXPECT_NEAR(LastSet(values, "2.6", env2(name)), before.second, 1e-6) << run.mOutput;
        EXPECT_NEAR(LastSet(values, "3.6", env2(name)), before.first, 1e-6) << run.mOutput;
    }
    // Nothing else moved: the shared parameters that were equal, and Env 1 itself.
    for (const char* event : {"2.6", "3.6"})
    {
        const auto e = values.find(event);
        ASSERT_NE(e, values.end()) << run.mOutput;
        EXPECT_EQ(e->second.size(), expected.size()) << run.mOutput;
    }
    // The host saw the copy as one gesture per parameter around its value, as a hand's edit.
    const std::map<std::string, std::string> gestures = GesturesDuring(run.mOutput, "2.6");
    EXPECT_EQ(gestures.size(), expected.size()) << run.mOutput;
    for (const auto& [name, before] : expected)
    {
        const auto g = gestures.find(env2(name));
        EXPECT_TRUE(g != gestures.end() && g->second == "bve") << env2(name) << ": "
                                                                << (g == gestures.end() ? "" : g->second);
    }
    // After the undo the instance holds Env 2 as it opened and Env 1 as it was set.
    const SolvaneTest::ToolRun listed = SolvaneTest::RunHostTool(
        std::string(SOLVANE_VST3_HOST_TOOL), "--load-state '" + state + "' --list '" + bundle.Path() + "'");
    ASSERT_EQ(listed.mExit, 0) << listed.mOutput;
    EXPECT_NEAR(Listed(listed.mOutput, "TEMPS_POINT4A_ENV2"), 0.4, 1e-5) << listed.mOutput;
    EXPECT_NEAR(Listed(listed.mOutput, "TEMPS_POINT4A_ENV1"), 0.7, 1e-5) << listed.mOutput;
    EXPECT_NEAR(Listed(listed.mOutput, "NIVEAU_POINT4_ENV1"), 0.8, 1e-5) << listed.mOutput;
    // The menu under the button was shown: light text where its entry is.
    const SolvaneTest::Picture menu = SolvaneTest::ReadPpm(bundle.File("menu.ppm"));
    ASSERT_EQ(menu.mWidth, 1200) << run.mOutput;
    EXPECT_GT(SolvaneTest::BrightPixels(menu, 580, 202, 720, 222), 40);
}

// An envelope preset: the factory "Pluck" loaded on VS Env 1, saved from the same card's menu
// under a new name; a new instance over the same data folder lists it on VS Env 2's card (the
// envelopes share their presets), and choosing it gives Env 2 Pluck's shape, which the saved
// instance holds.
TEST_F(SolvaneHostShell, AnEnvelopePresetSavedOnOneCardLoadsOnTheOtherAfterARestart)
{
    OwnBundle bundle;
    // The menu's "Pluck" (450, 262) and "Save As" (455, 353); the save popup's name editor
    // (600, 382) and its Save button (711, 427).
    const SolvaneTest::ToolRun first =
        Host(bundle,
             std::string("--editor --watch-edits") + kToModulation +
                 " --editor-event '1.6 click 484 190' --editor-event '2.4 click 450 262' "
                 "--editor-event '3.2 click 484 190' --editor-event '4.0 click 455 353' "
                 "--editor-event '4.7 click 600 382' --editor-event '5.1 key m' --editor-event '5.3 key i' "
                 "--editor-event '5.5 key n' --editor-event '5.7 key e' --editor-event '6.3 click 711 427' --tail 7",
             bundle.File("first.wav"));
    ASSERT_EQ(first.mExit, 0) << first.mOutput;
    const auto loaded = PluginValuesByEvent(first.mOutput);
    EXPECT_NEAR(LastSet(loaded, "2.4", "NIVEAU_POINT3_ENV1"), 0.0, 1e-6) << first.mOutput;
    // The load is one gesture per parameter it changes.
    const std::map<std::string, std::string> gestures = GesturesDuring(first.mOutput, "2.4");
    EXPECT_GE(gestures.size(), 3u) << first.mOutput;
    for (const auto& [name, kinds] : gestures)
        EXPECT_EQ(kinds, "bve") << name;
    const std::string saved =
        SolvaneTest::ReadBytes(bundle.DataFolder() + "/resources/localpresets/vs-envelopes/User/mine.envpreset");
    EXPECT_NE(saved.find("<protection flag=\"User\"/>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<param id=\"3\" value=\"0.250000\"/>"), std::string::npos) << saved;

    // The user preset follows the factory ones and a separator in the new instance's menu (488).
    const std::string state = bundle.File("second.state");
    const SolvaneTest::ToolRun second =
        Host(bundle,
             std::string("--editor --watch-edits") + kToModulation +
                 " --editor-event '1.6 click 484 348' --editor-event '2.4 click 450 488' --tail 3.2 --save-state '" +
                 state + "'",
             bundle.File("second.wav"));
    ASSERT_EQ(second.mExit, 0) << second.mOutput;
    const SolvaneTest::ToolRun listed = SolvaneTest::RunHostTool(
        std::string(SOLVANE_VST3_HOST_TOOL), "--load-state '" + state + "' --list '" + bundle.Path() + "'");
    ASSERT_EQ(listed.mExit, 0) << listed.mOutput;
    const std::map<std::string, double> pluck = {{"TEMPS_POINT2_ENV2", 0.25}, {"NIVEAU_POINT2_ENV2", 0.3},
                                                 {"TEMPS_POINT3_ENV2", 0.3},  {"NIVEAU_POINT3_ENV2", 0.0},
                                                 {"TEMPS_POINT4_ENV2", 0.2},  {"TEMPS_POINT4A_ENV2", 0.3}};
    for (const auto& [name, value] : pluck)
        EXPECT_NEAR(Listed(listed.mOutput, name), value, 1e-5) << name << "\n" << second.mOutput;
}

// VS Env 1's card names the factory "Pluck" once loaded, and still does when the editor closes and
// opens again, and in a new instance restored from the saved state: the name is the instance's,
// not the editor's. Its preset combo's text at 80% lies in (410 .. 560, 181 .. 199).
TEST_F(SolvaneHostShell, ACardNamesItsLocalPresetInANewEditorAndARestoredInstance)
{
    OwnBundle bundle;
    const std::string state = bundle.File("named.state");
    // The pointer rests over the empty end of the page tabs before each look, so no bubble shows.
    const SolvaneTest::ToolRun first =
        Host(bundle,
             std::string("--editor") + kToModulation + " --editor-event '1.3 move 1150 60'" +
                 Grab(bundle, "1.5", "before.ppm") +
                 " --editor-event '1.6 click 484 190' --editor-event '2.4 click 450 262'"
                 " --editor-event '2.9 move 1150 60'" +
                 Grab(bundle, "3.4", "loaded.ppm") + " --editor-event '3.6 close' --editor-event '4.2 open'" +
                 " --editor-event '5.0 move 1150 60'" + Grab(bundle, "5.8", "reopened.ppm") +
                 " --tail 6.2 --save-state '" + state + "'",
             bundle.File("first.wav"));
    ASSERT_EQ(first.mExit, 0) << first.mOutput;
    EXPECT_NE(first.mOutput.find("editor event 4.2 open"), std::string::npos) << first.mOutput;
    const SolvaneTest::ToolRun second =
        Host(bundle, "--load-state '" + state + "' --editor --editor-event '0.5 move 1150 60'" +
                         Grab(bundle, "1.5", "restored.ppm") + " --tail 1.8",
             bundle.File("second.wav"));
    ASSERT_EQ(second.mExit, 0) << second.mOutput;

    const auto picture = [&](const char* name) { return SolvaneTest::ReadPpm(bundle.File(name)); };
    const SolvaneTest::Picture before = picture("before.ppm");
    const SolvaneTest::Picture loaded = picture("loaded.ppm");
    const SolvaneTest::Picture reopened = picture("reopened.ppm");
    const SolvaneTest::Picture restored = picture("restored.ppm");
    for (const SolvaneTest::Picture* p : {&before, &loaded, &reopened, &restored})
        ASSERT_EQ(p->mWidth, 1200) << first.mOutput << second.mOutput;
    const auto label = [](const SolvaneTest::Picture& a, const SolvaneTest::Picture& b) {
        return SolvaneTest::ChangedPixels(a, b, 410, 181, 560, 199);
    };
    EXPECT_GT(label(before, loaded), 40) << "the card's label did not change when Pluck loaded";
    EXPECT_LT(label(loaded, reopened), 10) << "the reopened editor's card names something else";
    EXPECT_LT(label(loaded, restored), 10) << "the restored instance's card names something else";
    std::printf("card label: %d pixels changed by the load, %d after reopening, %d in the restored instance\n",
                label(before, loaded), label(loaded, reopened), label(loaded, restored));
}

// Played at 192 kHz, the editor warns that the engine supports at most 96 kHz: the message popup
// shows the warning with the info sign before its title, and its Ok button closes it. At 80% the
// popup spans (440 .. 760, 304 .. 427); its title row (453 .. 747, 314 .. 331) begins with the
// sign (453 .. 468), then the word from 470; the message below it (453 .. 747, 339 .. 365); Ok at
// (711, 405).
TEST_F(SolvaneHostShell, TheSampleRateWarningShowsItsInfoSignAndOkClosesIt)
{
    OwnBundle bundle;
    const SolvaneTest::ToolRun run =
        Host(bundle, "--rate 192000 --editor --editor-event '0.3 move 1150 60'" + Grab(bundle, "1.5", "warned1.ppm") +
                         Grab(bundle, "2.2", "warned2.ppm") + " --editor-event '2.5 click 711 405'" +
                         Grab(bundle, "3.4", "closed.ppm") + " --tail 3.7",
             bundle.File("warned.wav"));
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    const SolvaneTest::Picture warned[] = {SolvaneTest::ReadPpm(bundle.File("warned1.ppm")),
                                           SolvaneTest::ReadPpm(bundle.File("warned2.ppm"))};
    const SolvaneTest::Picture closed = SolvaneTest::ReadPpm(bundle.File("closed.ppm"));
    for (const SolvaneTest::Picture* p : {&warned[0], &warned[1], &closed})
        ASSERT_EQ(p->mWidth, 1200) << run.mOutput;
    // The later look that shows the message (a loaded machine may post the warning late).
    const SolvaneTest::Picture* shown = nullptr;
    for (const SolvaneTest::Picture& p : warned)
        if (SolvaneTest::BrightPixels(p, 453, 339, 747, 365) > 200)
            shown = &p;
    ASSERT_NE(shown, nullptr) << "no warning shown\n" << run.mOutput;
    const int sign = SolvaneTest::BrightPixels(*shown, 453, 314, 468, 331);
    const int title = SolvaneTest::BrightPixels(*shown, 470, 314, 560, 331);
    EXPECT_GT(title, 40) << "no title";
    EXPECT_GT(sign, 15) << "no info sign before the title";
    // Closed, the page shows where the popup was.
    EXPECT_GT(SolvaneTest::ChangedPixels(*shown, closed, 440, 304, 760, 427), 10000) << "Ok did not close the warning";
    std::printf("warning: %d bright pixels of the sign, %d of the title\n", sign, title);
}

// The corner of the status bar steps through the editor's sizes: dragged up and left from 80% it
// settles on the nearest size, 60%, the host window follows and a new instance opens at 60%;
// dragged back out it returns to 80%.
TEST_F(SolvaneHostShell, TheResizableCornerStepsThroughTheSizesAndTheSizeIsKept)
{
    OwnBundle bundle;
    // The corner at 80%: (1186 .. 1200, 766 .. 780); dragged by (-250, -160) it asks for about
    // 950 x 620, nearest to 60% (900 x 585).
    const SolvaneTest::ToolRun first = Host(bundle, "--editor --editor-event '0.8 drag 1193 773 943 613' --tail 2",
                                            bundle.File("first.wav"));
    ASSERT_EQ(first.mExit, 0) << first.mOutput;
    EXPECT_NE(first.mOutput.find("editor open 1200 x 780"), std::string::npos) << first.mOutput;
    EXPECT_NE(first.mOutput.find("editor resized 900 x 585"), std::string::npos) << first.mOutput;
    const std::string preferences = SolvaneTest::ReadBytes(bundle.DataFolder() + "/tmp/plugin.pref.xml");
    EXPECT_NE(preferences.find("<param name=\"GUI Size\" value=\"0.000000\"/>"), std::string::npos) << preferences;

    // At 60% the corner is at (889 .. 900, 574 .. 585).
    const SolvaneTest::ToolRun second = Host(bundle, "--editor --editor-event '0.8 drag 895 580 1195 775' --tail 2",
                                             bundle.File("second.wav"));
    ASSERT_EQ(second.mExit, 0) << second.mOutput;
    EXPECT_NE(second.mOutput.find("editor open 900 x 585"), std::string::npos) << second.mOutput;
    EXPECT_NE(second.mOutput.find("editor resized 1200 x 780"), std::string::npos) << second.mOutput;
}

// Tips shown on the opening preset, which has none: the veil says so across the editor instead of
// only darkening it. The Tips button at 80% (774, 26); the notice's line across y 380 .. 400.
TEST_F(SolvaneHostShell, TipsOnAPresetWithoutTipsSaySo)
{
    OwnBundle bundle;
    const SolvaneTest::ToolRun run =
        Host(bundle, "--editor" + Grab(bundle, "0.6", "before.ppm") + " --editor-event '0.8 click 774 26'" +
                         Grab(bundle, "1.8", "tips1.ppm") + Grab(bundle, "2.6", "tips2.ppm") + " --tail 2.8",
             bundle.File("tips.wav"));
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    const SolvaneTest::Picture before = SolvaneTest::ReadPpm(bundle.File("before.ppm"));
    ASSERT_EQ(before.mWidth, 1200) << run.mOutput;
    // The later look when the first shows no veil yet: a loaded machine may paint it late.
    SolvaneTest::Picture tips = SolvaneTest::ReadPpm(bundle.File("tips1.ppm"));
    ASSERT_EQ(tips.mWidth, 1200) << run.mOutput;
    if (SolvaneTest::BrightPixels(tips, 300, 375, 900, 405) <= 300)
        tips = SolvaneTest::ReadPpm(bundle.File("tips2.ppm"));
    ASSERT_EQ(tips.mWidth, 1200) << run.mOutput;
    // Veiled, the band is dark but for the notice's letters.
    EXPECT_GT(SolvaneTest::BrightPixels(tips, 300, 375, 900, 405), 300) << run.mOutput;
    EXPECT_GT(SolvaneTest::ChangedPixels(before, tips, 0, 100, 1200, 700), 200000) << "no veil";
}

// The Panic button in the performance card (1112, 726) silences the notes that sound within a
// block or two of the click: one the host holds, and one Hold latched after its key was released.
// The click's press and release reach the host as 1 then 0; a host that hands the plug-in only a
// block's last value (JUCE's, playing between turns of its message loop) must not lose the press.
TEST_F(SolvaneHostShell, PanicSilencesHeldAndLatchedNotes)
{
    struct Case
    {
        const char* mName;
        const char* mPlay;
        const char* mNotes;
    };
    const Case cases[] = {
        {"held, host between loop turns", "--realtime", "--note 0.1,60,3.4,100"},
        {"held, host's audio thread", "--audio-thread --audio-waits-for-editor", "--note 0.1,60,3.4,100"},
        {"latched by Hold", "--realtime", "--set KEYBOARD_HOLD=1 --note 0.1,60,0.4,100"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        OwnBundle bundle;
        const SolvaneTest::ToolRun run = SolvaneTest::RunHostToolOnOwnScreen(
            SOLVANE_VST3_HOST_TOOL, 120,
            std::string(c.mPlay) + " --editor --watch-edits --editor-event '1.5 click 1112 726' " + c.mNotes +
                " --tail 2 '" + bundle.Path() + "' '" + bundle.File("panic.wav") + "'");
        ASSERT_EQ(run.mExit, 0) << run.mOutput;
        ASSERT_NE(run.mOutput.find("edit value 168 \"Panic\" 1 by plug-in"), std::string::npos) << run.mOutput;
        const SolvaneTest::Wav wav = SolvaneTest::ReadWav(bundle.File("panic.wav"));
        ASSERT_GT(wav.mRate, 0);
        const auto rms = [&](double from, double to) {
            const auto first = static_cast<std::size_t>(from * wav.mRate);
            const auto last = std::min(wav.mLeft.size(), static_cast<std::size_t>(to * wav.mRate));
            double sum = 0.0;
            for (std::size_t i = first; i < last; ++i)
                sum += double(wav.mLeft[i]) * wav.mLeft[i];
            return last > first ? std::sqrt(sum / double(last - first)) : -1.0;
        };
        // The play waits for the click at 1.5 s: before it the note sounds (after its key went
        // up too, when Hold latched it); from a block after it on, to the end, nothing.
        ASSERT_NE(run.mOutput.find("editor event 1.5 click"), std::string::npos) << run.mOutput;
        EXPECT_GT(rms(0.8, 1.4), 0.01);
        EXPECT_LT(rms(1.7, 3.3), 1e-4) << run.mOutput;
    }
}
#endif
