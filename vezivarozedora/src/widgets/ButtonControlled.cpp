/*
 * Keeps a button and its bound parameter in step in both directions. From parameter to button,
 * UpdateViewFromModel derives the state and hands it to the base class's SetToggleState, which
 * writes nothing back. From button to parameter, a click ends in EmitValue, which picks the on or
 * off value and skips the write if the parameter already holds it. The factory reads the parameter
 * id before construction and applies attributes afterwards, with the controller already in use at
 * that point. A press taken by MIDI learn reaches neither path, and its release is dropped too.
 */
#include "vezivarozedora/src/widgets/ButtonControlled.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/TextNumbers.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/MidiAssignable.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Services/IMidiAssignmentManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;
using Attribute = rapidxml::xml_attribute<char>;

namespace
{
constexpr const char* kAttributesLocation = "Velmora::VeziVarozedOra::ButtonControlled::SetButtonControlledAttributes";

// Maps a normalized value to a step index. The top needs the clamp: with 4 steps, 1.0 gives 4 and
// becomes 3, while 1/3 gives 1.33 and becomes 1. The count must be at least 1, or the clamp bounds
// would be reversed.
int Step(float value, int count)
{
    return std::clamp(static_cast<int>(static_cast<float>(count) * value), 0, count - 1);
}
}

ButtonControlled::ButtonControlled(const std::string& name, bool toggle, IParameterControllerGenerator* generator,
                                   int32_t paramId)
    : Button(name, toggle), IViewControlled(generator, paramId, this)
{
}

ButtonControlled::ButtonControlled(const std::string& name, bool toggle, IParameterControllerGenerator* generator,
                                   const std::vector<int32_t>& paramIds)
    : Button(name, toggle), IViewControlled(generator, paramIds, this)
{
}

ButtonControlled::~ButtonControlled()
{
    // The timer was handed this button, so a pending reset is cancelled while the button is still
    // whole.
    mResetTimer.Cancel();
}

std::unique_ptr<SmartComponent> ButtonControlled::Create(const WidgetRequest& request)
{
    // Read first because the constructor needs the parameter id, just as it needs the toggle flag
    // from the record below.
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, request.mContext);
    const ButtonToggleAttribute record = GetToggleAttribute(request.mElement, request.mContext);
    auto button = std::make_unique<ButtonControlled>(request.mComponentName, record.mToggle, &request.mBuilder,
                                                     parameters.mId);
    ApplyToggleAndIconAttributes(*button, request, record, parameters);
    return button;
}

// The order matters: the button's own attributes may already ask the main controller for its step
// count, so that controller must come from the constructor's id and not from the binding further
// down.
void ButtonControlled::ApplyToggleAndIconAttributes(ButtonControlled& button, const WidgetRequest& request,
                                                    const ButtonToggleAttribute& record,
                                                    const ParametersAttributes& parameters)
{
    SetToggleAttributes(button, record);
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", request.mElement, nullptr),
                                                   request.mContext.mPredefinedStyles, request.mContext.mTextConstants);
    const Attribute* icon = Utils::FindAttribute("is-icon", request.mElement, style);
    // The element name alone is enough for an icon; otherwise is-icon decides, and it may also
    // come from the predefined style.
    if (request.mElementName == "icon-buttoncontrolled" ||
        (icon != nullptr &&
         xml_tools::GetAttributeOrDefault(icon, request.mElementName, request.mContext.mNumericConstants)))
        SetIconAttributes(button, GetIconAttribute(request.mElement, request.mContext));
    button.SetButtonControlledAttributes(request.mElement, request.mContext);
    ParametersAttributes::BindViewControlled(request.mElement, request.mComponentName, request.mContext, parameters,
                                             button, true);
    MidiAssignable::Init(button, request.mBuilder.GetMidiAssignmentManager(), &button);
    Utils::RegisterParamTooltip(&button, &button, request.mContext.mParamTooltipManager, parameters);
}

const AttributeTable& ButtonControlled::RegisterAttributes() const
{
    // Built once, on the first call, from the base button's table; the returned reference stays
    // valid because the table is static.
    static const AttributeTable table(Button::RegisterAttributes(), "buttoncontrolled");
    return table;
}

