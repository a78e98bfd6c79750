// Presets loaded into the running plug-in from the outside, through JUCE's own VST 3 hosting
// (tools/vst3-host with an audio thread of its own, as hosts play): the host selects a program,
// the plug-in loads that entry of its live playlist, fades, swaps and has the host re-read its
// values once; a state the host restores loads without that.
#include "HostToolRun.h"
#include "SolvanePluginHost.h"

#include "common/FileBytes.h"
#include "common/TempDir.h"
#include "engine/SpectrumMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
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

// The built bundle with a presets folder of its own: two user presets, the second a fifth
// higher, in a live playlist "Gig" (programs 0 and 1) of the preset database; with a second
// playlist, "Encore" after it holds them the other way round (bank 1).
class PlaylistBundle
{
public:
    explicit PlaylistBundle(bool encore = false)
    {
        const fs::path source = fs::path(SOLVANE_VST3_BUNDLE) / "Contents";
        const fs::path contents = mDir.Path() / "Solvane V3.vst3" / "Contents";
        const fs::path binaries = contents / "x86_64-linux";
        fs::create_directories(binaries);
        fs::create_directory(contents / "tmp");
        for (const char* name : {"Solvane V3.so", "solvanevProcessor.so"})
            SolvaneTest::PrivateBundle::LinkModule(source / "x86_64-linux" / name, binaries / name);
        fs::create_directory_symlink(source / "resources", contents / "resources");
        const fs::path presets = contents / "preset";
        const fs::path live = presets / "Solvane V3" / "User" / "Live";
        fs::create_directories(live);
        const std::string init = (source / "preset" / "Solvane V3" / "Factory" / "Factory" / "Init").string();
        mOk = Tool("derive '" + init + "' '" + (live / "Low").string() + "' Low") &&
              Tool("derive '" + init + "' '" + (live / "High").string() + "' High COARSE_TUNE_OSC1=" + kFifthUp +
                   " COARSE_TUNE_OSC2=" + kFifthUp) &&
              Tool("playlist '" + presets.string() + "' Gig '" + (live / "Low").string() + "' '" +
                   (live / "High").string() + "'") &&
              (!encore || Tool("playlist '" + presets.string() + "' Encore '" + (live / "High").string() + "' '" +
                               (live / "Low").string() + "'"));
        mPath = (mDir.Path() / "Solvane V3.vst3").string();
    }

    bool Ok() const { return mOk; }
    std::string Quoted() const { return "'" + mPath + "'"; }
    const std::string& Log() const { return mLog; }

private:
    bool Tool(const std::string& arguments)
    {
        const ToolRun run = SolvaneTest::RunHostTool(SOLVANE_PRESETDB_TOOL, arguments);
        mLog += run.mOutput;
        return run.mExit == 0;
    }

    SolvaneTest::TempDir mDir;
    std::string mPath;
    std::string mLog;
    bool mOk = false;
};

struct Played
{
    ToolRun mRun;
    std::vector<float> mLeft;
};

Played Play(const PlaylistBundle& bundle, const std::string& events, const std::string& options,
            const SolvaneTest::TempDir& dir)
{
    const std::string eventsPath = (dir / "events.txt").string();
    SolvaneTest::WriteBytes(eventsPath, events);
    const std::string wavPath = (dir / "out.wav").string();
    Played played;
    played.mRun = SolvaneTest::RunHostTool(SOLVANE_VST3_HOST_TOOL, "--audio-thread --watch-restarts --block 256 " +
                                                                       options + " --events '" + eventsPath + "' " +
                                                                       bundle.Quoted() + " '" + wavPath + "'");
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
        {"0.1 midi 176 0 1\n0.2 program 0\n0.8 on 57 100\n1.4 off 57\n", true},
        {"0.1 midi 176 0 1\n0.2 program 1\n0.8 on 57 100\n1.4 off 57\n", false},
        {"0.1 midi 176 0 0\n0.2 program 1\n0.8 on 57 100\n1.4 off 57\n", true},
    };
    for (const Case& c : cases)
    {
        const Played played = Play(bundle, c.events, "--tail 0.1", dir);
        ASSERT_EQ(played.mRun.mExit, 0) << played.mRun.mOutput;
        ASSERT_GE(played.mLeft.size(), At(1.4));
        const double root = SolvaneTest::LevelAt(played.mLeft, At(0.9), At(1.4), kRoot, kRate);
        const double fifth = SolvaneTest::LevelAt(played.mLeft, At(0.9), At(1.4), kFifth, kRate);
        std::cout << "[ measured ] " << c.events << " -> " << kRoot << " Hz " << root << ", " << kFifth << " Hz "
                  << fifth << "\n";
        if (c.fifth)
            EXPECT_GT(fifth, 10.0 * root) << c.events << played.mRun.mOutput;
        else
            EXPECT_GT(root, 10.0 * fifth) << c.events << played.mRun.mOutput;
        EXPECT_EQ(RestartsAfter(played.mRun.mOutput, ""), 1) << "one load: " << played.mRun.mOutput;
    }
}
#endif
