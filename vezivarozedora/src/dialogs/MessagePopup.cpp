/*
 * Shows a reusable message box whose height follows its text. UpdateAfterChildrenLoading finds the
 * child widgets by name, measures the space around the message and calls Reset, which puts the
 * default content in place. Callers then fill it through SetTitle, SetMessage, SetButton and
 * SetCheckbox, and a click runs the stored callbacks before the popup closes. IsValidName is a
 * separate check for names typed by a user.
 */
#include "vezivarozedora/src/dialogs/MessagePopup.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "vezivarozedora/src/Utf8ToJuce.h"
#include "vezivarozedora/src/widgets/Button.h"

#include <algorithm>
#include <stdexcept>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

namespace
{
constexpr const char* kPopupWord = "MessagePopup";

// Returns what stands before the keyword: "Save MessagePopup" gives "Save ", with the space, and a
// bare "MessagePopup" gives an empty prefix. The child names are built from it, so the title is
// then looked up as "Save MessagePopup Title".
std::string PrefixOf(const std::string& name)
{
    const std::size_t at = name.find(kPopupWord);
    if (at == std::string::npos)
        VELMORA_THROW(std::string("Popup title must have the format \"<some optional string> ") + kPopupWord + "\"");
    return name.substr(0, at);
}
}

MessagePopup::MessagePopup(const std::string& name)
    : VTopLevelComponent(name, kDarkeningParent), mPrefix(PrefixOf(name))
{
    SetAnchorMode(kRenderScale);
}

// Undoes the registrations made in UpdateAfterChildrenLoading; slots without a button had none.
MessagePopup::~MessagePopup()
{
    for (ButtonSlot& slot : mButtons)
        if (slot.mButton != nullptr)
            SmartComponent::RemoveListener(slot.mButton, this);
}

std::unique_ptr<SmartComponent> MessagePopup::Create(const Node* node, const std::string& name, XMLReadContext& context)
{
    auto popup = std::make_unique<MessagePopup>(name);
    popup->ReadTopLevelAttributes(node, name, context);
    return popup;
}

void MessagePopup::UpdateAfterChildrenLoading()
{
    VTopLevelComponent::UpdateAfterChildrenLoading();
    const auto find = [this](const std::string& suffix) { return FindChild(mPrefix + kPopupWord + suffix, true); };
    mTitle = dynamic_cast<Button*>(find(" Title"));
    mMessage = find(" Message");
    // Title and message are required. The separator, buttons and checkbox may be missing and stay
    // null, which is why later code tests them before use.
    if (mTitle == nullptr || mMessage == nullptr)
        VELMORA_THROW("Missing mandatory button in MessagePopup");
    mSeparator = find(" Separator");
    // Slots count from 0 but the widget names from 1: slot 0 is " Buttons 1".
    for (int i = 0; i < kButtonCount; ++i)
        mButtons[static_cast<std::size_t>(i)].mButton = dynamic_cast<Button*>(find(" Buttons " + std::to_string(i + 1)));
    mCheckbox.mButton = dynamic_cast<Button*>(find(" Checkbox"));
    mCheckbox.mLabel = find(" Checkbox Text");
    // Must precede Reset, whose SetMessage call sizes the popup from this measurement.
    ComputeNonMessageHeight();
    for (ButtonSlot& slot : mButtons)
        if (slot.mButton != nullptr)
            SmartComponent::AddListener(slot.mButton, this);
    Reset();
}

void MessagePopup::ComputeNonMessageHeight()
{
    // Everything in the popup's height that is not message: 200 with a message of 60 leaves 140.
    mNonMessageHeight = getHeight() - (mMessage != nullptr ? mMessage->getHeight() : 0);
}

void MessagePopup::LayoutChildren()
{
    // In the middle of a fit the message already has its new height and the popup still its old
    // one, so measuring then would spoil mNonMessageHeight.
    if (mFitting)
        return;
    VTopLevelComponent::LayoutChildren();
    ComputeNonMessageHeight();
}

