#include "ExchangeTestRig.h"
#include "MacroTestRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
using namespace SolvaneTest;
using namespace std::chrono_literals;

// The three sides of the exchange at once for a few seconds: an editor pushing values and data
// blocks for a part, the host's audio thread setting up and tearing down blocks whose engine
// echoes every value it receives, and the 20 ms timer draining the echoes into the controller.
// Every value pushed must come back, in order; the sanitizer builds watch the threads and the
// heap copies.
TEST(ExchangeConcurrency, AudioTimerAndEditorRunTogetherWithoutLosingAValue)
{
    ExchangeRig rig;
    rig.mController.mProcessCalled = true;
    const uint32_t part = 1;
    const uint32_t target = ExchangeRig::Id(part, 2);
    const uint32_t blob = rig.Named(part, "Blob");
    std::atomic<bool> stopEditor{false};
    std::atomic<bool> stopAudio{false};
    std::atomic<bool> stopTimer{false};
    std::vector<float> pushed;
    std::atomic<int> refused{0};
    std::atomic<int> blocks{0};
    std::atomic<int> ticks{0};
    std::atomic<int> pushes{0};

    std::thread editor([&] {
        int k = 0;
        while (!stopEditor.load())
        {
            const float value = static_cast<float>(++k) / 65536.0f;
            while (!rig.mManager.PushParamDataFromProcessorNotify(target, &value, sizeof(value), rig.Engines()))
            {
                ++refused;
                std::this_thread::yield();
            }
            pushed.push_back(value);
            ++pushes;
            if (k % 8 == 0)
            {
                const char bytes[8] = {static_cast<char>(k), 1, 2, 3, 4, 5, 6, 7};
                if (!rig.mManager.PushParamDataFromProcessorNotify(blob, bytes, sizeof(bytes), rig.Engines()))
                    ++refused;
            }
            std::this_thread::sleep_for(200us);
        }
    });

    std::thread audio([&] {
        ExchangeHostBlock host;
        std::vector<Proc::ParameterPacket> echo(ProcessDataQueues::kParamListSize);
        int round = 0;
        while (!stopAudio.load())
        {
            for (uint32_t slot : {0u, part})
            {
                host.Clear();
                if (slot == 0)
                    host.Point(ExchangeRig::Id(0, 4), round % 64, 0.5);
                uint32_t gate = 0;
                Proc::VelmoraProcessData record = Proc::MakeProcessData();
                rig.mStates[slot].store(ProcessDataManager::kSlotRendering);
                rig.mManager.SetUpVelmoraProcessData(host.mData, record, slot, rig.Engines(),
                                                     rig.mHandlers[slot].get(), true, gate);
                // The engine reports back every value it was given.
                std::copy(record.mParams, record.mParams + record.mParamCount, echo.begin());
                record.mOutParams = echo.data();
                record.mOutParamCount = record.mParamCount;
                rig.mManager.TearDownVelmoraProcessData(record, host.mData, slot, rig.Engines(), true);
                rig.mStates[slot].store(ProcessDataManager::kSlotIdle);
            }
            ++round;
            ++blocks;
            std::this_thread::sleep_for(1ms);
        }
    });

    std::thread timer([&] {
        while (!stopTimer.load())
        {
            rig.mManager.timerCallback();
            ++ticks;
            std::this_thread::sleep_for(std::chrono::milliseconds(ProcessDataManager::kTimerPeriodMs));
        }
    });

    // Three seconds, longer on a loaded machine until every side has done enough rounds to matter.
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(3s);
    while ((pushes.load() <= 1000 || blocks.load() < 1000 || ticks.load() <= 50) &&
           std::chrono::steady_clock::now() - start < 30s)
        std::this_thread::sleep_for(10ms);
    stopEditor = true;
    editor.join();
    // One more block takes whatever the editor queued last.
    const int blocksBefore = blocks.load();
    while (blocks.load() < blocksBefore + 2)
        std::this_thread::sleep_for(1ms);
    stopAudio = true;
    audio.join();
    // Everything the engine reported is delivered within two ticks.
    const int ticksBefore = ticks.load();
    while (ticks.load() < ticksBefore + 2)
        std::this_thread::sleep_for(1ms);
    stopTimer = true;
    timer.join();

    std::vector<float> received;
    std::size_t dataEdits = 0;
    for (const auto& edit : rig.mController.Edits())
    {
        ASSERT_EQ(edit.mSource, 3u);
        if (edit.mId == target)
            received.push_back(edit.mValue);
        else if (edit.mId == blob)
            ++dataEdits;
    }
    EXPECT_GT(pushed.size(), 1000u);
    EXPECT_GE(blocks.load(), 1000);
    EXPECT_GT(ticks.load(), 50);
    EXPECT_EQ(received.size(), pushed.size());
    EXPECT_EQ(received, pushed);
    EXPECT_EQ(dataEdits, 0u) << "data blocks go to the engine, not back";
    EXPECT_FALSE(rig.mManager.IsOutputLatched(part));
    // Every data copy was handed back and freed by the timer.
    EXPECT_TRUE(rig.mManager.GetQueues().Set(part).mMessageInputQueue.Empty());
    EXPECT_TRUE(rig.mManager.GetQueues().Set(part).mDataReleaseQueue.Empty());
}

