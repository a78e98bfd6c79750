/*
 * Turns travel past one end of the slider into writes of a second, on/off parameter. A press opens
 * an edit gesture on the switch parameter, drag steps either move the slider's value or call
 * Toggle, and the release closes the gesture. Changes arriving from the model go through
 * UpdateViewFromModel instead, which reads the state back. Both routes set mIsOn, which
 * PaintBackground reads, and the slider's display mode, so the two must stay in step. Before Init
 * the switch position is -1, and mouse events and updates are ignored.
 */
#include "vezivarozedora/src/widgets/sliders/WithSwitch.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/widgets/sliders/SliderViewAttributes.h"

#include <algorithm>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
namespace
{
constexpr const char* kSensitivity = "switch-sensitivity";
constexpr const char* kOnMin = "switch-on-min";
constexpr const char* kOnMax = "switch-on-max";
constexpr const char* kOnState = "switch-on-state";
constexpr const char* kTooltipOn = "tooltip-on";
constexpr const char* kTooltipOff = "tooltip-off";

// Both overloads cast to a reference, so a holder that is not a WithSwitch throws std::bad_cast
// instead of giving null.
const WithSwitch& Of(const AttributesHolder& h)
{
    return dynamic_cast<const WithSwitch&>(h);
}

WithSwitch& Of(AttributesHolder& h)
{
    return dynamic_cast<WithSwitch&>(h);
}
}

void WithSwitch::RegisterAttributes(AttributeTable& table)
{
    table.AddStateImage(kImageState);
    table.Add(kSensitivity, {kSensitivity, AttributeKind::Float, 0.0f,
                             [](const AttributesHolder& h) { return AttributeValue(Of(h).mSwitchSensitivity); },
                             [](AttributesHolder& h, const AttributeValue& v) { Of(h).mSwitchSensitivity = v.AsFloat(); },
                             {}, 0});
    table.Add(kOnMin, {kOnMin, AttributeKind::Bool, true,
                       [](const AttributesHolder& h) { return AttributeValue(Of(h).mOnBelowMinimum); },
                       [](AttributesHolder& h, const AttributeValue& v) { Of(h).mOnBelowMinimum = v.AsBool(); }, {},
                       0});
    table.Add(kOnState, {kOnState, AttributeKind::Float, 1.0f,
                         [](const AttributesHolder& h) { return AttributeValue(Of(h).mOnValue); },
                         [](AttributesHolder& h, const AttributeValue& v) { Of(h).SetOnValue(v.AsFloat()); }, {}, 0});
    const auto text = [&table](const char* name, std::string WithSwitch::*member) {
        table.Add(name, {name, AttributeKind::String, std::string(),
                         [member](const AttributesHolder& h) { return AttributeValue(Of(h).*member); },
                         [member](AttributesHolder& h, const AttributeValue& v) { Of(h).*member = v.AsString(); }, {},
                         0});
    };
    text(kTooltipOn, &WithSwitch::mTooltipOn);
    text(kTooltipOff, &WithSwitch::mTooltipOff);
}

void WithSwitch::SetOnValue(float value)
{
    // The off value is always the opposite of the on value: 0.3 gives on 1 and off 0, while 0
    // gives on 0 and off 1.
    mOnValue = value != 0.0f ? 1.0f : 0.0f;
    mOffValue = mOnValue != 1.0f ? 1.0f : 0.0f;
}

