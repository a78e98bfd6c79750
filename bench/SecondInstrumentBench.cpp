// Cost of one 32-frame block of the second instrument's modules. Items per second in the report
// are blocks per second; one block at 44.1 kHz lasts 726 us.

#include "engine/src/core/BlockOps.h"
#include "engine/src/core/CBlockPool.h"
#include "engine/src/core/ScopedFlushDenormals.h"
#include "engine/src/core/WideKernels.h"
#include "engine/src/env/CEnvelopeLoop.h"
#include "engine/src/lfo/CLfo.h"
#include "engine/src/mixer/CMixerVS.h"
#include "engine/src/wavetable/COscTable.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using namespace Velmora::Processor;

struct Gate
{
    SignalBlock mBlock{};
    OutputSlot mSlot{&mBlock, kBlockRate, kFormatPlain, 0.0f, 1.0f};
    Gate() { BlockOps::Fill(mBlock.mData, 1.0f); }
};

// A looping envelope (mode 4, endless), so every block runs a moving segment.
void LoopEnvelope(benchmark::State& state)
{
    ScopedFlushDenormals ftz;
    auto pool = std::make_unique<CBlockPool>();
    Gate gate;
    auto env = std::make_unique<CEnvelopeLoop>();
    env->Init(*pool);
    env->AcquireOutput(*pool);
    env->ConnectGate(&gate.mSlot);
    for (int t = 1; t <= 3; ++t)
        env->SetTime(t, 20.0f);
    env->SetLoopValue(4, 0);
    for (auto _ : state)
    {
        env->Render();
        benchmark::DoNotOptimize(env->Output().Samples()[kBlockFrames - 1]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LoopEnvelope);

// The mixer with 1-4 sources connected, path envelope looping.
void VectorMixer(benchmark::State& state)
{
    ScopedFlushDenormals ftz;
    auto pool = std::make_unique<CBlockPool>();
    Gate gate;
    SignalBlock audio{};
    for (int i = 0; i < kBlockFrames; ++i)
        audio.mData[i] = static_cast<float>(i) / kBlockFrames - 0.5f;
    OutputSlot audioSlot{&audio, kAudioRate, kFormatPlain, 0.0f, 1.0f};
    auto mixer = std::make_unique<CMixerVS>();
    mixer->Init(*pool);
    mixer->AcquireOutput(*pool);
    mixer->ConnectGate(&gate.mSlot);
    for (int s = 1; s <= state.range(0); ++s)
        mixer->ConnectSource(s, &audioSlot);
    mixer->SetEnvelopeOn(true);
    for (int p = 0; p < 5; ++p)
        mixer->SetPoint(p, 0.2f * static_cast<float>(p), 0.5f);
    for (int t = 0; t < 5; ++t)
        mixer->SetTime(t, 30.0f);
    mixer->SetLoopMode(4);
    for (auto _ : state)
    {
        mixer->Render();
        benchmark::DoNotOptimize(mixer->Output().Samples()[kBlockFrames - 1]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(VectorMixer)->Arg(1)->Arg(4);

// A global LFO with a triangle, or with the random wave, under per-voice rate modulation.
void Lfo(benchmark::State& state)
{
    ScopedFlushDenormals ftz;
    auto pool = std::make_unique<CBlockPool>();
    SignalBlock mod{};
    BlockOps::Fill(mod.mData, 0.1f);
    OutputSlot modSlot{&mod, kControlRate, kFormatPlain, 0.0f, 1.0f};
    auto lfo = std::make_unique<CLfo>();
    lfo->Init(*pool);
    lfo->AcquireOutput(*pool);
    lfo->SetFreeRate(2.0f);
    lfo->SetWaves(LfoWaves::ForStep(static_cast<int>(state.range(0))));
    lfo->ConnectModulation(CLfo::kRateList, 7, &modSlot, 208);
    lfo->SetModulationAmount(208, 0.5f, CLfo::kRateList, 7);
    for (auto _ : state)
    {
        lfo->Render(7);
        benchmark::DoNotOptimize(lfo->Value());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Lfo)->ArgName("wave")->Arg(0)->Arg(4);

// One wavetable oscillator by frequency, which picks the reading: 100 Hz cosine interpolation
// (sharp edges), 200 Hz cosine, 300 Hz every sample, 1000 Hz every fourth; and the noise wave.
void RenderWavetableOscillator(benchmark::State& state)
{
    ScopedFlushDenormals ftz;
    auto pool = std::make_unique<CBlockPool>();
    SignalBlock pitch{};
    OutputSlot pitchSlot{&pitch, kControlRate, kFormatPlain, 0.0f, 1.0f};
    auto osc = std::make_unique<COscTable>();
    osc->Init(1, *pool);
    osc->AcquireOutput(*pool);
    osc->ConnectPitchInput(&pitchSlot, 100);
    osc->SetPitchInputAmount(100, 48.0f);
    const int hz = static_cast<int>(state.range(0));
    osc->SetBaseFrequency(hz > 0 ? static_cast<float>(hz) : 440.0f);
    osc->SetWavePosition(hz > 0 ? 25.0f / 95.0f : 1.0f);
    osc->Start();
    for (auto _ : state)
    {
        osc->Render();
        benchmark::DoNotOptimize(osc->Output().Samples()[kBlockFrames - 1]);
    }
    state.SetItemsProcessed(state.iterations());
}

void WavetableOscillator(benchmark::State& state)
{
    RenderWavetableOscillator(state);
}
BENCHMARK(WavetableOscillator)->ArgName("hz")->Arg(100)->Arg(200)->Arg(300)->Arg(1000)->Arg(0);

// The same readings from each build of the weights: avx2 0 is the build for any processor.
void WavetableOscillatorByBuild(benchmark::State& state)
{
    const bool saved = WideKernels::InUse();
    const bool wide = state.range(1) != 0;
    if (WideKernels::Use(wide) != wide)
        state.SkipWithError("this processor has no AVX2");
    else
        RenderWavetableOscillator(state);
    WideKernels::Use(saved);
}
BENCHMARK(WavetableOscillatorByBuild)->ArgNames({"hz", "avx2"})->ArgsProduct({{100, 200, 300, 1000}, {0, 1}});
}

BENCHMARK_MAIN();
