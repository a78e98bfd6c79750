/*
 * Lets one slider edit two parameters by switching the active binding around a mouse gesture. A
 * press chooses the binding from the modifiers before the base slider handles it, and
 * mSecondPressed keeps that choice until the release. After the base has handled the release, the
 * first binding becomes active again.
 */
#include "vezivarozedora/src/widgets/DoubleSlider.h"

#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

std::unique_ptr<SmartComponent> DoubleSlider::Create(const WidgetRequest& request)
{
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, request.mContext);
    request.mChildren = false;
    const SliderAttribute settings = GetSliderAttribute(request.mElement, request.mContext, request.mComponentName);
    auto slider = std::make_unique<DoubleSlider>(request.mComponentName, settings, &request.mBuilder,
                                                 std::vector<int32_t>{parameters.mId});
    FinishCreation(*slider, request, "double slider", parameters);
    return slider;
}

void DoubleSlider::SelectParam(int position)
{
    // The index has to change first, since the discreteness read next is that of the active
    // parameter.
    SetActiveParamIndex(position);
    ReadDiscreteness();
}

void DoubleSlider::SelectForModifiers(const juce::MouseEvent& e)
{
    // The right button tells the parameter active until then; Shift tells the second one.
    if (e.mods.isRightButtonDown())
    {
        GetController(-1)->SelectParameter(true, true);
        SelectParam(1);
    }
    else if (e.mods.isShiftDown() || mSecondPressed)
    {
        SelectParam(1);
        GetController(-1)->SelectParameter(false, true);
    }
}

float DoubleSlider::GetMouseSensitivity(const juce::MouseEvent& e)
{
    // Ctrl leaves the choice to the base slider; otherwise fine mode is switched off and the
    // sensitivity is fixed.
    if (e.mods.isCtrlDown())
        return Slider::GetMouseSensitivity(e);
    mFineMode = false;
    return 250.0f;
}

void DoubleSlider::mouseDown(const juce::MouseEvent& e)
{
    // Cleared before the selection, or a flag left set would send a plain press to the second
    // parameter.
    mSecondPressed = false;
    SelectForModifiers(e);
    // Shift let go before the button still ends the gesture on the second parameter.
    mSecondPressed = GetActiveParamIndex() == 1;
    Slider::mouseDown(e);
}

void DoubleSlider::mouseUp(const juce::MouseEvent& e)
{
    // The base must see the release while the held parameter is still active, so the flag and the
    // index are reset only after it.
    SelectForModifiers(e);
    Slider::mouseUp(e);
    mSecondPressed = false;
    SelectParam(0);
}

void DoubleSlider::mouseDoubleClick(const juce::MouseEvent&)
{
    ResetAllToDefault(true);
}

void DoubleSlider::PaintBackground(juce::Graphics& g)
{
    PaintSlider(g);
}
}
