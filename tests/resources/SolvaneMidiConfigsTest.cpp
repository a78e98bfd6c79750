// The instrument's factory MIDI configurations and controller definitions, read by the real
// configuration manager and held against the parameters of the instrument's description.

#include "SolvaneResources.h"
#include "common/FileBytes.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/MidiModel/MidiConfigManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
using namespace Velmora::VeziVarozedOra;
using SolvaneTest::SolvaneResources;

std::string FactoryPath()
{
    return std::string(SOLVANE_RESOURCES_DIR) + "/plugin.prefmidi.xml";
}

std::string DefinitionsPath()
{
    return std::string(SOLVANE_RESOURCES_DIR) + "/controllers/controllers.prefmidi.xml";
}

// A failed assertion in SetUp keeps googletest from running the test body, so the tests and the
// helpers below may use mDescription without a null check.
class SolvaneMidiConfigs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SolvaneResources::Loaded()) << SolvaneResources::Loader().GetReadError();
        mDescription = SolvaneResources::Description();
    }

    // The resolver the controller gives the definitions reader: parameter names to ids.
    ParamNameResolver Resolver() const
    {
        return [description = mDescription](const std::string& name) {
            uint32_t id = 0;
            return description->FindParamIdByName(name, id) ? static_cast<int32_t>(id) : -1;
        };
    }

    std::string NameOf(int32_t paramId) const
    {
        // -1 has to be caught before the cast, which would turn it into 4294967295 and ask the
        // description for that id.
        if (paramId == -1)
            return "<none>";
        return mDescription->GetDescriptor(static_cast<uint32_t>(paramId)).mName;
    }

    // Cell by cell, the parameters a configuration names.
    std::map<std::string, std::string> Cells(const MidiConfig& config) const
    {
        // A key packs channel and controller as channel * 130 + controller. Key 74 becomes "cc74
        // ch0" and key 130 would become "cc0 ch1". The 130 slots per channel leave room for two
        // past the 128 MIDI controllers: 128 is aftertouch and 129 pitch bend.
        std::map<std::string, std::string> cells;
        for (const auto& [key, assignment] : config.GetAssignments())
            cells["cc" + std::to_string(key % 130) + " ch" + std::to_string(key / 130)] = NameOf(assignment.paramId);
        return cells;
    }

    // Null until SetUp has run. The fixture only borrows it and never frees it.
    const Velmora::WrapperLib::InstrumentParamDesc* mDescription = nullptr;
};
}

TEST_F(SolvaneMidiConfigs, FactoryDefaultDrivesTheIntendedParameters)
{
    // The capture has to exist before the load, or lines logged during the read would be missed.
    SolvaneTest::LogCapture log;
    MidiConfigManager manager;
    ASSERT_TRUE(manager.LoadUserMIDIConfigs(FactoryPath()));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(manager.GetConfigNames(), (std::vector<std::string>{"Default", "Empty"}));
    EXPECT_EQ(manager.GetCurrentConfigName(), "Default");
    const std::map<std::string, std::string> expected = {
        {"cc1 ch0", "VST3_CtrlModWheel"},     {"cc5 ch0", "PORTAMENTO"},        {"cc7 ch0", "VOLUME_GENERAL"},
        {"cc64 ch0", "VST3_CtrlSustainOnOff"}, {"cc71 ch0", "RESONANCE_FILTER"}, {"cc72 ch0", "RELEASE_ENV_VCA"},
        {"cc73 ch0", "ATTACK_ENV_VCA"},       {"cc74 ch0", "CUTOFF_FILTER"},    {"cc75 ch0", "DECAY_ENV_VCA"},
        {"cc93 ch0", "DRY_WET_CHORUS"},       {"cc128 ch0", "VST3_AfterTouch"}, {"cc129 ch0", "VST3_PitchBend"},
    };
    // Whole maps are compared, so an extra assignment fails the test just as a missing or
    // misdirected one does.
    EXPECT_EQ(Cells(manager.FindConfig("Default")), expected);
    EXPECT_TRUE(manager.FindConfig("Empty").GetAssignments().empty());
}

