// One tick of a patch area's timer with eight hanging cables: each advanced and its path
// rebuilt where it moved, with the finger sweeping along them. The cables sit in a component
// off screen, so painting is not part of the tick.
#include "vezivarozedora/src/widgets/Cable.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Velmora::VeziVarozedOra;

// Ticks of step ms: 25 is the timer's own; 3000 is the first tick after the cables were long
// hidden, which runs the most steps a tick may (100).
void BM_CableTickEightCables(benchmark::State& state)
{
    const int64_t step = state.range(0);
    juce::ScopedJuceInitialiser_GUI gui;
    CablePhysics physics;
    physics.fingerX = 200.0;
    physics.fingerY = 180.0;
    juce::Component area;
    area.setSize(800, 400);
    std::vector<std::unique_ptr<Cable>> cables;
    for (int k = 0; k < 8; ++k)
    {
        const double x = 40.0 + 90.0 * k;
        cables.push_back(std::make_unique<Cable>("Cable Input " + std::to_string(k + 1), x, 360.0,
                                                 760.0 - x, 40.0, &physics));
        cables.back()->GetStyle().SetWidth(12);
        cables.back()->GetStyle().SetColour(juce::Colour(0xFF40C040u));
        area.addAndMakeVisible(cables.back()->GetStyle());
    }
    // The finger sweeps along the cables, so they keep swinging instead of coming to rest.
    int64_t now = 1000;
    int tick = 0;
    for (auto _ : state)
    {
        now += step;
        physics.fingerX = 100.0 + static_cast<double>((tick++ * 7) % 600);
        for (const auto& cable : cables)
        {
            benchmark::DoNotOptimize(cable->Simulate(now));
            cable->RepaintIfMoved();
        }
    }
}
BENCHMARK(BM_CableTickEightCables)->Arg(25)->Arg(3000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
