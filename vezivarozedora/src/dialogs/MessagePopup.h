#pragma once

#include "vezivarozedora/src/Services/IMessagePopup.h"
#include "vezivarozedora/src/widgets/VTopLevelComponent.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class Button;

// The editor's reusable modal message ("message-popup"): the GUI document lays out a title,
// a message label, an optional separator and checkbox, and up to three buttons, all named
// after the popup ("<prefix>MessagePopup Title", ...). Callers find it by name, Reset it,
// fill texts, buttons and callbacks, and Open it. Message thread only.
class MessagePopup : public VTopLevelComponent, public IMessagePopup
{
public:
    using Callback = IMessagePopup::Callback;
    using CheckboxCallback = std::function<bool()>;
    static constexpr int kButtonCount = 3;
    // The info glyph of the icon font (U+E90E) the title shows after Reset.
    static constexpr const char* kInfoIcon = "\xEE\xA4\x8E";

    // Throws CException when the name does not contain "MessagePopup".
    explicit MessagePopup(const std::string& name);
    ~MessagePopup() override;

    // The editor's popup "MessagePopup", searched from the top-most component above `from`
    // (a page may sit under plain containers); std::runtime_error "Mandatory component
    // MessagePopup not found" when the document has none.
    static MessagePopup& FindFrom(juce::Component& from);

    // The factory of "message-popup". Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const Node* node, const std::string& name,
                                                                 XMLReadContext& context);

    // Finds the named children (title and message are required) and resets the popup.
    void UpdateAfterChildrenLoading() override;
    void Open(const std::string& text) override { VTopLevelComponent::Open(text); }
    void LayoutChildren() override;

    // Title "Info" with the info icon, no message, button 1 "Ok" doing nothing, buttons 2 and
    // 3 closed, checkbox inactive: nothing of the previous use stays.
    void Reset() override;
    void SetTitle(const std::string& title) override;
    std::string GetTitle() const;
    void SetMessage(const std::string& message) override;
    std::string GetMessage() const;
    // The popup's height follows the message's wrapped height; the buttons keep their distance
    // from the bottom edge.
    void FitToMessage(const std::string& text) override;
    // index 0-2, else std::out_of_range. An empty callback is kept as one that does nothing.
    void SetButton(std::size_t index, const std::string& caption, Callback callback, bool visible) override;
    // Clicking one of the buttons at positions (0-based) with the checkbox on also runs the
    // callback. A popup without checkbox logs a warning and changes nothing.
    void SetCheckbox(const std::string& text, CheckboxCallback callback, std::vector<int> positions);
    void SetKeepOpenOnOtherClicks(bool on) { mKeepOpenOnOtherClicks = on; }

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& event) override;

    Button* GetTitleButton() const { return mTitle; }
    DeclarativeUI::SmartComponent* GetMessageLabel() const { return mMessage; }
    Button* GetButton(std::size_t index) const { return mButtons.at(index).mButton; }
    Button* GetCheckboxButton() const { return mCheckbox.mButton; }
    bool IsCheckboxActive() const { return mCheckbox.mActive; }
    const std::string& GetPrefix() const { return mPrefix; }
    int GetNonMessageHeight() const { return mNonMessageHeight; }
    // Set by the root view when the popup shows a GUI build error.
    bool GetFlag() const { return mFlag; }
    void SetFlag(bool on) { mFlag = on; }

private:
    struct ButtonSlot
    {
        Button* mButton = nullptr;
        Callback mCallback;
        bool mCloseAfterClick = true;
    };
    struct Checkbox
    {
        bool mActive = false;
        Button* mButton = nullptr;
        DeclarativeUI::SmartComponent* mLabel = nullptr;
        CheckboxCallback mCallback;
        std::vector<int> mPositions;
    };

    void ComputeNonMessageHeight();

    Button* mTitle = nullptr;
    DeclarativeUI::SmartComponent* mMessage = nullptr;
    DeclarativeUI::SmartComponent* mSeparator = nullptr;
    std::array<ButtonSlot, kButtonCount> mButtons;
    Checkbox mCheckbox;
    bool mFitting = false;
    int mNonMessageHeight = 0;
    std::string mPrefix;
    bool mKeepOpenOnOtherClicks = false;
    bool mFlag = false;
};

// The name check of the dialogs that ask for a name: at most maxLength bytes, not empty,
// letters, digits and " ._-(){}[]&'" only. message receives the reason when false.
bool IsValidName(const std::string& text, std::size_t maxLength, std::string& message);
}
