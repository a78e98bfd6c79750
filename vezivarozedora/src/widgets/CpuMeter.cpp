/*
 * Shows a parameter's normalized value as a whole percentage: Create binds the widget to the
 * parameter read from the XML, and each update turns the value into text that the paint draws over
 * background and border.
 */
#include "vezivarozedora/src/widgets/CpuMeter.h"

#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

CpuMeter::CpuMeter(const std::string& name, IParameterControllerGenerator* generator, int32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this)
{
}

std::unique_ptr<SmartComponent> CpuMeter::Create(const WidgetRequest& request)
{
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, request.mContext);
    return std::make_unique<CpuMeter>(request.mComponentName, &request.mBuilder, parameters.mId);
}

void CpuMeter::UpdateViewFromModel(int32_t paramId)
{
    // The cast cuts the fraction off, so 0.427 shows 42% and 100% appears only at full value;
    // changes within one percent cause no repaint.
    const int percent = static_cast<int>(GetController(paramId)->GetNormalizedValue() * 100.0f);
    if (percent == mPercent)
        return;
    mPercent = percent;
    SetText(std::to_string(percent) + "%");
    ++mRepaintCount;
    repaint();
}

void CpuMeter::PaintBackground(juce::Graphics& g)
{
    g.fillAll(GetBackgroundColour());
    DrawBorder(g);
    DrawTextContent(g, false);
}
}
