// Presets loaded into the running plug-in from the outside, through JUCE's own VST 3 hosting
// (tools/vst3-host with an audio thread of its own, as hosts play): the host selects a program,
// the plug-in loads that entry of its live playlist, fades, swaps and has the host re-read its
// values once; a state the host restores loads without that. A hardware controller's buttons and
// browse encoder step through the presets the plug-in found in its presets folder.
#include "HostToolRun.h"
#include "SolvanePluginHost.h"

#include "common/FileBytes.h"
#include "common/ScopedEnv.h"
#include "common/TempDir.h"
#include "engine/SpectrumMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#if defined(SOLVANE_VST3_HOST_TOOL) && defined(SOLVANE_PRESETDB_TOOL)
namespace
{
namespace fs = std::filesystem;
using SolvaneTest::ToolRun;

constexpr double kRate = 48000.0;
constexpr double kRoot = 220.0;                 // A3
constexpr double kFifth = 329.6275569128699;    // E4
constexpr const char* kFifthUp = "0.6458333";   // +7 of -24..+24 semitones

// The built bundle with a data folder of its own (XDG_DATA_HOME while it lives) whose presets root
// holds bank "Live" of the user presets, to which the presets are added.
class PresetsBundle
{
public:
    PresetsBundle()
    {
        const fs::path source = Source();
        const fs::path binaries = Contents() / "x86_64-linux";
        fs::create_directories(binaries);
        for (const char* name : {"Solvane V3.so", "solvanevProcessor.so"})
            SolvaneTest::PrivateBundle::LinkModule(source / "x86_64-linux" / name, binaries / name);
        fs::create_directory_symlink(source / "resources", Contents() / "resources");
        fs::create_directories(Live());
        mPath = (mDir.Path() / "Solvane V3.vst3").string();
    }

    bool Ok() const { return mOk; }
    std::string Quoted() const { return "'" + mPath + "'"; }
    const std::string& Log() const { return mLog; }
    fs::path Contents() const { return mDir.Path() / "Solvane V3.vst3" / "Contents"; }
    fs::path UserData() const { return mDataHome.Path() / "Velmora" / "Solvane V3"; }
    fs::path Presets() const { return UserData() / "preset"; }
    std::string DataFolder() const { return mDataHome.Path().string(); }
    fs::path Live() const { return Presets() / "Solvane V3" / "User" / "Live"; }
    const SolvaneTest::TempDir& Dir() const { return mDir; }

protected:
    static fs::path Source() { return fs::path(SOLVANE_VST3_BUNDLE) / "Contents"; }
    // The factory "Init" preset as NAME in "Live", both oscillators COARSE higher (normalized).
    // More settings may follow ("NAME=VALUE ...").
    bool Derive(const std::string& name, const char* coarse = nullptr, const std::string& more = "")
    {
        const std::string init = (Source() / "preset" / "Solvane V3" / "Factory" / "Factory" / "Init").string();
        std::string arguments = "derive '" + init + "' '" + (Live() / name).string() + "' " + name;
        if (coarse != nullptr)
            arguments += std::string(" COARSE_TUNE_OSC1=") + coarse + " COARSE_TUNE_OSC2=" + coarse;
        return Tool(arguments + (more.empty() ? "" : " " + more));
    }
    bool Tool(const std::string& arguments)
    {
        const ToolRun run = SolvaneTest::RunHostTool(SOLVANE_PRESETDB_TOOL, arguments);
        mLog += run.mOutput;
        return run.mExit == 0;
    }

