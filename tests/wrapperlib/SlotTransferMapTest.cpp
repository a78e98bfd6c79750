// The routing of slot 0's host controller parameters to the part slots: built from slot 0's
// names, aimed per part at the part's controller parameters or its own "Panic".
#include "wrapperlib/src/VST3/SlotTransferMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>

using Velmora::WrapperLib::SlotTransferMap;

namespace
{
// Names per slot -> full ids.
struct Names
{
    std::map<std::pair<uint32_t, std::string>, uint32_t> mIds;
    int mLookups = 0;

    SlotTransferMap::Lookup Lookup()
    {
        return [this](uint32_t slot, const std::string& name) -> std::optional<uint32_t> {
            ++mLookups;
            const auto it = mIds.find({slot, name});
            return it == mIds.end() ? std::nullopt : std::optional<uint32_t>(it->second);
        };
    }
};

Names SlotZeroWithControllers()
{
    Names names;
    names.mIds[{0, "Panic"}] = 40;
    names.mIds[{0, "VST3_PitchBend"}] = 10;
    names.mIds[{0, "VST3_CtrlModWheel"}] = 16;
    names.mIds[{0, "OnlySlot2_VST3_CtrlModWheel"}] = 17;
    names.mIds[{0, "SlotTransfer1_VST3_PitchBend"}] = 30;
    names.mIds[{1, "Panic"}] = 1'000'007;
    names.mIds[{2, "Panic"}] = 2'000'009;
    return names;
}

std::vector<uint32_t> Sorted(std::vector<uint32_t> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}
}

TEST(SlotTransferMap, BuildsOneEntryPerControllerAndPartFromSlotZerosNames)
{
    Names names = SlotZeroWithControllers();
    SlotTransferMap map;
    map.Update(1, true, names.Lookup());
    // Panic: two parts; pitch bend: two parts; mod wheel: two parts by name, plus its part-2-only twin.
    EXPECT_EQ(map.GetEntries().size(), 7u);
    EXPECT_EQ(map.GetEntries().count(40), 2u);
    EXPECT_EQ(map.GetEntries().count(10), 2u);
    EXPECT_EQ(map.GetEntries().count(16), 2u);
    ASSERT_EQ(map.GetEntries().count(17), 1u);
    const SlotTransferMap::Entry& onlyTwo = map.GetEntries().find(17)->second;
    EXPECT_EQ(onlyTwo.mTargetSlot, 2u);
    EXPECT_EQ(onlyTwo.mControllerIndex, 6u);
    EXPECT_TRUE(onlyTwo.mUsesControllerTable);

    // Part 1's controllers take the part's controller-table row, which is empty so far; its
    // Panic leads to the part's own Panic. Part 2 is not aimed yet.
    EXPECT_TRUE(map.GetTargets(10).empty());
    EXPECT_EQ(map.GetTargets(40), std::vector<uint32_t>{1'000'007});

    map.SetControllerParam(1, 0, 1'000'003);
    map.SetControllerParam(2, 0, 2'000'003);
    map.SetControllerParam(2, 6, 2'000'005);
    map.Update(2, true, names.Lookup());
    EXPECT_EQ(Sorted(map.GetTargets(40)), (std::vector<uint32_t>{1'000'007, 2'000'009}));
    EXPECT_EQ(map.GetTargets(10), std::vector<uint32_t>{2'000'003}) << "part 1 not refreshed since its row was set";
    EXPECT_EQ(map.GetTargets(16), std::vector<uint32_t>{2'000'005});
    EXPECT_EQ(map.GetTargets(17), std::vector<uint32_t>{2'000'005});
    map.Update(1, true, names.Lookup());
    EXPECT_EQ(Sorted(map.GetTargets(10)), (std::vector<uint32_t>{1'000'003, 2'000'003}));
}

TEST(SlotTransferMap, APartWithoutInstrumentLosesEveryTarget)
{
    Names names = SlotZeroWithControllers();
    SlotTransferMap map;
    map.SetControllerParam(2, 0, 2'000'003);
    map.Update(1, true, names.Lookup());
    map.Update(2, true, names.Lookup());
    ASSERT_EQ(Sorted(map.GetTargets(40)), (std::vector<uint32_t>{1'000'007, 2'000'009}));

    map.Update(2, false, names.Lookup());
    EXPECT_EQ(map.GetTargets(40), std::vector<uint32_t>{1'000'007});
    EXPECT_TRUE(map.GetTargets(10).empty());
    for (const auto& [key, entry] : map.GetEntries())
    {
        if (entry.mTargetSlot == 2)
        {
            EXPECT_FALSE(entry.mTargetId) << key;
        }
    }
    EXPECT_EQ(map.GetEntries().size(), 7u) << "the entries stay, only their targets go";
}

TEST(SlotTransferMap, SlotZeroAndSlotsBeyondTheTableChangeNothing)
{
    Names names = SlotZeroWithControllers();
    SlotTransferMap map;
    map.Update(0, true, names.Lookup());
    map.Update(3, true, names.Lookup());
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(names.mLookups, 0);
    // Rows beyond the table are neither stored nor read.
    map.SetControllerParam(3, 0, 7);
    map.SetControllerParam(1, 14, 7);
    EXPECT_FALSE(map.GetControllerParam(3, 0));
    EXPECT_FALSE(map.GetControllerParam(1, 14));
}

TEST(SlotTransferMap, IsBuiltOnceAndSlotZeroWithoutControllerNamesLeavesItEmpty)
{
    Names names = SlotZeroWithControllers();
    SlotTransferMap map;
    map.Update(1, true, names.Lookup());
    const int afterBuild = names.mLookups;
    map.Update(2, true, names.Lookup());
    EXPECT_EQ(names.mLookups, afterBuild + 1) << "only the part's Panic is looked up again";

    Names none;
    SlotTransferMap empty;
    empty.Update(1, true, none.Lookup());
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(empty.GetTargets(10).empty());
}
