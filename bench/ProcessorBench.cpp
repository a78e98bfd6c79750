// The engine library through its interface, as the host drives it: loaded by path, one processor
// per case, parameters found by name, every engine block in the host's call order (parameter
// changes bracketed, MIDI, the block, the three output queries). 1, 8 and 32 voices playing in each
// synth mode at 44.1, 48 and 96 kHz with chorus and delay on. Each iteration renders one block.
// Counters: us_per_block (wall time of one block, over the whole run), realtime_fraction (that time
// over the block's duration at the rate), core_percent (the same in per cent of one core),
// ns_per_voice_sample (the block's time over voices x frames), echoes (note echoes the processor
// reported). SOLVANE_BENCH_LIBRARY names another build of the library to measure instead;
// SOLVANE_BENCH_BASELINE names one to compare with, block for block in one run (compare cases).

#include "BenchPatch.h"
#include "LoadedProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Velmora::Processor;


constexpr float kTempo = 120.0f;

// The library built with this program, or another build of it named by SOLVANE_BENCH_LIBRARY, so
// that two builds can be measured side by side on one machine.
const char* LibraryPath()
{
    const char* other = std::getenv("SOLVANE_BENCH_LIBRARY");
    return other != nullptr && *other != '\0' ? other : SOLVANE_PROCESSOR_LIBRARY;
}

float VoicesPosition(int voices)
{
    // NBR_VOICES steps: 1-8 voices, then 16 and 32.
    const int step = voices <= 8 ? voices - 1 : voices <= 16 ? 8 : 9;
    return static_cast<float>(step) / 9.0f;
}

// The packet setting a parameter by name; false when the processor has no such parameter.
bool AddSetting(const LoadedProcessor& engine, const char* name, float value, std::vector<ParameterPacket>& params)
{
    const int id = engine.IdOf(name);
    if (id < 0)
        return false;
    params.push_back(ParameterPacket{id, 0, value});
    return true;
}

// An opened library playing the held chord: the patch in one block, the notes in the next (after
// the voice count), then a settled sound. Empty error when it plays.
struct PlayingEngine
{
    LoadedProcessor engine;
    std::vector<float> left, right;
    std::vector<ParameterPacket> noParams;
    std::vector<VelmoraMIDIPacket> noMidi;

    std::string Start(const char* path, int mode, int voices, float rate)
    {
        std::string error;
        if (!engine.Open(path, rate, error))
            return error;
        engine.SetState({});
        std::vector<ParameterPacket> params;
        std::vector<std::pair<const char*, float>> settings(std::begin(kBothInstrumentsPatch), std::end(kBothInstrumentsPatch));
        settings.emplace_back("SYNTH_MODE", 0.5f * static_cast<float>(mode));
        settings.emplace_back("NBR_VOICES", VoicesPosition(voices));
        for (const auto& [name, value] : settings)
        {
            if (!AddSetting(engine, name, value, params))
                return "the engine has no parameter named " + std::string(name);
        }
        std::vector<VelmoraMIDIPacket> notes;
        for (int k = 0; k < voices; ++k)
            notes.push_back(VelmoraMIDIPacket{0x90, static_cast<std::uint8_t>(36 + 2 * k), 100, 0, 0, 3});
        left.resize(static_cast<std::size_t>(engine.Info().mBlockSize));
        right.resize(left.size());
        engine.RenderBlock(params, noMidi, kTempo, left.data(), right.data());
        engine.RenderBlock(noParams, notes, kTempo, left.data(), right.data());
        for (int b = 0; b < 400; ++b)
            Block();
        return {};
    }

    void Block()
    {
        engine.RenderBlock(noParams, noMidi, kTempo, left.data(), right.data());
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
};

// The counters of a block time (seconds) at a voice count and rate, under a name suffix.
void ReportBlockTime(benchmark::State& state, const std::string& suffix, double perBlock, int voices, int blockFrames,
                     float rate)
{
    const double blockSeconds = blockFrames / static_cast<double>(rate);
    state.counters["us_per_block" + suffix] = perBlock * 1e6;
    state.counters["realtime_fraction" + suffix] = perBlock / blockSeconds;
    state.counters["core_percent" + suffix] = 100.0 * perBlock / blockSeconds;
    state.counters["ns_per_voice_sample" + suffix] = perBlock * 1e9 / (static_cast<double>(voices) * blockFrames);
}

void RenderThroughInterface(benchmark::State& state, int mode, int voices, float rate)
{
    PlayingEngine playing;
    const std::string error = playing.Start(LibraryPath(), mode, voices, rate);
    if (!error.empty())
    {
        state.SkipWithError(error.c_str());
        return;
    }

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        playing.Block();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    const double perBlock = elapsed.count() / static_cast<double>(state.iterations());
    ReportBlockTime(state, "", perBlock, voices, playing.engine.Info().mBlockSize, rate);
    state.counters["echoes"] = static_cast<double>(playing.engine.Echoes());
}

// Processor time of this thread: on a loaded machine the wall time of a block is mostly time
// spent waiting for the processor.
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// This build and the one SOLVANE_BENCH_BASELINE names, block for block in turn, so that both
// see the same machine load: each iteration renders one block of each, timed in this thread's
// processor time. The counters with "_baseline" are the other build's; speedup is its time over
// this build's.
void CompareWithBaseline(benchmark::State& state, const char* baseline, int mode, int voices, float rate)
{
    PlayingEngine current, before;
    std::string error = current.Start(LibraryPath(), mode, voices, rate);
    if (error.empty())
        error = before.Start(baseline, mode, voices, rate);
    if (!error.empty())
    {
        state.SkipWithError(error.c_str());
        return;
    }

    double currentTime = 0.0, beforeTime = 0.0;
    for (auto _ : state)
    {
        const double t0 = ThreadSeconds();
        current.Block();
        const double t1 = ThreadSeconds();
        before.Block();
        beforeTime += ThreadSeconds() - t1;
        currentTime += t1 - t0;
    }
    const double n = static_cast<double>(state.iterations());
    const double perBlock = currentTime / n;
    const double perBlockBefore = beforeTime / n;
    const int frames = current.engine.Info().mBlockSize;
    ReportBlockTime(state, "", perBlock, voices, frames, rate);
    ReportBlockTime(state, "_baseline", perBlockBefore, voices, frames, rate);
    state.counters["speedup"] = perBlockBefore / perBlock;
}

struct Registrar
{
    Registrar()
    {
        for (int mode : {0, 1, 2})
            for (int voices : {1, 8, 32})
                for (float rate : {44100.0f, 48000.0f, 96000.0f})
                {
                    const std::string name = "processor/mode:" + std::to_string(mode) + "/voices:" +
                                             std::to_string(voices) + "/rate:" + std::to_string(static_cast<int>(rate));
                    benchmark::RegisterBenchmark(name.c_str(),
                                                 [=](benchmark::State& s) { RenderThroughInterface(s, mode, voices, rate); })
                        ->Unit(benchmark::kMicrosecond);
                }
        // Side by side with another build of the library, at the load: 32 voices, 48 kHz.
        const char* baseline = std::getenv("SOLVANE_BENCH_BASELINE");
        if (baseline != nullptr && *baseline != '\0')
        {
            for (int mode : {0, 1, 2})
            {
                const std::string name = "processor/compare/mode:" + std::to_string(mode) + "/voices:32/rate:48000";
                benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) {
                    CompareWithBaseline(s, baseline, mode, 32, 48000.0f);
                })->Unit(benchmark::kMicrosecond);
            }
        }
    }
} gRegistrar;
}

BENCHMARK_MAIN();
