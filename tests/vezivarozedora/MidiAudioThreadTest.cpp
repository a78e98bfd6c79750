#include "MidiTestSupport.h"

#include "common/AllocationCounter.h"
#include "common/LogCapture.h"
#include "vezivarozedora/src/MidiModel/MidiConfigManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Velmora::VeziVarozedOra;
using SolvaneTest::LearnManager;

// A user configuration with one cell of every kind the audio path handles.
void LoadMixedConfiguration(MidiConfigManager& manager)
{
    MidiConfig live("Live");
    live.AssignController(1, 0, 10);                  // absolute
    live.AssignController(2, 0, 11);                  // relative
    live.SetAssignmentRelative(2, 0, true);
    live.AssignController(3, 0, 12);                  // ranged
    live.SetAssignmentRange(3, 0, 0.25f, 0.75f);
    manager.StoreConfig("Live", live, false);
    manager.SetCurrentConfig("Live");
    MidiConfig hardware("Pad");
    hardware.AssignController(4, 0, 13);
    hardware.SetTakeoverMode(4, 0, TakeoverMode::Hook);
    hardware.AssignController(5, 0, 14);
    hardware.SetTakeoverMode(5, 0, TakeoverMode::Scale);
    hardware.AssignController(6, 1, 15);
    hardware.SetTakeoverMode(6, 1, TakeoverMode::LegacyRelative);
    manager.StoreConfig("Pad", hardware, true);
    manager.SetCurrentControllerConfig("Pad");
}

// One host block's worth of controller traffic on the audio thread; returns a checksum so the
// work is not optimised away.
float AudioBlock(MidiConfigManager& manager, float phase, bool playing)
{
    manager.UpdateTransportOnAudioThread(playing, false);
    MidiConfigManager::AudioThreadScope scope(manager);
    float sum = 0.0f;
    for (int32_t channel = 0; channel < 16; ++channel)
    {
        for (int32_t controller = 0; controller < 130; ++controller)
        {
            int32_t paramId = -1;
            float value = 0.5f;
            if (scope.ApplyControllerValue(controller, channel, phase, 0.5f, paramId, value))
                sum += value + static_cast<float>(paramId);
        }
    }
    float value = 0.5f;
    manager.ApplyTakeoverMode(MidiConfigManager::kAudioThreadTable, 4, 0, TakeoverMode::Hook, phase, value);
    // Numbers from a bad host event are dropped without a word.
    int32_t paramId = 0;
    scope.ApplyControllerValue(130, 0, phase, 0.5f, paramId, value);
    scope.ApplyControllerValue(-1, 1, phase, 0.5f, paramId, value);
    manager.ApplyTakeoverMode(MidiConfigManager::kAudioThreadTable, 0, 16, TakeoverMode::Hook, phase, value);
    return sum + scope.LookupAssignment(0, 16).min;
}
}

TEST(MidiAudioThread, LooksUpAndTakesOverWithoutAllocatingOrLogging)
{
    // Every channel at debug, so any line the audio path tried to write would be seen.
    SolvaneTest::LogCapture log("LogInRelease 1\nmidi debug\ninternal debug\ndescription debug\n");
    MidiConfigManager manager;
    LoadMixedConfiguration(manager);
    AudioBlock(manager, 0.1f, false);

    float checksum = 0.0f;
    std::size_t allocations = 0;
    std::size_t lines = 0;
    for (int block = 0; block < 8; ++block)
    {
        // The message thread changes the assignments between blocks; the audio thread then
        // picks up the new snapshot and its takeover resets.
        if (block % 2 == 0)
            manager.SetMIDICCAssigned(20 + block, 4, 0, false, false);
        const std::size_t linesBefore = log.Lines().size();
        SolvaneTest::AllocationCounter counter;
        checksum += AudioBlock(manager, 0.1f * static_cast<float>(block), block >= 4);
        allocations += counter.Count();
        lines += log.Lines().size() - linesBefore;
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(lines, 0u);
    EXPECT_GT(checksum, 0.0f);
}

TEST(MidiAudioThread, ScopeKeepsOneSnapshotWhileTheMessageThreadPublishes)
{
    MidiConfigManager manager;
    LoadMixedConfiguration(manager);
    MidiConfigManager::AudioThreadScope scope(manager);
    const MidiAssignment& before = scope.LookupAssignment(1, 0);
    EXPECT_EQ(before.paramId, 10);
    for (int i = 0; i < 5; ++i)
        manager.SetMIDICCAssigned(100 + i, 1, 0, false, false);
    // Still readable and unchanged inside the scope (ASan would catch a freed snapshot).
    EXPECT_EQ(scope.LookupAssignment(1, 0).paramId, 10);
    EXPECT_EQ(manager.LookupAssignment(1, 0, true).paramId, 104);
    MidiConfigManager::AudioThreadScope next(manager); // nested: the same snapshot
    EXPECT_EQ(next.LookupAssignment(1, 0).paramId, 10);
}

TEST(MidiAudioThread, LearnOnTheMessageThreadWhileTheAudioThreadLooksUp)
{
    LearnManager manager;
    LoadMixedConfiguration(manager);
    manager.SetMidiLearnOn(true);

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::atomic<int> torn{0};
    std::thread audio([&] {
        float phase = 0.0f;
        while (!stop.load(std::memory_order_acquire))
        {
            manager.UpdateTransportOnAudioThread((blocks.load() / 50) % 2 == 0, false);
            MidiConfigManager::AudioThreadScope scope(manager);
            // Within one block the assignments stand still.
            const MidiAssignment first = scope.LookupAssignment(7, 0);
            for (int32_t controller = 0; controller < 130; ++controller)
            {
                int32_t paramId = -1;
                float value = 0.5f;
                scope.ApplyControllerValue(controller, 0, phase, 0.5f, paramId, value);
            }
            if (!(scope.LookupAssignment(7, 0) == first))
                torn.fetch_add(1);
            phase = phase > 0.99f ? 0.0f : phase + 0.01f;
            blocks.fetch_add(1, std::memory_order_release);
        }
    });

    // Learn moves parameters around the cells, the configuration changes now and then, and the
    // message thread's own takeover table is in use too.
    for (int i = 0; i < 300; ++i)
    {
        manager.SelectParamForAssignment(200 + i % 7);
        manager.HandleMidiLearnEvent(7 + i % 5, i % 2);
        float value = 0.5f;
        manager.ApplyTakeoverMode(MidiConfigManager::kMessageThreadTable, 7, 0, TakeoverMode::Hook,
                                  static_cast<float>(i % 10) / 10.0f, value);
        if (i % 50 == 0)
            manager.SetCurrentConfig(i % 100 == 0 ? "Live" : "Other");
    }
    // Let the audio thread see the last snapshot before it stops.
    const int seen = blocks.load();
    while (blocks.load() < seen + 2)
        std::this_thread::yield();
    stop.store(true, std::memory_order_release);
    audio.join();

    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(blocks.load(), 0);
    MidiConfigManager::AudioThreadScope scope(manager);
    for (int32_t controller = 0; controller < 130; ++controller)
        EXPECT_EQ(scope.LookupAssignment(controller, 1), manager.LookupAssignment(controller, 1, true));
}
