// The instrument's editor in JUCE's VST 3 hosting (tools/vst3-host --editor) on an X server of
// its own, used through pointer and key events the X server generates (XTest): a drag on the
// cutoff bar is one gesture for the host and is heard; MIDI Assign learns a free controller onto
// resonance and the assignment holds in a new instance; the zoom keys and buttons resize the
// host's window, and the size chosen is the one the next editor opens at.
//
// Each test has a bundle of its own (the instance's preferences and MIDI files live in it). At
// 80% on a 1600 x 1200 screen the first page's controls lie at: the cutoff knob's centre
// (650, 328); the resonance knob's (728, 322); "MIDI Assign" around (907, 26).
#include "HostToolRun.h"
#include "PpmPicture.h"
#include "SolvanePluginHost.h"

#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
namespace fs = std::filesystem;

bool CanRun()
{
    return std::system("command -v Xvfb > /dev/null 2>&1") == 0;
}

using SolvaneTest::OwnBundle;

// The host on a fresh server (1600 x 1200 unless told), playing on its audio thread as a live host
// does, or with "--realtime" on its message thread. A host held up by the plug-in is ended after
// two minutes (exit 124).
SolvaneTest::ToolRun Host(const OwnBundle& bundle, const std::string& arguments, const std::string& wav,
                          const std::string& playing = "--audio-thread", const std::string& screen = "1600x1200")
{
    return SolvaneTest::RunHostTool("timeout", "120 '" SOLVANE_XVFB_RUN "' -a -s '-screen 0 " + screen + "x24 -nolisten tcp' '" +
                                                   std::string(SOLVANE_VST3_HOST_TOOL) + "' " + playing + " " +
                                                   arguments + " '" + bundle.Path() + "' '" + wav + "'");
}

// The edit lines the host printed while each editor event ran, by the event's time.
std::map<std::string, std::vector<std::string>> EditsByEvent(const std::string& output)
{
    std::map<std::string, std::vector<std::string>> edits;
    std::string event;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("editor event ", 0) == 0)
        {
            std::istringstream words(line.substr(13));
            words >> event;
            edits[event];
        }
        else if (line.rfind("edit ", 0) == 0 && !event.empty())
            edits[event].push_back(line);
    }
    return edits;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string Snapshot(const std::string& name)
{
    const fs::path folder = fs::path(SOLVANE_BINARY_DIR) / "screenshots";
    fs::create_directories(folder);
    return (folder / name).string();
}

void WriteEvents(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

// How bright a stretch sounds: the level of the sample-to-sample steps over the level itself
// (rises with the energy above the fundamental, whatever the loudness).
double Brightness(const std::string& wav, double from, double to)
{
    const SolvaneTest::Wav sound = SolvaneTest::ReadWav(wav);
    const auto begin = static_cast<std::size_t>(from * 48000);
    const auto end = std::min(sound.mLeft.size(), static_cast<std::size_t>(to * 48000));
    std::vector<float> steps;
    for (std::size_t i = begin + 1; i < end; ++i)
        steps.push_back(sound.mLeft[i] - sound.mLeft[i - 1]);
    const double level = SolvaneTest::Rms(sound.mLeft, begin, end);
    return level > 0.0 ? SolvaneTest::Rms(steps, 0, steps.size()) / level : 0.0;
}

double Rms(const std::string& wav, double from, double to)
{
    const SolvaneTest::Wav sound = SolvaneTest::ReadWav(wav);
    return SolvaneTest::Rms(sound.mLeft, static_cast<std::size_t>(from * 48000), static_cast<std::size_t>(to * 48000));
}
}

