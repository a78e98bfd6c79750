/*
 * Draws an envelope curve from bound parameters and lets its points be dragged to edit them.
 * Values flow from the controllers through ComputeValue into mValues, mostly as pixels, then
 * through PlacePoints into point positions, from which the curve, the time scale and the phase
 * marker are painted. A drag runs the other way: PointPressed records the starting state and opens
 * the host edits, PointDragged turns the pointer into normalized values and writes them,
 * PointReleased closes the edits. mStatus decides how the view is drawn, and the points show and
 * take the mouse only at status 3. LayoutChildren has to run before positions mean anything,
 * because it sets the margin, the sustain width, the scale and the point sizes that the other
 * steps read.
 */
#include "vezivarozedora/src/widgets/ADSREnvelope.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/BuildParamListDescription.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VLookAndFeel.h"
#include "vezivarozedora/src/graphics/AttributeTable.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
namespace Utils = DeclarativeUI::UIBuilderUtils;

namespace
{
std::size_t U(int i)
{
    return static_cast<std::size_t>(i);
}

// Alpha of a colour as withAlpha(float) sets it, times a factor, rounded and capped.
juce::Colour ScaledAlpha(juce::Colour colour, float factor)
{
    // Without the cap a product such as 200 * 1.5 = 300 would wrap to 44 in the 8-bit cast.
    const int alpha = std::min(255, juce::roundToInt(static_cast<float>(colour.getAlpha()) * factor));
    return colour.withAlpha(static_cast<juce::uint8>(alpha));
}

// A slot value as pixels. A cascade reaches slots not evaluated yet (still +FLT_MAX): they
// count as 0 rather than overflow the conversion.
int Pixels(float value)
{
    // Written as a negated comparison so that NaN, for which the comparison is false, gives 0 too.
    if (!(value < FLT_MAX))
        return 0;
    // Converting a float outside the range of int is undefined, hence the clamp. The fraction is
    // cut toward zero: 12.9 gives 12.
    return static_cast<int>(std::clamp(value, -1.0e6f, 1.0e6f));
}

// The stage parameter a point's horizontal drag writes, and the following stage's.
constexpr int kStageSlot[5] = {-1, ADSREnvelope::kDelay, ADSREnvelope::kAttack, ADSREnvelope::kDecay,
                               ADSREnvelope::kRelease};
// These tables are indexed by point number, 0 to 4. -1 means no parameter, as for the hidden start
// point and for the stage after the release; Write and GestureIds skip it.
constexpr int kNextStageSlot[5] = {-1, ADSREnvelope::kAttack, ADSREnvelope::kDecay, ADSREnvelope::kRelease, -1};
constexpr int kLevelSlot[5] = {-1, ADSREnvelope::kInitialPeak, ADSREnvelope::kPeak, ADSREnvelope::kSustain,
                               ADSREnvelope::kReleaseLevel};
// The sustain is missing because it has a level but no time; its length on screen is
// mSustainWidth.
constexpr int kTimeSlots[4] = {ADSREnvelope::kDelay, ADSREnvelope::kAttack, ADSREnvelope::kDecay, ADSREnvelope::kRelease};

// The smallest of 1, 1.5, 2, 3, 4, 5, 6, 8 times a power of ten that is not below the value:
// a scale a little longer than the envelope, read easily.
float AdsrRoundScaleUp(float ms)
{
    constexpr float kSteps[] = {1.0f, 1.5f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 8.0f, 10.0f};
    // The value must be above zero, as its logarithm is taken. 420 has the decade 100 and passes
    // 400, so it gives 500. The factor 0.9999 in the test keeps a value that rounding put a hair
    // above a step from jumping to the next one.
    const float decade = std::pow(10.0f, std::floor(std::log10(ms)));
    for (const float step : kSteps)
        if (step * decade >= ms * 0.9999f)
            return step * decade;
    return 10.0f * decade;
}

// The largest of 1, 2, 5 times a power of ten that is not above the value.
float AdsrRoundStepDown(float ms)
{
    // Needs a value above zero as well. 75 has the decade 10 and the mantissa 7.5, which gives 5 *
    // 10 = 50.
    const float decade = std::pow(10.0f, std::floor(std::log10(ms)));
    const float m = ms / decade;
    return (m >= 5.0f ? 5.0f : (m >= 2.0f ? 2.0f : 1.0f)) * decade;
}

juce::String AdsrScaleLabel(float ms, bool seconds)
{
    // Whole numbers print without a decimal, within a small tolerance for float error: 2000 ms in
    // seconds is "2 s", 0.4 ms is "0.4 ms". One decimal is enough, since the scale is never under
    // 1 ms and its finest step is therefore 0.2 ms.
    const float v = seconds ? ms / 1000.0f : ms;
    const juce::String text =
        std::fabs(v - std::round(v)) < 1.0e-3f ? juce::String(juce::roundToInt(v)) : juce::String(v, 1);
    return text + (seconds ? " s" : " ms");
}
}

const std::vector<std::string>& ADSREnvelope::SlotNames()
{
    // The position in this list is the slot number, so the order has to agree with the slot
    // constants: the constructor looks names up here with kAttack and the like. Moving an entry
    // would bind parameters to the wrong slots.
    static const std::vector<std::string> names = {
        "attack",       "decay",       "sustain",      "release",
        "delay",        "att_curve",   "dec_curve",    "rel_curve",
        "peak",         "initialPeak", "releaseLevel", "feedback_current_phase",
        "feedback_phase_position", "edited_point"};
    return names;
}

ADSREnvelope::ADSREnvelope(const std::string& name, const Style& style,
                           DeclarativeUI::IParameterControllerGenerator* generator,
                           DeclarativeUI::ParamListDescription description)
    : SmartComponent(name),
      IViewControlledWithParamList(generator, this, DeclarativeUI::BuildParamListDescription(description, SlotNames())),
      mDefaultColour(style.mDefaultColour),
      mHighlightColour(style.mHighlightColour),
      mDrawGlow(style.mDrawGlow),
      mFillBelow(style.mFillBelow),
      mPrettyAlpha(style.mPrettyAlpha),
      mFakeCurve(style.mFakeCurve),
      mIndex(style.mIndex),
      mUsingRates(style.mUsingRates),
      mLinearTime(style.mLinearTime),
      mSustainStyle(style.mSustainStyle),
      mSustainSize(style.mSustainStyle == kSustainLine ? style.mSustainSize : 0.0f),
      mShiftDragEnable(style.mShiftDragEnable),
      mBipolar(style.mBipolar),
      mTimeDragPixels(style.mTimeDragPixels),
      mPointsInside(style.mPointsInside),
      mTimeScale(style.mTimeScale)
{
    for (const int required : {kAttack, kDecay, kSustain, kRelease})
        if (!IsBound(required))
            VELMORA_THROW(GetName() + " : missing parameter " + SlotNames()[U(required)]);
    mHasDelay = IsBound(kDelay);
    // FLT_MAX marks a slot not computed yet: Pixels reads it as 0 and LaterStagesPixels leaves it
    // out. It also makes the first computed value count as a change.
    mValues.fill(FLT_MAX);
    using namespace DeclarativeUI;
    // The signal counts envelopes from 0 and the index attribute from 1, so a message for envelope
    // 0 is taken by the view with index 1.
    RegisterSlot<e_void_int_int>("adsrenvelope_status", [this](int envelope, int status) {
        if (envelope == mIndex - 1)
            SetStatus(status);
    });
    RegisterSignal("SendLastPtPosition", &mSendLastPtPosition);
    // The answer goes out through SendLastPtPosition, and only in the states that
    // EmitLastPointPosition accepts.
    RegisterSlot<e_void_void>("LastPtPositionAsked", [this] { EmitLastPointPosition(); });
    // Point 0 is the fixed start of the curve, 1 ends the delay, 2 the attack, 3 the decay and 4
    // the release. They are added hidden, and the lines below choose which ones show.
    for (int i = 0; i < 5; ++i)
    {
        mPoints[U(i)] = std::make_unique<DraggablePoint>("Point " + std::to_string(i), this, i);
        addChildComponent(*mPoints[U(i)]);
    }
    for (int i = 2; i <= 4; ++i)
        mPoints[U(i)]->setVisible(true);
    mPoints[1]->setVisible(mHasDelay || IsBound(kInitialPeak));
    mPoints[0]->setVisible(false);
    mPoints[0]->setEnabled(false);
}

