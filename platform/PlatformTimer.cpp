/*
 * Runs the tick on a dedicated thread that sleeps until the next deadline or a stop request.
 */
#include "platform/PlatformTimer.h"

#include <chrono>

namespace Platform
{
PlatformTimer::PlatformTimer(std::function<void()> tick, int periodMilliseconds)
    : mTick(std::move(tick)), mPeriodMilliseconds(periodMilliseconds > 0 ? periodMilliseconds : 1)
{
    mThread = std::thread([this] { Run(); });
}

PlatformTimer::~PlatformTimer()
{
    stop();
}

void PlatformTimer::stop()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStopping = true;
    }
    mWake.notify_all();
    // A tick may itself call stop; joining its own thread would deadlock, so the loop simply ends
    // after that tick.
    if (mThread.joinable() && mThread.get_id() != std::this_thread::get_id())
        mThread.join();
}

void PlatformTimer::Run()
{
    const auto period = std::chrono::milliseconds(mPeriodMilliseconds);
    auto next = std::chrono::steady_clock::now() + period;
    std::unique_lock<std::mutex> lock(mMutex);
    while (!mStopping)
    {
        if (mWake.wait_until(lock, next, [this] { return mStopping; }))
            break;
        // Released during the tick so that stop can set the flag meanwhile.
        lock.unlock();
        mTick();
        lock.lock();
        // Counting from the previous deadline keeps tick duration from adding drift.
        next += period;
        const auto now = std::chrono::steady_clock::now();
        if (next < now)
            next = now + period; // a slow tick does not cause a burst of late ones
    }
}
}
