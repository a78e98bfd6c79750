/*
 * Exercises the proxy that maps a few slots to descriptions in a shared array and translates
 * between names, engine indices and full parameter ids. A full id is slot * 1000000 plus the index
 * within its kind, with 0x80000000 added for internal parameters. The fixture fills the array
 * first and then maps the slots, leaving slot 1 empty so that every test can compare mapped, empty
 * and nonexistent slots. Log lines are checked along with results, since an empty slot and an out
 * of range slot are reported differently.
 */
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"

#include "common/LogCapture.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using Velmora::WrapperLib::InstrumentParamDesc;
using Velmora::WrapperLib::InstrumentParamDescArray;
using Velmora::WrapperLib::InstrumentParamDescProxy;
using Velmora::WrapperLib::ParameterDescriptor;
using Kind = InstrumentParamDesc::Kind;

namespace
{
void Add(InstrumentParamDesc& desc, Kind kind, const std::string& name)
{
    ParameterDescriptor d;
    d.mName = name;
    const bool internal = kind == Kind::Internal;
    // The count before adding is the next free index of that kind. Both kinds number from 0 on
    // their own, so Mono is internal 0 although two Vst parameters precede it.
    const auto index = static_cast<uint32_t>(internal ? desc.GetInternalParamCount() : desc.GetVstParamCount());
    desc.AddDescriptor(kind, d, Velmora::WrapperLib::ParamIds::MakeLocalId(index, internal));
}

// Slot 0 holds description 0 (Volume, Cutoff; internal Mono), slot 2 description 3 (Drive,
// Cutoff; internal Hold, Gate), slot 1 stays empty.
class ProxyFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        InstrumentParamDesc& main = array.EnsureEntry(0);
        Add(main, Kind::Vst, "Volume");
        Add(main, Kind::Vst, "Cutoff");
        Add(main, Kind::Internal, "Mono");
        InstrumentParamDesc& part = array.EnsureEntry(3);
        Add(part, Kind::Vst, "Drive");
        Add(part, Kind::Vst, "Cutoff");
        Add(part, Kind::Internal, "Hold");
        Add(part, Kind::Internal, "Gate");
        // Index 0 is a usable description here, even though the array's own GetByIndex returns
        // null for it.
        ASSERT_TRUE(proxy.SetInstrumentIndexForSlot(0, 0));
        ASSERT_TRUE(proxy.SetInstrumentIndexForSlot(2, 3));
    }

    // Must be declared before the proxy, which is built with a pointer to it and is destroyed
    // first.
    InstrumentParamDescArray array;
    InstrumentParamDescProxy proxy{&array};
};
}

TEST_F(ProxyFixture, SlotNamesResolveToFullIds)
{
    struct NameCase
    {
        const char* name;
        bool found;
        uint32_t id;
    };
    // "_Slot2_Gate" is slot 2, internal index 1: 2 * 1000000 + 1, plus 0x80000000. The slot number
    // with twenty digits does not fit 64 bits and has to fail rather than wrap to a valid slot.
    // The last case shows that names are case sensitive.
    const NameCase cases[] = {
        {"Cutoff", true, 1},
        {"_Slot2_Cutoff", true, 2000001},
        {"_Slot2_Drive", true, 2000000},
        {"_Slot2_Gate", true, 0x80000000u + 2000001u},
        {"_Slot0_Mono", true, 0x80000000u},
        {"_Slot2_Volume", false, 0},  // not in slot 2's description
        {"_Slot1_Cutoff", false, 0},  // empty slot
        {"_Slot7_Cutoff", false, 0},  // no such slot
        {"_Slot2Cutoff", false, 0},   // looked up whole in slot 0
        {"_Slot2", false, 0},         // looked up whole in slot 0
        {"_SlotX_Cutoff", false, 0},  // looked up whole in slot 0
        {"_Slot_Cutoff", false, 0},   // looked up whole in slot 0
        {"_Slot99999999999999999999_Cutoff", false, 0},
        {"cutoff", false, 0},
    };
    for (const NameCase& c : cases)
    {
        // A recognisable start value shows that a failed lookup leaves the caller's id alone.
        uint32_t id = 12345;
        EXPECT_EQ(proxy.GetParamIdFromName(c.name, id), c.found) << c.name;
        EXPECT_EQ(id, c.found ? c.id : 12345u) << c.name;
    }

    // Malformed prefixes really are looked up whole in slot 0.
    Add(*array.GetEntry(0), Kind::Vst, "_Slot2Cutoff");
    uint32_t id = 0;
    EXPECT_TRUE(proxy.GetParamIdFromName("_Slot2Cutoff", id));
    // Volume and Cutoff hold Vst indices 0 and 1, so the name just added gets 2; the internal Mono
    // does not count.
    EXPECT_EQ(id, 2u);

    // Slot 0 names carry no prefix when built, though the lookup also accepts "_Slot0_".
    EXPECT_EQ(InstrumentParamDescProxy::MakeSlotParamName(2, "Cutoff"), "_Slot2_Cutoff");
    EXPECT_EQ(InstrumentParamDescProxy::MakeSlotParamName(0, "Cutoff"), "Cutoff");
}

