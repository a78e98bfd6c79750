#include "vezivarozedora/src/widgets/ConfirmationButton.h"

#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Services/IMessagePopup.h"

#include <stdexcept>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

ConfirmationButton::ConfirmationButton(const std::string& name, bool toggle, IParameterControllerGenerator* generator,
                                       int32_t paramId)
    : ButtonControlled(name, toggle, generator, paramId)
{
}

ConfirmationButton::~ConfirmationButton()
{
    *mAlive = false;
}

std::unique_ptr<SmartComponent> ConfirmationButton::Create(const WidgetRequest& request)
{
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, request.mContext);
    const ButtonToggleAttribute record = GetToggleAttribute(request.mElement, request.mContext);
    auto button = std::make_unique<ConfirmationButton>(request.mComponentName, record.mToggle, &request.mBuilder,
                                                       parameters.mId);
    ApplyToggleAndIconAttributes(*button, request, record, parameters);
    button->SetClickOnPress(true);
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", request.mElement, nullptr),
                                                   request.mContext.mPredefinedStyles, request.mContext.mTextConstants);
    button->mInfoText =
        Utils::GetAttribute("info-text", request.mElement, style, std::string(), request.mContext.mTextConstants);
    return button;
}

void ConfirmationButton::InitAfterAllGUILoaded()
{
    ButtonControlled::InitAfterAllGUILoaded();
    mPopup = dynamic_cast<IMessagePopup*>(DocumentRoot().FindChild(kPopupName, true));
    if (mPopup == nullptr)
        throw std::runtime_error(std::string("Mandatory component ") + kPopupName + " not found");
}

void ConfirmationButton::mouseDown(const juce::MouseEvent& e)
{
    if (!isEnabled() || mPopup == nullptr)
        return;
    mStoredPress.reset();
    mStoredPress.emplace(e);
    mPressTakenByMidiLearn = false;
    mPopup->Reset();
    mPopup->SetTitle("Warning");
    mPopup->SetMessage(mInfoText);
    const std::weak_ptr<bool> alive = mAlive;
    mPopup->SetButton(
        0, "Ok",
        [this, alive] {
            if (!alive.expired())
                Confirm();
        },
        true);
    mPopup->SetButton(1, "Cancel", {}, true);
    mPopup->Open("");
}

void ConfirmationButton::Confirm()
{
    if (!mStoredPress)
        return;
    // Taken out first: a listener of the replayed press may press the button again.
    const juce::MouseEvent press = *mStoredPress;
    mStoredPress.reset();
    ButtonControlled::mouseDown(press);
    ButtonControlled::mouseUp(press);
    SmartComponent::mouseUp(press);
}
}
