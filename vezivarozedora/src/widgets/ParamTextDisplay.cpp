/*
 * Shows one parameter's value as text, set once at construction and again on each
 * UpdateViewFromModel, with the controller supplying the string.
 */
#include "vezivarozedora/src/widgets/ParamTextDisplay.h"

#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

ParamTextDisplay::ParamTextDisplay(const std::string& name, IParameterControllerGenerator* generator,
                                   int32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this)
{
    UpdateViewFromModel(-1);
}

std::unique_ptr<SmartComponent> ParamTextDisplay::Create(const WidgetRequest& request)
{
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, request.mContext);
    return std::make_unique<ParamTextDisplay>(request.mComponentName, &request.mBuilder, parameters.mId);
}

void ParamTextDisplay::UpdateViewFromModel(int32_t)
{
    // The id argument is ignored: the view is bound to a single parameter, so -1 is used for the
    // lookup here and in the constructor.
    IParameterController* controller = GetController(-1);
    std::string text;
    if (controller->HasDataValue())
        text = controller->GetValueString();
    else
        controller->FormatValue(text);
    // The qualified name calls the drawable's own SetText directly, without virtual dispatch.
    VDrawable::SetText(text);
    repaint();
}
}
