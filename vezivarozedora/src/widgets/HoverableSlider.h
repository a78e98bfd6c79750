#pragma once

#include "vezivarozedora/src/widgets/Slider.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// An image-strip knob that shows a second strip ("hover-image") while the pointer is over it,
// for example a lit copy with a glow around it; its hit area is a circle. The rest is the older
// slider ("hoverable_knob").
class HoverableSlider : public Slider
{
public:
    static constexpr const char* kNormalStrip = "image";
    static constexpr const char* kHoverStrip = "hover-image";

    HoverableSlider(const std::string& name, const SliderAttribute& settings,
                    DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds);

    // Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    const std::string& GetCurrentStrip() const { return mCurrentStrip; }
    float GetHitRadius() const { return mHitRadius; }
    // Values <= 0 are ignored.
    void SetHitRadius(float factor);
    // Where the normal frame goes: the whole component for frames as wide as the hover
    // strip's, smaller and centred for narrower ones.
    juce::Rectangle<int> NormalFrameArea(int normalFrameWidth, int hoverFrameWidth) const;

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    bool hitTest(int x, int y) override;
    void PaintBackground(juce::Graphics& g) override;

private:
    juce::Image Frame(const std::string& strip, int frame) const;

    std::string mCurrentStrip = kNormalStrip;
    float mHitRadius = 1.0f;
};
}
