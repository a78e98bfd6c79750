/*
 * Checks a container of parameter descriptors that keeps two separately numbered groups, VST and
 * internal, told apart by the top bit of the local id: 1 is the second VST parameter, 0x80000001
 * the second internal one. Descriptors are added under a group, a name unique across both groups
 * and an id, then reached by id, by name or through lists and maps derived from their contents.
 * Depending on the method, a failure shows as an exception, as a logged error with the empty
 * descriptor, or as a false return, and the tests pin down which.
 */
#include "wrapperlib/src/Params/InstrumentParamDesc.h"

#include "basictools/CException.h"
#include "common/LogCapture.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include <gtest/gtest.h>

#include <string>

using Velmora::CException;
using Velmora::WrapperLib::InstrumentParamDesc;
using Velmora::WrapperLib::ParameterDescriptor;
using Kind = InstrumentParamDesc::Kind;

namespace
{
ParameterDescriptor Named(const std::string& name)
{
    ParameterDescriptor descriptor;
    descriptor.mName = name;
    descriptor.mDisplayName = name;
    return descriptor;
}

// Turns an exception into its text so that a test can check the wording. A call that throws
// nothing yields a placeholder, which makes a comparison with an expected message fail visibly
// instead of passing on an empty string.
std::string MessageOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    return "(nothing thrown)";
}

// Three VST parameters (Cutoff, Resonance, AllNotesOff) and three internal ones.
class InstrumentParamDescFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // Ids are handed out in the order of the names, so Cutoff is 0, Resonance 1 and the
        // notes-off controller 2.
        uint32_t vst = 0;
        for (const char* name : {"Cutoff", "Resonance", "VST3_CtrlAllNotesOff"})
            desc.AddDescriptor(Kind::Vst, Named(name), vst++);
        // The internal group counts from zero again; the top bit is added on registration, which
        // makes Mono 0x80000002.
        uint32_t internal = 0;
        for (const char* name : {"GUI Visible", "PresetLoading", "Mono"})
            desc.AddDescriptor(Kind::Internal, Named(name), 0x80000000u | internal++);
    }

    InstrumentParamDesc desc;
};
}

TEST(ParameterDescriptor, DefaultsAndFlagBits)
{
    const ParameterDescriptor d;
    // Bits 0, 1 and 16 are on by default; the three positive flag checks below cover them.
    EXPECT_EQ(d.mFlags, 0x10003u);
    EXPECT_TRUE(d.HasFlag(ParameterDescriptor::kSavedInState));
    EXPECT_TRUE(d.HasFlag(ParameterDescriptor::kSavedInPreset));
    EXPECT_TRUE(d.HasFlag(ParameterDescriptor::kMidiAssignable));
    EXPECT_FALSE(d.HasFlag(ParameterDescriptor::kSavedInPreferencesFile));
    EXPECT_EQ(d.mHostFlags, 1);
    EXPECT_EQ(d.mNbMappings, 1);
    EXPECT_EQ(d.mMappedSlot, -1);
    EXPECT_EQ(d.mEngineParamIndex, -1);
    EXPECT_TRUE(d.mSendToEngine);
    EXPECT_FLOAT_EQ(d.mDefaultValue.GetFloat(), 0.5f);
    EXPECT_FLOAT_EQ(d.mResetValue, 0.5f);
    EXPECT_EQ(d.GetItemCount(), 0u);
    // Compares addresses, not contents: a descriptor without a list hands out the one shared empty
    // list.
    EXPECT_EQ(&d.GetItemList(), &Velmora::WrapperLib::ParamItemList::Empty());
    EXPECT_FLOAT_EQ(d.mMapping.ToPlain(0.25f), 0.25f);

    ParameterDescriptor e;
    e.SetFlag(ParameterDescriptor::kRealTimeMidi, true);
    e.SetFlag(ParameterDescriptor::kSavedInState, false);
    // Clearing bit 0 and setting bit 17 leaves 0x30002, so each call changes its own bit and keeps
    // the others.
    EXPECT_EQ(e.mFlags, 0x10003u - 1u + (1u << 17));
    e.SetFlag(1u << 20, true); // beyond the 18 bits: ignored
    EXPECT_EQ(e.mFlags & ~ParameterDescriptor::kFlagMask, 0u);
}

