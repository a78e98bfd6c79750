#pragma once

#include "vezivarozedora/src/widgets/sliders/ImageSlider.h"

#include <array>
#include <string>

namespace Velmora::VeziVarozedOra
{
// An image slider that shows the value name of a discrete parameter as three picture glyphs of
// one strip ("imagetextslider"): frames 0 to 9 are the digits, 10 and 11 the two extra glyphs
// (10 the minus sign, 11 the blank). Message thread only.
class ImageTextSlider : public ImageSlider
{
public:
    static constexpr const char* kViewName = "imagetextslider";

    ImageTextSlider(const std::string& name, const ISliderAttribute& settings,
                    DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds);

    // The three glyph frames of a value name (left, middle, right); all -1 for an empty name.
    static std::array<int, 3> GlyphFrames(const std::string& text);

    void enablementChanged() override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void InitFromAttributes(const Node* element, XMLReadContext& context) override;
    void UpdateViewFromModel(int32_t paramId) override;

    float GetGlyphScale() const { return mGlyphScale; }
    // The glyphs' places at the current size, as painted (empty for a missing frame).
    std::array<juce::Rectangle<int>, 3> GlyphBounds(const std::array<int, 3>& frames) const;

private:
    void UpdateCursor();

    float mGlyphScale = 1.0f;
};
}