void WithSwitch::Init(const Node* element, const std::string& title, XMLReadContext& context,
                      const DeclarativeUI::ParametersAttributes& parameters)
{
    const SliderViewAttributes a(element, context);
    ISlider& slider = GetSlider();
    // Having no switch image is allowed; naming one that fails to load is an error.
    if (a.Has(kImageState))
    {
        const std::string image = a.Text(kImageState);
        if (!slider.LoadStateImage(kImageState, image, true))
            VELMORA_THROW("Can't find switch image " + image + " for component " + title);
    }
    const bool onMin = a.Has(kOnMin);
    const bool onMax = a.Has(kOnMax);
    // Both attributes set the same flag from opposite sides: "switch-on-max" true and
    // "switch-on-min" false each put the switch above the maximum. Giving both is refused even if
    // they agree, and giving neither leaves the flag as it was.
    if (onMin && onMax)
        VELMORA_THROW("Can't have both switch-on-min & switch-on-max in Switch Slider " + title);
    if (onMin)
        mOnBelowMinimum = a.Bool(kOnMin, true);
    if (onMax)
        mOnBelowMinimum = !a.Bool(kOnMax, false);
    mOnValue = a.Float(kOnState, 1.0f);
    mOffValue = mOnValue != 1.0f ? 1.0f : 0.0f;
    mSwitchSensitivity = a.Float(kSensitivity, kDefaultSensitivity);
    mSwitchParamPosition = FindTitledParam(parameters, kTitle);
    if (mSwitchParamPosition == -1)
        VELMORA_THROW("Can't find switch parameter for component " + title);
    if (a.Has(kTooltipOn))
        mTooltipOn = a.Text(kTooltipOn);
    if (a.Has(kTooltipOff))
        mTooltipOff = a.Text(kTooltipOff);
}

int32_t WithSwitch::SwitchParamId()
{
    return mSwitchParamPosition == -1 ? -1 : GetSlider().GetParamIdFromIdx(mSwitchParamPosition);
}

float WithSwitch::ScreenPosition(const juce::MouseEvent& e)
{
    ISlider& slider = GetSlider();
    const juce::Component* from = e.eventComponent != nullptr ? e.eventComponent : &slider;
    // Screen coordinates keep distances comparable between events that come from different
    // components, or from one that moves during the drag.
    const juce::Point<float> screen = from->localPointToGlobal(e.position);
    return slider.GetDragAxis() == 1 ? screen.x : screen.y;
}

void WithSwitch::Write(float value, int32_t paramId)
{
    ISlider& slider = GetSlider();
    // A mapping set on the slider itself takes precedence over the one of the parameter being
    // written.
    const ISlider::ValueMapping& mapping =
        slider.mHasOwnMapping ? slider.mMapping : slider.GetController(paramId)->GetValueMapping();
    slider.QuantizeValue(value, paramId, mapping, false);
}

void WithSwitch::Toggle(bool on, const juce::MouseEvent* e)
{
    // With an event, the anchor moves to the mouse, so the travel needed to switch back is counted
    // from here. Callers without a drag pass null and leave the anchor alone.
    if (e != nullptr)
        mLastMouseCoordinate = ScreenPosition(*e);
    // Set before the write, so that anything the write triggers already sees the new state.
    mIsOn = on;
    Write(on ? mOnValue : mOffValue, SwitchParamId());
    GetSlider().SetFeatureDisplayMode(on ? 1 : 0);
    GetSlider().repaint();
}