TEST(SolvaneEditorXEvents, DragOnCutoffIsOneGestureForTheHostAndIsHeard)
{
    if (!CanRun())
        GTEST_SKIP() << "Xvfb is not installed";
    OwnBundle bundle;
    const std::string dragged = bundle.File("dragged.wav");
    const std::string still = bundle.File("still.wav");
    // The cutoff half open, where a drag up has room and is heard (the factory Init opens it fully).
    const std::string notes = "--set CUTOFF_FILTER=0.5 --note 0.1,45,1.8,100 --tail 0.2";
    const SolvaneTest::ToolRun run =
        Host(bundle,
             // The audio waits for the drag: on a loaded machine the message thread may run it
             // after the window the brightness is measured in.
             "--editor --audio-waits-for-editor --watch-edits --editor-event '0.6 drag 650 328 650 150' --editor-snapshot '" +
                 Snapshot("EditorSynthA80.png") + "' " + notes,
             dragged);
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    EXPECT_NE(run.mOutput.find("editor open 1200 x 780"), std::string::npos) << run.mOutput;

    // Begin, the values, end: all of the cutoff, in that order, and nothing else edited (the host's
    // own setting at the start is not the plug-in's edit).
    std::vector<std::string> cutoff;
    for (const std::string& line : Lines(run.mOutput))
        if (line.rfind("edit ", 0) == 0 && line.find(" by host") == std::string::npos)
        {
            EXPECT_NE(line.find("\"CUTOFF_FILTER\" "), std::string::npos) << line;
            cutoff.push_back(line);
        }
    ASSERT_GE(cutoff.size(), 3u) << run.mOutput;
    EXPECT_EQ(cutoff.front().rfind("edit begin ", 0), 0u) << cutoff.front();
    EXPECT_EQ(cutoff.back().rfind("edit end ", 0), 0u) << cutoff.back();
    float first = -1.0f;
    float last = -1.0f;
    for (std::size_t i = 1; i + 1 < cutoff.size(); ++i)
    {
        const std::string prefix = "\"CUTOFF_FILTER\" ";
        const std::size_t at = cutoff[i].find(prefix);
        ASSERT_EQ(cutoff[i].rfind("edit value ", 0), 0u) << cutoff[i];
        ASSERT_NE(at, std::string::npos) << cutoff[i];
        EXPECT_NE(cutoff[i].find(" by plug-in"), std::string::npos) << cutoff[i];
        last = std::stof(cutoff[i].substr(at + prefix.size()));
        if (first < 0.0f)
            first = last;
    }
    EXPECT_GT(last, first + 0.3f) << "dragged up by 178 pixels";

    // Heard: the same until the drag, far brighter after it (the filter opened).
    const SolvaneTest::ToolRun reference = Host(bundle, notes, still);
    ASSERT_EQ(reference.mExit, 0) << reference.mOutput;
    EXPECT_NEAR(Rms(dragged, 0.2, 0.5), Rms(still, 0.2, 0.5), 1e-4);
    EXPECT_NEAR(Brightness(dragged, 0.2, 0.5), Brightness(still, 0.2, 0.5), 1e-4);
    EXPECT_GT(Brightness(dragged, 1.2, 1.8), 3.0 * Brightness(still, 1.2, 1.8));
}

TEST(SolvaneEditorXEvents, MidiAssignLearnsAFreeControllerThatANewInstanceKeeps)
{
    if (!CanRun())
        GTEST_SKIP() << "Xvfb is not installed";
    OwnBundle bundle;
    const std::string state = bundle.File("learned.state");
    WriteEvents(bundle.File("learn.txt"), "0.9 midi 0xB0 20 64\n");
    // "MIDI Assign" on, resonance chosen, CC 20 moved, "MIDI Assign" off. The host processes on
    // its message thread, where it maps controllers with its mapping locked.
    const SolvaneTest::ToolRun learn =
        Host(bundle,
             "--editor --events '" + bundle.File("learn.txt") +
                 "' --editor-event '0.3 click 907 26' --editor-event '0.6 click 728 322' "
                 "--editor-event '1.2 click 907 26' --note 0.1,45,1.3,100 --tail 0.2 --save-state '" + state + "'",
             bundle.File("learn.wav"), "--realtime");
    ASSERT_EQ(learn.mExit, 0) << learn.mOutput;
    ASSERT_NE(learn.mOutput.find("saved state"), std::string::npos) << learn.mOutput;

    // A new instance from the saved state: CC 20 turns resonance up (a louder, ringing filter),
    // and CC 71, resonance's controller before, no longer does.
    const auto play = [&](const std::string& name, const std::string& events) {
        std::string arguments = "--load-state '" + state + "' --note 0.1,45,1.2,100 --tail 0.2";
        if (!events.empty())
        {
            WriteEvents(bundle.File(name + ".txt"), events);
            arguments += " --events '" + bundle.File(name + ".txt") + "'";
        }
        const SolvaneTest::ToolRun run = Host(bundle, arguments, bundle.File(name + ".wav"));
        EXPECT_EQ(run.mExit, 0) << run.mOutput;
        return Rms(bundle.File(name + ".wav"), 0.5, 1.1);
    };
    const double none = play("none", "");
    const double cc20 = play("cc20", "0.3 midi 0xB0 20 127\n");
    const double cc71 = play("cc71", "0.3 midi 0xB0 71 127\n");
    EXPECT_GT(cc20, 1.3 * none) << "CC 20 moves resonance";
    EXPECT_NEAR(cc71, none, 1e-6) << "CC 71 is free again";

    // Without the learn, CC 20 is free in the factory set: nothing moves.
    OwnBundle fresh;
    WriteEvents(fresh.File("cc20.txt"), "0.3 midi 0xB0 20 127\n");
    const SolvaneTest::ToolRun control = Host(fresh, "--events '" + fresh.File("cc20.txt") +
                                                         "' --note 0.1,45,1.2,100 --tail 0.2",
                                              fresh.File("cc20.wav"));
    ASSERT_EQ(control.mExit, 0) << control.mOutput;
    const SolvaneTest::ToolRun plain = Host(fresh, "--note 0.1,45,1.2,100 --tail 0.2", fresh.File("plain.wav"));
    ASSERT_EQ(plain.mExit, 0) << plain.mOutput;
    EXPECT_NEAR(Rms(fresh.File("cc20.wav"), 0.5, 1.1), Rms(fresh.File("plain.wav"), 0.5, 1.1), 1e-6);
}

