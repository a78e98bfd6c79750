// The macro page of the shipped editor in JUCE's VST 3 hosting (tools/vst3-host --editor
// --realtime) on an X server of its own, with pointer and key events the server generates, as a
// newcomer uses it: the strip's "Brightness" opens its page with the factory Init's two rows,
// whose curves show their end points whole; Add Destination, then a click on the filter's
// envelope amount, adds a third; its maximum is turned down; the second row goes by its
// right-click menu. The saved state shows the same rows in a second session at 60 %, their end
// points whole there too, and the host automating the macro with the editor closed moves the
// cutoff.
//
// At 100 % (1500 x 975) the strip's Brightness caption is at (1184, 777), Add Destination at
// (1412, 707), the envelope amount knob of the SYNTH A page at (1007, 402); the page's rows start
// at y 144, 146 apart, row 3's maximum knob at (456, 526). A shown row paints its card at
// (982, top + 12), a closed one leaves the page's ground there. A row's curve editor spans
// x 532..1092 and y top + 60..top + 124; its points are int(64 x 0.35) = 22 pixels across.
#include "HostToolRun.h"
#include "PpmPicture.h"
#include "SolvanePluginHost.h"
#include "engine/SpectrumMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
std::string Event(const std::string& text)
{
    return " --editor-event '" + text + "'";
}

void WriteGuiSize(const SolvaneTest::OwnBundle& bundle, const char* value)
{
    SolvaneTest::WriteGuiSize(bundle.DataFolder(), value);
}

SolvaneTest::ToolRun Host(const SolvaneTest::OwnBundle& bundle, const std::string& arguments, const std::string& out)
{
    return SolvaneTest::RunHostTool(
        SOLVANE_XVFB_RUN, "-a -s '-screen 0 1920x1200x24 -nolisten tcp' '" + std::string(SOLVANE_VST3_HOST_TOOL) +
                        "' --realtime --editor --watch-edits " + arguments + " '" + bundle.Path() + "' '" + out + "'");
}

// Which of the four rows a snapshot shows, at the editor's scale.
std::vector<bool> Rows(const std::string& path, double scale)
{
    const SolvaneTest::Picture picture = SolvaneTest::ReadPpm(path);
    const auto at = [&](int x, int y) {
        return SolvaneTest::PixelAt(picture, static_cast<int>(x * scale), static_cast<int>(y * scale));
    };
    const uint32_t ground = at(320, 400);
    std::vector<bool> shown;
    for (int n = 0; n < 4; ++n)
        shown.push_back(at(982, 144 + n * 146 + 12) != ground);
    return shown;
}

