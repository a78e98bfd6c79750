/*
 * Styles a vertical bipolar slider and turns each value set on it into text, a repaint and,
 * outside a refresh from the model, a write by its panel.
 */
#include "vezivarozedora/src/widgets/DispersionSlider.h"

#include "vezivarozedora/src/widgets/DispersionPanel.h"

#include <cstdio>

namespace Velmora::VeziVarozedOra
{
DispersionSlider::DispersionSlider(const std::string& name, DispersionPanel* panel)
    : IUncontrolledSlider(name), mPanel(panel)
{
    SetBackgroundColour(juce::Colour(0xFF000000u));
    mBorder = true;
    if (mBorderThickness <= 0.0f)
        mBorderThickness = 1.0f;
    mBorderColour = juce::Colour(0xFFFFFFFFu);
    SetTextColour(juce::Colour(0xFFFFFFFFu));
    SetFont(GetFont().withPointHeight(25.0f));
    SetBarColour(juce::Colour(0xFF555555u));
    SetBipolar(true);
    SetVertical(true);
    setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
}

DispersionSlider::~DispersionSlider() = default;

void DispersionSlider::SetValue(float value)
{
    mValue = value;
    char text[64];
    std::snprintf(text, sizeof(text), "%f", static_cast<double>(value));
    SetText(text);
    repaint();
    // WriteSelectedQuantity sends all sliders at once, so a write in the middle of a refresh could
    // send back sliders that still hold old values.
    if (mPanel != nullptr && !mPanel->IsUpdatingFromModel())
        mPanel->WriteSelectedQuantity();
}
}