ADSREnvelope::~ADSREnvelope()
{
    // Closed while a point is held: the host must not stay touched.
    for (const int32_t id : mGesture)
        GetController(id)->EndEdit();
    for (auto& point : mPoints)
        removeChildComponent(point.get());
}

// Builds the view from its XML element. An attribute is looked up with both the element and its
// predefined style, and the fallback written here holds when neither has it. The finished view is
// registered as MIDI assignable before it is handed to the caller, who owns it.
std::unique_ptr<DeclarativeUI::SmartComponent> ADSREnvelope::Create(const DeclarativeUI::WidgetRequest& request)
{
    XMLReadContext& context = request.mContext;
    const Utils::Node* element = request.mElement;
    // The style's own name is sought on the element alone, since no style is known at this point.
    const Utils::Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", element, nullptr),
                                                          context.mPredefinedStyles, context.mTextConstants);
    const std::string tag = xml_tools::NameOf(element);
    const auto flag = [&](const char* name, bool fallback) {
        const Utils::Attribute* a = Utils::FindAttribute(name, element, style);
        return a != nullptr ? xml_tools::GetAttribute(a, tag) : fallback;
    };
    const auto colour = [&](const char* name, juce::Colour fallback) {
        const Utils::Attribute* a = Utils::FindAttribute(name, element, style);
        return a != nullptr ? VColour::GetColourFromAttribute(a, context) : fallback;
    };
    Style s;
    s.mIndex = Utils::TruncateToInt(
        Utils::GetAttribute<double>("index", element, style, -1.0, context.mNumericConstants, 1.0e9));
    const std::string sustain = Utils::GetAttribute("sustain-style", element, style, "none", context.mTextConstants);
    // Any other word, a mistyped one included, counts as no sustain segment.
    s.mSustainStyle = sustain == "img" ? kSustainImage : (sustain == "line" ? kSustainLine : kSustainNone);
    if (s.mSustainStyle == kSustainLine)
        s.mSustainSize = static_cast<float>(
            Utils::GetAttribute<double>("sustain-size", element, style, 1.0, context.mNumericConstants, 1.0e6));
    s.mUsingRates = flag("using-rates", false);
    s.mLinearTime = flag("linear-time", true);
    s.mShiftDragEnable = flag("shift-drag-enable", false);
    s.mDrawGlow = flag("draw-glow", true);
    s.mFillBelow = flag("fill-below", true);
    s.mPrettyAlpha = flag("pretty-alpha", false);
    s.mBipolar = flag("bipolar", false);
    s.mPointsInside = flag("points-inside", false);
    s.mTimeScale = flag("time-scale", false);
    s.mTimeDragPixels = static_cast<float>(
        Utils::GetAttribute<double>("time-drag-pixels", element, style, 0.0, context.mNumericConstants, 1.0e6));
    // The negated test refuses NaN along with negative numbers. Zero is allowed and switches the
    // slowed-down drag off, so the point follows the pointer directly.
    if (!(s.mTimeDragPixels >= 0.0f))
        VELMORA_THROW(request.mComponentName + " : time-drag-pixels must not be negative");
    s.mDefaultColour = colour("default-color", juce::Colour(0x4C6551D0u));
    s.mHighlightColour = colour("hl-color", juce::Colour(0x0000A8FFu));
    // Checked for presence first, so that an absent attribute leaves the default of Style in place
    // and not the 10.0 given to GetAttribute.
    if (Utils::FindAttribute("fake-decay-release-curve", element, style) != nullptr)
        s.mFakeCurve = static_cast<float>(Utils::GetAttribute<double>("fake-decay-release-curve", element, style, 10.0,
                                                                      context.mNumericConstants, 1.0e6));

    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, context);
    DeclarativeUI::ParamListDescription description{{}, parameters.mNames, parameters.mIds};
    auto view = std::make_unique<ADSREnvelope>(request.mComponentName, s, &request.mBuilder, std::move(description));
    DraggablePoint::GetDraggablePointAttributes(*view, element, context);
    DeclarativeUI::UIBuilder::RegisterMidiAssignable(view.get(), view.get(), &request.mBuilder.GetMidiAssignables(),
                                                     parameters, request.mContext.mParamTooltipManager);
    return view;
}

const AttributeTable& ADSREnvelope::RegisterAttributes() const
{
    // Built by the first call and then shared by all envelopes, so the stored accessors must not
    // keep this. They take the object from the holder they are handed, and the cast to a reference
    // throws if that holder is of another type.
    static const AttributeTable table = [this] {
        AttributeTable t(SmartComponent::RegisterAttributes(), "adsrenvelope");
        // The stored lambdas outlive this helper, so they copy the member pointer and do not refer
        // to it.
        const auto intEntry = [&t](const std::string& name, int fallback, int ADSREnvelope::*member) {
            t.Add(name, {name, AttributeKind::Int, fallback,
                         [member](const AttributesHolder& h) {
                             return AttributeValue(dynamic_cast<const ADSREnvelope&>(h).*member);
                         },
                         [member](AttributesHolder& h, const AttributeValue& v) {
                             dynamic_cast<ADSREnvelope&>(h).*member = v.AsInt();
                         },
                         {}, 0});
        };
        const auto boolEntry = [&t](const std::string& name, bool fallback, bool ADSREnvelope::*member) {
            t.Add(name, {name, AttributeKind::Bool, fallback,
                         [member](const AttributesHolder& h) {
                             return AttributeValue(dynamic_cast<const ADSREnvelope&>(h).*member);
                         },
                         [member](AttributesHolder& h, const AttributeValue& v) {
                             dynamic_cast<ADSREnvelope&>(h).*member = v.AsBool();
                         },
                         {}, 0});
        };
        const auto colourEntry = [&t](const std::string& name, juce::Colour fallback, juce::Colour ADSREnvelope::*member) {
            t.Add(name, {name, AttributeKind::Colour, fallback,
                         [member](const AttributesHolder& h) {
                             return AttributeValue(dynamic_cast<const ADSREnvelope&>(h).*member);
                         },
                         [member](AttributesHolder& h, const AttributeValue& v) {
                             dynamic_cast<ADSREnvelope&>(h).*member = v.AsColour();
                         },
                         {}, 0});
        };
        intEntry("index", -1, &ADSREnvelope::mIndex);
        intEntry("sustain-style", 0, &ADSREnvelope::mSustainStyle);
        // The setter only stores the value: mSustainWidth is worked out from it in the next
        // LayoutChildren.
        t.Add("sustain-size", {"sustain-size", AttributeKind::Float, 0.0f,
                               [](const AttributesHolder& h) {
                                   return AttributeValue(dynamic_cast<const ADSREnvelope&>(h).mSustainSize);
                               },
                               [](AttributesHolder& h, const AttributeValue& v) {
                                   dynamic_cast<ADSREnvelope&>(h).mSustainSize = v.AsFloat();
                               },
                               {}, 0});
        boolEntry("using-rates", false, &ADSREnvelope::mUsingRates);
        boolEntry("linear-time", true, &ADSREnvelope::mLinearTime);
        colourEntry("default-color", juce::Colour(0x4C6551D0u), &ADSREnvelope::mDefaultColour);
        colourEntry("hl-color", juce::Colour(0x0000A8FFu), &ADSREnvelope::mHighlightColour);
        boolEntry("draw-glow", true, &ADSREnvelope::mDrawGlow);
        boolEntry("shift-drag-enable", false, &ADSREnvelope::mShiftDragEnable);
        boolEntry("time-scale", false, &ADSREnvelope::mTimeScale);
        (void)this;
        return t;
    }();
    return table;
}

