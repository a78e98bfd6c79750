/*
 * Builds a small routing table with a block pool, two outputs and three kinds of input, then
 * checks how connections, amounts and signal blocks behave as sources come and go. An output is
 * acquired from the table, which gives it a block from the pool for its first user, and the slot
 * returned is what gets connected to an input. Amounts are set afterwards by source id.
 * Acquisitions and releases are counted, so each release must answer an earlier acquisition before
 * the block returns to the pool. The last tests drive list ports directly, without a table.
 */
#include "engine/src/core/CModuleOutput.h"
#include "engine/src/core/ModulationList.h"
#include "engine/src/routing/CAudioInputPort.h"
#include "engine/src/routing/CGlobalListInputPort.h"
#include "engine/src/routing/CListInputPort.h"
#include "engine/src/routing/CModuleOutputPort.h"
#include "engine/src/routing/CRoutingTable.h"
#include "engine/src/routing/CSingleInputPort.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Velmora::Processor;

namespace
{
using List12 = CModulationList<12>;

// A small voice made of test modules: two outputs, a 12-entry list, a gate and an audio input.
struct MiniVoice
{
    // The table gets a plain pointer to this pool. Being declared first, the pool is destroyed
    // after the table and the outputs.
    std::unique_ptr<CBlockPool> mPool = std::make_unique<CBlockPool>();
    CRoutingTable mTable;
    CModuleOutput mOutA, mOutB;
    int mInUseA = 0; // what the module hook saw
    // The hook adds one on first use and takes one off at the end, so a repeated or missed call
    // shows up as a count other than 1 or 0.
    CModuleOutputPort mPortA{mOutA, &mInUseA, [](void* owner, bool inUse) noexcept {
                                 *static_cast<int*>(owner) += inUse ? 1 : -1;
                             }};
    CModuleOutputPort mPortB{mOutB};
    List12 mList;
    // The ports refer to their sibling members and the table is given the ports' addresses, so a
    // MiniVoice has to stay where it was built.
    CListInputPort<List12> mListPort{mList, &AmountRule::FirstMatch<List12>};
    const OutputSlot* mGate = nullptr;
    CSingleInputPort mGatePort{mGate};
    const OutputSlot* mAudio = nullptr;
    float mGain = 1.0f;
    int mConnections = 0;
    CAudioInputPort mAudioPort{mAudio, mGain, &mConnections, [](void* owner, bool connected) noexcept {
                                   *static_cast<int*>(owner) += connected ? 1 : -1;
                               }};

    MiniVoice()
    {
        mTable.SetPool(mPool.get());
        mTable.BindOutput(10, &mPortA);
        mTable.BindOutput(20, &mPortB);
        mTable.BindInput(0, &mListPort);
        mTable.BindInput(46, &mGatePort);
        mTable.BindInput(90, &mAudioPort);
    }
};
}

TEST(Routing, OneSourceThroughTwoRoutesGivesTwoEntriesRemovedOneByOne)
{
    MiniVoice v;
    OutputSlot* a = v.mTable.AcquireOutput(10);
    v.mTable.ConnectInput(0, a, 10);
    // The same output under a second source id, 122. Acquiring again counts a second user, which
    // is why the single release further down leaves the block in place.
    v.mTable.ConnectInput(0, v.mTable.AcquireOutput(10), 10 + 112);
    v.mTable.SetInputAmount(0, 10, 48.0f);
    v.mTable.SetInputAmount(0, 122, 12.0f);
    ASSERT_EQ(v.mList.Count(), 2);
    EXPECT_EQ(v.mList[0].mAmount, 48.0f);
    EXPECT_EQ(v.mList[1].mAmount, 12.0f);

    v.mTable.DisconnectInput(0, 10);
    v.mTable.ReleaseOutput(10);
    // Entry 0 is gone and the entry for 122 has moved down from index 1 to index 0.
    ASSERT_EQ(v.mList.Count(), 1);
    EXPECT_EQ(v.mList[0].mSourceId, 122);
    EXPECT_EQ(v.mList[0].mSource, a);
    EXPECT_EQ(v.mOutA.Users(), 1);
    EXPECT_NE(a->mBlock, nullptr);
}

