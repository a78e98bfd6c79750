// The bundle played from the outside by tools/vst3-host, which hosts it through JUCE's own VST 3
// hosting: what that host lists and what a note renders.
#include "HostToolRun.h"
#include "SolvanePluginHost.h"

#include "common/FileBytes.h"
#include "common/TempDir.h"
#include "engine/SpectrumMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <numbers>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <string>
#include <vector>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
using SolvaneTest::ToolRun;

ToolRun RunTool(const std::string& arguments)
{
    return SolvaneTest::RunHostTool(SOLVANE_VST3_HOST_TOOL, arguments);
}

// The tool's instance saves its preferences when it ends: into this process's own bundle.
const std::string kBundle = "'" + SolvaneTest::PrivateBundle::Get().Path() + "'";

}

TEST(SolvaneHostTool, JucesHostingListsTheInstrument)
{
    const ToolRun run = RunTool("--list " + kBundle);
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    for (const char* line : {"classes: 1\n",
                             "class \"Solvane V3\" vendor \"Velmora\" category \"Instrument|Synth\" "
                             "version \"3.9.1.1843\" instrument yes inputs 0 outputs 2\n",
                             "output bus 0 \"Stereo Out\" channels 2 enabled\n", "midi input yes\n",
                             "parameter 0 \"Synth Mode\"", "short \"SYNTH_MODE\"\n", "\"Master Volume\"",
                             "\"Pitch Bend\"", "\"Play Mode\"", "\"VS Env 1 Level 2\""})
        EXPECT_NE(run.mOutput.find(line), std::string::npos) << line << "\nin:\n" << run.mOutput.substr(0, 2000);
    // The description's parameters are titled by their display names; their names stay the short
    // titles, by which presets, states and scripts know them.
    const std::size_t reserved = run.mOutput.find("\"VST_ProgramChange_0\"");
    ASSERT_NE(reserved, std::string::npos);
    std::istringstream lines(run.mOutput.substr(0, reserved));
    int titled = 0;
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("parameter ", 0) != 0)
            continue;
        const std::size_t open = line.find('"');
        const std::string title = line.substr(open + 1, line.find('"', open + 1) - open - 1);
        EXPECT_EQ(title.find('_'), std::string::npos) << "titled by its name: " << line;
        ++titled;
    }
    EXPECT_GT(titled, 160);
    const std::size_t envelope = run.mOutput.find("\"S5 Filter Env Amount\" value ");
    ASSERT_NE(envelope, std::string::npos);
    EXPECT_NE(run.mOutput.substr(envelope, 200).find("short \"AMOUNT_ENVELOPPE_FILTER\"\n"), std::string::npos);
}

// A healthy start says nothing at error level: the plug-in's log, sent to the output through its
// data folder's log.conf, holds no error line.
TEST(SolvaneHostTool, AStartLogsNoError)
{
    SolvaneTest::TempDir data;
    std::filesystem::create_directories(data / "Velmora" / "Solvane V3");
    SolvaneTest::WriteBytes(data / "Velmora" / "Solvane V3" / "log.conf", "LogInRelease 1\n");
    const ToolRun run = SolvaneTest::RunHostTool("env", "XDG_DATA_HOME='" + data.Path().string() + "' '" +
                                                            SOLVANE_VST3_HOST_TOOL + "' --list " + kBundle);
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    ASSERT_NE(run.mOutput.find("## LogInRelease : 1"), std::string::npos) << "the log reaches the output";
    std::istringstream lines(run.mOutput);
    int errors = 0;
    for (std::string line; std::getline(lines, line);)
    {
        if (line.find("[LOG]") == std::string::npos || line.find("| error ") == std::string::npos)
            continue;
        ADD_FAILURE() << line;
        ++errors;
    }
    EXPECT_EQ(errors, 0);
}