void MessagePopup::Reset()
{
    SetTitle("Info");
    if (mTitle != nullptr)
    {
        mTitle->SetIconText(kInfoIcon);
        mTitle->UpdateTextFont();
    }
    SetMessage("");
    SetButton(0, "Ok", nullptr, true);
    SetButton(1, "", nullptr, true);
    SetButton(2, "", nullptr, true);
    // A use that waited ("Please wait", disabled) must not leave the next message's Ok unclickable.
    for (ButtonSlot& slot : mButtons)
        if (slot.mButton != nullptr)
            slot.mButton->setEnabled(true);
    mCheckbox.mActive = false;
    if (mCheckbox.mButton != nullptr)
        mCheckbox.mButton->setVisible(false);
    if (mCheckbox.mLabel != nullptr)
    {
        mCheckbox.mLabel->setVisible(false);
        mCheckbox.mLabel->SetText("");
    }
    // The checkbox callback is replaced too, so nothing captured for the previous message is kept
    // here.
    mCheckbox.mCallback = [] { return false; };
    mCheckbox.mPositions.clear();
    mKeepOpenOnOtherClicks = false;
    // Has to come after the SetButton calls above, because SetButton opens the button. The first
    // button stays open for "Ok".
    for (std::size_t i = 1; i < mButtons.size(); ++i)
        if (mButtons[i].mButton != nullptr)
            mButtons[i].mButton->Close("");
}

void MessagePopup::SetTitle(const std::string& title)
{
    if (mTitle != nullptr)
        mTitle->SetText(title);
}

std::string MessagePopup::GetTitle() const
{
    return mTitle != nullptr ? mTitle->GetText() : std::string();
}

void MessagePopup::SetMessage(const std::string& message)
{
    if (mMessage == nullptr)
        return;
    mMessage->SetText(message);
    FitToMessage(message);
}

std::string MessagePopup::GetMessage() const
{
    return mMessage != nullptr ? mMessage->GetText() : std::string();
}

// Sizes the message to its wrapped text and the popup to the message, keeping mNonMessageHeight
// constant. The message width is not changed; the text is wrapped to it.
void MessagePopup::FitToMessage(const std::string& text)
{
    if (mMessage == nullptr)
        return;
    mFitting = true;
    const juce::Font font = mMessage->GetCurrentFont();
    juce::GlyphArrangement glyphs;
    glyphs.addJustifiedText(font, Utf8ToJuce(text), 0.0f, 0.0f, static_cast<float>(mMessage->getWidth()),
                            juce::Justification(mMessage->GetJustification()));
    const float textHeight = glyphs.getBoundingBox(0, -1, true).getHeight();
    // A margin of 15% of the remaining height is added and the sum truncated: with 140 around the
    // message and text 50.5 high, 21 + 50.5 gives 71, and the popup becomes 211 high. Empty text
    // still leaves the margin of 21.
    const int messageHeight = static_cast<int>(mNonMessageHeight * 0.15 + textHeight);

    // The buttons, and whatever else lies below the message (checkbox, separator), keep their
    // distance from the bottom edge.
    std::vector<std::pair<SmartComponent*, int>> below;
    for (int i = 0; i < GetNumSmartChildren(); ++i)
    {
        SmartComponent* child = GetChild(i);
        if (child == nullptr || child == mMessage || child == mTitle)
            continue;
        const bool isButton = std::any_of(mButtons.begin(), mButtons.end(),
                                          [child](const ButtonSlot& slot) { return slot.mButton == child; });
        // Distances are taken before anything is resized. In a popup 200 high a button at y 160 is
        // 40 from the bottom, so at a height of 211 it goes to 171.
        if (isButton || child->getY() >= mMessage->getBottom())
            below.emplace_back(child, getHeight() - child->getY());
    }

    mMessage->setSize(mMessage->getWidth(), messageHeight);
    mMessage->SetFont(font);
    setSize(getWidth(), messageHeight + mNonMessageHeight);
    ResizeDrawables();
    UpdateRelativeBoundsInParent();
    // The stored relative bounds refer to the popup's former height, so they are recorded again
    // from the current pixel positions.
    for (SmartComponent* child : {static_cast<SmartComponent*>(mTitle), mSeparator, mMessage})
        if (child != nullptr)
            SetChildRelativeBounds(child, child->getX(), child->getY(), child->getWidth(), child->getHeight());
    for (const auto& [child, fromBottom] : below)
    {
        child->setTopLeftPosition(child->getX(), getHeight() - fromBottom);
        SetChildRelativeBounds(child, child->getX(), child->getY(), child->getWidth(), child->getHeight());
    }
    mFitting = false;
    repaint();
}

