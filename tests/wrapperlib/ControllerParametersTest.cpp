// The plug-in object's parameters as its description makes them: what a host sees after
// initialize, the parts' parameter lists, the reserved roles found by name, the routing of the
// host's controller parameters to the parts, and the registration of parameter listeners.
#include "ControllerTestRig.h"

#include "common/LogCapture.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InternalParam.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/Params/VstParam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

using namespace Velmora::WrapperLib;
using namespace SolvaneTest;
using Steinberg::Vst::ParameterInfo;

namespace
{
// Keeps the low byte of each UTF-16 unit, so the result is right for plain ASCII names only. The
// loop has no length limit and relies on the terminating zero.
std::string Text(const Steinberg::Vst::TChar* text)
{
    std::string out;
    for (; *text != 0; ++text)
        out += static_cast<char>(*text);
    return out;
}

// Stores the ids rather than a bare count, so comparing the vector shows which parameter notified,
// how often and in what order. The vector has no lock: the edits run on the message thread and the
// test reads it after that call.
class CountingListener : public IParamListener
{
public:
    void ParamChangedNotification(uint32_t id, const ParamValue*, uint32_t) override { mIds.push_back(id); }
    std::vector<uint32_t> mIds;
};
}

TEST(ControllerParameters, TheHostSeesEveryHostParameterOfTheDescriptionInItsOrder)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    Steinberg::Vst::IEditController& host = rig.Controller();
    const InstrumentParamDesc& description = rig.Controller().GetParamDescriptors().GetInstrumentParamDesc(0);

    // Rows read from the instrument's description file by hand, and the reserved host
    // parameters the loader adds after the file's own.
    struct Row
    {
        const char* mName;
        // A negative value in this field or in the two below means the row makes no claim about
        // it, and the check for that field is skipped.
        int32_t mFlags;
        // The number of steps between values, one less than the number of items: PITCH_BEND_RANGE
        // with 12 items has 11.
        int32_t mStepCount;
        // Normalised. For a stepped parameter it is the item's index over the step count, so item
        // 6 of PITCH_BEND_RANGE is 6 / 11, about 0.545.
        double mDefault;
    } rows[] = {
        {"SYNTH_MODE", ParameterInfo::kCanAutomate, 2, 0.0},
        {"VOLUME_GENERAL", ParameterInfo::kCanAutomate, 0, 0.5},
        {"CUTOFF_FILTER", ParameterInfo::kCanAutomate, 0, -1.0},
        {"PITCH_BEND_RANGE", ParameterInfo::kCanAutomate, 11, 6.0 / 11.0},
        {"VST3_PitchBend", 0, 0, 0.5}, // reaches the plug-in through MIDI mapping, not automation
        {"Panic", 0, 0, 0.0},
        {"Browse Preset", -1, -1, -1.0},
    };
    // Marks the rows that were met. Without it a row whose name matches no parameter would never
    // be compared, and the test would still pass.
    std::vector<bool> seen(std::size(rows), false);

    const std::size_t count = description.GetVstParamCount();
    // Guards against a description that loaded nearly empty, for which the loop below would pass
    // with almost nothing checked.
    ASSERT_GT(count, 100u);
    // Must hold before the loop, which uses the host's index to fetch the descriptor as well.
    ASSERT_EQ(host.getParameterCount(), static_cast<int32_t>(count));
    for (int32_t i = 0; i < host.getParameterCount(); ++i)
    {
        ParameterInfo info{};
        ASSERT_EQ(host.getParameterInfo(i, info), Steinberg::kResultOk);
        const ParameterDescriptor& d = description.GetDescriptor(static_cast<uint32_t>(i));
        // Adds the parameter's name to any failure in this pass; the index alone would say little
        // among more than a hundred parameters.
        SCOPED_TRACE(d.mName);
        EXPECT_EQ(info.id, static_cast<Steinberg::Vst::ParamID>(i)) << "host ids are positions in the description";
        // Hosts show the display name; the name, the parameter's key, is the short title.
        EXPECT_EQ(Text(info.title), d.mDisplayName.empty() ? d.mName : d.mDisplayName);
        EXPECT_EQ(Text(info.shortTitle), d.mName);
        EXPECT_EQ(info.flags, d.mHostFlags);
        // In VST 3 a step count of 0 means continuous, so parameters without items report 0, and
        // those with n items report n - 1.
        EXPECT_EQ(info.stepCount, d.mHasItems ? static_cast<int32_t>(d.GetItemCount()) - 1 : 0);
        // The unit is in each value's text, where it scales with the value.
        EXPECT_EQ(Text(info.units), "");
        EXPECT_EQ(info.unitId, d.mHostUnitId);
        // Defaults of another type have no float to compare, so both checks below are left out for
        // them.
        if (d.mDefaultValue.IsFloat())
        {
            // The default as described, within the normalised range the host takes (the MIDI
            // helpers' -1, no value yet, shows as 0).
            EXPECT_FLOAT_EQ(static_cast<float>(info.defaultNormalizedValue),
                            std::clamp(d.mDefaultValue.GetFloat(), 0.0f, 1.0f));
            // Nothing has edited a parameter yet, so the current value must still equal the
            // default just checked.
            EXPECT_FLOAT_EQ(static_cast<float>(host.getParamNormalized(info.id)),
                            std::clamp(d.mDefaultValue.GetFloat(), 0.0f, 1.0f))
                << "starts at its default";
        }
        for (std::size_t r = 0; r < std::size(rows); ++r)
        {
            // Matched on the short title because the title may hold the display name instead of
            // the key.
            if (Text(info.shortTitle) != rows[r].mName)
                continue;
            seen[r] = true;
            if (rows[r].mFlags >= 0)
            {
                EXPECT_EQ(info.flags, rows[r].mFlags);
            }
            if (rows[r].mStepCount >= 0)
            {
                EXPECT_EQ(info.stepCount, rows[r].mStepCount);
            }
            if (rows[r].mDefault >= 0.0)
            {
                // The tolerance absorbs single-precision rounding: 6 / 11 has no exact binary
                // form.
                EXPECT_NEAR(info.defaultNormalizedValue, rows[r].mDefault, 1e-6);
            }
        }
    }
    for (std::size_t r = 0; r < std::size(rows); ++r)
        EXPECT_TRUE(seen[r]) << rows[r].mName;
    EXPECT_EQ(rig.Id("SYNTH_MODE"), 0u) << "the file's first parameter";

    // Internal parameters never reach the host's list.
    for (const char* internal : {"NBR_VOICES", "PresetLoading", "MIDI Channel", "KeyboardNote1"})
    {
        const uint32_t id = rig.Id(internal);
        // An unresolved name would make the two checks below speak about no parameter at all, so
        // the test stops here.
        ASSERT_NE(id, ParamIds::kNoParam) << internal;
        EXPECT_TRUE(InternalParamIds::IsInternalParam(id)) << internal;
        // The host-side parameter container is asked directly, which covers lookup by id as well
        // as the indexed list walked above.
        EXPECT_EQ(rig.Controller().getParameterObject(id), nullptr) << internal;
    }
    EXPECT_EQ(rig.Controller().GetSlot(0).mInternalParameters.size(), description.GetInternalDescriptors().size());
}

