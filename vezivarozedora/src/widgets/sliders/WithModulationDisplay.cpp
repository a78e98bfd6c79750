/*
 * Adds a modulation amount to a slider's painting, dragging and MIDI-learn list, on top of the
 * feedback inherited from WithFeedback. Init finds the amount and activation parameters by title,
 * and mAssignMode then decides whether the amount is drawn and edited at all. InterceptMouseEvent
 * swaps the amount's id into a gesture, and GetMouseSensitivity and ComputeDraggedValue recognise
 * that id and decline others. The amount is normalized with 0.5 as no modulation, and the
 * HasModulation signal reports whether there is one to show.
 */
#include "vezivarozedora/src/widgets/sliders/WithModulationDisplay.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "vezivarozedora/src/widgets/sliders/SliderViewAttributes.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
namespace
{
constexpr const char* kGuiChannel = "gui";
constexpr const char* kColour = "mod-color";
constexpr const char* kInactiveColour = "mod-inactive-color";
constexpr const char* kNoAmountColour = "mod-no-amount-color";
constexpr const char* kHoverColour = "mod-hover-color";
constexpr const char* kAmountClick = "mod-amount-click";
constexpr const char* kBaseClick = "mod-base-click";
constexpr const char* kReverse = "mod-reverse";
constexpr const char* kRangeMultiplier = "mod-range-multiplier";
constexpr const char* kDeadZone = "mod-dead-zone";
constexpr const char* kShowEmpty = "show-empty-amount";
constexpr const char* kDestIndexAsOffset = "use-dest-index-as-feedback-offset";
constexpr const char* kAssignAlwaysOn = "mod-assign-always-on";

// Every bit of the set is held.
bool Holds(int modifiers, int set)
{
    // An empty set counts as held whatever the modifiers are, which is how the default amount
    // click of 0 matches a plain press.
    return (modifiers & set) == set;
}
}

WithModulationDisplay::WithModulationDisplay()
    : mHasModulation(std::make_unique<DeclarativeUI::SignalOf<DeclarativeUI::e_void_int>>())
{
}

WithModulationDisplay::~WithModulationDisplay() = default;

void WithModulationDisplay::RegisterAttributes(AttributeTable& table)
{
    using Self = WithModulationDisplay;
    using Kind = AttributeKind;
    WithFeedback::RegisterAttributes(table);
    table.Add(kColour, MemberAttribute(kColour, Kind::Colour, juce::Colour(0xFFE88723u), &Self::mAmountColour));
    table.Add(kInactiveColour,
              MemberAttribute(kInactiveColour, Kind::Colour, juce::Colour(0xFFA0A0A0u), &Self::mInactiveColour));
    table.Add(kNoAmountColour,
              MemberAttribute(kNoAmountColour, Kind::Colour, juce::Colour(0xFFA0A0A0u), &Self::mNoAmountColour));
    table.Add(kHoverColour,
              MemberAttribute(kHoverColour, Kind::Colour, juce::Colour(0x00FFFFFFu), &Self::mHoverColour));
    // The modifier sets are stored as Int attributes but written as text, so the default parser is
    // replaced by the one for modifier names.
    const auto modifiers = [&table](const char* name, int defaultValue, int Self::*member) {
        AttributeInfo info = MemberAttribute(name, Kind::Int, defaultValue, member);
        info.parser = [](const std::string& text, const std::string&) {
            return AttributeValue(ISlider::ParseMouseModifiers(text));
        };
        table.Add(name, std::move(info));
    };
    modifiers(kAmountClick, 0, &Self::mAmountClick);
    modifiers(kBaseClick, juce::ModifierKeys::shiftModifier, &Self::mBaseClick);
    table.Add(kReverse, MemberAttribute(kReverse, Kind::Bool, false, &Self::mReverseAmount));
    table.Add(kRangeMultiplier, MemberAttribute(kRangeMultiplier, Kind::Float, 1.0f, &Self::mRangeMultiplier));
    table.Add(kDeadZone, MemberAttribute(kDeadZone, Kind::Float, 0.075f, &Self::mDeadZone));
    table.Add(kShowEmpty, MemberAttribute(kShowEmpty, Kind::Bool, false, &Self::mShowEmptyAmount));
    table.Add(kDestIndexAsOffset, MemberAttribute(kDestIndexAsOffset, Kind::Bool, false, &Self::mDestIndexAsOffset));
    table.Add(kAssignAlwaysOn, MemberAttribute(kAssignAlwaysOn, Kind::Bool, false, &Self::mAssignAlwaysOn));
}

