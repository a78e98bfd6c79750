// The second instrument's modules render without allocating, whatever they are doing: playing
// a path, looping, releasing, under modulation.
#include "engine/src/core/BlockOps.h"
#include "engine/src/core/CBlockPool.h"
#include "engine/src/env/CEnvelopeLoop.h"
#include "engine/src/lfo/CLfo.h"
#include "engine/src/mixer/CMixerVS.h"
#include "engine/src/wavetable/COscTable.h"

#include "common/AllocationCounter.h"
#include "common/FlushDenormals.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Velmora::Processor;

TEST(SecondInstrument, RenderingAllocatesNothing)
{
    SolvaneTest::FlushDenormals ftz;
    auto pool = std::make_unique<CBlockPool>();
    SignalBlock gate{};
    OutputSlot gateSlot{&gate, kBlockRate, kFormatPlain, 0.0f, 1.0f};
    SignalBlock pitch{};
    OutputSlot pitchSlot{&pitch, kControlRate, kFormatPlain, 0.0f, 1.0f};

    auto lfo = std::make_unique<CLfo>();
    lfo->Init(*pool);
    lfo->AcquireOutput(*pool);
    lfo->SetFreeRate(3.0f);
    lfo->SetWaves(LfoWaves::ForStep(0));
    lfo->ConnectModulation(CLfo::kRateList, 3, &lfo->Output().Slot(), 208);
    lfo->SetModulationAmount(208, 0.3f, CLfo::kRateList, 3);

    auto env = std::make_unique<CEnvelopeLoop>();
    env->Init(*pool);
    env->AcquireOutput(*pool);
    env->ConnectGate(&gateSlot);
    env->SetLoopValue(4, 0);
    env->ConnectModulation(&lfo->Output().Slot(), 96);
    env->SetModulationAmount(96, 0.5f);

    // Four oscillators on different waves (the noise wave among them), gliding between pitches
    // that use every reading method.
    auto oscs = std::make_unique<COscTable[]>(4);
    for (int k = 0; k < 4; ++k)
    {
        oscs[k].Init(k + 1, *pool);
        oscs[k].AcquireOutput(*pool);
        oscs[k].ConnectPitchInput(&pitchSlot, 100);
        oscs[k].SetPitchInputAmount(100, 48.0f);
        oscs[k].SetBaseFrequency(261.62f);
        oscs[k].SetWavePosition(static_cast<float>(k * 31) / 95.0f + (k == 3 ? 0.1f : 0.0f));
        oscs[k].Start();
    }

    auto mixer = std::make_unique<CMixerVS>();
    mixer->Init(*pool);
    mixer->AcquireOutput(*pool);
    mixer->ConnectGate(&gateSlot);
    for (int s = 1; s <= 4; ++s)
        mixer->ConnectSource(s, &oscs[s - 1].Output().Slot());
    mixer->SetEnvelopeOn(true);
    for (int p = 0; p < 5; ++p)
        mixer->SetPoint(p, 0.2f * static_cast<float>(p), 1.0f - 0.2f * static_cast<float>(p));
    for (int t = 0; t < 5; ++t)
        mixer->SetTime(t, 5.0f);
    mixer->SetLoopMode(5);
    mixer->DiagonalList().Connect(&lfo->Output().Slot(), 116);
    mixer->DiagonalList().SetAmount(116, 0.2f);

    const auto play = [&](int blocks, float gateValue) {
        BlockOps::Fill(gate.mData, gateValue);
        for (int b = 0; b < blocks; ++b)
        {
            pitch.mData[0] = static_cast<float>((b / 40) % 5 - 2) / 4.0f; // two octaves either way
            lfo->Render(3);
            for (int k = 0; k < 4; ++k)
                oscs[k].Render();
            env->Render();
            mixer->Render();
        }
    };
    play(50, 1.0f); // warm up
    play(50, 0.0f);

    SolvaneTest::AllocationCounter counter;
    play(400, 1.0f);
    play(200, 0.0f);
    play(100, 1.0f);
    EXPECT_EQ(counter.Count(), 0u);
}
