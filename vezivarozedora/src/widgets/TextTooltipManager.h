#pragma once

#include "vezivarozedora/src/widgets/TooltipManager.h"

#include <memory>

namespace Velmora::VeziVarozedOra
{
// Shows the plain "tooltip" texts of the widgets the builder registers (every widget with a
// tooltip text) on the message area or on a tooltip bubble. Message thread only.
class TextTooltipManager : public TooltipManager<DeclarativeUI::SmartComponent>
{
public:
    explicit TextTooltipManager(juce::Component* display) : TooltipManager(display) {}
    ~TextTooltipManager() override;

    // The manager of a "text_tooltip" element, over a bubble of its own.
    static std::unique_ptr<TextTooltipManager> WithOwnBubble();

    using TooltipManager::Register;
    // The widget stands for itself.
    bool Register(DeclarativeUI::SmartComponent* widget) { return Register(widget, widget); }

    void Show(DeclarativeUI::SmartComponent* widget) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& e) override;

private:
    std::unique_ptr<Tooltip> mOwnBubble;
};
}
