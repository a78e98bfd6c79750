/*
 * Checks the parameters that ReservedParameters adds around those an instrument file declares, and
 * its check of the parameters a file must declare itself. A test fills an InstrumentParamDesc with
 * AddFileParams, lets InitVst or AddInternal insert the reserved ones through a GroupInserter, and
 * reads the result back by name. Ids come from the current size of the group, so the file's
 * parameters have to be added first and their number shifts all reserved ids. The mandatory check
 * runs on a filled description and changes flags in it besides returning its verdict.
 */
#include "wrapperlib/src/VelmoraProcessor/ReservedParameters.h"

#include "common/LogCapture.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using Velmora::WrapperLib::InstrumentParamDesc;
using Velmora::WrapperLib::ParameterDescriptor;
using Velmora::WrapperLib::ReservedParameters;
using Kind = InstrumentParamDesc::Kind;
using Flag = ParameterDescriptor::Flag;
using testing::HasSubstr;

namespace
{
// Index passed as the main engine. It differs from 0 and from the -1 of parameters bound to no
// engine, so neither can be mistaken for a correct binding.
constexpr int32_t kMain = 3;

// Inserts as the group reader does: next id of the group, empty display name -> the name.
struct GroupInserter
{
    // Held by reference: the description has to outlive the inserter, and ids are taken from its
    // size at the time of each insertion.
    InstrumentParamDesc& description;
    bool internal;

    void operator()(ParameterDescriptor&& descriptor) const
    {
        if (descriptor.mDisplayName.empty())
            descriptor.mDisplayName = descriptor.mName;
        // The top bit keeps the two groups apart: the first internal parameter gets 0x80000000 and
        // the second 0x80000001, while the VST group counts from 0.
        if (internal)
            description.AddDescriptor(Kind::Internal, std::move(descriptor),
                                      0x80000000u | static_cast<uint32_t>(description.GetInternalParamCount()));
        else
            description.AddDescriptor(Kind::Vst, std::move(descriptor),
                                      static_cast<uint32_t>(description.GetVstParamCount()));
    }
};

// Sets nothing but the name, so flags and the rest keep their defaults. Tests that compare with
// kDefaultFlags depend on that.
void AddFileParams(InstrumentParamDesc& description, bool internal, const std::vector<std::string>& names)
{
    for (const std::string& name : names)
    {
        ParameterDescriptor descriptor;
        descriptor.mName = name;
        GroupInserter{description, internal}(std::move(descriptor));
    }
}

// File0, File1 and so on take the ids from 0 to count - 1, so the first reserved parameter gets
// the id count.
void AddNumberedFileParams(InstrumentParamDesc& description, int count)
{
    for (int i = 0; i < count; ++i)
        AddFileParams(description, false, {"File" + std::to_string(i)});
}

// An unknown name fails the test with that name but does not end it, as a function with a return
// value cannot use ASSERT. The id then starts from 0.
uint32_t IdOf(const InstrumentParamDesc& description, const std::string& name)
{
    uint32_t id = 0;
    EXPECT_TRUE(description.FindParamIdByName(name, id)) << name;
    return id;
}

const ParameterDescriptor& Named(const InstrumentParamDesc& description, const std::string& name)
{
    return description.GetDescriptor(IdOf(description, name));
}

std::vector<std::string> ItemsOf(const ParameterDescriptor& descriptor)
{
    return descriptor.GetItemList().GetItemTexts();
}

// Returns the text of the exception. When nothing is thrown, the substitute text matches none of
// the expected beginnings, so a missing exception fails the comparison as well.
std::string MessageOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
    return "(nothing thrown)";
}

// The default path belongs to an instrument that has preset stepping, so "Previous Preset" and
// "Next Preset" exist unless a test passes another path.
void InitVst(InstrumentParamDesc& description, bool helpers, const std::string& path = "/res/SolvaneV.xml")
{
    ReservedParameters::InitVstReservedParameters(description, GroupInserter{description, false}, kMain, helpers,
                                                  path);
}

// The tonarium flag decides whether the 40 mapping holders are added. The controller names become
// the items of "MIDI Controller".
void AddInternal(InstrumentParamDesc& description, bool tonarium, const std::vector<std::string>& controllers = {})
{
    ReservedParameters::AddAutomaticInternalParameters(description, GroupInserter{description, true}, kMain,
                                                       tonarium, controllers);
}
}