TEST(SolvaneEditorXEvents, ZoomResizesTheHostWindowAndTheNextEditorOpensAtThatSize)
{
    if (!CanRun())
        GTEST_SKIP() << "Xvfb is not installed";
    OwnBundle bundle;
    // The events are half a second apart or more, so a loaded machine still takes them in turn.
    // A click on the editor's background gives it the keyboard; Ctrl + "-" goes to 70%, the
    // "-" button (at 70%) to 60%, the "+" button (at 60%) back to 70%.
    const SolvaneTest::ToolRun zoom =
        Host(bundle,
             "--editor --editor-event '0.5 click 800 520' --editor-event '1.0 key ctrl+minus' "
             "--editor-event '1.6 click 871 22' --editor-event '2.2 click 773 19' "
             // Off the button, whose tooltip bubble is refreshed while the pointer rests on it.
             "--editor-event '2.7 move 450 300' --editor-snapshot '" +
                 Snapshot("EditorSynthA70.png") + "' --note 0.1,45,3.0,100 --tail 0.2",
             bundle.File("zoom.wav"));
    ASSERT_EQ(zoom.mExit, 0) << zoom.mOutput;
    const std::vector<std::string> expected = {"editor open 1200 x 780", "editor resized 1050 x 683",
                                               "editor resized 900 x 585", "editor resized 1050 x 683"};
    std::size_t at = 0;
    for (const std::string& line : expected)
    {
        at = zoom.mOutput.find(line, at);
        ASSERT_NE(at, std::string::npos) << "missing, in order: " << line << "\n" << zoom.mOutput;
        ++at;
    }
    // How long the editor took from the host's request to its first picture.
    const std::string timing = "editor first picture ";
    const std::size_t timingAt = zoom.mOutput.find(timing);
    ASSERT_NE(timingAt, std::string::npos) << zoom.mOutput;
    const int firstPictureMs = std::stoi(zoom.mOutput.substr(timingAt + timing.size()));
    RecordProperty("first_picture_ms", firstPictureMs);
    std::printf("editor first picture %d ms after the host asked for it\n", firstPictureMs);
    EXPECT_LT(firstPictureMs, 10000);

    // The next editor opens at the size chosen last; the smallest and the largest size.
    const SolvaneTest::ToolRun smallest =
        Host(bundle,
             "--editor --editor-event '0.5 click 700 455' --editor-event '1.0 key ctrl+minus' --editor-snapshot '" +
                 Snapshot("EditorSynthA60.png") + "' --note 0.1,45,2.0,100 --tail 0.2",
             bundle.File("smallest.wav"));
    ASSERT_EQ(smallest.mExit, 0) << smallest.mOutput;
    // The session before is shown too: a wrong first size here is that session's stored size.
    EXPECT_NE(smallest.mOutput.find("editor open 1050 x 683"), std::string::npos)
        << smallest.mOutput << "\nthe session before:\n"
        << zoom.mOutput;
    EXPECT_NE(smallest.mOutput.find("editor resized 900 x 585"), std::string::npos) << smallest.mOutput;
    const SolvaneTest::ToolRun largest =
        Host(bundle,
             "--editor --editor-event '0.4 click 600 390' --editor-event '0.8 key ctrl+KP_Add' "
             "--editor-event '1.4 key ctrl+KP_Add' --editor-event '2.0 key ctrl+KP_Add' "
             "--editor-event '2.6 key ctrl+KP_Add' --editor-snapshot '" +
                 Snapshot("EditorSynthA100.png") + "' --note 0.1,45,3.0,100 --tail 0.2",
             bundle.File("largest.wav"));
    ASSERT_EQ(largest.mExit, 0) << largest.mOutput;
    EXPECT_NE(largest.mOutput.find("editor open 900 x 585"), std::string::npos) << largest.mOutput;
    EXPECT_NE(largest.mOutput.find("editor resized 1500 x 975"), std::string::npos) << largest.mOutput;
    EXPECT_EQ(largest.mOutput.find("X error"), std::string::npos) << largest.mOutput;

    // On a smaller screen the stored 100% gives way to the largest size that fits (70% is 1050
    // wide), and the stored size comes back on the large screen.
    const SolvaneTest::ToolRun laptop =
        Host(bundle, "--editor --note 0.1,45,0.6,100 --tail 0.2", bundle.File("laptop.wav"), "--audio-thread",
             "1024x768");
    ASSERT_EQ(laptop.mExit, 0) << laptop.mOutput;
    EXPECT_NE(laptop.mOutput.find("editor open 900 x 585"), std::string::npos) << laptop.mOutput;
}