// An index past the array throws, while a slot whose widget does not exist is skipped and its
// callback dropped. The enabled state is left alone; Reset restores that.
void MessagePopup::SetButton(std::size_t index, const std::string& caption, Callback callback, bool visible)
{
    if (index >= mButtons.size())
        throw std::out_of_range("invalid array<T, N> subscript");
    ButtonSlot& slot = mButtons[index];
    if (slot.mButton == nullptr)
        return;
    slot.mButton->SetText(caption);
    slot.mButton->Open("");
    slot.mButton->setVisible(visible);
    // A caller that gives no callback gets a button that only closes the popup, never a call
    // of an empty function inside a mouse handler.
    slot.mCallback = callback ? std::move(callback) : Callback([] {});
    // Set on every call, so a caller that wants the popup to stay open has to clear it after
    // SetButton.
    slot.mCloseAfterClick = true;
}

// The callback runs in addition to the clicked button's own, if the box is ticked and the button's
// index is in positions. Indices count from 0, so {0} ties it to the first button; an empty list
// never runs it.
void MessagePopup::SetCheckbox(const std::string& text, CheckboxCallback callback, std::vector<int> positions)
{
    if (mCheckbox.mButton == nullptr || mCheckbox.mLabel == nullptr)
    {
        CLog::GetInstance()->Log("gui", CLog::kWarning, "Trying to use a checkbox in a popup that does not have it.");
        return;
    }
    mCheckbox.mActive = true;
    mCheckbox.mLabel->SetText(text);
    mCheckbox.mCallback = callback ? std::move(callback) : CheckboxCallback([] { return false; });
    mCheckbox.mPositions = std::move(positions);
    mCheckbox.mButton->setVisible(true);
    mCheckbox.mLabel->setVisible(true);
    mCheckbox.mButton->SetToggleState(false);
}

void MessagePopup::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    // kButtonCount, one past the last index, stands for a click on something other than a button.
    int position = kButtonCount;
    bool close = !mKeepOpenOnOtherClicks;
    for (std::size_t i = 0; i < mButtons.size(); ++i)
    {
        if (mButtons[i].mButton == nullptr || mButtons[i].mButton != widget)
            continue;
        // Copied: the callback may Reset this popup for its next message.
        const Callback callback = mButtons[i].mCallback;
        // Read before the callback runs, so a SetButton or Reset inside it does not change whether
        // this click closes the popup.
        close = mButtons[i].mCloseAfterClick;
        position = static_cast<int>(i);
        if (callback)
            callback();
        break;
    }
    // Looks at the checkbox after the button's callback: if that called Reset, mActive is false
    // and the checkbox callback is skipped.
    if (mCheckbox.mActive && mCheckbox.mButton != nullptr && mCheckbox.mButton->GetToggleState() &&
        std::find(mCheckbox.mPositions.begin(), mCheckbox.mPositions.end(), position) != mCheckbox.mPositions.end())
    {
        const CheckboxCallback callback = mCheckbox.mCallback;
        if (callback)
            callback();
    }
    if (close)
        Close("");
}

bool IsValidName(const std::string& text, std::size_t maxLength, std::string& message)
{
    // Counts bytes, not characters; a name of exactly maxLength bytes passes. The message is
    // written only on failure.
    if (text.size() > maxLength)
    {
        message = "The name's length cannot exceed " + std::to_string(maxLength) + " characters";
        return false;
    }
    if (text.empty())
    {
        message = "Please enter a name for this config";
        return false;
    }
    static constexpr std::string_view kAllowed = "._- (){}[]&'";
    for (const char c : text)
    {
        // Plain ASCII ranges keep the result independent of the locale. The bytes of a UTF-8
        // character such as an accented letter lie outside them, so such names are refused.
        const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!alnum && kAllowed.find(c) == std::string_view::npos)
        {
            message = "Please use alphanumeric characters or any of ' _-.&(){}[]'";
            return false;
        }
    }
    return true;
}
// Throws std::bad_cast if the popup found is of another class.
MessagePopup& MessagePopup::FindFrom(juce::Component& from)
{
    // The document's popup is this class; the interface's search is the one walk of the tree.
    return dynamic_cast<MessagePopup&>(IMessagePopup::FindFrom(from));
}
}
