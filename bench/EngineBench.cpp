// The whole engine per 32-frame block: 1, 8 and 32 voices playing in each synth mode at 44.1, 48
// and 96 kHz, with the chorus (three voices) and the delay on. Each iteration renders one block.
// Counters: us_per_block (wall time of one block, measured over the whole run), realtime_fraction
// (that time over the block's duration at the rate), core_percent (the same in per cent of one
// core), ns_per_voice_sample (the block's time over voices x frames), active (voices playing while
// measured). The cpu_ counters are the same from this thread's processor time, which a loaded
// machine leaves nearly unchanged while the wall time grows.

#include "engine/src/core/CSampleRate.h"
#include "engine/src/core/EngineConstants.h"
#include "engine/src/core/ScopedFlushDenormals.h"
#include "engine/src/core/WideKernels.h"
#include "engine/src/engine/CSynthEngine.h"
#include "engine/src/filter/CFilter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>

namespace
{
using namespace Velmora::Processor;

// Both instruments sounding: oscillators A and B, all four wavetables, open filters, sustained
// envelopes; in mode 2 oscillators A and B reach the vector mixer beside two wavetables.
void PrepareSound(CSynthEngine& engine, int mode)
{
    CSynthSetter& s = engine.Setter();
    s.SetOscALevel(0.8f, -1);
    s.SetOscBLevel(0.6f, -1);
    s.SetNoiseLevel(0.1f, -1);
    for (int v = 0; v < kVoiceCount; ++v)
    {
        CVoice& voice = engine.Core().Voice(v);
        voice.SetDetune(0.5f);
        voice.Filter(0).SetCutoff(4000.0);
        voice.Filter(0).SetResonance(1.0);
        CEnvelopeADSR& amp = voice.Adsr(0);
        amp.SetAttackTime(2.0f);
        amp.SetDecayTime(200.0f);
        amp.SetSustainLevel(0.7f);
        amp.SetReleaseTime(300.0f);
        if (mode == 2)
            s.SetAudioSources(v, CSynthSetter::kCodeOscA, CSynthSetter::kCodeOscB, CSynthSetter::kCodeWave2,
                              CSynthSetter::kCodeWave3, true, true, true);
    }
    s.SetSynthMode(mode, -1);
    engine.MasterGain().SetTarget(0.5f);
    engine.SetChorusOn(true);
    engine.Chorus().SetParameters(1.0f, 0.4f, 0.5f, 0.6f);
    engine.SetDelayOn(true);
    for (int side = 0; side < 2; ++side)
    {
        engine.Delay(side).SetTargetTime(side == 0 ? 375.0f : 500.0f);
        engine.Delay(side).SetFeedback(0.4f);
        engine.Delay(side).SetMix(0.3f);
    }
}

double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void RenderEngine(benchmark::State& state, int mode, int voices, float rate, bool wideLadders, bool doubleLadders = false)
{
    ScopedFlushDenormals ftz;
    const bool savedWide = WideKernels::InUse();
    const bool savedDouble = CFilter::DoubleLaddersInUse();
    CFilter::UseDoubleLadders(doubleLadders);
    if (WideKernels::Use(wideLadders) != wideLadders)
    {
        state.SkipWithError("this processor has no AVX2 for the wide ladders");
        CFilter::UseDoubleLadders(savedDouble);
        return;
    }
    const float savedRate = CSampleRate::Rate();
    auto engine = std::make_unique<CSynthEngine>();
    engine->Init();
    engine->SetSampleRate(rate);
    PrepareSound(*engine, mode);
    engine->mVoiceCount = voices;
    engine->mPlayMode = 0;
    engine->AssignVoices(false);
    for (int k = 0; k < voices; ++k)
        engine->Core().PushNoteEvent(CSynthCore::kNoteOn, 36 + 2 * k, 100);

    float left[kBlockFrames];
    float right[kBlockFrames];
    for (int b = 0; b < 400; ++b)
        engine->Render(left, right);
    int active = 0;
    for (int v = 0; v < kVoiceCount; ++v)
        active += engine->Core().Voice(v).IsActive() ? 1 : 0;

    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadSeconds();
    for (auto _ : state)
    {
        engine->Render(left, right);
        benchmark::DoNotOptimize(left);
        benchmark::DoNotOptimize(right);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const double cpuPerBlock = (ThreadSeconds() - cpuStart) / static_cast<double>(state.iterations());

    const double blockSeconds = kBlockFrames / static_cast<double>(rate);
    const double perBlock = elapsed.count() / static_cast<double>(state.iterations());
    state.counters["us_per_block"] = perBlock * 1e6;
    state.counters["realtime_fraction"] = perBlock / blockSeconds;
    state.counters["core_percent"] = 100.0 * perBlock / blockSeconds;
    state.counters["ns_per_voice_sample"] = perBlock * 1e9 / (static_cast<double>(voices) * kBlockFrames);
    state.counters["cpu_us_per_block"] = cpuPerBlock * 1e6;
    state.counters["cpu_core_percent"] = 100.0 * cpuPerBlock / blockSeconds;
    state.counters["cpu_ns_per_voice_sample"] = cpuPerBlock * 1e9 / (static_cast<double>(voices) * kBlockFrames);
    state.counters["active"] = active;
    CSampleRate::Set(savedRate);
    WideKernels::Use(savedWide);
    CFilter::UseDoubleLadders(savedDouble);
}

struct Registrar
{
    Registrar()
    {
        // The ladders as this processor runs them by default, and at 32 voices both variants.
        const bool wide = WideKernels::InUse();
        for (int mode : {0, 1, 2})
            for (int voices : {1, 8, 32})
                for (float rate : {44100.0f, 48000.0f, 96000.0f})
                {
                    const std::string name = "engine/mode:" + std::to_string(mode) + "/voices:" + std::to_string(voices) +
                                             "/rate:" + std::to_string(static_cast<int>(rate));
                    benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) { RenderEngine(s, mode, voices, rate, wide); })
                        ->Unit(benchmark::kMicrosecond);
                }
        // And each in the ladders' double-precision build, the reference for the float ones.
        for (int mode : {0, 1, 2})
            for (bool doubles : {false, true})
                for (bool ladders : {false, true})
                {
                    const std::string name = "engine/mode:" + std::to_string(mode) + "/voices:32/rate:48000/ladders:" +
                                             (ladders ? "avx2" : "sse2") + (doubles ? "-double" : "");
                    benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) {
                        RenderEngine(s, mode, 32, 48000.0f, ladders, doubles);
                    })->Unit(benchmark::kMicrosecond);
                }
    }
} gRegistrar;
}

BENCHMARK_MAIN();
