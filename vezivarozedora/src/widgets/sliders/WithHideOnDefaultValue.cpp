/*
 * Paints a flat cover over the slider's background while IsCovering holds. That test is made
 * afresh at each paint and nothing is cached, so the mouse hook only has to trigger repaints.
 */
#include "vezivarozedora/src/widgets/sliders/WithHideOnDefaultValue.h"

#include "vezivarozedora/src/widgets/sliders/SliderViewAttributes.h"
#include "vezivarozedora/src/widgets/sliders/WithVaryingColor.h"

namespace Velmora::VeziVarozedOra
{
namespace
{
constexpr const char* kColour = "hidding-color";
}

void WithHideOnDefaultValue::RegisterAttributes(AttributeTable& table)
{
    table.Add(kColour, MemberAttribute(kColour, AttributeKind::Colour, juce::Colour(0xFF555555u),
                                       &WithHideOnDefaultValue::mHidingColour));
    WithVaryingColor::RegisterAlphaAttributes(table);
}

void WithHideOnDefaultValue::Init(const Node* element, const std::string&, XMLReadContext& context,
                                  const DeclarativeUI::ParametersAttributes&)
{
    mHidingColour = SliderViewAttributes(element, context).Colour(kColour, mHidingColour);
}

bool WithHideOnDefaultValue::IsCovering()
{
    ISlider& slider = GetSlider();
    // The comparison is exact, with no tolerance: a value even slightly off the default lifts the
    // cover.
    const int32_t drawn = slider.GetDrawnParamId();
    // The default as the parameter gives it, not turned round with the slider.
    if (slider.GetViewValue(drawn) != static_cast<float>(slider.GetParamDefaultValue(drawn)))
        return false;
    // JUCE's true argument counts child components too, so this holds only when a child has the
    // focus; focus on the slider itself leaves the cover on.
    const bool focusInside = slider.hasKeyboardFocus(true) && !slider.hasKeyboardFocus(false);
    return !focusInside && !slider.isMouseButtonDown(true);
}

void WithHideOnDefaultValue::PaintBackground(juce::Graphics& g)
{
    if (!IsCovering())
        return;
    ISlider& slider = GetSlider();
    juce::Rectangle<float> area = slider.getLocalBounds().toFloat();
    // Shrinks the cover by the border's thickness so that the border stays visible.
    if (slider.HasBorder())
        area = area.reduced(slider.GetBorderThicknessPixels());
    g.setColour(mHidingColour);
    const float corner = slider.GetCornerSizePixels();
    if (corner > 0.0f)
        g.fillRoundedRectangle(area, corner);
    else
        g.fillRect(area);
}

bool WithHideOnDefaultValue::InterceptMouseEvent(int kind, const juce::MouseEvent&, int32_t&)
{
    if (kind == ISlider::kMouseDown || kind == ISlider::kMouseUp)
        GetSlider().repaint();
    // Returning false leaves the event to the slider's ordinary handling.
    return false;
}
}