TEST(Routing, FullListCountsElevenAndOverwritesItsSpareSlot)
{
    MiniVoice v;
    OutputSlot* a = v.mTable.AcquireOutput(10);
    // Ids 500 to 510 fill the eleven counted entries; 511, 512 and 513 then land in turn on index
    // 11, each replacing the one before.
    for (int i = 0; i < 14; ++i)
        v.mTable.ConnectInput(0, a, 500 + i);
    EXPECT_EQ(v.mList.Count(), 11);
    EXPECT_EQ(v.mList.StorageSlot(11).mSourceId, 513); // the latest connection sits in the spare slot
    v.mTable.SetInputAmount(0, 513, 1.0f);             // not counted, so not reachable
    EXPECT_EQ(v.mList.StorageSlot(11).mAmount, 0.0f);
}

TEST(Routing, OutputKeepsItsBlockUntilTheLastUserAndTheNextAcquisitionReusesIt)
{
    MiniVoice v;
    const int freeBefore = v.mPool->FreeCount();
    OutputSlot* first = v.mTable.AcquireOutput(10);
    OutputSlot* second = v.mTable.AcquireOutput(10);
    EXPECT_EQ(first, second);
    EXPECT_EQ(v.mInUseA, 1) << "the module hears of the first user only";
    SignalBlock* block = first->mBlock;
    ASSERT_NE(block, nullptr);

    v.mTable.ReleaseOutput(10);
    EXPECT_EQ(first->mBlock, block);
    EXPECT_EQ(v.mInUseA, 1);
    v.mTable.ReleaseOutput(10);
    EXPECT_EQ(first->mBlock, nullptr);
    EXPECT_EQ(v.mInUseA, 0);
    v.mTable.ReleaseOutput(10); // below zero stays at zero
    EXPECT_EQ(v.mOutA.Users(), 0);
    EXPECT_EQ(v.mInUseA, 0);
    EXPECT_EQ(v.mPool->FreeCount(), freeBefore);

    // The block that output 10 gave back is the next one handed out, here to a different output.
    EXPECT_EQ(v.mTable.AcquireOutput(20)->mBlock, block);
}

TEST(Routing, IdsOutsideTheTablesOrUnboundDoNothing)
{
    MiniVoice v;
    const int freeBefore = v.mPool->FreeCount();
    // 11 and 61 lie inside both tables but have nothing bound; -1 and 500 lie outside both; 112 is
    // just past the last output id.
    for (int id : {-1, 11, 61, 112, 500})
    {
        EXPECT_EQ(v.mTable.AcquireOutput(id), nullptr) << id;
        v.mTable.ReleaseOutput(id);
        v.mTable.ConnectInput(id, &v.mOutA.Slot(), 1);
        v.mTable.SetInputAmount(id, 1, 1.0f);
        v.mTable.DisconnectInput(id, 1);
    }
    // Output ids end at 111 and input ids at 117, so binding one past the end is ignored, and
    // looking it up gives null.
    v.mTable.BindOutput(112, &v.mPortA);
    v.mTable.BindInput(118, &v.mListPort);
    EXPECT_EQ(v.mTable.Output(112), nullptr);
    EXPECT_EQ(v.mTable.Input(118), nullptr);
    EXPECT_EQ(v.mPool->FreeCount(), freeBefore);
    EXPECT_EQ(v.mList.Count(), 0);
}

TEST(Routing, ExhaustedPoolLeavesTheSlotEmptyButTheConnectionStands)
{
    MiniVoice v;
    // Empties the pool first, so the acquisition below finds no block to take.
    while (v.mPool->Take() != nullptr)
    {
    }
    OutputSlot* slot = v.mTable.AcquireOutput(10);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->mBlock, nullptr);
    v.mTable.ConnectInput(0, slot, 10);
    EXPECT_EQ(v.mList.Count(), 1);
    // A connected source can lack a block; SourceSamples turns that into null, which a reader has
    // to check for.
    EXPECT_EQ(SourceSamples(v.mList[0].mSource), nullptr);
}

