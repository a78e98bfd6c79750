// Cost of measuring on the audio thread: one sample added, and one timer started and stopped,
// with the logger on (statistics and histogram) and off.

#include "basictools/PerfLogger.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>

namespace
{
// The settings are read from the environment when the logger is made; the report thread is
// left out so that only the measuring side is timed.
std::unique_ptr<Velmora::PerfLogger::MeasureGroup> MakeGroup(bool enabled)
{
    setenv("PERF_LOGGER", enabled ? "1" : "0", 1);
    setenv("PERF_HISTO", "process", 1);
    setenv("PERF_HISTO_MIN", "0%", 1);
    setenv("PERF_HISTO_MAX", "100%", 1);
    auto source = Velmora::PerfLogger::DefaultTimeSource();
    source.mReportPeriodMs = 0;
    Velmora::PerfLogger::SetTimeSource(source);
    auto group = Velmora::PerfLogger::CreateMeasureGroup({"process", "slot0", "callback"});
    group->SetPeriod(0, 666666);
    return group;
}

void BM_AddSample(benchmark::State& state)
{
    auto group = MakeGroup(state.range(0) != 0);
    int64_t value = 1000;
    for (auto _ : state)
    {
        group->AddSample(0, value);
        value = (value * 1103515245 + 12345) & 0xFFFFF;
    }
    state.SetLabel(state.range(0) ? "logger on" : "logger off");
}
BENCHMARK(BM_AddSample)->Arg(1)->Arg(0);

void BM_StartStopTimer(benchmark::State& state)
{
    auto group = MakeGroup(state.range(0) != 0);
    for (auto _ : state)
    {
        group->StartTimer(0);
        group->StopTimer(0);
    }
    state.SetLabel(state.range(0) ? "logger on" : "logger off");
}
BENCHMARK(BM_StartStopTimer)->Arg(1)->Arg(0);
}

BENCHMARK_MAIN();
