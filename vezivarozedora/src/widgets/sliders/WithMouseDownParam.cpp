/*
 * Mirrors the mouse button into one extra bound parameter, without claiming the press or the
 * release for itself; Init has to store that parameter's list position before events arrive.
 */
#include "vezivarozedora/src/widgets/sliders/WithMouseDownParam.h"

#include "basictools/CException.h"

namespace Velmora::VeziVarozedOra
{
void WithMouseDownParam::Init(const Node*, const std::string& title, XMLReadContext&,
                              const DeclarativeUI::ParametersAttributes& parameters)
{
    mPosition = FindTitledParam(parameters, kTitle);
    if (mPosition == -1)
        VELMORA_THROW("(" + title + ") WithMouseDownParam requires a multiple-param with title \"" + kTitle + "\" ");
}

bool WithMouseDownParam::InterceptMouseEvent(int kind, const juce::MouseEvent&, int32_t&)
{
    ISlider& slider = GetSlider();
    // Drags and double clicks write nothing, and a slider with fewer than two parameters is left
    // alone.
    if (slider.GetNbParams() < 2 || (kind != ISlider::kMouseDown && kind != ISlider::kMouseUp))
        return false;
    slider.SetValue(kind == ISlider::kMouseDown ? 1.0f : 0.0f, slider.GetParamIdFromIdx(mPosition));
    return false;
}
}