TEST_F(InstrumentParamDescFixture, DuplicateNameIsRefusedAndTheFirstStays)
{
    ParameterDescriptor second = Named("Cutoff");
    second.mUnit = "Hz";
    // Id 3 is the next free one, so the name alone can be the reason for the refusal.
    const std::string message = MessageOf([&] { desc.AddDescriptor(Kind::Vst, second, 3); });
    // Searching backwards from position 0 can match only at the start, so this is a "begins with"
    // test; the rest of the message is left open.
    EXPECT_EQ(message.rfind("Cutoff: duplicate parameter name.", 0), 0u) << message;
    EXPECT_EQ(desc.GetVstParamCount(), 3u);
    // The empty unit shows that the refused descriptor, which had "Hz", did not overwrite the
    // stored one.
    EXPECT_EQ(desc.GetDescriptor(0).mUnit, "");
    // The same name among the internal parameters clashes too.
    EXPECT_NE(MessageOf([&] { desc.AddDescriptor(Kind::Internal, Named("Resonance"), 0x80000003u); })
                  .find(": duplicate parameter name."),
              std::string::npos);
    EXPECT_EQ(desc.GetInternalParamCount(), 3u);
}

TEST_F(InstrumentParamDescFixture, LookupsByLocalIdAndName)
{
    EXPECT_EQ(desc.GetDescriptor(1).mName, "Resonance");
    EXPECT_EQ(desc.GetDescriptor(0x80000002u).mName, "Mono");

    uint32_t id = 0;
    EXPECT_TRUE(desc.FindParamIdByName("PresetLoading", id));
    EXPECT_EQ(id, 0x80000001u);
    EXPECT_FALSE(desc.FindParamIdByName("cutoff", id)); // exact case
    // This lookup returns an optional instead of filling an argument, so index 0 cannot be
    // mistaken for "not found".
    EXPECT_EQ(desc.FindParamIndexByName("VST3_CtrlAllNotesOff"), 2u);
    EXPECT_FALSE(desc.FindParamIndexByName("Missing").has_value());
}

TEST_F(InstrumentParamDescFixture, OutOfRangeLookupsLogAndReturnTheEmptyDescriptor)
{
    SolvaneTest::LogCapture log;
    // The const reference selects the read-only overload, which returns the shared empty
    // descriptor itself on failure and so allows the address comparison.
    const InstrumentParamDesc& constDesc = desc;
    EXPECT_EQ(&constDesc.GetDescriptor(0x80000003u), &desc.GetEmptyDescriptor());
    EXPECT_EQ(log.Count("internal", CLog::kError, "out of range internal param idx "), 1);
    // The logged index has the top bit removed: 0x80000003 is reported as 3, which equals the
    // group's size and is the first index past its end.
    EXPECT_EQ(log.Count("internal", CLog::kError, "[LOG] ## param_idx = 3"), 1);
    EXPECT_EQ(log.Count("internal", CLog::kError, "[LOG] ## mInternalParamDescriptors.size() = 3"), 1);

    EXPECT_EQ(&constDesc.GetDescriptor(7), &desc.GetEmptyDescriptor());
    EXPECT_EQ(log.Count("internal", CLog::kError, "out of range vst param id "), 1);
    EXPECT_EQ(log.Count("internal", CLog::kError, "[LOG] ## inId = 7"), 1);

    // Writing through a failed writable look-up leaves the shared empty descriptor alone.
    desc.GetDescriptor(9).mName = "scribbled";
    EXPECT_EQ(desc.GetEmptyDescriptor().mName, "");

    // Mandatory parameters are stricter than ordinary ones: a bad id throws instead of falling
    // back to the empty descriptor.
    EXPECT_EQ(MessageOf([&] { desc.GetDescriptorForVelmoraMandatoryParameter(0x80000009u); })
                  .rfind("GetDescriptorForVelmoraMandatoryParameter", 0),
              0u);
    EXPECT_EQ(desc.GetDescriptorForVelmoraMandatoryParameter(0x80000000u).mName, "GUI Visible");
}

