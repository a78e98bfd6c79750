/*
 * Drives a status bar widget from a progress parameter and an optional text parameter. The
 * constructor checks the kinds of both, and UpdateViewFromModel stores each change, then decides
 * whether to show a percentage, show the text or start the delayed hide.
 */
#include "vezivarozedora/src/widgets/StatusBarControlled.h"

#include "vezivarozedora/src/widgets/CircularStatusBar.h"
#include "vezivarozedora/src/widgets/ProgressBar.h"
#include "vezivarozedora/src/widgets/StatusBar.h"

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

template <typename T>
StatusBarControlled<T>::StatusBarControlled(const std::string& name, IParameterControllerGenerator* generator,
                                            const std::vector<int32_t>& paramIds, int hideDelayMs)
    : T(name), IViewControlled(generator, paramIds, this), mHideDelay(hideDelayMs)
{
    mProgressIndex = 0;
    if (GetController(GetParamIdFromIdx(0))->HasDataValue())
        throw "StatusBar first param should be a float (Progress)";
    if (GetNbParams() == 2)
    {
        mTextIndex = 1;
        if (!GetController(GetParamIdFromIdx(1))->HasDataValue())
            throw "StatusBar second param should be a data parameter (Status text)";
    }
}

template <typename T>
void StatusBarControlled<T>::UpdateViewFromModel(int32_t paramId)
{
    if (paramId == GetParamIdFromIdx(mProgressIndex))
        this->mCurrentValue = GetController(paramId)->GetNormalizedValue();
    else if (mTextIndex >= 0 && paramId == GetParamIdFromIdx(mTextIndex))
        this->mStatusText = GetController(paramId)->GetValueString();
    // The change is already stored, so a hidden widget still has it for its next visible update.
    if (!this->isVisible())
        return;
    const double value = this->mCurrentValue;
    const bool inside = value > 0.0 && value < 1.0;
    // Progress strictly between 0 and 1 shows the percentage, even when there is a text. At 0 or 1
    // without a text the hide timer is started, unless it already runs. At 0 a text stays up, and
    // at 1 it is shown and then hidden after the delay.
    if (this->mStatusText.empty() || inside)
    {
        if (inside)
            this->ShowStatus(&this->mCurrentValue, true, this->mStatusText);
        else if (!this->isTimerRunning(IStatusBar::kHideTimer))
            this->startTimer(IStatusBar::kHideTimer, mHideDelay);
    }
    else if (!(value >= 1.0 && this->isTimerRunning(IStatusBar::kHideTimer)))
    {
        // Showing again would stop the hide timer: a repeated end report must not put the hide off.
        this->ShowStatus(&this->mCurrentValue, false, this->mStatusText);
        // Started after ShowStatus, which can stop this same timer.
        if (value >= 1.0)
            this->startTimer(IStatusBar::kHideTimer, mHideDelay);
    }
    this->repaint();
}

// The member bodies are compiled only here, so each bar type in use needs its own instantiation to
// link.
template class StatusBarControlled<StatusBar>;
template class StatusBarControlled<ProgressBar>;
template class StatusBarControlled<CircularStatusBar>;
}
