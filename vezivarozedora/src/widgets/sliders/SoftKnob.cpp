#include "vezivarozedora/src/widgets/sliders/SoftKnob.h"

#include "vezivarozedora/src/DeclarativeUI/MidiAssignable.h"
#include "vezivarozedora/src/VLookAndFeel.h"
#include "vezivarozedora/src/widgets/sliders/SliderViewAttributes.h"

#include <algorithm>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
namespace
{
using DeclarativeUI::e_void_int;
using DeclarativeUI::e_void_string;

constexpr float kPi = 3.14159265358979f;

bool IsSet(juce::Colour colour)
{
    return colour.getARGB() != VDrawable::kNoColour;
}

// The point at a distance from the centre along an angle (0 up, clockwise).
juce::Point<float> AlongAngle(juce::Point<float> centre, float angle, float distance)
{
    return {centre.x + distance * std::sin(angle), centre.y - distance * std::cos(angle)};
}

juce::uint8 Channel(float value)
{
    return static_cast<juce::uint8>(std::clamp(std::lround(value), 0L, 255L));
}
}

SoftKnob::SoftKnob(const std::string& name, const ISliderAttribute& settings,
                   DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds)
    : ISlider(name, settings, generator, paramIds)
{
}

SoftKnob::~SoftKnob() = default;

const AttributeTable& SoftKnob::RegisterAttributes() const
{
    static const AttributeTable table = [this] {
        AttributeTable t(ISlider::RegisterAttributes(), kViewName);
        const juce::Colour none(kNoColour);
        t.AddFloatMember<SoftKnob>("angle", &SoftKnob::mAngle, kDefaultAngle);
        t.AddFloatMember<SoftKnob>("radius", &SoftKnob::mRadius, 1.0f);
        t.AddFloatMember<SoftKnob>("ring-thickness", &SoftKnob::mRingThickness, 0.4f);
        t.AddFloatMember<SoftKnob>("inner-ring-thickness", &SoftKnob::mInnerRingThickness, 0.133f);
        t.AddBoolMember<SoftKnob>("show-span-outline", &SoftKnob::mShowSpanOutline, false);
        t.AddFloatMember<SoftKnob>("span-glow", &SoftKnob::mSpanGlow, 0.0f);
        t.AddFloatMember<SoftKnob>("span-hover-glow", &SoftKnob::mSpanHoverGlow, 0.0f);
        t.AddBoolMember<SoftKnob>("bipolar", &SoftKnob::mBipolar, false);
        t.AddFloatMember<SoftKnob>("center-size", &SoftKnob::mCenterSize, 0.0f);
        t.AddColourMember<SoftKnob>("center-color", &SoftKnob::mCenterColor, none);
        t.AddColourMember<SoftKnob>("center-hover-color", &SoftKnob::mCenterHoverColor, none);
        t.AddColourMember<SoftKnob>("center-value-color", &SoftKnob::mCenterValueColor, none);
        t.AddColourMember<SoftKnob>("center-value-min-color", &SoftKnob::mCenterValueMinColor, none);
        t.AddBoolMember<SoftKnob>("center-gradient", &SoftKnob::mCenterGradient, false);
        // Its default is the centre colour of the knob that first asks for the table.
        t.AddColourMember<SoftKnob>("center-gradient-color", &SoftKnob::mCenterGradientColor, mCenterColor);
        t.AddFloatMember<SoftKnob>("center-gradient-stretch-factor", &SoftKnob::mCenterGradientStretchFactor, 1.0f);
        t.AddColourMember<SoftKnob>("center-value-max-color", &SoftKnob::mCenterValueMaxColor, none);
        t.AddFloatMember<SoftKnob>("center-value-thickness", &SoftKnob::mCenterValueThickness, 0.2f);
        t.AddFloatMember<SoftKnob>("center-value-width", &SoftKnob::mCenterValueWidth, 0.6f);
        t.AddFloatMember<SoftKnob>("center-value-start", &SoftKnob::mCenterValueStart, 0.0f);
        t.AddBoolMember<SoftKnob>("rounded-center-value", &SoftKnob::mRoundedCenterValue, false);
        t.AddBoolMember<SoftKnob>("center-shadow", &SoftKnob::mCenterShadow, false);
        t.AddBoolMember<SoftKnob>("center-hover-shadow", &SoftKnob::mCenterHoverShadow, false);
        t.AddFloatMember<SoftKnob>("center-outline", &SoftKnob::mCenterOutline, 0.0f);
        t.AddFloatMember<SoftKnob>("center-outline-contrast", &SoftKnob::mCenterOutlineContrast, 0.1f);
        t.AddBoolMember<SoftKnob>("center-outline-gradient", &SoftKnob::mCenterOutlineGradient, true);
        t.AddColourMember<SoftKnob>("center-outline-color", &SoftKnob::mCenterOutlineColor, none);
        t.AddColourMember<SoftKnob>("center-outline-hover-color", &SoftKnob::mCenterOutlineHoverColor, none);
        t.AddColourMember<SoftKnob>("border-hover-color", &SoftKnob::mBorderHoverColor, none);
        t.AddBoolMember<SoftKnob>("hover-color-on-ring", &SoftKnob::mHoverColorOnRing, true);
        t.AddColourMember<SoftKnob>("max-angle-color", &SoftKnob::mMaxAngleColor, none);
        t.AddColourMember<SoftKnob>("shadow-color", &SoftKnob::mShadowColor, juce::Colour(0x90000000u));
        t.AddFloatMember<SoftKnob>("shadow-offset-x-factor", &SoftKnob::mShadowOffsetXFactor, 4.0f);
        t.AddFloatMember<SoftKnob>("shadow-offset-y-factor", &SoftKnob::mShadowOffsetYFactor, 4.0f);
        t.AddColourMember<SoftKnob>("shadow-hover-color", &SoftKnob::mShadowHoverColor, juce::Colour(0x90000000u));
        return t;
    }();
    return table;
}

