/*
 * Shows the engine's text for the parameter of the watched widget, by a request and answer over
 * two bound parameters. Watch picks the widget and starts the poll timer, each poll tick writes
 * the watched id into the first parameter, and the answer comes back through UpdateViewFromModel
 * for the second. The answer is kept in mValueText, whose state (empty, kWaiting, ending in "@",
 * or complete) decides whether ShowNotification and ShowPopup pass on a caller's text, join it to
 * the answer or drop it.
 */
#include "vezivarozedora/src/widgets/MessageManagerControlled.h"

#include "vezivarozedora/src/DeclarativeUI/ITooltipHint.h"

#include "basictools/CLog.h"
#include "basictools/HostValueText.h"
#include "vezivarozedora/src/DeclarativeUI/IEngineParamIndex.h"

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

MessageManagerControlled::MessageManagerControlled(const std::string& name, IParameterControllerGenerator* generator,
                                                   const std::vector<int32_t>& paramIds)
    : MessageManager(name), IViewControlled(generator, paramIds, this)
{
}

std::string MessageManagerControlled::HostValueTextOf(IViewControlled& view, int32_t paramId)
{
    const IParameterController* controller = view.GetController(paramId);
    const std::string unit = controller->GetUnitText();
    // An empty result tells TakeWatchedText to keep the engine's wording.
    if (unit.empty() || controller->GetNbDiscreteValues() != 0 || controller->HasDataValue())
        return {};
    return HostValueText(controller->GetValueMapping().ToPlain(controller->GetNormalizedValue()), unit);
}

void MessageManagerControlled::Watch(IViewControlled* widget)
{
    if (widget != nullptr)
    {
        int id = -1;
        try
        {
            const auto* engine =
                dynamic_cast<const IEngineParamIndex*>(widget->GetController(widget->GetFixedParamIndex()));
            // A controller without an engine index gives -1, the same id as when nothing is
            // watched.
            id = engine != nullptr ? engine->GetEngineParamIndex() : -1;
        }
        catch (const std::exception& error)
        {
            // A failed lookup leaves the previous watch, its texts and its timer as they were.
            CLog::GetInstance()->Log("gui", CLog::kError, "MessageManagerControlled::Watch: ", error.what());
            return;
        }
        // Repeated calls for the same id must not go on, or each would put mValueText back to
        // kWaiting and discard an answer already received.
        if (id == mWatchedId)
            return;
        mWatched = widget;
        mWatchedId = id;
        // The placeholder is not empty on purpose: in modes 0 and 2 ShowNotification then drops
        // callers' texts, and ShowPopup drops its entries, until the engine has answered.
        mValueText = kWaiting;
        mTooltipNameText = widget->GetTooltipName(-1);
        const auto* hint = ShowsUsageHints() ? dynamic_cast<const ITooltipHint*>(widget) : nullptr;
        mHintText = hint != nullptr ? hint->GetTooltipHint() : std::string();
        mParamName = widget->GetParamName(-1);
        mNormalizedText = widget->GetParamNormalizedText(-1);
        startTimer(kPollTimer, kPollMs);
        return;
    }
    mWatched = nullptr;
    mWatchedId = -1;
    mHintText.clear();
    mValueText.clear();
    mNormalizedText.clear();
    mParamName.clear();
    // The watch fields are cleared first, so a late answer finds mWatched null and
    // UpdateViewFromModel ignores it.
    if (!IsPopupActive() && !IsTextPopupActive())
        MessageManager::ShowNotification({});
    if (GetNotification().isVisible() || GetPopup().isVisible())
        HideNotification();
    stopTimer(kPollTimer);
}