// One control on each page with a control, clicked after its page tab, reaches the host as an
// edit of its own parameter: SYNTH A's oscillator A pulse, SYNTH B's filter type "HP",
// MODULATION's first LFO's second wave, FX & PLAY's chorus type "2" (80% coordinates), in the
// S5 + VS mode, where no page is veiled. A page gets most of a second to show on a loaded
// machine before its control is clicked.
TEST(SolvaneEditorXEvents, AControlOnEachPageReachesTheHost)
{
    if (!CanRun())
        GTEST_SKIP() << "Xvfb is not installed";
    OwnBundle bundle;
    const SolvaneTest::ToolRun run =
        Host(bundle,
             "--editor --watch-edits --editor-event '0.2 click 345 25' --editor-event '0.5 click 205 178' "
             "--editor-event '1.0 click 194 59' "
             "--editor-event '1.8 click 918 228' --editor-event '2.3 click 318 59' "
             "--editor-event '3.1 click 99 545' --editor-event '3.6 click 443 59' "
             "--editor-event '4.4 click 246 145' --editor-snapshot '" +
                 Snapshot("EditorFxPlay80.png") + "' --note 0.1,45,4.8,100 --tail 0.3",
             bundle.File("pages.wav"));
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    ASSERT_NE(run.mOutput.find("editor open 1200 x 780"), std::string::npos) << run.mOutput;
    for (const char* name : {"SQUARE_OSC1", "VS_FILTER_TYPE", "VS_LFO1_WAVE", "CHORUS_TYPE"})
    {
        bool edited = false;
        for (const std::string& line : Lines(run.mOutput))
            edited = edited || (line.rfind("edit value ", 0) == 0 &&
                                line.find("\"" + std::string(name) + "\" ") != std::string::npos &&
                                line.find(" by plug-in") != std::string::npos);
        EXPECT_TRUE(edited) << name << "\n" << run.mOutput;
    }
}
// SYNTH B's vector pad (at 80%: its centre at (769, 468)), dragged 40 pixels straight to the right
// in the S5 + VS mode, is one gesture on PAD_X and one on PAD_Y, and moves both up: the pad is
// turned so that source 3 (X and Y at 1) lies at its right corner.
TEST(SolvaneEditorXEvents, ADragOnTheVectorPadMovesBothAxesInOneGesture)
{
    if (!CanRun())
        GTEST_SKIP() << "Xvfb is not installed";
    OwnBundle bundle;
    const SolvaneTest::ToolRun run =
        Host(bundle,
             "--editor --watch-edits --editor-event '0.3 click 345 25' --editor-event '1.0 click 194 59' "
             "--editor-event '2.5 drag 769 468 809 468' --note 0.1,45,3.5,100 --tail 0.5",
             bundle.File("pad.wav"));
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    for (const char* name : {"PAD_X", "PAD_Y"})
    {
        SCOPED_TRACE(name);
        int begins = 0;
        int ends = 0;
        std::vector<double> values;
        const std::string quoted = "\"" + std::string(name) + "\" ";
        for (const std::string& line : Lines(run.mOutput))
        {
            if (line.find(quoted) == std::string::npos || line.find(" by plug-in") == std::string::npos)
                continue;
            begins += line.rfind("edit begin ", 0) == 0 ? 1 : 0;
            ends += line.rfind("edit end ", 0) == 0 ? 1 : 0;
            if (line.rfind("edit value ", 0) == 0)
                values.push_back(std::atof(line.c_str() + line.find(quoted) + quoted.size()));
        }
        EXPECT_EQ(begins, 1) << run.mOutput;
        EXPECT_EQ(ends, 1) << run.mOutput;
        ASSERT_GE(values.size(), 2u) << run.mOutput;
        // From the middle, where both start, 40 pixels of the pad's 250 per full travel.
        EXPECT_GT(values.back(), 0.6) << run.mOutput;
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << run.mOutput;
    }
}