TEST(ReservedParameters, VstIdsFollowTheFileParameters)
{
    InstrumentParamDesc description;
    AddNumberedFileParams(description, 10);
    InitVst(description, true);

    // 2161 is made up of 16 program changes, 16 browsing parameters, 49 for MPE (three runs of 16
    // and one global) and 16 * 130 = 2080 controller helpers. With ten file parameters the last id
    // is 2170.
    EXPECT_EQ(description.GetVstParamCount(), 10u + 2161u);
    EXPECT_EQ(IdOf(description, "VST_ProgramChange_0"), 10u);
    EXPECT_EQ(IdOf(description, "VST_ProgramChange_15"), 25u);
    EXPECT_EQ(IdOf(description, "Select Preset Timeout"), 26u);
    EXPECT_EQ(IdOf(description, "Oct Plus"), 41u);
    EXPECT_EQ(IdOf(description, "MPE_PitchBend_0"), 42u);
    EXPECT_EQ(IdOf(description, "MPE_Aftertouch_0"), 58u);
    EXPECT_EQ(IdOf(description, "MPE_Brightness_15"), 89u);
    EXPECT_EQ(IdOf(description, "MPE_GlobalBrightness"), 90u);
    EXPECT_EQ(IdOf(description, "MIDI CC helper 0 [1]"), 91u);
    EXPECT_EQ(IdOf(description, "MIDI CC helper 7 [1]"), 98u);
    // The channel in the brackets counts from 1, the controller from 0, and each channel takes 130
    // ids in a row.
    EXPECT_EQ(IdOf(description, "MIDI CC helper 0 [2]"), 91u + 130u);
    EXPECT_EQ(IdOf(description, "MIDI CC helper 129 [16]"), 2170u);
    EXPECT_EQ(description.GetFirstMIDICCHelperVstIndex(), 91u);
    EXPECT_EQ(description.GetVstDescriptors().back().mName, "MIDI CC helper 129 [16]");
}

TEST(ReservedParameters, WithoutMidiHelpersTheGroupEndsWithGlobalBrightness)
{
    InstrumentParamDesc description;
    AddNumberedFileParams(description, 10);
    InitVst(description, false);
    // The 81 are the 16 program changes, 16 browsing and 49 MPE parameters. Only the block of
    // helpers at the end is left out, so the ids before it do not depend on the flag.
    EXPECT_EQ(description.GetVstParamCount(), 10u + 81u);
    EXPECT_EQ(description.GetVstDescriptors().back().mName, "MPE_GlobalBrightness");
}

TEST(ReservedParameters, ProgramChangeAndBrowsingSettings)
{
    InstrumentParamDesc description;
    InitVst(description, false);

    const ParameterDescriptor& program = Named(description, "VST_ProgramChange_3");
    EXPECT_EQ(program.mDisplayName, "VST_ProgramChange_3");
    EXPECT_EQ(program.mHostFlags, 0x8000);
    EXPECT_EQ(program.mHostUnitId, 1);
    EXPECT_FALSE(program.mSendToEngine);
    // A parameter that is not sent to the engine has no engine name here, although its display
    // name is filled in from its name.
    EXPECT_EQ(program.mEngineParamName, "");
    EXPECT_EQ(program.mFlags, uint32_t{Flag::kIgnoreOnLoad});
    EXPECT_FLOAT_EQ(program.mDefaultValue.GetFloat(), 0.0f);
    ASSERT_TRUE(program.mHasItems);
    ASSERT_EQ(program.GetItemCount(), 128u);
    EXPECT_EQ(program.GetItemList().GetItemText(0), "0");
    EXPECT_EQ(program.GetItemList().GetItemText(127), "127");
    // The value behind an item equals the program number its text shows, checked here at the last
    // one.
    EXPECT_EQ(program.GetItemList().GetProcessorValues()[127], 127);

    struct BrowsingCase
    {
        const char* name;
        const char* displayName;
        bool midiAssignable;
        float defaultValue;
    };
    // Some display names differ from the names, and look-up goes by name: "Validate Preset" is
    // shown as "Select Preset".
    const BrowsingCase cases[] = {
        {"Select Preset Timeout", "Select Preset Timeout", false, 0.5f},
        {"Browse Preset", "Navigate through presets", true, 0.5f},
        {"Validate Preset", "Select Preset", true, 0.5f},
        {"Browse Filter", "Navigate through filters", true, 0.5f},
        {"Validate Filter", "Add/Remove selected filter", true, 0.5f},
        {"Clear Filters", "Clear Filters", false, 0.5f},
        {"SendValuesToMIDIController", "SendValuesToMIDIController", false, 0.5f},
        {"Previous Preset", "Previous Preset", true, 0.0f},
        {"Next Preset", "Next Preset", true, 0.0f},
        {"Select KeyvaneMk2 Filter", "Select KeyvaneMk2 Filter", false, 0.0f},
        {"Oct Plus", "Oct Plus", false, 0.0f},
    };
    for (const BrowsingCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ParameterDescriptor& d = Named(description, c.name);
        EXPECT_EQ(d.mDisplayName, c.displayName);
        EXPECT_EQ(d.HasFlag(Flag::kMidiAssignable), c.midiAssignable);
        // The one flag that varies between the cases is masked out. What is left must be exactly
        // kIgnoreOnLoad, so a further flag would fail too.
        EXPECT_EQ(d.mFlags & ~uint32_t{Flag::kMidiAssignable}, uint32_t{Flag::kIgnoreOnLoad});
        EXPECT_EQ(d.mHostFlags, 2);
        EXPECT_FALSE(d.mSendToEngine);
        EXPECT_FLOAT_EQ(d.mDefaultValue.GetFloat(), c.defaultValue);
        // The reset value is 0.5 even for the parameters whose default is 0.
        EXPECT_FLOAT_EQ(d.mResetValue, 0.5f);
        EXPECT_FALSE(d.mHasItems);
    }
}

