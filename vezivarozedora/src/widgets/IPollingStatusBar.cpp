#include "vezivarozedora/src/widgets/IPollingStatusBar.h"

#include <cmath>

namespace Velmora::VeziVarozedOra
{
std::string IPollingStatusBar::PercentText(double value, const std::string& text) const
{
    const std::string prefix = mConcatenate ? text + ": " : std::string();
    if (!IsValid(value))
        return prefix;
    return prefix + std::to_string(static_cast<long long>(std::llround(value * 100.0))) + "%";
}

void IPollingStatusBar::ShowStatus(double* value, bool showPercent, const std::string& text)
{
    stopTimer(kHideTimer);
    stopTimer(kPollTimer);
    mWatched = value;
    mShown = true;
    mLastPolled = value != nullptr ? *value : 0.0;
    mShowPercent = showPercent;
    // Kept for the poll's percent text, which would otherwise lose the prefix of a free bar.
    mStatusText = text;
    SetText(showPercent ? PercentText(mLastPolled, text) : text);
    if (isVisible())
    {
        // A bar driven by ShowValue with a known value has nothing to poll.
        if (!(mWatched == &mCurrentValue && IsValid(mCurrentValue)))
            startTimer(kPollTimer, mPollInterval);
        repaint();
    }
}

void IPollingStatusBar::HideStatus()
{
    stopTimer(kHideTimer);
    mShown = false;
    mCurrentValue = 0.0;
    stopTimer(kPollTimer);
}

void IPollingStatusBar::visibilityChanged()
{
    IStatusBar::visibilityChanged();
    if (isVisible() && mShown)
        startTimer(kPollTimer, mPollInterval);
    else
        stopTimer(kPollTimer);
}

void IPollingStatusBar::timerCallback(int timerId)
{
    if (timerId == kHideTimer)
    {
        HideStatus();
        return;
    }
    if (timerId != kPollTimer || mWatched == nullptr)
        return;
    const double value = *mWatched;
    // NaN never equals itself: an unknown value keeps animating either way.
    if (value != mLastPolled)
    {
        mLastPolled = value;
        if (mShowPercent && IsValid(value))
            SetText(PercentText(value, mStatusText));
        repaint();
    }
    else if (!IsValid(value))
        repaint();
}
}
