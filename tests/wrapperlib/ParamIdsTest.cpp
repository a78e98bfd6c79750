/*
 * Pins the numeric layout of parameter ids: slot * 1000000 + index, with the top bit marking an
 * internal parameter. One test packs each row of a table and unpacks it again; the other checks
 * the block of ids given to the MIDI controller helpers.
 */
#include "wrapperlib/src/Params/ParamIds.h"

#include <gtest/gtest.h>

namespace Ids = Velmora::WrapperLib::ParamIds;
namespace InternalIds = Velmora::WrapperLib::InternalParamIds;

namespace
{
struct IdCase
{
    uint32_t slot;
    uint32_t index;
    bool internal;
    uint32_t id;
    uint32_t localId;
};

// A local id drops the slot but keeps the internal bit. For slot 2, index 5, internal: 2000005 is
// 0x1E8485, so the id is 0x801E8485 and the local id 0x80000005.
const IdCase kIdCases[] = {
    {0, 0, false, 0u, 0u},
    {0, 217, false, 217u, 217u},
    {1, 0, false, 1000000u, 0u},
    {2, 5, false, 2000005u, 5u},
    {0, 5, true, 0x80000005u, 0x80000005u},
    {1, 3, true, 0x80000000u + 1000003u, 0x80000003u},
    {2, 5, true, 0x801E8485u, 0x80000005u},
    {2, 999999, true, 0x80000000u + 2999999u, 0x80000000u + 999999u},
};
}

TEST(ParamIds, SlotIndexAndInternalBitRoundTrip)
{
    for (const IdCase& c : kIdCases)
    {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " index " << c.index << " internal " << c.internal);
        const uint32_t id = Ids::MakeParamId(c.slot, c.index, c.internal);
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(InternalIds::IsInternalParam(id), c.internal);
        EXPECT_EQ(InternalIds::GetParamIndex(id), c.slot * 1000000u + c.index);
        EXPECT_EQ(Ids::GetSlot(id), c.slot);
        EXPECT_EQ(Ids::GetIndex(id), c.index);
        EXPECT_EQ(Ids::GetLocalId(id), c.localId);
        EXPECT_EQ(Ids::LocalIdToParamId(c.slot, c.localId), id);
    }
    EXPECT_EQ(InternalIds::GetParamIndex(0x801E8485u), 2000005u);
    EXPECT_FALSE(InternalIds::IsInternalParam(0x7FFFFFFFu));
    // kNoParam has the top bit set and so counts as internal; where the two must differ, test for
    // kNoParam first.
    EXPECT_TRUE(InternalIds::IsInternalParam(Ids::kNoParam));
}

TEST(ParamIds, MidiControllerHelpers)
{
    // MIDI channel 3 (2 counted from 0), controller 74, first helper at 300.
    EXPECT_EQ(Ids::GetMidiCCHelperId(300, 2, 74), 634u);
    // Each channel takes 130 ids, so the last helper lies 15 * 130 + 129 = 2079 past the first.
    EXPECT_EQ(Ids::GetMidiCCHelperId(300, 15, 129), 300u + 2079u);
    EXPECT_EQ(Ids::kMidiCCHelperCount, 2080u);

    EXPECT_FALSE(Ids::IsInMidiCCHelperRange(300, 299));
    EXPECT_TRUE(Ids::IsInMidiCCHelperRange(300, 300));
    EXPECT_TRUE(Ids::IsInMidiCCHelperRange(300, 2379));
    EXPECT_FALSE(Ids::IsInMidiCCHelperRange(300, 2380));
    // No wrap-around near the top of the id range.
    EXPECT_FALSE(Ids::IsInMidiCCHelperRange(0xFFFFFFF0u, 5));
}
