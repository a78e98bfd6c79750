// One knob of each card of SYNTH A dragged through the X server in JUCE's VST 3 hosting
// (tools/vst3-host --editor --watch-edits --watch-texts): each drag reaches the host as one gesture
// of one parameter of its own, every value inside it, and the host reads the value with its unit.
//
// At 80 % on a 1600 x 1200 screen, the knobs' centres: OSC A Tune (130, 150), OSC B Tune (379, 150),
// MIXER Osc B (770, 150), POLY-MOD Filter Env (936, 150), FILTER ENV Decay (120, 540), AMP ENV
// Decay (417, 540), FILTER Resonance (728, 322), WHEEL-MOD LFO / Noise (654, 492), LFO Rate
// (1027, 492).
#include "HostToolRun.h"
#include "SolvanePluginHost.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace CardKnobs
{
struct Knob
{
    const char* card;
    int x, y;
};
constexpr Knob kKnobs[] = {{"OSC A", 130, 150},      {"OSC B", 379, 150},     {"MIXER", 770, 150},
                           {"POLY-MOD", 936, 150},   {"FILTER ENV", 120, 540}, {"AMP ENV", 417, 540},
                           {"FILTER", 728, 322},     {"WHEEL-MOD", 654, 492}, {"LFO", 1027, 492}};

// What the host saw of the plug-in's edits between one editor event and the next.
struct Edits
{
    std::set<std::string> params;
    std::string marks; // b, v and e per line, in order
    std::vector<std::string> texts;
};

std::string Quoted(const std::string& line, std::size_t from)
{
    const std::size_t open = line.find('"', from);
    const std::size_t close = line.find('"', open + 1);
    return open == std::string::npos || close == std::string::npos ? std::string()
                                                                     : line.substr(open + 1, close - open - 1);
}

std::vector<Edits> EditsPerDrag(const std::string& output)
{
    std::vector<Edits> drags;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("editor event ", 0) == 0)
        {
            if (line.find(" drag ") != std::string::npos)
                drags.emplace_back();
            continue;
        }
        if (drags.empty() || line.find(" by plug-in") == std::string::npos)
        {
            if (!drags.empty() && line.rfind("value text ", 0) == 0)
            {
                // value text ID "NAME" "TEXT": the last quoted field.
                const std::size_t close = line.rfind('"');
                const std::size_t open = close == std::string::npos ? close : line.rfind('"', close - 1);
                if (open != std::string::npos && open < close)
                    drags.back().texts.push_back(line.substr(open + 1, close - open - 1));
            }
            continue;
        }
        const char mark = line.rfind("edit begin ", 0) == 0 ? 'b'
                          : line.rfind("edit value ", 0) == 0 ? 'v'
                          : line.rfind("edit end ", 0) == 0   ? 'e'
                                                              : '\0';
        if (mark == '\0')
            continue;
        drags.back().marks += mark;
        drags.back().params.insert(Quoted(line, 0));
    }
    return drags;
}
}

TEST(SolvaneHostCardKnobs, ADragOnOneKnobOfEachCardIsOneGestureOfItsOwnWithItsUnit)
{
    namespace ck = CardKnobs;
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "xvfb-run is not installed";
    SolvaneTest::OwnBundle bundle;
    std::string events;
    double t = 1.5;
    for (const ck::Knob& knob : ck::kKnobs)
    {
        events += " --editor-event '" + std::to_string(t) + " drag " + std::to_string(knob.x) + " " +
                  std::to_string(knob.y) + " " + std::to_string(knob.x) + " " + std::to_string(knob.y - 40) + "'";
        t += 0.8;
    }
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostToolOnOwnScreen(
        SOLVANE_VST3_HOST_TOOL, 240,
        "--audio-thread --audio-waits-for-editor --editor --watch-edits --watch-texts" + events + " --tail " +
            std::to_string(t + 0.5) + " '" + bundle.Path() + "' '" + bundle.File("out.wav") + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;

    const std::vector<ck::Edits> drags = ck::EditsPerDrag(run.mOutput);
    ASSERT_EQ(drags.size(), std::size(ck::kKnobs)) << run.mOutput;
    std::set<std::string> dragged;
    for (std::size_t i = 0; i < drags.size(); ++i)
    {
        SCOPED_TRACE(ck::kKnobs[i].card);
        const ck::Edits& d = drags[i];
        ASSERT_EQ(d.params.size(), 1u) << run.mOutput;
        dragged.insert(*d.params.begin());
        // One gesture: its begin, values only, its end.
        ASSERT_GE(d.marks.size(), 3u) << run.mOutput;
        EXPECT_EQ(d.marks.front(), 'b');
        EXPECT_EQ(d.marks.back(), 'e');
        EXPECT_EQ(d.marks.find_first_not_of('v', 1), d.marks.size() - 1) << d.marks;
        // The host reads the last value with a unit after its number.
        ASSERT_FALSE(d.texts.empty()) << run.mOutput;
        const std::string& text = d.texts.back();
        bool unit = false;
        for (const char* u : {" st", " %", " Hz", " kHz", " ms", " s", " noise"})
            unit = unit || text.find(u) != std::string::npos;
        EXPECT_TRUE(unit) << text;
    }
    EXPECT_EQ(dragged.size(), std::size(ck::kKnobs)) << "each card's knob is a parameter of its own";
}
#endif