// How far inside the curve editor of a row its end points' marks are centred, in points: the
// centre of the bright outline (every channel over 0x90) near the left and the right edge. A
// whole point is centred half a point inside; one cut in half by the edge shows only the half
// beside it, centred a quarter point in or less.
std::pair<double, double> EndPointInsets(const std::string& path, double scale, int row)
{
    const SolvaneTest::Picture picture = SolvaneTest::ReadPpm(path);
    const auto at = [&](double v) { return static_cast<int>(v * scale); };
    const int left = at(532);
    const int right = at(1092);
    const int top = at(144 + row * 146 + 60);
    const int bottom = at(144 + row * 146 + 124);
    const int point = static_cast<int>(64.0 * 0.35 * scale);
    const auto centre = [&](int x0, int x1) {
        int lo = x1;
        int hi = x0 - 1;
        for (int y = top - 2; y < bottom + 2; ++y)
            for (int x = x0; x < x1; ++x)
                if (SolvaneTest::BrightPixels(picture, x, y, x + 1, y + 1) > 0)
                {
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
        return hi < lo ? -1.0 : (lo + hi + 1) / 2.0;
    };
    const double first = centre(left - 4, left + point + 4);
    const double last = centre(right - point - 4, right + 4);
    return {first < 0 ? -1.0 : (first - left) / point, last < 0 ? -1.0 : (right - last) / point};
}

// The last value the plug-in gave a parameter after the host's automation, -1 without one.
double LastPluginValue(const std::string& output, const std::string& name)
{
    double last = -1.0;
    std::istringstream in(output);
    const std::string key = "\"" + name + "\" ";
    for (std::string line; std::getline(in, line);)
        if (line.rfind("edit value ", 0) == 0 && line.find(" by plug-in") != std::string::npos)
            if (const std::size_t at = line.find(key); at != std::string::npos)
                last = std::atof(line.c_str() + at + key.size());
    return last;
}

// The host's view of a session, line by line: "edit begin|end|value INDEX "NAME" ..." and the
// "host display changed: program=1 ..." that ends a read of every value the plug-in asked for.
struct HostLine
{
    enum Kind
    {
        kBegin,
        kEnd,
        kValue,
        kRead
    } mKind;
    std::string mName;
    double mValue = 0.0;
};

std::vector<HostLine> HostLines(const std::string& output)
{
    std::vector<HostLine> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("host display changed: program=1", 0) == 0)
        {
            lines.push_back({HostLine::kRead, {}, 0.0});
            continue;
        }
        HostLine::Kind kind;
        if (line.rfind("edit begin ", 0) == 0)
            kind = HostLine::kBegin;
        else if (line.rfind("edit end ", 0) == 0)
            kind = HostLine::kEnd;
        else if (line.rfind("edit value ", 0) == 0)
            kind = HostLine::kValue;
        else
            continue;
        const std::size_t open = line.find('"');
        const std::size_t close = line.find('"', open + 1);
        if (open == std::string::npos || close == std::string::npos)
            continue;
        lines.push_back({kind, line.substr(open + 1, close - open - 1), std::atof(line.c_str() + close + 1)});
    }
    return lines;
}

// The pixels of a value bubble (the box of the bubble's own colour) inside a region.
struct Bubble
{
    int mX0 = 0, mY0 = 0, mX1 = -1, mY1 = -1;
};

Bubble FindBubble(const SolvaneTest::Picture& picture, int x0, int y0, int x1, int y1)
{
    constexpr uint32_t kBubble = 0x2A3040;
    Bubble b{x1, y1, x0 - 1, y0 - 1};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (SolvaneTest::PixelAt(picture, x, y) == kBubble)
            {
                b.mX0 = std::min(b.mX0, x);
                b.mY0 = std::min(b.mY0, y);
                b.mX1 = std::max(b.mX1, x);
                b.mY1 = std::max(b.mY1, y);
            }
    return b;
}
}

