// Painting a 128-pixel soft knob with a parameter marker on the software renderer: with the
// marker's ring cached (an ordinary repaint) and with the marker's value moving every frame, so
// that its pixels are coloured again each time.
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterControllerGenerator.h"
#include "vezivarozedora/src/widgets/sliders/SoftKnob.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

namespace
{
namespace DUI = Velmora::VeziVarozedOra::DeclarativeUI;

// One continuous parameter at 0.4.
class Parameter : public DUI::IParameterController
{
public:
    float GetNormalizedValue() const override { return mValue; }
    int GetDiscreteIndex() const override { return 0; }
    int32_t GetParamId() const override { return 1; }
    int GetDefaultIndex() const override { return 0; }
    int GetNbDiscreteValues() const override { return 0; }
    double GetDefaultValue() const override { return 0.5; }
    int GetMidiDefault() const override { return 0; }
    const std::string& GetName() const override { return mName; }
    const std::string& GetDisplayName() const override { return mName; }
    void FormatValue(std::string& text) const override { text = std::to_string(mValue); }
    const std::string* GetInfoText() const override { return nullptr; }
    bool IsMidiAssignable() const override { return false; }
    bool IsMidiLearnSecondary() const override { return false; }
    bool UsesAssignmentSelection() const override { return false; }
    void SetMidiAssignable(Velmora::VeziVarozedOra::MidiAssignable*) override {}
    bool SelectForMidiAssignment(bool, bool) override { return false; }
    bool SetNormalizedValue(float value, bool) override
    {
        mValue = value;
        return true;
    }
    bool SetValueRecord(const DataBlock&, bool) override { return false; }
    bool BeginEdit() override { return true; }
    bool EndEdit() override { return true; }
    bool IsDiscrete() const override { return false; }
    const Velmora::MappingTools::MappingDescriptor& GetValueMapping() const override { return mMapping; }
    bool CanResetToDefault() const override { return true; }
    DataBlock GetValueData() const override { return {}; }
    void SelectParameter(bool, bool) override {}

private:
    float mValue = 0.4f;
    std::string mName = "Cutoff";
    Velmora::MappingTools::MappingDescriptor mMapping;
};

class Generator : public DUI::IParameterControllerGenerator
{
public:
    DUI::IParameterController* CreateParameterController(int32_t, DUI::SmartComponent*, DUI::IViewControlled*) override
    {
        return new Parameter();
    }
    bool RebindParameterController(DUI::IParameterController*, int32_t) override { return true; }
    Velmora::VeziVarozedOra::Preset::IPresetManager* GetPresetManager() override { return nullptr; }
};

void PaintKnob(benchmark::State& state, bool moving)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Generator generator;
    Velmora::VeziVarozedOra::SoftKnob knob("Knob", {}, &generator, {1});
    knob.setBounds(0, 0, 128, 128);
    knob.SetBackgroundColour(juce::Colour(0xFF2C323Cu));
    knob.SetForegroundColour(juce::Colour(0xFF36C2BEu));
    juce::Image image(juce::Image::ARGB, 128, 128, true, juce::SoftwareImageType());
    Velmora::VeziVarozedOra::ISlider::ParamMarker marker{0.3f, 0.8f, 0.55f, 0.2f, 0.5f};
    int frame = 0;
    for (auto _ : state)
    {
        if (moving)
            marker.mValue = 0.3f + 0.5f * static_cast<float>(frame++ % 100) / 100.0f;
        juce::Graphics g(image);
        knob.PaintBackground(g);
        knob.DrawParamMarker(g, marker, juce::Colour(0xC0F0A23Cu), juce::Colour(0x00FFFFFFu));
        benchmark::DoNotOptimize(image.getPixelAt(64, 4));
    }
    state.counters["marker renders"] = knob.GetMarkerRenderCount();
}

void BM_SoftKnob128WithCachedMarker(benchmark::State& state)
{
    PaintKnob(state, false);
}
BENCHMARK(BM_SoftKnob128WithCachedMarker)->Unit(benchmark::kMillisecond);

void BM_SoftKnob128WithMovingMarker(benchmark::State& state)
{
    PaintKnob(state, true);
}
BENCHMARK(BM_SoftKnob128WithMovingMarker)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
