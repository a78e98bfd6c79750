// Cost per value of the taper laws: the block map against the scalar map over the same values.
// Items per second in the report are values per second.

#include "basictools/math/mapping/PotardMappingUtils.h"
#include "basictools/math/mapping/TablePotardMapping.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using Velmora::MappingTools::CreatePotardMappingByName;
using Velmora::MappingTools::IPotardMapping;
using Velmora::MappingTools::PotardMappingVariant;
using Velmora::MappingTools::TablePotardMapping;

constexpr uint32_t kValues = 256;

const char* const kLaws[] = {
    "Exp(3)",
    "BipolarExp(3)",
    "X(2.5)",
    "InvX(3)",
    "BipolarX(2)",
    "BipolarVariableCenterInvPow(2,0.3)",
    "EnveloppeTime",
    "MixerTime",
    "VuMeter",
    "Harmonic(8)",
    "PiecewiseLinear(0.2)",
    "Inverse(20,20000)",
    "StToFreq(8.1758,128)",
    "reverse",
};

struct alignas(16) Block
{
    float values[kValues];
};

// Positions across the travel. Each iteration maps a fresh copy (the copy of 1 KB is part of
// both measurements), so that repeated mapping does not drift into other values.
Block Positions()
{
    Block block;
    for (uint32_t i = 0; i < kValues; ++i)
        block.values[i] = static_cast<float>(i) / static_cast<float>(kValues - 1);
    return block;
}

void BlockMap(benchmark::State& state, const IPotardMapping* law)
{
    const Block source = Positions();
    Block block;
    for (auto _ : state)
    {
        std::memcpy(block.values, source.values, sizeof(block.values));
        law->MapBlock(block.values, kValues);
        benchmark::DoNotOptimize(block.values);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kValues);
}

void ScalarMap(benchmark::State& state, const IPotardMapping* mapping)
{
    const Block source = Positions();
    Block block;
    for (auto _ : state)
    {
        std::memcpy(block.values, source.values, sizeof(block.values));
        for (uint32_t i = 0; i < kValues; ++i)
            block.values[i] = mapping->Map(block.values[i]);
        benchmark::DoNotOptimize(block.values);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kValues);
}

void Register(const std::string& name, const IPotardMapping* law)
{
    benchmark::RegisterBenchmark(("Block/" + name).c_str(), BlockMap, law);
    benchmark::RegisterBenchmark(("Scalar/" + name).c_str(), ScalarMap, law);
}

std::vector<float> Squares(int count)
{
    std::vector<float> points;
    for (int i = 0; i < count; ++i)
        points.push_back(static_cast<float>(i * i));
    return points;
}

const bool kRegistered = [] {
    static std::vector<PotardMappingVariant> laws;
    laws.reserve(std::size(kLaws));
    for (const char* name : kLaws)
    {
        laws.push_back(CreatePotardMappingByName(name));
        Register(name, laws.back().GetMapping());
    }
    static const TablePotardMapping table(Squares(33));
    Register("Table(33 points)", &table);
    return true;
}();
}

BENCHMARK_MAIN();