TEST_F(ProxyFixture, DescriptorsByFullId)
{
    SolvaneTest::LogCapture log;
    EXPECT_EQ(proxy.GetDescriptor(2000001).mName, "Cutoff");
    EXPECT_EQ(proxy.GetDescriptor(0x80000000u + 2000001u).mName, "Gate");
    EXPECT_EQ(proxy.GetDescriptor(0x80000000u).mName, "Mono");

    // Empty slot: the empty descriptor, silently.
    EXPECT_EQ(proxy.GetDescriptor(1000000).mName, "");
    EXPECT_TRUE(log.Lines().empty());

    // 3000000 / 1000000 gives slot 3, one past the last. The slot is written out even though the
    // call returns false, unlike the id in GetParamIdFromName.
    uint32_t slot = 0;
    EXPECT_FALSE(proxy.GetSlotIdFromParamId(3000000, slot));
    EXPECT_EQ(slot, 3u);
    EXPECT_EQ(log.Count("internal", CLog::kError, "out of range slot id "), 1);
    EXPECT_EQ(log.Count("internal", CLog::kError, "[LOG] ## outSlotId = 3"), 1);

    EXPECT_EQ(proxy.GetVstParamCount(2), 2u);
    EXPECT_EQ(proxy.GetInternalParamCount(2), 2u);
    // The counts answer 0 for an empty slot and for one that does not exist, without throwing.
    EXPECT_EQ(proxy.GetVstParamCount(1), 0u);
    EXPECT_EQ(proxy.GetInternalParamCount(9), 0u);
}

TEST_F(ProxyFixture, EmptyAndUnknownSlotsThrowOnlyFromTheDirectLookup)
{
    SolvaneTest::LogCapture log;
    // The address is compared because callers get the array's own entry, not a copy.
    EXPECT_EQ(&proxy.GetInstrumentParamDesc(2), array.GetEntry(3));
    try
    {
        proxy.GetInstrumentParamDesc(1);
        // Reached only if nothing was thrown.
        ADD_FAILURE();
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ(e.what(), "empty slot");
    }
    EXPECT_EQ(log.Count("parameters", CLog::kError, "slot 1 is not mapped to an InstrumentParamDesc"), 1);
    try
    {
        proxy.GetInstrumentParamDesc(3);
        ADD_FAILURE();
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ(e.what(), "out of range slot id");
    }
    EXPECT_EQ(log.Count("parameters", CLog::kError, "[LOG] ## inSlotId = 3"), 1);

    // A slot mapped to an index the array lacks behaves as empty instead of crashing.
    ASSERT_TRUE(proxy.SetInstrumentIndexForSlot(1, 50));
    // The mapping to 50 was accepted although the array holds only indices 0 to 3; the index is
    // checked at lookup, not when it is set.
    EXPECT_THROW(proxy.GetInstrumentParamDesc(1), std::out_of_range);
    EXPECT_EQ(proxy.GetDescriptor(1000000).mName, "");

    EXPECT_FALSE(proxy.SetInstrumentIndexForSlot(3, 0));
    // The count is still 1 because the earlier direct lookup of slot 3 logged to "parameters", not
    // "internal".
    EXPECT_EQ(log.Count("internal", CLog::kError, "out of range slot id "), 1);
}

