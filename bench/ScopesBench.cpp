// One 20 ms tick plus the paint of each stream display fed at 44.1 kHz: a 600 x 200
// oscilloscope (sampling, trigger, resampling, the software trace) and a 1000 x 200 stream
// feedback tracer with two audio streams (pull, the scrolled columns, the overlay's geometry,
// recorded instead of sent to a GPU). Each must stay well under 4 ms.
#include "tests/vezivarozedora/gui/StreamControllerFakes.h"
#include "vezivarozedora/src/Drawing/SampleHistoryBuffer.h"
#include "vezivarozedora/src/widgets/GLDrawing.h"
#include "vezivarozedora/src/widgets/Oscilloscope.h"
#include "vezivarozedora/src/widgets/StreamFeedbackTracer.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
using Velmora::VeziVarozedOra::Oscilloscope;
using Velmora::VeziVarozedOra::SampleHistoryBuffer;
using Velmora::VeziVarozedOra::StreamFeedbackTracer;
namespace GLDrawing = Velmora::VeziVarozedOra::GLDrawing;

constexpr std::size_t kTick = 882; // 20 ms at 44.1 kHz

void AddStream(SolvaneTest::StreamGenerator& generator, int32_t id, SampleHistoryBuffer* stream)
{
    generator.mParams[id].mDataParam = true;
    generator.mParams[id].mData.resize(16);
    generator.mStreamOf[id] = stream;
}

// A saw chord, continued from call to call.
struct Signal
{
    std::vector<float> Next()
    {
        std::vector<float> out(kTick);
        for (float& s : out)
        {
            mA = std::fmod(mA + 440.0 / 44100.0, 1.0);
            mB = std::fmod(mB + 550.0 / 44100.0, 1.0);
            s = static_cast<float>(mA + mB - 1.0);
        }
        return out;
    }
    double mA = 0.0;
    double mB = 0.3;
};

void BM_OscilloscopeTickAndPaint(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    SampleHistoryBuffer stream;
    stream.SetSampleRate(44100.0f);
    SolvaneTest::StreamGenerator generator;
    AddStream(generator, 10, &stream);
    generator.mParams[11].mDataParam = true;
    generator.mParams[11].mData.assign(64, 0);
    const float chord[2] = {440.0f, 550.0f};
    std::memcpy(generator.mParams[11].mData.data(), chord, sizeof(chord));
    Oscilloscope scope("Scope", &generator, {10, 11});
    scope.setBounds(0, 0, 600, 200);
    scope.LayoutChildren();
    scope.SetAssumeShowing(true);
    scope.UpdateViewFromModel(11);
    scope.UpdateViewFromModel(10);
    scope.stopTimer();
    Signal signal;
    juce::Image image(juce::Image::ARGB, 600, 200, true);
    int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch()).count();
    for (auto _ : state)
    {
        state.PauseTiming();
        const std::vector<float> samples = signal.Next();
        stream.Write(samples.data(), samples.size());
        now += 20'000'000;
        state.ResumeTiming();
        scope.SamplingTick(now);
        juce::Graphics g(image);
        scope.PaintBackground(g);
    }
    state.counters["period samples"] = scope.GetPeriodInSamples();
    state.counters["frames"] = static_cast<double>(scope.GetAnalysedFrames());
}
BENCHMARK(BM_OscilloscopeTickAndPaint)->Unit(benchmark::kMicrosecond);

void BM_StreamFeedbackTracerTickAndPaint(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    SampleHistoryBuffer left;
    SampleHistoryBuffer right;
    left.SetSampleRate(44100.0f);
    right.SetSampleRate(44100.0f);
    SolvaneTest::StreamGenerator generator;
    AddStream(generator, 20, &left);
    AddStream(generator, 21, &right);
    const std::vector<std::string> names{"AudioStream0", "AudioStream1"};
    StreamFeedbackTracer tracer("Tracer", &generator, {20, 21}, names, 3.0f, 2, 0, names);
    tracer.setBounds(0, 0, 1000, 200);
    tracer.LayoutChildren();
    tracer.UpdateViewFromModel(20);
    tracer.UpdateViewFromModel(21);
    tracer.stopTimer();
    Signal signal;
    juce::Image image(juce::Image::ARGB, 1000, 200, true);
    GLDrawing::CallRecorder recorder;
    std::size_t vertices = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const std::vector<float> samples = signal.Next();
        left.Write(samples.data(), samples.size());
        right.Write(samples.data(), samples.size());
        recorder.mBatches.clear();
        recorder.mCalls.clear();
        state.ResumeTiming();
        tracer.Pull();
        {
            GLDrawing::ScopedCallRecorder scoped(recorder);
            tracer.PaintOpenGLOverlay();
        }
        juce::Graphics g(image);
        tracer.PaintBackground(g);
        vertices = tracer.GetVertices(0).size();
    }
    state.counters["envelope floats"] = static_cast<double>(vertices);
}
BENCHMARK(BM_StreamFeedbackTracerTickAndPaint)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
