// The tutorial veil's work: recomputing what stays lit (50 widgets and 20 zones over the editor
// at its largest size: highlight, rounded outline, mask), and painting the veil with its glowing
// band over the whole 1500 x 975 editor into a software image, as a frame of the editor does, and
// the first frame of a step, which paints the bands anew.
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/Tutorials/TutoFocusComponent.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Velmora::VeziVarozedOra;
using DeclarativeUI::SmartComponent;

struct Editor
{
    Editor()
    {
        root.setBounds(0, 0, 1500, 975);
        root.addAndMakeVisible(focus);
        focus.setBounds(0, 0, 1500, 975);
        std::vector<SmartComponent*> list;
        // A grid of knob cards, some touching, some apart, as a page's rows are.
        for (int i = 0; i < 50; ++i)
        {
            auto& widget = widgets.emplace_back(std::make_unique<SmartComponent>("W" + std::to_string(i)));
            root.addAndMakeVisible(*widget);
            widget->setBounds(20 + (i % 10) * 145 + (i % 3 == 0 ? 0 : 7), 100 + (i / 10) * 130, 98, 114);
            list.push_back(widget.get());
        }
        focus.SetFocusComponents(list);
        for (int z = 0; z < 20; ++z)
            focus.AddZone({40 + (z % 5) * 280, 760 + (z / 5) * 40, 200 + (z % 2) * 30, 34});
    }
    SmartComponent root{"root"};
    std::vector<std::unique_ptr<SmartComponent>> widgets;
    TutoFocusComponent focus{"Tutorial_Focus"};
};

void BM_TutoFocusUpdateMask(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Editor editor;
    for (auto _ : state)
    {
        editor.focus.UpdateMask();
        benchmark::DoNotOptimize(editor.focus.GetMask().getNumRectangles());
    }
}
BENCHMARK(BM_TutoFocusUpdateMask)->Unit(benchmark::kMicrosecond);

// One lit knob card, as most steps have, and the 50 widgets and 20 zones.
void BM_TutoFocusPaint(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Editor editor;
    if (state.range(0) == 1)
    {
        editor.focus.ClearZones();
        editor.focus.SetFocusComponents({editor.widgets[12].get()});
    }
    editor.focus.UpdateMask();
    juce::Image image(juce::Image::ARGB, 1500, 975, true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g(image);
        editor.focus.PaintBackground(g);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TutoFocusPaint)->Arg(1)->Arg(70)->Unit(benchmark::kMillisecond);

// The first frame of a step: the lit areas recomputed, then the veil and its bands painted anew.
void BM_TutoFocusStepPaint(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Editor editor;
    if (state.range(0) == 1)
    {
        editor.focus.ClearZones();
        editor.focus.SetFocusComponents({editor.widgets[12].get()});
    }
    juce::Image image(juce::Image::ARGB, 1500, 975, true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        editor.focus.UpdateMask();
        juce::Graphics g(image);
        editor.focus.PaintBackground(g);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TutoFocusStepPaint)->Arg(1)->Arg(70)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
