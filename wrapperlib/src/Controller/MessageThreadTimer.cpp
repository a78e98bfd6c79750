/*
 * Wraps a JUCE timer object that exists from Start until Stop and is created and destroyed under
 * the message thread's lock.
 */
#include "wrapperlib/src/Controller/MessageThreadTimer.h"

#include "basictools/CLog.h"

namespace Velmora::WrapperLib
{
class MessageThreadTimer::Ticker : public juce::Timer
{
public:
    explicit Ticker(std::function<void()> tick) : mTick(std::move(tick)) {}
    // Stops ticking while mTick and the override still exist.
    ~Ticker() override { stopTimer(); }

    void timerCallback() override
    {
        // A tick runs host-facing code: nothing may escape into JUCE's dispatch.
        try
        {
            // After an exception is logged the timer keeps running, so the next tick comes as
            // usual.
            mTick();
        }
        catch (const std::exception& e)
        {
            VELMORA_LOG("internal", CLog::kError, "timer tick failed: ", e.what());
        }
        catch (...)
        {
            VELMORA_LOG("internal", CLog::kError, "timer tick failed");
        }
    }

private:
    std::function<void()> mTick;
};

MessageThreadTimer::MessageThreadTimer() = default;

MessageThreadTimer::~MessageThreadTimer()
{
    // Destroys the ticker under the lock, which the member's own destructor would not take.
    Stop();
}

void MessageThreadTimer::Start(int periodMs, std::function<void()> tick)
{
    VeziVarozedOra::MessageThread::ScopedAccess access;
    // A second Start replaces the previous ticker and its callback.
    mTicker = std::make_unique<Ticker>(std::move(tick));
    mTicker->startTimer(periodMs > 0 ? periodMs : 1);
}

void MessageThreadTimer::Stop()
{
    if (!mTicker)
        return;
    VeziVarozedOra::MessageThread::ScopedAccess access;
    mTicker.reset();
}

bool MessageThreadTimer::IsRunning() const
{
    return mTicker != nullptr && mTicker->isTimerRunning();
}
}