void WithModulationDisplay::Init(const Node* element, const std::string& title, XMLReadContext& context,
                                 const DeclarativeUI::ParametersAttributes& parameters)
{
    WithFeedback::Init(element, title, context, parameters);
    const SliderViewAttributes a(element, context);
    // Each read passes the member's present value as the fallback, so an absent attribute leaves
    // it as it was.
    mAmountColour = a.Colour(kColour, mAmountColour);
    mInactiveColour = a.Colour(kInactiveColour, mInactiveColour);
    mNoAmountColour = a.Colour(kNoAmountColour, mNoAmountColour);
    mHoverColour = a.Colour(kHoverColour, mHoverColour);
    mAmountClick = ISlider::ReadMouseModifiersAttribute(kAmountClick, element, a.GetStyle(), context, mAmountClick);
    mBaseClick = ISlider::ReadMouseModifiersAttribute(kBaseClick, element, a.GetStyle(), context, mBaseClick);
    // Positions index the slider's parameter list and -1 means not found. The amount is mandatory,
    // while a missing activation parameter is accepted and later counts as activated.
    mAmountPosition = FindTitledParam(parameters, kAmountTitle);
    if (mAmountPosition == -1)
        VELMORA_THROW("(" + title + ") : WithModulationDisplay requires a multiple-param with title \"" + kAmountTitle +
                      "\" ");
    mActivatedPosition = FindTitledParam(parameters, kActivatedTitle);
    mReverseAmount = a.Bool(kReverse, mReverseAmount);
    mRangeMultiplier = a.Float(kRangeMultiplier, mRangeMultiplier);
    mDeadZone = a.Float(kDeadZone, mDeadZone);
    mShowEmptyAmount = a.Bool(kShowEmpty, mShowEmptyAmount);
    mDestIndexAsOffset = a.Bool(kDestIndexAsOffset, mDestIndexAsOffset);
    mAssignAlwaysOn = a.Bool(kAssignAlwaysOn, mAssignAlwaysOn);
    ISlider& slider = GetSlider();
    // The slider is given a plain pointer; the signal itself stays owned by mHasModulation.
    slider.RegisterSignal("HasModulation", mHasModulation.get());
    slider.RegisterSlot<DeclarativeUI::e_void_string>(
        "SetModColor", [this](const std::string& text) { SetColourFromText("SetModColor", text, mAmountColour); });
    slider.RegisterSlot<DeclarativeUI::e_void_string>(
        "SetModHoverColor", [this](const std::string& text) { SetColourFromText("SetModHoverColor", text, mHoverColour); });
    // The polarity is remembered even outside assign mode, where no span is on screen and a
    // repaint would change nothing.
    slider.RegisterSlot<DeclarativeUI::e_void_void>("SetAmountUnipolar", [this] {
        mBipolar = false;
        if (mAssignMode)
            GetSlider().repaint();
    });
    slider.RegisterSlot<DeclarativeUI::e_void_void>("SetAmountBipolar", [this] {
        mBipolar = true;
        if (mAssignMode)
            GetSlider().repaint();
    });
    // Comes last because switching the mode reads the amount through mAmountPosition and emits
    // HasModulation, so both must be set up by now.
    if (mAssignAlwaysOn != mAssignMode)
        SetAssignMode(mAssignAlwaysOn);
}

