// One 20 ms level tick and the paint of what it moves: two 24 x 200 soft VU meters with zones
// and a peak cursor, the peak text, and a 300 x 60 feedback tracer of 500 levels taking one new
// value. The editor does this 50 times a second, so it must stay well under 1 ms.
#include "tests/vezivarozedora/gui/ParamControllerFakes.h"
#include "vezivarozedora/src/widgets/FeedbackTracer.h"
#include "vezivarozedora/src/widgets/SoftVuMeter.h"
#include "vezivarozedora/src/widgets/VuMeterPeakDisplay.h"

#include "basictools/XMLReadContext.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <rapidxml.hpp>

#include <cmath>
#include <memory>
#include <string>

namespace
{
using namespace Velmora::VeziVarozedOra;

// Drives two meters, a peak text and a tracer through one level change per iteration, then paints
// them into images of their own sizes. The loop writes both levels to the generator, reports them
// to the meters, steps the meters by hand, recomputes the peak, appends to the tracer and only
// then paints, so each frame shows the levels of its own tick. Parsing and set-up stay outside the
// timing.
void BM_LevelTickAndPaint(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    SolvaneTest::FakeGenerator generator;
    std::string text = "<softvumeter peak-cursor-size=\"3\" backlight=\"0.5\">"
                       "<optionnalcolor color=\"FF20C020\" threshold=\"-20\"/>"
                       "<optionnalcolor color=\"FFE0C000\" threshold=\"-6\"/>"
                       "<optionnalclippingcolor color=\"FFFF2020\" threshold=\"0\"/></softvumeter>";
    // The parser works in place: it writes into the text and its nodes point there, so the string
    // must be mutable and outlive the document.
    rapidxml::xml_document<char> document;
    document.parse<0>(text.data());
    XMLReadContext context;
    SoftVuMeter left("L", &generator, 1);
    SoftVuMeter right("R", &generator, 2);
    for (SoftVuMeter* meter : {&left, &right})
    {
        meter->InitFromAttributes(document.first_node(), context);
        meter->setBounds(0, 0, 24, 200);
        meter->SetForegroundColour(juce::Colour(0xFF208020u));
        meter->UpdateAfterChildrenLoading();
        // The loop calls timerCallback itself, which gives each meter one step per iteration
        // whatever the real time between them.
        meter->Stop();
    }
    VuMeterPeakDisplay peak("Peak", &generator, {1, 2}, -1);
    peak.setBounds(0, 0, 80, 20);
    FeedbackTracer tracer("Tracer", &generator, 3);
    tracer.setBounds(0, 0, 300, 60);
    // More levels than the view has pixels across, 500 against 300.
    tracer.SetHistorySize(500);
    tracer.UpdateAfterChildrenLoading();
    juce::Image meterImage(juce::Image::ARGB, 24, 200, true);
    juce::Image peakImage(juce::Image::ARGB, 80, 20, true);
    juce::Image tracerImage(juce::Image::ARGB, 300, 60, true);
    double phase = 0.0;
    for (auto _ : state)
    {
        // A full swing takes about 126 iterations (2 pi / 0.05). Levels stay within 0.01 and 0.99,
        // and sine against cosine keeps the two channels a quarter cycle apart: the first tick
        // gives about 0.52 and 0.99.
        phase += 0.05;
        const auto l = static_cast<float>(0.5 + 0.49 * std::sin(phase));
        const auto r = static_cast<float>(0.5 + 0.49 * std::cos(phase));
        generator.mParams[1].mValue = l;
        generator.mParams[2].mValue = r;
        left.UpdateViewFromModel(1);
        right.UpdateViewFromModel(2);
        left.timerCallback();
        right.timerCallback();
        peak.RecomputePeak();
        tracer.Append(&l, 1);
        {
            juce::Graphics g(meterImage);
            left.PaintBackground(g);
            // Both meters paint at the same origin, so the right one lands on top of the left.
            right.PaintBackground(g);
        }
        {
            juce::Graphics g(peakImage);
            peak.paint(g);
        }
        {
            juce::Graphics g(tracerImage);
            tracer.PaintBackground(g);
        }
        benchmark::DoNotOptimize(meterImage.getPixelAt(12, 100));
    }
}
BENCHMARK(BM_LevelTickAndPaint)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
