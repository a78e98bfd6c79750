// Placing and animating actions in the built plug-in, as JUCE's own VST 3 hosting opens it
// (tools/vst3-host --editor), each over SYNTH_MODE moved by host automation: a positionner's
// layout follows the mode, and a multi-step animator bound to the mode as its disable
// parameter stops a run where it is and places the next at once, saying each time it ended.
#include "FixtureDocumentBundle.h"
#include "HostToolRun.h"
#include "PpmPicture.h"

#include "common/FileBytes.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
// A green marker the positionner moves along the bottom of the editor, one place per mode.
constexpr const char* kPositionnerDocument = R"(<rootnode><database instruments="Solvane"/>
  <components x="0" y="0" w="800" h="480" bg-color="0xFF202020">
    <smartcomponent title="area" x="0" y="0" w="800" h="480">
      <label title="marker" x="0" y="0" w="100" h="100" bg-color="0xFF30C060" text="mode"
             text-color="0xFFFFFFFF"/>
    </smartcomponent>
  </components>
  <actions>
    <positionner title="ModePlaces" parent="area" param="SYNTH_MODE">
      <layout name="first"><component name="marker" x="40" y="300"/></layout>
      <layout name="second"><component name="marker" x="PW/2" y="300"/></layout>
      <layout name="third"><component name="marker" x="PW-140" y="300"/></layout>
      <layouts><item name="first"/><item name="second"/><item name="third"/></layouts>
    </positionner>
  </actions>
</rootnode>)";

// A red box the "go" button sends across the editor over 100 s, unless SYNTH_MODE (the disable
// parameter) is above 0: then it is placed at the end at once. The end of the runs closes the
// yellow flag.
constexpr const char* kStepsDocument = R"(<rootnode><database instruments="Solvane"/>
  <components x="0" y="0" w="800" h="480" bg-color="0xFF202020">
    <button title="go" x="600" y="20" w="150" h="50" bg-color="0xFF404858" text="Go" text-color="0xFFFFFFFF"/>
    <label title="flag" x="20" y="20" w="100" h="50" bg-color="0xFFE0C020" text="running"/>
    <label title="mover" x="0" y="200" w="100" h="100" bg-color="0xFFC05030" text="box" text-color="0xFFFFFFFF"/>
  </components>
  <actions>
    <ms-component-animator title="Steps" param="SYNTH_MODE">
      <smartcomponent title="mover">
        <step time-ms="100000" initial-pos-x="0" initial-pos-y="200/480" initial-width="100/800"
              initial-height="100/480" final-pos-x="0.75" final-pos-y="200/480" final-width="100/800"
              final-height="100/480"/>
      </smartcomponent>
    </ms-component-animator>
    <connect title="c1" src="go" signal="MouseDownVoid" dest="Steps" slot="animateVoid"/>
    <connect title="c2" src="Steps" signal="mscompanim_ended" dest="flag" slot="CloseComponentVoid"/>
  </actions>
</rootnode>)";

SolvaneTest::ToolRun Host(const std::string& arguments)
{
    return SolvaneTest::RunHostTool(SOLVANE_XVFB_RUN, "-a -s '-screen 0 1600x1200x24 -nolisten tcp' '" +
                                                    std::string(SOLVANE_VST3_HOST_TOOL) + "' " + arguments);
}

std::string Snapshot(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(SOLVANE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

uint32_t Pixel(const std::string& ppm, int x, int y)
{
    return SolvaneTest::PixelAt(SolvaneTest::ReadPpm(ppm), x, y);
}
}

TEST(SolvaneHostPlacing, ThePositionnersLayoutFollowsTheAutomatedMode)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::TempDir dir;
    const std::string bundle = SolvaneTest::MakeFixtureDocumentBundle(dir.Path(), kPositionnerDocument);
    const auto host = [&](const std::string& options, const std::string& snapshot) {
        return Host("--realtime --editor --watch-edits " + options + " --tail 1.5 --editor-snapshot '" + snapshot +
                    "' '" + bundle + "' '" + (dir / "out.wav").string() + "'");
    };
    constexpr uint32_t kMarker = 0x30C060u;
    const std::string first = Snapshot("PlacingModeFirst.ppm");
    const SolvaneTest::ToolRun opened = host("", first);
    ASSERT_EQ(opened.mExit, 0) << opened.mOutput;
    EXPECT_EQ(Pixel(first, 50, 310), kMarker) << "the first mode's place when the editor opens";
    EXPECT_NE(Pixel(first, 410, 310), kMarker);

    const std::string events = (dir / "events.txt").string();
    for (const auto& [value, name, x] : {std::tuple{"0.5", "PlacingModeSecond.ppm", 410},
                                         std::tuple{"1.0", "PlacingModeThird.ppm", 670}})
    {
        SCOPED_TRACE(value);
        SolvaneTest::WriteBytes(events, std::string("0.3 set SYNTH_MODE ") + value + "\n");
        const std::string snapshot = Snapshot(name);
        const SolvaneTest::ToolRun moved = host("--events '" + events + "'", snapshot);
        ASSERT_EQ(moved.mExit, 0) << moved.mOutput;
        EXPECT_EQ(Pixel(snapshot, x, 310), kMarker) << "PW/2 of the 800-wide area, or PW - 140";
        EXPECT_NE(Pixel(snapshot, 50, 310), kMarker);
    }
}

TEST(SolvaneHostPlacing, AnAutomatedDisableParameterStopsARunAndPlacesTheNextAtOnce)
{
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::TempDir dir;
    const std::string bundle = SolvaneTest::MakeFixtureDocumentBundle(dir.Path(), kStepsDocument);
    const std::string events = (dir / "events.txt").string();
    const auto host = [&](const std::string& clickAt, const std::string& automation, const std::string& snapshot) {
        SolvaneTest::WriteBytes(events, automation);
        return Host("--realtime --editor --events '" + events + "' --editor-event '" + clickAt +
                    " click 675 45' --tail 1.5 --editor-snapshot '" + snapshot + "' '" + bundle + "' '" +
                    (dir / "out.wav").string() + "'");
    };
    constexpr uint32_t kBox = 0xC05030u;
    constexpr uint32_t kFlag = 0xE0C020u;

    // The click starts the 100 s run; the host then moves SYNTH_MODE above 0: the run stops
    // where it is, just off its start, and its end closes the flag.
    const std::string stopped = Snapshot("PlacingStepsStopped.ppm");
    const SolvaneTest::ToolRun running = host("0.4", "1.0 set SYNTH_MODE 0.5\n", stopped);
    ASSERT_EQ(running.mExit, 0) << running.mOutput;
    EXPECT_EQ(Pixel(stopped, 40, 215), kBox);
    EXPECT_NE(Pixel(stopped, 615, 215), kBox);
    EXPECT_NE(Pixel(stopped, 25, 25), kFlag);

    // The host moves SYNTH_MODE above 0 before the click: the box is at its end at once.
    const std::string placed = Snapshot("PlacingStepsDisabled.ppm");
    const SolvaneTest::ToolRun disabled = host("0.6", "0.3 set SYNTH_MODE 0.5\n", placed);
    ASSERT_EQ(disabled.mExit, 0) << disabled.mOutput;
    EXPECT_EQ(Pixel(placed, 615, 215), kBox);
    EXPECT_NE(Pixel(placed, 40, 215), kBox);
    EXPECT_NE(Pixel(placed, 25, 25), kFlag);
}
#endif