TEST(Routing, SingleAndAudioInputsIgnoreSourceIdsAndKeepCountsBalanced)
{
    MiniVoice v;
    OutputSlot* gate = v.mTable.AcquireOutput(20);
    v.mTable.ConnectInput(46, gate, 102);
    EXPECT_EQ(v.mGate, gate);
    v.mTable.DisconnectInput(46, 7); // any id clears a single input
    EXPECT_EQ(v.mGate, nullptr);

    OutputSlot* filter = v.mTable.AcquireOutput(10);
    v.mTable.SetInputAmount(90, 59, 0.0f); // the gain, connected or not
    EXPECT_EQ(v.mGain, 0.0f);
    v.mTable.ConnectInput(90, filter, 59);
    // Connecting again while connected does not run the hook a second time, so the count stays at
    // 1. The double disconnect below likewise takes off just one.
    v.mTable.ConnectInput(90, filter, 59);
    EXPECT_EQ(v.mConnections, 1);
    EXPECT_EQ(v.mGain, 0.0f) << "connecting leaves the gain";
    v.mTable.SetInputAmount(90, 1234, 0.5f);
    EXPECT_EQ(v.mAudioPort.Entry(0).mAmount, 0.5f);
    v.mTable.DisconnectInput(90, 59);
    v.mTable.DisconnectInput(90, 59);
    EXPECT_EQ(v.mConnections, 0);
    EXPECT_EQ(v.mAudio, nullptr);
    // The gain outlives the connection: 0.5 stays after the source is cleared.
    EXPECT_EQ(v.mGain, 0.5f);
}

TEST(Routing, AmountRulesByList)
{
    struct Case
    {
        const char* mName;
        void (*mRule)(List12&, std::int32_t, float) noexcept;
        // Expected amounts of entries 0 and 2, the two connected under id 7.
        float mFirst, mSecond;
    };
    const Case cases[] = {
        {"every match", &AmountRule::EveryMatch<List12>, 2.0f, 2.0f},
        {"first match", &AmountRule::FirstMatch<List12>, 2.0f, 0.0f},
        {"every match halved", &AmountRule::EveryMatchHalved<List12>, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        List12 list;
        CListInputPort<List12> port(list, c.mRule);
        OutputSlot slot;
        // The list becomes 7, 8, 7. Setting 2.0 on id 7 gives 2, 0, 2 with every match, 2, 0, 0
        // with the first match and 1, 0, 1 when halved.
        port.Connect(&slot, 7);
        port.Connect(&slot, 8);
        port.Connect(&slot, 7);
        port.SetAmount(7, 2.0f);
        port.SetAmount(99, 5.0f); // matches nothing
        EXPECT_EQ(list[0].mAmount, c.mFirst) << c.mName;
        EXPECT_EQ(list[1].mAmount, 0.0f) << c.mName;
        EXPECT_EQ(list[2].mAmount, c.mSecond) << c.mName;
    }
    List12 list;
    // Without a rule the port still connects, but setting an amount leaves the entry at 0.
    CListInputPort<List12> noAmounts(list, nullptr);
    OutputSlot slot;
    noAmounts.Connect(&slot, 7);
    noAmounts.SetAmount(7, 3.0f);
    EXPECT_EQ(list[0].mAmount, 0.0f);
}

TEST(Routing, GlobalInputsKeepOneListPerVoiceAndASharedOne)
{
    using List = CModulationList<4>;
    List shared;
    List perVoice[kVoiceCount];
    // Voice -1 addresses the shared list, and 0 to kVoiceCount - 1 address the lists per voice.
    CGlobalListInputPort<List> port(shared, perVoice, &AmountRule::FirstMatch<List>);
    OutputSlot slot;
    port.Connect(3, &slot, 216);
    port.Connect(3, &slot, 216);
    port.Connect(-1, &slot, 9);
    port.Connect(kVoiceCount, &slot, 1); // no such voice
    port.Connect(-2, &slot, 1);
    port.SetAmount(3, 216, 0.7f);
    EXPECT_EQ(port.EntryCount(3), 2);
    EXPECT_EQ(port.Entry(3, 0).mAmount, 0.7f);
    EXPECT_EQ(port.Entry(3, 1).mAmount, 0.0f);
    EXPECT_EQ(port.EntryCount(-1), 1);
    EXPECT_EQ(port.EntryCount(4), 0);
    // One disconnect removes both entries with id 216, although the amount above reached just the
    // first. The shared list keeps its entry.
    port.Disconnect(3, 216);
    EXPECT_EQ(port.EntryCount(3), 0);
    EXPECT_EQ(port.EntryCount(-1), 1);
}

TEST(Routing, FindsTheOutputIdOfAConnectedSlot)
{
    MiniVoice v;
    EXPECT_EQ(v.mTable.FindOutputId(v.mTable.AcquireOutput(20)), 20);
    EXPECT_EQ(v.mTable.FindOutputId(nullptr), -1);
    // A slot that belongs to no bound output is not found, and the answer is -1 as for null.
    OutputSlot stranger;
    EXPECT_EQ(v.mTable.FindOutputId(&stranger), -1);
}