// Reading and saving must lose or reorder nothing, since the comparison is on raw bytes and not on
// parsed configurations.
TEST_F(SolvaneMidiConfigs, FactoryFileRoundTripsByteForByte)
{
    MidiConfigManager manager;
    ASSERT_TRUE(manager.LoadUserMIDIConfigs(FactoryPath()));
    SolvaneTest::TempDir temp;
    const auto saved = temp / "plugin.prefmidi.xml";
    ASSERT_TRUE(manager.SaveMIDIConfigs(saved.string()));
    const std::string original = SolvaneTest::ReadBytes(FactoryPath());
    // Without this check, two empty reads would compare equal and the test would pass having
    // compared nothing.
    ASSERT_FALSE(original.empty());
    EXPECT_EQ(SolvaneTest::ReadBytes(saved), original);
}

TEST_F(SolvaneMidiConfigs, ControllerDefinitionsNameRealParameters)
{
    SolvaneTest::LogCapture log;
    MidiConfigManager manager;
    ASSERT_TRUE(manager.LoadControllerMIDIConfigs(DefinitionsPath(), Resolver()));
    // Every assignment was read: no name failed to resolve and no row was refused.
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(manager.GetControllerConfigs().size(), 2u);
    EXPECT_EQ(manager.GetCurrentControllerConfigName(), "Generic 9 Knobs + 9 Faders");

    const MidiConfig& generic = manager.FindConfigInList("Generic 9 Knobs + 9 Faders", manager.GetControllerConfigs());
    // The count pins the whole layout, while the lines after it sample one controller for each
    // takeover mode: 21 scales and 49 hooks.
    EXPECT_EQ(generic.GetAssignments().size(), 18u);
    EXPECT_EQ(NameOf(generic.GetAssignedParam(21, 0)), "CUTOFF_FILTER");
    EXPECT_EQ(generic.GetTakeoverMode(21, 0), TakeoverMode::Scale);
    EXPECT_EQ(NameOf(generic.GetAssignedParam(49, 0)), "VOLUME_GENERAL");
    EXPECT_EQ(generic.GetTakeoverMode(49, 0), TakeoverMode::Hook);

    const MidiConfig& keys = manager.FindConfigInList("Corvel Keys 49", manager.GetControllerConfigs());
    EXPECT_EQ(keys.GetAssignments().size(), 21u);
    EXPECT_TRUE(keys.IsAssignmentRelative(102, 0));
    EXPECT_EQ(NameOf(keys.GetAssignedParam(102, 0)), "CUTOFF_FILTER");
    EXPECT_EQ(NameOf(keys.GetAssignedParam(129, 0)), "VST3_PitchBend");
    const RpnAssignment* bendRange = keys.FindRpnAssignment(0, 0, false);
    // This has to be fatal, because the next line dereferences the pointer.
    ASSERT_NE(bendRange, nullptr);
    EXPECT_EQ(NameOf(bendRange->paramId), "PITCH_BEND_RANGE");

    // The generic layout drives the knobs until a user configuration is current, as the factory
    // one is once its file is read.
    EXPECT_EQ(NameOf(manager.LookupAssignment(21, 0, true).paramId), "CUTOFF_FILTER");
    // Controller 7 is free in the generic layout, so -1 here and VOLUME_GENERAL after the factory
    // file is read show that the lookup changed its source.
    EXPECT_EQ(manager.LookupAssignment(7, 0, true).paramId, -1);
    ASSERT_TRUE(manager.LoadUserMIDIConfigs(FactoryPath()));
    EXPECT_EQ(manager.LookupAssignment(21, 0, true).paramId, -1);
    EXPECT_EQ(NameOf(manager.LookupAssignment(7, 0, true).paramId), "VOLUME_GENERAL");
    // Choosing a controller layout puts the lookup back on the controller side, although the
    // factory configuration is still loaded. Controller 21 tells the layouts apart: CUTOFF_FILTER
    // in the generic one, ATTACK_ENV_FILTER in this one.
    manager.SetCurrentControllerConfig("Corvel Keys 49");
    EXPECT_EQ(NameOf(manager.LookupAssignment(21, 0, true).paramId), "ATTACK_ENV_FILTER");
    EXPECT_EQ(manager.LookupAssignment(21, 0, true).takeover, TakeoverMode::Scale);
}
