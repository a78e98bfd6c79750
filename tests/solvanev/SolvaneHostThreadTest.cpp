// The bundle played by tools/vst3-host as a live host plays it: blocks on an audio thread of the
// host's own, settings and program changes made from the message thread at their times.
#include "HostToolRun.h"
#include "SolvanePluginHost.h"

#include "common/FileBytes.h"
#include "common/TempDir.h"
#include "engine/SpectrumMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
using SolvaneTest::ToolRun;

constexpr double kRate = 48000.0;

const std::string kBundle = "'" + SolvaneTest::PrivateBundle::Get().Path() + "'";

std::size_t At(double seconds)
{
    return static_cast<std::size_t>(seconds * kRate);
}

// The frequency of the strongest spectral peak between lo and hi Hz, from the longest transform
// the stretch holds, refined by a parabola through the log power of its bin and the two beside it.
double PeakFrequency(const std::vector<float>& s, std::size_t begin, std::size_t end, double lo, double hi)
{
    const std::vector<float> stretch(s.begin() + static_cast<std::ptrdiff_t>(begin),
                                     s.begin() + static_cast<std::ptrdiff_t>(end));
    std::size_t size = 1024;
    while (size * 2 <= stretch.size())
        size *= 2;
    const std::vector<double> power = SolvaneTest::PowerSpectrum(stretch, size);
    const double binHz = kRate / static_cast<double>(size);
    std::size_t best = 0;
    for (std::size_t k = static_cast<std::size_t>(lo / binHz); k < static_cast<std::size_t>(hi / binHz); ++k)
        if (best == 0 || power[k] > power[best])
            best = k;
    if (best == 0 || best + 1 >= power.size())
        return 0.0;
    const double a = std::log(power[best - 1]);
    const double b = std::log(power[best]);
    const double c = std::log(power[best + 1]);
    const double denominator = a - 2.0 * b + c;
    const double shift = denominator != 0.0 ? 0.5 * (a - c) / denominator : 0.0;
    return (static_cast<double>(best) + shift) * binHz;
}

struct Played
{
    ToolRun mRun;
    SolvaneTest::Wav mWav;
};

Played Play(const std::string& options, const std::string& events)
{
    SolvaneTest::TempDir dir;
    const std::string eventsPath = (dir / "events.txt").string();
    SolvaneTest::WriteBytes(eventsPath, events);
    const std::string wavPath = (dir / "out.wav").string();
    Played played;
    played.mRun = SolvaneTest::RunHostTool(SOLVANE_VST3_HOST_TOOL, options + " --rate 48000 --block 256 --events '" +
                                                                       eventsPath + "' " + kBundle + " '" + wavPath + "'");
    if (played.mRun.mExit == 0)
        played.mWav = SolvaneTest::ReadWav(wavPath);
    return played;
}

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}
}

TEST(SolvaneHostThread, NotesOnTheAudioThreadLandOnTheSameSamplesAsOnTheMessageThread)
{
    // Notes only: nothing the message thread does reaches the sound, so the live play must give
    // the offline play's samples.
    const std::string events = "0.05 note 64 0.4 100\n"
                               "0.2 note 67 0.3 90\n"
                               "0.31 note 71 0.2 80\n";
    const Played live = Play("--audio-thread --tail 0.2", events);
    const Played offline = Play("--tail 0.2", events);
    ASSERT_EQ(live.mRun.mExit, 0) << live.mRun.mOutput;
    ASSERT_EQ(offline.mRun.mExit, 0) << offline.mRun.mOutput;
    ASSERT_EQ(live.mWav.mRate, 48000);
    ASSERT_EQ(live.mWav.mLeft.size(), At(0.71));
    ASSERT_EQ(offline.mWav.mLeft.size(), live.mWav.mLeft.size());
    EXPECT_GT(SolvaneTest::Rms(live.mWav.mLeft, At(0.1), At(0.4)), 0.02);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < live.mWav.mLeft.size(); ++i)
        differing += live.mWav.mLeft[i] != offline.mWav.mLeft[i] || live.mWav.mRight[i] != offline.mWav.mRight[i];
    EXPECT_EQ(differing, 0u);
}

