// Every tutorial the instrument ships, played through by clicks in the shipped editor under JUCE's
// VST 3 hosting (tools/vst3-host --realtime --editor --editor-event) on an X server of its own: the
// toolbar's Tutorials button opens the list, a click on the tour's entry starts it, and each step's
// Next, clicked where that step's text box lies, goes on, the last one's "Close" ends it (the list
// closes as the tour starts). Before the tour the test visits every page and synth mode the tour's
// steps show, and keeps a look at each: the unveiled reference. At each step a
// point on the ground of every widget the step talks about shows as in the reference (lit), a
// point of the same kind elsewhere shows veiled; the text box lies where the step leaves room for
// it, its text needs no scrolling; a note struck at each step is heard in OUT.wav; the plug-in's
// log names no preset it could not load. Closed, the veil is gone. The welcome tour also at 60 %.
//
// Document coordinates (100 %): the Tutorials button (1474, 38); the list's entries from y 189,
// 27 apart, the second section's 70 below the first's last (the list's spacings do not scale: from
// 120 at 60 %); the mode buttons from x 223,
// 86 apart, at y 32; the page tabs from x 72, 156 apart, at y 74; the text box 460 x 256 with
// Next at (400, 231) in it. A card's probe lies in its right margin: 8 inside its right edge,
// halfway down.
#include "HostToolRun.h"
#include "PpmPicture.h"
#include "SolvanePluginHost.h"

#include "common/FileBytes.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
struct Point
{
    int mX;
    int mY;
};

// A card of a page (page coordinates, the page area starting at y 92) or of the editor: its probe.
Point PageCard(int x, int y, int w, int h)
{
    return {x + w - 8, 92 + y + h / 2};
}

Point EditorCard(int x, int y, int w, int h)
{
    return {x + w - 8, y + h / 2};
}

struct Step
{
    int mMode;           // SYNTH_MODE the step sets
    int mPage;           // StartPage the step sets
    Point mBox;          // the text box's top left
    std::vector<Point> mLit;
    Point mDark;         // a point of the same kind as the first lit one, under the veil
};

struct Tour
{
    const char* mName;
    int mEntry;          // the entry's row below the first one's, in pixels
    std::vector<Step> mSteps;
};

constexpr Point kHome{668, 492};
constexpr Point kLeft{12, 492};
constexpr Point kRight{1028, 492};
constexpr Point kTop{668, 97};
// The ground of the tab row between the tabs and the preset strip; a toolbar button's left edge.
constexpr Point kTabRow{795, 74};
constexpr Point kAboutEdge{1403, 32};

const Point kOscA = PageCard(12, 12, 300, 204);
const Point kMixer = PageCard(826, 12, 282, 204);
const Point kFilterB = PageCard(1052, 128, 436, 166);
const Point kWave1 = PageCard(12, 128, 248, 166);
const Point kChorus = PageCard(12, 12, 452, 318);