TEST_F(ProxyFixture, IndexRangeAndEngineIndices)
{
    SolvaneTest::LogCapture log;
    // Slot 2 has two parameters of each kind, so 1 is the last valid index. The last argument
    // selects the internal kind.
    EXPECT_FALSE(proxy.IsParamIndexOutOfRange(2, 1, false));
    EXPECT_TRUE(proxy.IsParamIndexOutOfRange(2, 2, false));
    EXPECT_EQ(log.Count("parameters", CLog::kError, "InstrumentParamDescProxy: out of range vst param index "), 1);
    EXPECT_TRUE(proxy.IsParamIndexOutOfRange(2, 2, true));
    EXPECT_EQ(log.Count("parameters", CLog::kError, "InstrumentParamDescProxy: out of range internal param index "),
              1);
    EXPECT_TRUE(proxy.IsParamIndexOutOfRange(1, 0, false)); // empty slot, not logged
    EXPECT_EQ(log.Lines().size(), 2u);

    InstrumentParamDesc& part = *array.GetEntry(3);
    // Bindings are set with local ids, while the lookups below return full ids with the slot
    // added: 0x80000001 comes back as 0x80000000 + 2000001. One engine index search covers both
    // kinds.
    part.SetDescriptorPlugInsBinding(0x80000001u, 40);
    part.SetDescriptorPlugInsBinding(1, 41);
    uint32_t id = 0;
    EXPECT_TRUE(proxy.GetParamIdFromEngineIndex(2, 40, id));
    EXPECT_EQ(id, 0x80000000u + 2000001u);
    EXPECT_TRUE(proxy.GetParamIdFromEngineIndex(2, 41, id));
    EXPECT_EQ(id, 2000001u);
    EXPECT_FALSE(proxy.GetParamIdFromEngineIndex(2, 42, id));
    EXPECT_FALSE(proxy.GetParamIdFromEngineIndex(1, 40, id));
}

TEST_F(ProxyFixture, MidiControllerLookupsGoToSlotZero)
{
    // The settings name the "midi" channel at info level, which is where the line counted below is
    // written.
    SolvaneTest::LogCapture log("LogInRelease 1\nmidi info\n");
    InstrumentParamDesc& main = *array.GetEntry(0);
    main.AddHostControllerParam("Volume", 7);
    main.AddChannelControllerParam("Cutoff", 2, 74);

    uint32_t id = 99;
    // These lookups return 0 for found and 1 for not found, so the result must not be read as a
    // bool.
    EXPECT_EQ(proxy.FindHostControllerParam(7, id), 0);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(proxy.FindHostControllerParam(64, id), 1);
    EXPECT_EQ(log.Count("midi", CLog::kInfo,
                        "BaseController::getMidiControllerAssignment : VST reserved not defined in parameter for "
                        "steinberg id64"),
              1);
    EXPECT_EQ(proxy.GetMidiControllerAssignment(2, 74, id), 0);
    EXPECT_EQ(id, 1u);
    // The assignment was made for 2 and 74 together; the same controller with 3 does not match.
    EXPECT_EQ(proxy.GetMidiControllerAssignment(3, 74, id), 1);

    main.SetFirstMIDICCHelperVstIndex(300);
    EXPECT_EQ(proxy.GetFirstMIDICCHelperVstIndex(), 300u);
    // The range starting at 300 is 2080 indices long, so 2379 is its last member and 2380 lies
    // outside.
    EXPECT_TRUE(InstrumentParamDescProxy::IsInMidiCCHelperRange(300, 2379));
    EXPECT_FALSE(InstrumentParamDescProxy::IsInMidiCCHelperRange(300, 2380));

    // Slot mappings belong to each proxy, so a new one over the same filled array finds nothing
    // until a slot is set. 0xFFFFFFFF then stands for no helper index.
    InstrumentParamDescProxy emptyProxy(&array);
    EXPECT_EQ(emptyProxy.GetFirstMIDICCHelperVstIndex(), 0xFFFFFFFFu);
    EXPECT_EQ(emptyProxy.FindHostControllerParam(7, id), 1);
    EXPECT_EQ(emptyProxy.GetMidiControllerAssignment(2, 74, id), 1);
}
