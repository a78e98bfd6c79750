// The spectrum analyser at 48 kHz over 1000 pixel columns: one hop of one stream (FFT of 16384
// samples, reduction to the columns, smoothing), which must stay under 1 ms without allocating;
// and the display's work for one 60 Hz frame with two streams (1.67 pulls of 10 ms and the
// overlay's geometry, recorded instead of sent to a GPU), which must stay under 16.7 ms.
#include "tests/common/AllocationCounter.h"
#include "tests/vezivarozedora/gui/StreamControllerFakes.h"
#include "vezivarozedora/src/Drawing/SampleHistoryBuffer.h"
#include "vezivarozedora/src/widgets/GLDrawing.h"
#include "vezivarozedora/src/widgets/Spectrum.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using Velmora::VeziVarozedOra::SampleHistoryBuffer;
using Velmora::VeziVarozedOra::Spectrum;
namespace GLDrawing = Velmora::VeziVarozedOra::GLDrawing;

constexpr float kRate = 48000.0f;

void AddStream(SolvaneTest::StreamGenerator& generator, int32_t id, SampleHistoryBuffer* stream)
{
    generator.mParams[id].mDataParam = true;
    generator.mParams[id].mData.resize(16);
    generator.mStreamOf[id] = stream;
}

// A saw chord, continued from call to call.
struct Signal
{
    void Next(std::vector<float>& out)
    {
        for (float& s : out)
        {
            mA = std::fmod(mA + 220.0 / kRate, 1.0);
            mB = std::fmod(mB + 330.0 / kRate, 1.0);
            s = static_cast<float>(mA + mB - 1.0);
        }
    }
    double mA = 0.0;
    double mB = 0.3;
};

struct Rig
{
    explicit Rig(std::size_t streams)
    {
        std::vector<int32_t> ids;
        for (std::size_t s = 0; s < streams; ++s)
        {
            mStreams[s].SetSampleRate(kRate);
            AddStream(mGenerator, static_cast<int32_t>(20 + s), &mStreams[s]);
            ids.push_back(static_cast<int32_t>(20 + s));
        }
        mSpectrum = std::make_unique<Spectrum>("Spectrum", &mGenerator, ids, ids, 4.0f);
        mSpectrum->SetAssumeShowing(true);
        mSpectrum->setBounds(0, 0, 1000, 300);
    }
    // Attributes as the builder reads them: the defaults.
    void Init(const char* attributes)
    {
        mDocument = std::string("<spectrum ") + attributes + "/>";
        rapidxml::xml_document<char> document;
        document.parse<0>(mDocument.data());
        XMLReadContext context;
        mSpectrum->InitFromAttributes(document.first_node(), "Spectrum", mSpectrum->GetStreamCount(), context);
        mSpectrum->LayoutChildren();
        for (int32_t id = 20; id < 20 + static_cast<int32_t>(mSpectrum->GetStreamCount()); ++id)
            mSpectrum->UpdateViewFromModel(id);
        mSpectrum->stopTimer();
    }
    juce::ScopedJuceInitialiser_GUI mGui;
    SolvaneTest::StreamGenerator mGenerator;
    SampleHistoryBuffer mStreams[2];
    std::unique_ptr<Spectrum> mSpectrum;
    std::string mDocument;
};

void BM_SpectrumOneHopAt1000Columns(benchmark::State& state)
{
    Rig rig(1);
    rig.Init("");
    Signal signal;
    std::vector<float> hop(rig.mSpectrum->GetHopSize());
    // Fill the first window.
    for (int i = 0; i < 2; ++i)
    {
        signal.Next(hop);
        rig.mStreams[0].Write(hop.data(), hop.size());
        rig.mSpectrum->PullStreams();
    }
    std::size_t allocations = 0;
    int64_t frames = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        signal.Next(hop);
        rig.mStreams[0].Write(hop.data(), hop.size());
        state.ResumeTiming();
        const std::size_t before = SolvaneTest::ThreadAllocationTotal();
        frames += rig.mSpectrum->PullStreams() ? 1 : 0;
        allocations += SolvaneTest::ThreadAllocationTotal() - before;
    }
    state.counters["frames per hop"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_SpectrumOneHopAt1000Columns)->Unit(benchmark::kMicrosecond);

void BM_SpectrumTwoStreamsOneDisplayFrame(benchmark::State& state)
{
    Rig rig(2);
    rig.Init("hop-size-ms=\"10\"");
    Signal signal;
    // 10 ms pulls; a 60 Hz display frame holds 1.67 of them: two here, the worse case.
    std::vector<float> tick(480);
    juce::Image image(juce::Image::ARGB, 1000, 300, true);
    GLDrawing::CallRecorder recorder;
    for (auto _ : state)
    {
        state.PauseTiming();
        recorder.mBatches.clear();
        recorder.mCalls.clear();
        state.ResumeTiming();
        for (int pull = 0; pull < 2; ++pull)
        {
            signal.Next(tick);
            rig.mStreams[0].Write(tick.data(), tick.size());
            rig.mStreams[1].Write(tick.data(), tick.size());
            rig.mSpectrum->PullStreams();
        }
        {
            GLDrawing::ScopedCallRecorder scoped(recorder);
            rig.mSpectrum->PaintOpenGLOverlay();
        }
        juce::Graphics g(image);
        rig.mSpectrum->PaintBackground(g);
    }
    state.counters["batches"] = static_cast<double>(recorder.mBatches.size());
}
BENCHMARK(BM_SpectrumTwoStreamsOneDisplayFrame)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