bool WithSwitch::InterceptMouseEvent(int kind, const juce::MouseEvent& e, int32_t& paramId)
{
    const int32_t switchId = SwitchParamId();
    // Only events for the slider's other parameters drive the switch; those for the switch
    // parameter itself are not intercepted.
    if (switchId == -1 || paramId == switchId)
        return false;
    ISlider& slider = GetSlider();
    switch (kind)
    {
    case ISlider::kMouseDown:
        mLastMouseCoordinate = ScreenPosition(e);
        // Paired with the EndEdit on release, so all toggles of one drag belong to one gesture.
        slider.GetController(switchId)->BeginEdit();
        return false;
    case ISlider::kMouseUp:
        // A plain click turns the switch off, whatever its state.
        if (!e.mouseWasDraggedSinceMouseDown())
            Toggle(false, nullptr);
        // Comes after the Toggle above, so that its write still falls inside the gesture.
        slider.GetController(switchId)->EndEdit();
        return false;
    case ISlider::kMouseDrag:
    {
        // Right and up count as positive. Screen y grows downwards, hence the swapped subtraction
        // for the vertical axis.
        const float position = ScreenPosition(e);
        const float distance =
            slider.GetDragAxis() == 1 ? position - mLastMouseCoordinate : mLastMouseCoordinate - position;
        const float step = distance * slider.GetEffectiveSensitivity(e, paramId);
        const float end = SwitchEnd();
        // Take the end at 0, a sensitivity of 0.15 and a ComputeDraggedValue that returns start
        // plus delta. From 0.05, a step of -0.1 is clamped to 0, written, and the anchor moves. A
        // further -0.1 changes nothing and keeps the anchor; once the travel from it reaches -0.2,
        // the switch turns on. When on, the anchor stays put too, so +0.2 from there turns it off.
        if (!mIsOn)
        {
            const float held = slider.GetViewValue(paramId);
            const float dragged = std::clamp(slider.ComputeDraggedValue(held, step, paramId).mValue, 0.0f, 1.0f);
            if (dragged != end || held != end)
                Write(dragged, paramId);
            else if (std::fabs(step) > mSwitchSensitivity)
                Toggle(true, &e);
            // While the value stays pinned at the end the travel past it adds up.
            if (dragged != held)
                mLastMouseCoordinate = position;
        }
        else if ((mOnBelowMinimum ? step : -step) > mSwitchSensitivity)
            Toggle(false, &e);
        slider.repaint();
        // True for every drag step, on or off: the value has been written here, and the slider
        // must not move it a second time.
        return true;
    }
    case ISlider::kMouseDoubleClick:
        // The double click still reaches the slider afterwards.
        if (mIsOn)
            Toggle(false, nullptr);
        return false;
    case ISlider::kWheelDrag:
    {
        const float value = slider.GetViewValue(paramId);
        const float distance = slider.GetDragDistance(e);
        if (!mIsOn)
        {
            // A wheel step toggles at once, with no sensitivity threshold, but only if the value
            // already sits exactly at the end and the step points outwards. At 0.02 with the end
            // at 0, the slider handles the step as usual.
            const bool beyond = mOnBelowMinimum ? value == 0.0f && distance <= 0.0f : value == 1.0f && distance > 0.0f;
            if (!beyond)
                return false;
            Toggle(true, &e);
            return true;
        }
        // While on, a step at the end goes to the slider; the switch turns off on a later step
        // that finds the value away from the end.
        if (value == SwitchEnd())
            return false;
        Toggle(false, &e);
        return true;
    }
    default:
        return false;
    }
}

void WithSwitch::UpdateViewFromModel(int32_t paramId)
{
    const int32_t switchId = SwitchParamId();
    if (switchId == -1 || paramId != switchId)
        return;
    ISlider& slider = GetSlider();
    // An exact comparison: any value other than mOnValue counts as off. Going off this way leaves
    // the drawn value where it is.
    mIsOn = slider.GetViewValue(switchId) == mOnValue;
    const int32_t drawn = slider.GetDrawnParamId();
    // Switched on from outside (automation, a preset): the value parks at the switch end.
    if (mIsOn && slider.GetViewValue(drawn) != SwitchEnd())
        Write(SwitchEnd(), drawn);
    slider.SetFeatureDisplayMode(mIsOn ? 1 : 0);
    slider.repaint();
}

void WithSwitch::PaintBackground(juce::Graphics& g)
{
    if (!mIsOn)
        return;
    ISlider& slider = GetSlider();
    const juce::Image image = slider.GetStateImage(kImageState);
    // Without a valid image nothing is drawn, though the switch still works.
    if (!image.isValid())
        return;
    g.setColour(juce::Colours::white);
    g.drawImage(image, 0, 0, slider.getWidth(), slider.getHeight(), 0, 0, image.getWidth(), image.getHeight());
}

void WithSwitch::DescribeForMidiLearn(std::vector<DeclarativeUI::MidiLearnDescription>& list)
{
    if (mTooltipOn.empty() && mTooltipOff.empty())
        return;
    const int32_t switchId = SwitchParamId();
    if (switchId == -1)
        return;
    ISlider& slider = GetSlider();
    const bool nonZero = slider.GetViewValue(switchId) != 0.0f;
    const std::string& text = nonZero ? mTooltipOn : mTooltipOff;
    if (text.empty())
        return;
    // The switch text replaces the last entry already in the list. The checks above run first, so
    // that with no text to show the list stays untouched.
    if (!list.empty())
        list.pop_back();
    DeclarativeUI::MidiLearnDescription entry;
    entry.mParamId = switchId;
    entry.mDisplayName = slider.GetParamDisplayName(switchId);
    entry.mValueText = text;
    list.push_back(std::move(entry));
}
}