    bool mOk = false;

private:
    SolvaneTest::TempDir mDir;
    SolvaneTest::TempDir mDataHome;
    SolvaneTest::ScopedEnv mEnv{"XDG_DATA_HOME", mDataHome.Path().string()};
    std::string mPath;
    std::string mLog;
};

// Two user presets, the second a fifth higher, in a live playlist "Gig" (programs 0 and 1) of the
// preset database; with a second playlist, "Encore" after it holds them the other way round
// (bank 1), both songs of one project, as a musician keeps them.
class PlaylistBundle : public PresetsBundle
{
public:
    explicit PlaylistBundle(bool encore = false)
    {
        const std::string low = "'" + (Live() / "Low").string() + "'";
        const std::string high = "'" + (Live() / "High").string() + "'";
        mOk = Derive("Low") && Derive("High", kFifthUp) &&
              Tool("playlist '" + Presets().string() + "' Gig " + low + " " + high) &&
              (!encore || (Tool("playlist '" + Presets().string() + "' Encore " + high + " " + low) &&
                           Tool("project '" + Presets().string() + "' '" + UserData().string() + "' Concert")));
    }
};

struct Played
{
    ToolRun mRun;
    std::vector<float> mLeft;
};

// Played on an audio thread of the host's own, unless the mode says otherwise; with a data folder
// the plug-in finds its log.conf there.
Played Play(const PresetsBundle& bundle, const std::string& events, const std::string& options,
            const SolvaneTest::TempDir& dir, const std::string& mode = "--audio-thread",
            const std::string& dataFolder = "")
{
    const std::string eventsPath = (dir / "events.txt").string();
    SolvaneTest::WriteBytes(eventsPath, events);
    const std::string wavPath = (dir / "out.wav").string();
    const std::string arguments = mode + " --watch-restarts --block 256 " + options + " --events '" + eventsPath +
                                  "' " + bundle.Quoted() + " '" + wavPath + "'";
    Played played;
    if (dataFolder.empty())
        played.mRun = SolvaneTest::RunHostTool(SOLVANE_VST3_HOST_TOOL, arguments);
    else
        played.mRun = SolvaneTest::RunHostTool("env", "XDG_DATA_HOME='" + dataFolder + "' '" +
                                                          std::string(SOLVANE_VST3_HOST_TOOL) + "' " + arguments);
    played.mLeft = SolvaneTest::ReadWav(wavPath).mLeft;
    return played;
}

// The restarts the host saw after the line holding the text (from the start for "").
int RestartsAfter(const std::string& output, const std::string& from)
{
    std::istringstream in(output);
    bool counting = from.empty();
    int count = 0;
    for (std::string line; std::getline(in, line);)
    {
        if (!counting && line.find(from) != std::string::npos)
            counting = true;
        else if (counting && line.rfind("host display changed: program=1 parameter-info=1", 0) == 0)
            ++count;
    }
    return count;
}

std::size_t At(double seconds)
{
    return static_cast<std::size_t>(seconds * kRate);
}

float LargestStep(const std::vector<float>& x, double from, double to)
{
    float step = 0.0f;
    for (std::size_t i = At(from) + 1; i < std::min(At(to), x.size()); ++i)
        step = std::max(step, std::fabs(x[i] - x[i - 1]));
    return step;
}
}

TEST(SolvaneHostPresetLoad, AProgramTheHostSelectsLoadsItsPlaylistPresetWithAFadeAndOneRestart)
{
    const PlaylistBundle bundle;
    ASSERT_TRUE(bundle.Ok()) << bundle.Log();
    SolvaneTest::TempDir dir;
    // A3 held; the host selects program 1 while it sounds; A3 again once the new preset is in.
    const std::string events = "0 on 57 100\n"
                               "1.0 program 1\n"
                               "1.6 on 57 100\n"
                               "2.3 off 57\n";
    const std::string state = (dir / "state.bin").string();
    const Played played = Play(bundle, events, "--tail 0.3 --save-state '" + state + "'", dir);
    ASSERT_EQ(played.mRun.mExit, 0) << played.mRun.mOutput;
    ASSERT_GE(played.mLeft.size(), At(2.3));
    const std::vector<float>& x = played.mLeft;

    const double beforeRoot = SolvaneTest::LevelAt(x, At(0.4), At(0.9), kRoot, kRate);
    const double beforeFifth = SolvaneTest::LevelAt(x, At(0.4), At(0.9), kFifth, kRate);
    const double afterRoot = SolvaneTest::LevelAt(x, At(1.8), At(2.3), kRoot, kRate);
    const double afterFifth = SolvaneTest::LevelAt(x, At(1.8), At(2.3), kFifth, kRate);
    const float playing = LargestStep(x, 0.2, 0.95);
    const float loading = LargestStep(x, 0.95, 1.55);
    std::cout << "[ measured ] program 1 in JUCE's hosting: before " << kRoot << " Hz " << beforeRoot << ", "
              << kFifth << " Hz " << beforeFifth << "; after " << afterRoot << ", " << afterFifth
              << "; largest step playing " << playing << ", around the load " << loading << "; restarts "
              << RestartsAfter(played.mRun.mOutput, "") << "\n";
    EXPECT_GT(beforeRoot, 10.0 * beforeFifth) << "the first preset plays A3";
    EXPECT_GT(afterFifth, 10.0 * afterRoot) << "program 1's preset, a fifth up, plays E4 for the same key";
    EXPECT_LE(loading, playing) << "the load fades: no step larger than the note's own";
    EXPECT_EQ(RestartsAfter(played.mRun.mOutput, ""), 1) << played.mRun.mOutput;

    // The host's state, saved after the load, brings that preset back without a restart.
    const Played restored = Play(bundle, "0.1 on 57 100\n0.8 off 57\n", "--tail 0.1 --load-state '" + state + "'", dir);
    ASSERT_EQ(restored.mRun.mExit, 0) << restored.mRun.mOutput;
    EXPECT_NE(restored.mRun.mOutput.find("state restored"), std::string::npos) << restored.mRun.mOutput;
    EXPECT_EQ(RestartsAfter(restored.mRun.mOutput, ""), 0) << restored.mRun.mOutput;
    ASSERT_GE(restored.mLeft.size(), At(0.8));
    EXPECT_GT(SolvaneTest::LevelAt(restored.mLeft, At(0.3), At(0.8), kFifth, kRate),
              10.0 * SolvaneTest::LevelAt(restored.mLeft, At(0.3), At(0.8), kRoot, kRate))
        << "the restored state is the loaded preset's";
}

