/*
 * Builds a toggle button from its XML element and turns changes of its own state into resizes.
 * Create applies the toggle, icon and resize attributes. InitAfterAllGUILoaded then makes the
 * button its own listener and applies the initial state, after which each state notification about
 * this button calls Resize.
 */
#include "vezivarozedora/src/widgets/WindowResizerButton.h"

#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

WindowResizerButton::WindowResizerButton(const std::string& name, bool toggle)
    : Button(name, toggle), ISmartComponentListener(name + "_Listener")
{
}

WindowResizerButton::~WindowResizerButton()
{
    // Stops the inherited timer before any part of the object is destroyed.
    stopTimer();
}

std::unique_ptr<SmartComponent> WindowResizerButton::Create(const WidgetRequest& request)
{
    const ButtonToggleAttribute record = GetToggleAttribute(request.mElement, request.mContext);
    auto button = std::make_unique<WindowResizerButton>(request.mComponentName, record.mToggle);
    SetToggleAttributes(*button, record);
    const auto* style = UIBuilderUtils::FindPredefinedStyle(
        UIBuilderUtils::FindAttribute("predefined-style", request.mElement, nullptr), request.mContext.mPredefinedStyles,
        request.mContext.mTextConstants);
    // The element name "icon-button" is enough by itself; otherwise "is-icon" decides, and it is
    // false when absent.
    if (request.mElementName == "icon-button" ||
        UIBuilderUtils::GetAttribute<bool>("is-icon", request.mElement, style, false,
                                           request.mContext.mNumericConstants, true))
        SetIconAttributes(*button, GetIconAttribute(request.mElement, request.mContext));
    button->ReadResizeAttributes(request.mElement, request.mContext);
    return button;
}

void WindowResizerButton::InitAfterAllGUILoaded()
{
    Button::InitAfterAllGUILoaded();
    AddListener(this, this);
    ApplyInitialState();
}

void WindowResizerButton::onSmartComponentStateChanged(SmartComponent* widget)
{
    // Notifications about other widgets must not resize anything.
    if (widget == this)
        Resize(*this, GetToggleState());
}
}