// Points are square, since LayoutChildren gives both sides the same length, so half the width
// serves for y too. The division drops the half pixel: a side of 25 counts as 12. The result is in
// this view's coordinates.
juce::Point<int> ADSREnvelope::PointCentre(int i) const
{
    const DraggablePoint& p = *mPoints[U(i)];
    return {p.getX() + p.getWidth() / 2, p.getY() + p.getWidth() / 2};
}

// The slot must be bound: unlike the display helpers below, this one has no fallback.
float ADSREnvelope::Normalized(int slot)
{
    return GetController(mRoleIds[U(slot)])->GetNormalizedValue();
}

// Converts the number passed in, not the parameter's current value. For an unbound slot the number
// comes back unchanged.
float ADSREnvelope::DisplayValue(int slot, float normalized) const
{
    if (!IsBound(slot))
        return normalized;
    // The cast serves only to reach GetController; the mapping is read and nothing is written.
    auto* self = const_cast<ADSREnvelope*>(this);
    return self->GetController(mRoleIds[U(slot)])->GetValueMapping().ToPlain(normalized);
}

// The plain value at the top of the range, which a flipped mapping has at normalized 0.
// ComputeValue divides linear times by it and a drag multiplies by it, so both must use the same
// one.
float ADSREnvelope::DisplayMax(int slot) const
{
    if (!IsBound(slot))
        return 1.0f;
    auto* self = const_cast<ADSREnvelope*>(this);
    const MappingTools::MappingDescriptor& m = self->GetController(mRoleIds[U(slot)])->GetValueMapping();
    return m.ToPlain(m.IsFlipped() ? 0.0f : 1.0f);
}

// The inverse of DisplayValue. Only the unbound case is clamped here; PointDragged clamps a time
// on the scale itself, because pushing past the edge can go beyond the parameter's range.
float ADSREnvelope::Normalize(int slot, float display) const
{
    if (!IsBound(slot))
        return std::clamp(display, 0.0f, 1.0f);
    auto* self = const_cast<ADSREnvelope*>(this);
    return self->GetController(mRoleIds[U(slot)])->GetValueMapping().ToNormalized(display);
}

// Negative when the view is narrower than its two margins, so users of it test for a positive
// length or cap it at zero before dividing.
float ADSREnvelope::TimeSpan() const
{
    return static_cast<float>(getWidth() - 2 * mMargin);
}

float ADSREnvelope::LevelSpan() const
{
    return static_cast<float>(getHeight() - 2 * mMargin);
}

// Refreshes one entry of mValues from its parameter and tells whether it changed. Times become
// stage lengths in pixels, levels become heights in pixels from the bottom, curves stay exponents,
// and the phase slots hold an index and a fraction. Nothing moves on screen until PlacePoints
// reads the entry. An unbound slot gives false and keeps what it holds.
bool ADSREnvelope::ComputeValue(int slot)
{
    if (slot < 0 || slot >= kSlotCount || !IsBound(slot))
        return false;
    DeclarativeUI::IParameterController* controller = GetController(mRoleIds[U(slot)]);
    const float n = controller->GetNormalizedValue();
    const float h = static_cast<float>(getHeight());
    const float k = mHasDelay ? 4.0f : 3.0f;
    const float p = static_cast<float>(mPoints[0]->getHeight());
    const bool flipped = controller->GetValueMapping().IsFlipped();
    float value = 0.0f;
    switch (slot)
    {
    case kAttack:
    case kDecay:
    case kRelease:
    case kDelay: {
        // On a time scale the stages share one rate of pixels per millisecond, so their lengths
        // can be compared by eye. A negative time counts as none.
        if (UsesTimeScale())
        {
            value = std::max(0.0f, controller->GetValueMapping().ToPlain(n)) * PixelsPerMs();
            break;
        }
        float v = n;
        float vmax = 1.0f;
        if (mLinearTime)
        {
            const float np = std::clamp(flipped ? 1.0f - n : n, 0.0f, 1.0f);
            vmax = DisplayMax(slot);
            v = mUsingRates ? vmax - DisplayValue(slot, np) : DisplayValue(slot, np);
        }
        else if (mUsingRates)
            v = 1.0f - n;
        // Each stage may take at most 1/k of the span, so that all stages at their longest just
        // fill the view. With linear time, no delay, 300 free pixels and a range up to 1000, a
        // time of 500 gives 500 / (1000 * 3) * 300 = 50 pixels. A range whose maximum is 0 would
        // divide by zero and gives no length.
        value = vmax == 0.0f ? 0.0f : v / (vmax * k) * (TimeSpan() - mSustainWidth);
        break;
    }
    case kSustain:
    case kPeak:
    case kInitialPeak:
    case kReleaseLevel:
        // With points inside, level 1 spans the height between the margins. Otherwise, for a
        // height of 100 and a point of 20, level 1 lies 90 above the bottom, which keeps the point
        // whole at the top. Level 0 lies on the bottom edge, or at 10 when bipolar, which puts
        // level 0.5 exactly at the middle, 50.
        if (mPointsInside)
            value = n * LevelSpan();
        else
            value = mBipolar ? n * (h - p) + p / 2.0f : n * (h - p / 2.0f);
        break;
    case kAttackCurve:
    case kDecayCurve:
    case kReleaseCurve: {
        const float c = DisplayValue(slot, std::clamp(flipped ? 1.0f - n : n, 0.0f, 1.0f));
        // BuildEnvelopePath and PhaseMarkerCentre divide by exp(c) - 1, which loses its precision
        // near zero. An exact 0 makes them take the straight line.
        value = std::fabs(c) < 1.0e-5f ? 0.0f : c;
        break;
    }
    case kCurrentPhase: {
        // Without a delay the attack is index 1. Shifting it by one gives the same numbering in
        // both cases, attack 2 up to release 5, as PhaseMarkerCentre expects. 0 stays 0 and shows
        // no marker.
        int index = controller->GetDiscreteIndex();
        if (index != 0 && !mHasDelay)
            ++index;
        value = static_cast<float>(index);
        break;
    }
    case kPhasePosition:
        value = n;
        break;
    default:
        value = 0.0f;
        break;
    }
    const float old = mValues[U(slot)];
    mValues[U(slot)] = value;
    // NaN is unequal to itself and would be reported as a change on every call.
    if (std::isnan(old) || std::isnan(value))
        return false;
    return old != value;
}

float ADSREnvelope::PixelsPerMs() const
{
    // 400 pixels of span with 100 for the sustain and a scale of 300 ms give 1 pixel per
    // millisecond. 0 means no scale or no room, and callers test for it before they divide.
    return mScaleMs > 0.0f ? std::max(0.0f, TimeSpan() - mSustainWidth) / mScaleMs : 0.0f;
}

float ADSREnvelope::GetScaleStepMs() const
{
    // A scale of 300 ms gives 75, rounded down to 50, so six steps. Rounding down keeps it at four
    // steps or more.
    return mScaleMs > 0.0f ? AdsrRoundStepDown(mScaleMs / 4.0f) : 0.0f;
}

