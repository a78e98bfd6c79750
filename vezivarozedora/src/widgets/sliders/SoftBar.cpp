/*
 * Lays out and paints a flat value bar with an optional feature bar beside it, and draws markers,
 * spans and ranges on them. InitFromAttributes stores sizes in mixed units, and
 * UpdateAfterChildrenLoading turns them into fractions once the component has its size, so the
 * geometry methods count on that step having run. Painting, hover tests and the drawing calls all
 * take their rectangles from those geometry methods, which keeps them in agreement. Mouse moves
 * set mHoverZone, which picks the highlight colours, and PaintBackground records the value that
 * RepaintValues later uses to refresh the old line.
 */
#include "vezivarozedora/src/widgets/sliders/SoftBar.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/MidiAssignable.h"
#include "vezivarozedora/src/widgets/sliders/SliderViewAttributes.h"

#include <algorithm>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
namespace
{
using DeclarativeUI::e_void_string;

// Compares the whole ARGB value with the sentinel, so a colour with zero alpha can still count as
// set.
bool IsSet(juce::Colour colour)
{
    return colour.getARGB() != VDrawable::kNoColour;
}

// The part of a [from, to] interval of values along a bar, as a rectangle across its whole
// thickness.
juce::Rectangle<float> Along(juce::Rectangle<float> bar, bool vertical, float from, float to)
{
    from = std::clamp(from, 0.0f, 1.0f);
    to = std::clamp(to, 0.0f, 1.0f);
    // Vertical values grow upwards while y grows downwards, so the top edge comes from the larger
    // value. In a bar at y 0 and 100 high, 0.2 to 0.5 gives y 50 and height 30. The size is
    // negative if from exceeds to, so callers must order the two: DrawSpan sorts them and
    // DrawRange returns early.
    if (vertical)
        return {bar.getX(), bar.getBottom() - bar.getHeight() * to, bar.getWidth(), bar.getHeight() * (to - from)};
    return {bar.getX() + bar.getWidth() * from, bar.getY(), bar.getWidth() * (to - from), bar.getHeight()};
}

// A band of the given thickness (a fraction of the bar's), centred across the bar.
juce::Rectangle<float> Across(juce::Rectangle<float> band, juce::Rectangle<float> bar, bool vertical, float fraction)
{
    // Only the dimension across the bar changes; the position and length along it stay those of
    // the band. A fraction of 0.5 on a bar 20 wide gives a strip 10 wide around the centre line.
    if (vertical)
    {
        const float w = bar.getWidth() * fraction;
        return {bar.getCentreX() - w / 2.0f, band.getY(), w, band.getHeight()};
    }
    const float h = bar.getHeight() * fraction;
    return {band.getX(), bar.getCentreY() - h / 2.0f, band.getWidth(), h};
}
}

SoftBar::SoftBar(const std::string& name, const ISliderAttribute& settings,
                 DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds)
    : ISlider(name, settings, generator, paramIds)
{
}

const AttributeTable& SoftBar::RegisterAttributes() const
{
    // Built once, on the first call, and shared by all bars. The accessors therefore work on the
    // holder they are handed and must not capture the instance that happened to build the table.
    static const AttributeTable table = [this] {
        AttributeTable t(ISlider::RegisterAttributes(), kViewName);
        t.AddFloatMember<SoftBar>("inner-width", &SoftBar::mInnerWidth, 1.0f);
        t.AddFloatMember<SoftBar>("inner-height", &SoftBar::mInnerHeight, 1.0f);
        t.AddBoolMember<SoftBar>("bipolar", &SoftBar::mBipolar, false);
        t.AddBoolMember<SoftBar>("bipolar-equal-thickness", &SoftBar::mBipolarEqualThickness, false);
        t.AddColourMember<SoftBar>("center-color", &SoftBar::mCenterColor, juce::Colour(kNoColour));
        t.AddBoolMember<SoftBar>("inner-center", &SoftBar::mInnerCenter, false);
        t.AddBoolMember<SoftBar>("full-position", &SoftBar::mFullPosition, true);
        t.AddFloatMember<SoftBar>("span-thickness", &SoftBar::mSpanThickness, 1.0f);
        t.AddColourMember<SoftBar>("border-hover-color", &SoftBar::mBorderHoverColor, juce::Colour(kNoColour));
        t.AddFloatMember<SoftBar>("feature-bar-thickness", &SoftBar::mFeatureBarThickness, 0.0f);
        t.AddFloatMember<SoftBar>("feature-bar-margin", &SoftBar::mFeatureBarMargin, 0.0f);
        t.AddFloatMember<SoftBar>("rounded-corners-size", &SoftBar::mRoundedCornersSize, 0.0f);
        t.AddBoolMember<SoftBar>("is-feature-bar-first", &SoftBar::mIsFeatureBarFirst, false);
        t.Add("hover-behavior",
              {"hover-behavior", AttributeKind::Int, 0,
               [](const AttributesHolder& h) { return AttributeValue(static_cast<const SoftBar&>(h).mHoverBehavior); },
               [](AttributesHolder& h, const AttributeValue& v) { static_cast<SoftBar&>(h).mHoverBehavior = v.AsInt(); },
               {}, 0});
        return t;
    }();
    return table;
}

