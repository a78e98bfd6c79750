/*
 * Fades a button's alpha step by step and then switches it off, one scheduled callback at a time.
 * Begin fills the step counter and schedules the first step; timerCallback stops the timer,
 * applies one step and schedules the next until the button goes off. Starting and stopping go
 * through Schedule and Cancel, which pick the injected clock or the JUCE timer.
 */
#include "vezivarozedora/src/widgets/ButtonTimerReset.h"

#include "vezivarozedora/src/widgets/ButtonControlled.h"

#include <algorithm>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
ButtonTimerReset::ButtonTimerReset(ButtonControlled* owner) : mOwner(owner)
{
}

ButtonTimerReset::~ButtonTimerReset()
{
    Cancel();
}

void ButtonTimerReset::SetClock(Clock* clock)
{
    // The pending step belongs to the old clock, so it is stopped before the pointer changes.
    Cancel();
    mClock = clock;
}

int32_t ButtonTimerReset::TotalSteps() const
{
    return static_cast<int32_t>(std::ceil(static_cast<double>(mDuration) * 0.1));
}

bool ButtonTimerReset::IsRunning() const
{
    return mClock != nullptr ? mClock->IsRunning(*this) : isTimerRunning();
}

void ButtonTimerReset::Cancel()
{
    if (mClock != nullptr)
        mClock->Stop(*this);
    else
        stopTimer();
}

void ButtonTimerReset::Schedule(int milliseconds)
{
    // JUCE runs any shorter interval after 1 ms.
    milliseconds = std::max(1, milliseconds);
    if (mClock != nullptr)
        mClock->Start(*this, milliseconds);
    else
        startTimer(milliseconds);
}

void ButtonTimerReset::Begin()
{
    if (mOwner == nullptr)
        return;
    Cancel();
    mRemainingSteps = TotalSteps();
    mStartLevel = mOwner->GetToggleState() ? 1.0f : 0.0f;
    if (mDuration < 1)
    {
        // The qualified call runs the base class version and bypasses any override in
        // ButtonControlled.
        mOwner->Button::SetToggleState(false);
        return;
    }
    mOwner->setAlpha(1.0f);
    Schedule(std::min(mDuration, 10));
}

void ButtonTimerReset::timerCallback()
{
    if (mOwner == nullptr)
        return;
    Cancel();
    const int32_t total = TotalSteps();
    const float fraction =
        total > 0 ? static_cast<float>(mRemainingSteps - 1) * mStartLevel / static_cast<float>(total) : 0.0f;
    const float alpha = static_cast<float>(std::clamp(static_cast<int>(std::lround(fraction * 255.0f)), 0, 255)) / 255.0f;
    if (alpha != mOwner->getAlpha())
        mOwner->setAlpha(alpha);
    // With 300 ms there are 30 steps; the sixteenth callback has 15 left, gets 14/30 and ends the
    // fade. A start level of 0 ends it on the first callback.
    if (fraction < 0.5f)
    {
        // Off: the fade is over.
        mOwner->Button::SetToggleState(false);
        mOwner->setAlpha(1.0f);
        return;
    }
    if (mRemainingSteps > 1)
    {
        // At 300 ms the first interval is 300 - 300 = 0, which Schedule raises to 1 ms; the later
        // ones are 10 ms.
        const int interval = std::min(mDuration - 10 * mRemainingSteps, 10);
        --mRemainingSteps;
        Schedule(interval);
    }
}
}
