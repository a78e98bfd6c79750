#pragma once

#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/DeclarativeUI/MouseEnterGroup.h"
#include "vezivarozedora/src/widgets/Button.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
class TextBox;

// A toggle button whose caption can be renamed in place ("editablebutton"): a click lays a
// text box over the caption, Return takes the typed text, Escape or a focus loss gives up. It
// carries small child buttons (delete, a second action, expand on the left, a wide child on
// the right), may show delete and second only while the mouse is over it, and shortens long
// captions around "...". Filter items and playlist rows are made of it. Message thread only.
class EditableButton : public Button, public MouseEnterGroup, public juce::TextEditor::Listener
{
public:
    // Glyphs of the icon font (UTF-8).
    static constexpr const char* kExpandGlyphOff = "\xEF\x83\x9A"; // U+F0DA
    static constexpr const char* kExpandGlyphOn = "\xEF\x83\x97";  // U+F0D7
    static constexpr const char* kCloseGlyph = "\xEE\xA4\x85";     // U+E905
    static constexpr const char* kTrashGlyph = "\xEE\xA8\x8A";     // U+EA0A
    // The one catalogue name long enough to be shown by its short form when no limit is set.
    static constexpr const char* kLongInstrumentName = "Solvane V Polyphonic Synthesizer";
    static constexpr const char* kShortInstrumentName = "Solvane V";

    EditableButton(const std::string& name, bool editable);
    ~EditableButton() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);
    // What the element sets on an editable button (kinds of it share it).
    static void ConfigureFromElement(EditableButton& button, const DeclarativeUI::WidgetRequest& request);

    void SetEditable(bool on);
    bool IsEditable() const { return mEditable; }
    void StartEditing();
    void CancelEditing();
    bool IsEditing() const;

    void AddDeleteButton(const std::string& glyph);
    void AddExpandButton();
    void RemoveDeleteButton();
    void SetSecondButton(std::unique_ptr<DeclarativeUI::SmartComponent> button);
    void SetRightChild(std::unique_ptr<DeclarativeUI::SmartComponent> child);
    void SetDeleteOnHoverOnly(bool on);
    void SetToggleAfterRename(bool on) { mToggleAfterRename = on; }
    void SetExpandX(int x) { mExpandX = x; }
    void SetMaximumCaptionLength(int length) { mMaximumCaptionLength = length; }
    int GetMaximumCaptionLength() const { return mMaximumCaptionLength; }
    void SetInputRestriction(int maxLength, const std::string& allowed);
    int GetMaximumTypedLength() const { return mMaximumTypedLength; }
    const std::string& GetAllowedCharacters() const { return mAllowedCharacters; }
    void SetRespectTextDisplay(bool on) { mRespectTextDisplay = on; }
    void SetIconSize(int size) { mIconSize = size; }
    void SetRightChildHeight(int height) { mRightChildHeight = height; }

    Button* GetDeleteButton() const { return mDeleteButton.get(); }
    Button* GetExpandButton() const { return mExpandButton.get(); }
    DeclarativeUI::SmartComponent* GetSecondButton() const { return mSecondButton.get(); }
    DeclarativeUI::SmartComponent* GetRightChild() const { return mRightChild.get(); }
    TextBox* GetTextBox() const { return mTextBox.get(); }
    // The look a filter view gives its items, in pixels at the item's current size.
    void SetItemBorder(bool on, juce::Colour colour, float thicknessPixels);
    void SetItemCorners(int flags, float radiusPixels);
    void SetTextDisplay(bool on) { mTextDisplay = on; }
    void SetJustification(int justification) { mJustification = justification; }
    // The caption's left edge; 0 puts it back at the item's left.
    void SetTextXPixels(int pixels);
    void SetCurrentBorderColour(juce::Colour colour) { mBorderColour = colour; }

    // The caption as drawn (shortened when it is too long).
    const std::string& GetShownText() const { return VDrawable::GetText(); }

    // Captions: with a maximum length, a longer caption is shown as its head, "..." and its
    // last four characters, and GetText keeps the whole.
    void SetText(const std::string& text) override;
    const std::string& GetText() const override;

    void LayoutChildren() override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;

    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

protected:
    void OnMouseEnterGroup() override;
    void OnMouseExitGroup() override;

private:
    void CreateTextBox();
    void ConfigureChildButton(Button& child, const std::string& offText, const std::string& onText, float scale);
    // The caption's left edge in pixels.
    int CaptionLeft() const;

    std::unique_ptr<TextBox> mTextBox;
    std::unique_ptr<DeclarativeUI::SmartComponent> mRightChild;
    std::unique_ptr<Button> mDeleteButton;
    std::unique_ptr<DeclarativeUI::SmartComponent> mSecondButton;
    std::unique_ptr<Button> mExpandButton;
    bool mDeleteOnHoverOnly = false;
    bool mToggleAfterRename = false;
    int32_t mExpandX = -1;
    int32_t mMaximumCaptionLength = 0;
    std::string mFullCaption;
    std::string mCaptionBeforeEditing;
    bool mSettingText = false;
    int32_t mMaximumTypedLength = 0;
    std::string mAllowedCharacters;
    bool mEditable;
    bool mRespectTextDisplay = false;
    int32_t mIconSize = -1;
    int32_t mRightChildHeight = -1;
};
}
