// The parameter links the edit path and the audio thread follow: table order, conditions, the
// enabled flag, reading without locks or allocation while the message thread publishes.
#include "ControllerTestRig.h"

#include "common/AllocationCounter.h"
#include "engine/LockCounter.h"
#include "wrapperlib/src/Controller/ParamLinkTable.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParamValue.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

using namespace Velmora::WrapperLib;
using namespace SolvaneTest;

namespace
{
// Collects the targets in the order in which ForEachLink visits them, without looking at
// conditions or the enabled flag.
std::vector<int32_t> Targets(const ParamLinkTable& table, int32_t source)
{
    std::vector<int32_t> out;
    table.ForEachLink(source, [&](const ParamLinkTable::Link& link) { out.push_back(link.mTarget); });
    return out;
}
}

// Entries of source 5 are added between others, with targets that are not in ascending order. The
// expected 9, 3, 6 is the order of adding, so any sorting by source has to be stable and must not
// look at the target.
TEST(ParamLinkTable, EntriesOfOneSourceKeepTheirOrder)
{
    ParamLinkTable table;
    table.Add({.mSource = 5, .mTarget = 9});
    table.Add({.mSource = 2, .mTarget = 1});
    table.Add({.mSource = 5, .mTarget = 3});
    table.Add({.mSource = 7, .mTarget = 4});
    table.Add({.mSource = 5, .mTarget = 6});
    EXPECT_EQ(Targets(table, 5), (std::vector<int32_t>{9, 3, 6}));
    EXPECT_EQ(Targets(table, 2), (std::vector<int32_t>{1}));
    EXPECT_TRUE(Targets(table, 4).empty());
    EXPECT_EQ(table.Size(), 5u);
    table.Clear();
    EXPECT_TRUE(Targets(table, 5).empty());
}

// One thread reads while another publishes: every read sees a whole table (TSan watches).
TEST(ParamLinkTable, ReadersSeeWholeTablesWhileTheMessageThreadPublishes)
{
    ParamLinkTable table;
    table.Add({.mSource = 1, .mTarget = 10});
    table.Add({.mSource = 1, .mTarget = 11});
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!stop.load())
        {
            // Counts the links of source 1 and notes the first target. A whole table gives exactly
            // two, starting with 10; anything else is a table caught halfway through a change.
            int count = 0;
            int32_t first = -1;
            table.ForEachLink(1, [&](const ParamLinkTable::Link& link) {
                if (count++ == 0)
                    first = link.mTarget;
            });
            if (count != 2 || first != 10)
                ++torn;
        }
    });
    for (int i = 0; i < 2000; ++i)
    {
        // Link 11 is disabled in every second round, yet the reader still expects two links:
        // ForEachLink visits disabled links as well, and leaving them out is up to the caller.
        table.SetEnabled(1, 11, i % 2 == 0);
        // Adds a link of another source each round, so the table grows by 2000 entries under the
        // reader while the links of source 1 must stay as they are.
        table.Add({.mSource = 2 + i, .mTarget = 0});
    }
    // Has to come before the join, since the reader loops until it sees the flag.
    stop = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}