TEST(InstrumentParamDesc, ListsFollowMappingRolesPreferencesAndVersions)
{
    InstrumentParamDesc desc;
    ParameterDescriptor both = Named("Both");
    both.mMappingRoles = ParameterDescriptor::kMappable;
    both.SetFlag(ParameterDescriptor::kSavedInPreferencesFile, true);
    ParameterDescriptor versioned = Named("Versioned");
    // A descriptor joins the versioned list by having mappings in this vector; no flag is set for
    // it.
    versioned.mVersionedMappings.resize(2);
    desc.AddDescriptor(Kind::Vst, Named("Plain"), 0);
    desc.AddDescriptor(Kind::Vst, both, 1);
    desc.AddDescriptor(Kind::Internal, std::move(versioned), 0x80000000u);
    // Many more: the stored references above must not move.
    for (uint32_t i = 2; i < 600; ++i)
        desc.AddDescriptor(Kind::Vst, Named("P" + std::to_string(i)), i);

    // Exactly one entry also proves that "Plain" and the numbered parameters, which have no role,
    // stay out.
    ASSERT_EQ(desc.GetMappingRoleDescriptors().size(), 1u);
    EXPECT_EQ(desc.GetMappingRoleDescriptors()[0].first, 1u);
    // The list holds the address of the stored descriptor, taken when it was added. After 598
    // further additions it must still equal a fresh lookup, so the storage may not relocate its
    // elements as it grows.
    EXPECT_EQ(desc.GetMappingRoleDescriptors()[0].second, &desc.GetDescriptor(1));
    ASSERT_EQ(desc.GetPreferencesDescriptors().size(), 1u);
    EXPECT_EQ(desc.GetPreferencesDescriptors()[0].second->mName, "Both");
    ASSERT_EQ(desc.GetVersionedMappingDescriptors().size(), 1u);
    EXPECT_EQ(desc.GetVersionedMappingDescriptors()[0], &desc.GetDescriptor(0x80000000u));
}

TEST_F(InstrumentParamDescFixture, HostAndChannelControllers)
{
    // The capture gets a log configuration naming the midi category at info level, the level of
    // the message counted below.
    SolvaneTest::LogCapture log("LogInRelease 1\nmidi info\n");
    desc.AddHostControllerParam("VST3_CtrlAllNotesOff", 123);
    desc.AddHostControllerParam("Unknown", 64); // changes nothing
    const ParameterDescriptor& d = desc.GetDescriptor(2);
    // Registering a host controller clears both the host flags, 1 by default, and the
    // MIDI-assignable bit, which is also on by default.
    EXPECT_EQ(d.mHostFlags, 0);
    EXPECT_FALSE(d.HasFlag(ParameterDescriptor::kMidiAssignable));
    EXPECT_EQ(desc.GetHostControllerMap().size(), 1u);

    int32_t controller = -1;
    // The return value works like an error code: 0 means found and fills the controller number, 1
    // means not found and logs the parameter id.
    EXPECT_EQ(desc.FindHostControllerOfParam(2, controller), 0);
    EXPECT_EQ(controller, 123);
    EXPECT_EQ(desc.FindHostControllerOfParam(0, controller), 1);
    EXPECT_EQ(log.Count("midi", CLog::kInfo,
                        "BaseController::getMidiControllerAssignment : cannot found steinberg id for parameter0"),
              1);

    desc.AddChannelControllerParam("Cutoff", -1, 74);
    desc.AddChannelControllerParam("Mono", 3, 1);
    desc.AddChannelControllerParam("Nothing", 3, 2);
    const auto& channels = desc.GetChannelControllerMap();
    ASSERT_EQ(channels.size(), 2u);
    // Entries are keyed by channel and controller together and give the full local id, top bit
    // included for internal parameters. The unknown name adds nothing, hence two entries from
    // three calls.
    EXPECT_EQ(channels.at({-1, 74}), 0u);
    EXPECT_EQ(channels.at({3, 1}), 0x80000002u);
}

