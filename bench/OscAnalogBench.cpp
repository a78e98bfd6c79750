// Cost of the analog-model oscillator per 32-frame engine block, at 44.1 kHz with wave set 15:
// each wave alone, the three-wave mix, the mix with per-frame pitch (an audio-rate source such
// as the pitch wheel, connected in the default routing), and a synced pair (slave plus master).
// Items per second are frames of one oscillator (of the pair, for the sync case).

#include "engine/src/core/BlockOps.h"
#include "engine/src/core/CBlockPool.h"
#include "engine/src/core/CSampleRate.h"
#include "engine/src/core/EngineConstants.h"
#include "engine/src/core/ScopedFlushDenormals.h"
#include "engine/src/osc/COscAnalog.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using Velmora::Processor::COscAnalog;
using Velmora::Processor::kBlockFrames;
using namespace Velmora::Processor;

// Holds a slave and a master oscillator, the block pool both are given and a ramp that stands in
// for a pitch wheel. A benchmark acquires outputs and sets the waves on a fresh Bench, then calls
// Start, which sets the voice playing and renders four blocks outside the timing. RunOne then
// times the slave alone, while BM_SyncedPair has its own loop for both oscillators. The wheel slot
// points into the same object, so a Bench must not be copied or moved.
struct Bench
{
    // Declared before the oscillators, so it is destroyed after them; they receive its raw pointer
    // in Init.
    std::unique_ptr<CBlockPool> mPool = std::make_unique<CBlockPool>();
    std::unique_ptr<COscAnalog> mSlave = std::make_unique<COscAnalog>();
    std::unique_ptr<COscAnalog> mMaster = std::make_unique<COscAnalog>();
    SignalBlock mWheelBlock{};
    OutputSlot mWheel{&mWheelBlock, kAudioRate, kFormatPlain, 0.0f, 1.0f};

    Bench()
    {
        // Set before either Init, so that both oscillators are initialised at the same rate.
        CSampleRate::Set(44100.0f);
        for (COscAnalog* o : {mSlave.get(), mMaster.get()})
        {
            o->Init(0, o == mSlave.get() ? 1 : 2, mPool.get());
            o->SetWaveSet(COscAnalog::kWaveSetBalanced, -1.0f);
            o->SetWidth(0.4f);
        }
        mSlave->SetBaseFrequency(261.62f, true);
        mMaster->SetBaseFrequency(174.6f, true);
        for (int j = 0; j < kBlockFrames; ++j)
            mWheelBlock.mData[j] = 0.001f * static_cast<float>(j);
    }

    void Start(COscAnalog& o)
    {
        o.SetVoiceState(kVoicePlaying);
        for (int i = 0; i < 4; ++i)
            o.Render();
    }
};

void RunOne(benchmark::State& state, Bench& b)
{
    ScopedFlushDenormals ftz;
    // Outputs and waves have to be chosen by the caller before this point, since Start already
    // renders.
    b.Start(*b.mSlave);
    for (auto _ : state)
    {
        b.mSlave->Render();
        // Makes the compiler treat memory as read and written, so the rendered block cannot be
        // dropped as unused.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlockFrames);
}

void BM_SingleWave(benchmark::State& state)
{
    // The benchmark argument, 0 to 3, indexes both this array and the names below, so their order
    // must match.
    const COscAnalog::Channel channels[] = {COscAnalog::kSineOut, COscAnalog::kSawOut, COscAnalog::kPulseOut,
                                            COscAnalog::kTriangleOut};
    const char* names[] = {"sine", "saw", "pulse", "triangle"};
    Bench b;
    b.mSlave->AcquireOutput(channels[state.range(0)]);
    RunOne(state, b);
    state.SetLabel(names[state.range(0)]);
}
BENCHMARK(BM_SingleWave)->DenseRange(0, 3);

void BM_MixAllWaves(benchmark::State& state)
{
    Bench b;
    b.mSlave->AcquireOutput(COscAnalog::kMixOut);
    b.mSlave->SetMixedWaves(1, 1, 1);
    if (state.range(0) != 0)
    {
        b.mSlave->PitchInputs().Connect(&b.mWheel, 107);
        // Uses the same key, 107, as the Connect call, so the amount applies to the wheel's
        // connection.
        b.mSlave->PitchInputs().SetFirstAmount(107, 7.0f);
    }
    RunOne(state, b);
    state.SetLabel(state.range(0) != 0 ? "per-frame pitch" : "constant pitch");
}
BENCHMARK(BM_MixAllWaves)->Arg(0)->Arg(1);

void BM_SyncedPair(benchmark::State& state)
{
    ScopedFlushDenormals ftz;
    Bench b;
    b.mSlave->AcquireOutput(COscAnalog::kMixOut);
    b.mSlave->SetMixedWaves(1, 1, 0);
    b.mMaster->AcquireOutput(COscAnalog::kMixOut);
    b.mMaster->SetMixedWaves(1, 1, 0);
    b.mSlave->SetSynced(1);
    // Connects the master's sync output to the slave, before Start renders either of them.
    b.mSlave->SyncSource().mSource = b.mMaster->AcquireSyncOutput();
    b.Start(*b.mSlave);
    b.Start(*b.mMaster);
    for (auto _ : state)
    {
        // The slave renders first, so it runs before the master has produced its block for this
        // pass.
        b.mSlave->Render();
        b.mMaster->Render();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlockFrames);
}
BENCHMARK(BM_SyncedPair);
}

BENCHMARK_MAIN();