// The drop-down beside "Tips" (at 80%: the button at (829, 26), its menu's "Show Tips" row at
// (869, 82)) opens its menu and the press comes back at once: the host's message loop goes on and
// its audio thread misses no block. "Show Tips" veils the editor; opened again and dismissed by a
// click beside it, the menu changes nothing.
TEST(SolvaneEditorXEvents, TipsMenuOpensAndClosesWhileTheHostPlays)
{
    if (!CanRun())
        GTEST_SKIP() << "Xvfb is not installed";
    for (const std::string playing : {"--realtime", "--audio-thread"})
    {
        SCOPED_TRACE(playing);
        OwnBundle bundle;
        const auto grab = [&](const char* time, const char* name) {
            return std::string(" --editor-event '") + time + " grab " + bundle.File(name) + "'";
        };
        // The pictures after a step are taken three times: a machine under load paints the veil
        // and the menu's closing late, and the first look that shows the step is the one judged.
        const SolvaneTest::ToolRun run =
            Host(bundle,
                 "--editor --editor-event '0.6 click 829 26' --editor-event '1.8 click 869 82' "
                 "--editor-event '3.6 click 829 26' --editor-event '5.1 click 600 565'" +
                     grab("0.3", "before.ppm") + grab("1.5", "open.ppm") + grab("2.6", "shown0.ppm") +
                     grab("3.0", "shown1.ppm") + grab("3.4", "shown2.ppm") + grab("4.8", "again.ppm") +
                     grab("5.9", "after0.ppm") + grab("6.4", "after1.ppm") + grab("6.9", "after2.ppm") +
                     " --note 0.1,45,7.1,100 --tail 0.2",
                 bundle.File("tips.wav"), playing);
        ASSERT_EQ(run.mExit, 0) << run.mOutput;
        const auto picture = [&](const std::string& name) { return SolvaneTest::ReadPpm(bundle.File(name.c_str())); };
        const SolvaneTest::Picture before = picture("before.ppm");
        const SolvaneTest::Picture open = picture("open.ppm");
        const SolvaneTest::Picture again = picture("again.ppm");
        std::vector<SolvaneTest::Picture> shownLooks, afterLooks;
        for (int i = 0; i < 3; ++i)
        {
            shownLooks.push_back(picture("shown" + std::to_string(i) + ".ppm"));
            afterLooks.push_back(picture("after" + std::to_string(i) + ".ppm"));
        }
        for (const SolvaneTest::Picture* p : {&before, &open, &again})
            ASSERT_EQ(p->mWidth, 1200) << run.mOutput;
        for (int i = 0; i < 3; ++i)
        {
            ASSERT_EQ(shownLooks[i].mWidth, 1200) << run.mOutput;
            ASSERT_EQ(afterLooks[i].mWidth, 1200) << run.mOutput;
        }
        // (1030, 120) lies inside the menu while it shows, on a card's bare ground otherwise, as
        // (1030, 200) always does; (600, 565) is bare background.
        const auto menuShows = [](const SolvaneTest::Picture& p) {
            return SolvaneTest::PixelAt(p, 1030, 120) != SolvaneTest::PixelAt(p, 1030, 200);
        };
        const uint32_t bare = SolvaneTest::PixelAt(before, 600, 565);
        const auto firstLook = [](const std::vector<SolvaneTest::Picture>& looks, const auto& shows) {
            for (const SolvaneTest::Picture& p : looks)
                if (shows(p))
                    return &p;
            return static_cast<const SolvaneTest::Picture*>(nullptr);
        };
        // The tips mode veils the bare background once the menu has gone.
        const SolvaneTest::Picture* shown = firstLook(
            shownLooks, [&](const SolvaneTest::Picture& p) { return !menuShows(p) && SolvaneTest::PixelAt(p, 600, 565) != bare; });
        EXPECT_FALSE(menuShows(before));
        EXPECT_TRUE(menuShows(open));
        ASSERT_NE(shown, nullptr) << "veiled, the menu gone\n" << run.mOutput;
        EXPECT_TRUE(menuShows(again));
        EXPECT_EQ(SolvaneTest::PixelAt(open, 600, 565), bare);
        // A click beside the menu the second time closes it and leaves the tips mode as it was.
        const uint32_t veiled = SolvaneTest::PixelAt(*shown, 600, 565);
        const SolvaneTest::Picture* after = firstLook(
            afterLooks, [&](const SolvaneTest::Picture& p) { return !menuShows(p); });
        ASSERT_NE(after, nullptr) << "the menu closed\n" << run.mOutput;
        EXPECT_EQ(SolvaneTest::PixelAt(*after, 600, 565), veiled);
        if (playing == "--audio-thread")
        {
            // A menu run in a loop of its own would hold the host's thread for as long as it
            // shows (over a second here); a machine under a CPU-bound load wakes the audio thread
            // tens of ms late (59 ms seen).
            const std::size_t at = run.mOutput.find(" late by more than a block, worst ");
            ASSERT_NE(at, std::string::npos) << run.mOutput;
            const double worst =
                std::atof(run.mOutput.c_str() + at + std::string(" late by more than a block, worst ").size());
            std::printf("%s: worst block %.1f ms late\n", playing.c_str(), worst);
            EXPECT_LT(worst, 200.0) << run.mOutput;
        }
    }
}

