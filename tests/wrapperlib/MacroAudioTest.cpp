/*
 * Checks that macro values computed on the audio side, from published snapshots of the mapping
 * tables, match what the message thread writes for the same move. The message thread edits
 * mappings and publishes; the audio side acquires a snapshot, copies the base values and collects
 * parameter updates in lists of fixed capacity. A destination's value is its base plus the
 * contribution of each macro column that points at it. Further tests cover allocation, the
 * lifetime of a held snapshot, concurrent edits and the order of computation in chained macros.
 */
#include "MacroTestRig.h"
#include "common/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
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
    // The range includes the size itself, one past the last index; that extra draw stands for "no
    // destination" and becomes -1 below.
    std::uniform_int_distribution<std::size_t> pick(0, rig.mDestinations.size());
    for (std::size_t m = 0; m < rig.mColumns.size(); ++m)
    {
        for (std::size_t c = 0; c < rig.mColumns[m].size(); ++c)
        {
            const MacroRig::Column& column = rig.mColumns[m][c];
            const std::size_t which = pick(random);
            const int32_t destination = which < rig.mDestinations.size() ? rig.mDestinations[which] : -1;
            // A failed assertion here leaves only this helper; the calling test carries on with a
            // partly filled rig.
            ASSERT_TRUE(rig.Manager().SetSelectorDestination(column.selector, 0, destination));
            rig.Set(column.amount, unit(random));
            rig.Set(column.step, unit(random));
            float x = 0.0f;
            for (std::size_t p = 0; p < column.x.size(); ++p)
            {
                rig.Set(column.x[p], x);
                rig.Set(column.y[p], unit(random));
                // Each point lies up to 0.6 to the right of the one before and is held at 1, so x
                // never decreases, though several points can share x = 1.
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
    // The fixed seed repeats the same mappings and moves on each run, so a failing round can be
    // reproduced.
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

            // The audio side has to compute first, from the state before the move. The message
            // thread then makes the same move, and the values it writes serve as the expected
            // ones; in the reverse order the audio side would start from results already applied.
            rig.Manager().PublishAudioTables();
            const MappingValueArrays arrays = rig.Arrays();
            updates.Clear();
            rig.Manager().GetBaseValues(bases);
            rig.Manager().ApplyMacroToDestinations(macro, value, arrays, updates, bases);

            rig.Manager().ApplyMacroChange(macro, value);
            for (const MappingParamUpdate& update : updates)
            {
                // Exact equality is intended: both paths must arrive at the same float, not merely
                // a close one.
                EXPECT_EQ(update.value, rig.Value(update.paramId)) << "destination " << update.paramId;
                ++compared;
            }
            // Every mapped destination of the macro is among the updates.
            for (int32_t k = 0; k < 4; ++k)
            {
                int32_t destination = -1;
                // Columns pointing at no destination are skipped, as they produce no update.
                if (!rig.Manager().GetMappingDestination(macro, destination, k))
                    continue;
                EXPECT_TRUE(std::any_of(updates.begin(), updates.end(),
                                        [&](const MappingParamUpdate& u) { return u.paramId == destination; }));
            }
        }
    }
    // Guards against passing with nothing compared, for instance if few random columns had a
    // destination: the 200 moves must yield more than 300 comparisons.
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
    // With empty arrays the inputs come from the publication: base 0.25 plus macro 0.5 times
    // amount 1 gives 0.75.
    rig.Manager().ApplyMacroToDestinations(rig.mMacros[0], 0.5f, MappingValueArrays{}, updates, bases);
    ASSERT_EQ(updates.Size(), 1u);
    EXPECT_EQ(updates[0], (MappingParamUpdate{rig.mDestinations[0], 0.75f}));
    // The destination's first use records its base in the audio side's copy only.
    ASSERT_EQ(bases.Size(), 1u);
    EXPECT_EQ(bases[0], (MappingBaseValue{rig.mDestinations[0], 0.25f}));
    // Computing on the audio side must not write back to the message thread's own base values.
    EXPECT_TRUE(rig.Manager().GetMessageThreadBaseValues().empty());
}