TEST(ControllerParameters, ReservedRolesAreFoundByNameAndMissingOnesAreReported)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    // A fatal assertion inside this lambda returns from the lambda only, not from the test.
    rig.OnMessageThread([&] {
        // Present in the instrument: the keyboard notes (internal), the MIDI channel, preset
        // browsing. The parts hold no instrument here, so every role of theirs is missing.
        ParamInterface* keys = c.GetReservedParamInterface(0, 0);
        // The pointer form answers null for a missing role, as the end of this test shows, so it
        // is checked before use.
        ASSERT_NE(keys, nullptr);
        EXPECT_EQ(keys->GetName(), "KeyboardNote1");
        EXPECT_EQ(keys->GetId(), rig.Id("KeyboardNote1"));
        EXPECT_TRUE(InternalParamIds::IsInternalParam(keys->GetId()));

        // A role number has meaning only together with its table: 5 is the MIDI Channel among the
        // internal roles and Browse Preset among the host ones.
        EXPECT_TRUE(c.HasReservedInternalParam(5, 0));
        EXPECT_EQ(c.GetReservedInternalParamInterface(5, 0).GetName(), "MIDI Channel");
        EXPECT_TRUE(c.HasReservedVstParam(5, 0));
        EXPECT_EQ(c.GetReservedVstParamInterface(5, 0).GetName(), "Browse Preset");

        struct Missing
        {
            // Chooses the table: true asks the host-parameter lookups, false the internal ones.
            bool mVst;
            uint32_t mRole;
            uint32_t mSlot;
            // The whole exception text, compared exactly. The row for role 21 has two spaces in a
            // row because the name placed in its message is empty.
            const char* mMessage;
        } missing[] = {
            {true, 0, 2, "ParamInterface for reserved vst MPE_PitchBend_0 not found"},
            {false, 15, 1, "ParamInterface for reserved internal PolyLimiter not found"},
            {true, 5, 1, "ParamInterface for reserved vst Browse Preset not found"},
            {false, 5, 2, "ParamInterface for reserved internal MIDI Channel not found"},
            {true, 21, 0, "ParamInterface for reserved vst  not found"},
            {false, 3, 3, "ParamInterface for reserved internal CurrentParamIdSelectedForMidiCCAssignment not found"},
        };
        for (const Missing& m : missing)
        {
            SCOPED_TRACE(m.mMessage);
            // The query must agree with the throwing lookup below: callers can ask first and avoid
            // the exception.
            EXPECT_FALSE(m.mVst ? c.HasReservedVstParam(m.mRole, m.mSlot) : c.HasReservedInternalParam(m.mRole, m.mSlot));
            try
            {
                if (m.mVst)
                    c.GetReservedVstParamInterface(m.mRole, m.mSlot);
                else
                    c.GetReservedInternalParamInterface(m.mRole, m.mSlot);
                // Reached only when the lookup returned, which for these rows is itself the
                // failure.
                ADD_FAILURE() << "no exception";
            }
            catch (const std::out_of_range& e)
            {
                EXPECT_STREQ(e.what(), m.mMessage);
            }
        }
        // The same kind of miss through the pointer form gives null and no exception.
        EXPECT_EQ(c.GetReservedParamInterface(40, 0), nullptr) << "MPE_Enabled";
        EXPECT_EQ(c.GetReservedParamInterface(0, 1), nullptr) << "an empty part";
        EXPECT_EQ(c.GetReservedParamInterface(47, 0), nullptr);
    });
}