void WithModulationDisplay::SetColourFromText(const std::string& slot, const std::string& text, juce::Colour& colour)
{
    // A slot must not throw into the signal that called it: an unreadable colour is reported and
    // the span keeps its own.
    uint32_t argb = 0;
    if (!ReadHexColour(text, argb))
    {
        CLog::GetInstance()->Log(kGuiChannel, CLog::kError, GetSlider().getName().toStdString(), ": ", slot,
                                 ": colour '", text, "' unreadable; kept");
        return;
    }
    colour = juce::Colour(argb);
    if (mAssignMode)
        GetSlider().repaint();
}

int32_t WithModulationDisplay::AmountParamId()
{
    return mAmountPosition == -1 ? -1 : GetSlider().GetParamIdFromIdx(mAmountPosition);
}

float WithModulationDisplay::AmountValue()
{
    return GetSlider().GetViewValue(AmountParamId());
}

bool WithModulationDisplay::IsActivated()
{
    // The activation parameter acts as a switch: above 0.5 is on.
    return mActivatedPosition == -1 || GetSlider().GetViewValue(GetSlider().GetParamIdFromIdx(mActivatedPosition)) > 0.5f;
}

void WithModulationDisplay::UpdateDisplayMode()
{
    // Assign mode forces mode 2 by itself; otherwise it takes both mShown and mHideMainValue. Call
    // this after a change to any of the three.
    GetSlider().SetFeatureDisplayMode(mAssignMode || (mShown && mHideMainValue) ? 2 : 0);
}

void WithModulationDisplay::EmitHasModulation(bool on)
{
    (*mHasModulation)(on ? 1 : 0);
}

void WithModulationDisplay::SetDestinationIndex(int32_t index)
{
    if (!mDestIndexAsOffset || index < 0)
        return;
    // Each destination owns a block of mDataSize entries in the feedback data. With mDataSize 4
    // and mBaseOffset 10, index 3 moves the window to 22.
    MoveWindow(static_cast<std::size_t>(index) * mDataSize + mBaseOffset);
}

void WithModulationDisplay::SetAssignMode(bool on)
{
    // Setting the mode it already has must not repaint or emit the signal again.
    if (on == mAssignMode)
        return;
    mAssignMode = on;
    GetSlider().repaint();
    // Uses the mode just stored, so leaving assign mode emits 0 whatever the amount is.
    EmitHasModulation(mAssignMode && AmountValue() != 0.5f);
    UpdateDisplayMode();
}

void WithModulationDisplay::PaintBackground(juce::Graphics& g)
{
    // The feedback is painted once, either here beneath the span or at the end on top of it, as
    // mOverModulation says.
    if (!mOverModulation)
        WithFeedback::PaintBackground(g);
    if (mAssignMode)
    {
        ISlider& slider = GetSlider();
        const float a = AmountValue();
        // Maps the amount from 0..1 to a signed extent in -1..1: 0.5 becomes 0 and 0.75 becomes
        // 0.5, or -0.5 when reversed.
        float e = 2.0f * a - 1.0f;
        if (mReverseAmount)
            e = -e;
        // No amount to show: the feedback drawn after the span is left out too.
        if (e == 0.0f && !mShowEmptyAmount)
            return;
        juce::Colour colour = mInactiveColour;
        if (IsActivated())
        {
            // A hover colour with zero alpha, as the default has, means no hover highlight. An
            // inactive modulation keeps its inactive colour even under the pointer.
            if (mHoverColour.getAlpha() != 0 && slider.IsHoverHighlighted())
                colour = mHoverColour;
            else
                colour = e != 0.0f ? mAmountColour : mNoAmountColour;
        }
        // The span starts at the value of the parameter being drawn and extends by the signed
        // amount times the range multiplier.
        slider.DrawSpan(g, slider.GetViewValue(slider.GetDrawnParamId()), e * mRangeMultiplier, colour,
                        slider.GetOverlayColourOf(AmountParamId()), mBipolar);
    }
    if (mOverModulation)
        WithFeedback::PaintBackground(g);
}

