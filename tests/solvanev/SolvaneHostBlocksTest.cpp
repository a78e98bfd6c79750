// A parameter block selector and a block modifier of a GUI document in the built plug-in, as
// JUCE's own VST 3 hosting opens it (tools/vst3-host --editor --watch-edits): the host turns the
// play mode (the selector) to its third item, so the one bar of the panel edits MATRIX_AMOUNT3
// instead of MATRIX_AMOUNT1, and a button copies block 1 (MATRIX_AMOUNT1) onto block 3.
#include "FixtureDocumentBundle.h"
#include "HostedEditorSession.h"
#include "HostToolRun.h"
#include "PpmPicture.h"

#include "common/FileBytes.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#ifdef SOLVANE_VST3_HOST_TOOL
namespace
{
constexpr const char* kDocument = R"(<rootnode><database instruments="Solvane"/>
  <components x="0" y="0" w="800" h="480" bg-color="0xFF1A2230">
    <label title="amount_cap" x="60" y="60" w="160" h="30" text="Amount of block" text-color="0xFFFFFFFF"
           font="Inter-SemiBold.ttf" fontsize="18"/>
    <fader title="Amount" style="kVerticalBar" param="MATRIX_AMOUNT1" x="100" y="100" w="40" h="200"
           bg-color="0xFF303848" fg-color="0xFFF0A23C"/>
    <button title="Copy" x="520" y="100" w="220" h="50" bg-color="0xFF404858" bg-active-color="0xFF806020"
            text="Copy block 1 to 3" text-color="0xFFFFFFFF" font="Inter-SemiBold.ttf" fontsize="18"/>
  </components>
  <actions>
    <param_block_selector title="Amount blocks" param="MODE_JEUX" block-start-param="MATRIX_AMOUNTBLOCK_IDX">
      <smartcomponent title="Amount"/>
    </param_block_selector>
    <param_block_modifier title="Amount editing" block-start-param="MATRIX_AMOUNTBLOCK_IDX" max-block="3"/>
    <discrete_signal_converter title="Copy rows" type="int_int" src="Copy" signal="ToggleOn" dest="Amount editing"
                               slot="CopyPasteBlock">
      <child int1="0" int2="2"/>
    </discrete_signal_converter>
  </actions>
</rootnode>)";

using namespace SolvaneTest::EditorSession;
}

TEST(SolvaneHostBlocks, TheSelectedBlockTakesTheDragAndTheCopy)
{
    if (!SolvaneTest::CanRunOwnScreen())
        GTEST_SKIP() << "Xvfb is not installed";
    SolvaneTest::TempDir dir;
    // The host sets block 1's amount, then the third play mode (0.5 of five items).
    const std::string events = (dir / "events.txt").string();
    SolvaneTest::WriteBytes(events, "0.2 set MATRIX_AMOUNT1 0.25\n0.4 set MODE_JEUX 0.5\n");
    const std::string snapshot = Snapshot("AmountBlocks.ppm");
    const SolvaneTest::ToolRun run = SolvaneTest::EditorSession::HostFixtureDocument(
        dir, kDocument,
        "--events '" + events + "' --editor-event '1.2 drag 120 280 120 180' --editor-event '2.4 click 630 125' --tail 3.5",
        snapshot);
    ASSERT_EQ(run.mExit, 0) << run.mOutput;

    // The drag reached the host as MATRIX_AMOUNT3, never as the bar's first parameter.
    const std::vector<double> third = PluginValues(run.mOutput, "MATRIX_AMOUNT3");
    EXPECT_TRUE(PluginValues(run.mOutput, "MATRIX_AMOUNT1").empty()) << run.mOutput;
    EXPECT_TRUE(PluginValues(run.mOutput, "MATRIX_AMOUNT2").empty()) << run.mOutput;
    ASSERT_GE(third.size(), 2u) << run.mOutput;
    const double dragged = third[third.size() - 2];
    EXPECT_GT(std::abs(dragged - 0.25), 0.05) << run.mOutput;
    // The copy of block 1 onto block 3 came last.
    EXPECT_NEAR(third.back(), 0.25, 1e-4) << run.mOutput;

    // The bar shows MATRIX_AMOUNT3 at the end: a quarter of its height (looked at in the snapshot).
    const SolvaneTest::Picture picture = SolvaneTest::ReadPpm(snapshot);
    int rows = 0;
    for (int y = 100; y < 300; ++y)
        rows += SolvaneTest::PixelAt(picture, 120, y) == 0xF0A23Cu ? 1 : 0;
    EXPECT_NEAR(rows, 200.0 * 0.25, 3.0);
}
#endif