TEST(ControllerParameters, APartIsBuiltFromItsInstrumentAndEmptiedWithout)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    // Both counts are taken before any part is built, so they describe slot 0 alone and serve as
    // the reference for the parts made from the same description.
    const std::size_t hostCount = static_cast<std::size_t>(c.getParameterCount());
    const std::size_t internalCount = c.GetSlot(0).mInternalParameters.size();
    rig.OnMessageThread([&] {
        ASSERT_TRUE(c.CreateAndAddAllParameters(1, 0));
        ASSERT_TRUE(c.CreateAndAddAllParameters(2, 0));
    });
    const auto& part = c.GetSlot(1);
    ASSERT_EQ(part.mVstParameters.size(), hostCount);
    ASSERT_EQ(part.mInternalParameters.size(), internalCount);
    // A part's host-style id is slot * 1,000,000 plus the position: position 5 in slot 1 is
    // 1,000,005.
    for (std::size_t i = 0; i < hostCount; ++i)
        ASSERT_EQ(part.mVstParameters[i]->GetId(), 1'000'000u + i);
    // Internal ids use the same scheme with the top bit set on top, so position 5 in slot 1 is
    // 0x80000000 + 1,000,005.
    for (std::size_t i = 0; i < internalCount; ++i)
        ASSERT_EQ(part.mInternalParameters[i]->GetId(), 0x80000000u + 1'000'000u + i);
    EXPECT_EQ(c.getParameterCount(), static_cast<int32_t>(hostCount)) << "the host sees slot 0 alone";
    EXPECT_EQ(rig.Id("MIDI Channel", 1), rig.Id("MIDI Channel") + 1'000'000u);
    // The table holds signed 32-bit values with -1 for no parameter. Internal ids have the top bit
    // set and read as negative there, so the expected id is cast, and a test for "below zero"
    // would not mean "missing".
    EXPECT_EQ(c.GetReservedIds().Get(ReservedIdTables::kReservedInternal, 5, 1),
              static_cast<int32_t>(rig.Id("MIDI Channel", 1)));
    // The host's Panic reaches both parts' own Panic.
    std::vector<uint32_t> panicTargets = c.GetSlotTransferMap().GetTargets(rig.Id("Panic"));
    // Sorted because the order of the targets is not part of what is checked; slot 1's id is the
    // smaller one.
    std::sort(panicTargets.begin(), panicTargets.end());
    EXPECT_EQ(panicTargets, (std::vector<uint32_t>{rig.Id("Panic", 1), rig.Id("Panic", 2)}));

    // Part 2 without an instrument: nothing left, no role, nothing routed there.
    rig.OnMessageThread([&] { ASSERT_TRUE(c.CreateAndAddAllParameters(2, std::nullopt)); });
    EXPECT_TRUE(c.GetSlot(2).mVstParameters.empty());
    EXPECT_TRUE(c.GetSlot(2).mInternalParameters.empty());
    for (ReservedIdTables::Table table :
         {ReservedIdTables::kReserved, ReservedIdTables::kReservedVst, ReservedIdTables::kReservedInternal})
        for (uint32_t role = 0; role < ReservedIdTables::Count(table); ++role)
            ASSERT_EQ(c.GetReservedIds().Get(table, role, 2), -1) << role;
    // Entries aimed at the emptied slot may stay in the map, but they must no longer carry a
    // target id.
    for (const auto& [key, entry] : c.GetSlotTransferMap().GetEntries())
    {
        if (entry.mTargetSlot == 2)
        {
            EXPECT_FALSE(entry.mTargetId) << key;
        }
    }
    // Part 1's route must survive the emptying of part 2.
    EXPECT_EQ(c.GetSlotTransferMap().GetTargets(rig.Id("Panic")), std::vector<uint32_t>{rig.Id("Panic", 1)});

    // A slot beyond the table changes nothing; rebuilding slot 0 gives the host the same ids.
    rig.OnMessageThread([&] {
        // The table has slots 0 to 2, so 3 is the first index outside it.
        EXPECT_FALSE(c.CreateAndAddAllParameters(3, 0));
        ASSERT_TRUE(c.CreateAndAddAllParameters(0));
    });
    EXPECT_EQ(c.GetSlot(1).mVstParameters.size(), hostCount);
    // A rebuild that appended to the old list instead of replacing it would show up here as a
    // larger count.
    ASSERT_EQ(c.getParameterCount(), static_cast<int32_t>(hostCount));
    for (int32_t i = 0; i < c.getParameterCount(); ++i)
    {
        ParameterInfo info{};
        c.getParameterInfo(i, info);
        ASSERT_EQ(info.id, static_cast<uint32_t>(i));
    }
    EXPECT_EQ(rig.Id("SYNTH_MODE"), 0u);
}

