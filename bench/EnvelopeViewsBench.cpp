// Painting the instrument's envelope views at their size in the editor at 100%: the ADSR view
// (224 x 126, glowing curve, fill, points, phase dot), the envelope editor (578 x 126) and the
// envelope mixer (130 x 130), in software.
#include "tests/vezivarozedora/gui/ParamControllerFakes.h"
#include "basictools/XMLDocument.h"
#include "vezivarozedora/src/Catalogue/EditorCatalogue.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/ADSREnvelope.h"
#include "vezivarozedora/src/widgets/EnvelopeEditor.h"
#include "vezivarozedora/src/widgets/EnvelopeMixer.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

namespace
{
using namespace Velmora::VeziVarozedOra;

// Builds one widget from a short XML element through the widget factory, gives it fake parameter
// values and paints it repeatedly into an image. Each benchmark hands Paint its XML, its size and
// a setUp function. Paint calls Make to look up and run the creator for the root element, finishes
// the widget's loading, then lets setUp adjust parameters before the timed loop. The catalogue is
// installed before the lookup because the result of Find is called at once.
std::unique_ptr<DeclarativeUI::SmartComponent> Make(SolvaneTest::FakeBuilder& builder, XMLDocument& document)
{
    InstallEditorCatalogue();
    const std::string element(document.GetRootNode()->name(), document.GetRootNode()->name_size());
    const std::string name = "bench";
    bool children = false;
    const DeclarativeUI::WidgetRequest request{document.GetRootNode(), element, name, builder.mContext, builder, children};
    return DeclarativeUI::WidgetFactory::Get().Find(DeclarativeUI::WidgetFactory::HashName(element))(request);
}

// The order of the locals matters: the widget is destroyed before the document, builder and
// generator it was made from, and the JUCE initialiser goes last. setUp is a plain function
// pointer, so the lambdas passed in cannot capture.
void Paint(benchmark::State& state, const std::string& xml, int w, int h,
           void (*setUp)(SolvaneTest::FakeGenerator&, DeclarativeUI::SmartComponent&))
{
    juce::ScopedJuceInitialiser_GUI gui;
    SolvaneTest::FakeGenerator generator;
    SolvaneTest::FakeBuilder builder(generator);
    // Spreads the values from 0.2 to 0.59: id 1 gets 0.21, id 39 gets 0.59, id 40 starts again at
    // 0.2 and id 60 gets 0.4. Ids used in the benchmarks' XML must stay within 1 to 60 to receive
    // one.
    for (int id = 1; id <= 60; ++id)
        generator.mParams[id].mValue = 0.2f + 0.01f * static_cast<float>(id % 40);
    XMLDocument document(xml);
    const auto widget = Make(builder, document);
    widget->setBounds(0, 0, w, h);
    widget->SetForegroundColour(juce::Colour(0xFFF0A23Cu));
    widget->UpdateAfterChildrenLoading();
    // Runs after loading and before the timing, so values written here replace those of the loop
    // above.
    setUp(generator, *widget);
    // One image serves the whole run and is not cleared between iterations, so each frame is
    // painted over the last.
    juce::Image image(juce::Image::ARGB, w, h, true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        widget->paintEntireComponent(g, false);
    }
}

void BM_PaintAdsrView(benchmark::State& state)
{
    Paint(state,
          "<adsrenvelope sustain-style=\"line\" sustain-size=\"0.6\" linear-time=\"0\" fake-decay-release-curve=\"-3\">"
          "<multiple_params title=\"attack\" param=\"1\"/><multiple_params title=\"decay\" param=\"2\"/>"
          "<multiple_params title=\"sustain\" param=\"3\"/><multiple_params title=\"release\" param=\"4\"/>"
          "<multiple_params title=\"feedback_current_phase\" param=\"5\"/>"
          "<multiple_params title=\"feedback_phase_position\" param=\"6\"/></adsrenvelope>",
          224, 126, [](SolvaneTest::FakeGenerator& generator, DeclarativeUI::SmartComponent& widget) {
              generator.mParams[5].mItems = 6;
              generator.mParams[5].mValue = 0.6f;
              // The cast is to a reference, so a widget of another type throws std::bad_cast
              // instead of being timed.
              dynamic_cast<ADSREnvelope&>(widget).UpdateViewFromModel(5);
          });
}

void BM_PaintEnvelopeEditor(benchmark::State& state)
{
    std::string xml = "<envelopeeditor line-color=\"0xFFB07BE0\">";
    for (int i = 0; i < 11; ++i)
        xml += "<multiple_params param=\"" + std::to_string(20 + i) + "\"/>";
    Paint(state, xml + "</envelopeeditor>", 578, 126,
          [](SolvaneTest::FakeGenerator& generator, DeclarativeUI::SmartComponent& widget) {
              // Id 30 is the last of the eleven (20 to 30); Paint had left it at 0.5.
              generator.mParams[30].mValue = 0.0f;
              dynamic_cast<EnvelopeEditor&>(widget).UpdateViewFromModel(30);
          });
}

void BM_PaintEnvelopeMixer(benchmark::State& state)
{
    std::string xml = "<envelopemixer line-color=\"0xFF36C2BE\" hl-line-color=\"0xFFFFFFFF\">";
    // Ids 40 to 49, which hold 0.2 to 0.29.
    for (int i = 0; i < 10; ++i)
        xml += "<multiple_params param=\"" + std::to_string(40 + i) + "\"/>";
    Paint(state, xml + "</envelopemixer>", 130, 130,
          [](SolvaneTest::FakeGenerator&, DeclarativeUI::SmartComponent& widget) {
              dynamic_cast<EnvelopeMixer&>(widget).SetHighlighted(2, true);
          });
}
}

BENCHMARK(BM_PaintAdsrView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintEnvelopeEditor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintEnvelopeMixer)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
