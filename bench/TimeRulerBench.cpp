// Painting a 1,500-pixel time ruler window at zoom 64: only the ticks in the clip, plus a label
// width on each side, are drawn, so the cost follows the window and not the zoomed width.
#include "vezivarozedora/src/widgets/SyncedTimeRuler.h"
#include "vezivarozedora/src/widgets/TimeRuler.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
template <typename Ruler>
void PaintZoomedWindow(benchmark::State& state, Ruler& ruler)
{
    constexpr int kWindow = 1500;
    ruler.setBounds(0, 0, kWindow, 40);
    ruler.SetForegroundColour(juce::Colours::white);
    ruler.UpdateAfterChildrenLoading();
    ruler.ApplyZoomFactor(64.0f);
    // Halfway along the zoomed content.
    ruler.ScrollBy(-(ruler.getWidth() - kWindow) / 2);
    juce::Image image(juce::Image::ARGB, kWindow, 40, true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        g.setOrigin(ruler.getX(), 0);
        ruler.PaintBackground(g);
        benchmark::DoNotOptimize(image.getPixelAt(kWindow / 2, 2));
    }
    state.counters["zoomed width"] = ruler.getWidth();
}

void BM_TimeRulerAtZoom64(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Velmora::VeziVarozedOra::TimeRuler ruler("Ruler", 120.0f, 30, 1.0f);
    PaintZoomedWindow(state, ruler);
}
BENCHMARK(BM_TimeRulerAtZoom64)->Unit(benchmark::kMillisecond);

void BM_SyncedTimeRulerAtZoom64(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    // 64 bars of sixteenths.
    Velmora::VeziVarozedOra::SyncedTimeRuler ruler("Ruler", 30, 1.0f, 16, 1024);
    PaintZoomedWindow(state, ruler);
}
BENCHMARK(BM_SyncedTimeRulerAtZoom64)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
