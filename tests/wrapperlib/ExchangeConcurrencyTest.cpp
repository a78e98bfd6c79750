#include "ExchangeTestRig.h"

#include <gtest/gtest.h>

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

    std::this_thread::sleep_for(3s);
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
    EXPECT_GT(ticks.load(), 50);
    EXPECT_EQ(received.size(), pushed.size());
    EXPECT_EQ(received, pushed);
    EXPECT_EQ(dataEdits, 0u) << "data blocks go to the engine, not back";
    EXPECT_FALSE(rig.mManager.IsOutputLatched(part));
    // Every data copy was handed back and freed by the timer.
    EXPECT_TRUE(rig.mManager.GetQueues().Set(part).mMessageInputQueue.Empty());
    EXPECT_TRUE(rig.mManager.GetQueues().Set(part).mDataReleaseQueue.Empty());
}
}
