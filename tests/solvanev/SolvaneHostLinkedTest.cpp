// The linked component dispatcher of a GUI document in the built plug-in, as JUCE's own VST 3
// hosting opens it (tools/vst3-host --editor --watch-edits): a button links MATRIX_AMOUNT2 and 3
// to MATRIX_AMOUNT1 in relative mode, and a drag on MATRIX_AMOUNT1's slider reaches the host for
// all three, the followers moved by the master's step.
#include "FixtureDocumentBundle.h"
#include "HostedEditorSession.h"
#include "HostToolRun.h"
#include "PpmPicture.h"

#include "common/FileBytes.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
constexpr const char* kDocument = R"(<rootnode><database instruments="Solvane"/>
  <components x="0" y="0" w="800" h="480" bg-color="0xFF1A2230">
    <label title="master_cap" x="60" y="60" w="120" h="30" text="Amount 1" text-color="0xFFFFFFFF"
           font="Inter-SemiBold.ttf" fontsize="18"/>
    <fader title="Master" style="kVerticalBar" param="MATRIX_AMOUNT1" x="100" y="100" w="40" h="200"
           bg-color="0xFF303848" fg-color="0xFFF0A23C"/>
    <label title="f2_cap" x="200" y="60" w="120" h="30" text="Amount 2" text-color="0xFFFFFFFF"
           font="Inter-SemiBold.ttf" fontsize="18"/>
    <fader title="Follower2" style="kVerticalBar" param="MATRIX_AMOUNT2" x="240" y="100" w="40" h="200"
           bg-color="0xFF303848" fg-color="0xFF36C2BE"/>
    <label title="f3_cap" x="340" y="60" w="120" h="30" text="Amount 3" text-color="0xFFFFFFFF"
           font="Inter-SemiBold.ttf" fontsize="18"/>
    <fader title="Follower3" style="kVerticalBar" param="MATRIX_AMOUNT3" x="380" y="100" w="40" h="200"
           bg-color="0xFF303848" fg-color="0xFFB07BE0"/>
    <button title="Link" x="520" y="100" w="200" h="50" bg-color="0xFF404858" bg-active-color="0xFF806020"
            text="Link 2 and 3 to 1" text-color="0xFFFFFFFF" font="Inter-SemiBold.ttf" fontsize="18"/>
  </components>
  <actions>
    <linkedcompparamdispatcher title="Linked amounts" param_prefix="MATRIX_AMOUNT" params_count="3"/>
    <discrete_signal_converter title="Link rows" type="int_int" src="Link" signal="ToggleOn" dest="Linked amounts"
                               slot="LinkedComponentParamDispatcherStatus">
      <child int1="0" int2="3"/><child int1="1" int2="1"/><child int1="2" int2="1"/>
    </discrete_signal_converter>
    <connect title="master_moves" src="Master" signal="ParameterValueChangedWithParamId" dest="Linked amounts"
             slot="lcpdParamChanged"/>
  </actions>
</rootnode>)";

using namespace SolvaneTest::EditorSession;
}

TEST(SolvaneHostLinked, ADragOnTheMasterReachesTheHostForItsFollowers)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::TempDir dir;
    // The link button, then the master's bar dragged up by half its height.
    const std::string snapshot = Snapshot("LinkedAmounts.ppm");
    const SolvaneTest::ToolRun run = SolvaneTest::EditorSession::HostFixtureDocument(
        dir, kDocument, "--editor-event '0.6 click 620 125' --editor-event '1.2 drag 120 280 120 180' --tail 2.5", snapshot);
    ASSERT_EQ(run.mExit, 0) << run.mOutput;

    const std::vector<double> master = PluginValues(run.mOutput, "MATRIX_AMOUNT1");
    const std::vector<double> second = PluginValues(run.mOutput, "MATRIX_AMOUNT2");
    const std::vector<double> third = PluginValues(run.mOutput, "MATRIX_AMOUNT3");
    ASSERT_FALSE(master.empty()) << run.mOutput;
    ASSERT_FALSE(second.empty()) << run.mOutput;
    ASSERT_FALSE(third.empty()) << run.mOutput;
    // From 0, 0 and 0.5 (the defaults): the second follows the master's value, the third its
    // step from 0.5, held at the top.
    EXPECT_GT(master.back(), 0.2);
    EXPECT_NEAR(second.back(), master.back(), 1e-4);
    EXPECT_NEAR(third.back(), std::min(1.0, 0.5 + master.back()), 1e-4);
    // The second follower only ever took values the master had.
    for (const double value : second)
        EXPECT_TRUE(std::any_of(master.begin(), master.end(), [&](double m) { return std::abs(m - value) < 1e-4; }))
            << value;
    EXPECT_TRUE(std::is_sorted(third.begin(), third.end()));

    // The bars as the editor shows them at the end: the second as high as the master's, the
    // third at the master's height above its own half (looked at in the snapshot).
    const SolvaneTest::Picture picture = SolvaneTest::ReadPpm(snapshot);
    const auto filled = [&](int x, uint32_t rgb) {
        int rows = 0;
        for (int y = 100; y < 300; ++y)
            rows += SolvaneTest::PixelAt(picture, x, y) == rgb ? 1 : 0;
        return rows;
    };
    const int masterRows = filled(120, 0xF0A23Cu);
    EXPECT_NEAR(masterRows, 200.0 * master.back(), 3.0);
    EXPECT_NEAR(filled(260, 0x36C2BEu), masterRows, 3);
    EXPECT_NEAR(filled(400, 0xB07BE0u), 200.0 * third.back(), 3.0);
}
#endif