TEST(SolvaneHostMacroPage, BrightnessGetsADestinationLosesOneAndKeepsThemInTheState)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::OwnBundle bundle;
    WriteGuiSize(bundle, "1.000000");
    const std::string state = bundle.File("state");
    const auto grab = [&](const char* t, const char* name) { return Event(std::string(t) + " grab " + bundle.File(name)); };
    // A loaded machine may map the row's menu late: its keys come 2.5 s after the right click.
    const SolvaneTest::ToolRun first = Host(
        bundle,
        Event("1.5 click 1184 777") + grab("3", "opened.ppm") + Event("3.5 click 1412 707") + grab("4.5", "assigning.ppm") +
            Event("5 click 1007 402") + grab("6.5", "added.ppm") + Event("7 drag 456 526 456 566") +
            grab("8", "maximum.ppm") + Event("8.5 rightclick 632 308") + grab("10.5", "menu.ppm") + Event("11 key Down") +
            Event("11.5 key Return") + grab("12.5", "deleted.ppm") + " --save-state '" + state + "' --tail 13",
        bundle.File("first.wav"));
    ASSERT_EQ(first.mExit, 0) << first.mOutput;
    ASSERT_NE(first.mOutput.find("editor open 1500 x 975"), std::string::npos) << first.mOutput;
    EXPECT_EQ(first.mOutput.find("X error"), std::string::npos) << first.mOutput;

    const std::vector<bool> two = {true, true, false, false};
    const std::vector<bool> three = {true, true, true, false};
    const std::vector<bool> kept = {true, false, true, false};
    EXPECT_EQ(Rows(bundle.File("opened.ppm"), 1.0), two) << "the factory Init's Brightness drives two destinations";
    for (int row : {0, 1})
    {
        const auto [first, last] = EndPointInsets(bundle.File("opened.ppm"), 1.0, row);
        EXPECT_GT(first, 0.375) << "row " << row << ": the first point shows whole";
        EXPECT_GT(last, 0.375) << "row " << row << ": the last point shows whole";
    }
    // Assigning: the page gives way to the SYNTH A page (most of the page area changes).
    const SolvaneTest::Picture opened = SolvaneTest::ReadPpm(bundle.File("opened.ppm"));
    const SolvaneTest::Picture assigning = SolvaneTest::ReadPpm(bundle.File("assigning.ppm"));
    EXPECT_GT(SolvaneTest::ChangedPixels(opened, assigning, 0, 92, 1500, 752), 1500 * 660 / 2);
    EXPECT_EQ(Rows(bundle.File("added.ppm"), 1.0), three);
    // The click that picked the destination left its value alone: a gesture without a value (the
    // maximum's drag after it moves the destination inside gestures of its own).
    const std::string picking = first.mOutput.substr(0, first.mOutput.find("editor event 7 drag"));
    EXPECT_EQ(picking.find("edit value 22 \"AMOUNT_ENVELOPPE_FILTER\""), std::string::npos) << first.mOutput;
    // Row 3's maximum knob turned down.
    const SolvaneTest::Picture added = SolvaneTest::ReadPpm(bundle.File("added.ppm"));
    const SolvaneTest::Picture lowered = SolvaneTest::ReadPpm(bundle.File("maximum.ppm"));
    EXPECT_GT(SolvaneTest::ChangedPixels(added, lowered, 428, 498, 484, 554), 40);
    EXPECT_LT(SolvaneTest::ChangedPixels(added, lowered, 332, 144, 1332, 436), 50) << "rows 1 and 2 stay as they were";
    EXPECT_EQ(Rows(bundle.File("deleted.ppm"), 1.0), kept);

    // A second session from the saved state, at 60 %: the same rows; then the host moves the
    // macro with the editor closed (the play goes on for 4 s after that: a loaded machine hands
    // the macro's destinations to the host late).
    WriteGuiSize(bundle, "0.000000");
    const std::string events = bundle.File("automation.txt");
    std::ofstream(events) << "3 set Brightness 0.2\n3.5 note 60 1.0 100\n4 set Brightness 0.8\n";
    const SolvaneTest::ToolRun second =
        Host(bundle,
             "--load-state '" + state + "' --events '" + events + "'" + Event("1 click 710 466") +
                 Event("1.6 move 450 20") + grab("2", "restored.ppm") + Event("2.5 close") + " --tail 4",
             bundle.File("second.wav"));
    ASSERT_EQ(second.mExit, 0) << second.mOutput;
    ASSERT_NE(second.mOutput.find("editor open 900 x 585"), std::string::npos) << second.mOutput;
    EXPECT_EQ(Rows(bundle.File("restored.ppm"), 0.6), kept);
    for (int row : {0, 2})
    {
        const auto [first, last] = EndPointInsets(bundle.File("restored.ppm"), 0.6, row);
        EXPECT_GT(first, 0.375) << "row " << row << " at 60 %: the first point shows whole";
        EXPECT_GT(last, 0.375) << "row " << row << " at 60 %: the last point shows whole";
    }
    EXPECT_EQ(second.mOutput.find("AddressSanitizer"), std::string::npos) << second.mOutput;
    EXPECT_GT(LastPluginValue(second.mOutput, "CUTOFF_FILTER"), 0.8) << second.mOutput;
}

