/*
 * Builds a confirm-or-ask-for-a-name dialog on top of VelmoraDialog and puts name validation in
 * front of its Ok button. Typing, Return and combo changes only switch or trigger Ok; the click on
 * Ok decides, because buttonClicked checks the editors and then the combo boxes before the base
 * class sees it. A failed check goes through SetErrorMessage, which shows the reason and disables
 * Ok until an edit or a valid combo choice enables it again.
 */
#include "vezivarozedora/src/dialogs/OkCancelDialog.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"
#include "vezivarozedora/src/Utf8ToJuce.h"

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

OkCancelDialog::OkCancelDialog(const std::string& name, const std::string& message, ButtonCallback okCallback,
                               const std::string& okText, const std::string& cancelText,
                               ButtonCallback dontShowCallback, const std::string& dontShowText)
    : VelmoraDialog(name, 600, 130, nullptr, true)
{
    // The order of the three AddButton calls must match kDontShowIndex, kCancelIndex and kOkIndex,
    // since buttons are later fetched by these positions.
    SetMessage(message, -1);
    AddButton(dontShowText.empty() ? "Don't show this again" : dontShowText, std::move(dontShowCallback));
    AddButton(cancelText.empty() ? "Cancel" : cancelText, [](VelmoraDialog*) { return true; });
    AddButton(okText.empty() ? "Ok" : okText, std::move(okCallback));
    GetButton(kDontShowIndex)->setVisible(false);
}

std::unique_ptr<SmartComponent> OkCancelDialog::Create(const Node* node, const std::string& name,
                                                       XMLReadContext& context)
{
    const std::string title = Utils::GetRequiredAttribute("window-title", node, nullptr, context.mTextConstants, "");
    const std::string label = Utils::GetAttribute("label", node, nullptr, "", context.mTextConstants);
    const auto accept = [](VelmoraDialog*) { return true; };
    // The empty texts select the default captions "Ok", "Cancel" and "Don't show this again".
    auto dialog = std::make_unique<OkCancelDialog>(name, label, accept, "", "", accept, "");
    dialog->SetWindowTitle(title);
    return dialog;
}

void OkCancelDialog::AddNameEditor(const std::string& labelText, const std::string& editorName,
                                   const std::string& initialText)
{
    AddTextEditor(labelText, editorName, initialText, 25, 32, [](VelmoraDialog*) { return true; });
}

// The height argument is ignored: a text gets 50 pixels, an empty one a zero-sized label.
void OkCancelDialog::SetMessage(const std::string& text, int)
{
    GetDescription().setText(Utf8ToJuce(text), juce::dontSendNotification);
    if (text.empty())
        GetDescription().setBounds(mSideMargin, mRowGap, 0, 0);
    else
        GetDescription().setBounds(mSideMargin, mRowGap, getWidth() - 2 * mSideMargin, 50);
    LayoutChildren();
    mEditorInset = 20;
}

void OkCancelDialog::SetErrorMessage(const std::string& text, bool okEnabled)
{
    if (juce::TextButton* ok = GetOkButton())
        ok->setEnabled(okEnabled);
    VelmoraDialog::SetErrorMessage(text, okEnabled);
}

// Has a side effect on failure: the reason is shown and Ok is disabled. Success leaves both as
// they are.
bool OkCancelDialog::ValidateText(const std::string& text)
{
    std::string message;
    if (IsValidName(text, static_cast<std::size_t>(GetEditLength()), message))
        return true;
    SetErrorMessage(message, false);
    return false;
}

// Stops at the first invalid editor, so the message shown belongs to that one. Exempt editors are
// skipped.
bool OkCancelDialog::ValidateAllEditors()
{
    for (std::size_t i = 0; i < GetNumTextEditors(); ++i)
        if (!IsExemptEditor(i) && !ValidateText(GetTextEditor(i)->getText().toStdString()))
            return false;
    return true;
}

void OkCancelDialog::buttonClicked(juce::Button* button)
{
    if (button == nullptr || button != GetOkButton())
    {
        VelmoraDialog::buttonClicked(button);
        return;
    }
    // Values are collected even when validation then fails, and the custom content callback below
    // also runs in both cases.
    CollectValues();
    bool valid = ValidateAllEditors();
    for (std::size_t i = 0; valid && i < GetNumComboBoxes(); ++i)
        valid = ValidateText(GetComboBox(i)->getText().toStdString());
    if (valid)
        VelmoraDialog::buttonClicked(button);
    CallCustomContentCallback();
}

// Any non-empty text enables Ok again; whether the name is valid is decided at the click.
void OkCancelDialog::textEditorTextChanged(juce::TextEditor& editor)
{
    VelmoraDialog::textEditorTextChanged(editor);
    if (editor.getText().isNotEmpty())
        GetOkButton()->setEnabled(true);
}

void OkCancelDialog::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    VelmoraDialog::textEditorReturnKeyPressed(editor);
    if (editor.getText().isEmpty())
        return;
    // Ok may still be disabled by an earlier error, and JUCE ignores a triggered click on a
    // disabled button. The click validates the text again.
    GetOkButton()->setEnabled(true);
    GetOkButton()->triggerClick();
}

// Escape takes the same path as a click on Cancel.
void OkCancelDialog::textEditorEscapeKeyPressed(juce::TextEditor& editor)
{
    VelmoraDialog::textEditorEscapeKeyPressed(editor);
    GetButton(kCancelIndex)->triggerClick();
}

// An invalid choice disables Ok inside ValidateText.
void OkCancelDialog::comboBoxChanged(juce::ComboBox* combo)
{
    if (combo != nullptr && ValidateText(combo->getText().toStdString()))
        GetOkButton()->setEnabled(true);
}
}
