#include "MacroTestRig.h"
#include "common/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

using namespace SolvaneTest;

namespace
{
// Random mappings: every column of every macro points at a random destination or at none, with
// a random amount and a random curve over some of its points.
void Randomise(MacroRig& rig, std::mt19937& random)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<std::size_t> pick(0, rig.mDestinations.size());
    for (std::size_t m = 0; m < rig.mColumns.size(); ++m)
    {
        for (std::size_t c = 0; c < rig.mColumns[m].size(); ++c)
        {
            const MacroRig::Column& column = rig.mColumns[m][c];
            const std::size_t which = pick(random);
            const int32_t destination = which < rig.mDestinations.size() ? rig.mDestinations[which] : -1;
            ASSERT_TRUE(rig.Manager().SetSelectorDestination(column.selector, 0, destination));
            rig.Set(column.amount, unit(random));
            rig.Set(column.step, unit(random));
            float x = 0.0f;
            for (std::size_t p = 0; p < column.x.size(); ++p)
            {
                rig.Set(column.x[p], x);
                rig.Set(column.y[p], unit(random));
                x = std::min(1.0f, x + unit(random) * 0.6f);
            }
        }
    }
    for (int32_t destination : rig.mDestinations)
        rig.Set(destination, unit(random));
    for (int32_t macro : rig.mMacros)
        rig.Set(macro, unit(random));
}
}

TEST(MacroAudio, AudioSideComputesWhatTheMessageThreadWrites)
{
    std::mt19937 random(20261217);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int compared = 0;
    for (int round = 0; round < 20; ++round)
    {
        MacroRig rig(3, 4, 6, 4);
        rig.Start();
        Randomise(rig, random);
        MappingAudioList<MappingParamUpdate> updates(4096);
        MappingAudioList<MappingBaseValue> bases(512);
        for (int move = 0; move < 10; ++move)
        {
            const int32_t macro = rig.mMacros[random() % rig.mMacros.size()];
            const float value = unit(random);

            rig.Manager().PublishAudioTables();
            const MappingValueArrays arrays = rig.Arrays();
            updates.Clear();
            rig.Manager().GetBaseValues(bases);
            rig.Manager().ApplyMacroToDestinations(macro, value, arrays, updates, bases);

            rig.Manager().ApplyMacroChange(macro, value);
            for (const MappingParamUpdate& update : updates)
            {
                EXPECT_EQ(update.value, rig.Value(update.paramId)) << "destination " << update.paramId;
                ++compared;
            }
            // Every mapped destination of the macro is among the updates.
            for (int32_t k = 0; k < 4; ++k)
            {
                int32_t destination = -1;
                if (!rig.Manager().GetMappingDestination(macro, destination, k))
                    continue;
                EXPECT_TRUE(std::any_of(updates.begin(), updates.end(),
                                        [&](const MappingParamUpdate& u) { return u.paramId == destination; }));
            }
        }
    }
    EXPECT_GT(compared, 300);
}

TEST(MacroAudio, WithoutValueArraysTheValuesOfThePublicationCount)
{
    MacroRig rig;
    rig.Start();
    rig.Set(rig.mDestinations[0], 0.25f);
    rig.Map(0, 0, rig.mDestinations[0], 1.0f);
    rig.Manager().PublishAudioTables();

    MappingAudioList<MappingParamUpdate> updates(64);
    MappingAudioList<MappingBaseValue> bases(64);
    rig.Manager().GetBaseValues(bases);
    rig.Manager().ApplyMacroToDestinations(rig.mMacros[0], 0.5f, MappingValueArrays{}, updates, bases);
    ASSERT_EQ(updates.Size(), 1u);
    EXPECT_EQ(updates[0], (MappingParamUpdate{rig.mDestinations[0], 0.75f}));
    // The destination's first use records its base in the audio side's copy only.
    ASSERT_EQ(bases.Size(), 1u);
    EXPECT_EQ(bases[0], (MappingBaseValue{rig.mDestinations[0], 0.25f}));
    EXPECT_TRUE(rig.Manager().GetMessageThreadBaseValues().empty());
}

TEST(MacroAudio, HardwareControlIsTheBaseOfItsDestination)
{
    MacroRig rig;
    rig.Start();
    const int32_t destination = rig.mDestinations[1];
    ASSERT_TRUE(rig.Manager().SetSelectorDestination(rig.mHardwareSelector, 0, destination));
    rig.Map(0, 0, destination, 1.0f);
    rig.Set(rig.mMacros[0], 0.2f);
    rig.Manager().PublishAudioTables();

    MappingAudioList<MappingParamUpdate> updates(64);
    MappingAudioList<MappingBaseValue> bases(64);
    rig.Manager().GetBaseValues(bases);
    rig.Manager().ApplyMacroToDestinations(rig.mHardware, 0.3f, rig.Arrays(), updates, bases);
    // The destination (base 0.3 plus the macro's 0.2), then the direct source showing the base.
    ASSERT_EQ(updates.Size(), 2u);
    EXPECT_FLOAT_EQ(updates[0].value, 0.5f);
    EXPECT_EQ(updates[1], (MappingParamUpdate{rig.mHardware, 0.3f}));
    EXPECT_EQ(bases[0], (MappingBaseValue{destination, 0.3f}));

    rig.Manager().SetMappedParamsFromSource(0, rig.mHardware, 0.3f);
    EXPECT_EQ(rig.Value(destination), updates[0].value);
}

