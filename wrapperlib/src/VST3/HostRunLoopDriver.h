#pragma once

#include "pluginterfaces/gui/iplugview.h"
#include "vezivarozedora/src/MessageThread.h"

#include <memory>
#include <set>

namespace Velmora::WrapperLib
{
// Lets a host's run loop drive JUCE's message thread: JUCE's file descriptors are watched by the
// run loop, and a short run-loop timer dispatches what is pending and picks up descriptors JUCE
// opened since (the X display once a window exists). While a driver lives, the host's UI thread
// (the one that attached it) is the message thread; the last driver gone, the process's own
// message thread takes over again.
class HostRunLoopDriver final : public Steinberg::Linux::IEventHandler, public Steinberg::Linux::ITimerHandler
{
public:
    static constexpr Steinberg::Linux::TimerInterval kTimerMs = 10;

    // Null when the run loop refuses the timer.
    static std::unique_ptr<HostRunLoopDriver> Attach(Steinberg::Linux::IRunLoop* runLoop);
    ~HostRunLoopDriver();
    HostRunLoopDriver(const HostRunLoopDriver&) = delete;
    HostRunLoopDriver& operator=(const HostRunLoopDriver&) = delete;

    void PLUGIN_API onFDIsSet(Steinberg::Linux::FileDescriptor fd) override;
    void PLUGIN_API onTimer() override;

    // Owned by the controller or the view, not by the run loop: the count stays fixed.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1000; }
    Steinberg::uint32 PLUGIN_API release() override { return 1000; }

private:
    explicit HostRunLoopDriver(Steinberg::Linux::IRunLoop* runLoop);
    void RegisterNewFds();

    VeziVarozedOra::MessageThread::Ref mMessageThread;
    Steinberg::IPtr<Steinberg::Linux::IRunLoop> mRunLoop;
    std::set<int> mFds;
    bool mTimerRegistered = false;
};
}
