#pragma once

#include "vezivarozedora/src/MessageThread.h"
#include "wrapperlib/src/Controller/IPeriodicTimer.h"

#include <memory>

namespace Velmora::WrapperLib
{
// The shell's periodic timer: ticks on the JUCE message thread, whichever thread drives it (the
// host's run loop or the process's own message thread). Start and Stop may be called from any
// thread; Stop takes the message thread's lock, so no tick is running when it returns and none
// runs afterwards.
class MessageThreadTimer : public IPeriodicTimer
{
public:
    MessageThreadTimer();
    ~MessageThreadTimer() override;
    MessageThreadTimer(const MessageThreadTimer&) = delete;
    MessageThreadTimer& operator=(const MessageThreadTimer&) = delete;

    void Start(int periodMs, std::function<void()> tick) override;
    void Stop() override;
    bool IsRunning() const;

private:
    class Ticker;

    VeziVarozedOra::MessageThread::Ref mMessageThread;
    std::unique_ptr<Ticker> mTicker;
};
}
