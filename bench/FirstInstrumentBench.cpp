// Cost of one 32-frame block of the voice filter (each ladder variant and each state-variable
// model), the ADSR envelope, the amplifier and the noise source. Items per second in the report are
// blocks per second; one block at 44.1 kHz lasts 726 us, and a voice renders one filter, two
// envelopes and one amplifier of this kind per block.

#include "engine/src/amp/CAmplifier.h"
#include "engine/src/core/BlockOps.h"
#include "engine/src/core/CBlockPool.h"
#include "engine/src/core/ScopedFlushDenormals.h"
#include "engine/src/env/CEnvelopeADSR.h"
#include "engine/src/filter/CFilter.h"
#include "engine/src/noise/CNoise.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using namespace Velmora::Processor;

struct Signal
{
    SignalBlock mBlock{};
    OutputSlot mSlot;
    Signal(std::int32_t rateKind, float scale)
    {
        for (int i = 0; i < kBlockFrames; ++i)
            mBlock.mData[i] = scale * std::sin(0.37f * static_cast<float>(i));
        mSlot.mBlock = &mBlock;
        mSlot.mRateKind = rateKind;
    }
};

enum class Cutoff
{
    kStatic,
    kEnvelope,  // block-rate source: coefficients once per block
    kAudioRate, // audio-rate source: the first ladder variant recomputes them per sample
};

void Filter(benchmark::State& state, std::int32_t model, std::int32_t variant, Cutoff cutoff)
{
    ScopedFlushDenormals ftz;
    auto pool = std::make_unique<CBlockPool>();
    auto filter = std::make_unique<CFilter>();
    Signal input(kAudioRate, 0.8f);
    Signal mod(cutoff == Cutoff::kAudioRate ? kAudioRate : kBlockRate, 0.5f);
    filter->Init(44100.0f, pool.get());
    filter->SetVariant(variant);
    filter->SetModel(model);
    filter->SetCutoff(1500.0);
    filter->SetResonance(3.2);
    filter->AcquireOutput();
    filter->ConnectModulation(CFilter::kInputList, &input.mSlot, 4);
    filter->SetModulationAmount(CFilter::kInputList, 4, 1.0f);
    if (cutoff != Cutoff::kStatic)
    {
        filter->ConnectModulation(CFilter::kCutoffList, &mod.mSlot, 63);
        filter->SetModulationAmount(CFilter::kCutoffList, 63, 24.0f);
    }
    filter->NoteStart(kVoicePlaying);
    alignas(16) float scratch[2 * kBlockFrames] = {};
    for (auto _ : state)
    {
        filter->Render(scratch);
        benchmark::DoNotOptimize(filter->Output().Samples()[kBlockFrames - 1]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(Filter, Ladder4, CFilter::kLadder, CFilter::kVariantFirstInstrument, Cutoff::kStatic);
BENCHMARK_CAPTURE(Filter, Ladder4Envelope, CFilter::kLadder, CFilter::kVariantFirstInstrument, Cutoff::kEnvelope);
BENCHMARK_CAPTURE(Filter, Ladder4AudioRate, CFilter::kLadder, CFilter::kVariantFirstInstrument, Cutoff::kAudioRate);
BENCHMARK_CAPTURE(Filter, Ladder5, CFilter::kLadder, CFilter::kVariantSecondInstrument, Cutoff::kStatic);
BENCHMARK_CAPTURE(Filter, Ladder5AudioRate, CFilter::kLadder, CFilter::kVariantSecondInstrument, Cutoff::kAudioRate);
BENCHMARK_CAPTURE(Filter, HighPass, CFilter::kHighPass, CFilter::kVariantSecondInstrument, Cutoff::kStatic);
BENCHMARK_CAPTURE(Filter, BandPass, CFilter::kBandPass, CFilter::kVariantSecondInstrument, Cutoff::kStatic);
BENCHMARK_CAPTURE(Filter, Notch, CFilter::kNotch, CFilter::kVariantSecondInstrument, Cutoff::kEnvelope);

// An envelope held in its attack (a 10 s attack), so every block runs the moving segment.
void EnvelopeADSR(benchmark::State& state)
{
    ScopedFlushDenormals ftz;
    auto pool = std::make_unique<CBlockPool>();
    auto env = std::make_unique<CEnvelopeADSR>();
    Signal gate(kBlockRate, 0.0f);
    BlockOps::Fill(gate.mBlock.mData, 1.0f);
    env->Init(pool.get());
    env->SetupMode(4);
    env->UpdateRates();
    env->SetAttackTime(10000.0f);
    env->AcquireOutput();
    env->GateInput().mSource = &gate.mSlot;
    for (auto _ : state)
    {
        env->Process();
        benchmark::DoNotOptimize(env->Samples()[kBlockFrames - 1]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(EnvelopeADSR);

// The amplifier with an envelope (block-rate) and a velocity (control-rate) gain source; alone
// or as 32 amplifiers rendered as one group, as a voice group renders them (first argument). With
// the second argument 1 the velocity moves every block, so the gain factor always glides, as in a
// note's first blocks. Items are amplifier blocks.
void Amplifier(benchmark::State& state)
{
    ScopedFlushDenormals ftz;
    const int count = static_cast<int>(state.range(0));
    auto pool = std::make_unique<CBlockPool>();
    auto amps = std::make_unique<CAmplifier[]>(static_cast<std::size_t>(count));
    Signal input(kAudioRate, 0.8f);
    Signal env(kBlockRate, 1.0f);
    Signal velocity(kControlRate, 1.0f);
    velocity.mBlock.mData[0] = 0.7f;
    std::vector<CAmplifier*> group;
    for (int k = 0; k < count; ++k)
    {
        CAmplifier* amp = &amps[static_cast<std::size_t>(k)];
        amp->Init(pool.get());
        amp->AcquireOutput();
        amp->SetRunState(kVoicePlaying);
        amp->Input().mSource = &input.mSlot;
        amp->ConnectModulation(&env.mSlot, 62);
        amp->SetModulationAmount(62, 1.0f);
        amp->ConnectModulation(&velocity.mSlot, 216);
        amp->SetModulationAmount(216, 1.0f);
        group.push_back(amp);
    }
    std::vector<float> scratch(static_cast<std::size_t>(count) * kBlockFrames);
    const bool gliding = state.range(1) != 0;
    for (auto _ : state)
    {
        if (gliding)
            velocity.mBlock.mData[0] = velocity.mBlock.mData[0] == 0.7f ? 0.3f : 0.7f;
        CAmplifier::RenderGroup(group.data(), count, scratch.data());
        benchmark::DoNotOptimize(group.back()->Output().Samples()[kBlockFrames - 1]);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(Amplifier)->Args({1, 0})->Args({32, 0})->Args({1, 1})->Args({32, 1});

// White only (range 0) or white and pink (range 1).
void Noise(benchmark::State& state)
{
    ScopedFlushDenormals ftz;
    auto pool = std::make_unique<CBlockPool>();
    auto noise = std::make_unique<CNoise>();
    noise->Init(pool.get());
    noise->AcquireOutput(CNoise::kWhiteOutput);
    if (state.range(0) != 0)
        noise->AcquireOutput(CNoise::kPinkOutput);
    for (auto _ : state)
    {
        noise->Render(-1);
        benchmark::DoNotOptimize(noise->Output(CNoise::kWhiteOutput).Samples()[kBlockFrames - 1]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Noise)->Arg(0)->Arg(1);
}

BENCHMARK_MAIN();
