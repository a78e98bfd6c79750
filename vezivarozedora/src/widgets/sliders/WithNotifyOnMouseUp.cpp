/*
 * Copies the slider's value into a second bound parameter on release, and the default value on a
 * double click; drag steps pass through without a write.
 */
#include "vezivarozedora/src/widgets/sliders/WithNotifyOnMouseUp.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"

namespace Velmora::VeziVarozedOra
{
void WithNotifyOnMouseUp::Init(const Node*, const std::string& title, XMLReadContext&,
                               const DeclarativeUI::ParametersAttributes& parameters)
{
    mPosition = FindTitledParam(parameters, kTitle);
    if (mPosition == -1)
        VELMORA_THROW("(" + title + ") WithNotifyOnMouseUp requires a multiple-param with title \"" + kTitle + "\" ");
}

bool WithNotifyOnMouseUp::InterceptMouseEvent(int kind, const juce::MouseEvent&, int32_t& paramId)
{
    ISlider& slider = GetSlider();
    // mPosition is a place in the bound list, so it is turned into a parameter id first.
    const int32_t notified = slider.GetParamIdFromIdx(mPosition);
    if (kind == ISlider::kMouseUp)
    {
        // QuantizeValue turns a view value round again: the notified parameter ends with the
        // main parameter's own normalized value.
        slider.ApplyValue(slider.GetViewValue(paramId), notified, true, false);
        // Returning true keeps the release from the slider, so the main parameter's gesture has to
        // be closed here or it would stay open.
        slider.GetController(paramId)->EndEdit();
        return true;
    }
    if (kind == ISlider::kMouseDoubleClick)
        slider.ApplyValue(static_cast<float>(slider.GetController(paramId)->GetDefaultValue()), notified, true, false);
    return false;
}
}