// Returns false on every path; its whole effect is to replace paramId with the amount's id when
// the gesture belongs to the amount.
bool WithModulationDisplay::InterceptMouseEvent(int kind, const juce::MouseEvent& e, int32_t& paramId)
{
    if (!mAssignMode)
        return false;
    bool onAmount = false;
    // A press decides for its whole gesture: keys pressed or let go mid-drag do not move the
    // drag, or the release that ends its edit, to the other parameter.
    if ((kind == ISlider::kMouseDrag || kind == ISlider::kMouseUp) && mGestureOnAmount != -1)
        onAmount = mGestureOnAmount == 1;
    else
    {
        const int held = e.mods.getRawFlags();
        // When both sets are held, the one with more modifiers wins and a tie goes to the
        // parameter. By default a plain press edits the amount (0 modifiers) and shift keeps the
        // parameter (1 against 0). With ctrl+shift for the amount and shift for the base, holding
        // both keys edits the amount, since 1 is less than 2.
        onAmount = Holds(held, mAmountClick) &&
                   !(Holds(held, mBaseClick) && std::popcount(static_cast<unsigned>(mBaseClick)) >=
                                                    std::popcount(static_cast<unsigned>(mAmountClick)));
    }
    // The choice is cleared only after the release itself has used it, so the release goes to the
    // same parameter as the press.
    if (kind == ISlider::kMouseDown)
        mGestureOnAmount = onAmount ? 1 : 0;
    else if (kind == ISlider::kMouseUp)
        mGestureOnAmount = -1;
    const int32_t amount = AmountParamId();
    if (onAmount && amount != -1)
        paramId = amount;
    return false;
}

float WithModulationDisplay::GetMouseSensitivity(const juce::MouseEvent& e, int32_t paramId)
{
    if (!mAssignMode || paramId != AmountParamId())
        return kNoSensitivity;
    // Reversing negates the sensitivity to match the mirrored span. A 75 pixel drag changes the
    // amount by 0.2.
    if (!e.mods.isCtrlDown() && !e.mods.isRightButtonDown())
        return mReverseAmount ? -kAmountSensitivity : kAmountSensitivity;
    return mReverseAmount ? -kNoSensitivity : kNoSensitivity;
}

// Applies the dead zone in two stages, first at the centre and then at the edges of the modulated
// range. The second result is true once the drag has left a holding point or changed side. Other
// parameters and a zero dead zone get kNoDraggedValue.
ISlider::DraggedValue WithModulationDisplay::ComputeDraggedValue(float start, float delta, int32_t paramId)
{
    const float z = mDeadZone;
    if (paramId != AmountParamId() || z == 0.0f)
        return {kNoDraggedValue, false};
    ISlider& slider = GetSlider();
    float t = start + delta;
    const float g = slider.GetViewValue(slider.GetDrawnParamId());
    bool reanchor = false;
    bool crossed = true;
    // Through no modulation: held at the centre for z of drag.
    if (start > 0.5f && t <= 0.5f)
    {
        t = std::min(t + z, 0.5f);
        reanchor = t < 0.49f;
    }
    else if (start < 0.5f && t >= 0.5f)
    {
        t = std::max(t - z, 0.5f);
        reanchor = t > 0.51f;
    }
    else if (start == 0.5f)
        reanchor = std::fabs(delta) > 0.01f;
    else
        crossed = false;
    // With the value near 0 or 1 a range edge practically coincides with the centre, so the edge
    // stage is skipped to avoid taking the dead zone off twice.
    if (crossed && (g < 0.02f || g > 0.98f))
        return {t, reanchor};

    // Where the modulated range touches 0 or 1: held there for z of drag too.
    const float low = 2.0f * t + g;
    const float startLow = 2.0f * start + g;
    const bool startBelow = startLow < 1.0f;
    const bool startAbove = startLow > 2.0f;
    bool below = startBelow;
    bool above = startAbove;
    if (startLow >= 1.0f && low < 1.0f)
    {
        // With g = 0.3 and a start of 0.4, a raw 0.3 becomes min(0.35, 0.375) = 0.35 and stays on
        // the edge. A raw 0.25 becomes 0.325, whose sum of 0.95 is under 0.98 and counts as below.
        // The 0.02 margin keeps a value resting on the edge from flipping sides through rounding.
        t = std::min((1.0f - g) / 2.0f, t + z);
        below = 2.0f * t + g < 0.98f;
    }
    else if (startLow < 1.0f && low >= 1.0f)
    {
        // On the way back up, a value held on the edge still counts as below until its sum reaches
        // about 1.02, so the side does not change while it is held.
        t = std::max(t - z, (1.0f - g) / 2.0f);
        below = 2.0f * t + g - 0.01f < 1.01f;
    }
    else
    {
        below = low < 1.0f;
        if (startLow <= 2.0f && low > 2.0f)
        {
            // Mirrors the lower edge: for g = 0.3 a move from 0.8 to a raw 0.9 becomes max(0.85,
            // 0.825) = 0.85 and is held there.
            t = std::max(1.0f - g / 2.0f, t - z);
            above = 2.0f * t + g - 0.01f > 2.01f;
        }
        else if (startLow > 2.0f && low <= 2.0f)
        {
            t = std::min(1.0f - g / 2.0f, t + z);
            above = 2.0f * t + g > 1.98f;
        }
        else
            above = low > 2.0f;
    }
    return {t, reanchor || below != startBelow || above != startAbove};
}

