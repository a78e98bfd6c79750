/*
 * Paints the span between the slider's value and its ghost value. The slider holds the ghost value
 * itself, so the setter here keeps nothing and only asks for a repaint.
 */
#include "vezivarozedora/src/widgets/sliders/WithGhost.h"

#include "vezivarozedora/src/widgets/sliders/SliderViewAttributes.h"

namespace Velmora::VeziVarozedOra
{
namespace
{
constexpr const char* kColour = "ghost-color";
}

void WithGhost::RegisterAttributes(AttributeTable& table)
{
    table.Add(kColour, MemberAttribute(kColour, AttributeKind::Colour, juce::Colour(0x3FFFFFFFu), &WithGhost::mGhostColour));
}

void WithGhost::Init(const Node* element, const std::string&, XMLReadContext& context,
                     const DeclarativeUI::ParametersAttributes&)
{
    mGhostColour = SliderViewAttributes(element, context).Colour(kColour, mGhostColour);
}

void WithGhost::PaintBackground(juce::Graphics& g)
{
    ISlider& slider = GetSlider();
    const float ghost = slider.GetGhostValue();
    // The negated comparison turns away a NaN as well as the -1 that means no ghost.
    if (!(ghost >= 0.0f))
        return;
    // The ghost is given as drawn; only the slider's own value is turned round.
    const float value = slider.GetViewValue(-1);
    // The length is signed: value 0.7 with ghost 0.4 gives -0.3.
    slider.DrawSpan(g, value, ghost - value, mGhostColour, slider.GetOverlayColourOf(slider.GetMainParamId()), false);
}

void WithGhost::SetSecondaryViewValue(int32_t, float)
{
    GetSlider().repaint();
}
}
