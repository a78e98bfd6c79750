// The engine library through its interface, as the host drives it: loaded by path, one processor
// per case, parameters found by name, every engine block in the host's call order (parameter
// changes bracketed, MIDI, the block, the three output queries). 1, 8 and 32 voices playing in each
// synth mode at 44.1, 48 and 96 kHz with chorus and delay on. Each iteration renders one block.
// Counters: us_per_block (wall time of one block, over the whole run), realtime_fraction (that time
// over the block's duration at the rate), core_percent (the same in per cent of one core),
// ns_per_voice_sample (the block's time over voices x frames), echoes (note echoes the processor
// reported). SOLVANE_BENCH_LIBRARY names another build of the library to measure instead.

#include "LoadedProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Velmora::Processor;

// Both instruments sounding: oscillators, noise and wavetables mixed, filters open, sustained
// envelopes, detuned voices, chorus of three voices, delay with feedback.
const std::pair<const char*, float> kPatch[] = {
    {"CUTOFF_FILTER", 0.8f},      {"RESONANCE_FILTER", 0.2f}, {"VS_FILTER_CUT", 0.8f},
    {"ATTACK_ENV_VCA", 0.1f},     {"DECAY_ENV_VCA", 0.5f},    {"SUSTAIN_ENV_VCA", 0.7f},
    {"RELEASE_ENV_VCA", 0.5f},    {"MIXER_OSCA", 0.8f},       {"MIXER_OSCB", 0.6f},
    {"MIXER_NOISE", 0.1f},        {"VOICE_DETUNE", 0.5f},     {"VOLUME_GENERAL", 0.4f},
    {"ON_CHORUS", 1.0f},          {"CHORUS_TYPE", 1.0f},      {"DEPTH_CHORUS", 0.5f},
    {"DRY_WET_CHORUS", 0.4f},     {"ON_DELAY", 1.0f},         {"TIME_LEFT_DELAY", 0.55f},
    {"TIME_RIGHT_DELAY", 0.6f},   {"FEEDBACK_LEFT_DELAY", 0.4f}, {"FEEDBACK_RIGHT_DELAY", 0.4f},
    {"DRY_WET_DELAY", 0.3f},      {"MODE_JEUX", 0.25f},
};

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

void RenderThroughInterface(benchmark::State& state, int mode, int voices, float rate)
{
    LoadedProcessor engine;
    std::string error;
    if (!engine.Open(LibraryPath(), rate, error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    engine.SetState({});

    std::vector<ParameterPacket> params;
    std::vector<std::pair<const char*, float>> settings(std::begin(kPatch), std::end(kPatch));
    settings.emplace_back("SYNTH_MODE", 0.5f * static_cast<float>(mode));
    settings.emplace_back("NBR_VOICES", VoicesPosition(voices));
    for (const auto& [name, value] : settings)
    {
        if (!AddSetting(engine, name, value, params))
        {
            state.SkipWithError(("the engine has no parameter named " + std::string(name)).c_str());
            return;
        }
    }
    std::vector<VelmoraMIDIPacket> notes;
    for (int k = 0; k < voices; ++k)
        notes.push_back(VelmoraMIDIPacket{0x90, static_cast<std::uint8_t>(36 + 2 * k), 100, 0, 0, 3});

    const int blockFrames = engine.Info().mBlockSize;
    std::vector<float> left(static_cast<std::size_t>(blockFrames));
    std::vector<float> right(static_cast<std::size_t>(blockFrames));
    const std::vector<ParameterPacket> noParams;
    const std::vector<VelmoraMIDIPacket> noMidi;
    const auto runBlock = [&](const std::vector<ParameterPacket>& p, const std::vector<VelmoraMIDIPacket>& m) {
        engine.RenderBlock(p, m, kTempo, left.data(), right.data());
    };

    // The patch in one block, the notes in the next (after the voice count), then a settled sound.
    runBlock(params, noMidi);
    runBlock(noParams, notes);
    for (int b = 0; b < 400; ++b)
        runBlock(noParams, noMidi);

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        runBlock(noParams, noMidi);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    const double blockSeconds = blockFrames / static_cast<double>(rate);
    const double perBlock = elapsed.count() / static_cast<double>(state.iterations());
    state.counters["us_per_block"] = perBlock * 1e6;
    state.counters["realtime_fraction"] = perBlock / blockSeconds;
    state.counters["core_percent"] = 100.0 * perBlock / blockSeconds;
    state.counters["ns_per_voice_sample"] = perBlock * 1e9 / (static_cast<double>(voices) * blockFrames);
    state.counters["echoes"] = static_cast<double>(engine.Echoes());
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
    }
} gRegistrar;
}

BENCHMARK_MAIN();
