/*
 * Sends each timer operation to the injected clock if there is one, else to the JUCE timer.
 */
#include "vezivarozedora/src/widgets/sliders/SliderTimer.h"

#include "vezivarozedora/src/widgets/sliders/SliderClock.h"

namespace Velmora::VeziVarozedOra
{
SliderTimer::~SliderTimer()
{
    Stop();
}

void SliderTimer::Start(int intervalMs)
{
    if (mClock != nullptr)
        mClock->Start(*this, intervalMs);
    else
        startTimer(intervalMs);
}

void SliderTimer::Stop()
{
    if (mClock != nullptr)
        mClock->Stop(*this);
    else
        stopTimer();
}

bool SliderTimer::IsRunning() const
{
    return mClock != nullptr ? mClock->IsRunning(*this) : isTimerRunning();
}

void SliderTimer::SetClock(SliderClock* clock)
{
    // Must come before the assignment, so the stop reaches the clock that was started.
    Stop();
    mClock = clock;
}
}