// The size chosen in the settings panel's "GUI Size" combo box (at 80%: the cog at (1091, 26), the
// combo box at (1106, 91), its row "60%" at (1068, 147)) and Ctrl with "+" or "=" resize the host's
// window, as Ctrl and "-" does.
TEST(SolvaneEditorXEvents, GuiSizeComboAndBothZoomInKeysResizeTheWindow)
{
    if (!CanRun())
        GTEST_SKIP() << "Xvfb is not installed";
    OwnBundle bundle;
    // After the menu a click on the bare background (at 60%) closes the panel, a second gives the
    // editor the keyboard.
    const SolvaneTest::ToolRun run =
        Host(bundle,
             "--editor --editor-event '0.5 click 1091 26' --editor-event '1.0 click 1106 91' "
             "--editor-event '1.6 click 1068 147' --editor-event '2.2 click 450 424' "
             "--editor-event '2.6 click 450 424' --editor-event '3.1 key ctrl+plus' "
             "--editor-event '3.7 key ctrl+equal' --editor-event '4.3 key ctrl+minus' "
             "--note 0.1,45,4.7,100 --tail 0.2",
             bundle.File("sizes.wav"));
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    const std::vector<std::string> expected = {"editor open 1200 x 780", "editor resized 900 x 585",
                                               "editor resized 1050 x 683", "editor resized 1200 x 780",
                                               "editor resized 1050 x 683"};
    std::size_t at = 0;
    for (const std::string& line : expected)
    {
        at = run.mOutput.find(line, at);
        ASSERT_NE(at, std::string::npos) << "missing, in order: " << line << "\n" << run.mOutput;
        ++at;
    }
}

// The size the host's window took while each editor event ran ("" when it kept its size), by
// the event's time.
std::map<std::string, std::string> ResizesByEvent(const std::string& output)
{
    std::map<std::string, std::string> sizes;
    std::string event;
    for (const std::string& line : Lines(output))
    {
        if (line.rfind("editor event ", 0) == 0)
        {
            std::istringstream words(line.substr(13));
            words >> event;
            sizes[event];
        }
        else if (line.rfind("editor resized ", 0) == 0 && !event.empty())
            sizes[event] = line.substr(15);
    }
    return sizes;
}

// The bright pixels of a text field's text, its caret left out: the caret is a mark as tall as
// the line (19 px at 100 %), and no glyph of the field's font reaches 16 px; it blinks, and under
// ThreadSanitizer a look may keep one state of it for a second or more.
int TextPixelsWithoutCaret(const SolvaneTest::Picture& picture, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int x = x0; x < x1; ++x)
    {
        int column = 0, run = 0, longest = 0;
        for (int y = y0; y < y1; ++y)
        {
            const bool bright = SolvaneTest::BrightPixels(picture, x, y, x + 1, y + 1) == 1;
            run = bright ? run + 1 : 0;
            column += bright ? 1 : 0;
            longest = std::max(longest, run);
        }
        if (longest < 16)
            count += column;
    }
    return count;
}