const std::vector<Tour>& Tours()
{
    static const std::vector<Tour> tours{
        {"01_Welcome tour", 0,
         {{0, 0, kHome, {{1252, 74}}, kOscA},
          {0, 0, kHome, {kTabRow}, kOscA},
          {0, 4, kHome, {{640, 74}}, kTabRow},
          {0, 0, kHome, {EditorCard(12, 760, 1476, 174)}, kOscA},
          {0, 0, kHome, {{1343, 32}, {1227, 32}, {1271, 32}}, kAboutEdge},
          {0, 0, kHome, {{631, 32}}, kAboutEdge},
          {0, 0, kHome, {{743, 32}, {831, 32}}, kAboutEdge},
          {0, 0, kHome, {{1459, 32}}, kAboutEdge}}},
        {"02_First steps with Solvane 5", 27,
         {{0, 0, kHome, {kOscA, PageCard(324, 12, 490, 204)}, kMixer},
          {0, 0, kHome, {kMixer}, kOscA},
          {0, 0, kLeft, {PageCard(756, 228, 732, 204)}, kOscA},
          {0, 0, kRight, {PageCard(12, 228, 360, 420), PageCard(384, 228, 360, 420)}, kOscA},
          {0, 0, kHome, {PageCard(1120, 12, 368, 204)}, kOscA},
          {0, 0, kLeft, {PageCard(756, 444, 464, 204)}, kOscA}}},
        {"03_First steps with Solvane VS", 54,
         {{1, 1, kHome, {kWave1, PageCard(792, 128, 248, 166)}, kFilterB},
          {1, 1, kLeft, {PageCard(792, 306, 696, 344)}, kFilterB},
          {1, 1, kRight, {PageCard(12, 484, 768, 166), PageCard(272, 306, 508, 166)}, kFilterB},
          {1, 1, kHome, {kFilterB}, kWave1},
          {1, 2, kTop, {PageCard(12, 326, 838, 186), PageCard(862, 326, 602, 186)}, PageCard(12, 524, 731, 104)},
          {1, 2, kTop, {PageCard(12, 524, 731, 104), PageCard(757, 524, 731, 104)}, PageCard(12, 326, 838, 186)}}},
        {"04_Both at once", 81,
         {{2, 0, kHome, {{223, 32}}, kAboutEdge},
          {2, 1, kHome, {PageCard(12, 12, 1310, 104)}, kWave1},
          {2, 2, kHome, {PageCard(12, 12, 1476, 104)}, PageCard(12, 128, 838, 186)}}},
        {"05_Effects and playing", 108,
         {{0, 3, kHome, {kChorus}, PageCard(476, 12, 620, 318)},
          {1, 3, kHome, {PageCard(476, 12, 620, 318)}, kChorus},
          {0, 3, kHome, {PageCard(1108, 12, 380, 318)}, kChorus},
          {0, 3, kHome, {PageCard(12, 342, 452, 318)}, kChorus},
          // The bend range's box and the pitch fader's track lit; the play mode's box (the step's
          // text box covers the pedal mode's) under the veil.
          {0, 3, kHome, {{557, 512}, {45, 795}}, {1219, 116}}}},
        // Under this host the Routing Help section, below its header, lists the unknown host's tour
        // alone. Its first step lights nothing; then a white key's foot, the volume's left edge.
        {"Unknown Host", 178,
         {{0, 0, kHome, {}, kTabRow},
          {0, 0, kHome, {{194, 905}}, kOscA},
          {0, 0, kHome, {{503, 32}}, kAboutEdge}}},
        // In Ardour its own routing help takes that place: two steps that light nothing, then the
        // keyboard, then the output.
        {"Ardour", 178,
         {{0, 0, kHome, {}, kTabRow},
          {0, 0, kHome, {}, kTabRow},
          {0, 0, kHome, {{194, 905}}, kOscA},
          {0, 0, kHome, {{503, 32}}, kAboutEdge}}},
    };
    return tours;
}

int S(double k, int v)
{
    return static_cast<int>(v * k);
}

std::string At(double k, Point p)
{
    return std::to_string(S(k, p.mX)) + " " + std::to_string(S(k, p.mY));
}

std::string Event(double t, const std::string& text)
{
    std::ostringstream out;
    out << " --editor-event '" << t << " " << text << "'";
    return out.str();
}

std::string Tag(int mode, int page)
{
    return "ref-m" + std::to_string(mode) + "p" + std::to_string(page);
}

// The longest run of pixels down the column that differ from the ground: a scroll bar's thumb
// runs far longer than a glyph at a line's end.
int LongestRun(const SolvaneTest::Picture& p, int x, int y0, int y1, uint32_t ground)
{
    int longest = 0;
    int run = 0;
    for (int y = y0; y < y1; ++y)
    {
        run = SolvaneTest::PixelAt(p, x, y) != ground ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

bool Near(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift : {16, 8, 0})
        if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > tolerance)
            return false;
    return true;
}