TEST(ReservedParameters, BrowsingNamesOfTheInstrumentWithoutPresetStepping)
{
    struct PathCase
    {
        const char* path;
        bool stepping;
    };
    // The name is what remains without folder and last extension, compared exactly.
    // "Ebonine.backup.xml" leaves "Ebonine.backup", which does not match, and neither does a
    // different case or a longer name.
    const PathCase cases[] = {
        {"/res/Ebonine.xml", false},
        {"Ebonine", false},
        {"/res/Ebonine.backup.xml", true},
        {"/res/ebonine.xml", true},
        {"/res/EbonineX.xml", true},
    };
    for (const PathCase& c : cases)
    {
        SCOPED_TRACE(c.path);
        InstrumentParamDesc description;
        InitVst(description, false, c.path);
        // The two places are renamed, not removed. Ids 27 and 28 stay taken either way, so the
        // parameters after them keep their ids for every instrument.
        const char* previous = c.stepping ? "Previous Preset" : "Unused";
        const char* next = c.stepping ? "Next Preset" : "Unused2";
        EXPECT_EQ(Named(description, previous).HasFlag(Flag::kMidiAssignable), c.stepping);
        EXPECT_EQ(Named(description, next).HasFlag(Flag::kMidiAssignable), c.stepping);
        EXPECT_EQ(IdOf(description, previous), 27u);
        EXPECT_EQ(IdOf(description, next), 28u);
    }
}

