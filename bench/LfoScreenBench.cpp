// The CPU share of an LFO shape screen frame at 600 x 300: after a "Shape" change (the curve
// rebuilt and drawn into a call recorder) and unchanged (nothing rebuilt). The OpenGL share
// is timed on Mesa by the LfoScreenGL test.
#include "tests/vezivarozedora/gui/ParamControllerFakes.h"
#include "vezivarozedora/src/widgets/GLDrawing.h"
#include "vezivarozedora/src/widgets/LfoShapeScreen.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <mutex>

namespace
{
using Velmora::VeziVarozedOra::LfoShapeScreen;
namespace GL = Velmora::VeziVarozedOra::GLDrawing;

// Holds an LFO shape screen with its fake parameters and draws frames of it without OpenGL. The
// constructor gives each role a parameter, sizes the screen and reports the values that were
// changed from 0; Frame then draws once into a recorder. One benchmark moves the shape before each
// frame, the other repeats the same frame, and both divide the growth of the rebuild count by the
// iterations.
struct Screen
{
    Screen()
    {
        std::vector<int32_t> ids;
        std::vector<std::string> names;
        for (int r = 0; r < LfoShapeScreen::kRoleCount; ++r)
        {
            // Ids are the role plus one, since roles count from 0; lookups by role below must add
            // the same 1.
            ids.push_back(r + 1);
            names.emplace_back(LfoShapeScreen::kRoleNames[static_cast<std::size_t>(r)]);
            generator.mParams[r + 1] = SolvaneTest::FakeParam(0.0f, 0, 0.0, names.back());
        }
        generator.mParams[1 + LfoShapeScreen::kSymmetry].mValue = 0.3f;
        generator.mParams[1 + LfoShapeScreen::kSmooth].mMapping =
            Velmora::MappingTools::MappingDescriptor(0.0f, 1.0f, 1, 0.0f);
        generator.mParams[1 + LfoShapeScreen::kSmooth].mValue = 0.2f;
        generator.mParams[1 + LfoShapeScreen::kPhaseFeedback].mValue = 0.4f;
        screen = std::make_unique<LfoShapeScreen>("Lfo", &generator, ids, names);
        screen->mWaveforms = {0, 1, 2, 3, 4, 5};
        screen->setBounds(0, 0, 600, 300);
        screen->LayoutChildren();
        // Reports the three roles given a value above; the others keep the 0 they started with.
        for (const int role : {LfoShapeScreen::kSymmetry, LfoShapeScreen::kSmooth, LfoShapeScreen::kPhaseFeedback})
            screen->UpdateViewFromModel(role + 1);
    }
    void Frame()
    {
        // A new recorder for each frame, so the batch count covers this frame alone. The lock is
        // taken last and so released first, after DrawFrame has finished with the screen's state.
        GL::CallRecorder recorder;
        const GL::ScopedCallRecorder scope(recorder);
        const std::lock_guard<std::mutex> lock(screen->mStateLock);
        screen->DrawFrame(600.0f, 300.0f);
        benchmark::DoNotOptimize(recorder.mBatches.size());
    }
    SolvaneTest::FakeGenerator generator;
    // Declared after the generator so that it is destroyed first, as it was given a pointer to it.
    std::unique_ptr<LfoShapeScreen> screen;
};

void BM_LfoScreenFrameAfterChange(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Screen s;
    float value = 0.0f;
    // Read after construction, so rebuilds made during set-up are left out of the ratio.
    const int before = s.screen->GetRebuildCount();
    for (auto _ : state)
    {
        value = value >= 1.0f ? 0.0f : value + 0.001f;
        // The new value is written before the report and the frame, so each frame follows a
        // change.
        s.generator.mParams[1 + LfoShapeScreen::kShape].mValue = value;
        s.screen->UpdateViewFromModel(1 + LfoShapeScreen::kShape);
        s.Frame();
    }
    state.counters["rebuilds per frame"] =
        static_cast<double>(s.screen->GetRebuildCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LfoScreenFrameAfterChange)->Unit(benchmark::kMicrosecond);

void BM_LfoScreenUnchangedFrame(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Screen s;
    // Draws once before the count is read, so that a rebuild owed from set-up is not counted; one
    // such rebuild in 1,000 iterations would show as 0.001.
    s.Frame();
    const int before = s.screen->GetRebuildCount();
    for (auto _ : state)
        s.Frame();
    state.counters["rebuilds per frame"] =
        static_cast<double>(s.screen->GetRebuildCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LfoScreenUnchangedFrame)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
