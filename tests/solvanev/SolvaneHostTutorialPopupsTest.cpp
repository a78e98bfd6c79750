// The tutorial player's two popups in the shipped editor, in JUCE's VST 3 hosting
// (tools/vst3-host --editor --realtime --editor-event) on an X server of its own, at 60 % and
// 100 %. The welcome: the shipped document with "launch-first-time" on its "tuto_action" and a
// fresh data folder shows it centred over the darkened editor; "No" closes it, and the next start
// in that data folder shows it no more. The warning: with a tutorial of the test's own (which
// loads a factory preset) and the preset edited (the cutoff knob dragged), a click on the
// tutorial's entry asks first; "Cancel" closes the popup and keeps the edited preset: no value
// changes, no tutorial. Its "Ok" (at 100 %) starts the tutorial and loads the preset, which shows
// that the measures of "Cancel" would see a load.
//
// Document coordinates (100 %, editor 1500 x 975): both popups are 400 x 173 once fitted to their
// three lines; the welcome centred at (550, 401), the warning where the document puts it,
// (550, 380). Their buttons are 92 x 26, 40 above the bottom edge: "No" and "Cancel" from 192,
// "Yes" and "Ok" from 292. The Tutorials button (1474, 38); the list's entry row at y 188, at 120
// on the 60 % screen; the cutoff knob's centre (812, 410).
#include "FixtureDocumentBundle.h"
#include "HostToolRun.h"
#include "PpmPicture.h"
#include "SolvanePluginHost.h"

#include "common/FileBytes.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
struct Scale
{
    double mK;
    const char* mGuiSize; // the "GUI Size" preference
    const char* mName;
    int mEntryY; // the list's entry row on screen: the list's spacings do not scale
};

constexpr Scale kAt100{1.0, "1.000000", "100", 188};
constexpr Scale kAt60{0.6, "0.000000", "60", 120};

int S(double k, int v)
{
    return static_cast<int>(v * k);
}

std::string At(double k, int x, int y)
{
    return std::to_string(S(k, x)) + " " + std::to_string(S(k, y));
}


// Where the pointer rests before a picture is compared with another: the empty status bar,
// where nothing shows a hover or a value bubble.
std::string Aside(double k)
{
    return At(k, 300, 965);
}

std::string Event(const std::string& text)
{
    return " --editor-event '" + text + "'";
}

SolvaneTest::ToolRun Host(const std::string& bundle, const std::string& events, const std::string& out,
                          const std::string& options = "")
{
    return SolvaneTest::RunHostTool(SOLVANE_XVFB_RUN, "-a -s '-screen 0 1600x1200x24 -nolisten tcp' '" +
                                                    std::string(SOLVANE_VST3_HOST_TOOL) + "' --realtime --editor" +
                                                    options + events + " --tail 5 '" + bundle + "' '" + out + "'");
}

// A popup's outline, border included: [mX0, mX1) x [mY0, mY1).
struct Box
{
    int mX0 = -1;
    int mY0 = -1;
    int mX1 = -1;
    int mY1 = -1;
};

// The popup's ground runs from a point of its left padding up, down and left, and from a point of
// its right padding to the right, as far as the border.
Box PopupAround(const SolvaneTest::Picture& p, int left, int right, int y)
{
    const uint32_t ground = SolvaneTest::PixelAt(p, left, y);
    Box box;
    int x = left;
    while (x > 0 && SolvaneTest::PixelAt(p, x - 1, y) == ground)
        --x;
    box.mX0 = x - 1;
    x = right;
    while (x + 1 < p.mWidth && SolvaneTest::PixelAt(p, x + 1, y) == ground)
        ++x;
    box.mX1 = x + 2;
    int top = y;
    while (top > 0 && SolvaneTest::PixelAt(p, left, top - 1) == ground)
        --top;
    box.mY0 = top - 1;
    int bottom = y;
    while (bottom + 1 < p.mHeight && SolvaneTest::PixelAt(p, left, bottom + 1) == ground)
        ++bottom;
    box.mY1 = bottom + 2;
    return box;
}

// Shown, a popup changes a good part of its box (its ground is the cards' own colour); gone, at
// most a hover's fading outline of what lies beneath differs.
int Area(const Box& b)
{
    return (b.mX1 - b.mX0) * (b.mY1 - b.mY0);
}

