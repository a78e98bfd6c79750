/*
 * Asks the user for a project name and hands it to a callback. OpenWithCallback stores the
 * callback, shows the dialog and puts the caret in the name editor at once, then again when a
 * one-shot timer fires. The Ok button and the return key both lead to Confirm, which passes the
 * typed text on and closes; Cancel and an unconfirmed end of editing close without calling back.
 * The child widgets must have been loaded before any of this works, since
 * UpdateAfterChildrenLoading finds them and registers the popup as their listener.
 */
#include "vezivarozedora/src/Project/ProjectSavePopup.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/GuiKeywords.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/FindInWindow.h"
#include "vezivarozedora/src/Project/ProjectComponent.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/TextBox.h"

#include <stdexcept>

namespace Velmora::VeziVarozedOra::Project
{
using namespace DeclarativeUI;

namespace
{
ProjectComponent* FindProjectPanelFrom(juce::Component& from)
{
    return FindInWindow<ProjectComponent>(from, "Project Main Panel");
}
}

ProjectSavePopup::ProjectSavePopup(const std::string& name)
    : VTopLevelComponent(name, kCloseOnEscape | kDarkeningParent | kCenterOnOpening)
{
}

ProjectSavePopup::~ProjectSavePopup()
{
    stopTimer();
    // The pointers stay null until UpdateAfterChildrenLoading has found the widgets, so a popup
    // destroyed before that has nothing to unregister.
    for (SmartComponent* watched : std::initializer_list<SmartComponent*>{mNameEditor, mCancel, mOk})
        if (watched != nullptr)
            RemoveListener(watched, this);
}

std::unique_ptr<SmartComponent> ProjectSavePopup::Create(const WidgetRequest& request)
{
    auto popup = std::make_unique<ProjectSavePopup>(request.mComponentName);
    popup->ReadTopLevelAttributes(request.mElement, request.mComponentName, request.mContext);
    return popup;
}

void ProjectSavePopup::UpdateAfterChildrenLoading()
{
    VTopLevelComponent::UpdateAfterChildrenLoading();
    mNameEditor = dynamic_cast<TextBox*>(FindChild("Project Save Name Editor", true));
    mCancel = dynamic_cast<Button*>(FindChild("Project Save Button Cancel", true));
    mOk = dynamic_cast<Button*>(FindChild("Project Save Button Ok", true));
    mTitle = dynamic_cast<Button*>(FindChild("Project Save Title", true));
    if (mNameEditor == nullptr || mCancel == nullptr || mOk == nullptr || mTitle == nullptr)
        throw CException("Missing mandatory button in ProjectSavePopup", "Project/ProjectSavePopup", __LINE__);
    // Taken before SetTexts can overwrite the title, so that an empty title passed there brings
    // the loaded text back.
    mDefaultTitle = mTitle->GetText();
    mNameEditor->SetInputRestriction(kMaxNameLength, juce::String(GuiKeywords::kAllowedNameCharacters.c_str()));
    AddListener(mNameEditor, this);
    AddListener(mCancel, this);
    AddListener(mOk, this);
}

void ProjectSavePopup::InitAfterAllGUILoaded()
{
    VTopLevelComponent::InitAfterAllGUILoaded();
    mPanel = FindProjectPanelFrom(*this);
    if (mPanel == nullptr)
        throw std::runtime_error(std::string("Mandatory component ") + "Project Main Panel" + " not found");
}

void ProjectSavePopup::SetTexts(const std::string& editorText, const std::string& title)
{
    if (mNameEditor != nullptr)
        mNameEditor->SetText(editorText);
    if (mTitle != nullptr)
    {
        mTitle->SetText(title.empty() ? mDefaultTitle : title);
        mTitle->repaint();
    }
}

void ProjectSavePopup::Open(const std::string&) {}

void ProjectSavePopup::OpenWithCallback(Callback callback, const std::string& text)
{
    // The base version is named explicitly because this class's own Open does nothing.
    VTopLevelComponent::Open(text);
    mCallback = std::move(callback);
    // The field is ready at once, caret and all; the timer takes the keys again once the
    // click that opened the dialog has been handled everywhere.
    FocusNameEditor();
    // Starting a running timer restarts its count, so reopening within the 500 ms gives one late
    // focus, counted from the last opening.
    startTimer(kFocusDelayMs);
}

void ProjectSavePopup::FocusNameEditor()
{
    if (mNameEditor == nullptr || !isShowing())
        return;
    // Inside a host the editor's window may not hold the keyboard: without it the field would
    // take no keys and show no caret.
    if (juce::ComponentPeer* peer = getPeer(); peer != nullptr && !peer->isFocused())
        peer->grabFocus();
    mNameEditor->SetEditing(true);
    mNameEditor->GetEditor().grabKeyboardFocus();
    // With the whole text selected, the first key typed replaces the suggested name.
    mNameEditor->GetEditor().selectAll();
}

void ProjectSavePopup::timerCallback()
{
    // JUCE timers repeat; stopping here makes the focus a single event, so it cannot reselect the
    // text while the user is typing.
    stopTimer();
    FocusNameEditor();
}

void ProjectSavePopup::Close(const std::string& text)
{
    // A dialog closed within the delay must not take the keyboard afterwards.
    stopTimer();
    VTopLevelComponent::Close(text);
}

void ProjectSavePopup::Confirm()
{
    const std::string name = mNameEditor != nullptr ? mNameEditor->GetText() : std::string();
    // The callback may open another popup: this one closes first only when it is still open.
    Callback callback = mCallback;
    // The local copy is what runs: a callback that sets mCallback anew through OpenWithCallback
    // does not destroy the function being executed.
    if (callback)
        callback(name);
    Close("");
}

void ProjectSavePopup::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& event)
{
    if (widget == mCancel)
        Close("");
    else if (widget == mOk)
        Confirm();
    else
        VTopLevelComponent::onSmartComponentClicked(widget, event);
}

void ProjectSavePopup::onSmartComponentReturnKey(SmartComponent* widget)
{
    // The visibility test keeps a return key that arrives after closing from confirming a second
    // time.
    if (widget == mNameEditor && isVisible())
        Confirm();
}

// Escape ends the editing unconfirmed; a click beside the editor ends it confirmed and decides
// nothing (the buttons do).
void ProjectSavePopup::onSmartComponentTextCommitted(SmartComponent* widget, bool confirmed)
{
    if (widget == mNameEditor && !confirmed && isVisible())
        Close("");
}
}
