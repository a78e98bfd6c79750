/*
 * Lets one slider edit a second parameter by swapping the parameter id while a mouse event passes
 * through. InterceptMouseEvent changes paramId by reference and returns false, so the slider goes
 * on with its normal handling, but for the secondary parameter. mEditing carries the choice made
 * at the press through the drag to the release, and also marks the MIDI learn entry. With
 * mShowBoth set, the marker is painted and refreshed here; otherwise the slider is told which
 * parameter to paint.
 */
#include "vezivarozedora/src/widgets/sliders/WithSecondaryParam.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/widgets/sliders/SliderViewAttributes.h"

namespace Velmora::VeziVarozedOra
{
namespace
{
constexpr const char* kShowBoth = "show-both-params";
constexpr const char* kColour = "secondary-color";
constexpr const char* kHideTooltip = "hide-secondary-tooltip";

WithSecondaryParam& Of(AttributesHolder& h)
{
    return dynamic_cast<WithSecondaryParam&>(h);
}

const WithSecondaryParam& Of(const AttributesHolder& h)
{
    return dynamic_cast<const WithSecondaryParam&>(h);
}

// Shift or the right button.
bool IsModified(const juce::MouseEvent& e)
{
    return e.mods.isShiftDown() || e.mods.isRightButtonDown();
}
}

void WithSecondaryParam::RegisterAttributes(AttributeTable& table)
{
    // The stored accessors capture only the member pointer, by value; the reference to the table
    // is used during registration alone.
    const auto flag = [&table](const char* name, bool WithSecondaryParam::*member) {
        table.Add(name, {name, AttributeKind::Bool, false,
                         [member](const AttributesHolder& h) { return AttributeValue(Of(h).*member); },
                         [member](AttributesHolder& h, const AttributeValue& v) { Of(h).*member = v.AsBool(); }, {},
                         0});
    };
    flag(kShowBoth, &WithSecondaryParam::mShowBoth);
    table.Add(kColour, {kColour, AttributeKind::Colour, juce::Colour(0xFFFFFFFFu),
                        [](const AttributesHolder& h) { return AttributeValue(Of(h).mColour); },
                        [](AttributesHolder& h, const AttributeValue& v) { Of(h).mColour = v.AsColour(); }, {}, 0});
    flag(kHideTooltip, &WithSecondaryParam::mHideTooltip);
}

void WithSecondaryParam::Init(const Node* element, const std::string& title, XMLReadContext& context,
                              const DeclarativeUI::ParametersAttributes& parameters)
{
    mSecondaryPosition = FindTitledParam(parameters, kTitle);
    if (mSecondaryPosition == -1)
        VELMORA_THROW("(" + title + ") WithSecondaryParam requires a multiple-param with title \"" + kTitle + "\" ");
    const SliderViewAttributes a(element, context);
    // The current member values serve as fallbacks, so an absent attribute changes nothing.
    mHideTooltip = a.Bool(kHideTooltip, mHideTooltip);
    mShowBoth = a.Bool(kShowBoth, mShowBoth);
    mColour = a.Colour(kColour, mColour);
}

int32_t WithSecondaryParam::GetSecondaryParamId()
{
    // Looked up from the list position on each call; no parameter id is cached.
    return GetSlider().GetParamIdFromIdx(mSecondaryPosition);
}

bool WithSecondaryParam::InterceptMouseEvent(int kind, const juce::MouseEvent& e, int32_t& paramId)
{
    ISlider& slider = GetSlider();
    // An event already aimed at another parameter keeps its target.
    if (paramId != slider.GetMainParamId())
        return false;
    const bool modified = IsModified(e);
    // Suppose the main id is 3 and the secondary 7. A press with shift sets mEditing and yields 7,
    // and later drags yield 7 even with shift let go. On release mEditing is cleared first, so the
    // id becomes 7 only if shift or the right button is still reported.
    if (kind == ISlider::kMouseDown && modified)
    {
        mEditing = true;
        if (!mShowBoth)
            slider.SetParamIdxToPaint(mSecondaryPosition);
    }
    if (kind == ISlider::kMouseUp)
    {
        // Position 0 is painted again once the edit ends; with both values shown the painted
        // position was never switched.
        if (mEditing && !mShowBoth)
            slider.SetParamIdxToPaint(0);
        mEditing = false;
    }
    // A release with the keys let go is the main parameter's again; the slider still ends the
    // gesture on the parameter it began on.
    if (mEditing || (modified && (kind == ISlider::kMouseUp || kind == ISlider::kMouseDoubleClick)))
        paramId = GetSecondaryParamId();
    return false;
}

float WithSecondaryParam::GetMouseSensitivity(const juce::MouseEvent& e, int32_t paramId)
{
    // Ctrl opts out of the feature's sensitivity, as does any parameter but the secondary.
    if (paramId != GetSecondaryParamId() || e.mods.isCtrlDown())
        return kNoSensitivity;
    return GetSlider().mSensitivity;
}

void WithSecondaryParam::PaintBackground(juce::Graphics& g)
{
    if (!mShowBoth)
        return;
    ISlider& slider = GetSlider();
    const int32_t secondary = GetSecondaryParamId();
    slider.DrawValueMarker(g, slider.GetViewValue(secondary), mColour, slider.GetOverlayColourOf(secondary));
}

void WithSecondaryParam::UpdateViewFromModel(int32_t paramId)
{
    if (!mShowBoth || paramId != GetSecondaryParamId())
        return;
    const float value = GetSlider().GetViewValue(paramId);
    // mLastValue starts at -1, which no value from 0 to 1 equals, so the first update repaints;
    // after that, repeats of the same value cost no repaint.
    if (value == mLastValue)
        return;
    // The views repaint around their drawn value only; the marker may be anywhere.
    GetSlider().repaint();
    mLastValue = value;
}

void WithSecondaryParam::DescribeForMidiLearn(std::vector<DeclarativeUI::MidiLearnDescription>& list)
{
    if (mHideTooltip)
        return;
    ISlider& slider = GetSlider();
    const int32_t secondary = GetSecondaryParamId();
    DeclarativeUI::MidiLearnDescription entry;
    entry.mParamId = secondary;
    entry.mDisplayName = slider.GetParamDisplayName(secondary);
    entry.mValueText = slider.GetParamValueText(secondary);
    entry.mSecond = mEditing ? 1 : 0;
    list.push_back(std::move(entry));
}
}