void SoftKnob::InitFromAttributes(const Node* element, XMLReadContext& context)
{
    RegisterSlot<e_void_string>("SetBorderHoverColor", [this](const std::string& text) {
        mBorderHoverColor = ColourFromHexString(text);
        repaint();
    });
    RegisterSlot<e_void_string>("SetCenterValueColor", [this](const std::string& text) {
        mCenterValueColor = mCenterValueMaxColor = mCenterValueMinColor = ColourFromHexString(text);
        repaint();
    });
    RegisterSlot<e_void_int>("ShowSpanOutline", [this](int value) {
        mShowSpanOutline = value != 0;
        repaint();
    });

    const SliderViewAttributes a(element, context);
    mAngle = a.Float("angle", mAngle);
    // More than half a turn either way would wind the ring round itself, and a huge angle
    // makes arcs of millions of segments: the sweep is at most the full circle.
    if (!std::isfinite(mAngle))
        mAngle = kDefaultAngle;
    mAngle = std::clamp(mAngle, 0.0f, kPi);
    mRadius = a.Float("radius", mRadius);
    mHoverRadius = a.Float("hover-radius", mRadius);
    mRingThickness = a.Float("ring-thickness", mRingThickness);
    mHoverRingThickness = a.Float("hover-ring-thickness", mRingThickness);
    mInnerRingThickness = a.Float("inner-ring-thickness", mInnerRingThickness);
    mBipolar = a.Bool("bipolar", false);
    mShowSpanOutline = a.Bool("show-span-outline", false);
    mSpanGlow = a.Float("span-glow", 0.0f);
    mSpanHoverGlow = a.Float("span-hover-glow", mSpanGlow);
    mCenterColor = a.Colour("center-color", mCenterColor);
    mCenterGradient = a.Bool("center-gradient", false);
    mCenterGradientColor = a.Colour("center-gradient-color", mCenterColor);
    mCenterGradientStretchFactor = a.Float("center-gradient-stretch-factor", mCenterGradientStretchFactor);
    mCenterHoverColor = a.Colour("center-hover-color", mCenterColor);
    if (!IsSet(mCenterHoverColor))
        mCenterHoverColor = mCenterColor;
    mCenterValueColor = a.Colour("center-value-color", mCenterValueColor);
    mCenterValueMinColor = a.Colour("center-value-min-color", mCenterValueColor);
    mCenterValueMaxColor = a.Colour("center-value-max-color", mCenterValueColor);
    mCenterValueThickness = a.Float("center-value-thickness", mCenterValueThickness);
    mCenterValueWidth = a.Float("center-value-width", mCenterValueWidth);
    mCenterValueStart = a.Float("center-value-start", mCenterValueStart);
    mRoundedCenterValue = a.Bool("rounded-center-value", mRoundedCenterValue);
    mCenterSize = a.Float("center-size", 0.0f);
    mHoverCenterSize = a.Float("hover-center-size", mCenterSize);

    mHasCenter = IsSet(mCenterColor) || IsSet(mCenterHoverColor) || IsSet(mCenterValueColor);

    // A zero size is what is left of the 0.94 the ring and the centre share.
    const auto share = [](float& centre, float& ring) {
        if (centre == 0.0f)
        {
            if (ring == 0.0f)
                ring = 0.4f;
            centre = 0.94f - ring;
        }
        else if (ring == 0.0f)
            ring = 0.94f - centre;
    };
    share(mCenterSize, mRingThickness);
    share(mHoverCenterSize, mHoverRingThickness);

    mCenterOutline = a.Float("center-outline", mCenterOutline);
    mCenterOutlineContrast = a.Float("center-outline-contrast", mCenterOutlineContrast);
    mCenterOutlineGradient = a.Bool("center-outline-gradient", true);
    mCenterOutlineColor = a.Colour("center-outline-color", mCenterOutlineColor);
    mCenterOutlineHoverColor = a.Colour("center-outline-hover-color", mCenterOutlineColor);
    mCenterShadow = a.Bool("center-shadow", false);
    mCenterHoverShadow = a.Bool("center-hover-shadow", mCenterShadow);
    mShadowColor = a.Colour("shadow-color", mShadowColor);
    mShadowOffsetXFactor = a.Float("shadow-offset-x-factor", mShadowOffsetXFactor);
    mShadowOffsetYFactor = a.Float("shadow-offset-y-factor", mShadowOffsetYFactor);
    mShadowHoverColor = a.Colour("shadow-hover-color", mShadowColor);
    mBorderHoverColor = a.Colour("border-hover-color", mBorderHoverColor);
    mHoverColorOnRing = a.Bool("hover-color-on-ring", mHoverColorOnRing);
    mMaxAngleColor = a.Colour("max-angle-color", mMaxAngleColor);
    mFeaturesInterceptCenter = a.Bool("features-intercept-center", false);
}

