// The sample memory's load of a 60 s stereo 48 kHz file on the message thread, and the CPU
// share of a 1000 x 200 viewer frame on it: after a zoom change (outlines rebuilt, then drawn
// into a call recorder) at 1x and 8x, and unchanged. The OpenGL share is timed on Mesa by the
// SampleViewerGL test.
#include "tests/vezivarozedora/gui/ParamControllerFakes.h"
#include "vezivarozedora/src/widgets/GLDrawing.h"
#include "vezivarozedora/src/widgets/MultiSampleMemory.h"
#include "vezivarozedora/src/widgets/SampleViewer.h"
#include "vezivarozedora/src/widgets/SndFileLibrary.h"

#include "bench/SixtySecondWav.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>
#include <unistd.h>
#include <string>
#include <vector>

namespace
{
using Velmora::VeziVarozedOra::MultiSampleMemory;
using Velmora::VeziVarozedOra::SampleViewer;
using Velmora::VeziVarozedOra::SndFileLibrary;
namespace GL = Velmora::VeziVarozedOra::GLDrawing;
namespace fs = std::filesystem;

constexpr int64_t kFrames = SolvaneBench::kWavFrames;

const std::string& SixtySecondFile()
{
    return SolvaneBench::SixtySecondWav("sample-viewer-bench-", true);
}

struct Loaded
{
    Loaded()
    {
        SolvaneTest::FakeParam& p = generator.mParams[1];
        p.mDataParam = true;
        const std::string& path = SixtySecondFile();
        p.mData.assign(path.begin(), path.end());
        p.mData.push_back(0);
        memory = std::make_unique<MultiSampleMemory>(&generator, std::vector<int32_t>{1}, std::vector<int32_t>{1}, 0,
                                                     60000, nullptr);
    }
    SolvaneTest::FakeGenerator generator;
    std::unique_ptr<MultiSampleMemory> memory;
};

void BM_SampleMemoryLoadSixtySecondsStereo(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Loaded l;
    for (auto _ : state)
    {
        l.memory->UpdateViewFromModel(1);
        benchmark::DoNotOptimize(l.memory->GetRecord(0).mFrames);
    }
    if (l.memory->GetRecord(0).mFrames != static_cast<uint64_t>(kFrames))
        state.SkipWithError("the file did not load whole");
}
BENCHMARK(BM_SampleMemoryLoadSixtySecondsStereo)->Unit(benchmark::kMillisecond)->UseRealTime();

// zoom 0: unchanged frames; else a rebuild at that zoom factor each frame.
void BM_SampleViewerFrame(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Loaded l;
    l.memory->UpdateViewFromModel(1);
    SampleViewer viewer("V", l.memory.get(), 0, juce::Colours::white);
    viewer.setBounds(0, 0, 1000, 200);
    viewer.LayoutChildren();
    const auto factor = static_cast<double>(state.range(0));
    GL::CallRecorder first;
    {
        const GL::ScopedCallRecorder scope(first);
        viewer.PaintOpenGLOverlay();
    }
    for (auto _ : state)
    {
        if (factor > 0.0)
            viewer.NewZoom(1.0 / factor, 0.25);
        GL::CallRecorder recorder;
        const GL::ScopedCallRecorder scope(recorder);
        viewer.PaintOpenGLOverlay();
        benchmark::DoNotOptimize(recorder.mBatches.size());
    }
    if (viewer.GetOutline(1).size() != 4000u)
        state.SkipWithError("no stereo outline");
}
BENCHMARK(BM_SampleViewerFrame)->Arg(1)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
