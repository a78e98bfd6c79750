// The shipped editor's tutorials in JUCE's VST 3 hosting (tools/vst3-host --editor --realtime
// --watch-edits) on an X server of its own, with a tutorial of the test's own in the bundle: the
// toolbar's Tutorials button opens the side panel, a click on the tutorial's entry starts it, the
// veil darkens all but the step's knob, the text box steps forward, back and closes. A drag on the
// dark area reaches no control, one on the lit knob edits it. Pictures at 60 % and 100 %, with the
// X server's OpenGL and without it.
//
// Document coordinates (100 %): the Tutorials button (1474, 38); the list's entry row at y 188, at
// 120 on the 60 % screen (side panel at (1140, 100), list at (16, 14) in it: title, spacing,
// header, spacing, entry); the cutoff knob's centre (812, 410) in its lit card with its caption
// ("Filter_CUTOFF_FILTER bg": 763 .. 861 x 354 .. 468), the resonance knob (910, 402) in its card
// (866 .. 956 x 354 .. 452) under the veil; the text box at (668, 492) with Previous (964, 723),
// Next (1068, 723) and Close (1102, 517).
#include "FixtureDocumentBundle.h"
#include "HostToolRun.h"
#include "PpmPicture.h"
#include "SolvanePluginHost.h"

#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
// Two steps: the cutoff knob's card, caption included, then a zone over the resonance knob's card
// (a step naming no widgets keeps the ones before).
const std::string kTour =
    "<rootnode><category title=\"Main Panel\"/>"
    "<screen cond=\"next\" title=\"The filter\" components=\"Filter_CUTOFF_FILTER bg\">"
    "<body style=\"title\" text=\"Cutoff\"/>"
    "<body style=\"body\" text=\"Turn the cutoff knob: lower, the sound gets darker; higher, brighter. "
    "Everything else waits under the veil until the next step.\"/></screen>"
    "<screen cond=\"next\" title=\"Resonance\"><zone x=\"866\" y=\"354\" w=\"90\" h=\"98\"/>"
    "<body style=\"body\" text=\"Resonance lifts the frequencies around the cutoff.\"/></screen>"
    "</rootnode>";

struct Sized
{
    double mScale;
    const char* mGuiSize; // the "GUI Size" preference
    const char* mName;
    int mEntryY; // the list's entry row on screen: the list's spacings do not scale
};

std::string At(double scale, int x, int y)
{
    return std::to_string(static_cast<int>(x * scale)) + " " + std::to_string(static_cast<int>(y * scale));
}


// Gestures the plug-in began on a parameter, as the host saw them.
int GesturesOf(const std::string& output, const std::string& name)
{
    int count = 0;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("edit begin ", 0) == 0 && line.find("\"" + name + "\"") != std::string::npos &&
            line.find(" by plug-in") != std::string::npos)
            ++count;
    return count;
}

}

