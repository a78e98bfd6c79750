#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/Combobox.h"
#include "vezivarozedora/src/widgets/DispersionSlider.h"
#include "vezivarozedora/src/widgets/Led.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// Per-voice offsets of several dispersible quantities ("dispersion_panel"): a selector of the
// quantity, one slider per voice holding the selected quantity's offsets (its data parameter is
// an array of one float per voice) and, optionally, one LED per voice lit by a feedback
// parameter. Parameter list: the discrete "Dispersion_ParameterSelection" of n values, the n
// data parameters, then optionally the V LED parameters. Message thread only.
class DispersionPanel : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr const char* kSelectionName = "Dispersion_ParameterSelection";

    // names: the XML name of every list entry, in list order. Errors are CExceptions.
    DispersionPanel(const std::string& name, int nbVoices, const std::vector<int32_t>& paramIds,
                    const std::vector<std::string>& names, DeclarativeUI::IParameterControllerGenerator* generator);
    ~DispersionPanel() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(int32_t paramId) override;

    // The selected quantity's data parameter; -1 while the selector shows no valid item.
    int32_t GetSelectedDataParam();
    // Writes every slider's value to the selected quantity.
    void WriteSelectedQuantity();
    bool IsUpdatingFromModel() const { return mUpdatingFromModel; }

    const std::vector<int32_t>& GetParamTable() const { return mParamTable; }
    std::size_t GetNbSliders() const { return mVoiceSliders.size(); }
    DispersionSlider& GetSlider(std::size_t voice) { return *mVoiceSliders.at(voice); }
    std::size_t GetNbLeds() const { return mVoiceLeds.size(); }
    Led& GetLed(std::size_t voice) { return *mVoiceLeds.at(voice); }
    Combobox& GetSelector() { return *mSelector; }

private:
    std::vector<int32_t> mParamTable;
    std::vector<std::unique_ptr<DispersionSlider>> mVoiceSliders;
    std::unique_ptr<Combobox> mSelector;
    std::vector<std::unique_ptr<Led>> mVoiceLeds;
    bool mUpdatingFromModel = false;
    bool mAttached = false;
};
}