void SoftBar::InitFromAttributes(const Node* element, XMLReadContext& context)
{
    RegisterSlot<e_void_string>("SetBorderHoverColor", [this](const std::string& text) {
        mBorderHoverColor = ColourFromHexString(text);
        repaint();
    });
    const SliderViewAttributes a(element, context);
    const std::string name = getName().toStdString();
    // Reads a size given either as an inner size or as a total margin. Zero stands for "not
    // given", so an explicit 0 leaves the field alone. A margin is stored negated because the
    // component's size isn't used until UpdateAfterChildrenLoading, which adds it: margin 10 is
    // kept as -10, and at width 100 it becomes 90, then 0.9.
    const auto sizePair = [&](const char* inner, const char* margin, float& field) {
        const int innerValue = a.Int(inner, 0);
        const int marginValue = a.Int(margin, 0);
        if (innerValue != 0 && marginValue != 0)
            VELMORA_THROW(std::string("Can't have both ") + inner + " and " + margin + " for slider " + name);
        if (innerValue != 0)
            field = static_cast<float>(innerValue);
        else if (marginValue != 0)
            field = -static_cast<float>(marginValue);
    };
    sizePair("inner-width", "margin-width", mInnerWidth);
    sizePair("inner-height", "margin-height", mInnerHeight);
    mSpanThickness = a.Float("span-thickness", mSpanThickness);
    mBipolar = a.Bool("bipolar", mBipolar);
    mBipolarEqualThickness = a.Bool("bipolar-equal-thickness", mBipolarEqualThickness);
    mFullPosition = a.Bool("full-position", mFullPosition);
    mInnerCenter = a.Bool("inner-center", mInnerCenter);
    mCenterColor = a.Colour("center-color", mCenterColor);
    mBorderHoverColor = a.Colour("border-hover-color", mBorderHoverColor);
    // From here on most fallbacks are literals, so a missing attribute puts the field back to that
    // literal. The reads above pass the field's present value as the fallback instead.
    mHoverBehavior = a.Int("hover-behavior", 0);
    mRoundedCornersSize = a.Float("rounded-corners-size", 0.0f);
    mFeatureBarThickness = a.Float("feature-bar-thickness", 0.0f);
    mFeatureBarMargin = a.Float("feature-bar-margin", 0.0f);
    // The margin is the gap between the two bars and enters the geometry only when there is a
    // feature bar, so a margin alone is refused rather than silently ignored.
    if (mFeatureBarMargin != 0.0f && mFeatureBarThickness == 0.0f)
        VELMORA_THROW(std::string("Can't have ") + "feature-bar-margin" + " if " + "feature-bar-thickness" +
                      " is zero (no feature bar) for slider " + name);
    mIsFeatureBarFirst = a.Bool("is-feature-bar-first", false);
    if (mIsFeatureBarFirst && mFeatureBarThickness == 0.0f)
        VELMORA_THROW(std::string("Can't have ") + "is-feature-bar-first" + " if " + "feature-bar-thickness" +
                      " is zero (no feature bar) for slider " + name);
}