namespace
{
void PlayTour(const Sized& size, bool glx)
{
    const double k = size.mScale;
    SolvaneTest::OwnBundle data;
    SolvaneTest::WriteGuiSize(data.DataFolder(), size.mGuiSize);
    SolvaneTest::TempDir dir;
    const std::string bundle =
        SolvaneTest::MakeFixtureDocumentBundle(dir.Path(), SolvaneTest::ShippedDocument(), {{"01_Filter_Tour", kTour}});
    const std::string tag = std::string(size.mName) + (glx ? "" : "-noglx");
    const auto file = [&](const char* name) { return (dir / (tag + "-" + name + ".ppm")).string(); };
    const auto event = [](const std::string& text) { return " --editor-event '" + text + "'"; };

    std::string events = event("1.5 grab " + file("before")) + event("2.0 click " + At(k, 1474, 38)) +
                         event("3.0 grab " + file("list")) +
                         event("3.5 click " + std::to_string(static_cast<int>(1260 * k)) + " " +
                               std::to_string(size.mEntryY)) +
                         event("5.0 grab " + file("step1"));
    events += event("5.5 drag " + At(k, 910, 402) + " " + At(k, 910, 362));
    events += event("6.5 drag " + At(k, 812, 410) + " " + At(k, 812, 450));
    events += event("7.5 click " + At(k, 1068, 723)) + event("8.5 grab " + file("step2"));
    events += event("9.0 click " + At(k, 964, 723)) + event("10.0 grab " + file("back"));
    events += event("10.5 click " + At(k, 1102, 517)) + event("11.5 grab " + file("closed"));
    const std::string server = std::string("-screen 0 1600x1200x24 -nolisten tcp") + (glx ? "" : " -extension GLX");
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostTool(
        SOLVANE_XVFB_RUN, "-a -s '" + server + "' '" + std::string(SOLVANE_VST3_HOST_TOOL) +
                        "' --realtime --editor --watch-edits" + events + " --tail 12 '" + bundle + "' '" +
                        (dir / "out.wav").string() + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    for (const char* name : {"before", "list", "step1", "step2", "back", "closed"})
        SolvaneTest::KeepPicture(file(name), "hosted-tuto-" + tag + "-" + name + ".ppm");

    const SolvaneTest::Picture before = SolvaneTest::ReadPpm(file("before"));
    const SolvaneTest::Picture list = SolvaneTest::ReadPpm(file("list"));
    const SolvaneTest::Picture step1 = SolvaneTest::ReadPpm(file("step1"));
    const SolvaneTest::Picture step2 = SolvaneTest::ReadPpm(file("step2"));
    const SolvaneTest::Picture back = SolvaneTest::ReadPpm(file("back"));
    const SolvaneTest::Picture closed = SolvaneTest::ReadPpm(file("closed"));
    ASSERT_GT(closed.mWidth, 0) << run.mOutput;
    const auto px = [k](const SolvaneTest::Picture& p, int x, int y) {
        return SolvaneTest::PixelAt(p, static_cast<int>(x * k), static_cast<int>(y * k));
    };

    // The side panel opened over the page's right side, with the entry's text in it.
    EXPECT_GT(SolvaneTest::ChangedPixels(before, list, static_cast<int>(1156 * k), static_cast<int>(180 * k),
                                         static_cast<int>(1400 * k), static_cast<int>(196 * k)),
              0);

    // Step 1: the page is veiled, the cutoff card is not, nor its caption.
    // Beside the cutoff knob in its card; between the page tabs and the preset strip.
    const int cardX = 766;
    const int cardY = 412;
    const int captionX = 768;
    const int captionY = 358;
    EXPECT_EQ(px(step1, captionX, captionY), px(before, captionX, captionY)) << "the caption is lit";
    const int darkX = 795;
    const int darkY = 74;
    EXPECT_TRUE(SolvaneTest::Veiled(px(step1, darkX, darkY), px(before, darkX, darkY)))
        << std::hex << px(step1, darkX, darkY) << " over " << px(before, darkX, darkY);
    EXPECT_EQ(px(step1, cardX, cardY), px(before, cardX, cardY)) << "the step's knob is lit";
    // The drag on the dark resonance knob reached nothing; the one on the lit cutoff, its knob.
    EXPECT_EQ(GesturesOf(run.mOutput, "RESONANCE_FILTER"), 0) << run.mOutput;
    EXPECT_EQ(GesturesOf(run.mOutput, "CUTOFF_FILTER"), 1) << run.mOutput;

    // Step 2 lights the zone over the resonance card too; Previous goes back to step 1.
    EXPECT_EQ(px(step2, 945, 445), px(before, 945, 445));
    EXPECT_EQ(px(step2, cardX, cardY), px(before, cardX, cardY));
    EXPECT_TRUE(SolvaneTest::Veiled(px(back, 945, 445), px(before, 945, 445)));
    EXPECT_EQ(px(back, cardX, cardY), px(before, cardX, cardY));

    // Closed: no veil, no text box.
    EXPECT_EQ(px(closed, darkX, darkY), px(before, darkX, darkY));
    EXPECT_EQ(px(closed, 700, 600), px(before, 700, 600));
}
}

TEST(SolvaneHostTutorials, TheListStartsATourWhoseVeilLetsOnlyTheStepsControlsBeUsedAt100)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    PlayTour({1.0, "1.000000", "100", 188}, true);
}