TEST(ParamLinkTable, ControllerFollowsEnabledLinksWhoseConditionHolds)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    // Links hold ids as int32_t, so an id with its top bit set turns negative; the assertion below
    // stops the test if tune has such an id.
    const auto id = [&](const char* name) { return static_cast<int32_t>(rig.Id(name)); };
    const int32_t cutoff = id("CUTOFF_FILTER");
    const int32_t resonance = id("RESONANCE_FILTER");
    const int32_t volume = id("VOLUME_GENERAL");
    const int32_t tune = id("TUNE_GENERAL");
    ASSERT_GE(tune, 0);
    rig.OnMessageThread([&] {
        // Three links from one source: one plain, one that depends on the volume, one disabled.
        // The volume starts at 0, so only the first can be followed.
        ParamLinkTable& links = c.GetParamLinkTable();
        links.Add({.mSource = cutoff, .mTarget = resonance});
        links.Add({.mSource = cutoff, .mCondition = volume, .mConditional = true, .mTarget = tune});
        links.Add({.mSource = cutoff, .mTarget = volume, .mEnabled = false});
        c.performEdit(ChangeSource::kSystem, static_cast<uint32_t>(volume), ParamValue::FromFloat(0.0f));
    });
    std::array<int32_t, 4> out{};
    EXPECT_EQ(c.GetLinkedParamIds(static_cast<uint32_t>(cutoff), out), 1u) << "condition 0.0: not followed";
    EXPECT_EQ(out[0], resonance);
    rig.OnMessageThread(
        [&] { c.performEdit(ChangeSource::kSystem, static_cast<uint32_t>(volume), ParamValue::FromFloat(0.25f)); });
    // The condition is read at the time of the query: raising the volume to 0.25 is enough, with
    // no change to the table. It also shows that the condition holds well below 0.5.
    EXPECT_EQ(c.GetLinkedParamIds(static_cast<uint32_t>(cutoff), out), 2u);
    EXPECT_EQ(out[1], tune);
    // More links than room: the count says so, the room is filled.
    std::array<int32_t, 1> small{};
    // The result is the number of links that apply, not the number written, so a caller must limit
    // it to the size of its buffer before reading the ids.
    EXPECT_EQ(c.GetLinkedParamIds(static_cast<uint32_t>(cutoff), small), 2u);
    EXPECT_EQ(small[0], resonance);

    // An edit of the source moves its targets too.
    rig.OnMessageThread(
        [&] { c.performEdit(ChangeSource::kSystem, static_cast<uint32_t>(cutoff), ParamValue::FromFloat(0.7f)); });
    EXPECT_FLOAT_EQ(rig.Value(static_cast<uint32_t>(resonance)), 0.7f);
    EXPECT_FLOAT_EQ(rig.Value(static_cast<uint32_t>(tune)), 0.7f);
    // Had the disabled link been followed, the volume would now be 0.7 like the other two.
    EXPECT_FLOAT_EQ(rig.Value(static_cast<uint32_t>(volume)), 0.25f) << "a disabled link is not followed";

    // A loop of links ends.
    rig.OnMessageThread([&] {
        // Cutoff now leads to resonance and resonance back to cutoff. The edit has to return with
        // the new value in place instead of passing it round for ever.
        c.GetParamLinkTable().Add({.mSource = resonance, .mTarget = cutoff});
        c.performEdit(ChangeSource::kSystem, static_cast<uint32_t>(cutoff), ParamValue::FromFloat(0.2f));
    });
    EXPECT_FLOAT_EQ(rig.Value(static_cast<uint32_t>(resonance)), 0.2f);
}

// What the audio thread asks of the controller, asked 1,000 times as 1,000 blocks would: no lock,
// no allocation, while the mapping manager's edit states and the links are in use.
TEST(ParamLinkTable, AudioThreadQueriesTakeNoLockAndAllocateNothing)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const int32_t cutoff = static_cast<int32_t>(rig.Id("CUTOFF_FILTER"));
    const int32_t resonance = static_cast<int32_t>(rig.Id("RESONANCE_FILTER"));
    const int32_t volume = static_cast<int32_t>(rig.Id("VOLUME_GENERAL"));
    rig.OnMessageThread([&] {
        c.GetParamLinkTable().Add({.mSource = cutoff, .mTarget = resonance});
        // The volume is condition and target at once; it is set to 0.5 below so that this link
        // applies in every block.
        c.GetParamLinkTable().Add({.mSource = cutoff, .mCondition = volume, .mConditional = true, .mTarget = volume});
        c.GetParamMappingMgr()->SetEditState(1, true);
        c.performEdit(ChangeSource::kSystem, static_cast<uint32_t>(volume), ParamValue::FromFloat(0.5f));
    });
    // Results are gathered in plain variables and checked only after both counters are gone, since
    // the test macros may allocate or lock on their own.
    std::array<int32_t, 8> out{};
    std::size_t links = 0;
    uint32_t states = 0;
    std::size_t allocations = 0;
    std::size_t locks = 0;
    bool queue = false;
    {
        LockCounter lockCounter;
        AllocationCounter counter;
        for (int block = 0; block < 1000; ++block)
        {
            links += c.GetLinkedParamIds(static_cast<uint32_t>(cutoff), out);
            // Or-ing the states of all blocks together means that a stray bit in a single block
            // would show in the final check.
            states |= c.GetMappingEditStates();
            queue = c.GetOutputMidiQueue() != nullptr;
            (void)c.GetSmoothTransition();
            (void)c.IsSlotStateFlagSet(block % 3);
        }
        allocations = counter.Count();
        locks = lockCounter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(locks, 0u);
    EXPECT_EQ(links, 2000u) << "volume holds 0.5: both links every block";
    // Edit state 1 is reported as bit 1, so the value is 1 << 1 = 2.
    EXPECT_EQ(states, 2u);
    EXPECT_TRUE(queue);
    rig.OnMessageThread([&] { c.GetParamMappingMgr()->SetEditState(1, false); });
    EXPECT_EQ(c.GetMappingEditStates(), 0u);
}