void SoftBar::UpdateAfterChildrenLoading()
{
    ISlider::UpdateAfterChildrenLoading();
    RegisterSlot<e_void_string>("SetCenterColor", [this](const std::string& text) {
        mCenterColor = ColourFromHexString(text);
        repaint();
    });
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    // The order matters: a negative margin must first become a pixel size before it can be divided
    // into a fraction. Values from 0 to 1 pass through untouched, so an inner size of 1 means the
    // full size and not one pixel. With a size of 0 the division is skipped.
    const auto toFraction = [](float& field, float size) {
        if (field < 0.0f)
            field += size;
        if (field > 1.0f && size > 0.0f)
            field /= size;
    };
    toFraction(mInnerWidth, w);
    toFraction(mInnerHeight, h);
    // Both feature bar sizes run across the bar, so they are divided by the width of a vertical
    // bar and by the height of any other. A thickness of 4 on a bar 40 high becomes 0.1, while 0.1
    // is already a fraction and stays.
    const float across = IsVertical() ? w : h;
    if (across > 0.0f)
    {
        if (mFeatureBarThickness > 1.0f)
            mFeatureBarThickness /= across;
        if (mFeatureBarMargin > 1.0f)
            mFeatureBarMargin /= across;
    }
}

// ---------------------------------------------------------------------------------------------
// Geometry

juce::Rectangle<float> SoftBar::GetInnerBounds() const
{
    // The inner area is centred, so a margin is shared by both sides: at width 100 and fraction
    // 0.9 it starts at 5 and is 90 wide.
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float iw = w * mInnerWidth;
    const float ih = h * mInnerHeight;
    return {(w - iw) / 2.0f, (h - ih) / 2.0f, iw, ih};
}

juce::Rectangle<float> SoftBar::GetValueBarBounds() const
{
    juce::Rectangle<float> r = GetInnerBounds();
    if (mFeatureBarThickness <= 0.0f)
        return r;
    const float across = IsVertical() ? static_cast<float>(getWidth()) : static_cast<float>(getHeight());
    // Thickness and margin are fractions of the full component, not of the inner area. At height
    // 40 with thickness 0.1 and margin 0.05 the cut is 6, so an inner area 40 high leaves a value
    // bar of 34. GetFeatureBarBounds takes only the thickness, 4, and the remaining 2 are the gap.
    const float cut = (mFeatureBarThickness + mFeatureBarMargin) * across;
    if (IsVertical())
    {
        const float width = std::max(0.0f, r.getWidth() - cut);
        return {mIsFeatureBarFirst ? r.getRight() - width : r.getX(), r.getY(), width, r.getHeight()};
    }
    // A cut larger than the inner area gives an empty bar rather than a negative height. With the
    // feature bar first, the value bar is pushed to the far edge to make room for it.
    const float height = std::max(0.0f, r.getHeight() - cut);
    return {r.getX(), mIsFeatureBarFirst ? r.getBottom() - height : r.getY(), r.getWidth(), height};
}

juce::Rectangle<float> SoftBar::GetFeatureBarBounds() const
{
    if (mFeatureBarThickness <= 0.0f)
        return {};
    const juce::Rectangle<float> r = GetInnerBounds();
    if (IsVertical())
    {
        // Capped at the inner area, so a thick feature bar can't stick out of it. It takes the
        // side that GetValueBarBounds leaves free, and the two mIsFeatureBarFirst choices have to
        // stay opposite.
        const float t = std::min(mFeatureBarThickness * static_cast<float>(getWidth()), r.getWidth());
        return {mIsFeatureBarFirst ? r.getX() : r.getRight() - t, r.getY(), t, r.getHeight()};
    }
    const float t = std::min(mFeatureBarThickness * static_cast<float>(getHeight()), r.getHeight());
    return {r.getX(), mIsFeatureBarFirst ? r.getY() : r.getBottom() - t, r.getWidth(), t};
}

juce::Rectangle<float> SoftBar::GetValueLine(float value) const
{
    const float v = std::clamp(value, 0.0f, 1.0f);
    const juce::Rectangle<float> bar = mFeatureBarThickness > 0.0f ? GetFeatureBarBounds() : GetValueBarBounds();
    // The line travels over the length less its own pixel, so it stays inside the bar at both
    // ends: in a bar 101 wide starting at 0, value 1 puts it at x 100.
    if (mOrientation == 1)
        return {bar.getX() + (bar.getWidth() - 1.0f) * v, bar.getY(), 1.0f, bar.getHeight()};
    return {bar.getX(), bar.getY() + (1.0f - v) * (bar.getHeight() - 1.0f), bar.getWidth(), 1.0f};
}

