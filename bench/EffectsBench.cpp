// Cost of the output effects per 32-frame engine block: the chorus with one, two and three voices
// and one delay channel, steady and while a time change crossfades. Items per second are frames;
// each iteration also makes its input (a sine per channel), which is part of every figure.

#include "engine/src/core/CSampleRate.h"
#include "engine/src/core/EngineConstants.h"
#include "engine/src/core/ScopedFlushDenormals.h"
#include "engine/src/fx/CChorus.h"
#include "engine/src/fx/CDelay.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
using Velmora::Processor::CChorus;
using Velmora::Processor::CDelay;
using Velmora::Processor::ScopedFlushDenormals;
using Velmora::Processor::kBlockFrames;

void FillTone(float* block, int& phase)
{
    for (int i = 0; i < kBlockFrames; ++i, ++phase)
        block[i] = 0.3f * std::sin(0.05f * static_cast<float>(phase));
}

// Renders blocks of a chorus of the given type, silencing its line before each when clearEachBlock.
void RunChorus(benchmark::State& state, float typeValue, bool clearEachBlock)
{
    ScopedFlushDenormals ftz;
    CChorus chorus;
    chorus.Init();
    chorus.SetParameters(typeValue, 0.5f, 0.7f, 0.6f);
    float left[kBlockFrames];
    float right[kBlockFrames];
    int phase = 0;
    for (auto _ : state)
    {
        FillTone(left, phase);
        FillTone(right, phase);
        if (clearEachBlock)
            chorus.Clear();
        chorus.Render(left, right);
        benchmark::DoNotOptimize(left);
        benchmark::DoNotOptimize(right);
    }
    state.SetItemsProcessed(state.iterations() * kBlockFrames);
    state.SetLabel(std::to_string(chorus.VoiceCount()) + " voice(s)");
}

void BM_Chorus(benchmark::State& state)
{
    const float typeValues[] = {0.0f, 0.4f, 0.9f};
    RunChorus(state, typeValues[state.range(0)], false);
}
BENCHMARK(BM_Chorus)->DenseRange(0, 2);

// The chorus block that follows an engine reset (Panic): the line is silenced, then it renders.
void BM_ChorusClearedBlock(benchmark::State& state)
{
    RunChorus(state, 0.9f, true);
}
BENCHMARK(BM_ChorusClearedBlock);

void BM_DelaySteady(benchmark::State& state)
{
    ScopedFlushDenormals ftz;
    CDelay delay;
    delay.Init();
    delay.SetMix(0.4f);
    delay.SetFeedback(0.6f);
    float block[kBlockFrames] = {};
    for (int i = 0; i < 10000; ++i)
        delay.Render(block);
    int phase = 0;
    for (auto _ : state)
    {
        FillTone(block, phase);
        delay.Render(block);
        benchmark::DoNotOptimize(block);
    }
    state.SetItemsProcessed(state.iterations() * kBlockFrames);
}
BENCHMARK(BM_DelaySteady);

// Alternates the time every 32 blocks, so most blocks take the crossfading path.
void BM_DelayCrossfading(benchmark::State& state)
{
    ScopedFlushDenormals ftz;
    CDelay delay;
    delay.Init();
    delay.SetMix(0.4f);
    delay.SetFeedback(0.6f);
    float block[kBlockFrames] = {};
    int phase = 0;
    int count = 0;
    for (auto _ : state)
    {
        if (count++ % 32 == 0)
            delay.SetTargetTime(count % 64 == 1 ? 250.0f : 400.0f);
        FillTone(block, phase);
        delay.Render(block);
        benchmark::DoNotOptimize(block);
    }
    state.SetItemsProcessed(state.iterations() * kBlockFrames);
}
BENCHMARK(BM_DelayCrossfading);

// The worst block of the delay: turning it on or off (or Panic) silences both channels' lines,
// then the block renders. Argument: sample rate in Hz (the line grows with it).
void BM_DelayClearedBlock(benchmark::State& state)
{
    ScopedFlushDenormals ftz;
    const float savedRate = Velmora::Processor::CSampleRate::Rate();
    Velmora::Processor::CSampleRate::Set(static_cast<float>(state.range(0)));
    CDelay delays[2];
    for (CDelay& delay : delays)
    {
        delay.Init();
        delay.SetMix(0.4f);
        delay.SetFeedback(0.6f);
    }
    float left[kBlockFrames] = {};
    float right[kBlockFrames] = {};
    int phase = 0;
    for (auto _ : state)
    {
        FillTone(left, phase);
        FillTone(right, phase);
        delays[0].Clear();
        delays[1].Clear();
        delays[0].Render(left);
        delays[1].Render(right);
        benchmark::DoNotOptimize(left);
        benchmark::DoNotOptimize(right);
    }
    state.SetItemsProcessed(state.iterations() * kBlockFrames);
    state.SetLabel(std::to_string(delays[0].LineSize()) + " samples per line");
    Velmora::Processor::CSampleRate::Set(savedRate);
}
BENCHMARK(BM_DelayClearedBlock)->Arg(44100)->Arg(96000);

// The blocks that follow a clear, until the line has been written through once.
void BM_DelayRecentlyCleared(benchmark::State& state)
{
    ScopedFlushDenormals ftz;
    CDelay delay;
    delay.Init();
    delay.SetMix(0.4f);
    delay.SetFeedback(0.6f);
    delay.SetTargetTime(5.0f);
    float block[kBlockFrames] = {};
    for (int i = 0; i < 1000; ++i)
        delay.Render(block);
    int phase = 0;
    int count = 0;
    for (auto _ : state)
    {
        // A clear every 4,096 blocks keeps every block within a line's length of one.
        if (count++ % 4096 == 0)
        {
            state.PauseTiming();
            delay.Clear();
            state.ResumeTiming();
        }
        FillTone(block, phase);
        delay.Render(block);
        benchmark::DoNotOptimize(block);
    }
    state.SetItemsProcessed(state.iterations() * kBlockFrames);
}
BENCHMARK(BM_DelayRecentlyCleared);
}

BENCHMARK_MAIN();
