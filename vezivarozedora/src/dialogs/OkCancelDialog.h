#pragma once

#include "vezivarozedora/src/dialogs/VelmoraDialog.h"

#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
// A dialog with a message and the buttons "Don't show this again" (hidden unless a caller
// shows it), "Cancel" and "Ok" ("okcanceldialog"), used to confirm an operation or to ask for
// a name: with name editors, Ok only goes through for valid names (IsValidName) and shows the
// reason in red otherwise. Results: 0 don't show, 1 cancel, 2 ok. Message thread only.
class OkCancelDialog : public VelmoraDialog
{
public:
    static constexpr int kDontShowIndex = 0;
    static constexpr int kCancelIndex = 1;
    static constexpr int kOkIndex = 2;

    OkCancelDialog(const std::string& name, const std::string& message, ButtonCallback okCallback,
                   const std::string& okText = "", const std::string& cancelText = "",
                   ButtonCallback dontShowCallback = nullptr, const std::string& dontShowText = "");

    // The factory of "okcanceldialog". Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const Node* node, const std::string& name,
                                                                 XMLReadContext& context);

    // A name editor of height 25 taking at most 32 characters.
    virtual void AddNameEditor(const std::string& labelText, const std::string& editorName,
                               const std::string& initialText);
    void SetMessage(const std::string& text, int height) override;
    // okEnabled switches the Ok button.
    void SetErrorMessage(const std::string& text, bool okEnabled) override;
    bool ValidateText(const std::string& text);
    bool ValidateAllEditors();

    void buttonClicked(juce::Button* button) override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void comboBoxChanged(juce::ComboBox* combo) override;

    juce::TextButton* GetOkButton() const { return GetButton(kOkIndex); }
};
}