TEST(SolvaneHostPresetLoad, ProgramsSelectedInALoopWhileAChordPlaysLoadWithoutClicks)
{
    const PlaylistBundle bundle;
    ASSERT_TRUE(bundle.Ok()) << bundle.Log();
    SolvaneTest::TempDir dir;
    // A chord struck after every change and still held at the next, the two programs taking
    // turns every 0.25 s.
    std::string events;
    constexpr int kLoads = 12;
    for (int i = 0; i < kLoads; ++i)
    {
        const double t = 0.25 * i;
        events += std::to_string(t) + " program " + std::to_string(i % 2) + "\n";
        for (const int key : {57, 61, 64})
            events += std::to_string(t + 0.05) + " note " + std::to_string(key) + " 0.3 100\n";
    }
    const Played played = Play(bundle, events, "--tail 0.2", dir);
    ASSERT_EQ(played.mRun.mExit, 0) << played.mRun.mOutput;
    EXPECT_EQ(played.mRun.mOutput.find("ThreadSanitizer"), std::string::npos) << played.mRun.mOutput;
    ASSERT_GE(played.mLeft.size(), At(0.25 * kLoads));
    // The largest step where a load fades (from each change until its chord starts) against
    // the largest the chords make themselves.
    float chords = 0.0f;
    float loads = 0.0f;
    for (int i = 0; i < kLoads; ++i)
    {
        const double t = 0.25 * i;
        chords = std::max(chords, LargestStep(played.mLeft, t + 0.05, t + 0.25));
        if (i > 0)
            loads = std::max(loads, LargestStep(played.mLeft, t - 0.005, t + 0.049));
    }
    std::cout << "[ measured ] " << kLoads << " programs in a loop: largest step of the chords " << chords
              << ", around the loads " << loads << ", restarts " << RestartsAfter(played.mRun.mOutput, "") << "\n";
    EXPECT_GT(chords, 0.0f);
    EXPECT_LE(loads, chords) << "a load never steps further than the chords themselves";
    EXPECT_GE(RestartsAfter(played.mRun.mOutput, ""), 1);
}
TEST(SolvaneHostPresetLoad, ABankSelectThenAProgramChangePlaysThatPlaylistsEntry)
{
    const PlaylistBundle bundle(true);
    ASSERT_TRUE(bundle.Ok()) << bundle.Log();
    SolvaneTest::TempDir dir;
    // Bank 1 is "Encore": its program 0 is the preset a fifth up, its program 1 the low one.
    struct Case
    {
        const char* events;
        bool fifth;
    };
    const Case cases[] = {
        {"0.1 midi 176 0 1\n0.2 program 0\n1.5 on 57 100\n2.1 off 57\n", true},
        {"0.1 midi 176 0 1\n0.2 program 1\n1.5 on 57 100\n2.1 off 57\n", false},
        {"0.1 midi 176 0 0\n0.2 program 1\n1.5 on 57 100\n2.1 off 57\n", true},
    };
    for (const Case& c : cases)
    {
        const Played played = Play(bundle, c.events, "--tail 0.1", dir);
        ASSERT_EQ(played.mRun.mExit, 0) << played.mRun.mOutput;
        ASSERT_GE(played.mLeft.size(), At(2.1));
        // The note comes well after the load, which a loaded machine may make slow.
        const double root = SolvaneTest::LevelAt(played.mLeft, At(1.6), At(2.1), kRoot, kRate);
        const double fifth = SolvaneTest::LevelAt(played.mLeft, At(1.6), At(2.1), kFifth, kRate);
        std::cout << "[ measured ] " << c.events << " -> " << kRoot << " Hz " << root << ", " << kFifth << " Hz "
                  << fifth << "\n";
        if (c.fifth)
            EXPECT_GT(fifth, 10.0 * root) << c.events << played.mRun.mOutput;
        else
            EXPECT_GT(root, 10.0 * fifth) << c.events << played.mRun.mOutput;
        EXPECT_EQ(RestartsAfter(played.mRun.mOutput, ""), 1) << "one load: " << played.mRun.mOutput;
    }
}