TEST(MacroAudio, HardwareControlIsTheBaseOfItsDestination)
{
    MacroRig rig;
    rig.Start();
    const int32_t destination = rig.mDestinations[1];
    // The hardware control and a macro column share one destination, so their parts can be told
    // apart: the control replaces the base and the macro adds to it.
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
    // The recorded base is the control's 0.3, not the resulting 0.5; otherwise the macro's share
    // would be added again on the next computation.
    EXPECT_EQ(bases[0], (MappingBaseValue{destination, 0.3f}));

    // The same change made through the message thread must write exactly the value the audio side
    // computed.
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
    // Both lists get their full capacity here, before counting starts, so filling them later needs
    // no memory.
    MappingAudioList<MappingParamUpdate> updates(16384);
    MappingAudioList<MappingBaseValue> bases(256);

    std::size_t allocations = 0;
    {
        AllocationCounter counter;
        for (int block = 0; block < 100; ++block)
        {
            updates.Clear();
            // The loop takes both routes, through an acquired handle and through the manager, so
            // neither may allocate.
            auto tables = rig.Manager().AcquireAudioTables();
            ASSERT_TRUE(tables);
            tables->GetBaseValues(bases);
            tables->ApplyMacroToDestinations(rig.mMacros[block % 2], float(block) / 100.0f, arrays, updates, bases);
            rig.Manager().ApplyMacroToDestinations(rig.mMacros[1], 0.5f, arrays, updates, bases);
        }
        // Read before the scope closes, which keeps the lists and checks further down out of the
        // count.
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_GT(updates.Size(), 0u);

    // A full list drops further updates and says so instead of growing.
    MappingAudioList<MappingParamUpdate> tiny(1);
    // The flag needs a macro with at least two updates: the first fills the only slot and the next
    // is dropped.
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
    // This raw pointer stays valid only as long as the handle it came from is held.
    const MappingSnapshot* snapshot = held.Get();
    for (int i = 0; i < 5; ++i)
        rig.Map(0, 1, rig.mDestinations[i % 4], 1.0f);
    // The held snapshot is still readable (ASan would object otherwise) and unchanged.
    ASSERT_NE(snapshot->GetTables().FindSource(rig.mMacros[0]), nullptr);
    EXPECT_EQ(snapshot->GetTables().FindSource(rig.mMacros[0])->targetCount, 1u);
    auto fresh = rig.Manager().AcquireAudioTables();
    // The edits above were not followed by a publish call in this test, yet a new handle already
    // gives a different snapshot.
    EXPECT_NE(fresh.Get(), snapshot);
    // The last edit, i = 4, gives index 0 and points column 1 at the destination column 0 already
    // uses; the expected count is still 2.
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
        // The loop ends only when stop is set and 200 blocks are done, so the audio side does a
        // minimum of work even if the edits finish first.
        while (!stop.load() || blocks.load() < 200)
        {
            updates.Clear();
            // The handle is taken anew for each block and released at its end, so later blocks can
            // pick up newer publications.
            auto tables = rig.Manager().AcquireAudioTables();
            if (tables)
            {
                tables->GetBaseValues(bases);
                tables->ApplyMacroToDestinations(macro, value, arrays, updates, bases);
            }
            for (const MappingParamUpdate& update : updates)
            {
                // Written as a negated range test so that NaN, which fails both comparisons, is
                // caught too.
                if (!(update.value >= 0.0f && update.value <= 1.0f))
                    finite = false;
            }
            value = value > 0.99f ? 0.0f : value + 0.01f;
            blocks.fetch_add(1);
        }
    });
    for (int edit = 0; edit < 300; ++edit)
    {
        // The edits cycle through the columns, destinations, amounts from 0 to 0.9 and macro
        // values from 0 to 6/7, so the tables keep changing under the reader.
        const std::size_t c = edit % rig.mColumns[0].size();
        rig.Map(0, int(c), rig.mDestinations[edit % rig.mDestinations.size()], float(edit % 10) / 10.0f);
        rig.Manager().ApplyMacroChange(macro, float(edit % 7) / 7.0f);
        rig.Manager().RebaseDestination(0, rig.mDestinations[0], 0.5f);
    }
    stop = true;
    // The join comes before the final checks, so the thread has finished with the rig and its
    // counters.
    audio.join();
    EXPECT_TRUE(finite.load());
    EXPECT_GE(blocks.load(), 200);
}