void ButtonControlled::SetButtonControlledAttributes(const Node* node, XMLReadContext& context)
{
    const std::string tag = xml_tools::NameOf(node);
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    const auto find = [&](const char* name) { return Utils::FindAttribute(name, node, style); };
    // Throws, so no caller continues after it. The line number recorded is that of this lambda,
    // the same for each failure, so the message has to tell them apart.
    const auto fail = [this](const std::string& message) {
        throw CException("buttoncontrolled " + GetName() + ": " + message, kAttributesLocation, __LINE__);
    };
    const auto number = [&](const Attribute* a) {
        return ArithmeticExpression::evaluate(xml_tools::AttributeValue(a), context.mNumericConstants);
    };
    // i / (n - 1) of a discrete parameter, checked.
    const auto discrete = [&](const Attribute* a, const char* name, bool on) {
        const int count = GetController(-1)->GetNbDiscreteValues();
        // A count of zero or less marks a continuous parameter, which has no steps to index.
        if (count <= 0)
            fail(std::string("can't use ") + name + " with non-discrete parameter" + (on ? "." : " ") +
                 GetController(-1)->GetName());
        // Truncated; a value beyond the int range (or no number) must not reach the cast.
        const double raw = number(a);
        const int index = UIBuilderUtils::TruncateToInt(raw);
        if (index >= count)
            fail(std::string("using ") + name + "=\"" + std::to_string(index) + "\" but param has " +
                 std::to_string(count) + " discrete values.");
        // A single step would divide by zero, hence the fixed 0. Otherwise index 2 of 5 becomes
        // 2/4 = 0.5, and Step turns 0.5 back into 2.
        return count == 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(count - 1);
    };

    if (const Attribute* a = find("invert"))
    {
        mInvert = xml_tools::GetAttributeOrDefault(a, tag, context.mNumericConstants);
        // Evaluated with the on value held so far, as state-on-value is read further down;
        // UpdateAfterChildrenLoading evaluates again later.
        UpdateViewFromModel(-1);
    }
    if (const Attribute* a = find("automatic-reset-ms"))
    {
        // Parsed as a plain integer, without the numeric constants that the state values may use.
        mResetTimer.SetDuration(StringToInt(xml_tools::AttributeValue(a)));
        if (context.mRecordUsedComponents)
            context.mUsedElementNames.insert(tag + "_automatic-reset-ms");
    }
    const Attribute* onValue = find("state-on-value");
    const Attribute* onDiscrete = find("state-on-discrete-value");
    if (onValue != nullptr && onDiscrete != nullptr)
        fail("state-on-value and state-on-discrete-value are exclusive.");
    if (onValue != nullptr)
        mOnValue = static_cast<float>(number(onValue));
    if (onDiscrete != nullptr)
        mOnValue = discrete(onDiscrete, "state-on-discrete-value", true);
    const Attribute* offValue = find("state-off-value");
    const Attribute* offDiscrete = find("state-off-discrete-value");
    if (offValue != nullptr && offDiscrete != nullptr)
        fail("state-off-value and state-off-discrete-value are exclusive.");
    if (offValue != nullptr)
        mOffValue = static_cast<float>(number(offValue));
    if (offDiscrete != nullptr)
        mOffValue = discrete(offDiscrete, "state-off-discrete-value", false);
    if (const Attribute* a = find("midi-only"))
        mMidiOnly = xml_tools::GetAttributeOrDefault(a, tag, context.mNumericConstants);
}

float ButtonControlled::GetClampedValue()
{
    return std::clamp(GetController(-1)->GetNormalizedValue(), 0.0f, 1.0f);
}

void ButtonControlled::SetOnValue(float value)
{
    // Without a binding the value is just stored, since the update needs a main controller to read
    // from.
    mOnValue = value;
    if (!GetBindings().empty())
        UpdateViewFromModel(-1);
}

void ButtonControlled::UpdateViewFromModel(int32_t)
{
    const float x = GetClampedValue();
    const int count = GetController(-1)->GetNbDiscreteValues();
    // Discrete values are compared by step, so rounding in the float cannot break a match. For a
    // continuous parameter anything above 0 counts, whatever the on value is.
    const bool match = count > 0 ? Step(x, count) == Step(mOnValue, count) : x > 0.0f;
    if (match != GetToggleState())
        if (auto* signal = GetValueChangedSignal())
            (*signal)(x);
    if (match != mInvert)
    {
        // The base version is called on purpose: this class's override would emit a value back to
        // the parameter being read.
        Button::SetToggleState(true);
        mResetTimer.Cancel();
    }
    else
        mResetTimer.Begin();
}

