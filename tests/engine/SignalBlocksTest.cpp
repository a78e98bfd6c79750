#include "engine/src/core/BlockOps.h"
#include "engine/src/core/CBlockPool.h"
#include "engine/src/core/CGateReader.h"
#include "engine/src/core/CModuleOutput.h"
#include "engine/src/core/ModulationList.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

using namespace Velmora::Processor;

namespace
{
// The pool is large (2,048 blocks); keep it off the test's stack.
std::unique_ptr<CBlockPool> MakePool()
{
    return std::make_unique<CBlockPool>();
}
}

TEST(BlockPool, HandsOutEveryBlockOnceThenNone)
{
    auto pool = MakePool();
    EXPECT_EQ(pool->FreeCount(), kBlockPoolSize);

    std::set<SignalBlock*> seen;
    for (int i = 0; i < kBlockPoolSize; ++i)
    {
        SignalBlock* b = pool->Take();
        ASSERT_NE(b, nullptr) << "block " << i;
        EXPECT_TRUE(pool->Owns(b));
        EXPECT_TRUE(seen.insert(b).second) << "block " << i << " handed out twice";
    }
    EXPECT_EQ(pool->Take(), nullptr);
    EXPECT_EQ(pool->Take(), nullptr);
    EXPECT_EQ(pool->FreeCount(), 0);
}

TEST(BlockPool, ReusesTheBlockReturnedLastFirst)
{
    auto pool = MakePool();
    SignalBlock* a = pool->Take();
    SignalBlock* b = pool->Take();
    SignalBlock* c = pool->Take();
    pool->Give(a);
    pool->Give(c);
    EXPECT_EQ(pool->Take(), c);
    EXPECT_EQ(pool->Take(), a);
    SignalBlock* next = pool->Take();
    EXPECT_NE(next, b);
    EXPECT_NE(next, nullptr);
    pool->Give(nullptr); // ignored
    EXPECT_EQ(pool->FreeCount(), kBlockPoolSize - 4);
}

TEST(BlockPool, LinkClearsAndFreesEveryBlock)
{
    auto pool = MakePool();
    SignalBlock* b = pool->Take();
    BlockOps::Fill(b->mData, 3.0f);
    pool->Give(b);
    while (pool->Take() != nullptr)
    {
    }
    pool->Link();
    EXPECT_EQ(pool->FreeCount(), kBlockPoolSize);
    SignalBlock* first = pool->Take();
    for (float v : b->mData)
        EXPECT_EQ(v, 0.0f);
    EXPECT_NE(first, nullptr);
}

TEST(ModuleOutput, BlockStaysWhileAnyUserRemainsAndReturnsToTheHead)
{
    auto pool = MakePool();
    CModuleOutput out;
    CModuleOutput other;

    EXPECT_TRUE(out.Acquire(*pool));
    SignalBlock* block = out.Slot().mBlock;
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(out.Acquire(*pool));
    EXPECT_EQ(out.Slot().mBlock, block);
    EXPECT_EQ(out.Users(), 2);

    EXPECT_FALSE(out.Release(*pool));
    EXPECT_EQ(out.Slot().mBlock, block) << "released while another user remains";
    EXPECT_TRUE(out.Release(*pool));
    EXPECT_EQ(out.Slot().mBlock, nullptr);

    // Releasing an unused output changes nothing.
    EXPECT_FALSE(out.Release(*pool));
    EXPECT_EQ(out.Users(), 0);

    other.Acquire(*pool);
    EXPECT_EQ(other.Slot().mBlock, block) << "the block returned last is reused first";
}