// The macro page is left by Escape and by a page tab, as by its Close button: a musician who
// opened it from the strip is never trapped in it, even with a macro's value just dragged in the
// strip (the value at (1184, 798) then has the keyboard). SYNTH B's tab is at (243, 74) at 100 %.
TEST(SolvaneHostMacroPage, EscapeAndAPageTabLeaveThePage)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::OwnBundle bundle;
    WriteGuiSize(bundle, "1.000000");
    const auto grab = [&](const char* t, const char* name) { return Event(std::string(t) + " grab " + bundle.File(name)); };
    const SolvaneTest::ToolRun run =
        Host(bundle,
             Event("1.5 click 1184 777") + grab("3", "opened.ppm") + Event("3.2 drag 1184 798 1184 808") +
                 Event("3.5 key Escape") + grab("4.5", "escaped.ppm") +
                 Event("5 click 1184 777") + grab("6.5", "reopened.ppm") + Event("7 click 243 74") +
                 grab("8.5", "tabbed.ppm") + " --tail 9",
             bundle.File("out.wav"));
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    ASSERT_NE(run.mOutput.find("editor open 1500 x 975"), std::string::npos) << run.mOutput;
    const std::vector<bool> two = {true, true, false, false};
    EXPECT_EQ(Rows(bundle.File("opened.ppm"), 1.0), two) << "the page opened";
    EXPECT_EQ(Rows(bundle.File("reopened.ppm"), 1.0), two) << "the page opened again";
    const SolvaneTest::Picture opened = SolvaneTest::ReadPpm(bundle.File("opened.ppm"));
    const SolvaneTest::Picture escaped = SolvaneTest::ReadPpm(bundle.File("escaped.ppm"));
    const SolvaneTest::Picture reopened = SolvaneTest::ReadPpm(bundle.File("reopened.ppm"));
    const SolvaneTest::Picture tabbed = SolvaneTest::ReadPpm(bundle.File("tabbed.ppm"));
    // Most of the page area changes as the page goes.
    EXPECT_GT(SolvaneTest::ChangedPixels(opened, escaped, 0, 92, 1500, 752), 1500 * 660 / 2) << "Escape left the page";
    EXPECT_GT(SolvaneTest::ChangedPixels(reopened, tabbed, 0, 92, 1500, 752), 1500 * 660 / 2) << "the tab left the page";
    EXPECT_GT(SolvaneTest::ChangedPixels(escaped, tabbed, 0, 92, 1500, 752), 1000) << "and showed SYNTH B, not SYNTH A";
}

