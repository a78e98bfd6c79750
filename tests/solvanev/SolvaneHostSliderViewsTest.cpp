// The slider views in the built plug-in, hosted by JUCE's own VST 3 hosting (tools/vst3-host
// --editor) and driven with pointer and key events the X server generates: a soft knob and a
// soft bar take drags and wheel turns as the plain slider does, a value typed into text sliders
// reaches the host and reads back as the same text, and closing the editor while a text slider
// is typing leaves nothing listening to the pointer.
#include "FixtureDocumentBundle.h"
#include "HostToolRun.h"
#include "SolvanePluginHost.h"

#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
std::string Document(const std::string& components)
{
    return "<rootnode><database instruments=\"Solvane\"/>"
           "<components x=\"0\" y=\"0\" w=\"800\" h=\"480\" bg-color=\"0xFF202020\">" +
           components + "</components></rootnode>";
}

// The host run on a private bundle whose document is the given one, with editor events.
SolvaneTest::ToolRun Host(const std::string& document, const std::vector<std::string>& events, double tail)
{
    SolvaneTest::TempDir dir;
    const std::string bundle = SolvaneTest::MakeFixtureDocumentBundle(dir.Path(), document);
    // The cutoff half open, so that drags and turns either way move it (the factory Init opens it fully).
    std::string arguments = "--realtime --editor --watch-edits --watch-texts --block 256 --set CUTOFF_FILTER=0.5 --tail " +
                            std::to_string(tail);
    for (const std::string& e : events)
        arguments += " --editor-event '" + e + "'";
    arguments += " '" + bundle + "' '" + (dir / "out.wav").string() + "'";
    // On an X server of its own: the suites' other pointers on a shared one would take its clicks.
    return SolvaneTest::RunHostTool(SOLVANE_XVFB_RUN, "-a -s '-screen 0 1280x1024x24 -nolisten tcp' '" +
                                                    std::string(SOLVANE_VST3_HOST_TOOL) + "' " + arguments);
}

struct Edits
{
    std::vector<double> mValues;
    std::vector<std::string> mTexts;
    int mBegins = 0;
    int mEnds = 0;
};

// What the host saw of each parameter, by name.
std::map<std::string, Edits> EditsByName(const std::string& output)
{
    std::map<std::string, Edits> edits;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
    {
        // The host's own setting at the start is none of the widgets' edits.
        if (line.find(" by host") != std::string::npos)
            continue;
        const std::size_t open = line.find('"');
        const std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
        if (close == std::string::npos)
            continue;
        const std::string name = line.substr(open + 1, close - open - 1);
        if (line.rfind("edit begin ", 0) == 0)
            ++edits[name].mBegins;
        else if (line.rfind("edit end ", 0) == 0)
            ++edits[name].mEnds;
        else if (line.rfind("edit value ", 0) == 0)
            edits[name].mValues.push_back(std::atof(line.c_str() + close + 1));
        else if (line.rfind("value text ", 0) == 0)
        {
            const std::size_t textOpen = line.find('"', close + 1);
            const std::size_t textClose = line.rfind('"');
            if (textOpen != std::string::npos && textClose > textOpen)
                edits[name].mTexts.push_back(line.substr(textOpen + 1, textClose - textOpen - 1));
        }
    }
    return edits;
}

bool HasDisplay()
{
    return std::system("command -v Xvfb > /dev/null 2>&1") == 0;
}
}

