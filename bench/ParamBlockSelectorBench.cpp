// One block switch of a parameter block selector over a panel of 300 bound soft knobs: every
// knob rebound to the parameter of the new block and refreshed from it; then the same switch
// followed by a software paint of the whole panel, as the next frame would show it.
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterControllerGenerator.h"
#include "vezivarozedora/src/actions/ParamBlockSelector.h"
#include "vezivarozedora/src/widgets/sliders/SoftKnob.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
namespace DUI = Velmora::VeziVarozedOra::DeclarativeUI;
using Velmora::VeziVarozedOra::ParamBlockSelector;

// Builds a grid of knobs whose controllers all read one shared table, indexed by parameter id.
// Generator creates the controllers and rebinds one by changing its id, after which its getters
// answer from another table entry. Panel registers the knobs as targets of the selector, and both
// benchmarks step that selector through the four blocks in turn. No message loop runs: the second
// benchmark paints the panel directly.
constexpr int kKnobs = 300;
constexpr int kBlocks = 4;
constexpr int32_t kSelector = 1;
constexpr int32_t kFirst = 1000;

// The table every controller reads: one value per parameter id.
std::vector<float>& Values()
{
    // Indexed directly by id: 1000 + 300 * 4 = 2200 entries, so the last knob parameter is 2199
    // and the selector uses entry 1. Access is not range-checked, so new ids must fit this size.
    static std::vector<float> values(kFirst + kKnobs * kBlocks, 0.0f);
    return values;
}

class Parameter : public DUI::IParameterController
{
public:
    explicit Parameter(int32_t id) : mId(id), mName(std::to_string(id)) {}
    float GetNormalizedValue() const override { return Values()[static_cast<std::size_t>(mId)]; }
    // Turns the selector's 0 to 1 value into the nearest of four indices: 1/3 gives 1 and 1.0
    // gives 3. The factor 3 is kBlocks - 1 and must change with it. Knob parameters answer 0.
    int GetDiscreteIndex() const override { return mId == kSelector ? static_cast<int>(GetNormalizedValue() * 3.0f + 0.5f) : 0; }
    int32_t GetParamId() const override { return mId; }
    int GetDefaultIndex() const override { return 0; }
    int GetNbDiscreteValues() const override { return mId == kSelector ? kBlocks : 0; }
    double GetDefaultValue() const override { return 0.5; }
    int GetMidiDefault() const override { return 0; }
    const std::string& GetName() const override { return mName; }
    const std::string& GetDisplayName() const override { return mName; }
    void FormatValue(std::string& text) const override { text = std::to_string(GetNormalizedValue()); }
    const std::string* GetInfoText() const override { return nullptr; }
    bool IsMidiAssignable() const override { return true; }
    bool IsMidiLearnSecondary() const override { return false; }
    bool UsesAssignmentSelection() const override { return false; }
    void SetMidiAssignable(Velmora::VeziVarozedOra::MidiAssignable*) override {}
    bool SelectForMidiAssignment(bool, bool) override { return false; }
    // Writes straight to the shared table, so another controller with the same id sees the new
    // value at once.
    bool SetNormalizedValue(float value, bool) override
    {
        Values()[static_cast<std::size_t>(mId)] = value;
        return true;
    }
    bool SetValueRecord(const DataBlock&, bool) override { return false; }
    bool BeginEdit() override { return true; }
    bool EndEdit() override { return true; }
    bool IsDiscrete() const override { return mId == kSelector; }
    const Velmora::MappingTools::MappingDescriptor& GetValueMapping() const override { return mMapping; }
    bool CanResetToDefault() const override { return true; }
    DataBlock GetValueData() const override { return {}; }
    void SelectParameter(bool, bool) override {}

    // Public because the generator rebinds a controller by overwriting it. Values are looked up
    // through the id on every call, so nothing else needs refreshing here.
    int32_t mId;

private:
    std::string mName;
    Velmora::MappingTools::MappingDescriptor mMapping;
};

