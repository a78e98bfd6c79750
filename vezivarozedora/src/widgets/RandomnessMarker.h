#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <string>

namespace Velmora::VeziVarozedOra
{
// Shows how far a point of a multi-point envelope may be randomised: gradient cones above
// and below (vertical spread) and left and right (horizontal spread) of the point. Display
// only: it takes no mouse clicks. The owning editor sets its size, colour and amounts.
class RandomnessMarker : public DeclarativeUI::SmartComponent
{
public:
    RandomnessMarker(const std::string& name, int index, juce::Point<int> centre = {});
    ~RandomnessMarker() override;

    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override {}

    // The alpha byte of the cones: 128 selected, 76 otherwise.
    juce::uint8 GetAlpha() const { return static_cast<juce::uint8>(mSelected ? 128 : 76); }
    void CentreOn(juce::Point<int> centre);

    int mIndex;
    bool mSelected = false;
    juce::Colour mColour{0xFFFFFFFFu};
    int mPointSize = 0;
    float mRandomX = 0.0f;
    float mRandomY = 0.0f;
};
}