std::string Describe(const Box& b)
{
    return std::to_string(b.mX0) + "," + std::to_string(b.mY0) + " .. " + std::to_string(b.mX1) + "," +
           std::to_string(b.mY1);
}

// Title, message and both buttons show text: bright pixels in each band of the popup.
void ExpectLegible(const SolvaneTest::Picture& p, const Box& b, double k)
{
    const int x0 = b.mX0 + S(k, 16);
    EXPECT_GT(SolvaneTest::BrightPixels(p, x0, b.mY0 + S(k, 12), b.mX0 + S(k, 384), b.mY0 + S(k, 34)), 20) << "title";
    EXPECT_GT(SolvaneTest::BrightPixels(p, x0, b.mY0 + S(k, 44), b.mX0 + S(k, 384), b.mY1 - S(k, 50)), 200)
        << "message";
    for (const int left : {192, 292})
        EXPECT_GT(SolvaneTest::BrightPixels(p, b.mX0 + S(k, left), b.mY1 - S(k, 40), b.mX0 + S(k, left + 92),
                                            b.mY1 - S(k, 14)),
                  10)
            << "button at " << left;
}

// "edit value" lines the plug-in made after the line that contains `after`.
int PluginValuesAfter(const std::string& output, const std::string& after)
{
    int count = 0;
    bool past = false;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
    {
        past = past || line.find(after) != std::string::npos;
        if (past && line.rfind("edit value ", 0) == 0 && line.find(" by plug-in") != std::string::npos)
            ++count;
    }
    return count;
}

int GesturesOf(const std::string& output, const std::string& name)
{
    int count = 0;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("edit begin ", 0) == 0 && line.find("\"" + name + "\"") != std::string::npos)
            ++count;
    return count;
}


// The shipped document, which switches the first-start offer on itself.
std::string WithFirstStartOffer()
{
    const std::string document = SolvaneTest::ShippedDocument();
    const std::string element = "<tuto_action title=\"Tutorial\" param=\"PluginHostType\" launch-first-time=\"1\"";
    return document.find(element) == std::string::npos ? std::string() : document;
}

void WelcomeOnce(const Scale& s)
{
    const double k = s.mK;
    SolvaneTest::OwnBundle data;
    SolvaneTest::WriteGuiSize(data.DataFolder(), s.mGuiSize, true);
    SolvaneTest::TempDir dir;
    const std::string document = WithFirstStartOffer();
    ASSERT_FALSE(document.empty()) << "the shipped document declares its tutorial player";
    const std::string bundle = SolvaneTest::MakeFixtureDocumentBundle(dir.Path(), document);
    const auto file = [&](const char* name) { return (dir / (std::string(s.mName) + "-" + name + ".ppm")).string(); };

    // Looks four seconds in: on a loaded machine the look at two found no offer yet.
    const SolvaneTest::ToolRun first = Host(bundle,
                                            Event("4.0 grab " + file("welcome")) + Event("4.5 click " + At(k, 788, 547)) +
                                                Event("5.0 move " + Aside(k)) + Event("5.5 grab " + file("closed")),
                                            (dir / "out1.wav").string());
    ASSERT_EQ(first.mExit, 0) << first.mOutput;
    const std::string preferences = SolvaneTest::ReadBytes(data.DataFolder() + "/tmp/plugin.pref.xml");
    const SolvaneTest::ToolRun second =
        Host(bundle, Event("3.5 move " + Aside(k)) + Event("4.0 grab " + file("restart")), (dir / "out2.wav").string());
    ASSERT_EQ(second.mExit, 0) << second.mOutput;
    for (const char* name : {"welcome", "closed", "restart"})
        SolvaneTest::KeepPicture(file(name), "hosted-tuto-welcome-" + std::string(s.mName) + "-" + name + ".ppm");

    const SolvaneTest::Picture welcome = SolvaneTest::ReadPpm(file("welcome"));
    const SolvaneTest::Picture closed = SolvaneTest::ReadPpm(file("closed"));
    const SolvaneTest::Picture restart = SolvaneTest::ReadPpm(file("restart"));
    ASSERT_EQ(welcome.mWidth, S(k, 1500)) << first.mOutput;
    ASSERT_EQ(closed.mWidth, S(k, 1500)) << first.mOutput;
    ASSERT_EQ(restart.mWidth, S(k, 1500)) << second.mOutput;

    // Centred over the editor, to the pixel the scaled document allows.
    const Box box = PopupAround(welcome, S(k, 560), S(k, 940), welcome.mHeight / 2);
    SCOPED_TRACE("welcome at " + Describe(box));
    EXPECT_NEAR(box.mX1 - box.mX0, S(k, 400), 1);
    EXPECT_NEAR(box.mX0, welcome.mWidth - box.mX1, 1);
    EXPECT_NEAR(box.mY0, welcome.mHeight - box.mY1, 1);
    EXPECT_NEAR(box.mY1 - box.mY0, 173 * k, 1) << "three lines of message";
    ExpectLegible(welcome, box, k);
    // The click went to the middle of "No".
    EXPECT_NEAR(S(k, 788), box.mX0 + S(k, 192 + 46), 2);
    EXPECT_NEAR(S(k, 547), box.mY1 - S(k, 40 - 13), 2);

    // Open, the editor around it is darkened; "No" took it away with the darkening.
    const int probeX = S(k, 100);
    const int probeY = S(k, 300);
    EXPECT_NE(SolvaneTest::PixelAt(welcome, probeX, probeY), SolvaneTest::PixelAt(restart, probeX, probeY));
    EXPECT_EQ(SolvaneTest::PixelAt(closed, probeX, probeY), SolvaneTest::PixelAt(restart, probeX, probeY));
    EXPECT_LT(SolvaneTest::ChangedPixels(closed, restart, box.mX0, box.mY0, box.mX1, box.mY1), Area(box) / 50)
        << "not shown after the restart, and gone after No";
    EXPECT_GT(SolvaneTest::ChangedPixels(welcome, closed, box.mX0, box.mY0, box.mX1, box.mY1), Area(box) / 8);
    EXPECT_NE(preferences.find("<gui name=\"StartTutoOnLaunch\" value=\"0.000000\"/>"), std::string::npos)
        << preferences;
}