// The text box at (x, y): its Next button's accent, missing from the reference there, runs down
// both of its borders (a pixel either side for the smoothing of a scaled editor).
bool BoxAt(const SolvaneTest::Picture& p, const SolvaneTest::Picture& ref, int x, int y, int w, int h, double k)
{
    const uint32_t accent = SolvaneTest::PixelAt(p, x + S(k, 360), y + S(k, 222));
    if (accent == SolvaneTest::PixelAt(ref, x + S(k, 360), y + S(k, 222)))
        return false;
    int rows = 0;
    const int top = y + S(k, 40);
    const int bottom = y + h - S(k, 40);
    for (int row = top; row < bottom; ++row)
    {
        bool left = false;
        bool right = false;
        for (int d = -1; d <= 2; ++d)
        {
            left = left || Near(SolvaneTest::PixelAt(p, x + d, row), accent, 0x60);
            right = right || Near(SolvaneTest::PixelAt(p, x + w - 1 - d, row), accent, 0x60);
        }
        rows += left && right ? 1 : 0;
    }
    return rows * 10 >= (bottom - top) * 9;
}

double Rms(const SolvaneTest::Wav& wav, double from, double to)
{
    const auto a = static_cast<std::size_t>(from * wav.mRate);
    const auto b = std::min(wav.mLeft.size(), static_cast<std::size_t>(to * wav.mRate));
    double sum = 0.0;
    for (std::size_t i = a; i < b; ++i)
        sum += static_cast<double>(wav.mLeft[i]) * wav.mLeft[i] + static_cast<double>(wav.mRight[i]) * wav.mRight[i];
    return b > a ? std::sqrt(sum / (2.0 * static_cast<double>(b - a))) : 0.0;
}

// The host tool as Ardour's folder holds it: the plug-in tells its host by the executable's path.
std::string HostToolIn(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    const std::filesystem::path tool = folder / "vst3-host";
    std::error_code linked;
    std::filesystem::create_hard_link(SOLVANE_VST3_HOST_TOOL, tool, linked);
    if (linked)
        std::filesystem::copy_file(SOLVANE_VST3_HOST_TOOL, tool);
    return tool.string();
}

