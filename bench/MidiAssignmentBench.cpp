// The audio thread's side of MIDI controller assignments, and what a learn step costs the
// message thread now that every change publishes a snapshot of all cells.

#include "vezivarozedora/src/MidiModel/MidiConfigManager.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace Velmora::VeziVarozedOra;

void FillManager(MidiConfigManager& manager)
{
    MidiConfig live("Live");
    for (int32_t controller = 0; controller < 32; ++controller)
        live.AssignController(controller, 0, 100 + controller);
    manager.StoreConfig("Live", live, false);
    manager.SetCurrentConfig("Live");
    MidiConfig pad("Pad");
    for (int32_t controller = 32; controller < 64; ++controller)
    {
        pad.AssignController(controller, 0, 200 + controller);
        pad.SetTakeoverMode(controller, 0, controller % 2 ? TakeoverMode::Hook : TakeoverMode::Scale);
    }
    manager.StoreConfig("Pad", pad, true);
    manager.SetCurrentControllerConfig("Pad");
}

// One host block carrying 16 controller changes on assigned cells, as the engine host applies
// them: the scope, then look-up and takeover per change.
void BM_AudioBlockOf16ControllerChanges(benchmark::State& state)
{
    MidiConfigManager manager;
    FillManager(manager);
    float phase = 0.0f;
    for (auto _ : state)
    {
        MidiConfigManager::AudioThreadScope scope(manager);
        for (int32_t i = 0; i < 16; ++i)
        {
            int32_t paramId = -1;
            float value = 0.5f;
            scope.ApplyControllerValue(i * 4, 0, phase, 0.5f, paramId, value);
            benchmark::DoNotOptimize(value);
        }
        phase = phase > 0.99f ? 0.0f : phase + 0.01f;
    }
    state.SetItemsProcessed(state.iterations() * 16);
}
BENCHMARK(BM_AudioBlockOf16ControllerChanges);

// A learn step on the message thread: the assignment and the snapshot it publishes.
void BM_AssignmentChangeWithPublish(benchmark::State& state)
{
    MidiConfigManager manager;
    FillManager(manager);
    int32_t controller = 64;
    for (auto _ : state)
    {
        manager.SetMIDICCAssigned(500, controller, 1, false, false);
        controller = controller == 127 ? 64 : controller + 1;
    }
}
BENCHMARK(BM_AssignmentChangeWithPublish);
}

BENCHMARK_MAIN();