namespace
{
// Three presets a fifth, an octave and a twelfth above "Init" (A3 on key 57), listed by name:
// "Fifth", "Octave", "Twelfth". The user's MIDI configuration puts the browse encoder on CC 20,
// validate on CC 21, previous and next on CC 22 and 23; the controller chosen in the preferences
// has a display, and speech is on.
class BrowseBundle : public PresetsBundle
{
public:
    BrowseBundle()
    {
        // The filter open: it follows the key, not the oscillators' tuning. In the first instrument's
        // mode the knob's upper half steps through +24 semitones: 0.9 is +19.
        const std::string open = "CUTOFF_FILTER=1";
        mOk = Derive("Fifth", kFifthUp, open) && Derive("Octave", "0.75", open) && Derive("Twelfth", "0.9", open);
        std::ifstream in(std::string(SOLVANE_FIXTURES_DIR) + "/midi-config/browse-controls.prefmidi.xml");
        std::stringstream config;
        config << in.rdbuf();
        mOk = mOk && !config.str().empty();
        SolvaneTest::WriteBytes(UserData() / "tmp" / "plugin.prefmidi.xml", config.str());
        SolvaneTest::WriteBytes(UserData() / "tmp" / "plugin.pref.xml",
                                "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n"
                                "\t<param name=\"TextToSpeech\" value=\"1.000000\"/>\n"
                                "\t<guiStr name=\"MidiController\" value=\"Lumenrack Control 16\"/>\n</rootnode>\n");
        // Notices of the presets, the browser and the speech in the tool's output.
        SolvaneTest::WriteBytes(UserData() / "log.conf", "LogInRelease 1\npreset info\naccessibility notice\n");
    }
};

// The text of a SysEx the controller's display gets, as the tool prints it.
std::string Hex(const std::string& text)
{
    std::string hex;
    char byte[4];
    for (const unsigned char c : text)
    {
        std::snprintf(byte, sizeof byte, "%02x ", c);
        hex += byte;
    }
    return hex.substr(0, hex.size() - 1);
}

std::size_t Count(const std::string& output, const std::string& text)
{
    std::size_t count = 0;
    for (std::size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1))
        ++count;
    return count;
}
}