// ---------------------------------------------------------------------------------------------
// Geometry

float SoftKnob::Blend(float normal, float hover) const
{
    if (mHoverAnimation)
        return normal * (1.0f - mHoverAmount) + hover * mHoverAmount;
    return IsHoveredOrDragged() ? hover : normal;
}

float SoftKnob::GetEffectiveRadius() const
{
    return Blend(mRadius, mHoverRadius);
}

float SoftKnob::GetEffectiveCenterSize() const
{
    return Blend(mCenterSize, mHoverCenterSize);
}

float SoftKnob::GetEffectiveRingThickness() const
{
    return Blend(mRingThickness, mHoverRingThickness);
}

float SoftKnob::GetRadiusPixels() const
{
    return GetEffectiveRadius() * static_cast<float>(std::min(getWidth() / 2, getHeight() / 2));
}

juce::Point<float> SoftKnob::GetKnobCentre() const
{
    return {static_cast<float>(getWidth()) / 2.0f, static_cast<float>(getHeight()) / 2.0f};
}

juce::Rectangle<float> SoftKnob::GetValueBounds(float value, int markerSize)
{
    const auto size = static_cast<float>(markerSize);
    const juce::Point<float> at =
        AlongAngle(GetKnobCentre(), ValueToAngle(std::clamp(value, 0.0f, 1.0f)), 0.8f * GetRadiusPixels());
    return {at.x - size / 2.0f, at.y - size / 2.0f, size, size};
}

juce::Path SoftKnob::MakeArcPath(float start, float length, float f, float t, bool clamp) const
{
    juce::Path path;
    if (f <= 0.0f)
        return path;
    if (length < 0.0f)
    {
        start += length;
        length = -length;
    }
    float a0 = ValueToAngle(start);
    float a1 = ValueToAngle(start + length);
    const bool fullCircle = mValueWrap && std::abs(mAngle - kPi) < 0.001f;
    if (clamp && !fullCircle)
    {
        a0 = std::clamp(a0, -mAngle, mAngle);
        a1 = std::clamp(a1, -mAngle, mAngle);
    }
    if (!std::isfinite(a0) || !std::isfinite(a1) || a0 == a1)
        return path;
    // An arc longer than a turn draws nothing more than the turn.
    a1 = std::min(a1, a0 + 2.0f * kPi);
    const float outer = f * GetRadiusPixels();
    if (outer <= 0.0f)
        return path;
    const juce::Point<float> centre = GetKnobCentre();
    path.addPieSegment(centre.x - outer, centre.y - outer, 2.0f * outer, 2.0f * outer, a0, a1,
                       std::clamp(1.0f - t / f, 0.0f, 1.0f));
    return path;
}