// Chooses the scale from the sum of the bound times and tells whether it changed. After true, the
// stage lengths in mValues belong to the old scale and must be computed again, which RelayoutTimes
// does. Times that add up to 300 ms ask for 420 and get 500.
bool ADSREnvelope::FitTimeScale(bool growOnly)
{
    if (!UsesTimeScale())
        return false;
    float total = 0.0f;
    for (const int slot : kTimeSlots)
        if (IsBound(slot))
        {
            DeclarativeUI::IParameterController* controller = GetController(mRoleIds[U(slot)]);
            total += std::max(0.0f, controller->GetValueMapping().ToPlain(controller->GetNormalizedValue()));
        }
    // Room after the release for a drag to lengthen it, and never under a millisecond.
    const float fitted = AdsrRoundScaleUp(std::max(1.0f, total * 1.4f));
    // While a point is dragged the scale may only grow, and only once the envelope no longer fits.
    // At 500 ms a total of 450 leaves it alone although 800 would fit better; a total of 510 asks
    // for 714 and gets 800.
    if (fitted == mScaleMs || (growOnly && (fitted < mScaleMs || total <= mScaleMs)))
        return false;
    mScaleMs = fitted;
    return true;
}

// The pixels still needed to the right of a point: the sustain segment up to point 3 and the
// stages that later points own. For point 2 that is sustain, decay and release; for point 4
// nothing. The delay is absent because it belongs to point 1 and so is never later than another
// point.
float ADSREnvelope::LaterStagesPixels(int index) const
{
    float later = index <= 3 ? mSustainWidth : 0.0f;
    for (int slot : {kAttack, kDecay, kRelease})
    {
        const int owner = slot == kAttack ? 2 : (slot == kDecay ? 3 : 4);
        if (owner > index && IsBound(slot) && mValues[U(slot)] < FLT_MAX)
            later += mValues[U(slot)];
    }
    return later;
}