juce::Rectangle<float> SoftBar::GetValueFill(float value) const
{
    const juce::Rectangle<float> r = GetValueBarBounds();
    const float x = std::clamp(value, 0.0f, 1.0f);
    if (mOrientation == 1)
    {
        if (!mBipolar)
            return {r.getX(), r.getY(), r.getWidth() * x, r.getHeight()};
        // The component's centre is also the bar's centre along its length, because the inner area
        // is centred and the feature bar is cut off only across it. At width 200 and full inner
        // size, 0.75 fills 100 to 150, 0.25 fills 50 to 100, and 0.5 gives an empty rectangle.
        const float centre = static_cast<float>(getWidth()) / 2.0f;
        const float length = std::abs(x - 0.5f) * r.getWidth();
        return {x > 0.5f ? centre : centre - length, r.getY(), length, r.getHeight()};
    }
    if (!mBipolar)
        return {r.getX(), r.getBottom() - r.getHeight() * x, r.getWidth(), r.getHeight() * x};
    const float centre = static_cast<float>(getHeight()) / 2.0f;
    const float length = std::abs(x - 0.5f) * r.getHeight();
    // Above the middle the fill must end at the centre, so its top is one length higher; below the
    // middle it starts at the centre and hangs down.
    return {r.getX(), x > 0.5f ? centre - length : centre, r.getWidth(), length};
}

juce::Rectangle<float> SoftBar::GetValueBounds(float value, int markerSize)
{
    if (mFullPosition)
        return ISlider::GetValueBounds(value, markerSize);
    // The marker moves over the bar less its own size: at width 100 and size 10, value 1 puts it
    // at 90, flush with the end. The value isn't clamped here, so one outside 0 to 1 moves the
    // marker off the bar.
    const auto size = static_cast<float>(markerSize);
    const juce::Rectangle<float> r = GetValueBarBounds();
    if (mOrientation == 1)
        return {r.getX() + (r.getWidth() - size) * value, r.getY(), size, r.getHeight()};
    if (mOrientation == 0)
        return {r.getX(), r.getY() + (r.getHeight() - size) * (1.0f - value), r.getWidth(), size};
    // Any orientation other than 0 and 1 gets an empty rectangle here.
    return {};
}

// ---------------------------------------------------------------------------------------------
// Hover

void SoftBar::UpdateHoverZone(juce::Point<int> position)
{
    int32_t zone = kZoneNone;
    // Rounding outwards can make the two areas share a pixel row or column. The value bar is
    // tested first and wins there.
    if (GetValueBarBounds().getSmallestIntegerContainer().contains(position))
        zone = kZoneValueBar;
    else if (mFeatureBarThickness > 0.0f && GetFeatureBarBounds().getSmallestIntegerContainer().contains(position))
        zone = kZoneFeatureBar;
    // Mouse moves inside one zone stop here, so only crossing into another zone costs a cursor
    // change and a repaint.
    if (zone == mHoverZone)
        return;
    mHoverZone = zone;
    setMouseCursor(isEnabled() && zone == kZoneFeatureBar ? juce::MouseCursor::UpDownResizeCursor
                                                          : juce::MouseCursor::NormalCursor);
    repaint();
}

void SoftBar::mouseMove(const juce::MouseEvent& e)
{
    ISlider::mouseMove(e);
    UpdateHoverZone(e.getPosition());
}

void SoftBar::mouseExit(const juce::MouseEvent& e)
{
    ISlider::mouseExit(e);
    mHoverZone = kZoneNone;
    repaint();
}

bool SoftBar::IsHoverHighlighted()
{
    return mHoverZone == kZoneFeatureBar;
}

bool SoftBar::IsBackgroundHighlighted() const
{
    // Behaviour 0 highlights under the value bar's own hover and 1 under the feature bar's. Any
    // other number, negative ones included, highlights while the slider is hovered or dragged,
    // whatever the zone.
    if (mHoverBehavior == 0)
        return mHoverZone == kZoneValueBar;
    if (mHoverBehavior == 1)
        return mHoverZone == kZoneFeatureBar;
    return IsHovered() || mIsDragging;
}

// ---------------------------------------------------------------------------------------------
// Painting