void ButtonControlled::EmitValue()
{
    const bool on = GetToggleState();
    // Inversion swaps the two values: with the defaults 1 and 0, an inverted button that is on
    // writes 0.
    const float v = on != mInvert ? mOnValue : mOffValue;
    // An exact comparison that also suppresses the signal below, so calling this twice for one
    // click opens no second edit gesture once the first write has taken hold.
    if (GetClampedValue() == v)
        return;
    // A midi-only button leaves the parameter alone but still sends the signal.
    if (!mMidiOnly)
    {
        IParameterController* controller = GetController(-1);
        controller->BeginEdit();
        SetNormalizedValueOnAll(v, true);
        controller->EndEdit();
    }
    if (auto* signal = GetValueChangedWithIdSignal())
        (*signal)(GetController(-1)->GetParamId(), on ? mOnValue : mOffValue);
}

void ButtonControlled::SetToggleState(bool on)
{
    // The state must change first, because EmitValue reads it to choose the value.
    Button::SetToggleState(on);
    EmitValue();
}

void ButtonControlled::UpdateAfterChildrenLoading()
{
    Button::UpdateAfterChildrenLoading();
    UpdateViewFromModel(-1);
}

void ButtonControlled::PaintMidiLearnOverlay(Button& button, IViewControlled& view, juce::Graphics& g)
{
    std::vector<ParamBinding>& bindings = view.GetBindings();
    if (bindings.empty())
        return;
    IParameterController* main = view.GetController(-1);
    // Finds the binding that owns the main controller by pointer identity and falls back to the
    // first one, which exists after the empty check.
    const auto found = std::find_if(bindings.begin(), bindings.end(),
                                    [main](const ParamBinding& b) { return b.mController.get() == main; });
    const ParamBinding& binding = found != bindings.end() ? *found : bindings.front();
    if (!binding.mMidiLearn.PaintMidiLearnOverlay(g))
        return;
    const juce::Image image = button.GetStateImage();
    const juce::Rectangle<float> area = button.getLocalBounds().toFloat();
    // The last argument makes JUCE use the picture's alpha channel as a mask for the current fill,
    // so transparent parts stay untinted. Without a picture, or with one lacking alpha, the whole
    // rectangle is tinted.
    if (image.isValid() && (image.hasAlphaChannel() || image.isARGB()))
        g.drawImage(image, area, juce::RectanglePlacement::stretchToFit, true);
    else
        g.fillRect(area);
}

void ButtonControlled::PaintBackground(juce::Graphics& g)
{
    // The base paints first so that the tint lies on top of it.
    Button::PaintBackground(g);
    PaintMidiLearnOverlay(*this, *this, g);
}

bool ButtonControlled::AcceptPress(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return false;
    // Remembered until the release, so that AcceptRelease can ignore the second half of the same
    // click.
    mPressTakenByMidiLearn = GetController(-1)->NotifyMouseDown(e.mods.isRightButtonDown(), false);
    return !mPressTakenByMidiLearn;
}

bool ButtonControlled::AcceptRelease() const
{
    return isEnabled() && !mPressTakenByMidiLearn;
}

void ButtonControlled::PressOwnValue(const juce::MouseEvent& e)
{
    // Flips on press, before the base handler runs. Button::mouseDown is bypassed: the call below
    // goes straight to SmartComponent.
    if (IsTriggerOnMouseDown() && PassesClickFilter(e))
        SetToggleState(!GetToggleState());
    SmartComponent::mouseDown(e);
    if (IsTriggerOnMouseDown())
        EmitValue();
}

void ButtonControlled::ReleaseOwnValue(const juce::MouseEvent& e)
{
    // Runs first, so that EmitValue sees whatever state the base handler leaves.
    Button::mouseUp(e);
    const bool altSkipped = e.mods.isAltDown() && (GetDebugFlags() & kAltClickSelection) != 0;
    // A toggle triggered on press has already written its value in PressOwnValue. A monostable
    // button still writes here, even when it triggers on press. Alt-clicks are left out while the
    // debug selection flag is set.
    if (!(IsTriggerOnMouseDown() && IsToggle()) && !altSkipped)
        EmitValue();
}

void ButtonControlled::mouseDown(const juce::MouseEvent& e)
{
    if (AcceptPress(e))
        PressOwnValue(e);
}

void ButtonControlled::mouseUp(const juce::MouseEvent& e)
{
    if (AcceptRelease())
        ReleaseOwnValue(e);
}
}
