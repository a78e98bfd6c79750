// Edits the plug-in makes by itself, seen from the outside through JUCE's own VST 3 hosting
// (tools/vst3-host, playing in real time so that the plug-in's message thread keeps up): what
// reaches the engine without the host, and what the host hears of it.
#include "HostToolRun.h"
#include "SolvanePluginHost.h"

#include "common/FileBytes.h"
#include "common/TempDir.h"
#include "engine/SpectrumMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
using SolvaneTest::ToolRun;

// The built bundle with a resources folder of its own: every resource of the built bundle linked
// in, except the actions file, which the test gives.
class ActionsBundle
{
public:
    explicit ActionsBundle(const std::string& actions)
    {
        namespace fs = std::filesystem;
        const fs::path source = fs::path(SOLVANE_VST3_BUNDLE) / "Contents";
        const fs::path contents = mDir.Path() / "Solvane V3.vst3" / "Contents";
        const fs::path binaries = contents / "x86_64-linux";
        const fs::path resources = contents / "resources";
        fs::create_directories(binaries);
        fs::create_directories(resources);
        fs::create_directory(contents / "tmp");
        for (const char* name : {"Solvane V3.so", "solvanevProcessor.so"})
            SolvaneTest::PrivateBundle::LinkModule(source / "x86_64-linux" / name, binaries / name);
        for (const fs::directory_entry& entry : fs::directory_iterator(source / "resources"))
            if (entry.path().filename() != "Solvane V3_actions.xml")
                fs::create_symlink(entry.path(), resources / entry.path().filename());
        SolvaneTest::WriteBytes(resources / "Solvane V3_actions.xml", actions);
        if (fs::exists(source / "preset"))
            fs::create_directory_symlink(source / "preset", contents / "preset");
        mPath = (mDir.Path() / "Solvane V3.vst3").string();
    }

    std::string Quoted() const { return "'" + mPath + "'"; }

private:
    SolvaneTest::TempDir mDir;
    std::string mPath;
};

std::vector<std::string> LinesWith(const std::string& text, const std::string& part)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(part) != std::string::npos)
            lines.push_back(line);
    return lines;
}

// The levels of A3 and E4 in the held part of each of the two chords the events play.
struct ChordLevels
{
    double mLow[2];
    double mHigh[2];
};

ChordLevels PlayTwoChords(const std::string& bundle, const std::string& events, std::string& output)
{
    SolvaneTest::TempDir dir;
    const std::string eventsPath = (dir / "events.txt").string();
    SolvaneTest::WriteBytes(eventsPath, events);
    const std::string wavPath = (dir / "out.wav").string();
    const ToolRun run = SolvaneTest::RunHostTool(SOLVANE_VST3_HOST_TOOL,
                                                 "--realtime --watch-edits --rate 48000 --block 256 --tail 0.3 "
                                                 "--events '" + eventsPath + "' " + bundle + " '" + wavPath + "'");
    output = run.mOutput;
    ChordLevels levels{};
    EXPECT_EQ(run.mExit, 0) << run.mOutput;
    if (run.mExit != 0)
        return levels;
    const SolvaneTest::Wav wav = SolvaneTest::ReadWav(wavPath);
    EXPECT_EQ(wav.mRate, 48000);
    const std::size_t starts[] = {static_cast<std::size_t>(0.35 * 48000), static_cast<std::size_t>(1.25 * 48000)};
    for (int k = 0; k < 2; ++k)
    {
        const std::size_t begin = starts[k];
        const std::size_t end = begin + 12000;
        EXPECT_GE(wav.mLeft.size(), end);
        if (wav.mLeft.size() < end)
            return levels;
        levels.mLow[k] = SolvaneTest::LevelAt(wav.mLeft, begin, end, 220.0, 48000.0);
        levels.mHigh[k] = SolvaneTest::LevelAt(wav.mLeft, begin, end, 329.628, 48000.0);
    }
    return levels;
}

// One voice sounds one of the two notes; several sound both at comparable levels.
bool OneNote(double low, double high)
{
    return std::min(low, high) < 0.1 * std::max(low, high) && std::max(low, high) > 1e-4;
}
bool BothNotes(double low, double high)
{
    return std::min(low, high) > 0.3 * std::max(low, high) && std::min(low, high) > 1e-4;
}
}