void PlayShippedTour(const Tour& tour, double k, const char* guiSize, int firstEntryY,
                     const std::string& hostTool = SOLVANE_VST3_HOST_TOOL)
{
    SolvaneTest::OwnBundle bundle;
    SolvaneTest::WriteGuiSize(bundle.DataFolder(), guiSize);
    SolvaneTest::WriteBytes(bundle.DataFolder() + "/log.conf", "LogInRelease 1\ngui notice\n");
    SolvaneTest::TempDir dir;
    const std::string tag = std::string(tour.mName).substr(0, 2) + "-" + std::to_string(S(k, 100));
    const auto file = [&](const std::string& name) { return (dir / (name + ".ppm")).string(); };
    const std::string aside = "move " + At(k, {300, 965});

    // The references: every mode and page the steps show.
    std::vector<std::pair<int, int>> views;
    for (const Step& step : tour.mSteps)
        if (std::find(views.begin(), views.end(), std::make_pair(step.mMode, step.mPage)) == views.end())
            views.emplace_back(step.mMode, step.mPage);
    double t = 1.5;
    std::string events;
    bool modeChanged = false;
    for (const auto& [mode, page] : views)
    {
        if (mode != 0)
            modeChanged = true;
        events += Event(t, "click " + At(k, {223 + 86 * mode, 32})) + Event(t + 0.4, "click " + At(k, {72 + 156 * page, 74}));
        events += Event(t + 0.8, aside) + Event(t + 1.6, "grab " + file(Tag(mode, page)));
        t += 2.0;
    }
    events += Event(t, "click " + At(k, {1474, 38}));
    t += 0.5;
    events += Event(t + 0.5, "click " + std::to_string(S(k, 1260)) + " " + std::to_string(firstEntryY + tour.mEntry));
    t += 1.0;
    // A changed mode is an edit: the tutorial asks first, and "Ok" starts it.
    if (modeChanged)
    {
        events += Event(t + 0.5, "click " + At(k, {888, 526}));
        t += 1.0;
    }

    std::string notes;
    std::vector<double> starts;
    for (std::size_t i = 0; i < tour.mSteps.size(); ++i)
    {
        const Step& step = tour.mSteps[i];
        starts.push_back(t);
        notes += " --note " + std::to_string(t + 0.3) + ",57,2.2";
        const std::string name = "step" + std::to_string(i + 1);
        events += Event(t + 0.2, aside) + Event(t + 1.4, "grab " + file(name + "a")) +
                  Event(t + 2.4, "grab " + file(name + "b"));
        events += Event(t + 3.0, "click " + At(k, {step.mBox.mX + 400, step.mBox.mY + 231}));
        t += 3.5;
    }
    events += Event(t, aside) + Event(t + 1.0, "grab " + file("closed"));
    t += 1.5;

    const std::string out = (dir / "out.wav").string();
    const SolvaneTest::ToolRun run = SolvaneTest::RunHostTool(
        SOLVANE_XVFB_RUN, "-a -s '-screen 0 1600x1200x24 -nolisten tcp' '" + hostTool +
                        "' --realtime --editor" + events + notes + " --tail " + std::to_string(t) + " '" +
                        bundle.Path() + "' '" + out + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    ASSERT_NE(run.mOutput.find("## LogInRelease : 1"), std::string::npos) << "the log reaches the output";
    EXPECT_EQ(run.mOutput.find("Couldn't load preset"), std::string::npos) << run.mOutput;
    EXPECT_EQ(run.mOutput.find("Tutorials - "), std::string::npos) << run.mOutput;

    std::map<std::string, SolvaneTest::Picture> refs;
    for (const auto& [mode, page] : views)
    {
        SolvaneTest::KeepPicture(file(Tag(mode, page)), "shipped-tuto-" + tag + "-" + Tag(mode, page) + ".ppm");
        refs[Tag(mode, page)] = SolvaneTest::ReadPpm(file(Tag(mode, page)));
        ASSERT_EQ(refs[Tag(mode, page)].mWidth, S(k, 1500)) << Tag(mode, page) << "\n" << run.mOutput;
    }
    const SolvaneTest::Wav wav = SolvaneTest::ReadWav(out);
    ASSERT_GT(wav.mLeft.size(), 0u);

    for (std::size_t i = 0; i < tour.mSteps.size(); ++i)
    {
        const Step& step = tour.mSteps[i];
        const SolvaneTest::Picture& ref = refs[Tag(step.mMode, step.mPage)];
        SCOPED_TRACE(std::string(tour.mName) + " step " + std::to_string(i + 1));
        const std::string name = "step" + std::to_string(i + 1);
        // Two looks: a loaded machine may paint the step late; the later one that shows it all counts.
        std::vector<std::string> faults;
        for (const char* look : {"b", "a"})
        {
            SolvaneTest::KeepPicture(file(name + look), "shipped-tuto-" + tag + "-" + name + look + ".ppm");
            const SolvaneTest::Picture p = SolvaneTest::ReadPpm(file(name + look));
            std::ostringstream fault;
            if (p.mWidth != S(k, 1500))
                fault << "no picture; ";
            const auto px = [k](const SolvaneTest::Picture& q, Point at) {
                return SolvaneTest::PixelAt(q, S(k, at.mX), S(k, at.mY));
            };
            for (const Point& lit : step.mLit)
                if (px(p, lit) != px(ref, lit))
                    fault << "not lit at " << lit.mX << "," << lit.mY << ": " << std::hex << px(p, lit) << " for "
                          << px(ref, lit) << std::dec << "; ";
            if (!SolvaneTest::Veiled(px(p, step.mDark), px(ref, step.mDark)))
                fault << "not veiled at " << step.mDark.mX << "," << step.mDark.mY << "; ";
            // The box where the step leaves it room: it changes most of its place, and its text
            // fits without a scroll bar beside it.
            const int bx = S(k, step.mBox.mX);
            const int by = S(k, step.mBox.mY);
            const int bw = S(k, 460);
            const int bh = S(k, 256);
            if (!BoxAt(p, ref, bx, by, bw, bh, k))
                fault << "no text box at " << step.mBox.mX << "," << step.mBox.mY << "; ";
            const uint32_t ground = SolvaneTest::PixelAt(p, bx + S(k, 300), by + S(k, 212));
            if (LongestRun(p, bx + S(k, 446), by + S(k, 50), by + S(k, 204), ground) > S(k, 30))
                fault << "the text scrolls; ";
            if (fault.str().empty())
            {
                faults.clear();
                break;
            }
            faults.push_back(std::string(look) + ": " + fault.str());
        }
        for (const std::string& fault : faults)
            ADD_FAILURE() << fault;
        // The note struck at the step sounds with the step's preset.
        EXPECT_GT(Rms(wav, starts[i] + 0.8, starts[i] + 2.3), 0.003) << "silent";
    }

    SolvaneTest::KeepPicture(file("closed"), "shipped-tuto-" + tag + "-closed.ppm");
    const SolvaneTest::Picture closed = SolvaneTest::ReadPpm(file("closed"));
    const Step& last = tour.mSteps.back();
    const SolvaneTest::Picture& ref = refs[Tag(last.mMode, last.mPage)];
    EXPECT_EQ(SolvaneTest::PixelAt(closed, S(k, last.mDark.mX), S(k, last.mDark.mY)),
              SolvaneTest::PixelAt(ref, S(k, last.mDark.mX), S(k, last.mDark.mY)))
        << "closed, no veil";
}

const Tour& Named(const std::string& name)
{
    for (const Tour& tour : Tours())
        if (name == tour.mName)
            return tour;
    throw std::runtime_error("no tour " + name);
}

// Every shipped tutorial file has its walk-through here.
TEST(SolvaneHostShippedTutorials, EveryShippedTourIsWalkedThrough)
{
    const std::filesystem::path folder =
        std::filesystem::path(SOLVANE_VST3_BUNDLE) / "Contents" / "resources" / "gui_xml" / "tutorials";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const std::string stem = entry.path().stem().string();
        ++files;
        EXPECT_NO_THROW(Named(stem)) << stem;
    }
    EXPECT_EQ(files, static_cast<int>(Tours().size()));
}
}

