#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
// "cpumeter": the processing load the shell publishes through a parameter, as a whole
// percentage text. It measures nothing itself. Message thread only.
class CpuMeter : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    CpuMeter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // The text changes (and the widget repaints) only when the whole percentage does.
    void UpdateViewFromModel(int32_t paramId) override;
    void PaintBackground(juce::Graphics& g) override;

    int GetPercent() const { return mPercent; }
    int GetRepaintCount() const { return mRepaintCount; }

private:
    int mPercent = 0;
    int mRepaintCount = 0;
};
}