// A host started in someone else's project folder: a log.conf lying there is not obeyed, so it
// cannot aim the log at a file of its choosing. The data folder's log.conf is, and its log file
// is appended to: what the file held stays.
TEST(SolvaneHostTool, OnlyTheDataFoldersLogConfIsObeyedAndItsLogIsAppendedTo)
{
    SolvaneTest::TempDir project;
    SolvaneTest::TempDir data;
    const std::filesystem::path instrument = data / "Velmora" / "Solvane V3";
    std::filesystem::create_directories(instrument);
    const std::string victim = (project / "victim.txt").string();
    SolvaneTest::WriteBytes(victim, "the user's own file\n");
    const std::string conf = "OutputFile " + victim + "\nExtendedFilename 0\ninit debug\n";
    const std::string run = "-C '" + project.Path().string() + "' XDG_DATA_HOME='" + data.Path().string() + "' '" +
                            SOLVANE_VST3_HOST_TOOL + "' --list " + kBundle;

    SolvaneTest::WriteBytes(project / "log.conf", conf);
    const ToolRun stranger = SolvaneTest::RunHostTool("env", run);
    ASSERT_EQ(stranger.mExit, 0) << stranger.mOutput;
    EXPECT_EQ(stranger.mOutput.find("## OutputFile"), std::string::npos) << "the project folder's log.conf was read";
    EXPECT_EQ(SolvaneTest::ReadBytes(victim), "the user's own file\n");

    SolvaneTest::WriteBytes(instrument / "log.conf", conf);
    const ToolRun own = SolvaneTest::RunHostTool("env", run);
    ASSERT_EQ(own.mExit, 0) << own.mOutput;
    EXPECT_NE(own.mOutput.find("## OutputFile : " + victim), std::string::npos) << own.mOutput.substr(0, 2000);
    const std::string log = SolvaneTest::ReadBytes(victim);
    EXPECT_EQ(log.rfind("the user's own file\n#### Stdout redirected to file " + victim + "\n", 0), 0u) << log.substr(0, 300);
    EXPECT_NE(log.find("| init            | debug  | "), std::string::npos) << log.substr(0, 2000);
}