TEST(ControllerParameters, ListenersGetRegistrationNumbersFromTenInStepsOfTwo)
{
    // The logger is replaced before the rig's threads start and outlives them: its timers log.
    LogCapture log;
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    // Registered by raw pointer and destroyed before the rig, since locals go in reverse order.
    // Both listeners are therefore unregistered at the end of the test.
    CountingListener a;
    CountingListener b;
    const uint32_t cutoff = rig.Id("CUTOFF_FILTER");
    const uint32_t resonance = rig.Id("RESONANCE_FILTER");
    ASSERT_NE(resonance, ParamIds::kNoParam);
    rig.OnMessageThread([&] {
        // PolyLimiter-free instrument: the controller took no number before these.
        EXPECT_EQ(c.AddParamListener(cutoff, &a), 10u);
        EXPECT_EQ(c.AddParamListener(cutoff, &b), 12u);
        // The id matches no parameter, yet the call uses up a number, so the next one handed out
        // is 16 and not 14.
        EXPECT_EQ(c.AddParamListener(ParamIds::kNoParam - 5, &b), 14u) << "a number even without a parameter";
        // Draws from the same sequence as the registrations without registering anything.
        EXPECT_EQ(c.TakeListenerSourceId(), 16u);

        c.ChangeRegisteredController(&a, cutoff, resonance);
        // The source given here, 2, is none of the numbers handed out above, so neither edit comes
        // from one of the listeners.
        c.performEdit(2, cutoff, ParamValue::FromFloat(0.25f));
        c.performEdit(2, resonance, ParamValue::FromFloat(0.75f));
    });
    // Whole-vector equality also proves that the cutoff edit no longer reached this listener and
    // that the resonance edit notified it once.
    EXPECT_EQ(a.mIds, std::vector<uint32_t>{resonance}) << "moved to the resonance";
    EXPECT_EQ(b.mIds, std::vector<uint32_t>{cutoff});
    // The baseline for the counts at the end: adding a listener to the unknown id above logged no
    // such error.
    EXPECT_EQ(log.Count("internal", CLog::kError, "param != nullptr"), 0);
    EXPECT_EQ(log.Count("ChangeRegisteredController: must be registered previously", CLog::kError, "was_registered"), 0);

    rig.OnMessageThread([&] {
        // Unlike adding, removing from an id without a parameter is expected to log an error,
        // counted below.
        c.RemoveParamListener(ParamIds::kNoParam - 5, &b);
        // b was registered on the cutoff, never on the resonance, so there is no registration to
        // move and the call is expected to report it.
        c.ChangeRegisteredController(&b, resonance, cutoff);
        // This removal and the next undo real registrations and must add nothing to either error
        // count.
        c.RemoveParamListener(cutoff, &b);
        c.RemoveParamListener(resonance, &a);
    });
    EXPECT_EQ(log.Count("internal", CLog::kError, "param != nullptr"), 1);
    EXPECT_EQ(log.Count("ChangeRegisteredController: must be registered previously", CLog::kError, "was_registered"), 1);
}