void SoftKnob::DrawArc(juce::Graphics& g, float start, float length, juce::Colour colour, float f, float t,
                       bool filled, float strokeWidth, float glow, bool clamp)
{
    if (f <= 0.0f || colour.getAlpha() == 0)
        return;
    const juce::Path path = MakeArcPath(start, length, f, t, clamp);
    if (path.isEmpty())
        return;
    const float reference = mReferenceHeight > 0 ? static_cast<float>(mReferenceHeight) : static_cast<float>(getHeight());
    const float glowPixels = reference > 0.0f ? glow * static_cast<float>(getHeight()) / reference : glow;
    VLookAndFeel& lookAndFeel = *VLookAndFeel::GetInstance();
    if (filled)
    {
        if (glow > 0.0f)
            lookAndFeel.FillPathWithGlow(g, path, glowPixels, colour);
        else
        {
            g.setColour(colour);
            g.fillPath(path);
        }
    }
    else if (glow > 0.0f)
        lookAndFeel.StrokePathWithGlow(g, path, strokeWidth, glowPixels, colour);
    else
    {
        g.setColour(colour);
        g.strokePath(path, juce::PathStrokeType(strokeWidth));
    }
    if (!mValueWrap || std::abs(mAngle - kPi) < 0.001f || !std::isfinite(start) || !std::isfinite(length))
        return;
    if (length < 0.0f)
    {
        start += length;
        length = -length;
    }
    // The part past either end comes round at the other, once: more would cover the same ring.
    float from = 0.0f;
    float over = 0.0f;
    if (start + length > 1.0f)
        over = std::min(start + length - 1.0f, 1.0f);
    else if (start < 0.0f)
    {
        from = std::max(start + 1.0f, 0.0f);
        over = 1.0f - from;
    }
    if (over <= 0.0f)
        return;
    const bool wrap = mValueWrap;
    mValueWrap = false;
    DrawArc(g, from, over, colour, f, t, filled, strokeWidth, glow, true);
    mValueWrap = wrap;
}

juce::Rectangle<int> SoftKnob::ArcBox(float from, float to, float f, float t) const
{
    const juce::Path path = MakeArcPath(from, to - from, f, t, true);
    const int grow = static_cast<int>(std::ceil(GetEffectiveRingThickness() * GetRadiusPixels()));
    return path.getBounds().getSmallestIntegerContainer().expanded(grow);
}

// ---------------------------------------------------------------------------------------------
// Mouse

bool SoftKnob::InterceptMouseEvent(int, const juce::MouseEvent&, int32_t& paramId)
{
    if (mHasCenter && mHoverZone == kZoneCenter)
        paramId = GetMainParamId();
    return false;
}

bool SoftKnob::CanFeaturesIntercept()
{
    return mFeaturesInterceptCenter || !mHasCenter || mHoverZone != kZoneCenter;
}

bool SoftKnob::IsHoverHighlighted()
{
    return isEnabled() && mHoverZone == kZoneRing;
}

void SoftKnob::mouseMove(const juce::MouseEvent& e)
{
    ISlider::mouseMove(e);
    if (!mHasCenter)
        return;
    const int32_t main = GetMainParamId();
    int32_t id = main;
    const int32_t saved = mHoverZone;
    mHoverZone = kZoneNone;
    InterceptMouseEvent(kMouseMove, e, id);
    mHoverZone = saved;

    int32_t zone = kZoneNone;
    if (id == main)
        mHoveredParamIdx = main;
    else
    {
        const float r = GetRadiusPixels();
        const float c = GetEffectiveCenterSize() * r;
        const float t = GetEffectiveRingThickness();
        const juce::Point<float> offset = e.position - GetKnobCentre();
        const float angle = std::atan2(offset.x, -offset.y);
        const bool onRing = offset.getDistanceFromOrigin() >= ((1.0f - t) * r + c) / 2.0f &&
                            std::abs(angle) <= mAngle + 0.1f;
        zone = onRing ? kZoneRing : kZoneCenter;
        mHoveredParamIdx = onRing ? id : main;
    }
    if (zone == mHoverZone)
        return;
    mHoverZone = zone;
    setMouseCursor(isEnabled() && zone == kZoneRing ? juce::MouseCursor::UpDownResizeCursor
                                                    : juce::MouseCursor::NormalCursor);
    repaint();
}

