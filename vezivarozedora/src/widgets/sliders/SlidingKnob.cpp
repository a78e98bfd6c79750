/*
 * Draws a soft knob whose value is a fixed-size arc moving along the ring. InitFromAttributes lets
 * SoftKnob read its attributes first, then takes the thumb's angle and anchoring mode. On each
 * paint GetThumbLength turns the angle into a share of the value range and GetThumbStart places
 * that share for the current value. RegisterAttributes exposes the same two fields through the
 * attribute table, sharing ParseThumbPosition with the element path.
 */
#include "vezivarozedora/src/widgets/sliders/SlidingKnob.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/widgets/sliders/SliderViewAttributes.h"

#include <algorithm>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
int32_t SlidingKnob::ParseThumbPosition(const std::string& text, const std::string& owner)
{
    if (text == "standard")
        return Standard;
    if (text == "centered")
        return Centered;
    if (text == "left")
        return Left;
    if (text == "right")
        return Right;
    VELMORA_THROW(owner + ": thumb-position unknown: '" + text + "'");
}

const AttributeTable& SlidingKnob::RegisterAttributes() const
{
    static const AttributeTable table = [this] {
        AttributeTable t(SoftKnob::RegisterAttributes(), kViewName);
        t.AddFloatMember<SlidingKnob>("thumb-angle", &SlidingKnob::mThumbAngle, kDefaultThumbAngle);
        t.Add("thumb-position",
              {"thumb-position", AttributeKind::Int, 0,
               [](const AttributesHolder& h) { return AttributeValue(static_cast<const SlidingKnob&>(h).mThumbPosition); },
               [](AttributesHolder& h, const AttributeValue& v) {
                   SlidingKnob& knob = static_cast<SlidingKnob&>(h);
                   const auto alternative = v.GetAlternative();
                   // Text goes through the same strict parser as the element's attribute, so an
                   // unknown name throws. Any other alternative is taken as the enum's number
                   // without a range check, and GetThumbStart treats an unknown number as
                   // Standard.
                   knob.mThumbPosition =
                       alternative == AttributeValue::kOwnedString || alternative == AttributeValue::kBorrowedString
                           ? ParseThumbPosition(v.AsString(), knob.getName().toStdString())
                           : v.AsInt();
               },
               [](const std::string& text, const std::string& owner) {
                   return AttributeValue(static_cast<int>(ParseThumbPosition(text, owner)));
               },
               0});
        return t;
    }();
    return table;
}

void SlidingKnob::InitFromAttributes(const Node* element, XMLReadContext& context)
{
    SoftKnob::InitFromAttributes(element, context);
    const std::string name = getName().toStdString();
    if (mBipolar)
        VELMORA_THROW(name + ": SlidingKnob can't be bipolar.");
    const SliderViewAttributes a(element, context);
    mThumbAngle = a.Float("thumb-angle", mThumbAngle);
    mThumbPosition = ParseThumbPosition(a.Text("thumb-position", "standard"), name);
}

float SlidingKnob::GetThumbLength() const
{
    // An empty sweep has no room for a thumb (and 0.5 / 0 would be infinite).
    if (!(mAngle > 0.0f))
        return 0.0f;
    // The whole sweep is twice mAngle, so this is the thumb's share of it: with mAngle 2.5 and a
    // thumb angle of 0.5 the length is 0.1.
    const float x = 0.5f / mAngle * mThumbAngle;
    return std::isfinite(x) ? x : 0.0f;
}

float SlidingKnob::GetThumbStart(float value) const
{
    const float x = GetThumbLength();
    switch (mThumbPosition)
    {
    case Centered:
        return value - x / 2.0f;
    case Left:
        return value - x;
    case Right:
        return value;
    default:
        // Scaling the value keeps the thumb inside the ring: at length 0.1, value 1 starts it at
        // 0.9 and it ends at 1.
        return value * (1.0f - x);
    }
}

void SlidingKnob::PaintBackground(juce::Graphics& g)
{
    const float t = mRingThickness;
    const float v = GetViewValue(GetDrawnParamId());
    DrawArc(g, 0.0f, 1.0f, GetBackgroundColour(), 1.0f, t, true, 0.0f, 0.0f, true);
    const float x = GetThumbLength();
    if (x > 0.0f)
        DrawArc(g, GetThumbStart(v), x, GetForegroundColour(), 1.0f, t, true, 0.0f, 0.0f, true);
    const juce::Colour overlay = GetOverlayColourOf(GetDrawnParamId());
    if (overlay.getAlpha() != 0)
        DrawArc(g, 0.0f, 1.0f, overlay, 1.0f, t, true, 0.0f, 0.0f, true);
}
}
