/*
 * Maps integer ids to timers that are made on first start and kept for later restarts. A clock set
 * here reaches the existing timers at once and new ones when they are made.
 */
#include "vezivarozedora/src/widgets/ClockedMultiTimer.h"

namespace Velmora::VeziVarozedOra
{
uint32_t MillisecondsNow(const MillisecondSource& source)
{
    return source ? source() : juce::Time::getMillisecondCounter();
}

ClockedMultiTimer::~ClockedMultiTimer()
{
    for (auto& [id, timer] : mTimers)
        timer->Stop();
}

void ClockedMultiTimer::startTimer(int timerId, int intervalMs)
{
    // A new id gets a null entry here, which the test below fills in.
    auto& timer = mTimers[timerId];
    if (timer == nullptr)
    {
        timer = std::make_unique<Entry>(*this, timerId);
        timer->SetClock(mClock);
    }
    timer->Start(intervalMs);
}

void ClockedMultiTimer::stopTimer(int timerId)
{
    const auto found = mTimers.find(timerId);
    if (found != mTimers.end())
        found->second->Stop();
}

bool ClockedMultiTimer::isTimerRunning(int timerId) const
{
    const auto found = mTimers.find(timerId);
    return found != mTimers.end() && found->second->IsRunning();
}

void ClockedMultiTimer::SetTimerClock(SliderClock* clock)
{
    mClock = clock;
    for (auto& [id, timer] : mTimers)
        timer->SetClock(clock);
}
}