TEST(ReservedParameters, MpeParametersAreBoundToTheMainEngineAndRegistered)
{
    InstrumentParamDesc description;
    // These two host controllers are registered only when the file declares them. They give the
    // two entries for channel -1 checked at the end.
    AddFileParams(description, false, {"VST3_PitchBend", "VST3_AfterTouch"});
    InitVst(description, false);

    // The channel and controller form the key under which the parameter must be found in the map.
    // Channel -1 stands for an entry not tied to a single channel.
    struct MpeCase
    {
        const char* name;
        float minimum;
        int32_t channel;
        int32_t controller;
    };
    const MpeCase cases[] = {
        {"MPE_PitchBend_0", -1.0f, 0, 129},     {"MPE_PitchBend_15", -1.0f, 15, 129},
        {"MPE_Aftertouch_0", 0.0f, 0, 128},     {"MPE_Aftertouch_7", 0.0f, 7, 128},
        {"MPE_Brightness_15", 0.0f, 15, 74},    {"MPE_GlobalBrightness", 0.0f, -1, 74},
    };
    const auto& channels = description.GetChannelControllerMap();
    for (const MpeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ParameterDescriptor& d = Named(description, c.name);
        EXPECT_TRUE(d.mSendToEngine);
        EXPECT_EQ(d.mProcessorIndex, kMain);
        EXPECT_EQ(d.mEngineParamName, c.name);
        EXPECT_EQ(d.mDisplayName, c.name);
        EXPECT_EQ(d.mHostFlags, 16);
        EXPECT_EQ(d.mFlags, uint32_t{Flag::kIgnoreOnLoad});
        EXPECT_FLOAT_EQ(d.mDefaultValue.GetFloat(), 0.5f);
        EXPECT_EQ(d.mMapping.GetMinValue(), c.minimum);
        EXPECT_EQ(d.mMapping.GetMaxValue(), 1.0f);
        EXPECT_EQ(d.mMapping.GetPrecision(), -1);
        EXPECT_FALSE(d.mMapping.IsFlipped());
        const auto found = channels.find({c.channel, c.controller});
        // Asserted, because the next line dereferences the iterator.
        ASSERT_NE(found, channels.end());
        EXPECT_EQ(found->second, IdOf(description, c.name));
    }
    // The range from -1 to 1 is linear: a quarter of the way is -1 + 0.25 * 2 = -0.5.
    EXPECT_FLOAT_EQ(Named(description, "MPE_PitchBend_3").mMapping.ToPlain(0.25f), -0.5f);
    EXPECT_EQ(channels.at({-1, 129}), IdOf(description, "VST3_PitchBend"));
    EXPECT_EQ(channels.at({-1, 128}), IdOf(description, "VST3_AfterTouch"));
    // Three runs of 16 channels and the global brightness make 49, plus the two the file declares.
    // An exact size also rules out entries nobody asked for.
    EXPECT_EQ(channels.size(), 49u + 2u);
}

TEST(ReservedParameters, UndeclaredHostControllersAreNotRegistered)
{
    InstrumentParamDesc description;
    InitVst(description, false);
    EXPECT_EQ(description.GetChannelControllerMap().count({-1, 129}), 0u);
    EXPECT_EQ(description.GetChannelControllerMap().size(), 49u);
}

TEST(ReservedParameters, MidiControllerHelperSettings)
{
    InstrumentParamDesc description;
    InitVst(description, true);
    const ParameterDescriptor& helper = Named(description, "MIDI CC helper 74 [10]");
    // The label 10 is channel index 9, so the helper lies 9 * 130 + 74 = 1244 places after the
    // first one.
    EXPECT_EQ(IdOf(description, "MIDI CC helper 74 [10]"), description.GetFirstMIDICCHelperVstIndex() + 9 * 130 + 74);
    EXPECT_FLOAT_EQ(helper.mDefaultValue.GetFloat(), -1.0f);
    EXPECT_FLOAT_EQ(helper.mResetValue, -1.0f);
    EXPECT_EQ(helper.mHostFlags, 16);
    // No flag at all, unlike the other reserved VST parameters checked here, which carry
    // kIgnoreOnLoad.
    EXPECT_EQ(helper.mFlags, 0u);
    EXPECT_FALSE(helper.mSendToEngine);
    EXPECT_EQ(helper.mEngineParamName, "");
}

TEST(ReservedParameters, MissingMainProcessorFailsAfterTheBrowsingParameters)
{
    InstrumentParamDesc description;
    const std::string message = MessageOf([&] {
        ReservedParameters::InitVstReservedParameters(description, GroupInserter{description, false}, std::nullopt,
                                                      true, "/res/SolvaneV.xml");
    });
    EXPECT_THAT(message, testing::StartsWith("No main processor !"));
    // The 16 program changes and 16 browsing parameters are already in when the first MPE
    // parameter needs the main engine. They are not taken out again, so a caller that catches the
    // exception holds a partly filled description.
    EXPECT_EQ(description.GetVstParamCount(), 32u);

    InstrumentParamDesc internal;
    EXPECT_THAT(MessageOf([&] {
                    ReservedParameters::AddAutomaticInternalParameters(internal, GroupInserter{internal, true},
                                                                       std::nullopt, true, {});
                }),
                testing::StartsWith("No main processor !"));
    // The internal group looks for the main engine before it adds anything, so here the
    // description stays empty.
    EXPECT_EQ(internal.GetInternalParamCount(), 0u);
}