TEST(ControllerParameters, APartReadsTheActionsFileOfItsInstrument)
{
    // A part instrument that links its two filter parameters; a second one whose file stops at
    // an unknown element.
    const std::string linked = R"(<rootnode>
        <param_linked><param name="CUTOFF_FILTER"/><param name="RESONANCE_FILTER"/></param_linked>
      </rootnode>)";
    // The second link stands after the unknown element, so the number of actions kept tells
    // whether reading stopped there.
    const std::string broken = R"(<rootnode>
        <param_linked><param name="CUTOFF_FILTER"/><param name="RESONANCE_FILTER"/></param_linked>
        <frobnicate/>
        <param_linked><param name="CUTOFF_FILTER"/><param name="VOLUME_GENERAL"/></param_linked>
      </rootnode>)";
    // The names follow the pattern of instrument name plus "_actions.xml"; the same instrument
    // names are passed to CreateAndAddAllParamActions below.
    ControllerRig rig({{"Linked Part_actions.xml", linked}, {"Broken Part_actions.xml", broken}});
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    EXPECT_TRUE(c.GetSlot(0).mActions.mActions.empty()) << "the instrument's own file declares none";

    rig.OnMessageThread([&] {
        // The parts get their parameters first, because the links in the actions files refer to
        // parameters by name.
        ASSERT_TRUE(c.CreateAndAddAllParameters(1, 0));
        ASSERT_TRUE(c.CreateAndAddAllParameters(2, 0));
        c.CreateAndAddAllParamActions(1, "Linked Part");
        c.CreateAndAddAllParamActions(2, "Missing Part");
    });
    EXPECT_EQ(c.GetSlot(1).mActions.mActions.size(), 1u);
    EXPECT_TRUE(c.GetSlot(2).mActions.mActions.empty()) << "no file, no action";
    EXPECT_TRUE(c.GetSlot(0).mActions.mActions.empty());

    // The link acts on part 1's own parameters, not on slot 0's.
    rig.OnMessageThread([&] { c.performEdit(2, rig.Id("CUTOFF_FILTER", 1), ParamValue::FromFloat(0.33f)); });
    // Only part 1's cutoff was edited, so this value can have come through the link alone.
    EXPECT_FLOAT_EQ(rig.Value(rig.Id("RESONANCE_FILTER", 1)), 0.33f);
    EXPECT_NE(rig.Value(rig.Id("RESONANCE_FILTER")), 0.33f);

    // Filled on the message thread and checked after the call; it stays empty if nothing is
    // thrown.
    std::string error;
    rig.OnMessageThread([&] {
        try
        {
            c.CreateAndAddAllParamActions(2, "Broken Part");
        }
        catch (const std::exception& e)
        {
            error = e.what();
        }
        // A slot outside the table: the call must return quietly, as an exception here would not
        // be caught in this lambda.
        c.CreateAndAddAllParamActions(3, "Linked Part");
    });
    // Searching backwards from position 0 tests for a prefix only, so text may follow the
    // element's name. An empty string gives npos and fails too.
    EXPECT_EQ(error.rfind("Unknown action: frobnicate", 0), 0u) << error;
    // One action is the link before the unknown element; two would mean that reading went on past
    // it.
    EXPECT_EQ(c.GetSlot(2).mActions.mActions.size(), 1u) << "what was read before the fault stays";
}