void WithModulationDisplay::UpdateViewFromModel(int32_t paramId)
{
    // The base update goes first, so the display mode below is worked out from the state it
    // leaves.
    WithFeedback::UpdateViewFromModel(paramId);
    ISlider& slider = GetSlider();
    if (mAssignedPosition != -1)
        UpdateDisplayMode();
    if (!mAssignMode)
        return;
    const int32_t amount = AmountParamId();
    const int32_t activated = mActivatedPosition == -1 ? -1 : slider.GetParamIdFromIdx(mActivatedPosition);
    // The separate test for -1 keeps an absent activation parameter from matching an id of -1.
    if (paramId != amount && (activated == -1 || paramId != activated))
        return;
    slider.repaint();
    EmitHasModulation(AmountValue() != 0.5f && IsActivated());
}

// Turns "-12 dB" into "12 dB" and "12 dB" into "-12 dB". Zero and text that does not begin with a
// number come back unchanged, so "0 dB" never gains a minus sign.
std::string WithModulationDisplay::FlipSignText(const std::string& text)
{
    if (!text.empty() && text.front() == '-')
        return text.substr(1);
    double value = 0.0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // std::from_chars does not skip leading whitespace or accept a plus sign, so both are passed
    // over first. The cast is needed because std::isspace is undefined for negative char values.
    while (begin != end && std::isspace(static_cast<unsigned char>(*begin)))
        ++begin;
    if (begin != end && *begin == '+')
        ++begin;
    const auto result = std::from_chars(begin, end, value);
    // Only the leading number has to parse; a unit after it is ignored by the test and kept in the
    // result.
    if (result.ec == std::errc() && value > 0.0)
        return "-" + text;
    return text;
}

void WithModulationDisplay::DescribeForMidiLearn(std::vector<DeclarativeUI::MidiLearnDescription>& list)
{
    if (!mAssignMode)
        return;
    ISlider& slider = GetSlider();
    const int32_t amount = AmountParamId();
    DeclarativeUI::MidiLearnDescription entry;
    entry.mParamId = amount;
    entry.mDisplayName = slider.GetParamDisplayName(amount);
    entry.mValueText = slider.GetParamValueText(amount);
    // The text is flipped so that its sign agrees with the direction of the reversed span.
    if (mReverseAmount)
        entry.mValueText = FlipSignText(entry.mValueText);
    entry.mColour = mAmountColour.getARGB();
    list.push_back(std::move(entry));
}
}