TEST(SolvaneHostEdits, AnActionsEditOfAnInternalParameterReachesTheEngineWithoutTheHost)
{
    // A preset selector on the host-visible wheel-to-pitch switch (no sound of its own without
    // the wheel): its first item sets the internal voice count to one, its last is "custom".
    const ActionsBundle bundle(R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode>
  <customablepresetparam no-recall="1">
    <preset_param name="WHEEL_FREQ_A"/>
    <param name="NBR_VOICES"/>
    <preset values="0"/>
  </customablepresetparam>
</rootnode>
)");
    // Two chords of A3 and E4; between them the host turns the switch back to its first item.
    const std::string events = "0 set WHEEL_FREQ_A 1\n"
                               "0.1 note 57 0.5 100\n"
                               "0.1 note 64 0.5 100\n"
                               "0.9 set WHEEL_FREQ_A 0\n"
                               "1.0 note 57 0.5 100\n"
                               "1.0 note 64 0.5 100\n";

    std::string output;
    const ChordLevels withAction = PlayTwoChords(bundle.Quoted(), events, output);
    // The default preset plays the chord with several voices; after the switch, one voice.
    EXPECT_TRUE(BothNotes(withAction.mLow[0], withAction.mHigh[0])) << withAction.mLow[0] << " " << withAction.mHigh[0];
    EXPECT_TRUE(OneNote(withAction.mLow[1], withAction.mHigh[1])) << withAction.mLow[1] << " " << withAction.mHigh[1];
    // The host made its two settings and was told of no voice count: that is none of its
    // parameters.
    const std::vector<std::string> byHost = LinesWith(output, "by host");
    ASSERT_EQ(byHost.size(), 2u) << output;
    EXPECT_NE(byHost[0].find("\"WHEEL_FREQ_A\" 1 by host"), std::string::npos) << byHost[0];
    EXPECT_NE(byHost[1].find("\"WHEEL_FREQ_A\" 0 by host"), std::string::npos) << byHost[1];
    EXPECT_TRUE(LinesWith(output, "NBR_VOICES").empty()) << output;
    // Nor does the action take the host's choice back: its own edit is no hand edit.
    EXPECT_TRUE(LinesWith(output, "by plug-in").empty()) << output;

    // The instrument's own (empty) actions file: the same settings leave the voices as they were.
    const ChordLevels without = PlayTwoChords("'" + SolvaneTest::PrivateBundle::Get().Path() + "'", events, output);
    EXPECT_TRUE(BothNotes(without.mLow[0], without.mHigh[0])) << without.mLow[0] << " " << without.mHigh[0];
    EXPECT_TRUE(BothNotes(without.mLow[1], without.mHigh[1])) << without.mLow[1] << " " << without.mHigh[1];
}

TEST(SolvaneHostEdits, AnActionsEditOfAHostParameterReachesTheHostAndComesBackToTheEngine)
{
    // The same selector, now setting the filter cutoff, which the host sees.
    const ActionsBundle bundle(R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode>
  <customablepresetparam no-recall="1">
    <preset_param name="WHEEL_FREQ_A"/>
    <param name="CUTOFF_FILTER"/>
    <preset values="0.95"/>
  </customablepresetparam>
</rootnode>
)");
    // One held A2 under a low cutoff; at 0.8 s the host turns the switch to its first item.
    SolvaneTest::TempDir dir;
    const std::string eventsPath = (dir / "events.txt").string();
    SolvaneTest::WriteBytes(eventsPath, "0 set WHEEL_FREQ_A 1\n"
                                        "0 set CUTOFF_FILTER 0.55\n"
                                        "0.05 note 45 1.6 100\n"
                                        "0.8 set WHEEL_FREQ_A 0\n");
    const std::string wavPath = (dir / "out.wav").string();
    const ToolRun run = SolvaneTest::RunHostTool(SOLVANE_VST3_HOST_TOOL,
                                                 "--realtime --watch-edits --rate 48000 --block 256 --tail 0.2 "
                                                 "--events '" + eventsPath + "' " + bundle.Quoted() + " '" + wavPath + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;

    // The plug-in's edit reached the host as automation of the cutoff. (The host's own line may
    // come second: JUCE tells its listeners of a setting after handing it to the plug-in.)
    EXPECT_EQ(LinesWith(run.mOutput, "\"WHEEL_FREQ_A\" 0 by host").size(), 1u) << run.mOutput;
    EXPECT_EQ(LinesWith(run.mOutput, "\"CUTOFF_FILTER\" 0.95 by plug-in").size(), 1u) << run.mOutput;
    EXPECT_EQ(LinesWith(run.mOutput, "by plug-in").size(), 1u) << run.mOutput;

    // And came back from the host to the engine: the note brightens.
    const SolvaneTest::Wav wav = SolvaneTest::ReadWav(wavPath);
    ASSERT_GE(wav.mLeft.size(), static_cast<std::size_t>(1.6 * 48000));
    const auto centroidBefore = [&](double seconds) {
        return SolvaneTest::SpectralCentroid(wav.mLeft, static_cast<std::size_t>(seconds * 48000) - 4096, 4096, 48000.0);
    };
    const double before = centroidBefore(0.8);
    const double after = centroidBefore(1.6);
    EXPECT_GT(SolvaneTest::Rms(wav.mLeft, static_cast<std::size_t>(0.8 * 48000) - 4096, static_cast<std::size_t>(0.8 * 48000)), 0.01);
    EXPECT_GT(after, before * 1.5) << before << " -> " << after;
}
#endif