// The named positions that code looks roles up by sit on the names they stand for.
TEST(ReservedRoles, NamedPositionsSitOnTheirNames)
{
    using T = ReservedIdTables;
    // Each row ties a constant to the text at its position. A name inserted into a table without
    // moving the constants would shift the later ones onto a neighbour's name, and lookups by role
    // would quietly find another parameter.
    const struct
    {
        T::Table mTable;
        uint32_t mIndex;
        // Empty for kUnnamed6, a position that exists in the table but carries no name.
        std::string_view mName;
    } cases[] = {
        {T::kReserved, T::General::kKeyboardNote1, "KeyboardNote1"},
        {T::kReserved, T::General::kSlotActive1, "SlotActive1"},
        {T::kReserved, T::General::kPresetLoading, "PresetLoading"},
        {T::kReserved, T::General::kPresetMode, "PresetMode"},
        {T::kReserved, T::General::kUnnamed6, ""},
        {T::kReserved, T::General::kMapAssignModeOn, "MapAssignModeOn"},
        {T::kReserved, T::General::kMultiCore, "MultiCore"},
        {T::kReserved, T::General::kFirmwareUpdate, "Firmware Update"},
        {T::kReservedVst, T::Vst::kVSTProgramChange0, "VST_ProgramChange_0"},
        {T::kReservedVst, T::Vst::kBrowsePreset, "Browse Preset"},
        {T::kReservedVst, T::Vst::kBrowseFilter, "Browse Filter"},
        {T::kReservedVst, T::Vst::kMPEGlobalBrightness, "MPE_GlobalBrightness"},
        {T::kReservedInternal, T::Internal::kMIDIAssign, "MIDI Assign"},
        {T::kReservedInternal, T::Internal::kCurrentParamIdSelectedForMidiCCAssignment,
         "CurrentParamIdSelectedForMidiCCAssignment"},
        {T::kReservedInternal, T::Internal::kParamIdMidiAssignmentChanged, "ParamIdMidiAssignmentChanged"},
        {T::kReservedInternal, T::Internal::kMIDIChannel, "MIDI Channel"},
        {T::kReservedInternal, T::Internal::kCPU, "CPU"},
        {T::kReservedInternal, T::Internal::kHardwareMappingChanged, "HardwareMappingChanged"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(T::Name(c.mTable, c.mIndex), c.mName) << c.mIndex;
}
