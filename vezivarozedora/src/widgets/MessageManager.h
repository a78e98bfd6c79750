#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/widgets/ClockedMultiTimer.h"
#include "vezivarozedora/src/widgets/MessageEntry.h"
#include "vezivarozedora/src/widgets/TooltipComponent.h"

#include <memory>
#include <string>
#include <vector>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
class UIBuilder;
}

// The editor's place for short status texts ("messagemanager", "Message Manager"): a one-line
// notification drawn over its parent (the "_Notif" child of that parent) and a popup bubble next
// to the widget under the mouse (the "_Popup" component, on the desktop while shown, or a child of
// the editor's outermost widget with "popup-in-editor"). Tooltip
// managers feed it; others post notifications and hold them with timer 1. Message thread only.
class MessageManager : public DeclarativeUI::SmartComponent,
                       public DeclarativeUI::ISmartComponentListener,
                       public ClockedMultiTimer
{
public:
    using Node = rapidxml::xml_node<char>;

    static constexpr int kPollTimer = 0;
    static constexpr int kHoldTimer = 1;
    static constexpr int kPopupDelayMs = 350;

    explicit MessageManager(const std::string& name);
    ~MessageManager() override;

    // The plain form, or the bound one when the node has "multiple_params" children. Errors are
    // CExceptions.
    static std::unique_ptr<MessageManager> Create(DeclarativeUI::UIBuilder& builder, Node* node,
                                                  const std::string& name, XMLReadContext& context);

    virtual void ShowPopup(const std::vector<MessageEntry>& entries);
    virtual void ShowNotification(const std::string& text);
    // Shows the text whatever timer 1 does.
    void ShowNotificationNow(const std::string& text);
    void SetNotificationText(const std::string& text);
    // Unless timer 1 holds the line: the line and the popup go.
    void HideNotification();
    void PositionPopup(DeclarativeUI::SmartComponent* target);
    // The hold of timer 1: ShowNotification, then hold for ms.
    void HoldNotification(const std::string& text, int ms);

    void UpdateAfterChildrenLoading() override;
    void parentHierarchyChanged() override;
    // The area is no smart child of its parent: it keeps its place in it at every size itself.
    void parentSizeChanged() override;
    void timerCallback(int timerId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentResized(DeclarativeUI::SmartComponent* widget) override;
    // The top level may go first (the editor deletes its tree before the builder).
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override;

    // Timers of the area and of its popup for tests; none gives JUCE's.
    virtual void SetClock(SliderClock* clock);

    DeclarativeUI::SmartComponent& GetNotification() { return mNotification; }
    TooltipComponent& GetPopup() { return mPopup; }
    DeclarativeUI::SmartComponent* GetTopLevel() const { return mTopLevel; }
    float GetFontRatio() const { return mFontRatio; }
    bool IsPopupActive() const { return mPopupActive; }
    bool IsTextPopupActive() const { return mTextPopupActive; }
    void SetPopupActive(bool on) { mPopupActive = on; }
    void SetTextPopupActive(bool on) { mTextPopupActive = on; }
    // "popup-in-editor": the bubble is drawn inside the editor, clear of the other controls,
    // instead of in a window of its own beside the widget.
    void SetPopupInEditor(bool on) { mPopupInEditor = on; }
    bool IsPopupInEditor() const { return mPopupInEditor; }
    // "usage-hints": the line closes with how the hovered widget is used, where it tells.
    void SetUsageHints(bool on) { mUsageHints = on; }
    bool ShowsUsageHints() const { return mUsageHints; }
    bool IsPopupRequested() const { return mPopupRequested; }
    void SetPopupRequested(bool on) { mPopupRequested = on; }
    int GetDescriptionMode() const { return mDescriptionMode; }
    void SetDescriptionMode(int mode) { mDescriptionMode = mode; }
    juce::Colour GetPopupBackgroundColour() const { return mPopupBackgroundColour; }
    juce::Colour GetPopupTextColour() const { return mPopupTextColour; }
    // The popup is up (on the desktop, or in the editor) and showing.
    bool IsPopupShown() const { return IsPopupUp() && mPopup.isVisible(); }

protected:
    // The steps of the plain ShowNotification (timer 1 respected).
    void ShowNotificationIfFree(const std::string& text);
    // The parent; a parent of another kind fails with a CException.
    void FindTopLevel();
    static float LimitFontHeight(float height);

private:
    void ReadAttributes(Node* node, XMLReadContext& context);
    bool IsPopupUp() const;
    void TakePopupDown();
    // The GUI's root view, which holds the bubble drawn inside the editor.
    DeclarativeUI::SmartComponent* PopupHost();
    // The places of the other controls under the host, in its coordinates: the widgets
    // bound to parameters, the buttons and fields, and whatever has a tooltip.
    std::vector<juce::Rectangle<int>> ControlsAround(DeclarativeUI::SmartComponent& host, juce::Component& target) const;
    static bool IsControl(juce::Component& component);

    DeclarativeUI::SmartComponent mNotification;
    TooltipComponent mPopup;
    float mFontRatio = 0.0f;
    DeclarativeUI::SmartComponent* mTopLevel = nullptr; // not owned
    bool mPopupActive = false;
    bool mTextPopupActive = false;
    bool mPopupInEditor = false;
    bool mUsageHints = false;
    bool mPopupRequested = false;
    int mDescriptionMode = 0;
    juce::Colour mPopupBackgroundColour{0xFF000000u};
    juce::Colour mPopupTextColour;
    bool mLoaded = false;
    // The area's bounds and its parent's size as the document placed them.
    juce::Rectangle<int> mReferenceBounds;
    juce::Rectangle<int> mReferenceParent;
};
}