TEST(MacroAudio, AudioPathDoesNotAllocate)
{
    MacroRig rig(2, 4, 6, 4);
    rig.Start();
    std::mt19937 random(7);
    Randomise(rig, random);
    rig.Manager().ApplyMacroChange(rig.mMacros[0], 0.3f);
    rig.Manager().PublishAudioTables();
    const MappingValueArrays arrays = rig.Arrays();
    MappingAudioList<MappingParamUpdate> updates(16384);
    MappingAudioList<MappingBaseValue> bases(256);

    std::size_t allocations = 0;
    {
        AllocationCounter counter;
        for (int block = 0; block < 100; ++block)
        {
            updates.Clear();
            auto tables = rig.Manager().AcquireAudioTables();
            ASSERT_TRUE(tables);
            tables->GetBaseValues(bases);
            tables->ApplyMacroToDestinations(rig.mMacros[block % 2], float(block) / 100.0f, arrays, updates, bases);
            rig.Manager().ApplyMacroToDestinations(rig.mMacros[1], 0.5f, arrays, updates, bases);
        }
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_GT(updates.Size(), 0u);

    // A full list drops further updates and says so instead of growing.
    MappingAudioList<MappingParamUpdate> tiny(1);
    rig.Manager().ApplyMacroToDestinations(rig.mMacros[0], 0.9f, arrays, tiny, bases);
    EXPECT_EQ(tiny.Size(), 1u);
    EXPECT_TRUE(tiny.Overflowed());
}

TEST(MacroAudio, ReaderKeepsItsSnapshotWhilePublicationsGoOn)
{
    MacroRig rig;
    rig.Start();
    rig.Map(0, 0, rig.mDestinations[0], 1.0f);
    rig.Manager().PublishAudioTables();
    auto held = rig.Manager().AcquireAudioTables();
    ASSERT_TRUE(held);
    const MappingSnapshot* snapshot = held.Get();
    for (int i = 0; i < 5; ++i)
        rig.Map(0, 1, rig.mDestinations[i % 4], 1.0f);
    // The held snapshot is still readable (ASan would object otherwise) and unchanged.
    ASSERT_NE(snapshot->GetTables().FindSource(rig.mMacros[0]), nullptr);
    EXPECT_EQ(snapshot->GetTables().FindSource(rig.mMacros[0])->targetCount, 1u);
    auto fresh = rig.Manager().AcquireAudioTables();
    EXPECT_NE(fresh.Get(), snapshot);
    EXPECT_EQ(fresh->GetTables().FindSource(rig.mMacros[0])->targetCount, 2u);
}

// Run under ThreadSanitizer by the tsan preset: the message thread remaps and moves macros while
// an audio thread computes from the published tables.
TEST(MacroAudio, MessageThreadEditsWhileAudioThreadReads)
{
    MacroRig rig(2, 3, 4, 3);
    rig.Start();
    std::mt19937 random(99);
    Randomise(rig, random);
    rig.Manager().PublishAudioTables();
    const MappingValueArrays arrays = rig.Arrays(); // owned by the audio side from here on
    const int32_t macro = rig.mMacros[0];

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::atomic<bool> finite{true};
    std::thread audio([&] {
        MappingAudioList<MappingParamUpdate> updates(1024);
        MappingAudioList<MappingBaseValue> bases(256);
        float value = 0.0f;
        while (!stop.load() || blocks.load() < 200)
        {
            updates.Clear();
            auto tables = rig.Manager().AcquireAudioTables();
            if (tables)
            {
                tables->GetBaseValues(bases);
                tables->ApplyMacroToDestinations(macro, value, arrays, updates, bases);
            }
            for (const MappingParamUpdate& update : updates)
            {
                if (!(update.value >= 0.0f && update.value <= 1.0f))
                    finite = false;
            }
            value = value > 0.99f ? 0.0f : value + 0.01f;
            blocks.fetch_add(1);
        }
    });
    for (int edit = 0; edit < 300; ++edit)
    {
        const std::size_t c = edit % rig.mColumns[0].size();
        rig.Map(0, int(c), rig.mDestinations[edit % rig.mDestinations.size()], float(edit % 10) / 10.0f);
        rig.Manager().ApplyMacroChange(macro, float(edit % 7) / 7.0f);
        rig.Manager().RebaseDestination(0, rig.mDestinations[0], 0.5f);
    }
    stop = true;
    audio.join();
    EXPECT_TRUE(finite.load());
    EXPECT_GE(blocks.load(), 200);
}
