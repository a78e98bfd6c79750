// The document with every slider view and type (256 sliders, tests/fixtures/gui): built by the
// builder into a root view, and the whole view repainted into an image on the software renderer.
#include "tests/vezivarozedora/gui/SliderEveryPairDocument.h"
#include "vezivarozedora/src/Catalogue/EditorCatalogue.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace
{
namespace DUI = Velmora::VeziVarozedOra::DeclarativeUI;

struct Document
{
    Document()
    {
        folder = std::filesystem::temp_directory_path() / ("SliderEveryPairBench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        path = SolvaneTest::PrepareSliderEveryPairDocument(folder);
        SolvaneTest::AddSliderEveryPairParameters(generator);
    }
    ~Document() { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    std::filesystem::path path;
    SolvaneTest::FakeGenerator generator;
};

void BM_BuildEverySliderPair(benchmark::State& state)
{
    Velmora::VeziVarozedOra::InstallEditorCatalogue();
    juce::ScopedJuceInitialiser_GUI gui;
    Document document;
    std::size_t built = 0;
    for (auto _ : state)
    {
        DUI::SmartComponent root("View Component");
        SolvaneTest::FakeBuilder builder(document.generator);
        builder.SetRootComponent(&root);
        if (!builder.BuildUI(document.path.string(), "", false))
        {
            state.SkipWithError(builder.GetErrorText().c_str());
            break;
        }
        built = builder.mContext.mComponents.size();
        state.PauseTiming();
        root.DeleteAllSmartChildren();
        state.ResumeTiming();
    }
    state.counters["components"] = static_cast<double>(built);
}
BENCHMARK(BM_BuildEverySliderPair)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RepaintEverySliderPair(benchmark::State& state)
{
    Velmora::VeziVarozedOra::InstallEditorCatalogue();
    juce::ScopedJuceInitialiser_GUI gui;
    Document document;
    DUI::SmartComponent root("View Component");
    SolvaneTest::FakeBuilder builder(document.generator);
    builder.SetRootComponent(&root);
    if (!builder.BuildUI(document.path.string(), "", false))
    {
        state.SkipWithError(builder.GetErrorText().c_str());
        return;
    }
    root.setBounds(0, 0, 1800, 456);
    juce::Image image(juce::Image::ARGB, root.getWidth(), root.getHeight(), true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g(image);
        root.paintEntireComponent(g, false);
        benchmark::DoNotOptimize(image.getPixelAt(100, 100));
    }
    state.counters["sliders"] = static_cast<double>(builder.mContext.mComponents.size() - 1);
}
BENCHMARK(BM_RepaintEverySliderPair)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