TEST(ReservedParameters, ReservedNameDeclaredByTheFileFailsAsDuplicate)
{
    InstrumentParamDesc description;
    // Declared in the internal group while InitVst inserts into the VST group: names have to be
    // unique across both.
    AddFileParams(description, true, {"Browse Preset"});
    EXPECT_THAT(MessageOf([&] { InitVst(description, false); }),
                testing::StartsWith("Browse Preset: duplicate parameter name."));
}

TEST(ReservedParameters, InternalGroupWithAndWithoutMappingHolders)
{
    // The fixed order of the group is what gives these parameters their ids. The mapping holders,
    // when present, stand between the head and this tail and move it by 40.
    const std::vector<std::string> expectedTail = {
        "MIDI Controller", "MidiControllerName", "Hardware Display", "Preview Mode",
        "Hardware KeyvaneMk2 Filter Display", "Hardware KeyvaneMk2 Filter Mode", "GUI Visible", "PluginHostType",
        "PolyLimiter", "PolyBudget", "HardwareMappingChanged",
    };
    const std::vector<std::string> expectedHead = {
        "CPU", "MIDI Channel", "MIDI Assign", "ParamIdMidiAssignmentChanged",
        "CurrentParamIdSelectedForMidiCCAssignment",
    };
    for (const bool tonarium : {false, true})
    {
        SCOPED_TRACE(tonarium);
        InstrumentParamDesc description;
        AddFileParams(description, true, {"Mono"});
        AddInternal(description, tonarium);
        std::vector<std::string> names;
        for (const ParameterDescriptor& d : description.GetInternalDescriptors())
            names.push_back(d.mName);
        std::vector<std::string> expected = {"Mono"};
        expected.insert(expected.end(), expectedHead.begin(), expectedHead.end());
        if (tonarium)
        {
            // All 20 plain holders come first, then the 20 hardware ones, each run numbered from
            // 0.
            for (const char* stem : {"__Mapped__", "__HW_Mapped__"})
                for (int i = 0; i < 20; ++i)
                    expected.push_back(stem + std::to_string(i));
        }
        expected.insert(expected.end(), expectedTail.begin(), expectedTail.end());
        EXPECT_EQ(names, expected);
        // Five in the head and eleven in the tail make 16; the 40 holders bring it to 56. The 1 is
        // the file's own "Mono".
        EXPECT_EQ(description.GetInternalParamCount(), 1u + (tonarium ? 56u : 16u));
        // "Mono" took 0x80000000, so the first automatic parameter gets the next id.
        EXPECT_EQ(IdOf(description, "CPU"), 0x80000001u);
        EXPECT_EQ(description.GetMappingRoleDescriptors().size(), tonarium ? 40u : 0u);
        // Starts at 1 to pass over "Mono", which comes from the file and keeps its default flags.
        for (std::size_t i = 1; i < description.GetInternalParamCount(); ++i)
        {
            const ParameterDescriptor& d = description.GetInternalDescriptors()[i];
            EXPECT_FALSE(d.HasFlag(Flag::kMidiAssignable)) << d.mName;
            EXPECT_EQ(d.mDisplayName, d.mName);
        }
    }
}

