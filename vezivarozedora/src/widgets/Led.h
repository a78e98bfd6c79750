#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
// A lamp that lights in proportion to one parameter's normalized value ("led"): an image whose
// opacity follows the value, or a drawn disc with an inner disc whose alpha does. Dark until
// the parameter first reports. Message thread only.
class Led : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    Led(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId);

    // Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);
    // The inner disc's alpha for a value: 0 at or below 0, 255 at or above 1, else rounded.
    static int LampAlpha(float value);

    bool HasSeenValue() const { return mValueSeen; }

    void UpdateViewFromModel(int32_t paramId) override;
    void PaintBackground(juce::Graphics& g) override;

private:
    bool mValueSeen = false;
};
}
