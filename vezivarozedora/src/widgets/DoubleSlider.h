#pragma once

#include "vezivarozedora/src/widgets/Slider.h"

namespace Velmora::VeziVarozedOra
{
// An older slider bound to two parameters ("double_knob", "double_fader"): the first is edited
// normally, the second while Shift or the right button is held from press to release. It draws
// like the slider. Message thread only.
class DoubleSlider : public Slider
{
public:
    using Slider::Slider;

    // Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // Makes binding position k the edited one and re-reads its discreteness.
    void SelectParam(int position);

    float GetMouseSensitivity(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void PaintBackground(juce::Graphics& g) override;

private:
    void SelectForModifiers(const juce::MouseEvent& e);

    bool mSecondPressed = false;
};
}