TEST(SolvaneHostThread, AHeldNoteKeepsItsPitchAndACutoffSetFromTheMessageThreadChangesItAfterItsTime)
{
    // One held E4 under a low cutoff; at 0.6 s the host opens the filter.
    const Played played = Play("--audio-thread --tail 0.1", "0 set CUTOFF_FILTER 0.55\n"
                                                            "0.05 note 64 1.1 100\n"
                                                            "0.6 set CUTOFF_FILTER 0.95\n");
    ASSERT_EQ(played.mRun.mExit, 0) << played.mRun.mOutput;
    const std::vector<float>& left = played.mWav.mLeft;
    ASSERT_EQ(left.size(), At(1.25));

    // Before and after the setting: the same pitch, sounding.
    for (const double from : {0.15, 0.75})
    {
        SCOPED_TRACE(from);
        EXPECT_NEAR(PeakFrequency(left, At(from), At(from + 0.4), 200.0, 500.0), 329.628, 1.0);
        EXPECT_GT(SolvaneTest::Rms(left, At(from), At(from + 0.4)), 0.01);
    }
    // Dark up to the setting, bright after it: the last 4096 samples before 0.6 s match those a
    // quarter of a second earlier, and the sound has opened up by 0.7 s.
    const auto centroid = [&](double end) {
        return SolvaneTest::SpectralCentroid(left, At(end) - 4096, 4096, kRate);
    };
    const double early = centroid(0.35);
    const double justBefore = centroid(0.6);
    const double after = centroid(0.7);
    EXPECT_NEAR(justBefore, early, 0.1 * early);
    EXPECT_GT(after, justBefore * 1.5) << justBefore << " -> " << after;
}

TEST(SolvaneHostThread, AProgramIsSelectedFromTheMessageThreadWhilePlaying)
{
    const std::string events = "0.05 note 57 0.8 100\n"
                               "0.4 program 0\n";
    const Played played = Play("--audio-thread --watch-restarts --tail 0.2", events);
    ASSERT_EQ(played.mRun.mExit, 0) << played.mRun.mOutput;
    EXPECT_EQ(Count(played.mRun.mOutput, "program 0 at 0.4\n"), 1u) << played.mRun.mOutput;
    const std::vector<float>& left = played.mWav.mLeft;
    ASSERT_EQ(left.size(), At(1.05));
    EXPECT_GT(SolvaneTest::Rms(left, At(0.1), At(0.4)), 0.01);
    EXPECT_NEAR(PeakFrequency(left, At(0.1), At(0.4), 150.0, 300.0), 220.0, 2.0);

    // Programs the plug-in lacks are refused before anything plays.
    for (const char* wrong : {"0.4 program 128\n", "0.4 program -1\n", "0.4 program x\n"})
    {
        SCOPED_TRACE(wrong);
        const Played refused = Play("--audio-thread", std::string("0.05 note 57 0.5 100\n") + wrong);
        EXPECT_NE(refused.mRun.mExit, 0) << refused.mRun.mOutput;
        EXPECT_EQ(refused.mRun.mOutput.find("wrote "), std::string::npos) << refused.mRun.mOutput;
        EXPECT_EQ(refused.mRun.mOutput.find(" at 0.4"), std::string::npos) << refused.mRun.mOutput;
    }
    const Played outOfRange = Play("", "0.05 note 57 0.5 100\n0.4 program 128\n");
    EXPECT_NE(outOfRange.mRun.mOutput.find("program 128 is not one of the plug-in's programs, 0 to 127"),
              std::string::npos)
        << outOfRange.mRun.mOutput;
}

TEST(SolvaneHostThread, ARestoredStateIsToldApartFromWhatFollows)
{
    SolvaneTest::TempDir dir;
    const std::string state = (dir / "a.state").string();
    const ToolRun saved = SolvaneTest::RunHostTool(SOLVANE_VST3_HOST_TOOL, "--save-state '" + state + "' " + kBundle);
    ASSERT_EQ(saved.mExit, 0) << saved.mOutput;
    const std::string wavPath = (dir / "out.wav").string();
    const ToolRun restored = SolvaneTest::RunHostTool(
        SOLVANE_VST3_HOST_TOOL, "--audio-thread --watch-restarts --tail 0.1 --note 0,60,0.1 --load-state '" + state +
                                    "' " + kBundle + " '" + wavPath + "'");
    ASSERT_EQ(restored.mExit, 0) << restored.mOutput;
    EXPECT_EQ(Count(restored.mOutput, "state restored\n"), 1u) << restored.mOutput;
    // Once prepared, the instance reports its latency: JUCE tells its listeners, after the
    // restore.
    const std::string latency = "host display changed: program=0 parameter-info=0 non-parameter-state=0 latency=1\n";
    EXPECT_EQ(Count(restored.mOutput, latency), 1u) << restored.mOutput;
    EXPECT_LT(restored.mOutput.find("state restored\n"), restored.mOutput.find(latency)) << restored.mOutput;
    // Without the option the tool says nothing of either.
    const ToolRun quiet = SolvaneTest::RunHostTool(
        SOLVANE_VST3_HOST_TOOL, "--tail 0.1 --note 0,60,0.1 --load-state '" + state + "' " + kBundle + " '" + wavPath + "'");
    ASSERT_EQ(quiet.mExit, 0) << quiet.mOutput;
    EXPECT_EQ(quiet.mOutput.find("state restored"), std::string::npos) << quiet.mOutput;
    EXPECT_EQ(quiet.mOutput.find("host display changed"), std::string::npos) << quiet.mOutput;
}
#endif