TEST(SolvaneHostTool, JucesHostingPlaysANoteAtItsPitch)
{
    SolvaneTest::TempDir dir;
    const std::string wavPath = (dir / "note.wav").string();
    const ToolRun run = RunTool("--rate 44100 --block 256 --tail 0.3 --note 0.1,64,0.8 " + kBundle + " '" + wavPath + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    const SolvaneTest::Wav wav = SolvaneTest::ReadWav(wavPath);
    ASSERT_EQ(wav.mRate, 44100);
    const std::vector<float>& left = wav.mLeft;
    ASSERT_EQ(left.size(), 52920u) << "1.2 s";
    EXPECT_LT(SolvaneTest::Rms(left, 0, 4000), 1e-4) << "silent before the note";
    EXPECT_GT(SolvaneTest::Rms(left, 8820, 35280), 0.02);
    EXPECT_NEAR(SolvaneTest::FundamentalByAutocorrelation(left, 8820, 35280, 44100.0), 329.628, 1.7);
}
TEST(SolvaneHostTool, AStateSavedByJucesHostingRestoresAFreshInstance)
{
    SolvaneTest::TempDir dir;
    const std::string first = (dir / "first.state").string();
    const std::string second = (dir / "second.state").string();
    const std::string settings =
        "--set SYNTH_MODE=1 --set VOLUME_GENERAL=0.25 --set TUNE_GENERAL=0.75 --set KEYBOARD_HOLD=1 ";
    const ToolRun saved = RunTool(settings + "--tail 0.1 --save-state '" + first + "' " + kBundle + " '" +
                                  (dir / "a.wav").string() + "'");
    ASSERT_EQ(saved.mExit, 0) << saved.mOutput;

    // A second process: nothing but the saved state makes its instance what the first one was.
    const ToolRun restored = RunTool("--list --load-state '" + first + "' --save-state '" + second + "' " + kBundle);
    ASSERT_EQ(restored.mExit, 0) << restored.mOutput;
    const std::string a = SolvaneTest::ReadBytes(first);
    ASSERT_GT(a.size(), 1000u);
    EXPECT_EQ(SolvaneTest::ReadBytes(second), a) << "the restored instance saves what it was given";
    for (const char* line : {"\"Synth Mode\" value 1 ", "\"Master Volume\" value 0.25 ",
                             "\"Master Tune\" value 0.75 ", "\"Hold\" value 1 "})
        EXPECT_NE(restored.mOutput.find(line), std::string::npos) << line;
}

TEST(SolvaneHostTool, MidiOutShowsWhatTheHardwareControllerIsSent)
{
    // The controller chosen last time is remembered with the preferences; the tool's instance
    // writes them back when it ends, so the file goes again afterwards.
    const std::string preferences = SolvaneTest::PrivateBundle::Get().PreferencesFile();
    SolvaneTest::WriteBytes(preferences, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>"
                                         "<guiStr name=\"MidiController\" value=\"Lumenrack Control 16\"/></rootnode>\n");
    SolvaneTest::TempDir dir;
    const std::string events = (dir / "events.txt").string();
    SolvaneTest::WriteBytes(events, "0.2 set CUTOFF_FILTER 0.25\n");
    const ToolRun run = RunTool("--midi-out --realtime --rate 48000 --block 256 --tail 0.3 --events '" + events + "' " +
                                kBundle + " '" + (dir / "out.wav").string() + "'");
    std::filesystem::remove(preferences);
    ASSERT_EQ(run.mExit, 0) << run.mOutput;

    // Encoder 21's ring (set_value, protocol 2): "f0 00 7f 7f 7f 42 02 00 KIND 15 VALUE f7".
    struct Ring
    {
        long long sample;
        int value;
    };
    std::vector<Ring> rings;
    std::vector<long long> samples;
    std::istringstream lines(run.mOutput);
    for (std::string line; std::getline(lines, line);)
    {
        long long sample = 0;
        int n = 0;
        if (std::sscanf(line.c_str(), "midi out %lld:%n", &sample, &n) != 1)
            continue;
        samples.push_back(sample);
        unsigned kind = 0;
        unsigned value = 0;
        if (std::sscanf(line.c_str() + n, " f0 00 7f 7f 7f 42 02 00 %x 15 %x f7", &kind, &value) == 2)
            rings.push_back({sample, static_cast<int>(value)});
    }
    ASSERT_FALSE(samples.empty()) << run.mOutput;
    EXPECT_TRUE(std::is_sorted(samples.begin(), samples.end()));
    // Once the device opens every value goes out (the cutoff as the factory Init opens it, fully),
    // 1 ms apart.
    ASSERT_GE(rings.size(), 2u) << run.mOutput;
    EXPECT_LT(rings.front().sample, 9600);
    EXPECT_NEAR(rings.front().value, 127, 1);
    std::vector<long long> start;
    for (long long sample : samples)
        if (sample < 9600 && (start.empty() || start.back() != sample))
            start.push_back(sample);
    ASSERT_GE(start.size(), 3u) << run.mOutput;
    for (std::size_t i = 1; i < start.size(); ++i)
        EXPECT_EQ(start[i] - start[i - 1], 48) << "one action a millisecond, at " << start[i];
    // The host's move at 0.2 s, on a sample after it.
    EXPECT_GE(rings.back().sample, 9600);
    EXPECT_NEAR(rings.back().value, 32, 1);
}

TEST(SolvaneHostTool, JucesHostingPlaysInTuneAtTheCommonRatesAfterTheReportedLatency)
{
    SolvaneTest::TempDir dir;
    struct Case
    {
        int rate;
        int block;
        int key;
    } cases[] = {{44100, 512, 69}, {48000, 256, 57}, {48000, 1024, 76}, {96000, 480, 69}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, blocks of " + std::to_string(c.block));
        const std::string name = std::to_string(c.rate) + "-" + std::to_string(c.block);
        const std::string notes = " --tail 0.2 --note 0.1," + std::to_string(c.key) + ",1.0,100 ";
        const std::string wavPath = (dir / ("plugin" + name + ".wav")).string();
        // The plug-in set back to the engine's own program where the factory Init departs from it
        // (open filter, one oscillator), so that both start their sound on the same sample.
        const ToolRun run = RunTool("--rate " + std::to_string(c.rate) + " --block " + std::to_string(c.block) + notes +
                                    "--set CUTOFF_FILTER=0.5 --set RESONANCE_FILTER=0.5 --set MIXER_OSCB=1 " + kBundle +
                                    " '" + wavPath + "'");
        ASSERT_EQ(run.mExit, 0) << run.mOutput;
        EXPECT_NE(run.mOutput.find("latency 32 samples\n"), std::string::npos) << run.mOutput;
        const SolvaneTest::Wav wav = SolvaneTest::ReadWav(wavPath);
        ASSERT_EQ(wav.mRate, c.rate);
        const std::vector<float>& left = wav.mLeft;
        const auto at = [&](double seconds) { return static_cast<std::size_t>(seconds * c.rate); };
        ASSERT_EQ(left.size(), at(1.3));
        const double hz = SolvaneTest::PreciseFundamental(left, at(0.3), at(1.0), c.rate);
        const double expected = 440.0 * std::pow(2.0, (c.key - 69) / 12.0);
        EXPECT_NEAR(1200.0 * std::log2(hz / expected), 0.0, 1.0) << hz << " Hz";

#ifdef SOLVANE_ENGINE_RENDER_TOOL
        // The engine library alone, driven block by block without the shell, from its own
        // built-in program (the plug-in starts from its default preset): the plug-in's first
        // sound comes exactly the reported 32 samples after the engine's own.
        const std::string enginePath = (dir / ("engine" + name + ".wav")).string();
        const ToolRun engineRun = SolvaneTest::RunHostTool(
            SOLVANE_ENGINE_RENDER_TOOL, "--rate " + std::to_string(c.rate) + notes + "'" + enginePath + "'");
        ASSERT_EQ(engineRun.mExit, 0) << engineRun.mOutput;
        const std::vector<float> engine = SolvaneTest::ReadWav(enginePath).mLeft;
        ASSERT_GT(SolvaneTest::Rms(engine, at(0.3), at(1.0)), 0.02);
        const auto firstSound = [](const std::vector<float>& s) {
            std::size_t first = 0;
            while (first < s.size() && s[first] == 0.0f)
                ++first;
            return first;
        };
        const std::size_t engineFirst = firstSound(engine);
        EXPECT_GE(engineFirst, at(0.1));
        EXPECT_EQ(firstSound(left), engineFirst + 32);
#endif
    }
}

// What the host shows for Master Tune is what an A4 of the instrument's Init is heard at, in cents
// from 440 Hz: the centre reads "0 cents" and plays 440 Hz; the ends and the points between read
// within 0.35 cents of the pitch measured.
TEST(SolvaneHostTool, MasterTuneReadsTheCentsAnA4IsHeardAt)
{
    SolvaneTest::TempDir dir;
    const double values[] = {0.0, 0.2, 0.35, 0.5, 0.65, 0.8, 1.0};
    for (double value : values)
    {
        SCOPED_TRACE("Master Tune " + std::to_string(value));
        const std::string wavPath = (dir / ("tune" + std::to_string(value) + ".wav")).string();
        const ToolRun run = RunTool("--rate 48000 --block 256 --tail 0.2 --watch-edits --watch-texts --set TUNE_GENERAL=" +
                                    std::to_string(value) + " --note 0.1,69,1.0,100 " + kBundle + " '" + wavPath + "'");
        ASSERT_EQ(run.mExit, 0) << run.mOutput;
        const std::string key = "value text 2 \"TUNE_GENERAL\" \"";
        const std::size_t at = run.mOutput.find(key);
        ASSERT_NE(at, std::string::npos) << run.mOutput;
        const std::size_t begin = at + key.size();
        const std::string text = run.mOutput.substr(begin, run.mOutput.find('"', begin) - begin);
        ASSERT_GT(text.size(), 6u) << text;
        ASSERT_EQ(text.substr(text.size() - 6), " cents") << text;
        char* end = nullptr;
        const double shown = std::strtod(text.c_str(), &end);
        ASSERT_EQ(end, text.c_str() + text.size() - 6) << text;

        const SolvaneTest::Wav wav = SolvaneTest::ReadWav(wavPath);
        ASSERT_EQ(wav.mRate, 48000);
        ASSERT_GT(SolvaneTest::Rms(wav.mLeft, 14400, 48000), 0.02) << "the note sounds";
        const double hz = SolvaneTest::PreciseFundamental(wav.mLeft, 14400, 48000, 48000.0);
        const double heard = 1200.0 * std::log2(hz / 440.0);
        EXPECT_NEAR(heard, shown, 0.35) << text << " shown, " << hz << " Hz heard";
        if (value == 0.5)
        {
            EXPECT_EQ(text, "0 cents");
        }
    }
}

TEST(SolvaneHostTool, HostAutomationOfTheCutoffMovesTheSpectrum)
{
    // One held A2; the host moves the filter cutoff between four plateaus, low, high, low,
    // higher, each a little over half a second. The low one stays above the note's fundamental
    // (below about 0.45 the note all but vanishes).
    SolvaneTest::TempDir dir;
    const std::string events = (dir / "sweep.txt").string();
    SolvaneTest::WriteBytes(events, "0 set CUTOFF_FILTER 0.55\n"
                                    "0.05 note 45 2.6 100\n"
                                    "0.6 set CUTOFF_FILTER 0.8\n"
                                    "1.2 set CUTOFF_FILTER 0.55\n"
                                    "1.8 set CUTOFF_FILTER 0.95\n");
    const std::string wavPath = (dir / "sweep.wav").string();
    const ToolRun run = RunTool("--rate 48000 --block 256 --tail 0.2 --events '" + events + "' " + kBundle + " '" +
                                wavPath + "'");
    ASSERT_EQ(run.mExit, 0) << run.mOutput;
    const SolvaneTest::Wav wav = SolvaneTest::ReadWav(wavPath);
    ASSERT_GE(wav.mLeft.size(), 48000u * 24 / 10);
    // The last 4096 samples of each plateau, once the filter has settled.
    const double plateaus[] = {0.6, 1.2, 1.8, 2.4};
    std::vector<double> centroids;
    for (double end : plateaus)
    {
        const auto stop = static_cast<std::size_t>(end * 48000.0);
        ASSERT_GT(SolvaneTest::Rms(wav.mLeft, stop - 4096, stop), 0.01) << "the note sounds at " << end;
        centroids.push_back(SolvaneTest::SpectralCentroid(wav.mLeft, stop - 4096, 4096, 48000.0));
    }
    EXPECT_GT(centroids[1], centroids[0] * 1.5) << centroids[0] << " -> " << centroids[1];
    EXPECT_NEAR(centroids[2], centroids[0], centroids[0] * 0.1) << "back where it was";
    EXPECT_GT(centroids[3], centroids[1]) << centroids[1] << " -> " << centroids[3];
}
// A host that sets up blocks of 16,384 frames hears the demo phrase as one of 512-frame blocks
// hears it: the shell renders long blocks in runs of at most 4,096 frames.
TEST(SolvaneHostTool, JucesHostingPlaysThePhraseAlikeWithShortAndLongBlocks)
{
    SolvaneTest::TempDir dir;
    const std::string phrase =
        "'" + (std::filesystem::path(SOLVANE_FIXTURES_DIR).parent_path().parent_path() / "tools" / "vst3-host" /
               "demo-phrase.txt")
                  .string() +
        "'";
    std::vector<SolvaneTest::Wav> wavs;
    for (int block : {512, 16384})
    {
        const std::string wavPath = (dir / ("block" + std::to_string(block) + ".wav")).string();
        const ToolRun run = RunTool("--rate 48000 --block " + std::to_string(block) + " --events " + phrase + " " +
                                    kBundle + " '" + wavPath + "'");
        ASSERT_EQ(run.mExit, 0) << run.mOutput;
        EXPECT_NE(run.mOutput.find("block " + std::to_string(block) + ","), std::string::npos) << run.mOutput;
        wavs.push_back(SolvaneTest::ReadWav(wavPath));
    }
    const SolvaneTest::Wav& shortBlocks = wavs[0];
    const SolvaneTest::Wav& longBlocks = wavs[1];
    ASSERT_EQ(longBlocks.mLeft.size(), shortBlocks.mLeft.size());
    ASSERT_GT(shortBlocks.mLeft.size(), 48000u);
    const double level = SolvaneTest::Rms(shortBlocks.mLeft, 0, shortBlocks.mLeft.size());
    ASSERT_GT(level, 0.02) << "the phrase is heard";
    for (const auto channel : {&SolvaneTest::Wav::mLeft, &SolvaneTest::Wav::mRight})
    {
        const std::vector<float>& a = shortBlocks.*channel;
        const std::vector<float>& b = longBlocks.*channel;
        double sum = 0.0;
        double worst = 0.0;
        for (std::size_t i = 0; i < a.size(); ++i)
        {
            const double d = static_cast<double>(a[i]) - b[i];
            sum += d * d;
            worst = std::max(worst, std::fabs(d));
        }
        const double difference = std::sqrt(sum / static_cast<double>(a.size()));
        std::cout << "[ measured ] 512 against 16384 frames: difference RMS " << difference << " (signal " << level
                  << "), largest " << worst << "\n";
        EXPECT_LT(difference, level * 1e-4);
        EXPECT_LE(worst, 2.0 / 32768.0) << "at most a step of the 16-bit file";
    }
}

// The value the tool lists for a parameter, or -1 when it lists none of that name.
double ListedValue(const std::string& listing, const std::string& name)
{
    const std::string key = "\"" + name + "\" value ";
    const std::size_t at = listing.find(key);
    return at == std::string::npos ? -1.0 : std::stod(listing.substr(at + key.size()));
}

TEST(SolvaneHostTool, AMacroSetByTheHostMovesItsDestinationsAndTheStateKeepsItsMappings)
{
    SolvaneTest::TempDir dir;
    const ToolRun fresh = RunTool("--list " + kBundle);
    ASSERT_EQ(fresh.mExit, 0) << fresh.mOutput;
    // The four macros, named after their default macros, start where the default preset
    // stands. Its filters are open, so Brightness starts at the top of its sweep (S5 cutoff
    // 0.58-1, VS cutoff 0.4-0.8) and the other three at 0.
    EXPECT_EQ(ListedValue(fresh.mOutput, "Brightness"), 1.0);
    for (const char* name : {"Timbre", "Time", "Movement"})
        EXPECT_EQ(ListedValue(fresh.mOutput, name), 0.0) << name;
    EXPECT_DOUBLE_EQ(ListedValue(fresh.mOutput, "S5 Filter Cutoff"), 1.0);
    EXPECT_NEAR(ListedValue(fresh.mOutput, "VS Filter Cutoff"), 0.8, 1e-6);

    struct Step
    {
        const char* macro;
        double cutoff, vsCutoff;
    } steps[] = {{"0", 0.58, 0.4}, {"1", 1.0, 0.8}};
    std::string state;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.macro);
        const std::string saved = (dir / (std::string("macro") + step.macro + ".state")).string();
        const std::string load = state.empty() ? std::string() : "--load-state '" + state + "' ";
        const ToolRun set = RunTool(load + "--set Brightness=" + step.macro + " --tail 0.1 --save-state '" + saved +
                                    "' " + kBundle + " '" + (dir / "a.wav").string() + "'");
        ASSERT_EQ(set.mExit, 0) << set.mOutput;
        // A second process: the state alone brings the macro, its mappings and what they moved.
        const ToolRun restored = RunTool("--list --load-state '" + saved + "' " + kBundle);
        ASSERT_EQ(restored.mExit, 0) << restored.mOutput;
        EXPECT_NEAR(ListedValue(restored.mOutput, "Brightness"), std::stod(step.macro), 1e-6);
        EXPECT_NEAR(ListedValue(restored.mOutput, "S5 Filter Cutoff"), step.cutoff, 1e-5);
        EXPECT_NEAR(ListedValue(restored.mOutput, "VS Filter Cutoff"), step.vsCutoff, 1e-5);
        state = saved;
    }
}