namespace
{
// Tables of a fan-out chain: the source drives the two macros of the first layer, every macro
// of a layer drives both of the next, each through an amount column of amount +1 and the
// identity curve, from bases of 0.
std::shared_ptr<MappingSnapshot::Tables> FanOutTables(int32_t source, int layers, int32_t amount)
{
    auto tables = std::make_shared<MappingSnapshot::Tables>();
    // Gives each macro a distinct id, such as 121 for layer 2, k = 1. Twelve layers end at 211,
    // clear of the source id 1 and the amount id 900 used below.
    const auto node = [](int layer, int k) { return int32_t(100 + 10 * layer + k); };
    tables->sources.push_back({source, 0, 2});
    tables->targets.insert(tables->targets.end(), {node(0, 0), node(0, 1)});
    for (int layer = 0; layer < layers; ++layer)
    {
        for (int k = 0; k < 2; ++k)
        {
            const int32_t id = node(layer, k);
            MappingSnapshot::Destination row;
            row.id = id;
            // The last layer drives nothing, so it gets no source row.
            row.mappable = layer + 1 < layers;
            // The start index is taken before the columns are appended and the count is the growth
            // afterwards, which keeps a destination's columns contiguous: one in layer 0, two in
            // later layers.
            row.firstColumn = uint32_t(tables->columns.size());
            for (const int32_t feeder : layer == 0 ? std::vector<int32_t>{source}
                                                   : std::vector<int32_t>{node(layer - 1, 0), node(layer - 1, 1)})
                tables->columns.push_back({feeder, amount, kNoMappingParam, 0, 0});
            row.columnCount = uint32_t(tables->columns.size()) - row.firstColumn;
            tables->destinations.push_back(row);
            if (row.mappable)
            {
                // The current size of the target list is where this source's two targets will
                // start, so the row must be added before they are.
                tables->sources.push_back({id, uint32_t(tables->targets.size()), 2});
                tables->targets.insert(tables->targets.end(), {node(layer + 1, 0), node(layer + 1, 1)});
            }
            tables->captured.push_back({id, 0.0f});
        }
    }
    tables->captured.push_back({amount, 1.0f});
    // With the ids used below the rows are already in order; sorting keeps them so for a source or
    // amount id that falls between the layers.
    std::sort(tables->sources.begin(), tables->sources.end(),
              [](const auto& a, const auto& b) { return a.id < b.id; });
    std::sort(tables->captured.begin(), tables->captured.end(),
              [](const auto& a, const auto& b) { return a.paramId < b.paramId; });
    return tables;
}
}

// Every destination of a fan-out is computed once, after both macros that feed it, so a chain of
// n layers costs 2n computations (not 2^(n+1)) and each value holds both contributions.
TEST(MacroAudio, FanOutChainsComputeEachDestinationOnceAfterItsFeeders)
{
    constexpr int kLayers = 12;
    const int32_t source = 1;
    MappingSnapshot snapshot(FanOutTables(source, kLayers, 900), {});
    // Room for 64 updates holds the 24 expected ones, while visiting every path separately would
    // need 8190 and overflow.
    MappingAudioList<MappingParamUpdate> updates(64);
    MappingAudioList<MappingBaseValue> bases(64);
    // Small enough that eleven doublings reach only about 0.2048, so no value gets near 1, where a
    // limit could hide a wrong sum.
    const float value = 0.0001f;
    snapshot.ApplyMacroToDestinations(source, value, MappingValueArrays{}, updates, bases);

    EXPECT_FALSE(updates.Overflowed());
    ASSERT_EQ(updates.Size(), std::size_t(2 * kLayers));
    float expected = value;
    for (int layer = 0; layer < kLayers; ++layer)
    {
        for (int k = 0; k < 2; ++k)
        {
            const int32_t id = 100 + 10 * layer + k;
            const auto count = std::count_if(updates.begin(), updates.end(),
                                             [&](const MappingParamUpdate& u) { return u.paramId == id; });
            EXPECT_EQ(count, 1) << id;
            const auto found = std::find_if(updates.begin(), updates.end(),
                                            [&](const MappingParamUpdate& u) { return u.paramId == id; });
            if (found != updates.end())
            {
                EXPECT_EQ(found->value, expected) << id;
            }
        }
        // Both feeders of the next layer hold the same value, so their sum is double; doubling a
        // float this way is exact, which permits the equality check above.
        expected = expected + expected;
    }

    // A single destination computed on its own follows the same rule.
    updates.Clear();
    // Bases recorded by the first run are discarded, so the second starts from the captured ones.
    bases.Clear();
    snapshot.ComputeDestinationValue(source, value, MappingValueArrays{}, 100, updates, bases);
    // Starting at 100 covers that destination and two in each of the 11 later layers, 23 in all;
    // its sibling 101 is not fed by it and is left out.
    EXPECT_EQ(updates.Size(), std::size_t(2 * kLayers - 1));
}