bool SoftKnob::CenterHoverLookDiffers() const
{
    return mCenterHoverColor != mCenterColor || mCenterHoverShadow != mCenterShadow ||
           mShadowHoverColor != mShadowColor;
}

void SoftKnob::mouseEnter(const juce::MouseEvent& e)
{
    ISlider::mouseEnter(e);
    if (mHasCenter && CenterHoverLookDiffers())
        repaint();
}

void SoftKnob::mouseExit(const juce::MouseEvent& e)
{
    ISlider::mouseExit(e);
    if (!mHasCenter)
        return;
    mHoverZone = kZoneNone;
    setMouseCursor(juce::MouseCursor::NormalCursor);
    repaint();
}

// ---------------------------------------------------------------------------------------------
// Painting

juce::Colour SoftKnob::Disabled(juce::Colour colour) const
{
    const juce::Colour disabled = GetDisabledOverlayColour();
    if (!isEnabled() && IsSet(disabled) && disabled.getAlpha() != 0)
        return colour.overlaidWith(disabled);
    return colour;
}

void SoftKnob::DrawBackgroundImage(juce::Graphics& g)
{
    const juce::Image image = GetStateImage("bg-image");
    if (image.isValid())
    {
        g.setOpacity(1.0f);
        g.drawImage(image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    }
}

void SoftKnob::PaintBackground(juce::Graphics& g)
{
    const float t = GetEffectiveRingThickness();
    const float x = std::clamp(GetViewValue(GetDrawnParamId()), 0.0f, 1.0f);
    const bool enabled = isEnabled();
    const bool active = enabled && IsHoveredOrDragged();

    DrawBackgroundImage(g);
    if (mMaxAngleColor.getAlpha() != 0)
    {
        DrawArc(g, 0.0f, 0.016f, mMaxAngleColor, 1.15f + 1.5f * t, 1.5f * t, true, 0.0f, 0.0f, false);
        DrawArc(g, 0.984f, 0.016f, mMaxAngleColor, 1.15f + 1.5f * t, 1.5f * t, true, 0.0f, 0.0f, false);
    }
    DrawCenter(g, active && mHoverZone != kZoneRing, enabled);
    if (const juce::Colour track = GetBackgroundColour(); track.getAlpha() != 0)
        mTrackPicture.Draw(g, *this,
                           {static_cast<double>(track.getARGB()), t, mAngle, mValueWrap ? 1.0 : 0.0, GetRadiusPixels()},
                           [&](juce::Graphics& picture) { DrawArc(picture, 0.0f, 1.0f, track, 1.0f, t, true, 0.0f, 0.0f, true); });

    if (HasBorder())
    {
        juce::Colour border(kNoColour);
        if (active && mHoverZone != kZoneCenter && IsSet(mBorderHoverColor))
            border = mBorderHoverColor;
        else if (GetBorderColour().getAlpha() != 0)
            border = GetBorderColour();
        DrawArc(g, 0.0f, 1.0f, border, 1.0f, t, false, std::max(0.1f, GetBorderThicknessPixels()), 0.0f, true);
    }

    if (mFeatureDisplayMode != 2)
    {
        if (mBipolar)
            DrawArc(g, 0.5f, x - 0.5f, GetForegroundColour(), 1.0f, t, true, 0.0f, 0.0f, true);
        else
            DrawArc(g, 0.0f, x, GetForegroundColour(), 1.0f, t, true, 0.0f, 0.0f, true);
    }

    const juce::Colour overlay = GetOverlayColourOf(GetDrawnParamId());
    juce::Colour layer = overlay;
    if (active && (mHoverZone == kZoneNone || (mHoverZone == kZoneRing && mHoverColorOnRing)))
        layer = GetHoverColour().overlaidWith(overlay);
    layer = Disabled(layer);
    if (layer.getAlpha() != 0 && (GetForegroundColour().getAlpha() != 0 || GetBackgroundColour().getAlpha() != 0))
        DrawArc(g, 0.0f, 1.0f, layer, 1.0f, t, true, 0.0f, 0.0f, true);
    mLastMarkerValue = x;
}

void SoftKnob::DrawCenter(juce::Graphics& g, bool hovered, bool enabled)
{
    const juce::Colour overlay = GetOverlayColourOf(GetDrawnParamId());
    juce::Colour colour = hovered ? mCenterHoverColor : mCenterColor;
    if (colour.getAlpha() != 0)
    {
        colour = colour.overlaidWith(overlay);
        if (!enabled)
            colour = Disabled(colour);
        const float r = GetRadiusPixels();
        const float c = GetEffectiveCenterSize() * r;
        const juce::Point<float> centre = GetKnobCentre();
        const juce::Rectangle<float> disc(centre.x - c, centre.y - c, 2.0f * c, 2.0f * c);
        juce::Path discPath;
        discPath.addEllipse(disc);

        if (mCenterShadow || (hovered && mCenterHoverShadow))
        {
            const float scale = GetRenderScale();
            const int dx = juce::roundToInt(scale * mShadowOffsetXFactor);
            const int dy = juce::roundToInt(scale * mShadowOffsetYFactor);
            const juce::DropShadow shadow(hovered ? mShadowHoverColor : mShadowColor, (dx + dy) / 2, {dx, dy});
            juce::Graphics::ScopedSaveState state(g);
            if (!colour.isOpaque())
            {
                // A see-through centre must not show its own shadow.
                juce::Path outside;
                outside.addRectangle(getLocalBounds().toFloat());
                outside.addEllipse(disc);
                outside.setUsingNonZeroWinding(false);
                g.reduceClipRegion(outside);
            }
            shadow.drawForPath(g, discPath);
        }

        mDiscPicture.Draw(g, *this,
                          {static_cast<double>(colour.getARGB()), mCenterGradient ? 1.0 : 0.0,
                           static_cast<double>(mCenterGradientColor.getARGB()), mCenterGradientStretchFactor, c},
                          [&](juce::Graphics& picture) {
                              if (mCenterGradient)
                                  picture.setGradientFill(juce::ColourGradient(
                                      colour, centre, mCenterGradientColor,
                                      centre + juce::Point<float>(c, c) * mCenterGradientStretchFactor, true));
                              else
                                  picture.setColour(colour);
                              picture.fillPath(discPath);
                          });

        if (mCenterOutline > 0.0f)
        {
            if (mCenterOutlineGradient)
            {
                const float k = 1.0f / (mCenterOutlineContrast + 1.0f);
                const auto dark = [&](juce::uint8 v) { return Channel(static_cast<float>(v) * k); };
                const auto light = [&](juce::uint8 v) { return Channel(255.0f - (255.0f - static_cast<float>(v)) * k); };
                const juce::Colour bottom(dark(colour.getRed()), dark(colour.getGreen()), dark(colour.getBlue()),
                                          colour.getAlpha());
                const juce::Colour top(light(colour.getRed()), light(colour.getGreen()), light(colour.getBlue()),
                                       colour.getAlpha());
                g.setGradientFill(
                    juce::ColourGradient(bottom, centre.x, disc.getBottom(), top, centre.x, disc.getY(), false));
            }
            else
                g.setColour(hovered ? mCenterOutlineHoverColor : mCenterOutlineColor);
            g.strokePath(discPath, juce::PathStrokeType(GetRenderScale() * mCenterOutline));
        }
    }
    DrawCenterValueLine(g, overlay);
}

void SoftKnob::DrawCenterValueLine(juce::Graphics& g, juce::Colour overlay)
{
    if (!IsSet(mCenterValueColor))
        return;
    const float v = std::clamp(GetViewValue(GetMainParamId()), 0.0f, 1.0f);
    const float angle = ValueToAngle(v);
    const float c = 1.05f * GetEffectiveCenterSize() * GetRadiusPixels();
    const float a = 1.0f - mCenterValueStart;
    const juce::Point<float> centre = GetKnobCentre();
    juce::Colour colour = v >= 0.5f ? mCenterValueColor.interpolatedWith(mCenterValueMaxColor, 2.0f * v - 1.0f)
                                    : mCenterValueColor.interpolatedWith(mCenterValueMinColor, 1.0f - 2.0f * v);
    colour = Disabled(colour.overlaidWith(overlay));
    juce::Path line;
    line.startNewSubPath(AlongAngle(centre, angle, a * c));
    line.lineTo(AlongAngle(centre, angle, (a - mCenterValueWidth) * c));
    g.setColour(colour);
    g.strokePath(line, juce::PathStrokeType(c * mCenterValueThickness, juce::PathStrokeType::curved,
                                            mRoundedCenterValue ? juce::PathStrokeType::rounded
                                                                : juce::PathStrokeType::butt));
}

float SoftKnob::SpanGlow() const
{
    return isEnabled() && mHoverZone == kZoneRing ? mSpanHoverGlow : mSpanGlow;
}

void SoftKnob::DrawSpan(juce::Graphics& g, float start, float length, juce::Colour colour, juce::Colour overlay,
                        bool mirrored)
{
    const juce::Colour c = Disabled(colour.overlaidWith(overlay));
    const float glow = SpanGlow();
    const float t = GetEffectiveRingThickness();
    const float f = 1.0f - (t - mInnerRingThickness) / 2.0f;
    constexpr float gap = 0.0125f;
    if (length != 0.0f)
    {
        if (!mirrored)
            DrawArc(g, start, length, c, f, mInnerRingThickness, true, 0.0f, glow, true);
        else if (length > 0.0f)
        {
            const float l = std::max(length - gap, 0.01f);
            DrawArc(g, start + gap, l, c, f, mInnerRingThickness, true, 0.0f, glow, true);
            DrawArc(g, start - gap, -l, c, f, mInnerRingThickness, true, 0.0f, glow, true);
        }
        else
        {
            const float l = std::min(length + gap, -0.01f);
            DrawArc(g, start - gap, l, c, f, mInnerRingThickness, true, 0.0f, glow, true);
            DrawArc(g, start + gap, -l, c, f, mInnerRingThickness, true, 0.0f, glow, true);
        }
    }
    if (mShowSpanOutline)
    {
        if (start > gap)
            DrawArc(g, 0.0f, start - gap, c, 1.0f, t, false, 1.0f, glow, true);
        if (start < 1.0f - gap)
            DrawArc(g, start + gap, 1.0f - (start + gap), c, 1.0f, t, false, 1.0f, glow, true);
    }
}

void SoftKnob::DrawValueMarker(juce::Graphics& g, float value, juce::Colour colour, juce::Colour overlay)
{
    const float t = GetEffectiveRingThickness();
    const float r = GetRadiusPixels();
    const float rc = (1.0f - t / 2.0f) * r;
    const float a0 = std::clamp(ValueToAngle(value - 0.015f), -mAngle, mAngle);
    const float a1 = std::clamp(ValueToAngle(value + 0.015f), -mAngle, mAngle);
    const juce::Point<float> centre = GetKnobCentre();
    juce::Path arc;
    arc.addCentredArc(centre.x, centre.y, rc, rc, 0.0f, a0, a1, true);
    g.setColour(Disabled(colour.overlaidWith(overlay)));
    g.strokePath(arc, juce::PathStrokeType(t * r));
}

void SoftKnob::DrawRange(juce::Graphics& g, float from, float to, juce::Colour colour, juce::Colour overlay,
                         int options)
{
    if (to < from)
        return;
    const juce::Colour c = Disabled(colour.overlaidWith(overlay));
    const float t = GetEffectiveRingThickness();
    const float radius = GetEffectiveRadius();
    if ((options & kRangeGlow) != 0)
    {
        const float w = 1.0f - 2.0f * t;
        const float m = std::min(radius > 0.0f ? 1.0f / radius : 2.0f * t + 1.0f, 2.0f * t + 1.0f);
        const float reference = mReferenceHeight > 0 ? static_cast<float>(mReferenceHeight) : static_cast<float>(getHeight());
        const float glowPixels = (m - w) * GetRadiusPixels();
        const float glow = getHeight() > 0 ? glowPixels * reference / static_cast<float>(getHeight()) : glowPixels;
        DrawArc(g, from, to - from, c.withMultipliedAlpha(0.5f), (w + m) / 2.0f, (m - w) / 2.0f, true, 0.0f, glow,
                true);
    }
    const float half = mHasCenter ? (1.0f - t - GetEffectiveCenterSize()) / 2.0f : t / 2.0f;
    DrawArc(g, from, to - from, c, 1.0f - t - 0.02f, half, true, 0.0f, 0.0f, true);
    if ((options & kRangeEndMarks) != 0 && radius < 1.0f)
    {
        DrawArc(g, from - 0.01f, 0.02f, c, 1.1f + 1.5f * half, 1.5f * half, true, 0.0f, 0.0f, false);
        DrawArc(g, to - 0.01f, 0.02f, c, 1.1f + 1.5f * half, 1.5f * half, true, 0.0f, 0.0f, false);
    }
}

const juce::Image& SoftKnob::MarkerImage(const ParamMarker& marker, juce::Colour colour)
{
    const float r = GetRadiusPixels();
    const float t = GetEffectiveRingThickness();
    const float lowWeight = std::clamp(marker.mLowWeight, 0.0f, 1.0f);
    const float highWeight = std::clamp(marker.mHighWeight, 0.0f, 1.0f);
    const MarkerKey key{getWidth(), getHeight(), r, t, colour.getARGB(), ValueToAngle(marker.mLow),
                        ValueToAngle(marker.mHigh), ValueToAngle(marker.mValue), lowWeight, highWeight};
    if (key == mMarkerKey && mMarkerImage.isValid())
        return mMarkerImage;
    mMarkerKey = key;
    ++mMarkerRenderCount;
    const int w = std::max(1, key.width);
    const int h = std::max(1, key.height);
    if (!mMarkerImage.isValid() || mMarkerImage.getWidth() != w || mMarkerImage.getHeight() != h)
        mMarkerImage = juce::Image(juce::Image::ARGB, w, h, true);
    else
        mMarkerImage.clear(mMarkerImage.getBounds());

    const float inner = std::max(0.0f, (1.0f - t) * r - 1.0f);
    const float inner2 = inner * inner;
    const float outer2 = (r + 1.0f) * (r + 1.0f);
    const juce::Point<float> centre = GetKnobCentre();
    const float full = static_cast<float>(colour.getAlpha());
    const float lowAlpha = lowWeight * 255.0f;
    const float highAlpha = highWeight * 255.0f;
    const juce::Rectangle<int> box =
        juce::Rectangle<float>(centre.x - r - 1.0f, centre.y - r - 1.0f, 2.0f * r + 2.0f, 2.0f * r + 2.0f)
            .getSmallestIntegerContainer()
            .getIntersection(mMarkerImage.getBounds());
    juce::Image::BitmapData pixels(mMarkerImage, juce::Image::BitmapData::writeOnly);
    for (int y = box.getY(); y < box.getBottom(); ++y)
    {
        const float dy = static_cast<float>(y) + 0.5f - centre.y;
        for (int x = box.getX(); x < box.getRight(); ++x)
        {
            const float dx = static_cast<float>(x) + 0.5f - centre.x;
            const float d2 = dx * dx + dy * dy;
            if (d2 < inner2 || d2 > outer2)
                continue;
            const float angle = std::atan2(dx, -dy);
            float alpha = 0.0f;
            if (angle < key.low)
                alpha = lowAlpha;
            else if (angle > key.high)
                alpha = highAlpha;
            else if (angle <= key.value)
                alpha = key.value > key.low ? lowAlpha + (full - lowAlpha) * (angle - key.low) / (key.value - key.low)
                                            : full;
            else
                alpha = key.high > key.value
                            ? full + (highAlpha - full) * (angle - key.value) / (key.high - key.value)
                            : full;
            pixels.setPixelColour(x, y, colour.withAlpha(Channel(alpha)));
        }
    }
    return mMarkerImage;
}

void SoftKnob::DrawParamMarker(juce::Graphics& g, const ParamMarker& marker, juce::Colour colour,
                               juce::Colour overlay)
{
    DrawValueMarker(g, marker.mValue, colour, overlay);
    if (marker.mLow > marker.mHigh)
        return;
    const juce::Colour c = Disabled(colour.overlaidWith(overlay));
    g.drawImageAt(MarkerImage(marker, c), 0, 0);
    const float t = GetEffectiveRingThickness();
    const float r = GetRadiusPixels();
    const float rc = (1.0f - t / 2.0f) * r;
    const juce::Point<float> centre = GetKnobCentre();
    juce::Path arc;
    arc.addCentredArc(centre.x, centre.y, rc, rc, 0.0f, ValueToAngle(marker.mLow), ValueToAngle(marker.mHigh), true);
    g.setColour(c);
    g.strokePath(arc, juce::PathStrokeType(t * r));
}

void SoftKnob::RepaintValues()
{
    const float now = std::clamp(GetViewValue(GetDrawnParamId()), 0.0f, 1.0f);
    const float t = GetEffectiveRingThickness();
    repaint(ArcBox(mLastMarkerValue - 0.015f, mLastMarkerValue + 0.015f, 1.0f, t));
    repaint(ArcBox(now - 0.015f, now + 0.015f, 1.0f, t));
}

void SoftKnob::RepaintSecondaryValues()
{
    repaint();
}
}
