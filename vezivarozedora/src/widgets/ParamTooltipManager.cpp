/*
 * Turns mouse events on registered widgets into notification text and popups on the message area.
 * Enter, move and drag find the widget's view, and Show describes it. A MessageManagerControlled
 * area is also told which view to watch, and mCurrent remembers the widget until it is left. Other
 * areas rely on the inherited timer for refresh and on a delayed hide.
 */
#include "vezivarozedora/src/widgets/ParamTooltipManager.h"

#include "vezivarozedora/src/DeclarativeUI/ITooltipHint.h"

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

MessageEntry ParamTooltipManager::Describe(IViewControlled& view, int32_t paramId)
{
    MessageEntry entry;
    entry.mParamId = paramId;
    entry.mName = view.GetTooltipName(paramId);
    // One text per value: the knob's and the host's where the parameter has a unit.
    entry.mText = MessageManagerControlled::HostValueTextOf(view, paramId);
    // An empty host text falls back to the view's own value text.
    if (entry.mText.empty())
        entry.mText = view.GetParamValueText(paramId);
    entry.mExtra1 = view.GetParamNormalizedText(paramId);
    entry.mExtra2 = view.GetParamName(paramId);
    return entry;
}

// Take two parameters, Cutoff at 440 Hz and Res at 0.5. Mode 1 gives "Cutoff: 440 Hz, Res: 0.5".
// Mode 0 describes a single entry, cut down to its name while the popup is active, since the popup
// carries the value. Without an area, mode 0 without a popup applies.
std::string ParamTooltipManager::DescribeForNotification(IViewControlled& view)
{
    MessageManager* area = AsMessageManager();
    const int mode = area != nullptr ? area->GetDescriptionMode() : 0;
    const bool popup = area != nullptr && area->IsPopupActive();
    mNotificationEntries.clear();
    if (mode == 1)
        for (std::size_t i = 0; i < view.GetNbParams(); ++i)
            mNotificationEntries.push_back(Describe(view, view.GetParamIdFromIdx(static_cast<unsigned int>(i))));
    else
        mNotificationEntries.push_back(Describe(view, -1));
    std::string text;
    for (const MessageEntry& entry : mNotificationEntries)
    {
        if (!text.empty())
            text += ", ";
        text += entry.mText.empty() || (popup && mode == 0) ? entry.mName : entry.mName + ": " + entry.mText;
    }
    // How the widget is used closes the line (the values of mode 2 stand alone).
    if (const auto* hint = dynamic_cast<const ITooltipHint*>(&view);
        hint != nullptr && mode != 2 && area != nullptr && area->ShowsUsageHints())
        text += hint->GetTooltipHint();
    if (mode == 2)
    {
        std::string values;
        for (std::size_t i = 0; i < view.GetNbParams(); ++i)
        {
            if (i > 0)
                values += ", ";
            values += view.GetParamValueText(view.GetParamIdFromIdx(static_cast<unsigned int>(i)));
        }
        // With the values "440 Hz" and "0.5", a controlled area shows "440 Hz, 0.5", while another
        // area appends them as "Cutoff: 440 Hz [440 Hz, 0.5]". If there are no values, the text
        // built above stays.
        if (!values.empty())
            text = AsControlled() != nullptr ? values : text + " [" + values + "]";
    }
    return text;
}

void ParamTooltipManager::Show(IViewControlled* view)
{
    MessageManager* area = AsMessageManager();
    if (!mEnabled || area == nullptr)
        return;
    if (view == nullptr)
    {
        area->HideNotification();
        return;
    }
    area->ShowNotification(DescribeForNotification(*view));
    if (area->IsPopupActive() && view->GetTooltipPopup())
    {
        mPopupEntries.clear();
        mPopupEntries.push_back(Describe(*view, -1));
        area->ShowPopup(mPopupEntries);
    }
}

IViewControlled* ParamTooltipManager::ViewOf(SmartComponent* widget) const
{
    // Registration is tested first, so a widget that is itself a view still yields null when
    // unregistered.
    if (!IsRegistered(widget))
        return nullptr;
    if (auto* view = dynamic_cast<IViewControlled*>(widget))
        return view;
    return GetBinding(widget);
}

void ParamTooltipManager::StartWatching(MessageManagerControlled& area, SmartComponent* widget)
{
    IViewControlled* view = ViewOf(widget);
    // A widget without a view changes nothing: the previous widget stays current and its view
    // stays watched.
    if (view == nullptr)
        return;
    mCurrent = widget;
    Show(view);
    area.Watch(view);
}

void ParamTooltipManager::onSmartComponentMouseEnter(SmartComponent* widget, const juce::MouseEvent&)
{
    MessageManager* area = AsMessageManager();
    if (area == nullptr)
        return;
    if (area->IsPopupActive())
    {
        const IViewControlled* view = ViewOf(widget);
        if (view != nullptr && view->GetTooltipPopup())
        {
            // The request is settled before StartWatching and the refresh check below, which reads
            // it to decide whether the timer must run.
            area->SetPopupRequested(true);
            area->PositionPopup(widget);
            area->GetPopup().Start(MessageManager::kPopupDelayMs);
        }
        else
            area->SetPopupRequested(false);
    }
    if (auto* controlled = AsControlled())
    {
        StartWatching(*controlled, widget);
        // Nothing else asks for the bubble once its delay is over: the refresh brings it up
        // with the engine's answer, and keeps it following the value.
        if (controlled->IsPopupRequested() && !IsRunning())
            Start(kRefreshMs);
    }
    else
    {
        mCurrent = widget;
        // Runs the timer's handler at once, so the first display does not wait for a tick.
        timerCallback();
    }
}

void ParamTooltipManager::onSmartComponentMouseExit(SmartComponent* widget, const juce::MouseEvent&)
{
    MessageManagerControlled* controlled = AsControlled();
    if (controlled == nullptr)
    {
        Hide(kHideDelayMs);
        return;
    }
    // Only the current widget's exit ends the watch. If another widget has already been entered, a
    // late exit from the old one must not clear the new one's display.
    if (widget == mCurrent)
    {
        Stop();
        mCurrent = nullptr;
        Show(nullptr);
        controlled->Watch(nullptr);
    }
}

void ParamTooltipManager::onSmartComponentMouseMove(SmartComponent* widget, const juce::MouseEvent&)
{
    // Moves matter only while a widget is current; after an exit has cleared mCurrent, the next
    // enter or drag has to set it again.
    if (auto* controlled = AsControlled(); controlled != nullptr && mCurrent != nullptr)
        StartWatching(*controlled, widget);
}

void ParamTooltipManager::onSmartComponentMouseDrag(SmartComponent* widget, const juce::MouseEvent&)
{
    MessageManager* area = AsMessageManager();
    if (area == nullptr)
        return;
    // A drag cancels a pending popup.
    if (area->GetPopup().IsRunning())
        area->GetPopup().Stop();
    // A controlled area is described afresh on each drag event. Otherwise the refresh timer
    // follows the value, and it is started only when idle so that a stream of drag events does not
    // keep restarting it.
    if (auto* controlled = AsControlled())
        StartWatching(*controlled, widget);
    else if (!IsRunning())
    {
        mCurrent = widget;
        Start(kRefreshMs);
    }
}
}
