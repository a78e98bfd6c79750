// The cost of one band change in the two equalizer views at 1,000 columns: the parametric
// view's five biquads evaluated per column with the smoothing and both paths, and the
// multi-band view's band recompute and column product. Painting only reads what these build.
#include "tests/vezivarozedora/gui/ParamControllerFakes.h"
#include "vezivarozedora/src/widgets/MultiBandEQ.h"
#include "vezivarozedora/src/widgets/ParamEQ.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace
{
using Velmora::VeziVarozedOra::Band;
using Velmora::VeziVarozedOra::MultiBandEQ;
using Velmora::VeziVarozedOra::ParamEQ;

// Times how two equalizer views respond when one band's gain moves. Each benchmark fills in fake
// parameters, builds and sizes a view, then in the loop writes a new gain to the generator,
// reports its id through UpdateViewFromModel and reads the result. The write must come before the
// report, or the view would be told of a value the generator does not hold yet. The parametric
// view is told directly, the multi-band view through its band 1.
void BM_ParamEqBandChange1000Columns(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    SolvaneTest::FakeGenerator generator;
    std::vector<int32_t> ids;
    for (int id = 1; id <= 18; ++id)
    {
        generator.mParams[id] = SolvaneTest::FakeParam(0.6f);
        ids.push_back(id);
    }
    ParamEQ eq("EQ", ParamEQ::Attributes{}, &generator, ids);
    eq.setBounds(0, 0, 1001, 300);
    float value = 0.0f;
    for (auto _ : state)
    {
        // Climbs by 0.001 and wraps to 0 after about a thousand iterations, so two iterations in a
        // row never present the same value.
        value = value >= 1.0f ? 0.0f : value + 0.001f;
        generator.mParams[9].mValue = value; // peak 2's gain
        eq.UpdateViewFromModel(9);
        // getLength walks the finished path, so that walk is part of the measured time.
        benchmark::DoNotOptimize(eq.GetCurvePath().getLength());
    }
    state.counters["columns"] = static_cast<double>(eq.GetColumnLevels().size());
}
BENCHMARK(BM_ParamEqBandChange1000Columns)->Unit(benchmark::kMicrosecond);

void BM_MultiBandEqBandChange1000Columns(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    SolvaneTest::FakeGenerator generator;
    MultiBandEQ eq("MB", &generator, {{}, {}, {-1}});
    for (int k = 0; k < 5; ++k)
    {
        // Band k owns three ids from its base: 10, 11, 12 for k = 0 up to 50, 51, 52 for k = 4.
        // The base values are 0.1, 0.25, 0.4, 0.55 and 0.7.
        const int32_t base = 10 + 10 * k;
        generator.mParams[base] = SolvaneTest::FakeParam(0.1f + 0.15f * static_cast<float>(k));
        // Set after the assignment above, which replaces the whole FakeParam and its mapping with
        // it.
        generator.mParams[base].mMapping = Velmora::MappingTools::MappingDescriptor(10.0f, 30000.0f, 1, 0.0f);
        generator.mParams[base + 1] = SolvaneTest::FakeParam(0.6f);
        generator.mParams[base + 1].mMapping = Velmora::MappingTools::MappingDescriptor(-15.0f, 15.0f, 1, 0.0f);
        generator.mParams[base + 2] = SolvaneTest::FakeParam(0.3f);
        generator.mParams[base + 2].mMapping = Velmora::MappingTools::MappingDescriptor(0.1f, 10.0f, 1, 0.0f);
        eq.AddBand(std::make_unique<Band>(&eq, k == 0 ? Band::kLowShelf : Band::kPeak, k, &generator,
                                          std::vector<int32_t>{base, base + 1, base + 2},
                                          std::array<int32_t, 4>{base, base + 1, base + 2, -1}));
    }
    eq.setBounds(0, 0, 1000, 300);
    // Comes after the five bands are added and the bounds set, so the layout covers them all.
    eq.LayoutChildren();
    float value = 0.0f;
    for (auto _ : state)
    {
        value = value >= 1.0f ? 0.0f : value + 0.001f;
        generator.mParams[21].mValue = value; // band 1's gain
        eq.GetBand(1)->UpdateViewFromModel(21);
        benchmark::DoNotOptimize(eq.GetColumnY().data());
    }
    state.counters["columns"] = static_cast<double>(eq.GetColumnY().size());
}
BENCHMARK(BM_MultiBandEqBandChange1000Columns)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
