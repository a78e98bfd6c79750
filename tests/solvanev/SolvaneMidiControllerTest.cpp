// MIDI controllers sent to the bundle through JUCE's own VST 3 hosting (tools/vst3-host): JUCE
// asks the plug-in's controller mapping once and turns each controller into the parameter change
// it names, so what is heard shows the mapping, the helper parameters and the assignments.
#include "HostToolRun.h"
#include "SolvanePluginHost.h"

#include "common/FileBytes.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
constexpr int kRate = 48000;

const std::string kBundle = "'" + SolvaneTest::PrivateBundle::Get().Path() + "'";

std::size_t At(double seconds)
{
    return static_cast<std::size_t>(seconds * kRate);
}

// Renders the events (plus the options) and answers the left channel; empty on failure.
std::vector<float> Render(SolvaneTest::TempDir& dir, const std::string& name, const std::string& events,
                          const std::string& options = {})
{
    const std::string eventsPath = (dir / (name + ".txt")).string();
    const std::string wavPath = (dir / (name + ".wav")).string();
    SolvaneTest::WriteBytes(eventsPath, events);
    const SolvaneTest::ToolRun run =
        SolvaneTest::RunHostTool(SOLVANE_VST3_HOST_TOOL, "--rate " + std::to_string(kRate) + " --block 256 --tail 0.2 " +
                                                             options + " --events '" + eventsPath + "' " + kBundle + " '" +
                                                             wavPath + "'");
    EXPECT_EQ(run.mExit, 0) << run.mOutput;
    if (run.mExit != 0)
        return {};
    return SolvaneTest::ReadWav(wavPath).mLeft;
}
}

// The factory configuration drives the master volume with controller 7 of channel 1; JUCE hands
// it over as the helper of (channel 0, 7), which the plug-in resolves on its audio thread.
TEST(SolvaneMidiController, AnAssignedControllerMovesItsParameterAudibly)
{
    SolvaneTest::TempDir dir;
    const std::string note = "0.1 note 64 1.5 100\n";
    const std::vector<float> plain = Render(dir, "plain", note);
    const std::vector<float> down = Render(dir, "down", note + "0.9 midi 176 7 0\n");
    const std::vector<float> other = Render(dir, "other", note + "0.9 midi 178 7 0\n");
    ASSERT_EQ(plain.size(), At(1.8));
    ASSERT_EQ(down.size(), plain.size());
    ASSERT_EQ(other.size(), plain.size());

    const double before = SolvaneTest::Rms(plain, At(0.4), At(0.85));
    ASSERT_GT(before, 0.02);
    EXPECT_GT(SolvaneTest::Rms(plain, At(1.0), At(1.55)), 0.5 * before) << "the note holds without the controller";
    EXPECT_NEAR(SolvaneTest::Rms(down, At(0.4), At(0.85)), before, 0.02 * before) << "the same until the controller";
    EXPECT_LT(SolvaneTest::Rms(down, At(1.0), At(1.55)), 0.05 * before) << "master volume at its minimum";
    EXPECT_NEAR(SolvaneTest::Rms(other, At(1.0), At(1.55)), SolvaneTest::Rms(plain, At(1.0), At(1.55)), 0.02 * before)
        << "controller 7 of channel 3 is assigned to nothing";
}

// The sustain pedal is one of the description's own controller parameters: JUCE reaches it
// directly, and a released note goes on sounding while it is down.
TEST(SolvaneMidiController, TheSustainPedalHoldsAReleasedNote)
{
    SolvaneTest::TempDir dir;
    // The pedal goes up at 1 s in both renders.
    const std::string note = "0.1 note 60 0.4 100\n1.0 midi 176 64 0\n";
    const std::vector<float> released = Render(dir, "released", note);
    const std::vector<float> held = Render(dir, "held", "0.05 midi 176 64 127\n" + note);
    ASSERT_EQ(released.size(), At(1.2));
    ASSERT_EQ(held.size(), released.size());
    const double playing = SolvaneTest::Rms(held, At(0.2), At(0.45));
    ASSERT_GT(playing, 0.02);
    EXPECT_GT(SolvaneTest::Rms(held, At(0.6), At(0.7)), 0.5 * playing);
    EXPECT_LT(SolvaneTest::Rms(released, At(0.6), At(0.7)), 0.1 * playing);
}

// A state saved by JUCE's hosting and restored into a fresh instance leaves the controller
// assignments of the MIDI configurations as they were: controller 7 still moves the volume.
TEST(SolvaneMidiController, AssignmentsHoldAfterAStateRestore)
{
    SolvaneTest::TempDir dir;
    const std::string state = (dir / "saved.state").string();
    const std::vector<float> first = Render(dir, "first", "0.1 note 64 0.3 100\n", "--save-state '" + state + "'");
    ASSERT_FALSE(first.empty());
    const std::vector<float> restored =
        Render(dir, "restored", "0.1 note 64 1.5 100\n0.9 midi 176 7 0\n", "--load-state '" + state + "'");
    ASSERT_EQ(restored.size(), At(1.8));
    const double before = SolvaneTest::Rms(restored, At(0.4), At(0.85));
    ASSERT_GT(before, 0.02);
    EXPECT_LT(SolvaneTest::Rms(restored, At(1.0), At(1.55)), 0.05 * before);
}
#endif