// Every zoom key of the settings menu's "Zoom In (Ctrl +)" and "Zoom Out (Ctrl -)", pressed as X
// key events on SYNTH A, STAGE and BROWSE, at 80 %, 90 % and 100 %, after a click on a knob and
// with the keyboard in the BROWSE page's search field (Ctrl+F), where the field would otherwise
// type the "+" or "-". "plus" is Shift with the "=" key on the server's US layout. Coordinates are
// the document's at 100 % (SYNTH A's tab at (87, 74), STAGE's (762, 74), the cutoff knob (812, 410)),
// scaled for the size the editor has at that moment.
TEST(SolvaneEditorXEvents, ZoomKeysResizeFromEveryPageAndFromInsideTheSearchField)
{
    if (!CanRun())
        GTEST_SKIP() << "Xvfb is not installed";
    OwnBundle bundle;
    struct Step
    {
        const char* time;
        const char* event;
        const char* size; // the window's size after it, "" for unchanged
    };
    const Step steps[] = {
        // SYNTH A at 80 %, the keyboard given by a click on the page's background.
        {"0.5", "click 800 520", ""},
        {"1.2", "key ctrl+plus", "1350 x 878"},
        {"1.9", "key ctrl+minus", "1200 x 780"},
        {"2.6", "key ctrl+KP_Add", "1350 x 878"},
        {"3.3", "key ctrl+KP_Subtract", "1200 x 780"},
        {"4.0", "key ctrl+equal", "1350 x 878"},
        {"4.7", "key ctrl+shift+equal", "1500 x 975"},
        // STAGE at 100 %: the largest size takes no more.
        {"5.4", "click 762 74", ""},
        {"6.2", "key ctrl+plus", ""},
        {"6.9", "key ctrl+minus", "1350 x 878"},
        {"7.6", "key ctrl+plus", "1500 x 975"},
        // SYNTH A again, a knob clicked.
        {"8.3", "click 87 74", ""},
        {"9.1", "click 812 410", ""},
        {"9.8", "key ctrl+minus", "1350 x 878"},
        {"10.5", "key ctrl+plus", "1500 x 975"},
        // Ctrl+F puts the keyboard in BROWSE's search field.
        {"11.2", "key ctrl+f", ""},
        {"12.9", "key ctrl+minus", "1350 x 878"},
        {"13.6", "key ctrl+plus", "1500 x 975"},
        {"14.3", "key ctrl+KP_Subtract", "1350 x 878"},
        {"15.0", "key ctrl+equal", "1500 x 975"},
        {"15.7", "key ctrl+minus", "1350 x 878"},
        {"16.4", "key ctrl+KP_Subtract", "1200 x 780"},
        {"17.1", "key ctrl+KP_Add", "1350 x 878"},
        {"17.8", "key ctrl+shift+equal", "1500 x 975"},
    };
    std::string events;
    for (const Step& step : steps)
        events += std::string(" --editor-event '") + step.time + " " + step.event + "'";
    // The field's look at 100 % before and after the zoom keys, then with two typed digits: the
    // keys typed nothing there and the field still has the keyboard. Each look is five grabs over
    // 600 ms, the one with the fewest bright pixels of text counting.
    const auto looks = [&bundle](double from, const std::string& name) {
        std::string grabs;
        for (int i = 0; i < 5; ++i)
        {
            char time[16];
            std::snprintf(time, sizeof time, "%.2f", from + 0.15 * i);
            grabs += std::string(" --editor-event '") + time + " grab " + bundle.File(name + std::to_string(i) + ".ppm") + "'";
        }
        return grabs;
    };
    events += looks(11.9, "field") + looks(18.5, "after") + " --editor-event '19.4 type 12'" + looks(20.2, "typed");
    const SolvaneTest::ToolRun run =
        Host(bundle, "--editor" + events + " --note 0.1,45,21.0,100 --tail 0.2", bundle.File("keys.wav"));
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    ASSERT_NE(run.mOutput.find("editor open 1200 x 780"), std::string::npos) << run.mOutput;
    const std::map<std::string, std::string> sizes = ResizesByEvent(run.mOutput);
    for (const Step& step : steps)
    {
        SCOPED_TRACE(std::string(step.time) + " " + step.event);
        const auto found = sizes.find(step.time);
        ASSERT_NE(found, sizes.end()) << "the event did not run\n" << run.mOutput;
        EXPECT_EQ(found->second, step.size) << run.mOutput;
    }
    // The search field at 100 %: x 300 .. 894, y 117 .. 153.
    const auto fewestBright = [&bundle, &run](const std::string& name) {
        int fewest = -1;
        for (int i = 0; i < 5; ++i)
        {
            const SolvaneTest::Picture p = SolvaneTest::ReadPpm(bundle.File(name + std::to_string(i) + ".ppm"));
            EXPECT_EQ(p.mWidth, 1500) << name << i << "\n" << run.mOutput;
            if (p.mWidth != 1500)
                continue;
            const int bright = TextPixelsWithoutCaret(p, 300, 117, 894, 153);
            fewest = fewest < 0 ? bright : std::min(fewest, bright);
        }
        return fewest;
    };
    const int before = fewestBright("field");
    const int keys = fewestBright("after");
    const int digits = fewestBright("typed");
    ASSERT_GE(std::min({before, keys, digits}), 0) << run.mOutput;
    EXPECT_LT(std::abs(keys - before), 20) << "the zoom keys typed nothing in the field";
    EXPECT_GT(digits - keys, 40) << "typed digits still show in the field";
}

