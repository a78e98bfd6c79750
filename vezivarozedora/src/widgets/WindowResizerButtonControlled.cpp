/*
 * Builds the resizer toggle that is bound to a parameter and resizes whenever its toggle state
 * changes. Create reads the parameter binding before constructing the button, because the
 * constructor needs the id. After loading, the button listens to itself, so a state notification
 * leads to Resize.
 */
#include "vezivarozedora/src/widgets/WindowResizerButtonControlled.h"

#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

WindowResizerButtonControlled::WindowResizerButtonControlled(const std::string& name, bool toggle,
                                                             IParameterControllerGenerator* generator,
                                                             int32_t paramId)
    : ButtonControlled(name, toggle, generator, paramId), ISmartComponentListener(name + "_Listener")
{
}

WindowResizerButtonControlled::~WindowResizerButtonControlled()
{
    // Ends the timer while the whole object still exists.
    stopTimer();
}

std::unique_ptr<SmartComponent> WindowResizerButtonControlled::Create(const WidgetRequest& request)
{
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, request.mContext);
    const ButtonToggleAttribute record = GetToggleAttribute(request.mElement, request.mContext);
    // The request's builder serves as the controller generator, and one id, mId, is bound.
    auto button = std::make_unique<WindowResizerButtonControlled>(request.mComponentName, record.mToggle,
                                                                  &request.mBuilder, parameters.mId);
    ApplyToggleAndIconAttributes(*button, request, record, parameters);
    button->ReadResizeAttributes(request.mElement, request.mContext);
    return button;
}

void WindowResizerButtonControlled::InitAfterAllGUILoaded()
{
    Button::InitAfterAllGUILoaded();
    // Subscribing comes before ApplyInitialState, so the listener is already in place when the
    // initial state is applied.
    AddListener(this, this);
    ApplyInitialState();
}

void WindowResizerButtonControlled::onSmartComponentStateChanged(SmartComponent* widget)
{
    if (widget == this)
        Resize(*this, GetToggleState());
}
}