TEST(ModuleOutput, ExhaustedPoolLeavesTheSlotEmptyAndProducersUseScratch)
{
    auto pool = MakePool();
    while (pool->Take() != nullptr)
    {
    }
    CModuleOutput out;
    EXPECT_TRUE(out.Acquire(*pool));
    EXPECT_EQ(out.Slot().mBlock, nullptr);
    EXPECT_EQ(SourceSamples(&out.Slot()), nullptr);
    EXPECT_EQ(FirstSample(&out.Slot()), 0.0f);
    float scratch[kBlockFrames];
    EXPECT_EQ(out.Target(scratch), scratch);
    EXPECT_TRUE(out.Release(*pool));
    EXPECT_EQ(pool->FreeCount(), 0) << "no block may appear from nowhere";
}

TEST(OutputSlot, ControlValueShiftsOnlyBipolarControlRateSources)
{
    SignalBlock block{};
    block.mData[0] = -0.5f;
    block.mData[1] = 7.0f;
    struct Case
    {
        std::int32_t rate;
        std::int32_t format;
        float expected;
    };
    const Case cases[] = {
        {kControlRate, kFormatBipolar, 0.0f},
        {kControlRate, kFormatPlain, -0.5f},
        {kAudioRate, kFormatBipolar, -0.5f},
        {kBlockRate, kFormatBipolar, -0.5f},
        {kControlRate, kFormatRanged, -0.5f},
    };
    for (const Case& c : cases)
    {
        OutputSlot slot;
        slot.mBlock = &block;
        slot.mRateKind = c.rate;
        slot.mFormat = c.format;
        EXPECT_EQ(ControlValue(&slot), c.expected) << "rate " << c.rate << " format " << c.format;
    }
    EXPECT_EQ(ControlValue(nullptr), 0.0f);
}

TEST(ModulationList, RemovingARepeatedSourceIdKeepsTheOthersInOrder)
{
    OutputSlot a, b, c;
    CModulationList<12> list;
    list.Connect(&a, 5);
    list.Connect(&b, 7);
    list.Connect(&a, 5);
    list.Connect(&c, 9);
    ASSERT_EQ(list.SetAmount(5, 2.0f), 2);
    list.SetAmount(9, 3.0f);

    EXPECT_EQ(list.Remove(5), 2);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0].mSource, &b);
    EXPECT_EQ(list[0].mSourceId, 7);
    EXPECT_EQ(list[1].mSource, &c);
    EXPECT_EQ(list[1].mAmount, 3.0f);
    for (int i = 2; i < 4; ++i)
    {
        EXPECT_EQ(list.StorageSlot(i).mSourceId, -1);
        EXPECT_EQ(list.StorageSlot(i).mAmount, 0.0f);
        EXPECT_EQ(list.StorageSlot(i).mSource, nullptr);
    }
    EXPECT_EQ(list.Remove(42), 0);
    EXPECT_EQ(list.Count(), 2);
}

TEST(ModulationList, SameSourceUnderTwoIdsGivesTwoIndependentEntries)
{
    OutputSlot lfo;
    CModulationList<10> list;
    list.Connect(&lfo, 95);
    list.Connect(&lfo, 95 + 112);
    list.SetAmount(95, 0.25f);
    list.SetAmount(95 + 112, 0.5f);
    list.Remove(95);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0].mSourceId, 95 + 112);
    EXPECT_EQ(list[0].mAmount, 0.5f);
}

TEST(ModulationList, FullListCountsOneLessThanStorageAndOverwritesTheSpare)
{
    std::vector<OutputSlot> sources(14);
    CModulationList<12> list;
    for (int i = 0; i < 14; ++i)
        list.Connect(&sources[i], 100 + i);
    EXPECT_EQ(list.Count(), 11);
    EXPECT_EQ(list.StorageSlot(11).mSourceId, 113) << "later connections land in the spare slot";
    EXPECT_EQ(list.StorageSlot(11).mSource, &sources[13]);
    // The spare takes no part: amounts reach counted entries only.
    EXPECT_EQ(list.SetAmount(113, 1.0f), 0);
    int sum = 0;
    for (const auto& e : list)
        sum += e.mSourceId >= 0 ? 1 : 0;
    EXPECT_EQ(sum, 11);
}

