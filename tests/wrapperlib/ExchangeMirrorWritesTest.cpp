// Values the message thread writes into the engine side's parameter mirrors (a default macro's
// source after its range was set): they reach the mirror at the audio side's next block, in the
// order written, without the message thread ever touching a table the audio side owns.
#include "ExchangeTestRig.h"

#include "common/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
using namespace SolvaneTest;
using namespace std::chrono_literals;

void Block(ExchangeRig& rig, ExchangeHostBlock& host, uint32_t slot)
{
    host.Clear();
    uint32_t gate = 0;
    Proc::VelmoraProcessData record = Proc::MakeProcessData();
    rig.mStates[slot].store(ProcessDataManager::kSlotRendering);
    rig.mManager.SetUpVelmoraProcessData(host.mData, record, slot, rig.Engines(), rig.mHandlers[slot].get(), true,
                                         gate);
    rig.mManager.TearDownVelmoraProcessData(record, host.mData, slot, rig.Engines(), true);
    rig.mStates[slot].store(ProcessDataManager::kSlotIdle);
}
}

TEST(ExchangeMirrorWrites, ReachTheMirrorAtTheNextBlockLastWriteWinning)
{
    ExchangeRig rig;
    rig.mController.mProcessCalled = true;
    ExchangeHostBlock host;
    Block(rig, host, 0);
    const uint32_t a = ExchangeRig::Id(1, 2);
    const uint32_t b = ExchangeRig::Id(2, 3);
    EXPECT_TRUE(rig.mManager.SetMirrorValue(a, 0.1f));
    EXPECT_TRUE(rig.mManager.SetMirrorValue(b, 0.2f));
    EXPECT_TRUE(rig.mManager.SetMirrorValue(a, 0.3f));
    // Ids of no slot or beyond the slot's parameters are refused.
    EXPECT_FALSE(rig.mManager.SetMirrorValue(ExchangeRig::Id(3, 0), 0.5f));
    EXPECT_FALSE(rig.mManager.SetMirrorValue(ExchangeRig::Id(1, 4000), 0.5f));
    Block(rig, host, 0);
    EXPECT_FLOAT_EQ(rig.mManager.GetMirrorValue(a), 0.3f);
    EXPECT_FLOAT_EQ(rig.mManager.GetMirrorValue(b), 0.2f);

    // Far more writes than one block takes, with no block between them: each parameter ends on
    // its own last value once the blocks and the timer have passed them on.
    const uint32_t ids[] = {ExchangeRig::Id(0, 1), ExchangeRig::Id(1, 1), ExchangeRig::Id(2, 1)};
    for (int k = 1; k <= 6000; ++k)
        ASSERT_TRUE(rig.mManager.SetMirrorValue(ids[k % 3], static_cast<float>(k) / 8192.0f));
    for (int round = 0; round < 10; ++round)
    {
        Block(rig, host, 0);
        rig.mManager.timerCallback();
    }
    EXPECT_FLOAT_EQ(rig.mManager.GetMirrorValue(ids[0]), 6000.0f / 8192.0f);
    EXPECT_FLOAT_EQ(rig.mManager.GetMirrorValue(ids[1]), 5998.0f / 8192.0f);
    EXPECT_FLOAT_EQ(rig.mManager.GetMirrorValue(ids[2]), 5999.0f / 8192.0f);
}

// A slot's mirrors rebuilt on the message thread: a write made after the rebuild is not lost when
// the audio side takes the new table, and a write made before it does not undo the newer value
// the new table was filled with.
TEST(ExchangeMirrorWrites, SurviveTheSlotsMirrorsBeingRebuilt)
{
    ExchangeRig rig;
    rig.mController.mProcessCalled = true;
    ExchangeHostBlock host;
    Block(rig, host, 1);
    const uint32_t after = ExchangeRig::Id(1, 2);
    const uint32_t before = ExchangeRig::Id(1, 3);
    rig.mController.SetValue(after, 0.1f);
    rig.mManager.SetMirrorValue(before, 0.2f);
    rig.mController.SetValue(before, 0.7f);
    rig.mManager.SetUpSlot(1);
    rig.mManager.SetMirrorValue(after, 0.6f);
    Block(rig, host, 1);
    EXPECT_FLOAT_EQ(rig.mManager.GetMirrorValue(after), 0.6f);
    EXPECT_FLOAT_EQ(rig.mManager.GetMirrorValue(before), 0.7f);
}

