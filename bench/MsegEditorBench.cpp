// Painting a parameter-bound multi-point envelope editor of 32 bent points at 1500 x 400:
// grid, glowing curve, fill, handles, points and the phase marker, in software.
#include "tests/vezivarozedora/gui/ParamControllerFakes.h"
#include "basictools/XMLDocument.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/widgets/BasicMultiPointEnvelopEditor.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
// Describes the editor twice under the same parameter ids: as XML in Document, and as values in a
// fake generator. Ids 1000 to 1063 are the points' x and y in turn, 1064 to 1094 the bends of the
// 31 segments between them, and 2000 to 2003 the editor's state. The benchmark reads the XML into
// attributes, builds the editor from them and paints it repeatedly into one image. The ids in both
// places must stay in step.
constexpr int kPoints = 32;

std::string Document()
{
    std::string xml = "<multisegment segment-color=\"0xFF40C0FF\" max-points=\"32\" grid-size=\"32\" "
                      "grid-size-y=\"4\" show-random=\"1\">";
    // 64 coordinates plus 31 bends make 95 parameters, with ids 1000 to 1094.
    for (int i = 0; i < 2 * kPoints + kPoints - 1; ++i)
        xml += "<multiple_params param=\"" + std::to_string(1000 + i) + "\" title=\"P" + std::to_string(i) + "\"/>";
    xml += "<multiple_params param=\"2000\" title=\"EnvelopLastActivePointIndex\"/>"
           "<multiple_params param=\"2001\" title=\"Snap To Grid\"/>"
           "<multiple_params param=\"2002\" title=\"Feedback Current Phase\"/>"
           "<multiple_params param=\"2003\" title=\"Current Phase Position\"/>"
           "</multisegment>";
    return xml;
}

void BM_PaintThirtyTwoPointEditor(benchmark::State& state)
{
    // Declared first so that it is destroyed last, after the editor and the image that rely on
    // JUCE being initialised.
    juce::ScopedJuceInitialiser_GUI gui;
    SolvaneTest::FakeGenerator generator;
    for (int i = 0; i < kPoints; ++i)
    {
        // Spreads x evenly from 0 to 1, while the sine below keeps y between 0.1 and 0.9.
        generator.mParams[1000 + 2 * i].mValue = static_cast<float>(i) / static_cast<float>(kPoints - 1);
        generator.mParams[1001 + 2 * i].mValue = 0.5f + 0.4f * std::sin(static_cast<float>(i) * 0.7f);
    }
    // Bends cycle through 0.65, 0.35 and 0.5, starting at id 1064.
    for (int j = 0; j < kPoints - 1; ++j)
        generator.mParams[2 * kPoints + 1000 + j].mValue = (j % 3 == 0) ? 0.65f : (j % 3 == 1 ? 0.35f : 0.5f);
    generator.mParams[2000] = {1.0f, kPoints, 0.0, "EnvelopLastActivePointIndex"};
    generator.mParams[2001].mValue = 1.0f;
    // 10/31 is the eleventh of 32 evenly spaced values from 0 to 1.
    generator.mParams[2002] = {10.0f / 31.0f, kPoints, 0.0, "phase"};
    generator.mParams[2003].mValue = 0.5f;
    XMLDocument document(Document());
    XMLReadContext context;
    const auto attributes = Velmora::VeziVarozedOra::DeclarativeUI::ParametersAttributes::ReadParameterAttributes(
        document.GetRootNode(), "mseg", context);
    Velmora::VeziVarozedOra::BasicMultiPointEnvelopEditor editor("mseg", &generator, attributes.mIds);
    editor.GetEnvelopeAttributes(attributes, document.GetRootNode(), context);
    editor.setBounds(0, 0, 1500, 400);
    editor.UpdateAfterChildrenLoading();
    // Guards the measurement: an editor with fewer points would paint less and look faster.
    if (editor.mNbPoints != kPoints)
    {
        state.SkipWithError("the editor did not load 32 points");
        return;
    }
    juce::Image image(juce::Image::ARGB, 1500, 400, true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        editor.paintEntireComponent(g, false);
    }
    state.counters["points"] = editor.mNbPoints;
}
}

BENCHMARK(BM_PaintThirtyTwoPointEditor)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