TEST(ModulationList, FirstMatchRuleLeavesLaterDuplicates)
{
    OutputSlot s;
    CModulationList<5> list;
    list.Connect(&s, 3);
    list.Connect(&s, 3);
    EXPECT_TRUE(list.SetFirstAmount(3, 0.75f));
    EXPECT_EQ(list[0].mAmount, 0.75f);
    EXPECT_EQ(list[1].mAmount, 0.0f);
    EXPECT_FALSE(list.SetFirstAmount(4, 1.0f));
}

TEST(ModulationList, ExtraFieldsMoveWithTheirEntry)
{
    struct Gains
    {
        float mCurrent = 0.0f;
        float mTarget = 0.0f;
    };
    OutputSlot a, b;
    CModulationList<5, Gains> list;
    list.Connect(&a, 1);
    list.Connect(&b, 2);
    list[1].mExtra.mTarget = 0.8f;
    list.Remove(1);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0].mSource, &b);
    EXPECT_EQ(list[0].mExtra.mTarget, 0.8f);
    list.Connect(&a, 1);
    EXPECT_EQ(list[1].mExtra.mTarget, 0.0f) << "a new entry starts with fresh working fields";
}

TEST(GateReader, EdgesFollowTheFirstFourSamplesWithHysteresis)
{
    struct Case
    {
        const char* name;
        bool startOn;
        float gate[kBlockFrames];
        std::vector<std::pair<bool, int>> edges;
        bool endOn;
    };
    const std::vector<Case> cases = {
        {"rise at frame 0", false, {1.0f, 1.0f, 1.0f, 1.0f}, {{true, 0}}, true},
        {"fall at frame 2", true, {1.0f, 0.5f, 0.0f, 0.0f}, {{false, 2}}, false},
        {"between thresholds keeps off", false, {0.4f, 0.1f, 0.25f, 0.3f}, {}, false},
        {"between thresholds keeps on", true, {0.4f, 0.1f, 0.25f, 0.3f}, {}, true},
        {"on, off, on within the block", false, {0.5f, 0.05f, 0.3f, 0.9f}, {{true, 0}, {false, 1}, {true, 3}}, true},
        {"only four samples are read", false, {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f}, {}, false},
    };
    for (const Case& c : cases)
    {
        CGateReader reader;
        reader.Reset(c.startOn);
        std::vector<std::pair<bool, int>> edges;
        reader.Read(c.gate, [&](bool on, int frame) { edges.emplace_back(on, frame); });
        EXPECT_EQ(edges, c.edges) << c.name;
        EXPECT_EQ(reader.IsOn(), c.endOn) << c.name;
    }
    CGateReader reader;
    reader.Read(nullptr, [](bool, int) { FAIL() << "no gate, no edge"; });
}

TEST(GateReader, ARefusedEdgeStopsTheBlockAndComesBack)
{
    // Refuse the first rising edge only: off, then on at frame 1, off at 2, on at 3.
    const float gate[kBlockFrames] = {0.0f, 1.0f, 0.0f, 1.0f};
    CGateReader reader;
    std::vector<std::pair<bool, int>> offered;
    bool refuse = true;
    const auto onEdge = [&](bool on, int frame) {
        offered.emplace_back(on, frame);
        if (on && refuse)
        {
            refuse = false;
            return false;
        }
        return true;
    };
    EXPECT_FALSE(reader.Read(gate, onEdge));
    EXPECT_EQ(offered, (std::vector<std::pair<bool, int>>{{true, 1}})) << "nothing after the refused edge is read";
    EXPECT_FALSE(reader.IsOn()) << "a refused edge leaves the state";
    offered.clear();
    EXPECT_TRUE(reader.Read(gate, onEdge));
    EXPECT_EQ(offered, (std::vector<std::pair<bool, int>>{{true, 1}, {false, 2}, {true, 3}}));
    EXPECT_TRUE(reader.IsOn());
    EXPECT_TRUE(reader.Read(nullptr, onEdge)) << "no gate refuses nothing";
}