TEST(ReservedParameters, AutomaticInternalSettings)
{
    InstrumentParamDesc description;
    AddInternal(description, true, {"Keys 49", "Pads"});

    // dataSize selects the kind of default: with 0 the float in defaultValue is compared,
    // otherwise the default must be a block of that many bytes and defaultValue is not looked at.
    struct InternalCase
    {
        const char* name;
        bool sent;
        uint32_t flags;
        int32_t hostFlags;
        float defaultValue; // for float defaults
        uint64_t dataSize;  // 0: a float default
        // Only the beginning of the item list is compared; itemCount covers its length.
        std::vector<std::string> firstItems;
        std::size_t itemCount;
    };
    const uint32_t kNotModified = Flag::kDoesNotSetModified;
    // The item counts include the entry that stands first: 17 is "All" and 16 channels, 513 is
    // "None" and 1 to 512, 1001 is "None" and 1 to 1000. A count of 0 means a parameter without
    // items.
    const InternalCase cases[] = {
        {"CPU", false, kNotModified, 1, 0.0f, 0, {}, 0},
        {"MIDI Channel", false, Flag::kSavedInState | Flag::kSavedInPreferencesFile, 1, 0.0f, 0, {"All", "1"}, 17},
        {"MIDI Assign", false, kNotModified | Flag::kIgnoreOnLoad, 1, 0.0f, 0, {"Off", "On"}, 2},
        {"ParamIdMidiAssignmentChanged", false, kNotModified | Flag::kIgnoreOnLoad, 1, 0.0f, 24, {}, 0},
        {"CurrentParamIdSelectedForMidiCCAssignment", false, kNotModified | Flag::kIgnoreOnLoad, 1, -1.0f, 0, {}, 0},
        {"__HW_Mapped__19", false, Flag::kSavedInState | Flag::kSavedInPreset, 1, 0.0f, 4, {}, 0},
        {"MIDI Controller", false, Flag::kIgnoreOnLoad, 2, 0.5f, 0, {"Keys 49", "Pads"}, 2},
        {"MidiControllerName", false, Flag::kSavedInState | kNotModified, 2, 0.0f, 32, {}, 0},
        {"Hardware Display", false, kNotModified, 1, 0.0f, 32, {}, 0},
        {"Preview Mode", false, kNotModified, 1, 0.0f, 0, {}, 0},
        {"Hardware KeyvaneMk2 Filter Display", false, kNotModified, 1, 0.0f, 0, {"Off", "Btn1"}, 10},
        {"Hardware KeyvaneMk2 Filter Mode", false, kNotModified, 1, 0.0f, 0, {"Category", "Preset"}, 2},
        {"GUI Visible", true, kNotModified, 1, 0.0f, 0, {}, 0},
        {"PluginHostType", false, kNotModified, 1, 0.0f, 0, {"Unknown Host", "Ableton Live 6"}, 48},
        {"PolyLimiter", true, kNotModified, 1, 0.0f, 0, {"None", "1", "2"}, 513},
        {"PolyBudget", true, kNotModified, 1, 0.0f, 0, {"None", "1"}, 1001},
        {"HardwareMappingChanged", false, Flag::kSavedInPreset, 1, 0.0f, 0, {"Off", "On"}, 2},
    };
    for (const InternalCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ParameterDescriptor& d = Named(description, c.name);
        EXPECT_EQ(d.mSendToEngine, c.sent);
        // A parameter that is not sent must also be bound to no engine, which is index -1.
        EXPECT_EQ(d.mProcessorIndex, c.sent ? kMain : -1);
        EXPECT_EQ(d.mFlags, c.flags);
        EXPECT_EQ(d.mHostFlags, c.hostFlags);
        if (c.dataSize == 0)
        {
            ASSERT_TRUE(d.mDefaultValue.IsFloat());
            EXPECT_FLOAT_EQ(d.mDefaultValue.GetFloat(), c.defaultValue);
        }
        else
        {
            ASSERT_FALSE(d.mDefaultValue.IsFloat());
            EXPECT_EQ(d.mDefaultValue.GetSize(), c.dataSize);
        }
        EXPECT_EQ(d.mHasItems, c.itemCount > 0);
        EXPECT_EQ(d.GetItemCount(), c.itemCount);
        for (std::size_t i = 0; i < c.firstItems.size(); ++i)
            EXPECT_EQ(d.GetItemList().GetItemText(i), c.firstItems[i]);
        // The value behind each item is its position in the list. For a parameter without items
        // both sides are empty and the loop does not run.
        const auto& values = d.GetItemList().GetProcessorValues();
        ASSERT_EQ(values.size(), c.itemCount);
        for (std::size_t i = 0; i < values.size(); ++i)
            ASSERT_EQ(values[i], static_cast<int32_t>(i));
    }

    EXPECT_EQ(Named(description, "GUI Visible").mEngineParamName, "GUI Visible");
    // This one has an engine name although it is not sent, so the name alone does not tell whether
    // a parameter reaches the engine. "CPU" below has neither.
    EXPECT_EQ(Named(description, "PluginHostType").mEngineParamName, "PluginHostType");
    // The host list is addressed by position, so an entry inserted or removed before it would move
    // this text away from 38.
    EXPECT_EQ(Named(description, "PluginHostType").GetItemList().GetItemText(38), "Studio One");
    EXPECT_EQ(Named(description, "PolyBudget").GetItemList().GetItemText(1000), "1000");
    EXPECT_EQ(Named(description, "CPU").mEngineParamName, "");

    const ParameterDescriptor& mapped = Named(description, "__Mapped__0");
    EXPECT_EQ(mapped.mMappingRoles, uint32_t{ParameterDescriptor::kIsMappingParam});
    ASSERT_EQ(mapped.mDefaultValue.GetSize(), 4u);
    // The default is raw bytes, so it is copied into an integer instead of being read through a
    // cast pointer. An unassigned holder contains -1, not 0.
    int32_t holder = 0;
    std::memcpy(&holder, mapped.mDefaultValue.GetData(), sizeof(holder));
    EXPECT_EQ(holder, -1);
    const auto* zeros = static_cast<const unsigned char*>(Named(description, "Hardware Display").mDefaultValue.GetData());
    // All 32 bytes have to be zero.
    EXPECT_EQ(std::count(zeros, zeros + 32, 0), 32);

    InstrumentParamDesc withoutControllers;
    AddInternal(withoutControllers, false);
    // With no controller names the list still gets one item.
    EXPECT_EQ(ItemsOf(Named(withoutControllers, "MIDI Controller")), std::vector<std::string>{"None"});
}