TEST(SolvaneHostPresetLoad, HardwareButtonsAndTheBrowseEncoderLoadTheScannedPresets)
{
    const BrowseBundle bundle;
    ASSERT_TRUE(bundle.Ok()) << bundle.Log();
    SolvaneTest::TempDir dir;
    // A3 played after each step: next, next, previous, then the encoder one step on (CC 20 = 65)
    // and validate pressed and released.
    // The plug-in scans its presets folder as it starts: the first step waits 2.5 s for it.
    const std::string events = "0.5 note 57 0.8 100\n"
                               "2.5 midi 0xB0 23 127\n2.6 midi 0xB0 23 0\n3.0 note 57 0.8 100\n"
                               "4.0 midi 0xB0 23 127\n4.1 midi 0xB0 23 0\n4.5 note 57 0.8 100\n"
                               "5.5 midi 0xB0 22 127\n5.6 midi 0xB0 22 0\n6.0 note 57 0.8 100\n"
                               "6.9 midi 0xB0 20 65\n7.1 midi 0xB0 21 127\n7.2 midi 0xB0 21 0\n"
                               "7.5 note 57 0.8 100\n";
    const Played played = Play(bundle, events, "--midi-out --tail 0.1", dir, "--realtime", bundle.DataFolder());
    ASSERT_EQ(played.mRun.mExit, 0) << played.mRun.mOutput;
    const std::string& out = played.mRun.mOutput;

    // Nothing in the list is current at the start: the first step goes from row 0 to row 1.
    constexpr double kOctave = 2.0 * kRoot;
    constexpr double kTwelfth = 3.0 * kRoot * 0.9988695; // 19 equal-tempered semitones
    struct Step
    {
        double mNote;
        double mHz;
        const char* mWhat;
    };
    const Step steps[] = {{0.5, kRoot, "the default sound at the start"},
                          {3.0, kOctave, "next: \"Octave\""},
                          {4.5, kTwelfth, "next: \"Twelfth\""},
                          {6.0, kOctave, "previous: \"Octave\""},
                          {7.5, kTwelfth, "browse one on, validate: \"Twelfth\""}};
    const double candidates[] = {kRoot, kFifth, kOctave, kTwelfth};
    ASSERT_GE(played.mLeft.size(), At(8.2));
    for (const Step& step : steps)
    {
        const double level = SolvaneTest::LevelAt(played.mLeft, At(step.mNote + 0.2), At(step.mNote + 0.7), step.mHz, kRate);
        std::cout << "[ measured ] " << step.mWhat << ": " << step.mHz << " Hz " << level;
        for (const double hz : candidates)
        {
            if (hz >= step.mHz - 1.0)
                continue;
            // Below the note's own pitch nothing sounds: that is its fundamental.
            const double below = SolvaneTest::LevelAt(played.mLeft, At(step.mNote + 0.2), At(step.mNote + 0.7), hz, kRate);
            std::cout << ", " << hz << " Hz " << below;
            EXPECT_GT(level, 10.0 * below) << step.mWhat;
        }
        std::cout << "\n";
        EXPECT_GT(level, 0.01) << step.mWhat;
    }
    // One load each, and never more than one restart per load. JUCE's hosting gathers the
    // restarts a plug-in asks for and tells the host on its next update, so two loads close
    // together on a loaded machine may reach the host as one.
    const int restarts = RestartsAfter(out, "");
    EXPECT_GE(restarts, 1) << out;
    EXPECT_LE(restarts, 4) << out;
    EXPECT_EQ(Count(out, "+ preset "), 4u) << out;
    // The controller's display: the browsed name, then marked "*" once it is loaded.
    const std::string browsed = Hex("Preset:") + " 00 02 20 " + Hex("Twelfth");
    const std::string loaded = Hex("Preset:") + " 00 02 2a " + Hex("Twelfth");
    EXPECT_GE(Count(out, browsed), 1u) << out;
    EXPECT_GE(Count(out, loaded), 1u) << out;
    EXPECT_NE(out.find("[Speak] "), std::string::npos) << out;

    // The last preset loaded heads "Recently Played" once the plug-in is opened again.
    const Played reopened = Play(bundle, "0 note 57 0.3 100\n", "--tail 0.1", dir);
    ASSERT_EQ(reopened.mRun.mExit, 0) << reopened.mRun.mOutput;
    const ToolRun recent = SolvaneTest::RunHostTool(SOLVANE_PRESETDB_TOOL, "query '" + bundle.Presets().string() + "' --recent");
    ASSERT_EQ(recent.mExit, 0) << recent.mOutput;
    std::cout << "[ measured ] \"Recently Played\" after reopening:\n" << recent.mOutput;
    const std::size_t twelfth = recent.mOutput.find("Twelfth");
    const std::size_t octave = recent.mOutput.find("Octave");
    ASSERT_NE(twelfth, std::string::npos) << recent.mOutput;
    ASSERT_NE(octave, std::string::npos) << recent.mOutput;
    EXPECT_LT(twelfth, octave) << recent.mOutput;
    EXPECT_EQ(recent.mOutput.find("Fifth"), std::string::npos) << "never played: " << recent.mOutput;
}
#endif