// There is no limit on the distance: while a point is shown and enabled, any position gets an
// answer. -1 means that none is.
int ADSREnvelope::PointAt(juce::Point<float> position) const
{
    int best = -1;
    float bestDistance = FLT_MAX;
    for (int i = 1; i <= 4; ++i)
    {
        const DraggablePoint& point = *mPoints[U(i)];
        if (!point.isVisible() || !point.isEnabled())
            continue;
        // Dots that coincide (no decay at full sustain) give the earlier stage: its drag takes
        // the later dot along and so frees it.
        const float d = PointCentre(i).toFloat().getDistanceFrom(position);
        // Strictly less, which lets the lower number win when two distances are equal.
        if (d < bestDistance)
        {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// Tells whether a position inside one point's box belongs to that point or to a nearer dot of an
// overlapping one. The position is in the point's own coordinates and is converted before
// comparing.
bool ADSREnvelope::TakesPointer(const DraggablePoint& point, int index, juce::Point<int> local) const
{
    return PointAt(getLocalPoint(&point, local).toFloat()) == index;
}

// Moves the point a slot governs, using what ComputeValue stored before. A time is laid on from
// the centre of the previous point, so a change in one stage has to move the later points as well:
// the cascade walks delay, attack, decay, release in that order. With a margin of 0 and lengths of
// 20, 30 and 40, the first three points land on 20, 50 and 90.
void ADSREnvelope::PlacePoints(int slot, bool cascade)
{
    // Levels count up from the bottom margin, the delay from the left one.
    const int h = getHeight() - mMargin;
    const auto placeX = [this](int i, int x) { mPoints[U(i)]->UpdateRelativePositionX(x); };
    const auto placeY = [this](int i, int y) { mPoints[U(i)]->UpdateRelativePositionY(y); };
    const auto pixels = [this](int s) { return Pixels(mValues[U(s)]); };
    switch (slot)
    {
    case kSustain:
        placeY(3, h - pixels(kSustain));
        break;
    case kDelay:
        placeX(1, mMargin + pixels(kDelay));
        if (cascade)
            PlacePoints(kAttack, cascade);
        break;
    case kAttack:
        placeX(2, PointCentre(1).x + pixels(kAttack));
        if (cascade)
            PlacePoints(kDecay, cascade);
        break;
    case kDecay:
        placeX(3, PointCentre(2).x + pixels(kDecay));
        if (cascade)
            PlacePoints(kRelease, cascade);
        break;
    case kRelease:
        // Added before the conversion, so that the two fractions are not dropped one by one: 10.6
        // + 5.6 gives 16, not 15.
        placeX(4, PointCentre(3).x + Pixels(mSustainWidth + mValues[U(kRelease)]));
        break;
    case kPeak:
        placeY(2, h - pixels(kPeak));
        break;
    case kInitialPeak:
        placeY(1, h - pixels(kInitialPeak));
        break;
    case kReleaseLevel:
        // The start of the curve shares the release level, so the envelope begins at the height
        // where it ends.
        placeY(0, h - pixels(kReleaseLevel));
        placeY(4, h - pixels(kReleaseLevel));
        break;
    default:
        break;
    }
    repaint();
}

void ADSREnvelope::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // The side of a point's box: 64 pixels at the reference height, 32 at half of it.
    const float s = 64.0f * h / static_cast<float>(mReferenceHeight);
    // Grown past the loaded height: the points stay where they are.
    if (s > 64.0f)
    {
        mSustainWidth = (w - 2.0f * static_cast<float>(mMargin)) * mSustainSize * (mHasDelay ? 0.25f : 1.0f / 3.0f);
        return;
    }
    // Half the widest a point draws itself (hovered, with its outline), rounded up.
    mMargin = mPointsInside ? static_cast<int>(std::ceil(s / 26.0f * (15.6f + 2.0f) / 2.0f)) : 0;
    // With a delay, a span of 400 and a size of 1, the sustain gets 100 pixels and leaves 300 for
    // the four stages, 75 at most for each.
    mSustainWidth = TimeSpan() * mSustainSize * (mHasDelay ? 0.25f : 1.0f / 3.0f);
    // The scale has to be settled before ComputeValue turns times into pixels. The result can be
    // ignored, since the loop below computes all bound slots anyway.
    FitTimeScale();
    // Sizes come before values: ComputeValue reads a point's height for the levels, and
    // PointCentre reads its width.
    for (auto& point : mPoints)
        point->setBounds(point->getX(), point->getY(), static_cast<int>(s), static_cast<int>(s));
    // The attack is the first slot and the delay comes after the other times, so the early
    // cascades work with lengths that are old or not set. The delay's own cascade then places the
    // whole chain again with the final values.
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        if (IsBound(slot))
            ComputeValue(slot);
        else if (slot == kPeak)
            mValues[U(slot)] = mPointsInside ? LevelSpan() : h - s / 2.0f;
        else if (mPointsInside)
            mValues[U(slot)] = mBipolar ? LevelSpan() / 2.0f : 0.0f;
        else
            mValues[U(slot)] = mBipolar ? h / 2.0f : 0.0f;
        PlacePoints(slot, true);
    }
    // No slot drives the horizontal place of the start point, so it is set here.
    mPoints[0]->UpdateRelativePositionX(mMargin);
    repaint();
}

void ADSREnvelope::UpdateViewFromModel(int32_t paramId)
{
    if (paramId == -1)
        return;
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (mRoleIds[U(slot)] == paramId)
        {
            // A value the view holds already (its own drag's, echoed after the release) changes
            // nothing. A time changed from elsewhere refits the scale; a point's own drag keeps it,
            // so the point stays under the pointer.
            if (!ComputeValue(slot))
                return;
            const bool time = slot == kDelay || slot == kAttack || slot == kDecay || slot == kRelease;
            // mGesture holds ids only between a press and its release, which is how a change made
            // by a drag is told from one made elsewhere. A new scale alters the length of all
            // stages, so placing this slot alone would not do.
            if (time && mGesture.empty() && FitTimeScale())
                RelayoutTimes();
            else
                PlacePoints(slot, true);
            return;
        }
}

// Computes all stage lengths before any point is placed, because the cascade that starts at the
// delay reads them all. An unbound stage is skipped by ComputeValue and keeps the value
// LayoutChildren gave it.
void ADSREnvelope::RelayoutTimes()
{
    for (const int slot : kTimeSlots)
        ComputeValue(slot);
    PlacePoints(kDelay, true);
}

void ADSREnvelope::UpdateAfterChildrenLoading()
{
    for (auto& point : mPoints)
        point->ApplyOwnerLook(*this);
    if (mSustainStyle == kSustainImage && !mDisplayImage)
    {
        // Only the sustain point shows the picture.
        mDisplayImage = true;
        mPoints[3]->ApplyOwnerLook(*this);
        mDisplayImage = false;
    }
    // The height at loading is the 1:1 size that point boxes, stroke widths and the scale's font
    // are measured against. It is at least 1 because layout and painting divide by it, and it is
    // set before LayoutChildren runs below.
    mReferenceHeight = std::max(1, getHeight());
    // Set before the next calls, since both EmitLastPointPosition and ApplyPointVisibility go by
    // it.
    mStatus = 3;
    toFront(false);
    EmitLastPointPosition();
    ApplyPointVisibility();
    repaint();
    LayoutChildren();
}

void ADSREnvelope::ApplyPointVisibility()
{
    for (auto& point : mPoints)
    {
        point->setVisible(mStatus == 3);
        point->setEnabled(mStatus == 3);
    }
    // The loop shows all points alike, so the start point, which is never dragged, has to be
    // hidden again.
    mPoints[0]->setVisible(false);
    if (!mHasDelay)
        mPoints[1]->setVisible(false);
}

// Status 0 sends the view behind its siblings and draws it in the default colour without a fill. 1
// is drawn faint, 2 in the highlight colour, and 3 is the one being edited, with its points shown.
// 3 also announces the last point's position.
void ADSREnvelope::SetStatus(int status)
{
    mStatus = status;
    if (status == 0)
        toBack();
    else
        toFront(false);
    if (status == 3)
        EmitLastPointPosition();
    ApplyPointVisibility();
    repaint();
}

void ADSREnvelope::EmitLastPointPosition()
{
    if ((mStatus != 2 && mStatus != 3) || !isVisible())
        return;
    const juce::Component* parent = getParentComponent();
    const DraggablePoint& last = *mPoints[4];
    // What listeners get while the last point has no usable place, at the left edge or under a
    // parent without width. Otherwise it is the point's right edge as a share of the parent's
    // width: x 250 and width 50 in a parent of 400 give 0.75.
    double position = 0.3;
    if (last.getX() > 0 && parent != nullptr && parent->getWidth() > 0)
        position = static_cast<double>(last.getX() + last.getWidth()) / static_cast<double>(parent->getWidth());
    mSendLastPtPosition(position);
}

// The same share for a caller that asks directly. Where the signal would carry 0.3 or not be sent
// at all, this gives 0.
float ADSREnvelope::GetLastPointPosition()
{
    const juce::Component* parent = getParentComponent();
    const DraggablePoint& last = *mPoints[4];
    if ((mStatus == 2 || mStatus == 3) && isVisible() && last.getX() > 0 && parent != nullptr && parent->getWidth() > 0)
        return static_cast<float>(last.getX() + last.getWidth()) / static_cast<float>(parent->getWidth());
    return 0.0f;
}

// Hands out points 1 to 4, which the view keeps owning; 0, the start point, and numbers out of
// range give null.
juce::Component* ADSREnvelope::GetItem(int index)
{
    return index >= 1 && index <= 4 ? mPoints[U(index)].get() : nullptr;
}

// The view takes the mouse only at status 3 and only where a point's box lies; elsewhere clicks go
// on to what is stacked behind it.
bool ADSREnvelope::hitTest(int x, int y)
{
    if (mStatus != 3)
        return false;
    for (const auto& point : mPoints)
        if (point->getBounds().contains(x, y))
            return true;
    return false;
}

juce::Colour ADSREnvelope::LineColour() const
{
    // The disabled colour goes before the status, but a fully transparent one counts as not set,
    // or the line would vanish.
    const juce::Colour disabled = GetDisabledOverlayColour();
    if (!isEnabled() && disabled.getAlpha() != 0)
        return disabled;
    switch (mStatus)
    {
    case 1:
        return GetForegroundColour().withAlpha(0.3f);
    case 2:
        return mHighlightColour.withAlpha(0.6f);
    case 3:
        return GetForegroundColour();
    default:
        return mDefaultColour;
    }
}

float ADSREnvelope::CurveOf(int slot, bool fakeWhenUnbound) const
{
    if (IsBound(slot))
        return mValues[U(slot)];
    return fakeWhenUnbound ? mFakeCurve : 0.0f;
}

juce::Path ADSREnvelope::BuildEnvelopePath() const
{
    juce::Path path;
    const juce::Point<int> start = PointCentre(0);
    path.startNewSubPath(start.toFloat());
    // Draws one stage from the path's current end to a point, with a vertex for each whole pixel.
    // The height follows (exp(c * f) - 1) / (exp(c) - 1), where f runs from 0 to 1: a positive c
    // starts slowly, so c = 2 has covered only 0.27 of the way at half time, and a negative c
    // starts fast.
    const auto segment = [&path](juce::Point<int> to, float c) {
        const juce::Point<float> from = path.getCurrentPosition();
        const float x0 = from.x;
        const float y0 = from.y;
        const float x1 = static_cast<float>(to.x);
        const float y1 = static_cast<float>(to.y);
        // A curve of 0 would divide by zero below, and a stage without length has no pixels to
        // step through, so both become one straight line.
        if (c == 0.0f || x1 - x0 <= 0.0f)
        {
            path.lineTo(x1, y1);
            return;
        }
        const float span = x1 - x0;
        const float e = std::exp(c) - 1.0f;
        const int steps = static_cast<int>(span);
        for (int j = 1; j <= steps; ++j)
        {
            const float f = static_cast<float>(j) / span;
            path.lineTo(x0 + static_cast<float>(j), y0 + (y1 - y0) * (std::exp(c * f) - 1.0f) / e);
        }
    };
    segment(PointCentre(1), 0.0f);
    segment(PointCentre(2), CurveOf(kAttackCurve, false));
    segment(PointCentre(3), CurveOf(kDecayCurve, true));
    // The release segment starts at the path's current end, so adding this line is enough to make
    // it begin after the sustain.
    if (mSustainStyle == kSustainLine)
    {
        const juce::Point<int> sustain = PointCentre(3);
        path.lineTo(static_cast<float>(sustain.x) + mSustainWidth, static_cast<float>(sustain.y));
    }
    segment(PointCentre(4), CurveOf(kReleaseCurve, true));
    return path;
}

bool ADSREnvelope::PhaseMarkerCentre(juce::Point<float>& centre) const
{
    const float phase = mValues[U(kCurrentPhase)];
    // The range test also turns away 0, NaN and the FLT_MAX of a value not computed yet, so the
    // conversion to int below stays in range.
    if (!IsBound(kCurrentPhase) || !(phase >= 1.0f && phase < 6.0f))
        return false;
    const int st = static_cast<int>(phase);
    int a = 0;
    int b = 1;
    float c = 0.0f;
    float o = 0.0f;
    // a and b are the points the phase runs between and c its curve: 1 is the delay, 2 the attack,
    // 3 the decay, 4 the sustain, which holds the marker on point 3, and 5 the release.
    switch (st)
    {
    case 1:
        break;
    case 2:
        a = 1, b = 2, c = CurveOf(kAttackCurve, false);
        break;
    case 3:
        a = 2, b = 3, c = CurveOf(kDecayCurve, true);
        break;
    case 4:
        a = 3, b = 3;
        break;
    default:
        a = 3, b = 4, c = CurveOf(kReleaseCurve, true);
        // With a sustain line the release starts at the end of that line, not at point 3.
        o = mSustainStyle == kSustainLine ? mSustainWidth : 0.0f;
        break;
    }
    const float w = IsBound(kPhasePosition) ? mValues[U(kPhasePosition)] : 0.0f;
    const juce::Point<float> pa = PointCentre(a).toFloat();
    const juce::Point<float> pb = PointCentre(b).toFloat();
    // From x 100 to 200 with an offset of 20, half of the phase gives (200 - 100 - 20) * 0.5 + 100
    // + 20 = 160. The height uses the same formula as BuildEnvelopePath, which keeps the marker on
    // the drawn curve.
    centre.x = (pb.x - pa.x - o) * w + pa.x + o;
    centre.y = c == 0.0f ? pa.y + (pb.y - pa.y) * w : pa.y + (std::exp(w * c) - 1.0f) * (pb.y - pa.y) / (std::exp(c) - 1.0f);
    return true;
}

void ADSREnvelope::PaintBackground(juce::Graphics& g)
{
    const float h = static_cast<float>(getHeight());
    const float s = h / static_cast<float>(mReferenceHeight);
    if (GetBackgroundColour().getAlpha() != 0)
        g.fillAll(GetBackgroundColour());
    // Painted before the curve, so that the grid lies behind the fill and the line.
    if (UsesTimeScale() && mStatus == 3)
        PaintTimeScale(g);
    const juce::Colour line = LineColour();
    const juce::Path path = BuildEnvelopePath();
    if (mFillBelow && mStatus >= 1 && mStatus <= 3)
    {
        // A copy, because closing it along the bottom edge must not add those edges to the path
        // that is stroked below.
        juce::Path fill(path);
        fill.lineTo(static_cast<float>(PointCentre(4).x), h);
        fill.lineTo(0.0f, h);
        fill.closeSubPath();
        const juce::Colour base = mStatus == 2 ? mHighlightColour : GetForegroundColour();
        const float a = mPrettyAlpha ? 0.3f : (mStatus == 3 ? 0.1f : 0.2f);
        if (mPrettyAlpha)
            g.setGradientFill(juce::ColourGradient(base.withAlpha(a), 0.0f, 0.0f, base.withAlpha(0.0f), 0.0f, 0.9f * h, false));
        else
            g.setColour(base.withAlpha(a));
        g.fillPath(fill);
    }
    if (mStatus == 3 && mDrawGlow)
        VLookAndFeel::GetInstance()->StrokePathWithGlow(g, path, 4.0f * s, 32.0f * s, line);
    else
    {
        g.setColour(line);
        g.strokePath(path, juce::PathStrokeType(4.0f * s, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
    juce::Point<float> marker;
    if (PhaseMarkerCentre(marker))
    {
        juce::Colour colour = mStatus == 2 ? mHighlightColour : GetForegroundColour();
        if (mStatus != 3)
            colour = ScaledAlpha(colour, 0.4f);
        const float d = 25.6f * s;
        g.setColour(colour);
        g.fillEllipse(marker.x - d / 2.0f, marker.y - d / 2.0f, d, d);
    }
}

// Computes the grid lines and labels without painting anything. The result is empty when there is
// no scale or no room for it. It reads the point positions, so these have to be placed first.
ADSREnvelope::TimeScale ADSREnvelope::LayOutTimeScale() const
{
    TimeScale scale;
    const float step = GetScaleStepMs();
    const float px = PixelsPerMs();
    if (!(step > 0.0f) || !(px > 0.0f))
        return scale;
    // Decided once from the step, so that one scale does not mix seconds and milliseconds.
    const bool seconds = step >= 1000.0f;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float margin = static_cast<float>(mMargin);
    const float bottom = h - margin;
    scale.mFont = GetCurrentFont().withHeight(std::max(9.0f, 14.0f * h / static_cast<float>(mReferenceHeight)));
    const float labelHeight = scale.mFont.getHeight();
    // The labels sit in the margins, under the shape or, where a dot covers that place, over it;
    // without room there, just above the base line.
    std::vector<float> rows;
    // With a margin of 22 and a label height of 14, the 8 spare pixels are split, 4 on each side.
    // The first row is preferred, the second is the way out.
    if (margin >= labelHeight + 2.0f)
        rows = {bottom + (margin - labelHeight) / 2.0f, (margin - labelHeight) / 2.0f};
    else
        rows = {bottom - labelHeight - 2.0f};
    // What a label must not cover: the shown dots at their largest and the stroked line.
    struct Dot
    {
        juce::Point<float> mCentre;
        float mRadius;
    };
    std::vector<Dot> dots;
    for (int i = 1; i <= 4; ++i)
        if (mPoints[U(i)]->isVisible())
            dots.push_back({PointCentre(i).toFloat(),
                            (DraggablePoint::kLargeDiameter + 2.0f) / 2.0f * static_cast<float>(mPoints[U(i)]->getHeight()) /
                                static_cast<float>(DraggablePoint::kBaseSize)});
    std::vector<juce::Line<float>> pieces;
    const juce::Path path = BuildEnvelopePath();
    // The curve is cut into straight pieces because the test below needs lines to intersect with a
    // rectangle.
    for (juce::PathFlatteningIterator it(path, {}, 0.5f); it.next();)
        pieces.emplace_back(it.x1, it.y1, it.x2, it.y2);
    const auto clear = [&](juce::Rectangle<float> r) {
        // Widened by 2 pixels on both sides, so that neighbouring labels keep a gap.
        for (const TimeScale::Label& other : scale.mLabels)
            if (other.mBounds.expanded(2.0f, 0.0f).intersects(r))
                return false;
        for (const Dot& dot : dots)
        {
            // The place in the label nearest to the dot's centre. A centre inside the label yields
            // itself, at distance 0, and so counts as covered.
            const juce::Point<float> nearest(std::clamp(dot.mCentre.x, r.getX(), r.getRight()),
                                             std::clamp(dot.mCentre.y, r.getY(), r.getBottom()));
            if (nearest.getDistanceFrom(dot.mCentre) <= dot.mRadius)
                return false;
        }
        const juce::Rectangle<float> stroke = r.expanded(2.0f);
        return std::none_of(pieces.begin(), pieces.end(), [&](const juce::Line<float>& l) { return stroke.intersects(l); });
    };
    // The times before the sustain count from the start ("1 ms"), the release's from the
    // sustain's end ("+1 ms"): two counts, which must not read alike.
    const auto ticks = [&](float from, float to, bool release) {
        for (int k = 0;; ++k)
        {
            // Multiplied from the tick number and not summed up, so rounding errors do not pile up
            // along the scale.
            const float t = static_cast<float>(k) * step;
            const float x = from + t * px;
            // Half a pixel of tolerance keeps a tick that rounding put just past the end. The cap
            // on k bounds the loop when the step is tiny against the span.
            if (x > to + 0.5f || k > 200)
                break;
            scale.mLines.push_back(juce::Rectangle<float>(std::round(x), margin, 1.0f, bottom - margin));
            // The release's zero tick keeps its line but gets no label, which would read "+0".
            if (k == 0 && release)
                continue;
            const juce::String label = (release ? "+" : "") + AdsrScaleLabel(t, seconds);
            const float width = static_cast<float>(scale.mFont.getStringWidth(label)) + 2.0f;
            if (x + 3.0f + width > w - margin)
                continue;
            // The first row with room is taken. If none has any, the tick stays a line without a
            // label.
            for (const float y : rows)
            {
                const juce::Rectangle<float> bounds(x + 3.0f, y, width, labelHeight);
                if (clear(bounds))
                {
                    scale.mLabels.push_back({label, bounds});
                    break;
                }
            }
        }
    };
    const float start = static_cast<float>(PointCentre(1).x);
    const float sustain = static_cast<float>(PointCentre(3).x);
    // Placed first, so these labels win the room over those of the release. The sustain's width
    // belongs to neither count, as it stands for no time.
    ticks(margin, std::max(sustain, start), false);
    ticks(sustain + mSustainWidth, w - margin, true);
    return scale;
}

void ADSREnvelope::PaintTimeScale(juce::Graphics& g) const
{
    const TimeScale scale = LayOutTimeScale();
    g.setColour(GetTextColour().withMultipliedAlpha(0.16f));
    for (const juce::Rectangle<float>& line : scale.mLines)
        g.fillRect(line);
    g.setFont(scale.mFont);
    g.setColour(GetTextColour().withMultipliedAlpha(0.85f));
    for (const TimeScale::Label& label : scale.mLabels)
        g.drawText(label.mText, label.mBounds, juce::Justification::centredLeft, false);
}

// Negative and unbound slots are ignored, so callers can pass entries of the slot tables
// unchecked. The value must already be normalized. The signal goes out whether or not the write is
// final.
void ADSREnvelope::Write(int slot, float value, bool final)
{
    if (slot < 0 || !IsBound(slot))
        return;
    const int32_t id = mRoleIds[U(slot)];
    SetParamNormalizedValue(id, value, final);
    if (auto* signal = GetValueChangedWithIdSignal())
        (*signal)(id, value);
}

// Has to cover whatever PointDragged may write for this point. The following stage is included as
// soon as shift dragging is enabled, because shift can be pressed in the middle of a drag. An id
// is listed once even when two slots share it, so it gets one BeginEdit and one EndEdit.
std::vector<int32_t> ADSREnvelope::GestureIds(int index) const
{
    std::vector<int32_t> ids;
    const auto add = [&](int slot) {
        if (slot >= 0 && IsBound(slot))
        {
            const int32_t id = mRoleIds[U(slot)];
            if (std::find(ids.begin(), ids.end(), id) == ids.end())
                ids.push_back(id);
        }
    };
    if (index < 1 || index > 4)
        return ids;
    add(kStageSlot[index]);
    add(kLevelSlot[index]);
    if (mShiftDragEnable)
        add(kNextStageSlot[index]);
    return ids;
}

void ADSREnvelope::PointPressed(DraggablePoint&, int pressed, juce::Point<int>, const juce::MouseEvent& e)
{
    if (pressed < 1 || pressed > 4)
        return;
    // Points close together overlap with their hit boxes: the press takes the point whose dot
    // is nearest, not the one drawn last.
    int index = pressed;
    const int nearest = PointAt(e.getEventRelativeTo(this).position);
    if (nearest >= 1)
        index = nearest;
    mDragIndex = index;
    // The drag events still come from the pressed point, so their positions have to be moved over
    // to the chosen one. With centres at 100 and 110 the offset is 10.
    mDragOffset = PointCentre(index) - PointCentre(pressed);
    if (IsBound(kEditedPoint))
    {
        // Points 1 to 4 become 0, 1/3, 2/3 and 1, four evenly spaced values; the signal carries
        // the index 0 to 3.
        SetParamNormalizedValue(mRoleIds[U(kEditedPoint)], static_cast<float>(index - 1) * (1.0f / 3.0f), false);
        if (auto* signal = GetDiscreteValueChangedSignal())
            (*signal)(index - 1);
    }
    // From here on the state at the press is kept, since points and scale may change during the
    // drag, and measuring against moving references would add the same movement again.
    mPreviousCentreX = PointCentre(index - 1).x;
    mPressPixelsPerMs = UsesTimeScale() ? PixelsPerMs() : 0.0f;
    if (mPressPixelsPerMs > 0.0f && IsBound(kStageSlot[index]))
    {
        DeclarativeUI::IParameterController* controller = GetController(mRoleIds[U(kStageSlot[index])]);
        mPressMs = std::max(0.0f, controller->GetValueMapping().ToPlain(controller->GetNormalizedValue()));
        const float limit = static_cast<float>(getWidth() - mMargin) - LaterStagesPixels(index);
        // The time at which the later stages would reach the right margin. Pressed at 100 ms with
        // 1 pixel per millisecond, the centre at 200 and the limit at 250, it is 150 ms.
        mPressLimitMs = mPressMs + std::max(0.0f, limit - static_cast<float>(PointCentre(index).x)) / mPressPixelsPerMs;
    }
    {
        const float stage = (TimeSpan() - mSustainWidth) / (mHasDelay ? 4.0f : 3.0f);
        const int slot = kStageSlot[index];
        // The stage's length as a part of its longest, from 0 to 1: the base that the slowed-down
        // drag adds to. A value not computed yet counts as 0.
        mPressFraction = stage > 0.0f && IsBound(slot) && mValues[U(slot)] < FLT_MAX
                             ? std::clamp(mValues[U(slot)] / stage, 0.0f, 1.0f)
                             : 0.0f;
    }
    // One host gesture per parameter the drag may write, closed on release.
    for (const int32_t id : mGesture)
        GetController(id)->EndEdit();
    // A gesture left open by an earlier press was ended just above; overwriting the list first
    // would lose the ids still to be closed.
    mGesture = GestureIds(index);
    for (const int32_t id : mGesture)
        GetController(id)->BeginEdit();
}

// Finds a stage time and a level from the pointer and writes both. The time comes in one of three
// ways: on a time scale as milliseconds since the press, with mTimeDragPixels as a slowed-down
// fraction, otherwise from the point's place within its stage. With shift the following stage is
// written too and takes up what this one gives or loses, so the next point stays put.
void ADSREnvelope::PointDragged(DraggablePoint&, int i, juce::Point<int> pos, const juce::MouseEvent& e)
{
    if (i < 1 || i > 4)
        return;
    if (mDragIndex >= 1)
    {
        // From here on the point chosen at the press is meant, in its own position, kept within
        // the view.
        i = mDragIndex;
        pos = {std::clamp(pos.x + mDragOffset.x, 0, getWidth()), std::clamp(pos.y + mDragOffset.y, 0, getHeight())};
    }
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float k = mHasDelay ? 4.0f : 3.0f;
    const float stage = (TimeSpan() - mSustainWidth) / k;
    const int g = static_cast<int>(stage);
    const bool scaled = UsesTimeScale() && PixelsPerMs() > 0.0f;
    // On a time scale every point keeps its own stage: shift does not trade times.
    const bool shift = mShiftDragEnable && e.mods.isShiftDown() && !scaled;
    const int prevCentre = PointCentre(i - 1).x;
    // The release begins after the sustain line, so that width must not be counted as release
    // time.
    const float dTime = i == 4 && mSustainStyle == kSustainLine ? mSustainWidth : 0.0f;
    int limit = getWidth() - mMargin;
    if (shift && i <= 3)
        limit = PointCentre(i + 1).x;
    int x = 0;
    if (scaled)
    {
        // The point goes where the pointer is, and the stages after it stay in view.
        limit = std::max(prevCentre, juce::roundToInt(static_cast<float>(getWidth() - mMargin) - LaterStagesPixels(i)));
        // The limit was raised to at least the previous point, because std::clamp needs its bounds
        // in order.
        x = std::clamp(pos.x, prevCentre, limit);
    }
    else if (mTimeDragPixels > 0.0f)
    {
        // Relative and slowed down: a small view would otherwise put a whole time range into a
        // few dozen pixels.
        const float dx = e.position.x - e.mouseDownPosition.x;
        // With 400 pixels for a whole range and a start at 0.5, moving 100 pixels to the right
        // gives 0.75.
        const float fraction = std::clamp(mPressFraction + dx / mTimeDragPixels, 0.0f, 1.0f);
        x = mPreviousCentreX + juce::roundToInt(dTime + fraction * stage);
        if (shift)
            x = x >= limit ? limit : std::max(x, prevCentre);
    }
    else
        x = pos.x >= limit ? limit : std::max(pos.x, prevCentre);
    if (shift)
    {
        // No stage may grow longer than g pixels. The lower bound keeps the following stage within
        // that length, the upper bound this one; the release has no stage after it and needs only
        // the upper.
        int lo = mMargin;
        int hi = getWidth() - mMargin;
        switch (i)
        {
        case 1:
            lo = PointCentre(2).x - g, hi = g;
            break;
        case 2:
            lo = PointCentre(3).x - g, hi = PointCentre(1).x + g;
            break;
        case 3:
            lo = PointCentre(4).x - g, hi = PointCentre(2).x + g;
            break;
        default:
            lo = PointCentre(3).x, hi = PointCentre(3).x + g;
            break;
        }
        lo = std::clamp(lo, mMargin, getWidth() - mMargin);
        hi = std::clamp(hi, mMargin, getWidth() - mMargin);
        // When lo lies above hi the upper bound wins, a case in which std::clamp would be
        // undefined.
        x = x >= hi ? hi : std::max(x, lo);
    }
    const float d = dTime;
    // Back from pixels to a fraction of the longest stage. With point 3 at 200, a sustain line of
    // 50, a stage of 100 and x at 300, the release gets (100 - 50) / 100 = 0.5.
    float l = stage > 0.0f ? std::clamp((static_cast<float>(x - mPreviousCentreX) - d) / stage, 0.0f, 1.0f) : 0.0f;
    // Unrounded, so a slow drag moves the time in steps finer than a pixel of the stage.
    if (mTimeDragPixels > 0.0f && !shift)
        l = std::clamp(mPressFraction + (e.position.x - e.mouseDownPosition.x) / mTimeDragPixels, 0.0f, 1.0f);
    float f = 0.0f;
    if (shift)
    {
        const float next = i == 4 ? w : static_cast<float>(PointCentre(i + 1).x);
        // What is left for the following stage: with the next point at 200, x at 150 and a stage
        // of 100 it is 0.5.
        f = stage > 0.0f ? std::clamp((next - static_cast<float>(x) - d) / stage, 0.0f, 1.0f) : 0.0f;
    }
    SetDragInfo(static_cast<int>(static_cast<float>(prevCentre) + w * 0.25f * l), i, e);
    if (mUsingRates)
    {
        // A high rate is a short time, so the fractions are mirrored, matching the reversal in
        // ComputeValue.
        l = 1.0f - l;
        f = 1.0f - f;
    }
    const float ph = static_cast<float>(mPoints[U(i)]->getHeight());
    const float q = mBipolar ? ph : ph / 2.0f;
    const float m = mBipolar ? ph / 2.0f : 0.0f;
    // The inverse of the level in ComputeValue. For a height of 100 and a point of 20, y 10 gives
    // 90 / 90 = 1, and when bipolar y 50 gives 40 / 80 = 0.5. The pointer may leave the range,
    // hence the clamp.
    float v = h - q > 0.0f ? std::clamp((h - static_cast<float>(pos.y) - m) / (h - q), 0.0f, 1.0f) : 0.0f;
    if (mPointsInside)
        v = LevelSpan() > 0.0f
                ? std::clamp((h - static_cast<float>(mMargin) - static_cast<float>(pos.y)) / LevelSpan(), 0.0f, 1.0f)
                : 0.0f;
    const int stageSlot = kStageSlot[i];
    const int nextSlot = kNextStageSlot[i];
    const auto timeValue = [this](int slot, float fraction) {
        // With linear time the fraction is a share of the longest plain time and goes back through
        // the mapping; otherwise it is already the normalized value.
        return mLinearTime ? Normalize(slot, fraction * DisplayMax(slot)) : fraction;
    };
    if (scaled && IsBound(stageSlot) && mPressPixelsPerMs > 0.0f)
    {
        // At the press's scale the time follows the pointer; pushed past the view's edge it
        // doubles every 30 pixels and the view widens its scale to keep the envelope in sight.
        const juce::MouseEvent own = e.getEventRelativeTo(this);
        float ms = mPressMs + (own.position.x - own.mouseDownPosition.x) / mPressPixelsPerMs;
        const float over = (ms - mPressLimitMs) * mPressPixelsPerMs;
        // With a limit of 150 ms, 30 pixels past the edge give 150 + 150 * (2 - 1) = 300 and 60
        // pixels give 600. The cap at 600 pixels holds the power at 2 to the 20th, so the result
        // stays finite.
        if (over > 0.0f)
            ms = mPressLimitMs + std::max(mPressLimitMs, 1.0f) * (std::exp2(std::min(over, 600.0f) / 30.0f) - 1.0f);
        Write(stageSlot, std::clamp(Normalize(stageSlot, std::max(0.0f, ms)), 0.0f, 1.0f), true);
        Write(kLevelSlot[i], v, true);
        // Comes after the write, because the fit sums the times held by the controllers. It may
        // only widen here: a shrinking scale would pull the point away from the pointer.
        if (FitTimeScale(true))
            RelayoutTimes();
        NotifyListeners([this, &e](DeclarativeUI::ISmartComponentListener* listener) { listener->onSmartComponentMouseDrag(this, e); });
        return;
    }
    if (shift && nextSlot >= 0)
    {
        Write(nextSlot, timeValue(nextSlot, f), false);
        // Stores the new length at once, so a later echo of this write finds nothing changed and
        // starts no cascade that would move the following points.
        ComputeValue(nextSlot);
    }
    if (IsBound(stageSlot))
    {
        // Not final for points 1 to 3 under shift, where the time is half of a trade with the next
        // stage.
        Write(stageSlot, timeValue(stageSlot, l), i == 4 || !shift);
        if (shift && i <= 3)
        {
            ComputeValue(stageSlot);
            const int centre = i == 1 ? Pixels(mValues[U(kDelay)]) : PointCentre(i - 1).x + Pixels(mValues[U(stageSlot)]);
            // Only this point moves, without a cascade: the following stage has already taken up
            // the difference, so the points after it are where they belong.
            mPoints[U(i)]->UpdateRelativePositionX(centre);
            repaint();
        }
    }
    Write(kLevelSlot[i], v, true);
    NotifyListeners([this, &e](DeclarativeUI::ISmartComponentListener* listener) { listener->onSmartComponentMouseDrag(this, e); });
}

void ADSREnvelope::PointReleased(DraggablePoint&, int index, juce::Point<int>, const juce::MouseEvent& e)
{
    if (index < 1)
        return;
    for (const int32_t id : mGesture)
        GetController(id)->EndEdit();
    // An empty list lets UpdateViewFromModel refit the scale again when a time changes from
    // elsewhere. The edits were ended first, as the ids are needed for that.
    mGesture.clear();
    // Without a chosen point PointDragged uses the index it is given.
    mDragIndex = -1;
    // The scale stays the one the drag was made on: refitted now, it would move the point away
    // from the pointer, and the next press would find another point or none there.
    NotifyListeners([this, &e](DeclarativeUI::ISmartComponentListener* listener) { listener->onSmartComponentMouseUp(this, e); });
}
}