juce::ColourGradient SoftBar::MakeValueGradient(juce::Colour colour, juce::Point<float> valueEnd,
                                                juce::Point<float> start, float exponent)
{
    // Position 0 of the gradient is the value end and 1 is the bar's start, so the stops below
    // count backwards from the start.
    juce::ColourGradient gradient(colour, valueEnd, juce::Colour(kNoColour), start, false);
    if (exponent > 0.0f && exponent < 1.0f)
    {
        // A smaller exponent gives a higher power, capped at 8. For 0.5 the power is 2, so the
        // stop at i = 5 has level 0.25 and alpha 64 halfway along, where an even fade of an opaque
        // colour would have about half alpha. The loop ends at 9 because 10 would fall on the
        // value end, which already has its colour.
        const float power = std::min(1.0f / exponent, 8.0f);
        for (int i = 1; i <= 9; ++i)
        {
            const float level = std::pow(static_cast<float>(i) / 10.0f, power);
            const long alpha = std::clamp(std::lround(255.0f * level), 0L, 255L);
            gradient.addColour(1.0 - static_cast<double>(i) / 10.0, colour.withAlpha(static_cast<juce::uint8>(alpha)));
        }
    }
    return gradient;
}

// The layers go from back to front: both bar backgrounds, the value fill, the centre line, the
// borders, the MIDI learn overlay and last the disabled veil, which must cover the rest. Moving a
// step changes what hides what.
void SoftBar::PaintBackground(juce::Graphics& g)
{
    const juce::Rectangle<float> r = GetValueBarBounds();
    const juce::Rectangle<float> f = GetFeatureBarBounds();
    // Any hover colour but the "not set" sentinel counts, a see-through one too.
    const juce::Colour hover = GetHoverColour();
    const bool hoverSet = IsSet(hover);

    g.setColour(IsBackgroundHighlighted() && hoverSet ? hover : GetBackgroundColour());
    g.fillRoundedRectangle(r, mRoundedCornersSize);
    if (!f.isEmpty())
    {
        g.setColour(mHoverZone == kZoneFeatureBar && hoverSet ? hover : GetBackgroundColour());
        g.fillRoundedRectangle(f, mRoundedCornersSize);
    }

    // The clamped value feeds the gradient, the fill and the remembered line, so the three agree
    // even when the view value lies outside 0 to 1.
    const float x = std::clamp(GetViewValue(GetDrawnParamId()), 0.0f, 1.0f);
    const juce::Colour fg = GetForegroundColour();
    if (HasForegroundGradient())
    {
        const bool horizontal = mOrientation == 1;
        const juce::Point<float> valueEnd =
            horizontal ? juce::Point<float>(r.getX() + r.getWidth() * x, r.getY())
                       : juce::Point<float>(r.getX(), r.getBottom() - r.getHeight() * x);
        // The gradient is anchored at the bar's start even for a bipolar fill. At 0.75 the fill
        // begins at the centre, a third of the way from the value end to the start, so it is
        // already partly faded there.
        const juce::Point<float> start = horizontal ? r.getTopLeft() : r.getBottomLeft();
        g.setGradientFill(MakeValueGradient(fg, valueEnd, start, GetGradientExponent()));
    }
    else
        g.setColour(fg);
    g.fillRoundedRectangle(GetValueFill(x), mRoundedCornersSize);

    if (IsSet(mCenterColor))
    {
        g.setColour(mCenterColor);
        const auto w = static_cast<float>(getWidth());
        const auto h = static_cast<float>(getHeight());
        juce::Rectangle<float> line;
        // Half a pixel is taken off so that the one-pixel line straddles the exact middle: at
        // width 101 it covers 50 to 51. With mInnerCenter it is only as tall or wide as the value
        // bar, otherwise it crosses the whole component.
        if (mOrientation == 1)
            line = mInnerCenter ? juce::Rectangle<float>(w / 2.0f - 0.5f, r.getY(), 1.0f, r.getHeight())
                                : juce::Rectangle<float>(w / 2.0f - 0.5f, 0.0f, 1.0f, h);
        else
            line = mInnerCenter ? juce::Rectangle<float>(r.getX(), h / 2.0f - 0.5f, r.getWidth(), 1.0f)
                                : juce::Rectangle<float>(0.0f, h / 2.0f - 0.5f, w, 1.0f);
        g.fillRoundedRectangle(line, mRoundedCornersSize);
    }

    const float thickness = HasBorder() ? GetBorderThicknessPixels() : 0.0f;
    if (thickness > 0.0f)
    {
        // Each outline looks at its own zone, so only the bar under the pointer takes the hover
        // border colour.
        const bool hoverBorder = IsSet(mBorderHoverColor);
        StrokeOutline(g, mHoverZone == kZoneValueBar && hoverBorder ? mBorderHoverColor : GetBorderColour(), thickness,
                      r);
        if (!f.isEmpty())
            StrokeOutline(g, mHoverZone == kZoneFeatureBar && hoverBorder ? mBorderHoverColor : GetBorderColour(),
                          thickness, f);
    }

    // The fill uses whatever colour the context holds after PaintMidiLearnOverlay returns true, so
    // no colour may be set between the two calls.
    if (const MidiAssignable* learn = GetMidiLearnState(GetDrawnParamId()))
        if (learn->PaintMidiLearnOverlay(g))
            g.fillRect(r);

    const juce::Colour disabled = GetDisabledOverlayColour();
    if (!isEnabled() && IsSet(disabled) && disabled.getAlpha() != 0)
    {
        g.setColour(disabled);
        g.fillRect(r);
        if (!f.isEmpty())
            g.fillRect(f);
    }
    // Stored at the end of the paint, so it names the value that is really on screen.
    mLastLineValue = x;
}

