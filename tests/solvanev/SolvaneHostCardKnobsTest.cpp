// One knob of each card of the synth pages dragged through the X server in JUCE's VST 3 hosting
// (tools/vst3-host --editor --watch-edits --watch-texts), in the S5 + VS mode where every card
// plays: each drag reaches the host as one gesture of one parameter of its own, every value inside
// it, and the host reads the value with its unit. The cards without a knob (the routing, the path
// points) and the vector pad, whose drag has a test of its own, are left out, as is the control
// card's one knob (a setting kept in the preset that the host does not see); the wave cards drag
// their tune knobs (the wave knob reads a name).
//
// At 80 % on a 1600 x 1200 screen the page tabs are at y 59: SYNTH A x 70, SYNTH B 194,
// MODULATION 319, FX & PLAY 444; the knobs' centres are in the table.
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
    int tab; // the page's tab, x at y 59
    const char* card;
    int x, y;
};
constexpr Knob kKnobs[] = {
    {70, "OSC A", 130, 150},          {70, "OSC B", 379, 150},         {70, "MIXER", 770, 150},
    {70, "POLY-MOD", 936, 150},       {70, "FILTER ENV", 120, 540},    {70, "AMP ENV", 417, 540},
    {70, "FILTER", 728, 322},         {70, "WHEEL-MOD", 654, 492},     {70, "LFO", 1027, 492},
    {194, "WAVE OSC 1", 35, 283},     {194, "WAVE OSC 2", 243, 283},   {194, "WAVE OSC 3", 451, 283},
    {194, "WAVE OSC 4", 659, 283},    {194, "FILTER B", 945, 270},     {194, "AMP", 130, 378},
    {194, "VECTOR PATH", 130, 520},   {319, "MATRIX AMOUNTS", 36, 143}, {319, "VS ENV 1", 130, 235},
    {319, "VS ENV 2", 130, 393},      {319, "VS LFO 1", 318, 550},     {319, "VS LFO 2", 915, 550},
    {444, "CHORUS", 74, 267},         {444, "DELAY", 445, 267},        {444, "VOICING", 1125, 267},
    {444, "GLIDE", 74, 531},          {444, "MASTER", 951, 429},
};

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
    bool inDrag = false; // what follows a tab's click is not a drag's
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("editor event ", 0) == 0)
        {
            inDrag = line.find(" drag ") != std::string::npos;
            if (inDrag)
                drags.emplace_back();
            continue;
        }
        if (!inDrag)
            continue;
        if (line.find(" by plug-in") == std::string::npos)
        {
            if (line.rfind("value text ", 0) == 0)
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

TEST(SolvaneHostCardKnobs, ADragOnOneKnobOfEachCardOfTheSynthPagesIsOneGestureOfItsOwnWithItsUnit)
{
    namespace ck = CardKnobs;
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::OwnBundle bundle;
    std::string events = " --set SYNTH_MODE=1";
    double t = 1.5;
    int page = 70;
    for (const ck::Knob& knob : ck::kKnobs)
    {
        if (knob.tab != page)
        {
            events += " --editor-event '" + std::to_string(t) + " click " + std::to_string(knob.tab) + " 59'";
            page = knob.tab;
            t += 1.0;
        }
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
        for (const char* u : {" st", " %", " Hz", " kHz", " ms", " s", " noise", " dB", " cents"})
            unit = unit || text.find(u) != std::string::npos;
        EXPECT_TRUE(unit) << text;
    }
    EXPECT_EQ(dragged.size(), std::size(ck::kKnobs)) << "each card's knob is a parameter of its own";
}
#endif