TEST(SolvaneHostTutorials, TheSameAt60)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    PlayTour({0.6, "0.000000", "60", 120}, true);
}

// The X server without OpenGL: the editor draws in software, the veil the same.
TEST(SolvaneHostTutorials, TheSameWithoutGlxAt100)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    PlayTour({1.0, "1.000000", "100", 188}, false);
}

TEST(SolvaneHostTutorials, TheSameWithoutGlxAt60)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    PlayTour({0.6, "0.000000", "60", 120}, false);
}

// The tutorial list, opened by the toolbar's Tutorials button, closes as a musician expects: on
// Escape, on a click beside it (on the OSC A card's caption, which does nothing itself) and on the
// button again; each time the button goes dark with it. One session per way of closing, so that
// each starts from the open list. The list's place: the side panel at (1140, 100), 348 x 648; the
// button at (1456, 20), 36 x 36.
namespace
{
void CloseTheList(const char* how, const std::string& gesture)
{
    SCOPED_TRACE(how);
    SolvaneTest::OwnBundle bundle;
    SolvaneTest::WriteGuiSize(bundle.DataFolder(), "1.000000");
    const auto file = [&](const char* name) { return bundle.File(std::string(name) + ".ppm"); };
    const auto event = [](const std::string& text) { return " --editor-event '" + text + "'"; };
    std::string events;
    double t = 1.5;
    const auto look = [&](const char* name) {
        events += event(std::to_string(t) + " move 300 965") + event(std::to_string(t + 0.6) + " grab " + file(name));
        t += 1.0;
    };
    const auto act = [&](const std::string& what) {
        events += event(std::to_string(t) + " " + what);
        t += 0.5;
    };
    look("before");
    act("click 1474 38");
    look("open");
    act(gesture);
    look("closed");
    act("click 1474 38");
    look("reopened");
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostTool(
        SOLVANE_XVFB_RUN, "-a -s '-screen 0 1600x1200x24 -nolisten tcp' '" + std::string(SOLVANE_VST3_HOST_TOOL) +
                        "' --realtime --editor" + events + " --tail " + std::to_string(static_cast<int>(t) + 1) + " '" +
                        bundle.Path() + "' '" + bundle.File("out.wav") + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    ASSERT_NE(run.mOutput.find("editor open 1500 x 975"), std::string::npos) << run.mOutput;
    std::map<std::string, SolvaneTest::Picture> shots;
    for (const char* name : {"before", "open", "closed", "reopened"})
    {
        SolvaneTest::KeepPicture(file(name), std::string("hosted-tuto-list-") + how + "-" + name + ".ppm");
        shots[name] = SolvaneTest::ReadPpm(file(name));
        ASSERT_EQ(shots[name].mWidth, 1500) << name << "\n" << run.mOutput;
    }
    const auto listChanged = [&](const char* name) {
        return SolvaneTest::ChangedPixels(shots["before"], shots[name], 1148, 108, 1480, 740);
    };
    const auto buttonChanged = [&](const char* name) {
        return SolvaneTest::ChangedPixels(shots["before"], shots[name], 1456, 20, 1492, 56);
    };
    const int listArea = (1480 - 1148) * (740 - 108);
    for (const char* shown : {"open", "reopened"})
    {
        EXPECT_GT(listChanged(shown), listArea / 4) << shown << ": the list is open";
        EXPECT_GT(buttonChanged(shown), 100) << shown << ": the button is lit";
    }
    EXPECT_LT(listChanged("closed"), 50) << "the list closed";
    EXPECT_LT(buttonChanged("closed"), 10) << "the button went dark";
}
}

TEST(SolvaneHostTutorials, TheListClosesOnEscape)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    CloseTheList("escape", "key Escape");
}

TEST(SolvaneHostTutorials, TheListClosesOnAClickBesideItAndOnItsButton)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    CloseTheList("beside", "click 60 122");
    CloseTheList("button", "click 1474 38");
}