void SoftBar::DrawValueMarker(juce::Graphics& g, float value, juce::Colour colour, juce::Colour overlay)
{
    g.setColour(colour.overlaidWith(overlay));
    g.fillRect(GetValueLine(value));
}

void SoftBar::DrawSpan(juce::Graphics& g, float start, float length, juce::Colour colour, juce::Colour overlay,
                       bool mirrored)
{
    // A span of no length would be a rectangle without area and leave nothing visible, so it is
    // drawn as a one-pixel marker instead. The comparison is exact; a tiny length still takes the
    // span path.
    if (length == 0.0f)
    {
        DrawValueMarker(g, start, colour, overlay);
        return;
    }
    const juce::Rectangle<float> r = GetValueBarBounds();
    const bool vertical = IsVertical();
    g.setColour(colour.overlaidWith(overlay));
    // Sorting the ends lets the length be negative, and Along cuts off what passes the bar: start
    // 0.75 with length 0.5 is drawn from 0.75 to 1.
    const auto span = [&](float a, float b, float fraction) {
        g.fillRect(Across(Along(r, vertical, std::min(a, b), std::max(a, b)), r, vertical, fraction));
    };
    span(start, start + length, mSpanThickness);
    // The mirror runs the same length the other way: start 0.5 and length 0.2 add 0.3 to 0.5 to
    // the main 0.5 to 0.7. It is half as thick unless equal thickness is asked for.
    if (mirrored)
        span(start, start - length, mBipolarEqualThickness ? mSpanThickness : mSpanThickness / 2.0f);
}

void SoftBar::DrawRange(juce::Graphics& g, float from, float to, juce::Colour colour, juce::Colour overlay, int)
{
    if (from > to)
        return;
    const juce::Rectangle<float> bar = mFeatureBarThickness > 0.0f ? GetFeatureBarBounds() : GetValueBarBounds();
    juce::Colour c = colour.overlaidWith(overlay);
    // A range carries the disabled tint in its own colour, unlike the markers and spans above.
    if (!isEnabled())
        c = c.overlaidWith(GetDisabledOverlayColour());
    // Without a visible border the outline falls back to one pixel, so a range can still be seen.
    const float thickness = HasBorder() && GetBorderThicknessPixels() > 0.0f ? GetBorderThicknessPixels() : 1.0f;
    g.setColour(c);
    g.drawRect(Along(bar, IsVertical(), from, to), thickness);
}

// Invalidates just the strips around the old and new value lines. The old value changes only in
// PaintBackground, so several calls before one paint keep covering the line last painted. The
// extra pixel on each side takes in soft edges: a line at x 50 refreshes 49 to 52.
void SoftBar::RepaintValues()
{
    const float now = std::clamp(GetViewValue(GetDrawnParamId()), 0.0f, 1.0f);
    repaint(GetValueLine(mLastLineValue).getSmallestIntegerContainer().expanded(1));
    repaint(GetValueLine(now).getSmallestIntegerContainer().expanded(1));
}
}