// What the host hears of the master volume value box (at 80% at (440, 26)): two drags, each one
// balanced gesture; a click, no value (a press opens and closes a gesture, as on every value text
// of the editor); a double click, balanced gestures of which one holds the reset.
TEST(SolvaneEditorXEvents, ValueBoxGesturesOfDragsClickAndDoubleClick)
{
    if (!CanRun())
        GTEST_SKIP() << "Xvfb is not installed";
    OwnBundle bundle;
    const SolvaneTest::ToolRun run =
        Host(bundle,
             "--editor --watch-edits --editor-event '0.5 drag 440 26 440 2' "
             "--editor-event '1.2 drag 440 26 440 47' --editor-event '1.9 click 440 26' "
             "--editor-event '2.6 doubleclick 440 26' --note 0.1,45,3.0,100 --tail 0.2",
             bundle.File("gestures.wav"), "--realtime");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    std::map<std::string, std::vector<std::string>> edits = EditsByEvent(run.mOutput);
    const auto count = [](const std::vector<std::string>& lines, const std::string& start) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    };
    for (const char* event : {"0.5", "1.2"})
    {
        const std::vector<std::string>& lines = edits[event];
        SCOPED_TRACE(event);
        ASSERT_GE(lines.size(), 3u) << run.mOutput;
        EXPECT_EQ(lines.front().rfind("edit begin ", 0), 0u) << lines.front();
        EXPECT_EQ(lines.back().rfind("edit end ", 0), 0u) << lines.back();
        EXPECT_EQ(count(lines, "edit begin "), 1);
        EXPECT_EQ(count(lines, "edit end "), 1);
        // All of one parameter: "edit WHAT INDEX ...".
        const auto index = [](const std::string& line) {
            std::istringstream words(line);
            std::string edit, what, number;
            words >> edit >> what >> number;
            return number;
        };
        for (const std::string& line : lines)
            EXPECT_EQ(index(line), index(lines.front())) << line;
    }
    EXPECT_EQ(count(edits["1.9"], "edit value "), 0) << run.mOutput;
    EXPECT_EQ(count(edits["1.9"], "edit begin "), count(edits["1.9"], "edit end ")) << run.mOutput;
    const std::vector<std::string>& reset = edits["2.6"];
    ASSERT_FALSE(reset.empty()) << run.mOutput;
    EXPECT_EQ(reset.back().rfind("edit end ", 0), 0u) << reset.back();
    EXPECT_EQ(count(reset, "edit begin "), count(reset, "edit end ")) << run.mOutput;
    ASSERT_EQ(count(reset, "edit value "), 1) << run.mOutput;
    const auto value = std::find_if(reset.begin(), reset.end(), [](const std::string& l) { return l.rfind("edit value ", 0) == 0; });
    EXPECT_NE(value->find("\"VOLUME_GENERAL\" 0.5 "), std::string::npos) << *value;
    EXPECT_EQ(std::prev(value)->rfind("edit begin ", 0), 0u) << "the reset inside a gesture of its own";
    EXPECT_EQ(std::next(value)->rfind("edit end ", 0), 0u);
}
#endif
