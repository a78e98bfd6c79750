#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace Platform
{
// A periodic timer. Ticks arrive on a thread of the timer's own, one at a time; stop (and the
// destructor) waits for a running tick to finish, so after it returns no tick runs any more.
class PlatformTimer
{
public:
    PlatformTimer(std::function<void()> tick, int periodMilliseconds);
    ~PlatformTimer();
    PlatformTimer(const PlatformTimer&) = delete;
    PlatformTimer& operator=(const PlatformTimer&) = delete;

    void stop();
    bool isRunning() const { return mThread.joinable(); }

private:
    void Run();

    std::function<void()> mTick;
    int mPeriodMilliseconds;
    std::mutex mMutex;
    std::condition_variable mWake;
    bool mStopping = false;
    std::thread mThread;
};
}
