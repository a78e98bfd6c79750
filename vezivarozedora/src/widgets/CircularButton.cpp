/*
 * Turns one mouse click into one move of a discrete parameter. The press first goes to the
 * controller, which may claim it for MIDI learn; the answer is kept in mPressTakenByMidiLearn so
 * that the release is dropped as well. Otherwise the toggle state is on between press and release,
 * and Step runs in one of the two handlers, chosen by IsTriggerOnMouseDown. Step reads the current
 * value back from the controller, so the button keeps no index of its own.
 */
#include "vezivarozedora/src/widgets/CircularButton.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/DeclarativeUI/MidiAssignable.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Services/IMidiAssignmentManager.h"
#include "vezivarozedora/src/widgets/ButtonControlled.h"

#include <algorithm>
#include <climits>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

CircularButton::CircularButton(const std::string& name, bool toggle, IParameterControllerGenerator* generator,
                               int32_t paramId, int32_t step, bool wrap)
    : Button(name, toggle), IViewControlled(generator, paramId, this), mStep(step), mWrap(wrap)
{
}

CircularButton::~CircularButton() = default;

std::unique_ptr<SmartComponent> CircularButton::Create(const WidgetRequest& request)
{
    XMLReadContext& context = request.mContext;
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, context);
    const ButtonToggleAttribute record = GetToggleAttribute(request.mElement, context);
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", request.mElement, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    const int step = Utils::GetAttribute<int>("step", request.mElement, style, 1, context.mNumericConstants, INT_MAX);
    const bool wrap = Utils::GetAttribute<bool>("wrap", request.mElement, style, true, context.mNumericConstants, true);
    auto button = std::make_unique<CircularButton>(request.mComponentName, false, &request.mBuilder, parameters.mId,
                                                   step, wrap);
    SetToggleAttributes(*button, record);
    ParametersAttributes::BindViewControlled(request.mElement, request.mComponentName, context, parameters, *button,
                                             true);
    MidiAssignable::Init(*button, request.mBuilder.GetMidiAssignmentManager(), button.get());
    Utils::RegisterParamTooltip(button.get(), button.get(), context.mParamTooltipManager, parameters);
    return button;
}

// With 4 values and a normalized 1/3, 4 * 1/3 truncates to index 1; a step of 1 gives index 2,
// sent as 2/3. A normalized 1.0 would give 4, so the index is limited to 3 before the step is
// added.
void CircularButton::Step()
{
    IParameterController* controller = GetController(-1);
    const int count = controller->GetNbDiscreteValues();
    if (count <= 0)
    {
        VELMORA_LOG("param", CLog::kError, "Parameter is not discrete for circular button");
        return;
    }
    const float x = std::clamp(controller->GetNormalizedValue(), 0.0f, 1.0f);
    // 64 bits: a step near the int limit must not overflow.
    long long index = std::clamp(static_cast<int>(static_cast<float>(count) * x), 0, count - 1) +
                      static_cast<long long>(mStep);
    // The remainder of a negative number is negative in C++, hence the second addition: index 0
    // with step -1 and 4 values gives -1, then 3.
    if (mWrap)
        index = ((index % count) + count) % count;
    else
        index = std::clamp<long long>(index, 0, count - 1);
    // A single value has no range to divide by, so it is sent as 0.
    const float value = count == 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(count - 1);
    controller->BeginEdit();
    SetNormalizedValueOnAll(value, true);
    controller->EndEdit();
    if (auto* signal = GetValueChangedWithIdSignal())
        (*signal)(controller->GetParamId(), value);
}

void CircularButton::PaintBackground(juce::Graphics& g)
{
    Button::PaintBackground(g);
    ButtonControlled::PaintMidiLearnOverlay(*this, *this, g);
}

void CircularButton::mouseDown(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    mPressTakenByMidiLearn = GetController(-1)->NotifyMouseDown(e.mods.isRightButtonDown(), false);
    if (mPressTakenByMidiLearn)
        return;
    Button::SetToggleState(true);
    if (IsTriggerOnMouseDown())
        Step();
    SmartComponent::mouseDown(e);
}

void CircularButton::mouseUp(const juce::MouseEvent& e)
{
    if (!isEnabled() || mPressTakenByMidiLearn)
        return;
    Button::SetToggleState(false);
    // An alt-click under the selection debug flag releases the button without moving the
    // parameter. This affects release-triggered buttons, as the others have already stepped in
    // mouseDown.
    const bool altSkipped = e.mods.isAltDown() && (GetDebugFlags() & kAltClickSelection) != 0;
    if (!IsTriggerOnMouseDown() && !altSkipped)
        Step();
    SmartComponent::mouseUp(e);
}
}