#define SHIPPED_TOUR(TEST_NAME, TOUR)                                                                                  \
    TEST(SolvaneHostShippedTutorials, TEST_NAME)                                                                       \
    {                                                                                                                  \
        if (!SolvaneTest::CanRunOwnScreen())                                                                           \
            GTEST_SKIP() << "Xvfb is not installed";                                                               \
        PlayShippedTour(Named(TOUR), 1.0, "1.000000", 189);                                                            \
    }

SHIPPED_TOUR(TheWelcomeTourAt100, "01_Welcome tour")
SHIPPED_TOUR(FirstStepsWithSolvane5, "02_First steps with Solvane 5")
SHIPPED_TOUR(FirstStepsWithSolvaneVS, "03_First steps with Solvane VS")
SHIPPED_TOUR(BothAtOnce, "04_Both at once")
SHIPPED_TOUR(EffectsAndPlaying, "05_Effects and playing")
SHIPPED_TOUR(TheUnknownHostsRoutingHelp, "Unknown Host")

TEST(SolvaneHostShippedTutorials, ArdoursRoutingHelpUnderArdour)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::TempDir install;
    PlayShippedTour(Named("Ardour"), 1.0, "1.000000", 189, HostToolIn(install.Path() / "Ardour-8.10.0" / "lib"));
}

TEST(SolvaneHostShippedTutorials, TheWelcomeTourAt60)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    PlayShippedTour(Named("01_Welcome tour"), 0.6, "0.000000", 120);
}
#endif