// The controller prepares part slot 1 again and again (its value mirrors are rebuilt) while the
// audio thread plays slot 0, whose parameter is linked to one of slot 1: the slot-0 pass writes
// slot 1's mirror all the while. No table may be resized or freed under it.
TEST(ExchangeConcurrency, ASlotSetUpWhileAnotherSlotPlaysTouchesNoTableInUse)
{
    ExchangeRig rig;
    MacroRig macros(1, 1, 1, 1); // links are followed only with a mapping manager
    rig.mController.mMapping = &macros.Manager();
    const uint32_t linked = ExchangeRig::Id(1, 6);
    rig.mController.mLinks = {{ExchangeRig::Id(0, 1), {static_cast<int32_t>(linked)}}};
    std::atomic<bool> stop{false};
    std::atomic<int> setUps{0};
    std::thread message([&] {
        int k = 0;
        while (!stop.load())
        {
            const float value = static_cast<float>(++k % 97) / 97.0f;
            rig.mController.SetValue(linked, value);
            rig.mManager.SetUpSlot(1);
            ++setUps;
            if (k % 10 == 0)
                rig.mManager.timerCallback(); // collects the tables the audio side gave back
            std::this_thread::sleep_for(200us);
        }
    });
    ExchangeHostBlock host;
    int blocks = 0;
    const auto end = std::chrono::steady_clock::now() + 1500ms;
    while (std::chrono::steady_clock::now() < end)
    {
        host.Clear();
        host.Point(ExchangeRig::Id(0, 1), blocks % 64, 0.25);
        Proc::VelmoraProcessData record = Proc::MakeProcessData();
        uint32_t gate = 0;
        rig.mManager.SetUpVelmoraProcessData(host.mData, record, 0, rig.Engines(), rig.mHandlers[0].get(), true, gate);
        rig.mManager.TearDownVelmoraProcessData(record, host.mData, 0, rig.Engines(), true);
        ++blocks;
    }
    stop = true;
    message.join();
    EXPECT_GT(blocks, 100);
    EXPECT_GT(setUps.load(), 100);

    // A table built now is the one the next block takes over.
    rig.mController.SetValue(linked, 0.5f);
    rig.mManager.SetUpSlot(1);
    rig.mManager.timerCallback();
    host.Clear();
    Proc::VelmoraProcessData record = Proc::MakeProcessData();
    uint32_t gate = 0;
    rig.mManager.SetUpVelmoraProcessData(host.mData, record, 0, rig.Engines(), rig.mHandlers[0].get(), true, gate);
    EXPECT_FLOAT_EQ(rig.mManager.GetMirrorValue(linked), 0.5f);
    // And a linked value written by the audio side lands in it.
    host.Point(ExchangeRig::Id(0, 1), 0, 0.125);
    rig.mManager.SetUpVelmoraProcessData(host.mData, record, 0, rig.Engines(), rig.mHandlers[0].get(), true, gate);
    EXPECT_FLOAT_EQ(rig.mManager.GetMirrorValue(linked), 0.125f);
}

// The exchange's own 20 ms timer, ticking on a thread of its own, while blocks are torn down at
// moments that fall anywhere in its period: each engine value reaches the controller no later
// than the second tick that begins after the block.
TEST(ExchangeTimer, EngineValuesReachTheControllerWithinTwoTicks)
{
    auto owned = std::make_unique<ThreadTimer>();
    ThreadTimer& timer = *owned;
    ExchangeRig rig(std::move(owned));
    ASSERT_EQ(timer.mPeriodMs, 20) << "the exchange starts its timer with a 20 ms period";
    std::atomic<int> deliveredAt{-1};
    rig.mController.mOnEdit = [&] { deliveredAt = timer.mBegun.load(); };
    timer.Run();

    ExchangeHostBlock host;
    std::array<Proc::ParameterPacket, 1> out{};
    int worst = 0;
    for (int round = 0; round < 25; ++round)
    {
        std::this_thread::sleep_for(std::chrono::microseconds(500 + (round * 7919) % 20000));
        deliveredAt = -1;
        out[0] = Proc::ParameterPacket{2, 3, static_cast<float>(round + 1) / 32.0f};
        Proc::VelmoraProcessData record = Proc::MakeProcessData();
        uint32_t gate = 0;
        rig.mManager.SetUpVelmoraProcessData(host.mData, record, 1, rig.Engines(), rig.mHandlers[1].get(), true,
                                             gate);
        record.mOutParams = out.data();
        record.mOutParamCount = 1;
        rig.mManager.TearDownVelmoraProcessData(record, host.mData, 1, rig.Engines(), true);
        const int queuedAt = timer.mBegun.load();
        const auto limit = std::chrono::steady_clock::now() + 2s;
        while (deliveredAt.load() < 0 && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(200us);
        ASSERT_GE(deliveredAt.load(), 0) << "round " << round;
        worst = std::max(worst, deliveredAt.load() - queuedAt);
        const auto edits = rig.mController.Edits();
        ASSERT_EQ(edits.size(), static_cast<std::size_t>(round + 1));
        EXPECT_EQ(edits.back().mId, ExchangeRig::Id(1, 2));
        EXPECT_EQ(edits.back().mValue, static_cast<float>(round + 1) / 32.0f);
        EXPECT_EQ(edits.back().mSource, 3u);
    }
    EXPECT_LE(worst, 2);
    EXPECT_GE(worst, 1) << "delivered by a tick that began after the block";
}
}
