// Building an editor view from a generated GUI document of 1,500 components (the GUI suite's
// generated document): widgets made, attached, placed by expressions and kept by name.
#include "tests/vezivarozedora/gui/GeneratedGuiDocument.h"
#include "vezivarozedora/src/Catalogue/EditorCatalogue.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
void BM_BuildGeneratedDocument(benchmark::State& state)
{
    Velmora::VeziVarozedOra::InstallEditorCatalogue();
    juce::ScopedJuceInitialiser_GUI gui;
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "GuiBuildBench_gui.xml";
    std::ofstream(path) << SolvaneTest::GeneratedGuiDocument();
    std::size_t built = 0;
    for (auto _ : state)
    {
        Velmora::VeziVarozedOra::DeclarativeUI::SmartComponent root("View Component");
        Velmora::VeziVarozedOra::DeclarativeUI::UIBuilder builder;
        builder.SetRootComponent(&root);
        if (!builder.BuildUI(path.string(), "", false))
        {
            state.SkipWithError(builder.GetErrorText().c_str());
            break;
        }
        built = builder.mContext.mComponents.size();
        // The tree is taken down with the root, outside the measured build.
        state.PauseTiming();
        root.DeleteAllSmartChildren();
        state.ResumeTiming();
    }
    state.counters["components"] = static_cast<double>(built);
    std::filesystem::remove(path);
}
BENCHMARK(BM_BuildGeneratedDocument)->Unit(benchmark::kMillisecond)->Iterations(5);
}

BENCHMARK_MAIN();