class Generator : public DUI::IParameterControllerGenerator
{
public:
    DUI::IParameterController* CreateParameterController(int32_t id, DUI::SmartComponent*, DUI::IViewControlled*) override
    {
        // The generator keeps no pointer to the new controller, so releasing it is up to whoever
        // asked for it.
        return new Parameter(id);
    }
    bool RebindParameterController(DUI::IParameterController* controller, int32_t id) override
    {
        if (controller == nullptr)
            return false;
        // The cast holds because this generator creates no other controller type.
        auto* parameter = static_cast<Parameter*>(controller);
        parameter->mId = id;
        // A new name, as the shell's controller takes the new parameter's description.
        parameter->FormatValue(mScratch);
        return true;
    }
    Velmora::VeziVarozedOra::Preset::IPresetManager* GetPresetManager() override { return nullptr; }

private:
    std::string mScratch;
};

struct Panel
{
    Panel()
        : selector("blocks", &generator, kSelector, {{kFirst, kKnobs, "KNOBBLOCK_IDX"}}, false)
    {
        // Runs before the knobs exist, so they start from these values. Blocks lie 300 ids apart
        // and 300 % 97 is 9, so a knob's value differs between blocks: id 1000 holds 30/97 and id
        // 1300 holds 39/97. The selector's own entry, 1/97, rounds to block 0.
        for (std::size_t i = 0; i < Values().size(); ++i)
            Values()[i] = static_cast<float>(i % 97) / 97.0f;
        panel.setBounds(0, 0, 30 * 40, 10 * 40);
        for (int i = 0; i < kKnobs; ++i)
        {
            auto knob = std::make_unique<Velmora::VeziVarozedOra::SoftKnob>("Knob" + std::to_string(i),
                                                                           Velmora::VeziVarozedOra::ISliderAttribute{}, &generator,
                                                                           std::vector<int32_t>{kFirst + i});
            // Thirty knobs to a row, in cells of 40 pixels: knob 31 lands in column 1 of row 1, at
            // (40, 40).
            knob->setBounds((i % 30) * 40, (i / 30) * 40, 40, 40);
            knob->SetBackgroundColour(juce::Colour(0xFF2C323Cu));
            knob->SetForegroundColour(juce::Colour(0xFF36C2BEu));
            // JUCE does not take ownership here. The panel and the selector get plain pointers,
            // which stay valid when the vector grows because the knobs themselves never move.
            panel.addAndMakeVisible(knob.get());
            selector.AddTarget(knob->GetName(), knob.get());
            knobs.push_back(std::move(knob));
        }
    }

    // Member order matters: JUCE is initialised first and shut down last, the generator exists
    // before the selector that receives its address, and the knobs are destroyed before their
    // parent panel.
    juce::ScopedJuceInitialiser_GUI gui;
    Generator generator;
    ParamBlockSelector selector;
    juce::Component panel;
    std::vector<std::unique_ptr<Velmora::VeziVarozedOra::SoftKnob>> knobs;
};

void BM_BlockSwitchOver300Knobs(benchmark::State& state)
{
    Panel panel;
    int block = 0;
    for (auto _ : state)
    {
        // Starts with block 1, then 2, 3 and 0, so no pass selects the block that is already
        // showing.
        block = (block + 1) % kBlocks;
        panel.selector.SelectBlock(block);
        benchmark::DoNotOptimize(panel.knobs.back()->GetBindings().front().mParamId);
    }
    state.counters["knobs"] = kKnobs;
}
BENCHMARK(BM_BlockSwitchOver300Knobs)->Unit(benchmark::kMillisecond);

void BM_BlockSwitchAndPaintOf300Knobs(benchmark::State& state)
{
    // One image the size of the panel, 1200 by 400, allocated outside the loop so that its
    // creation is not timed.
    Panel panel;
    juce::Image image(juce::Image::ARGB, panel.panel.getWidth(), panel.panel.getHeight(), true,
                      juce::SoftwareImageType());
    int block = 0;
    for (auto _ : state)
    {
        block = (block + 1) % kBlocks;
        panel.selector.SelectBlock(block);
        juce::Graphics g(image);
        panel.panel.paintEntireComponent(g, false);
        // Reads the middle of the first knob's cell, which keeps the painted result in use.
        benchmark::DoNotOptimize(image.getPixelAt(20, 20));
    }
    state.counters["knobs"] = kKnobs;
}
BENCHMARK(BM_BlockSwitchAndPaintOf300Knobs)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