TEST(ReservedParameters, DeclaredConditionalParameterIsKeptWithOneWarning)
{
    SolvaneTest::LogCapture log;
    InstrumentParamDesc description;
    AddFileParams(description, true, {"CPU"});
    // The reference is used only before AddInternal inserts further parameters. The unit marks the
    // file's own "CPU", so that an automatic one put in its place would be noticed.
    ParameterDescriptor& own = description.GetDescriptor(IdOf(description, "CPU"));
    own.mUnit = "%";
    AddInternal(description, false);

    EXPECT_EQ(IdOf(description, "CPU"), 0x80000000u);
    EXPECT_EQ(Named(description, "CPU").mUnit, "%");
    // Still 16 in all: the declared "CPU" counts as one of them, and the automatic one is skipped,
    // not added under another name.
    EXPECT_EQ(description.GetInternalParamCount(), 16u);
    // The parameter after the skipped one takes the next free id, so no gap is left.
    EXPECT_EQ(IdOf(description, "MIDI Channel"), 0x80000001u);
    EXPECT_EQ(log.Count("description", CLog::kWarning,
                        "Internal parameter CPU is automatically added on the ContentLoader - please remove it from "
                        "the param xml file"),
              1);
    // Only the name the file declared is warned about, not those that were added in the normal
    // way.
    EXPECT_EQ(log.Count("description", CLog::kWarning, "Internal parameter MIDI"), 0);
}

namespace
{
// The two lists go into the VST and the internal group in the order given, which matters because
// the numbered runs are checked by position.
struct MandatoryCase
{
    const char* what;
    std::vector<std::string> vst;
    std::vector<std::string> internal;
    // Only index 0 needs the two controller parameters. The numbered runs are checked at every
    // index tried here.
    uint32_t instrumentIndex;
    bool passes;
    const char* logged; // expected error, or null
};

// Names run from 1 to count. The one at skip gets 1000 added, so skip 64 gives "KeyboardNote1064":
// the length stays right and only the sequence is broken. The default 0 skips nothing, since k
// starts at 1.
std::vector<std::string> NumberedRun(const std::string& stem, int count, int skip = 0)
{
    std::vector<std::string> names;
    for (int k = 1; k <= count; ++k)
        names.push_back(stem + std::to_string(k == skip ? k + 1000 : k));
    return names;
}

// The first list is taken by value, so appending to it leaves the shared kControllers unchanged.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Sounds-off is the one reported when both are missing.
const std::vector<std::string> kControllers = {"VST3_CtrlAllSoundsOff", "VST3_CtrlAllNotesOff"};
constexpr const char* kKeyboardError =
    "[XML] One parameter KeyboardNote is defined - 128 need to be defined to handle the keyboard gui automatically";
}