#if defined(SOLVANE_VST3_HOST_TOOL) && defined(SOLVANE_PRESETDB_TOOL)
// Two instances in one host process, both made before either plays: each browses with the
// controller's buttons from its own start (nothing current), plays what it browsed to, and its
// saved state restores that sound into either instance of a later process.
TEST(SolvaneHostPresetLoad, TwoInstancesInOneHostBrowseAndKeepTheirOwnState)
{
    const BrowseBundle bundle;
    ASSERT_TRUE(bundle.Ok()) << bundle.Log();
    SolvaneTest::TempDir dir;
    const std::string next = " midi 0xB0 23 127\n";
    const std::string released = " midi 0xB0 23 0\n";
    // The first instance steps once ("Octave"), the second twice ("Octave", then "Twelfth"); the
    // first waits 2.5 s for the start's scan.
    SolvaneTest::WriteBytes(dir / "one.txt", "0.5 note 57 0.6 100\n2.5" + next + "2.6" + released + "3.0 note 57 0.8 100\n");
    SolvaneTest::WriteBytes(dir / "two.txt", "0.5 note 57 0.6 100\n1.5" + next + "1.6" + released +
                                                 "2.0 note 57 0.8 100\n3.0" + next + "3.1" + released +
                                                 "3.5 note 57 0.8 100\n");
    const std::string state = (dir / "browsed.state").string();
    const Played played = Play(bundle, "", "--tail 0.1 --instances 2 --in 1 --events '" + (dir / "one.txt").string() +
                                               "' --in 2 --events '" + (dir / "two.txt").string() +
                                               "' --save-state '" + state + "'",
                               dir, "--realtime", bundle.DataFolder());
    ASSERT_EQ(played.mRun.mExit, 0) << played.mRun.mOutput;
    const std::vector<float> second = SolvaneTest::ReadWav(dir / "out-2.wav").mLeft;
    constexpr double kOctave = 2.0 * kRoot;
    constexpr double kTwelfth = 3.0 * kRoot * 0.9988695;
    const auto sounds = [](const std::vector<float>& left, double note, double hz, const char* what) {
        ASSERT_GE(left.size(), At(note + 0.7)) << what;
        const double level = SolvaneTest::LevelAt(left, At(note + 0.2), At(note + 0.6), hz, kRate);
        std::cout << "[ measured ] " << what << ": " << hz << " Hz " << level;
        for (const double below : {kRoot, kFifth, kOctave, kTwelfth})
            if (below < hz - 1.0)
            {
                const double other = SolvaneTest::LevelAt(left, At(note + 0.2), At(note + 0.6), below, kRate);
                std::cout << ", " << below << " Hz " << other;
                EXPECT_GT(level, 10.0 * other) << what;
            }
        std::cout << "\n";
        EXPECT_GT(level, 0.01) << what;
    };
    sounds(played.mLeft, 0.5, kRoot, "first instance at its start");
    sounds(played.mLeft, 3.0, kOctave, "first instance, next: \"Octave\"");
    sounds(second, 0.5, kRoot, "second instance at its start");
    sounds(second, 2.0, kOctave, "second instance, next: \"Octave\"");
    sounds(second, 3.5, kTwelfth, "second instance, next: \"Twelfth\"");
    const std::string saved[] = {SolvaneTest::ReadBytes(state), SolvaneTest::ReadBytes(dir / "browsed-2.state")};
    ASSERT_GT(saved[0].size(), 1000u);
    EXPECT_NE(saved[0], saved[1]);

    // A later process: each state into the other instance than the one that saved it.
    const std::string again = (dir / "again.state").string();
    const Played restored =
        Play(bundle, "0.2 note 57 0.6 100\n", "--tail 0.1 --instances 2 --in 1 --load-state '" + (dir / "browsed-2.state").string() +
                                                  "' --in 2 --load-state '" + state + "' --save-state '" + again + "'",
             dir, "--audio-thread", bundle.DataFolder());
    ASSERT_EQ(restored.mRun.mExit, 0) << restored.mRun.mOutput;
    sounds(restored.mLeft, 0.2, kTwelfth, "first instance restored from the second's state");
    sounds(SolvaneTest::ReadWav(dir / "out-2.wav").mLeft, 0.2, kOctave, "second instance restored from the first's state");
    EXPECT_EQ(SolvaneTest::ReadBytes(again), saved[1]);
    EXPECT_EQ(SolvaneTest::ReadBytes(dir / "again-2.state"), saved[0]);
}
#endif
