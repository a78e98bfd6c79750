// The audio thread's share of a macro move: one automated macro recomputing every destination
// it drives from the published mapping tables, as the engine host does while it sets up a block.
#include "wrapperlib/src/Macros/MappingSnapshot.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Velmora::WrapperLib;

namespace
{
constexpr int32_t kInternal = int32_t(0x80000000u);

// `macros` macros of `columns` columns each, every column an amount column with a curve of
// `points` points onto its own destination. Mapping parameters are internal, the rest not.
std::unique_ptr<MappingSnapshot> MakeSnapshot(int macros, int columns, int points)
{
    auto tables = std::make_shared<MappingSnapshot::Tables>();
    int32_t nextInternal = 0;
    const auto internal = [&] { return kInternal | nextInternal++; };
    for (int m = 0; m < macros; ++m)
    {
        MappingSnapshot::Source source{1000 + m, uint32_t(tables->targets.size()), uint32_t(columns)};
        for (int c = 0; c < columns; ++c)
            tables->targets.push_back(m * columns + c);
        tables->sources.push_back(source);
    }
    for (int m = 0; m < macros; ++m)
    {
        for (int c = 0; c < columns; ++c)
        {
            MappingSnapshot::Destination destination;
            destination.id = m * columns + c;
            destination.firstColumn = uint32_t(tables->columns.size());
            destination.columnCount = 1;
            MappingSnapshot::Column column{1000 + m, internal(), internal(), uint32_t(tables->points.size()),
                                           uint32_t(points)};
            for (int p = 0; p < 2 * points; ++p)
                tables->points.push_back(internal());
            tables->columns.push_back(column);
            tables->destinations.push_back(destination);
        }
    }
    return std::make_unique<MappingSnapshot>(tables, std::vector<MappingBaseValue>{});
}

void ApplyOneMacro(benchmark::State& state)
{
    const int columns = int(state.range(0));
    const int points = int(state.range(1));
    const auto snapshot = MakeSnapshot(4, columns, points);
    std::vector<float> vst(2000, 0.5f);
    std::vector<float> internalValues(8192);
    for (std::size_t i = 0; i < internalValues.size(); ++i)
        internalValues[i] = float(i % 97) / 96.0f;
    MappingValueArrays arrays;
    arrays.vst[0] = vst;
    arrays.internal[0] = internalValues;
    MappingAudioList<MappingParamUpdate> updates(16384);
    MappingAudioList<MappingBaseValue> bases(1024);
    float value = 0.0f;
    for (auto _ : state)
    {
        updates.Clear();
        snapshot->GetBaseValues(bases);
        snapshot->ApplyMacroToDestinations(1000, value, arrays, updates, bases);
        benchmark::DoNotOptimize(updates[0].value);
        value = value > 0.99f ? 0.0f : value + 0.01f;
    }
    state.SetItemsProcessed(state.iterations() * columns);
}
}

// Columns per macro, curve points per column.
BENCHMARK(ApplyOneMacro)->Args({8, 2})->Args({32, 4})->Args({32, 16});

BENCHMARK_MAIN();