TEST(SolvaneHostSliderViews, KnobAndBarTakeDragsAndWheelTurnsAsThePlainSliderDoes)
{
    if (!HasDisplay())
        GTEST_SKIP() << "Xvfb is not installed";
    const std::vector<std::string> gestures = {
        "1 drag 140 140 140 90", "2 wheel 140 140 3", "2.8 wheel 140 140 -2", "3.5 drag 260 200 260 100",
        "4.5 drag 260 200 260 240", "5.5 wheel 260 200 4",
    };
    const auto run = [&gestures](const std::string& knob, const std::string& bar) {
        const std::string document =
            Document("<" + knob + " title=\"Cutoff\" param=\"CUTOFF_FILTER\" use-wheel=\"1\" x=\"100\" y=\"100\" "
                     "w=\"80\" h=\"80\" bg-color=\"0xFF3070C0\" fg-color=\"0xFFF0A23C\"/>"
                     "<" + bar + " title=\"Mode\" param=\"SYNTH_MODE\" use-wheel=\"1\" x=\"240\" y=\"100\" w=\"40\" "
                     "h=\"200\" bg-color=\"0xFFC07030\" fg-color=\"0xFFF0F0F0\"/>");
        return Host(document, gestures, 2.0);
    };
    const SolvaneTest::ToolRun plain = run("slider", "slider");
    const SolvaneTest::ToolRun views = run("softknob", "softbar");
    ASSERT_EQ(plain.mExit, 0) << plain.mOutput;
    ASSERT_EQ(views.mExit, 0) << views.mOutput;
    const std::map<std::string, Edits> expected = EditsByName(plain.mOutput);
    const std::map<std::string, Edits> seen = EditsByName(views.mOutput);
    // One drag and two wheel turns of the knob, two drags and one turn of the bar.
    const struct
    {
        const char* name;
        int drags;
        int turns;
    } counts[] = {{"CUTOFF_FILTER", 1, 2}, {"SYNTH_MODE", 2, 1}};
    for (const auto& [name, drags, turns] : counts)
    {
        SCOPED_TRACE(name);
        ASSERT_EQ(seen.count(name), 1u) << views.mOutput;
        const Edits& a = expected.at(name);
        const Edits& b = seen.at(name);
        // Each drag one gesture and each wheel turn one of its own; a turn ends when the wheel
        // rests, and the tool runs the editor's timers only while it acts, so two turns close
        // together may read as one.
        for (const Edits* run : {&a, &b})
        {
            EXPECT_GE(run->mBegins, drags + 1) << views.mOutput;
            EXPECT_LE(run->mBegins, drags + turns) << views.mOutput;
            EXPECT_EQ(run->mEnds, run->mBegins);
        }
        ASSERT_EQ(b.mValues.size(), a.mValues.size()) << views.mOutput << plain.mOutput;
        for (std::size_t i = 0; i < a.mValues.size(); ++i)
            EXPECT_NEAR(b.mValues[i], a.mValues[i], 1e-5) << i;
        EXPECT_EQ(b.mTexts, a.mTexts);
    }
    // 50 pixels of 0.004 up from the middle.
    const Edits& cutoff = seen.at("CUTOFF_FILTER");
    ASSERT_GE(cutoff.mValues.size(), 10u);
    EXPECT_NEAR(cutoff.mValues[9], 0.7, 1e-4);
    // The wheel went on from there, up and then down.
    EXPECT_GT(cutoff.mValues[11], cutoff.mValues[9]);
    EXPECT_LT(cutoff.mValues.back(), cutoff.mValues[11]);
}