// A second instance in the same process, set and played otherwise, changes nothing of the
// first: its sound and its saved state are what one instance alone gives, whether the two play
// in turn or block by block together.
TEST(SolvaneHostTool, ASecondInstanceLeavesTheFirstAsItWouldBeAlone)
{
    SolvaneTest::TempDir dir;
    const std::string common = "--tail 0.1 --note 0.05,57,0.3 ";
    const std::string first = "--set VOLUME_GENERAL=0.25 --set KEYBOARD_HOLD=1";
    const ToolRun alone = RunTool(common + first + " --save-state '" + (dir / "alone.state").string() + "' " + kBundle +
                                  " '" + (dir / "alone.wav").string() + "'");
    ASSERT_EQ(alone.mExit, 0) << alone.mOutput;
    const std::string saved = SolvaneTest::ReadBytes(dir / "alone.state");
    ASSERT_GT(saved.size(), 1000u);
    for (const std::string mode : {"", "--together "})
    {
        SCOPED_TRACE(mode.empty() ? "in turn" : "together");
        const std::string name = mode.empty() ? "turn" : "together";
        const ToolRun both = RunTool(common + mode +
                                     "--instances 2 --in 1 --set VOLUME_GENERAL=0.25 --in 1 --set KEYBOARD_HOLD=1 "
                                     "--in 2 --set VOLUME_GENERAL=0.75 --in 2 --set TUNE_GENERAL=0.25 "
                                     "--in 2 --note 0.02,64,0.35 --save-state '" +
                                     (dir / (name + ".state")).string() + "' " + kBundle + " '" +
                                     (dir / (name + ".wav")).string() + "'");
        ASSERT_EQ(both.mExit, 0) << both.mOutput;
        EXPECT_NE(both.mOutput.find("instance 2\n"), std::string::npos) << both.mOutput;
        EXPECT_EQ(SolvaneTest::ReadBytes(dir / (name + ".state")), saved);
        EXPECT_EQ(SolvaneTest::ReadBytes(dir / (name + ".wav")), SolvaneTest::ReadBytes(dir / "alone.wav"));
        // The second one played and saved what it was given.
        EXPECT_NE(SolvaneTest::ReadBytes(dir / (name + "-2.state")), saved);
        const SolvaneTest::Wav second = SolvaneTest::ReadWav((dir / (name + "-2.wav")).string());
        const SolvaneTest::Wav one = SolvaneTest::ReadWav((dir / (name + ".wav")).string());
        EXPECT_GT(SolvaneTest::Rms(second.mLeft, 2400, 14400), 2.0 * SolvaneTest::Rms(one.mLeft, 2400, 14400));
    }
}

TEST(SolvaneHostTool, InstanceOptionsThatCannotHoldAreRefused)
{
    const struct
    {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"--instances 2 --in 3 --set VOLUME_GENERAL=1", "names an instance beyond --instances"},
        {"--instances 9", "--instances wants a number"},
        {"--instances 1.5", "--instances wants a whole number"},
        {"--instances 2 --editor", "--instances plays without --editor"},
        {"--instances 2 --together --audio-thread", "--together plays offline"},
        {"--instances 2 --in 2 --rate 44100", "--in takes"},
        {"--instances 2 --in 2 --set", "--in wants"},
    };
    for (const auto& c : cases)
    {
        // The bundle first, so that an option short of its value finds nothing after it.
        const ToolRun run = RunTool(kBundle + " out.wav " + c.arguments);
        EXPECT_EQ(run.mExit, 2) << c.arguments << ": " << run.mOutput;
        EXPECT_NE(run.mOutput.find(c.message), std::string::npos) << c.arguments << ": " << run.mOutput;
    }
}
#else
TEST(SolvaneHostTool, NeedsTheJuceHostingTool)
{
    GTEST_SKIP() << "vst3-host is built only with the JUCE library";
}
#endif