// The fixture document's veil follows its scrolling main viewport (tests/fixtures/gui/
// TutoScroll_gui.xml): the step's zone over the low card, below the fold at first, is lit where the
// content has scrolled it to once the viewport's scroll bar, left usable by the veil, is dragged
// to the bottom. The list's entry row lies at y 74 (list at (590, 10): title, spacing, header,
// spacing, entry).
TEST(SolvaneHostTutorialsScrolling, AZoneFollowsTheScrolledContent)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::OwnBundle data;
    SolvaneTest::TempDir dir;
    const std::string tour = "<rootnode><category title=\"Cards\"/>"
                             "<screen cond=\"next\" title=\"Low card\" components=\"Card Top\">"
                             "<zone x=\"100\" y=\"800\" w=\"120\" h=\"80\"/>"
                             "<body style=\"body\" text=\"The low card is below the fold: scroll down.\"/></screen>"
                             "</rootnode>";
    const std::string bundle = SolvaneTest::MakeFixtureDocumentBundle(
        dir.Path(), SolvaneTest::ReadBytes(std::string(SOLVANE_FIXTURES_DIR) + "/gui/TutoScroll_gui.xml"),
        {{"Low_Card", tour}});
    const auto file = [&](const char* name) { return (dir / (std::string(name) + ".ppm")).string(); };
    const auto event = [](const std::string& text) { return " --editor-event '" + text + "'"; };
    const std::string events = event("1.5 click 700 74") + event("3.0 grab " + file("top")) +
                               event("3.5 drag 574 30 574 400") + event("5.0 grab " + file("scrolled"));
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostTool(
        SOLVANE_XVFB_RUN, "-a -s '-screen 0 1280x1024x24 -nolisten tcp' '" + std::string(SOLVANE_VST3_HOST_TOOL) +
                        "' --realtime --editor" + events + " --tail 6 '" + bundle + "' '" + (dir / "out.wav").string() +
                        "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    SolvaneTest::KeepPicture(file("top"), "hosted-tuto-scroll-top.ppm");
    SolvaneTest::KeepPicture(file("scrolled"), "hosted-tuto-scroll-scrolled.ppm");
    const SolvaneTest::Picture top = SolvaneTest::ReadPpm(file("top"));
    const SolvaneTest::Picture scrolled = SolvaneTest::ReadPpm(file("scrolled"));
    ASSERT_GT(scrolled.mWidth, 0) << run.mOutput;

    constexpr uint32_t kTopCard = 0x3070C0;
    constexpr uint32_t kLowCard = 0xC07030;
    // At the top: the widget of the step lit, the content around it veiled.
    EXPECT_EQ(SolvaneTest::PixelAt(top, 160, 140), kTopCard);
    EXPECT_TRUE(SolvaneTest::Veiled(SolvaneTest::PixelAt(top, 300, 300), 0x606060)) << std::hex << SolvaneTest::PixelAt(top, 300, 300);

    // Scrolled: the low card's rows, veiled or lit, and its lit rows are the same ones.
    int cardTop = -1;
    int cardBottom = -1;
    int litTop = -1;
    int litBottom = -1;
    for (int y = 0; y < 500; ++y)
    {
        const uint32_t seen = SolvaneTest::PixelAt(scrolled, 160, y);
        const bool lit = seen == kLowCard;
        if (lit || SolvaneTest::Veiled(seen, kLowCard))
        {
            cardTop = cardTop < 0 ? y : cardTop;
            cardBottom = y;
        }
        if (lit)
        {
            litTop = litTop < 0 ? y : litTop;
            litBottom = y;
        }
    }
    ASSERT_GE(cardTop, 0) << "the low card scrolled into view";
    EXPECT_EQ(litTop, cardTop);
    EXPECT_EQ(litBottom, cardBottom);
    EXPECT_EQ(cardBottom - cardTop + 1, 80);
    EXPECT_TRUE(SolvaneTest::Veiled(SolvaneTest::PixelAt(scrolled, 300, cardTop + 40), 0x606060));
}

#endif
