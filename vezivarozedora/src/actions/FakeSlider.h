#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <string>

namespace Velmora::VeziVarozedOra
{
class Slider;

// A copy of a slider's look at a value of its own (its knob strip frame, or its fader handle),
// painted by the knob mover over the real one. The real slider is held weakly.
class FakeSlider : public DeclarativeUI::SmartComponent
{
public:
    FakeSlider(const std::string& name, Slider* slider);
    ~FakeSlider() override;

    // Takes the real slider's bounds when they differ.
    void MatchBounds();
    void PaintBackground(juce::Graphics& g) override;
    // The frame of the slider's strip the current value shows: 1 ... image count.
    static int FrameFor(float value, int imageCount);

    Slider* GetSlider() const;

    float mTargetValue = 0.0f;
    float mStartValue = 1.0f;
    float mCurrentValue = 1.0f;

private:
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mSlider;
};
}
