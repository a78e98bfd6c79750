#pragma once

#include "vezivarozedora/src/graphics/CachedPicture.h"
#include "vezivarozedora/src/widgets/sliders/ISlider.h"

#include <cstdint>

namespace Velmora::VeziVarozedOra
{
// The rotary knob drawn from vector shapes ("softknob"): an optional background image, a ring
// whose arc shows the value, an optional centre disc with shadow, gradient, outline and value
// line, and marks at both ends of the sweep. Sizes are fractions of the knob radius R; angles
// are radians, 0 up and clockwise, a view value v at (2v - 1) * angle. The ring and the centre
// are told apart only while a feature claims the pointer for another parameter: the ring is
// then that parameter's and the centre the main one's. Message thread only.
class SoftKnob : public ISlider
{
public:
    static constexpr const char* kViewName = "softknob";
    static constexpr float kDefaultAngle = 2.6703539f;

    enum HoverZone : int32_t
    {
        kZoneCenter = 0,
        kZoneRing = 1,
        kZoneNone = 2,
    };

    SoftKnob(const std::string& name, const ISliderAttribute& settings,
             DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds);
    ~SoftKnob() override;

    const AttributeTable& RegisterAttributes() const override;

    juce::Rectangle<float> GetValueBounds(float value, int markerSize) override;
    void DrawSpan(juce::Graphics& g, float start, float length, juce::Colour colour, juce::Colour overlay,
                  bool mirrored) override;
    void DrawRange(juce::Graphics& g, float from, float to, juce::Colour colour, juce::Colour overlay,
                   int options) override;
    void DrawValueMarker(juce::Graphics& g, float value, juce::Colour colour, juce::Colour overlay) override;
    void DrawParamMarker(juce::Graphics& g, const ParamMarker& marker, juce::Colour colour,
                         juce::Colour overlay) override;
    void RepaintValues() override;
    void RepaintSecondaryValues() override;
    void InitFromAttributes(const Node* element, XMLReadContext& context) override;
    bool InterceptMouseEvent(int kind, const juce::MouseEvent& e, int32_t& paramId) override;
    bool CanFeaturesIntercept() override;
    bool IsHoverHighlighted() override;

    virtual void DrawBackgroundImage(juce::Graphics& g);
    virtual void DrawCenter(juce::Graphics& g, bool hovered, bool enabled);

    void PaintBackground(juce::Graphics& g) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;

    // The normal sizes blended towards the hover sizes (see ISlider's hover animation).
    float GetEffectiveRadius() const;
    float GetEffectiveCenterSize() const;
    float GetEffectiveRingThickness() const;
    // R in pixels: the effective radius factor times the smaller half side.
    float GetRadiusPixels() const;
    juce::Point<float> GetKnobCentre() const;
    float ValueToAngle(float value) const { return (2.0f * value - 1.0f) * mAngle; }

    // An arc of the ring from start over length (values): a pie segment of outer radius f * R
    // and thickness t * R, filled or stroked with strokeWidth, glowing when glow > 0.
    void DrawArc(juce::Graphics& g, float start, float length, juce::Colour colour, float f, float t, bool filled,
                 float strokeWidth, float glow, bool clamp);
    // The path DrawArc fills, empty when it draws nothing (without the wrapped part).
    juce::Path MakeArcPath(float start, float length, float f, float t, bool clamp) const;

    int32_t GetHoverZone() const { return mHoverZone; }
    bool HasCenter() const { return mHasCenter; }
    float GetAngle() const { return mAngle; }
    float GetRingThickness() const { return mRingThickness; }
    float GetCenterSize() const { return mCenterSize; }
    float GetHoverRingThickness() const { return mHoverRingThickness; }
    float GetHoverCenterSize() const { return mHoverCenterSize; }
    bool IsBipolar() const { return mBipolar; }
    // How many times the parameter marker's pixels were computed (the cache's misses).
    int GetMarkerRenderCount() const { return mMarkerRenderCount; }

protected:
    bool IsHoveredOrDragged() const { return IsHovered() || mIsDragging; }
    // The centre value line, shared with the image knob.
    void DrawCenterValueLine(juce::Graphics& g, juce::Colour overlay);
    juce::Colour Disabled(juce::Colour colour) const;
    bool CenterHoverLookDiffers() const;

    float mAngle = kDefaultAngle;
    float mRadius = 1.0f;
    float mHoverRadius = 1.0f;
    float mRingThickness = 0.4f;
    float mHoverRingThickness = 0.4f;
    float mInnerRingThickness = 0.133f;
    bool mBipolar = false;
    bool mHoverColorOnRing = true;
    bool mHasCenter = false;
    bool mShowSpanOutline = false;
    float mSpanGlow = 0.0f;
    float mSpanHoverGlow = 0.0f;
    float mShadowOffsetXFactor = 4.0f;
    float mShadowOffsetYFactor = 4.0f;
    bool mCenterGradient = false;
    float mCenterGradientStretchFactor = 1.0f;
    bool mCenterShadow = false;
    bool mCenterHoverShadow = false;
    float mCenterOutline = 0.0f;
    float mCenterOutlineContrast = 0.1f;
    bool mCenterOutlineGradient = true;
    juce::Colour mCenterOutlineColor{kNoColour};
    juce::Colour mCenterOutlineHoverColor{kNoColour};
    bool mFeaturesInterceptCenter = false;
    int32_t mHoverZone = kZoneNone;
    float mCenterSize = 0.0f;
    float mHoverCenterSize = 0.0f;
    juce::Colour mCenterColor{kNoColour};
    juce::Colour mCenterGradientColor{kNoColour};
    juce::Colour mCenterHoverColor{kNoColour};
    juce::Colour mCenterValueColor{kNoColour};
    juce::Colour mCenterValueMinColor{kNoColour};
    juce::Colour mCenterValueMaxColor{kNoColour};
    juce::Colour mMaxAngleColor{kNoColour};
    juce::Colour mShadowColor{0x90000000u};
    juce::Colour mShadowHoverColor{0x90000000u};
    float mCenterValueThickness = 0.2f;
    float mCenterValueWidth = 0.6f;
    float mCenterValueStart = 0.0f;
    bool mRoundedCenterValue = false;
    juce::Colour mBorderHoverColor{kNoColour};

private:
    float Blend(float normal, float hover) const;
    float SpanGlow() const;
    // The pixels of the parameter marker's ring, remade only when its size, colour or angles
    // change.
    const juce::Image& MarkerImage(const ParamMarker& marker, juce::Colour colour);
    juce::Rectangle<int> ArcBox(float from, float to, float f, float t) const;

    struct MarkerKey
    {
        int width = -1;
        int height = -1;
        float radius = 0.0f;
        float thickness = 0.0f;
        juce::uint32 colour = 0;
        float low = 0.0f;
        float high = 0.0f;
        float value = 0.0f;
        float lowWeight = 0.0f;
        float highWeight = 0.0f;
        bool operator==(const MarkerKey&) const = default;
    };
    MarkerKey mMarkerKey;
    juce::Image mMarkerImage;
    int mMarkerRenderCount = 0;
    float mLastMarkerValue = 0.0f;
    // The ring's track and the centre's disc change with the knob's look, not with its value.
    CachedPicture mTrackPicture;
    CachedPicture mDiscPicture;
};
}
