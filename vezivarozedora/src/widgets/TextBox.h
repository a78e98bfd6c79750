#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra
{
// Removes a set of characters from typed text and keeps the editor's length limit, as JUCE's
// length restriction does (a file-name box refuses path and wildcard characters).
class RemoveCharactersFilter : public juce::TextEditor::InputFilter
{
public:
    RemoveCharactersFilter(juce::String characters, int maxLength)
        : mCharacters(std::move(characters)), mMaxLength(maxLength)
    {
    }
    juce::String filterNewText(juce::TextEditor& editor, const juce::String& newInput) override;
    // The text as if typed into an empty editor.
    juce::String Filter(const juce::String& text) const;

private:
    juce::String mCharacters;
    int mMaxLength;
};

// What GetTextBoxAttribute reads from the element, for the constructor.
struct TextBoxAttributes
{
    int mDataType = 0;
    bool mEditable = false;
    bool mShowScrollbar = false;
    bool mMultiline = false;
    bool mReturnStartsNewLine = false;
    bool mImmediateTextUpdate = true;
    juce::juce_wchar mPasswordChar = 0;
    int mMaxLength = 0;
    juce::Colour mHighlightColour{0x00FFFFFFu};
    juce::Colour mHighlightedTextColour{0x00FFFFFFu};
    juce::Colour mFocusedBorderColour{0x00FFFFFFu};
    std::string mPlaceholder;
    int mDiscreteOffset = 0;
    bool mEllipsize = false;
    bool mHideEditorIfNotFocused = false;
    bool mDontEditOnSimpleClick = false;
    bool mFitToText = false;
};

// The one-line (or multi-line) text entry of the GUI documents ("textbox",
// "data_message_textbox"). The value is the drawable's text; a JUCE editor child is used while
// editing: a click starts it, Return, a click elsewhere or a focus loss commits, Escape throws
// the typed text away. Typing and commits go through the filter of the data type (free text,
// file name, restricted characters, decimal or hexadecimal number). Message thread only.
class TextBox : public DeclarativeUI::SmartComponent, public juce::TextEditor::Listener
{
public:
    using Node = rapidxml::xml_node<char>;

    enum DataType : int
    {
        kString = 0,
        kFilename = 1,
        kLimitedString = 2,
        kDec = 3,
        kHex = 4,
    };
    static constexpr const char* kFilenameCharacters = "\\/:*?\"<>|";
    static constexpr const char* kLimitedCharacters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";
    static constexpr const char* kDecCharacters = "0123456789";
    static constexpr const char* kHexCharacters = "0123456789ABCDEFabcdefx";

    TextBox(const std::string& name, const TextBoxAttributes& attributes);
    ~TextBox() override;

    // The factory of both element names: a bound box when the element has "param". Errors are
    // CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);
    static TextBoxAttributes GetTextBoxAttribute(const Node* node, const std::string& name, XMLReadContext& context);

    // The value: commit, then the caret to its line's start and the tooltip to the value.
    void SetText(const std::string& text) override;
    // The commit step: the text normalised for the data type becomes the value.
    void SetValueText(const std::string& text);
    void CommitEditorText();
    void SetEditing(bool on);
    void SetEditable(bool on);
    void SetPlaceholderText(const std::string& text);
    void SetInputRestriction(int maxLength, const juce::String& allowed);
    void MoveCaretToEnd();
    // The text as the data type keeps it; numbers are read as 32-bit unsigned values.
    std::string FilterInputText(const std::string& text, int dataType);
    // The text cut with "..." to the editor's width.
    std::string Ellipsize(const std::string& text);
    void LayoutEditor();

    // Ends editing: listeners are told, a validated value is announced.
    virtual void EditingFinished(bool validated);
    virtual void OnTextValueChanged();

    bool IsEditing() const { return mEditing; }
    bool IsEditable() const { return mEditable; }
    int GetDataType() const { return mDataType; }
    int GetDiscreteOffset() const { return mDiscreteOffset; }
    bool IsEllipsizedNow() const { return mEllipsized; }
    // The "ellipsize" setting: texts that do not fit are shortened with "...".
    bool HasEllipsisSetting() const { return mEllipsize; }
    // Off: starting to edit leaves the keyboard focus where it is (an owner gives it).
    void SetGrabsFocusOnEditing(bool on) { mGrabsFocusOnEditing = on; }
    const std::string& GetFullText() const { return mFullText; }
    juce::TextEditor& GetEditor() { return mEditor; }
    juce::Colour GetFocusedBorderColour() const { return mFocusedBorderColour; }
    juce::Colour GetNormalBorderColour() const { return mNormalBorderColour; }

    // Widget base.
    const AttributeTable& RegisterAttributes() const override;
    bool RegisterSignals(const std::string& name) override;
    bool RegisterSlots(const std::string& name) override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void SetTextColour(juce::Colour colour) override;
    void SetFont(const juce::Font& font) override;

    // JUCE.
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void focusGained(FocusChangeType cause) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;
    void enablementChanged() override;
    void textEditorTextChanged(juce::TextEditor&) override;
    void textEditorReturnKeyPressed(juce::TextEditor&) override;
    void textEditorEscapeKeyPressed(juce::TextEditor&) override;
    void textEditorFocusLost(juce::TextEditor&) override;

protected:
    // The user-edit flag is clear while a change of "editable" commits the editor text.
    bool IsUserEdit() const { return mUserEdit; }
    // Shows or hides the editor by the hide-editor rule.
    void ApplyHideEditorRule();
    bool IsEllipsizing() const { return mEllipsize; }
    void SetFullText(const std::string& text) { mFullText = text; }

private:
    class GlobalMouseHandler : public juce::MouseListener
    {
    public:
        explicit GlobalMouseHandler(TextBox& box) : mBox(box) {}
        void mouseDown(const juce::MouseEvent& e) override;

    private:
        TextBox& mBox;
    };

    // After a menu of the editor's own closed, the window lacks the system's focus: a click gives
    // it back, and JUCE's focus-in then hands the keys to the window itself, away from the box
    // just clicked. The box takes them back for a short while after its click.
    class FocusRetry : public juce::Timer, public juce::KeyListener
    {
    public:
        explicit FocusRetry(TextBox& box) : mBox(box) {}
        void Start();
        void timerCallback() override;
        bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;

    private:
        static constexpr int kTickMs = 20;
        static constexpr int kTicks = 15;
        TextBox& mBox;
        int mTicks = 0;
    };

    void InstallFilter(int maxLength);
    // Border and caret colours for the editing state.
    void ApplyEditingLook(bool editing);
    bool EditorHasFocus() const;
    juce::Colour GetAppliedTextColour() const;
    void FitSizeToText(const std::string& text, int margin);

    int mDataType;
    juce::TextEditor mEditor;
    bool mEditable;
    bool mShowScrollbar;
    bool mInWheel = false;
    std::string mPlaceholder;
    std::string mFullText;
    bool mImmediateTextUpdate;
    int mDiscreteOffset;
    bool mEllipsized = false;
    bool mEllipsize;
    bool mHideEditorIfNotFocused;
    bool mEditing = false;
    bool mFitToText;
    bool mDontEditOnSimpleClick;
    bool mEndedByOutsideClick = false;
    bool mUserEdit = true;
    bool mGrabsFocusOnEditing = true;
    juce::Colour mFocusedBorderColour{kNoColour};
    juce::Colour mNormalBorderColour{kNoColour};
    juce::Colour mEnabledBackgroundColour{kNoColour};
    juce::Colour mStoredTextColour{0xFFFFFFFFu};
    int mMaxLength;
    GlobalMouseHandler mGlobalMouseHandler{*this};
    FocusRetry mFocusRetry{*this};
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_void>> mReturnKeyPressed;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_void>> mEscapeKeyPressed;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_string> mTextValidated;
};
}