// A macro moved on the shipped editor gives the host gestures only: dragging the strip's
// Brightness 30 pixels down is one gesture of Brightness with its values, and what it moves (both
// filter cutoffs) the host reads once, as the gesture ends, without an edit of its own; dragging
// the macro page's Max knob of the first row (at (455, 233)) moves the cutoff's range, and the
// host gets the cutoff's values inside a gesture of the cutoff. The same knob's bubble reads in
// the cutoff's unit: the very picture of the cutoff knob's own bubble for the same value (the
// factory Init's cutoff and the row's maximum are both fully open); the cutoff knob of the SYNTH
// A page is at (812, 410), the strip's Brightness slider at (1184, 798).
TEST(SolvaneHostMacroPage, AMacroDragGivesTheHostBracketedGesturesAndTheRangeReadsInTheTargetsUnit)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::OwnBundle bundle;
    WriteGuiSize(bundle, "1.000000");
    const auto grab = [&](const char* t, const char* name) { return Event(std::string(t) + " grab " + bundle.File(name)); };
    const SolvaneTest::ToolRun run =
        Host(bundle,
             "--watch-restarts" + Event("1.5 move 812 410") + grab("2.5", "cutoff.ppm") + Event("3 click 1184 777") +
                 Event("4.5 move 455 233") + grab("5.5", "maximum.ppm") + Event("6 drag 1184 798 1184 828") +
                 Event("7.5 drag 455 233 455 253") + " --tail 9",
             bundle.File("out.wav"));
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    ASSERT_NE(run.mOutput.find("editor open 1500 x 975"), std::string::npos) << run.mOutput;

    // Walk the host's view: the gestures open at each line, the values inside them, and the values
    // of each read (the run of values the read's line closes).
    const std::vector<HostLine> lines = HostLines(run.mOutput);
    std::map<std::string, int> open;
    std::map<std::string, int> gestures;
    std::map<std::string, int> inside;
    std::vector<std::pair<std::size_t, std::string>> loose; // values outside a gesture of theirs
    std::vector<std::map<std::string, double>> reads;
    int readsInBrightness = 0;
    std::map<std::string, double> pending;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const HostLine& line = lines[i];
        switch (line.mKind)
        {
        case HostLine::kBegin:
            ++gestures[line.mName];
            ++open[line.mName];
            break;
        case HostLine::kEnd:
            --open[line.mName];
            break;
        case HostLine::kValue:
            if (open[line.mName] > 0)
                ++inside[line.mName];
            else
                loose.emplace_back(i, line.mName);
            pending[line.mName] = line.mValue;
            break;
        case HostLine::kRead:
            // The values printed outside their gestures right before the read's line are what it
            // read, not edits.
            while (!loose.empty() && std::all_of(lines.begin() + static_cast<std::ptrdiff_t>(loose.back().first),
                                                 lines.begin() + static_cast<std::ptrdiff_t>(i),
                                                 [](const HostLine& l) { return l.mKind == HostLine::kValue; }))
                loose.pop_back();
            reads.push_back(pending);
            if (open["Brightness"] > 0)
                ++readsInBrightness;
            break;
        }
        if (line.mKind != HostLine::kValue)
            pending.clear();
    }
    for (const auto& [at, name] : loose)
        ADD_FAILURE() << "a value of " << name << " outside any gesture of it (line " << at << ")\n" << run.mOutput;
    for (const auto& [name, count] : open)
        EXPECT_EQ(count, 0) << name << ": every gesture ends";

    EXPECT_EQ(gestures["Brightness"], 1) << run.mOutput;
    EXPECT_GE(inside["Brightness"], 5) << "the drag's values, in its gesture";
    EXPECT_EQ(readsInBrightness, 1) << "the host reads what the macro moved once, as the drag ends\n" << run.mOutput;
    bool cutoffRead = false;
    for (const auto& read : reads)
        if (const auto it = read.find("CUTOFF_FILTER"); it != read.end() && read.count("VS_FILTER_CUT") > 0)
            cutoffRead = cutoffRead || it->second < 1.0;
    EXPECT_TRUE(cutoffRead) << "the host's copy of both cutoffs followed the macro down\n" << run.mOutput;
    EXPECT_EQ(gestures["CUTOFF_FILTER"], 1) << "the Max knob's drag is one gesture of the cutoff\n" << run.mOutput;
    EXPECT_GE(inside["CUTOFF_FILTER"], 5) << run.mOutput;
    EXPECT_EQ(gestures.count("VS_FILTER_CUT"), 0u) << "the second row was not touched";

    // The row's maximum reads as the cutoff does.
    const SolvaneTest::Picture cutoff = SolvaneTest::ReadPpm(bundle.File("cutoff.ppm"));
    const SolvaneTest::Picture maximum = SolvaneTest::ReadPpm(bundle.File("maximum.ppm"));
    SolvaneTest::KeepPicture(bundle.File("maximum.ppm"), "hosted-macro-maximum-bubble.ppm");
    // Each bubble stands by its knob, inside the editor.
    const Bubble own = FindBubble(cutoff, 740, 320, 1000, 440);
    const Bubble row = FindBubble(maximum, 380, 150, 640, 300);
    ASSERT_GT(own.mX1 - own.mX0, 20) << "the cutoff knob's bubble shows";
    ASSERT_GT(row.mX1 - row.mX0, 20) << "the Max knob's bubble shows";
    EXPECT_EQ(row.mX1 - row.mX0, own.mX1 - own.mX0) << "as wide as the cutoff's text";
    EXPECT_EQ(row.mY1 - row.mY0, own.mY1 - own.mY0);
    // Inside the round corners, which show what lies beneath each bubble.
    int differing = 0;
    constexpr int kCorner = 4;
    for (int y = 0; y <= std::min(row.mY1 - row.mY0, own.mY1 - own.mY0); ++y)
        for (int x = kCorner; x <= std::min(row.mX1 - row.mX0, own.mX1 - own.mX0) - kCorner; ++x)
            differing += SolvaneTest::PixelAt(maximum, row.mX0 + x, row.mY0 + y) !=
                         SolvaneTest::PixelAt(cutoff, own.mX0 + x, own.mY0 + y);
    EXPECT_EQ(differing, 0) << "the same text, \"8.50 kHz\"";
}
// The undo of a range edit is heard, not only seen: with C4 held, Brightness dragged from 100 %
// to 92 % (21 pixels down the strip's slider), then the first row's Max knob (455, 233) dragged
// 20 pixels down (the S5 cutoff from 6.73 kHz to 4.04 kHz), Undo (648, 32) and Redo (692, 32) of
// the toolbar take the sound there and back with the cutoff's text. The sound's share of power
// above 4 kHz is measured over a second in each state.
TEST(SolvaneHostMacroPage, UndoAndRedoOfARangeEditAreHeard)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::OwnBundle bundle;
    WriteGuiSize(bundle, "1.000000");
    const SolvaneTest::ToolRun run =
        Host(bundle,
             "--watch-texts --note 0.5,60,14" + Event("1.5 drag 1184 798 1184 819") + Event("2.5 click 1184 777") +
                 Event("4.5 drag 455 233 455 253") + Event("7 click 648 32") + Event("10 click 692 32") +
                 " --tail 0.5",
             bundle.File("out.wav"));
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    ASSERT_NE(run.mOutput.find("editor open 1500 x 975"), std::string::npos) << run.mOutput;

    // The cutoff's text as the host last read it before each event.
    const auto cutoffText = [&](const std::string& event) {
        const std::string part = run.mOutput.substr(0, run.mOutput.find("editor event " + event));
        const std::string key = "value text 19 \"CUTOFF_FILTER\" \"";
        const std::size_t at = part.rfind(key);
        if (at == std::string::npos)
            return std::string();
        const std::size_t begin = at + key.size();
        return part.substr(begin, part.find('"', begin) - begin);
    };
    const std::string before = cutoffText("4.5 drag");
    const std::string edited = cutoffText("7 click");
    const std::string undone = cutoffText("10 click");
    const std::string redone = cutoffText("end"); // no such event: the whole session
    EXPECT_NE(before, edited) << run.mOutput;
    EXPECT_EQ(undone, before) << run.mOutput;
    EXPECT_EQ(redone, edited) << run.mOutput;

    // Power above 4 kHz against the whole, in dB, from 1 s of the held note at `from`.
    const SolvaneTest::Wav sound = SolvaneTest::ReadWav(bundle.File("out.wav"));
    const auto highShare = [&](double from) {
        const auto at = static_cast<std::size_t>(from * sound.mRate);
        if (sound.mLeft.size() < at + static_cast<std::size_t>(sound.mRate))
            return 0.0;
        const std::vector<float> part(sound.mLeft.begin() + static_cast<long>(at),
                                      sound.mLeft.begin() + static_cast<long>(at) + sound.mRate);
        const std::vector<double> power = SolvaneTest::PowerSpectrum(part, 4096);
        double total = 0.0;
        double high = 0.0;
        for (std::size_t k = 1; k < power.size(); ++k)
        {
            total += power[k];
            if (static_cast<double>(k) * sound.mRate / 4096.0 >= 4000.0)
                high += power[k];
        }
        return 10.0 * std::log10(std::max(high, 1e-30) / std::max(total, 1e-30));
    };
    ASSERT_EQ(sound.mRate, 48000) << run.mOutput;
    const double atBefore = highShare(3.3);
    const double atEdit = highShare(5.8);
    const double atUndo = highShare(8.3);
    const double atRedo = highShare(11.3);
    EXPECT_LT(atEdit, atBefore - 4.0) << "the lower range darkens the note: " << atBefore << " dB, then " << atEdit;
    EXPECT_NEAR(atUndo, atBefore, 1.0) << "Undo brings the sound back with the text " << before;
    EXPECT_NEAR(atRedo, atEdit, 1.0) << "Redo takes it to the edit again";
}
// The status bar's message line names a range knob of the macro page by its display name, as it
// names every control: hovering row 1's Max (455, 233) and row 2's Min (375, 379) shows
// "Macro 1 Destination 1 Max" and "Macro 1 Destination 2 Min", not the internal names
// ("Macro1_Mapped1 _Max"). Seen in the picture: such a name lies wholly on the line of its
// capital M (no underscore, no descender), while the internal one reaches below it.
TEST(SolvaneHostMacroPage, TheMessageLineNamesTheRangeKnobsByTheirDisplayNames)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::OwnBundle bundle;
    WriteGuiSize(bundle, "1.000000");
    const auto grab = [&](const char* t, const char* name) { return Event(std::string(t) + " grab " + bundle.File(name)); };
    const SolvaneTest::ToolRun run = Host(bundle,
                                          Event("1.5 click 1184 777") + Event("3 move 455 233") + grab("4", "max.ppm") +
                                              Event("4.5 move 375 379") + grab("5.5", "min.ppm") + " --tail 6",
                                          bundle.File("out.wav"));
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    ASSERT_NE(run.mOutput.find("editor open 1500 x 975"), std::string::npos) << run.mOutput;
    // The message line's text, from x 16 in y 942..975: its rows against those of its first glyph.
    for (const char* name : {"max.ppm", "min.ppm"})
    {
        SCOPED_TRACE(name);
        const SolvaneTest::Picture picture = SolvaneTest::ReadPpm(bundle.File(name));
        SolvaneTest::ExpectGrabbed(picture);
        SolvaneTest::KeepPicture(bundle.File(name), std::string("hosted-macro-message-line-") + name);
        const auto bright = [&](int x, int y) { return SolvaneTest::BrightPixels(picture, x, y, x + 1, y + 1) > 0; };
        int first = -1;
        int last = -1;
        for (int x = 16; x < 760 && first < 0; ++x)
            for (int y = 942; y < 975; ++y)
                if (bright(x, y))
                    first = x;
        for (int x = 759; x >= 16 && last < 0; --x)
            for (int y = 942; y < 975; ++y)
                if (bright(x, y))
                    last = x;
        ASSERT_GE(first, 0) << "the line names the hovered knob";
        EXPECT_GT(last - first, 150) << "a name of the macro, its destination and the knob";
        // The first glyph: its columns up to the first gap.
        int glyphEnd = first;
        const auto column = [&](int x) {
            for (int y = 942; y < 975; ++y)
                if (bright(x, y))
                    return true;
            return false;
        };
        while (column(glyphEnd))
            ++glyphEnd;
        int glyphBottom = -1;
        int textBottom = -1;
        for (int y = 942; y < 975; ++y)
            for (int x = first; x <= last; ++x)
                if (bright(x, y))
                {
                    textBottom = y;
                    if (x < glyphEnd)
                        glyphBottom = y;
                }
        EXPECT_LE(textBottom, glyphBottom + 1) << "nothing below the line of the capital M";
    }
}
#endif