TEST(SolvaneHostSliderViews, ATypedValueReachesTheHostAndReadsBackAsTheSameText)
{
    if (!HasDisplay())
        GTEST_SKIP() << "Xvfb is not installed";
    const struct
    {
        const char* parameter;
        int y; // of its text slider
        std::vector<const char*> keys;
        const char* text; // the host's text of the value
    } rows[] = {
        // The plug-in's own texts of the rates typed (three figures).
        {"SPEED_LFO", 115, {"2", "period", "5"}, "2.50 Hz"},
        {"SPEED_LFO", 115, {"1", "0"}, "10.0 Hz"},
        {"SPEED_LFO", 115, {"0", "period", "3", "8"}, "0.380 Hz"},
        // Value names that are not numbers: the step typed.
        {"SYNTH_MODE", 175, {"1"}, "Solvane VS"},
        {"SYNTH_MODE", 175, {"2"}, "Solvane 5 + VS"},
        {"SYNTH_MODE", 175, {"0"}, "Solvane 5"},
    };
    // A first click on the editor's empty ground gives its window the keyboard: with no window
    // manager on the server, the click that only focuses the window arms a slider whose keys
    // then go nowhere.
    std::vector<std::string> events = {"1.5 click 700 400"};
    double t = 2.0;
    for (const auto& row : rows)
    {
        events.push_back(std::to_string(t) + " click 400 " + std::to_string(row.y));
        t += 0.4;
        for (const char* key : row.keys)
        {
            events.push_back(std::to_string(t) + " key " + key);
            t += 0.2;
        }
        events.push_back(std::to_string(t) + " key Return");
        t += 0.6;
    }
    const SolvaneTest::ToolRun run =
        Host(Document("<textslider title=\"Rate\" param=\"SPEED_LFO\" x=\"340\" y=\"100\" w=\"120\" h=\"30\" "
                      "bg-color=\"0xFF303030\" text-color=\"0xFFFFFFFF\"/>"
                      "<textslider title=\"ModeText\" param=\"SYNTH_MODE\" x=\"340\" y=\"160\" w=\"120\" h=\"30\" "
                      "bg-color=\"0xFF303030\" text-color=\"0xFFFFFFFF\"/>"),
             events, t + 1.0);
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    const std::map<std::string, Edits> seen = EditsByName(run.mOutput);
    std::map<std::string, std::size_t> next;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.parameter) + " " + row.text);
        ASSERT_EQ(seen.count(row.parameter), 1u) << run.mOutput;
        const std::vector<std::string>& texts = seen.at(row.parameter).mTexts;
        std::size_t& at = next[row.parameter];
        ASSERT_LT(at, texts.size()) << run.mOutput;
        EXPECT_EQ(texts[at], row.text) << run.mOutput;
        ++at;
    }
}

TEST(SolvaneHostSliderViews, ClosingTheEditorWhileTypingLeavesNothingListeningToThePointer)
{
    if (!HasDisplay())
        GTEST_SKIP() << "Xvfb is not installed";
    const std::string document =
        Document("<textslider title=\"Rate\" param=\"SPEED_LFO\" x=\"340\" y=\"100\" w=\"120\" h=\"30\" "
                 "bg-color=\"0xFF303030\" text-color=\"0xFFFFFFFF\"/>");
    const std::vector<std::string> typing = {"1 click 700 400", "1.5 click 400 115", "2 key 5"};
    // The same typing with Return applies 5 Hz: the editor was open.
    std::vector<std::string> applied = typing;
    applied.push_back("2.5 key Return");
    const SolvaneTest::ToolRun control = Host(document, applied, 2.0);
    ASSERT_EQ(control.mExit, 0) << control.mOutput;
    const std::map<std::string, Edits> typed = EditsByName(control.mOutput);
    ASSERT_EQ(typed.count("SPEED_LFO"), 1u) << control.mOutput;
    EXPECT_EQ(typed.at("SPEED_LFO").mTexts, std::vector<std::string>{"5.00 Hz"}) << control.mOutput;

    // Closed instead while typing, with the pointer moving over the editor's place afterwards.
    std::vector<std::string> closed = typing;
    closed.push_back("2.5 close");
    const SolvaneTest::ToolRun run = Host(document, closed, 3.0);
    EXPECT_EQ(run.mExit, 0) << run.mOutput;
    EXPECT_NE(run.mOutput.find("editor event 2.5 close"), std::string::npos) << run.mOutput;
    EXPECT_EQ(run.mOutput.find("AddressSanitizer"), std::string::npos) << run.mOutput;
    // Nothing was applied: the editor closed before Return.
    const std::map<std::string, Edits> seen = EditsByName(run.mOutput);
    ASSERT_EQ(seen.count("SPEED_LFO"), 1u) << run.mOutput;
    EXPECT_TRUE(seen.at("SPEED_LFO").mValues.empty()) << run.mOutput;
}
#endif
