#pragma once

#include "vezivarozedora/src/widgets/sliders/SoftKnob.h"

#include <array>

namespace Velmora::VeziVarozedOra
{
// A soft knob whose background and centre are pictures ("softimageknob"): a tintable
// background, a span-hover picture shown while the pointer is on the ring, and a centre
// picture with its hover variant; ring, value arc, spans and markers stay the soft knob's.
// Message thread only.
class SoftImageKnob : public SoftKnob
{
public:
    static constexpr const char* kViewName = "softimageknob";

    using SoftKnob::SoftKnob;

    const AttributeTable& RegisterAttributes() const override;
    void InitFromAttributes(const Node* element, XMLReadContext& context) override;
    void DrawBackgroundImage(juce::Graphics& g) override;
    void DrawCenter(juce::Graphics& g, bool hovered, bool enabled) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override;

    // x, y, width, height at the reference height; -1 takes the picture's own size.
    const std::array<int, 4>& GetCenterImageBounds() const { return mCenterImageBounds; }
    // Where the centre picture goes at the current size.
    juce::Rectangle<int> GetScaledCenterImageBounds() const;

private:
    juce::Colour mBgImageColor{kNoColour};
    juce::Colour mSpanHoverImageColor{kNoColour};
    std::array<int, 4> mCenterImageBounds{0, 0, -1, -1};
};
}