TEST(ReservedParameters, MandatoryParameterCheck)
{
    // A run has to be complete once one of its names appears, in whichever group it stands. The
    // run of 127 is tried both at the end of the group, where the list stops before the 128th
    // place, and with another parameter in that place. Declaring no keyboard notes at all is
    // accepted.
    const MandatoryCase cases[] = {
        {"controllers only", kControllers, {}, 0, true, nullptr},
        {"no sounds-off controller", {"VST3_CtrlAllNotesOff"}, {}, 0, false,
         "[XML] Cannot find mandatory parameter VST3_CtrlAllSoundsOff"},
        {"neither controller: sounds-off reported first", {}, {}, 0, false,
         "[XML] Cannot find mandatory parameter VST3_CtrlAllSoundsOff"},
        {"no notes-off controller", {"VST3_CtrlAllSoundsOff"}, {}, 0, false,
         "[XML] Cannot find mandatory parameter VST3_CtrlAllNotesOff"},
        {"controllers not needed beyond index 0", {}, {}, 1, true, nullptr},
        {"full keyboard run", Concat(kControllers, NumberedRun("KeyboardNote", 128)), {}, 0, true, nullptr},
        {"internal keyboard run", kControllers, NumberedRun("KeyboardNote", 128), 0, true, nullptr},
        {"127 keyboard notes at the group's end", Concat(kControllers, NumberedRun("KeyboardNote", 127)), {}, 0,
         false, kKeyboardError},
        {"127 keyboard notes then another parameter",
         Concat(Concat(kControllers, NumberedRun("KeyboardNote", 127)), {"Other"}), {}, 0, false, kKeyboardError},
        {"keyboard note out of order", Concat(kControllers, NumberedRun("KeyboardNote", 128, 64)), {}, 0, false,
         kKeyboardError},
        {"keyboard run checked at every index", {}, NumberedRun("KeyboardNote", 12), 2, false, kKeyboardError},
        {"full note colour run", kControllers, NumberedRun("NoteColor", 128), 0, true, nullptr},
        {"short note colour run", kControllers, NumberedRun("NoteColor", 100), 0, false,
         "[XML] One parameter NoteColor is defined"},
    };
    for (const MandatoryCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so the count below covers the messages of this check alone.
        SolvaneTest::LogCapture log;
        InstrumentParamDesc description;
        for (const std::string& name : c.vst)
            AddFileParams(description, false, {name});
        for (const std::string& name : c.internal)
            AddFileParams(description, true, {name});
        EXPECT_EQ(ReservedParameters::CheckVelmoraMandatoryParameterDescriptors(description, c.instrumentIndex),
                  c.passes);
        // A failing case must log its error exactly once. A passing one must log no error of this
        // kind, so a true result with a message would be caught.
        if (c.logged)
            EXPECT_EQ(log.Count("description", CLog::kError, c.logged), 1);
        else
            EXPECT_EQ(log.Count("description", CLog::kError, "[XML]"), 0);
    }
}

TEST(ReservedParameters, MandatoryParametersAreNeitherStoredNorLoaded)
{
    InstrumentParamDesc description;
    AddFileParams(description, false, kControllers);
    AddFileParams(description, true, {"PresetLoading", "Other"});
    // Called for its effect here: besides checking, it changes the flags of the parameters
    // examined below.
    ASSERT_TRUE(ReservedParameters::CheckVelmoraMandatoryParameterDescriptors(description, 0));
    for (const char* name : {"VST3_CtrlAllSoundsOff", "VST3_CtrlAllNotesOff", "PresetLoading"})
    {
        SCOPED_TRACE(name);
        const ParameterDescriptor& d = Named(description, name);
        EXPECT_FALSE(d.HasFlag(Flag::kSavedInState));
        EXPECT_FALSE(d.HasFlag(Flag::kSavedInPreset));
        EXPECT_TRUE(d.HasFlag(Flag::kIgnoreOnLoad));
        // The check clears the two saving flags and sets kIgnoreOnLoad, but must leave the other
        // flags alone, so the parameters can still be assigned to a controller.
        EXPECT_TRUE(d.HasFlag(Flag::kMidiAssignable));
    }
    // A parameter the check does not know keeps exactly the default flags.
    EXPECT_EQ(Named(description, "Other").mFlags, ParameterDescriptor::kDefaultFlags);

    // Beyond instrument index 0 the controllers keep their flags; "PresetLoading" is fixed anyway.
    InstrumentParamDesc second;
    // A new description, because the check has already changed the flags in the first one.
    AddFileParams(second, false, kControllers);
    AddFileParams(second, true, {"PresetLoading"});
    ASSERT_TRUE(ReservedParameters::CheckVelmoraMandatoryParameterDescriptors(second, 1));
    EXPECT_EQ(Named(second, "VST3_CtrlAllNotesOff").mFlags, ParameterDescriptor::kDefaultFlags);
    EXPECT_TRUE(Named(second, "PresetLoading").HasFlag(Flag::kIgnoreOnLoad));
}
