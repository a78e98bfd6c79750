#include "vezivarozedora/src/PresetBrowser/PlaylistComponentEditableButton.h"

#include "vezivarozedora/src/widgets/TextBox.h"

namespace Velmora::VeziVarozedOra::PresetBrowser
{
PlaylistComponentEditableButton::PlaylistComponentEditableButton(const std::string& name, int maxNameLength)
    : EditableButton(name, false), mMaxNameLength(maxNameLength)
{
    SetInputRestriction(maxNameLength, kAllowedCharacters);
}

void PlaylistComponentEditableButton::StartRenaming(const std::string& bareName)
{
    mCaptionBeforeRename = GetText();
    SetEditable(true);
    StartEditing();
    if (TextBox* box = GetTextBox())
    {
        // The selection over the name in the row's own text colour, which a loaded entry tints.
        juce::TextEditor& editor = box->GetEditor();
        editor.setColour(juce::TextEditor::highlightColourId, GetTextColour().withAlpha(0.3f));
        editor.setColour(juce::TextEditor::highlightedTextColourId, GetTextColour().withAlpha(1.0f));
        box->SetText(bareName);
        box->GetEditor().setText(juce::String::fromUTF8(bareName.c_str()), false);
        box->GetEditor().selectAll();
        box->GetEditor().grabKeyboardFocus();
    }
}

std::string PlaylistComponentEditableButton::FinishEditing()
{
    std::string typed;
    if (TextBox* box = GetTextBox())
    {
        box->CommitEditorText();
        typed = box->GetText();
    }
    // Leaving editing must not leave the bare name as the caption: the controller's rebuild
    // writes the stored name, and a refused name keeps the old one.
    CancelEditing();
    SetEditable(false);
    if (!mCaptionBeforeRename.empty())
        SetText(mCaptionBeforeRename);
    SetToggleState(false);
    return typed;
}

void PlaylistComponentEditableButton::textEditorReturnKeyPressed(juce::TextEditor&)
{
    if (!IsEditing())
        return;
    const std::string typed = FinishEditing();
    if (!typed.empty())
        TextValidated(typed);
}

void PlaylistComponentEditableButton::textEditorFocusLost(juce::TextEditor& editor)
{
    textEditorReturnKeyPressed(editor);
}

void PlaylistComponentEditableButton::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    if (IsEditing())
        FinishEditing();
}
}
