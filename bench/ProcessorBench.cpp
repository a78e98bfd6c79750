// The engine library through its interface, as the host drives it: loaded by path, one processor
// per case, parameters found by name, every engine block in the host's call order (parameter
// changes bracketed, MIDI, the block, the three output queries). 1, 8 and 32 voices playing in each
// synth mode at 44.1, 48 and 96 kHz with chorus and delay on. Each iteration renders one block.
// Counters: us_per_block (wall time of one block, over the whole run), realtime_fraction (that time
// over the block's duration at the rate), echoes (note echoes the processor reported).

#include "basictools/SharedLibrary.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorInterface.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Velmora::Processor;

GetProcessorFactoryFunction LoadFactoryFunction()
{
    static SharedLibrary library;
    if (!library.IsLoaded() && !library.LoadLib(SOLVANE_PROCESSOR_LIBRARY))
        std::fprintf(stderr, "cannot load %s: %s\n", SOLVANE_PROCESSOR_LIBRARY, library.GetErrorText().c_str());
    return library.GetFunction<GetProcessorFactoryFunction>(kGetProcessorFactoryName);
}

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

float VoicesPosition(int voices)
{
    // NBR_VOICES steps: 1-8 voices, then 16 and 32.
    const int step = voices <= 8 ? voices - 1 : voices <= 16 ? 8 : 9;
    return static_cast<float>(step) / 9.0f;
}

void RenderThroughInterface(benchmark::State& state, int mode, int voices, float rate)
{
    const GetProcessorFactoryFunction getFactory = LoadFactoryFunction();
    if (getFactory == nullptr)
    {
        state.SkipWithError("the engine library cannot be loaded");
        return;
    }
    std::unique_ptr<IProcessorFactory> factory(getFactory());
    IProcessor* created = factory->CreateProcessor();
    auto* processor = dynamic_cast<IProcessor_V5*>(created);
    if (processor == nullptr || !processor->Init(nullptr))
    {
        delete created;
        state.SkipWithError("no usable processor");
        return;
    }
    const int generation = InterfaceGeneration(processor);
    const ProcessorInfo info = CopyProcessorInfo(processor->GetInfo(), generation);
    std::map<std::string, std::uint32_t> ids;
    for (std::uint32_t index = 0; index < static_cast<std::uint32_t>(info.mParameterNumber); ++index)
    {
        ParameterInfo parameter{};
        std::uint32_t id = 0;
        if (processor->GetParameterInfo(index, &id, &parameter))
            ids[parameter.mName] = id;
    }
    processor->SetUpProcessing(&rate);
    processor->SetState(nullptr, 0);

    std::vector<ParameterPacket> params;
    for (const auto& [name, value] : kPatch)
        params.push_back(ParameterPacket{static_cast<std::int32_t>(ids[name]), 0, value});
    params.push_back(ParameterPacket{static_cast<std::int32_t>(ids["SYNTH_MODE"]), 0, 0.5f * static_cast<float>(mode)});
    params.push_back(ParameterPacket{static_cast<std::int32_t>(ids["NBR_VOICES"]), 0, VoicesPosition(voices)});
    std::vector<VelmoraMIDIPacket> notes;
    for (int k = 0; k < voices; ++k)
        notes.push_back(VelmoraMIDIPacket{0x90, static_cast<std::uint8_t>(36 + 2 * k), 100, 0, 0, 3});

    std::vector<float> left(static_cast<std::size_t>(info.mBlockSize));
    std::vector<float> right(static_cast<std::size_t>(info.mBlockSize));
    float* outputs[2] = {left.data(), right.data()};
    VelmoraProcessData block = MakeProcessData();
    block.mOutputs = outputs;
    block.mOutputsNb = 2;
    block.mFrames = info.mBlockSize;
    VelmoraProcessData collected = MakeProcessData();
    std::uint64_t echoes = 0;
    const auto runBlock = [&] {
        RunEngineBlock(*processor, generation, block);
        collected.mMidiOutCount = 0;
        CollectBlockOutputs(*processor, info, collected);
        echoes += collected.mMidiOutCount;
    };

    // The patch in one block, the notes in the next (after the voice count), then a settled sound.
    block.mParams = params.data();
    block.mParamCount = static_cast<std::uint32_t>(params.size());
    runBlock();
    block.mParams = nullptr;
    block.mParamCount = 0;
    block.mMidi = notes.data();
    block.mMidiCount = static_cast<std::uint32_t>(notes.size());
    runBlock();
    block.mMidi = nullptr;
    block.mMidiCount = 0;
    for (int b = 0; b < 400; ++b)
        runBlock();

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        runBlock();
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    const double blockSeconds = info.mBlockSize / static_cast<double>(rate);
    const double perBlock = elapsed.count() / static_cast<double>(state.iterations());
    state.counters["us_per_block"] = perBlock * 1e6;
    state.counters["realtime_fraction"] = perBlock / blockSeconds;
    state.counters["echoes"] = static_cast<double>(echoes);
    processor->Terminate();
    delete processor;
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
