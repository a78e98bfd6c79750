#pragma once

#include "basictools/CLog.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/widgets/Combobox.h"
#include "vezivarozedora/src/widgets/HighlightMenu.h"
#include "vezivarozedora/src/widgets/LocalPresetComboboxBrowser.h"
#include "vezivarozedora/src/widgets/MessageManager.h"
#include "vezivarozedora/src/widgets/MessageManagerControlled.h"
#include "vezivarozedora/src/widgets/Tooltip.h"
#include "vezivarozedora/src/widgets/sliders/SliderTimer.h"

#include <map>

namespace Velmora::VeziVarozedOra
{
template <typename T>
struct TooltipManagerName;
template <>
struct TooltipManagerName<DeclarativeUI::SmartComponent>
{
    static constexpr const char* kTimerCallback = "Velmora::VeziVarozedOra::TooltipManager<class "
                                                  "Velmora::VeziVarozedOra::DeclarativeUI::SmartComponent>::timerCallback";
};
template <>
struct TooltipManagerName<DeclarativeUI::IViewControlled>
{
    static constexpr const char* kTimerCallback = "Velmora::VeziVarozedOra::TooltipManager<class "
                                                  "Velmora::VeziVarozedOra::DeclarativeUI::IViewControlled>::timerCallback";
};

// When a registered widget's tooltip shows, for how long, and on which display (the message
// area or a floating bubble). While a tooltip is pending or up, the timer refreshes it every
// 50 ms, so a changing value is followed. T is what a widget is registered as. Message thread
// only.
template <typename T>
class TooltipManager : public SliderTimer, public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr int kRefreshMs = 50;
    static constexpr int kHideDelayMs = 50;

    explicit TooltipManager(juce::Component* display) : ISmartComponentListener("Tooltip_Listener"), mDisplay(display) {}
    ~TooltipManager() override
    {
        Hide(kHideDelayMs);
        Stop();
    }

    virtual void Show(T* item) = 0;

    // False when the widget is in the map already (its entry is kept).
    bool Register(DeclarativeUI::SmartComponent* widget, T* item)
    {
        if (widget == nullptr || !mWidgets.emplace(widget, item).second)
            return false;
        DeclarativeUI::SmartComponent::AddListener(widget, this);
        return true;
    }
    bool IsRegistered(const juce::Component* widget) const { return mWidgets.count(widget) != 0; }
    T* GetBinding(const juce::Component* widget) const
    {
        const auto found = mWidgets.find(widget);
        return found != mWidgets.end() ? found->second : nullptr;
    }
    std::size_t GetRegisteredCount() const { return mWidgets.size(); }
    juce::Component* GetDisplay() const { return mDisplay; }
    juce::Component* GetCurrentWidget() const { return mCurrent; }
    void SetEnabled(bool on) { mEnabled = on; }
    bool IsEnabled() const { return mEnabled; }

    void timerCallback() override
    {
        if (mCurrent != nullptr)
        {
            const auto found = mWidgets.find(mCurrent);
            if (found == mWidgets.end())
                CLog::GetInstance()->LogWithSource("gui", CLog::kError, __FILE__, __LINE__,
                                                   TooltipManagerName<T>::kTimerCallback, "Component ",
                                                   mCurrent->getName().toStdString(),
                                                   " not found in map, should never happen");
            else
                Show(found->second);
        }
        Start(kRefreshMs);
    }

    void Hide(int delay)
    {
        Stop();
        if (mCurrent == nullptr)
            return;
        if (auto* bubble = AsTooltip())
            bubble->HideAfter(delay);
        else if (auto* area = AsMessageManager())
            area->HideNotification();
        mCurrent = nullptr;
    }

    // A pending tooltip is handed on to its display, which lets it go after delay ms (0: at
    // once), and forgotten: the refresh timer stops, so a text another source puts on the
    // display (a hardware control's value) is not written over.
    void ShowTooltip(int delay) { Hide(delay); }

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent&) override
    {
        if (dynamic_cast<Combobox*>(widget) != nullptr)
        {
            HideForMenu();
            return;
        }
        mCurrent = widget;
        timerCallback();
    }
    // These widgets open their menu as they are pressed. The menu takes the pointer, so the
    // widget hears no exit when it moves away: without this the bubble would stay over the menu
    // and after it.
    void onSmartComponentMouseDown(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent&) override
    {
        if (dynamic_cast<LocalPresetComboboxBrowser*>(widget) != nullptr || dynamic_cast<HighlightMenu*>(widget) != nullptr)
            HideForMenu();
    }
    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent&) override
    {
        mCurrent = widget;
        timerCallback();
    }
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent&) override
    {
        mCurrent = widget;
        timerCallback();
    }
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override
    {
        Hide(kHideDelayMs);
    }
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent&) override
    {
        if (!IsRunning())
        {
            mCurrent = widget;
            Start(kRefreshMs);
        }
    }
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override
    {
        Hide(kHideDelayMs);
        mWidgets.erase(widget);
        if (mCurrent == widget)
            mCurrent = nullptr;
    }

protected:
    // The open menu covers the widget: no tooltip over it.
    void HideForMenu()
    {
        Hide(kHideDelayMs);
        if (auto* area = AsMessageManager())
        {
            area->SetPopupRequested(false);
            if (auto* controlled = AsControlled())
                controlled->Watch(nullptr);
            area->HideNotification();
        }
        else if (mDisplay != nullptr)
        {
            mDisplay->setVisible(false);
            mDisplay->repaint();
        }
        mCurrent = nullptr;
    }
    MessageManager* AsMessageManager() const { return dynamic_cast<MessageManager*>(mDisplay); }
    MessageManagerControlled* AsControlled() const { return dynamic_cast<MessageManagerControlled*>(mDisplay); }
    Tooltip* AsTooltip() const { return dynamic_cast<Tooltip*>(mDisplay); }
    void SetCurrentWidget(juce::Component* widget) { mCurrent = widget; }

    bool mEnabled = true;
    juce::Component* mDisplay; // not owned
    std::map<const juce::Component*, T*> mWidgets;
    juce::Component* mCurrent = nullptr;
};
}
