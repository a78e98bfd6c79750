// The user MIDI configuration fixture that puts the browse controls on CC 20 to 23 (the one the
// hosted check with tools/vst3-host uses) names the instrument's own parameters.
#include "ControllerTestRig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace SolvaneTest;

TEST(BrowseMidiConfig, FixtureAssignsTheBrowseControls)
{
    std::ifstream in(std::string(SOLVANE_FIXTURES_DIR) + "/midi-config/browse-controls.prefmidi.xml");
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_FALSE(text.str().empty());
    ControllerRig rig({{"plugin.prefmidi.xml", text.str()}});
    ASSERT_TRUE(rig.Ready());
    EXPECT_EQ(rig.Controller().GetMidiAssignedParam(20, 0, false), static_cast<int32_t>(rig.Id("Browse Preset")));
    EXPECT_EQ(rig.Controller().GetMidiAssignedParam(21, 0, false), static_cast<int32_t>(rig.Id("Validate Preset")));
    EXPECT_EQ(rig.Controller().GetMidiAssignedParam(22, 0, false), static_cast<int32_t>(rig.Id("Previous Preset")));
    EXPECT_EQ(rig.Controller().GetMidiAssignedParam(23, 0, false), static_cast<int32_t>(rig.Id("Next Preset")));
}