TEST(ExchangeMirrorWrites, TheBlockThatTakesThemDoesNotAllocate)
{
    ExchangeRig rig;
    rig.mController.mProcessCalled = true;
    ExchangeHostBlock host;
    Block(rig, host, 0);
    Block(rig, host, 1);
    for (int k = 0; k < 200; ++k)
        rig.mManager.SetMirrorValue(ExchangeRig::Id(1, static_cast<uint32_t>(k % 8)), static_cast<float>(k) / 256.0f);
    std::size_t allocations = 0;
    {
        uint32_t gate = 0;
        Proc::VelmoraProcessData record = Proc::MakeProcessData();
        host.Clear();
        rig.mStates[1].store(ProcessDataManager::kSlotRendering);
        AllocationCounter counter;
        rig.mManager.SetUpVelmoraProcessData(host.mData, record, 1, rig.Engines(), rig.mHandlers[1].get(), true,
                                             gate);
        allocations = counter.Count();
        rig.mManager.TearDownVelmoraProcessData(record, host.mData, 1, rig.Engines(), true);
        rig.mStates[1].store(ProcessDataManager::kSlotIdle);
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_FLOAT_EQ(rig.mManager.GetMirrorValue(ExchangeRig::Id(1, 7)), 199.0f / 256.0f);
}

// The message thread writes rising values (and now and then rebuilds the slot's mirrors, with the
// controller holding the value last written) while the audio thread plays the slot with the host
// moving the same parameter's neighbour, and reads the mirror after each block's set-up. What the
// audio side sees never goes back, and it ends on the last value. ThreadSanitizer (tsan preset)
// watches the mirror.
TEST(ExchangeMirrorWrites, MessageThreadWritesWhileTheAudioThreadPlays)
{
    ExchangeRig rig;
    rig.mController.mProcessCalled = true;
    const uint32_t slot = 1;
    const uint32_t target = ExchangeRig::Id(slot, 2);
    const uint32_t neighbour = ExchangeRig::Id(slot, 3);
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::atomic<int> written{0};
    std::vector<float> seen(1 << 16, -1.0f);
    std::atomic<std::size_t> seenCount{0};
    std::atomic<int> wentBack{0};

    std::thread audio([&] {
        ExchangeHostBlock host;
        float last = -1.0f;
        int round = 0;
        while (!stop.load())
        {
            host.Clear();
            host.Point(neighbour, 0, static_cast<double>(round % 64) / 64.0);
            uint32_t gate = 0;
            Proc::VelmoraProcessData record = Proc::MakeProcessData();
            rig.mStates[slot].store(ProcessDataManager::kSlotRendering);
            rig.mManager.SetUpVelmoraProcessData(host.mData, record, slot, rig.Engines(), rig.mHandlers[slot].get(),
                                                 true, gate);
            const float value = rig.mManager.AudioMirrorValue(target);
            rig.mManager.TearDownVelmoraProcessData(record, host.mData, slot, rig.Engines(), true);
            rig.mStates[slot].store(ProcessDataManager::kSlotIdle);
            if (value < last)
                ++wentBack;
            last = value;
            const std::size_t n = seenCount.load();
            if (n < seen.size())
            {
                seen[n] = value;
                seenCount.store(n + 1);
            }
            ++round;
            ++blocks;
            std::this_thread::sleep_for(200us);
        }
    });

    // The audio side has taken over the slot's mirrors before the first write.
    while (blocks.load() < 1)
        std::this_thread::sleep_for(1ms);
    int k = 0;
    const auto start = std::chrono::steady_clock::now();
    while ((k < 20000 || blocks.load() < 1000) && std::chrono::steady_clock::now() - start < 30s)
    {
        const float value = static_cast<float>(++k) / 65536.0f;
        rig.mController.SetValue(target, value);
        ASSERT_TRUE(rig.mManager.SetMirrorValue(target, value));
        if (k % 500 == 0)
            rig.mManager.SetUpSlot(slot);
        if (k % 50 == 0)
        {
            rig.mManager.timerCallback();
            std::this_thread::sleep_for(100us);
        }
        ++written;
    }
    const float lastWritten = static_cast<float>(k) / 65536.0f;
    // Two more blocks after the last write (and the timer's pass) take what is left.
    rig.mManager.timerCallback();
    int until = blocks.load() + 2;
    while (blocks.load() < until)
        std::this_thread::sleep_for(1ms);
    rig.mManager.timerCallback();
    until = blocks.load() + 2;
    while (blocks.load() < until)
        std::this_thread::sleep_for(1ms);
    stop = true;
    audio.join();

    EXPECT_GE(written.load(), 20000);
    EXPECT_GE(blocks.load(), 1000);
    EXPECT_EQ(wentBack.load(), 0);
    ASSERT_GT(seenCount.load(), 0u);
    EXPECT_FLOAT_EQ(seen[seenCount.load() - 1], lastWritten);
    EXPECT_FLOAT_EQ(rig.mManager.GetMirrorValue(target), lastWritten);
}
