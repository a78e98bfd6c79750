// The CPU share of one filter-screen frame at 600 x 300 while a parameter moves: the cutoff
// report, the response over 1,200 columns, the thick strip and the fill outline; the
// frequency columns of a new layout; and the set-up of a page blur. The OpenGL share is timed
// on Mesa by the FilterScreenGL test.
#include "tests/vezivarozedora/gui/ParamControllerFakes.h"
#include "vezivarozedora/src/widgets/BlurableComponent.h"
#include "vezivarozedora/src/widgets/filterScreen/MultiModeBiquadScreen.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace
{
using Velmora::VeziVarozedOra::BlurableComponent;
using Velmora::VeziVarozedOra::MultiModeBiquadScreen;

struct Screen
{
    Screen()
    {
        generator.mParams[1] = SolvaneTest::FakeParam(0.5f, 0, 0.0, "Cutoff");
        generator.mParams[1].mMapping = Velmora::MappingTools::MappingDescriptor(20.0f, 20000.0f, 1, 0.0f);
        generator.mParams[2] = SolvaneTest::FakeParam(0.3f, 0, 0.0, "Resonance");
        generator.mParams[3] = SolvaneTest::FakeParam(2.0f / 13.0f, 14, 0.0, "Type");
        screen = std::make_unique<MultiModeBiquadScreen>("Filter", &generator, std::vector<int32_t>{1, 2, 3},
                                                         std::vector<std::string>{"Cutoff", "Resonance", "Type"}, false);
        screen->setBounds(0, 0, 600, 300);
        screen->LayoutChildren();
        screen->UpdateViewFromModel(3);
    }
    SolvaneTest::FakeGenerator generator;
    std::unique_ptr<MultiModeBiquadScreen> screen;
};

void BM_FilterScreenFrameCpu(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Screen s;
    BlurableComponent blur("Blur");
    blur.setSize(600, 300);
    float value = 0.0f;
    for (auto _ : state)
    {
        value = value >= 1.0f ? 0.0f : value + 0.001f;
        s.generator.mParams[1].mValue = value;
        s.screen->UpdateViewFromModel(1);
        benchmark::DoNotOptimize(s.screen->PrepareFrame());
        blur.StartOrUpdateBlur(value, true);
        benchmark::DoNotOptimize(BlurableComponent::BlurSteps(blur.GetBlurSize() + 1.0f));
    }
    state.counters["strip vertices"] = static_cast<double>(s.screen->GetCurveStrip().size() / 2);
}
BENCHMARK(BM_FilterScreenFrameCpu)->Unit(benchmark::kMicrosecond);

void BM_FilterScreenLayout(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Screen s;
    for (auto _ : state)
    {
        s.screen->LayoutChildren();
        benchmark::DoNotOptimize(s.screen->PrepareFrame());
    }
}
BENCHMARK(BM_FilterScreenLayout)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