void MessageManagerControlled::UpdateViewFromModel(int32_t paramId)
{
    // Only the second parameter carries answers; the first is the request written by
    // timerCallback.
    if (mWatched == nullptr || GetNbParams() < 2 || paramId != GetParamIdFromIdx(1))
        return;
    mValueText = GetController(paramId)->GetValueString();
    // An answer such as "On@" stays in mValueText untouched until ShowNotification or ShowPopup
    // supplies the rest.
    if (mValueText.empty() || EndsWithAt(mValueText))
        return;
    // This comes after the "@" test because it may replace mValueText, and the mark would be lost
    // with it.
    TakeWatchedText();
    if (IsPopupActive() || IsTextPopupActive())
    {
        MessageEntry entry;
        entry.mParamId = mWatchedId;
        entry.mName = mTooltipNameText;
        entry.mText = mValueText;
        entry.mExtra1 = mNormalizedText;
        entry.mExtra2 = mParamName;
        // The base version is called directly, since the override would build its own entry
        // without the normalized text and parameter name.
        MessageManager::ShowPopup({entry});
        if (GetDescriptionMode() == 0)
            ShowNotificationNow(mTooltipNameText + mHintText);
    }
    else if (GetDescriptionMode() == 0)
        ShowNotificationNow(mTooltipNameText + ": " + mValueText + mHintText);
}

void MessageManagerControlled::ShowNotification(const std::string& text)
{
    const int mode = GetDescriptionMode();
    // In mode 0 the mark is replaced by a comma and the text joined on: "On@" with "Filter"
    // becomes "On, Filter". As the mark is then gone, a second call does not append again.
    if (mode == 0 && EndsWithAt(mValueText))
    {
        mValueText.back() = text.empty() ? ' ' : ',';
        mValueText += " " + text;
        ShowNotificationIfFree(mValueText);
    }
    else if (mode == 2 && !mValueText.empty() && mValueText != kWaiting)
        ShowNotificationNow(mTooltipNameText + ": " + mValueText + (text.empty() ? "" : " [" + text + "]"));
    else if (mWatched == nullptr || mValueText.empty() || mode == 1)
        ShowNotificationIfFree(text);
}

void MessageManagerControlled::ShowPopup(const std::vector<MessageEntry>& entries)
{
    if (EndsWithAt(mValueText))
    {
        MessageEntry first;
        first.mParamId = mWatchedId;
        first.mName = mTooltipNameText;
        // The mark is cut from the copy only; mValueText keeps it, so ShowNotification can still
        // complete the line afterwards.
        first.mText = mValueText.substr(0, mValueText.size() - 1);
        std::vector<MessageEntry> all;
        all.reserve(entries.size() + 1);
        all.push_back(first);
        all.insert(all.end(), entries.begin(), entries.end());
        MessageManager::ShowPopup(all);
    }
    else if (mWatched == nullptr || mValueText.empty())
        MessageManager::ShowPopup(entries);
    else if (mValueText != kWaiting)
    {
        // A drag changes the value after the engine's one answer: the knob's text follows it.
        TakeWatchedText();
        // The engine answers once per parameter: the tooltip managers' refresh brings the
        // bubble up after its delay with that answer, which has priority over their texts.
        MessageEntry watched;
        watched.mParamId = mWatchedId;
        watched.mName = mTooltipNameText;
        watched.mText = mValueText;
        MessageManager::ShowPopup({watched});
    }
}

void MessageManagerControlled::TakeWatchedText()
{
    if (mWatched == nullptr)
        return;
    try
    {
        // The engine words a value its own way ("265.60 Hz"); where the knob shows the host's
        // text ("266 Hz"), the bubble and the line say the same.
        std::string own = HostValueTextOf(*mWatched, mWatched->GetFixedParamIndex());
        if (!own.empty())
            mValueText = std::move(own);
    }
    catch (const std::exception& error)
    {
        // On failure mValueText still holds the engine's answer, which is then shown.
        CLog::GetInstance()->Log("gui", CLog::kError, "MessageManagerControlled: ", error.what());
    }
}

void MessageManagerControlled::timerCallback(int timerId)
{
    // Other ids, such as the hold timer, belong to the base class.
    if (timerId != kPollTimer)
    {
        MessageManager::timerCallback(timerId);
        return;
    }
    mNormalizedText = mWatched != nullptr ? mWatched->GetParamNormalizedText(-1) : std::string();
    // The id is handed over as a plain number, 12 as 12.0f, not scaled to the range 0 to 1.
    if (GetNbParams() > 0)
        GetController(GetParamIdFromIdx(0))->SetNormalizedValue(static_cast<float>(mWatchedId), false);
}
}
