// What the engine host adds to the engine: the handler and its re-blocker around the real engine
// library, at host blocks of 1, 64 and 512 frames, against the same engine driven directly in its
// own 32-frame blocks (the engine-block calls alone, as solvane-render drives it). The second
// argument is the number of voices sounding (a held chord at 48 kHz; 0 is the silent engine, where
// the host's own cost shows most). Each iteration renders 4,096 frames, so the times of all cases
// compare directly; the overhead is the handler's time over the direct time, minus one.

#include "wrapperlib/src/VelmoraProcessor/LoadProcessorLibrary.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInHandler.h"

#include <benchmark/benchmark.h>

#include <iterator>
#include <memory>
#include <vector>

namespace
{
using namespace Velmora::Processor;
using namespace Velmora::WrapperLib;

constexpr float kRate = 48000.0f;
constexpr int kFramesPerIteration = 4096;
const std::uint8_t kChord[] = {48, 52, 55, 59, 60, 64, 67, 71};
const std::pair<const char*, float> kPatch[] = {
    {"NBR_VOICES", 7.0f / 9.0f}, {"CUTOFF_FILTER", 0.8f}, {"SUSTAIN_ENV_VCA", 0.8f},
    {"MIXER_OSCA", 0.8f},        {"MIXER_OSCB", 0.6f},    {"VOLUME_GENERAL", 0.4f},
};

struct Engine
{
    explicit Engine(int voices)
    {
        factories = LoadProcessorLibrary(library, SOLVANE_PROCESSOR_LIBRARY);
        if (!factories)
            return;
        handler = std::make_unique<PlugInHandler>("engine", factories.mProcessorFactory.get());
        const float rate = kRate;
        ok = handler->Initialize(nullptr, false) && handler->SetUpProcessing(&rate) &&
             handler->GetProcessorInfo()->mVersion >= 4;
        if (!ok)
            return;
        // The engine's default program, as a host applies a program, then the patch.
        handler->GetProcessor()->SetState(nullptr, 0);
        for (const auto& [name, value] : kPatch)
            if (const auto index = handler->FindParameterIndex(name))
                handler->SetParameter(*index, value);
        for (int v = 0; v < voices && v < static_cast<int>(std::size(kChord)); ++v)
            chord.push_back(VelmoraMIDIPacket{0x90, kChord[v], 100, 0, 0, 3});
    }

    ~Engine()
    {
        handler.reset();
        factories = {};
    }

    SharedLibrary library;
    ProcessorFactories factories;
    std::unique_ptr<PlugInHandler> handler;
    std::vector<VelmoraMIDIPacket> chord;
    bool ok = false;
};

// One host block's record over the given buffers, at 48 kHz and 120 BPM, transport running.
VelmoraProcessData Record(float** outputs, int frames, std::vector<VelmoraMIDIPacket>& midi,
                          std::vector<VelmoraMIDIPacket>& midiOut)
{
    VelmoraProcessData record = MakeProcessData();
    record.mOutputs = outputs;
    record.mOutputsNb = 2;
    record.mFrames = frames;
    record.mMidi = midi.data();
    record.mMidiCount = static_cast<std::uint32_t>(midi.size());
    record.mMidiOut = midiOut.data();
    for (TimeInfo* time : {&record.mTimeInfoV1, &record.mTimeInfo})
    {
        time->mSampleRate = kRate;
        time->mPlaying = 1;
    }
    return record;
}

void ThroughHandler(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    Engine engine(static_cast<int>(state.range(1)));
    if (!engine.ok)
    {
        state.SkipWithError("the engine library cannot be driven");
        return;
    }
    std::vector<float> left(static_cast<std::size_t>(frames));
    std::vector<float> right(static_cast<std::size_t>(frames));
    float* outputs[2] = {left.data(), right.data()};
    std::vector<VelmoraMIDIPacket>& midi = engine.chord;
    std::vector<VelmoraMIDIPacket> midiOut(256);
    std::vector<VelmoraMIDIPacket> none;
    VelmoraProcessData first = Record(outputs, frames, midi, midiOut);
    engine.handler->Process(&first);
    const int blocks = kFramesPerIteration / frames;
    for (auto _ : state)
    {
        for (int b = 0; b < blocks; ++b)
        {
            VelmoraProcessData record = Record(outputs, frames, none, midiOut);
            engine.handler->Process(&record);
        }
        benchmark::DoNotOptimize(left.data());
    }
    state.SetItemsProcessed(state.iterations() * kFramesPerIteration);
}

void Direct(benchmark::State& state)
{
    Engine engine(static_cast<int>(state.range(0)));
    if (!engine.ok)
    {
        state.SkipWithError("the engine library cannot be driven");
        return;
    }
    auto& processor = static_cast<IProcessor_V3&>(*engine.handler->GetProcessor());
    const ProcessorInfo info = *engine.handler->GetProcessorInfo();
    const int block = info.mBlockSize;
    std::vector<float> left(static_cast<std::size_t>(block));
    std::vector<float> right(static_cast<std::size_t>(block));
    float* outputs[2] = {left.data(), right.data()};
    std::vector<VelmoraMIDIPacket>& midi = engine.chord;
    std::vector<VelmoraMIDIPacket> midiOut(256);
    std::vector<VelmoraMIDIPacket> none;
    VelmoraProcessData first = Record(outputs, block, midi, midiOut);
    RunEngineBlock(processor, info.mVersion, first);
    const int blocks = kFramesPerIteration / block;
    for (auto _ : state)
    {
        for (int b = 0; b < blocks; ++b)
        {
            VelmoraProcessData record = Record(outputs, block, none, midiOut);
            RunEngineBlock(processor, info.mVersion, record);
            CollectBlockOutputs(processor, info, record);
        }
        benchmark::DoNotOptimize(left.data());
    }
    state.SetItemsProcessed(state.iterations() * kFramesPerIteration);
}
}

BENCHMARK(Direct)->ArgName("voices")->Arg(8)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(ThroughHandler)
    ->ArgNames({"host_block", "voices"})
    ->ArgsProduct({{1, 64, 512}, {8, 0}})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
