#pragma once

#include "vezivarozedora/src/PresetBrowser/EditableButton.h"

#include <string>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// A row of the playlist view, renamed in place: its text box takes only plain file name
// characters up to the row's length, and a confirmed name goes to TextValidated. The caption
// keeps its number and blanks while the box holds the bare name.
class PlaylistComponentEditableButton : public EditableButton
{
public:
    static constexpr const char* kAllowedCharacters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";

    PlaylistComponentEditableButton(const std::string& name, int maxNameLength);

    int GetMaxNameLength() const { return mMaxNameLength; }
    // Opens the box over the caption with that name in it, wholly selected.
    void StartRenaming(const std::string& bareName);

    virtual void TextValidated(const std::string& text) = 0;

    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

private:
    // The text typed, the editing closed and the caption as it was before.
    std::string FinishEditing();

    int mMaxNameLength;
    std::string mCaptionBeforeRename;
};
}
