#pragma once

#include "vezivarozedora/src/widgets/sliders/ISlider.h"

namespace Velmora::VeziVarozedOra
{
// The flat bar view ("softbar"): a bar filled from its start, or from its centre when
// bipolar, to the value, with an optional thin feature bar beside it where features draw
// ranges and value lines. Sizes above 1 are pixels until the layout is known, fractions of
// the component afterwards. Message thread only.
class SoftBar : public ISlider
{
public:
    static constexpr const char* kViewName = "softbar";

    // Where the pointer is.
    enum HoverZone : int32_t
    {
        kZoneNone = 0,
        kZoneValueBar = 1,
        kZoneFeatureBar = 2,
    };

    SoftBar(const std::string& name, const ISliderAttribute& settings,
            DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds);

    const AttributeTable& RegisterAttributes() const override;

    juce::Rectangle<float> GetValueBounds(float value, int markerSize) override;
    void DrawSpan(juce::Graphics& g, float start, float length, juce::Colour colour, juce::Colour overlay,
                  bool mirrored) override;
    void DrawRange(juce::Graphics& g, float from, float to, juce::Colour colour, juce::Colour overlay,
                   int options) override;
    void DrawValueMarker(juce::Graphics& g, float value, juce::Colour colour, juce::Colour overlay) override;
    void RepaintValues() override;
    void InitFromAttributes(const Node* element, XMLReadContext& context) override;
    bool IsHoverHighlighted() override;

    void PaintBackground(juce::Graphics& g) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override;

    // Geometry in the component's pixels.
    juce::Rectangle<float> GetInnerBounds() const;
    juce::Rectangle<float> GetValueBarBounds() const;
    // Empty without a feature bar.
    juce::Rectangle<float> GetFeatureBarBounds() const;
    // The one-pixel line at a value, in the feature bar when there is one.
    juce::Rectangle<float> GetValueLine(float value) const;
    // The value fill of the value bar at a view value.
    juce::Rectangle<float> GetValueFill(float value) const;
    // The fill's gradient: colour at the value end fading to nothing at the bar's start; an
    // exponent strictly between 0 and 1 makes the fade steeper through nine more stops.
    static juce::ColourGradient MakeValueGradient(juce::Colour colour, juce::Point<float> valueEnd,
                                                  juce::Point<float> start, float exponent);

    int32_t GetHoverZone() const { return mHoverZone; }
    float GetInnerWidth() const { return mInnerWidth; }
    float GetInnerHeight() const { return mInnerHeight; }
    float GetFeatureBarThickness() const { return mFeatureBarThickness; }
    float GetFeatureBarMargin() const { return mFeatureBarMargin; }
    juce::Colour GetCenterColour() const { return mCenterColor; }
    juce::Colour GetBorderHoverColour() const { return mBorderHoverColor; }

private:
    bool IsVertical() const { return mOrientation == 0; }
    bool IsBackgroundHighlighted() const;
    void UpdateHoverZone(juce::Point<int> position);

    int32_t mHoverZone = kZoneNone;
    float mInnerWidth = 1.0f;
    float mInnerHeight = 1.0f;
    float mSpanThickness = 1.0f;
    bool mBipolar = false;
    bool mBipolarEqualThickness = false;
    bool mFullPosition = true;
    juce::Colour mCenterColor{kNoColour};
    bool mInnerCenter = false;
    juce::Colour mBorderHoverColor{kNoColour};
    float mFeatureBarThickness = 0.0f;
    float mFeatureBarMargin = 0.0f;
    bool mIsFeatureBarFirst = false;
    float mRoundedCornersSize = 0.0f;
    int32_t mHoverBehavior = 0;
    // The value whose line was drawn last, for RepaintValues.
    float mLastLineValue = 0.0f;
};
}
