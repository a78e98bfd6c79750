#pragma once

#include "vezivarozedora/src/widgets/ButtonControlled.h"

#include <memory>
#include <optional>
#include <string>

namespace Velmora::VeziVarozedOra
{
class IMessagePopup;
class MessagePopup;

// A parameter-bound button whose press asks first ("confirmationbutton"): the press opens the
// editor's shared "MessagePopup" with the "info-text" and Ok / Cancel, and only Ok performs
// the press and release the button would have made. The latest press is the one replayed.
// Message thread only.
class ConfirmationButton : public ButtonControlled
{
public:
    static constexpr const char* kPopupName = "MessagePopup";

    ConfirmationButton(const std::string& name, bool toggle, DeclarativeUI::IParameterControllerGenerator* generator,
                       int32_t paramId);
    ~ConfirmationButton() override;

    // The factory of "confirmationbutton". Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // Finds the popup; without one the editor cannot load (std::runtime_error).
    void InitAfterAllGUILoaded() override;
    void mouseDown(const juce::MouseEvent& e) override;

    // The Ok answer: the stored press replayed, then its release.
    void Confirm();

    const std::string& GetInfoText() const { return mInfoText; }
    void SetInfoText(const std::string& text) { mInfoText = text; }
    bool HasStoredPress() const { return mStoredPress.has_value(); }
    // The popup as the dialog class behind it, for callers that know that class; none before
    // the lookup.
    template <typename Popup = MessagePopup>
    Popup* GetPopup() const
    {
        return dynamic_cast<Popup*>(mPopup);
    }

private:
    IMessagePopup* mPopup = nullptr; // not owned
    std::string mInfoText;
    std::optional<juce::MouseEvent> mStoredPress;
    // The popup's callbacks must not reach a deleted button.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};
}