// Loads a factory preset, then lights the cutoff knob.
std::string Tour(const std::string& preset)
{
    return "<rootnode><category title=\"Main Panel\"/>"
           "<screen cond=\"next\" title=\"The filter\" preset=\"" +
           preset +
           "\" components=\"Filter_CUTOFF_FILTER_tip\">"
           "<body style=\"body\" text=\"Turn the cutoff knob.\"/></screen></rootnode>";
}

void WarningAnswered(const Scale& s, bool ok)
{
    const double k = s.mK;
    SolvaneTest::OwnBundle data;
    SolvaneTest::WriteGuiSize(data.DataFolder(), s.mGuiSize);
    SolvaneTest::TempDir dir;
    const std::string preset = std::string(SOLVANE_VST3_BUNDLE) + "/Contents/preset/Solvane V3/Factory/Factory/Bowed Silica";
    ASSERT_TRUE(std::filesystem::exists(preset)) << preset;
    const std::string bundle =
        SolvaneTest::MakeFixtureDocumentBundle(dir.Path(), SolvaneTest::ShippedDocument(), {{"01_Filter_Tour", Tour(preset)}});
    const std::string tag = std::string(s.mName) + (ok ? "-ok" : "-cancel");
    const auto file = [&](const char* name) { return (dir / (tag + "-" + name + ".ppm")).string(); };
    const std::string answer = ok ? At(k, 888, 526) : At(k, 788, 526);
    const SolvaneTest::ToolRun run =
        Host(bundle,
             Event("1.5 drag " + At(k, 812, 410) + " " + At(k, 812, 450)) + Event("2.5 click " + At(k, 1474, 38)) +
                 Event("3.0 move " + Aside(k)) + Event("3.5 grab " + file("list")) +
                 Event("4.0 click " + std::to_string(S(k, 1260)) + " " + std::to_string(s.mEntryY)) +
                 Event("4.7 grab " + file("warning1")) + Event("5.0 grab " + file("warning2")) +
                 Event("5.3 grab " + file("warning3")) + Event("5.5 click " + answer) +
                 Event("6.0 move " + Aside(k)) + Event("6.5 grab " + file("after")),
             (dir / "out.wav").string(), " --watch-edits");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    for (const char* name : {"list", "warning1", "warning2", "warning3", "after"})
        SolvaneTest::KeepPicture(file(name), "hosted-tuto-warning-" + tag + "-" + name + ".ppm");
    const SolvaneTest::Picture list = SolvaneTest::ReadPpm(file("list"));
    const SolvaneTest::Picture after = SolvaneTest::ReadPpm(file("after"));
    ASSERT_EQ(after.mWidth, S(k, 1500)) << run.mOutput;
    ASSERT_EQ(GesturesOf(run.mOutput, "CUTOFF_FILTER"), 1) << "the preset was edited\n" << run.mOutput;

    // Where the document puts it, over the list's page, with its title, lines and buttons. Three
    // looks before the answer: a loaded machine may paint the popup late; the look whose outline
    // is nearest the popup's size is measured.
    SolvaneTest::Picture warning;
    Box box;
    int nearest = -1;
    for (const char* name : {"warning1", "warning2", "warning3"})
    {
        SolvaneTest::Picture look = SolvaneTest::ReadPpm(file(name));
        ASSERT_EQ(look.mWidth, S(k, 1500)) << name;
        const Box found = PopupAround(look, S(k, 560), S(k, 940), S(k, 460));
        const int off = std::abs(found.mX1 - found.mX0 - S(k, 400)) + std::abs(found.mY1 - found.mY0 - S(k, 173));
        if (nearest < 0 || off < nearest)
        {
            nearest = off;
            box = found;
            warning = std::move(look);
        }
    }
    SCOPED_TRACE("warning at " + Describe(box));
    EXPECT_NEAR(box.mX0, 550 * k, 1);
    EXPECT_NEAR(box.mY0, 380 * k, 1);
    EXPECT_NEAR(box.mX1 - box.mX0, 400 * k, 1);
    EXPECT_NEAR(box.mY1 - box.mY0, 173 * k, 1);
    ExpectLegible(warning, box, k);
    EXPECT_GT(SolvaneTest::ChangedPixels(list, warning, box.mX0, box.mY0, box.mX1, box.mY1), Area(box) / 8);
    // The click went to the middle of the answer's button.
    EXPECT_NEAR(S(k, 526), box.mY1 - S(k, 40 - 13), 2);

    // Between the page tabs and the preset strip: veiled while a tutorial runs.
    const int darkX = S(k, 795);
    const int darkY = S(k, 74);
    if (ok)
    {
        EXPECT_GT(PluginValuesAfter(run.mOutput, "editor event 5.5 click"), 0) << "Ok loads the tutorial's preset\n"
                                                                              << run.mOutput;
        EXPECT_TRUE(SolvaneTest::Veiled(SolvaneTest::PixelAt(after, darkX, darkY), SolvaneTest::PixelAt(list, darkX, darkY)))
            << "the tutorial runs";
        return;
    }
    EXPECT_EQ(PluginValuesAfter(run.mOutput, "editor event 5.5 click"), 0) << "Cancel loads nothing\n" << run.mOutput;
    EXPECT_EQ(SolvaneTest::PixelAt(after, darkX, darkY), SolvaneTest::PixelAt(list, darkX, darkY)) << "no tutorial";
    EXPECT_LT(SolvaneTest::ChangedPixels(list, after, box.mX0, box.mY0, box.mX1, box.mY1), Area(box) / 50)
        << "the popup is gone";
    // The preset strip still names the edited preset.
    EXPECT_EQ(SolvaneTest::ChangedPixels(list, after, S(k, 770), S(k, 58), S(k, 1090), S(k, 90)), 0);
}
}

TEST(SolvaneHostTutorialPopups, TheWelcomeShowsCentredOnceAndNoClosesItAt100)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    WelcomeOnce(kAt100);
}

TEST(SolvaneHostTutorialPopups, TheWelcomeShowsCentredOnceAndNoClosesItAt60)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    WelcomeOnce(kAt60);
}

TEST(SolvaneHostTutorialPopups, TheWarningsCancelKeepsTheEditedPresetAt100)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    // The strip is compared with pictures OpenGL drew; software paint differs by a few pixels.
    const SolvaneTest::OpenGLScreens openGL;
    WarningAnswered(kAt100, false);
}

TEST(SolvaneHostTutorialPopups, TheWarningsCancelKeepsTheEditedPresetAt60)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    WarningAnswered(kAt60, false);
}

TEST(SolvaneHostTutorialPopups, TheWarningsOkLoadsTheTutorialsPresetAndStartsIt)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    WarningAnswered(kAt100, true);
}
#endif
