#pragma once

#include "vezivarozedora/src/widgets/sliders/SliderFeature.h"

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra
{
// Draws a span from the slider's value to a second value given from outside (the slider's
// ghost value, set through SetSecondaryViewValue; -1 for none) in "ghost-color", and repaints
// the whole slider whenever a second value arrives.
class WithGhost : public SliderFeature
{
public:
    static void RegisterAttributes(AttributeTable& table);
    void Init(const Node* element, const std::string& title, XMLReadContext& context,
              const DeclarativeUI::ParametersAttributes& parameters);
    void PaintBackground(juce::Graphics& g);
    void SetSecondaryViewValue(int32_t paramId, float value);

    juce::Colour GetGhostColour() const { return mGhostColour; }

private:
    juce::Colour mGhostColour{0x3FFFFFFFu};
};
}
