#pragma once

#include "vezivarozedora/src/widgets/sliders/SliderFeature.h"

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra
{
// Covers the slider with "hidding-color" while its drawn parameter sits exactly at its default
// and nobody uses it (no button held over it, no focus inside it).
class WithHideOnDefaultValue : public SliderFeature
{
public:
    // Its own "hidding-color", then its partner WithVaryingColor's entries.
    static void RegisterAttributes(AttributeTable& table);
    void Init(const Node* element, const std::string& title, XMLReadContext& context,
              const DeclarativeUI::ParametersAttributes& parameters);
    void PaintBackground(juce::Graphics& g);
    // Never takes an event: a press and a release only repaint, so the cover lifts while the
    // button is held and comes back after.
    bool InterceptMouseEvent(int kind, const juce::MouseEvent& e, int32_t& paramId);

    bool IsCovering();
    juce::Colour GetHidingColour() const { return mHidingColour; }

private:
    juce::Colour mHidingColour{0xFF555555u};
};
}