TEST_F(InstrumentParamDescFixture, EngineBindingAndSendFlag)
{
    SolvaneTest::LogCapture log;
    EXPECT_TRUE(desc.SetDescriptorPlugInsBinding(1, 42));
    EXPECT_TRUE(desc.SetDescriptorPlugInsBinding(0x80000001u, 217));
    EXPECT_EQ(desc.GetDescriptor(1).mEngineParamIndex, 42);
    // Binding works in both directions: the descriptor stores the engine index, and the engine
    // index leads back to the local id.
    EXPECT_EQ(desc.FindLocalIdByEngineIndex(217), 0x80000001u);
    EXPECT_FALSE(desc.FindLocalIdByEngineIndex(5).has_value());

    EXPECT_FALSE(desc.SetDescriptorPlugInsBinding(0x80000005u, 3));
    EXPECT_EQ(log.Count("parameters", CLog::kError, "out of range internal param index "), 1);
    EXPECT_EQ(log.Count("parameters", CLog::kError, "InstrumentParamDesc::SetDescriptorPlugInsBinding ] "), 1);
    EXPECT_EQ(log.Count("parameters", CLog::kError, "[LOG] ## param_index = 5"), 1);
    EXPECT_FALSE(desc.SetDescriptorPlugInsBinding(3, 3));
    EXPECT_EQ(log.Count("parameters", CLog::kError, "out of range vst param index "), 1);
    // Both refused bindings used engine index 3, so finding nothing here shows that a failure
    // leaves no half-made reverse entry.
    EXPECT_FALSE(desc.FindLocalIdByEngineIndex(3).has_value());

    EXPECT_TRUE(desc.SetShouldBeSentToEngine(0));
    // A successful call turns the flag from its default of true to false.
    EXPECT_FALSE(desc.GetDescriptor(0).mSendToEngine);
    EXPECT_FALSE(desc.SetShouldBeSentToEngine(0x80000003u));
    // The capture spans the whole test, so this count includes the message from the failed binding
    // above; the method name in the next check tells the two apart.
    EXPECT_EQ(log.Count("parameters", CLog::kError, "out of range internal param index "), 2);
    EXPECT_EQ(log.Count("parameters", CLog::kError, "InstrumentParamDesc::SetShouldBeSentToEngine ] "), 1);
}

TEST(InstrumentParamDesc, FirstMidiHelperUnsetLogsTheAssertion)
{
    SolvaneTest::LogCapture log;
    InstrumentParamDesc desc;
    // All bits set marks the index as unset. Reading it then logs but still returns the marker, so
    // a caller has to be ready for that value.
    EXPECT_EQ(desc.GetFirstMIDICCHelperVstIndex(), 0xFFFFFFFFu);
    EXPECT_EQ(log.Count("internal", CLog::kError, "assert fail  => mFirstMIDIHelper != static_cast<uint32_t>(~0)"), 1);
    EXPECT_EQ(log.Count("internal", CLog::kError, "First midi helper index is not initialized"), 1);

    desc.SetFirstMIDICCHelperVstIndex(300);
    EXPECT_EQ(desc.GetFirstMIDICCHelperVstIndex(), 300u);
    // Both texts counted above belong to this single line, and reading the index once it is set
    // adds no other.
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(InstrumentParamDesc, ItemListsAndCustomMappingsAreOwned)
{
    InstrumentParamDesc desc;
    ParameterDescriptor d = Named("Wave");
    // Creates the list and attaches it to the descriptor in one step; the descriptor only points
    // to it, so an item added through the reference shows up in its count.
    Velmora::WrapperLib::ParamItemList& list = desc.NewItemList(d);
    list.AddItem("Saw", 0);
    EXPECT_EQ(d.mItemList, &list);
    EXPECT_EQ(d.GetItemCount(), 1u);
    EXPECT_NE(&desc.NewItemList(), &list);

    using Velmora::MappingTools::TablePotardMapping;
    EXPECT_TRUE(desc.AddCustomMapping("curve", std::make_unique<TablePotardMapping>(std::vector<float>{0.f, 2.f})));
    // A name already taken is refused and the first mapping stays, which the maximum of 2 rather
    // than 5 confirms below.
    EXPECT_FALSE(desc.AddCustomMapping("curve", std::make_unique<TablePotardMapping>(std::vector<float>{5.f})));
    ASSERT_NE(desc.FindCustomMapping("curve"), nullptr);
    EXPECT_FLOAT_EQ(desc.FindCustomMapping("curve")->GetMaxValue(), 2.f);
    EXPECT_EQ(desc.FindCustomMapping("other"), nullptr);
}
