/*
 * Runs JUCE's message thread from a VST 3 host's Linux run loop. Attach builds a driver whose
 * constructor registers the timer and, once that succeeds, begins host-driven mode and registers
 * the descriptors. The run loop then calls back for ready descriptors and timer ticks, and the
 * destructor drops the registrations before it ends host-driven mode.
 */
#include "wrapperlib/src/VST3/HostRunLoopDriver.h"

#include "basictools/CLog.h"

namespace Velmora::WrapperLib
{
using namespace Steinberg;

std::unique_ptr<HostRunLoopDriver> HostRunLoopDriver::Attach(Linux::IRunLoop* runLoop)
{
    if (runLoop == nullptr)
        return nullptr;
    std::unique_ptr<HostRunLoopDriver> driver(new HostRunLoopDriver(runLoop));
    // The refused driver is destroyed on return; its destructor finds the flag unset, so
    // EndHostDriven is not called without a matching BeginHostDriven.
    if (!driver->mTimerRegistered)
        return nullptr;
    return driver;
}

HostRunLoopDriver::HostRunLoopDriver(Linux::IRunLoop* runLoop) : mRunLoop(runLoop)
{
    if (mRunLoop->registerTimer(this, kTimerMs) != kResultTrue)
    {
        CLog::GetInstance()->Log("gui", CLog::kWarning, "the host's run loop refused a timer: own message thread kept");
        return;
    }
    mTimerRegistered = true;
    VeziVarozedOra::MessageThread::GetInstance()->BeginHostDriven();
    RegisterNewFds();
}

HostRunLoopDriver::~HostRunLoopDriver()
{
    if (!mTimerRegistered)
        return;
    mRunLoop->unregisterTimer(this);
    if (!mFds.empty())
        mRunLoop->unregisterEventHandler(this);
    VeziVarozedOra::MessageThread::GetInstance()->EndHostDriven();
}

void HostRunLoopDriver::RegisterNewFds()
{
    // The set remembers what was registered, so running this on every tick registers only new
    // descriptors.
    for (int fd : VeziVarozedOra::MessageThread::GetFds())
        if (mFds.insert(fd).second)
            mRunLoop->registerEventHandler(this, fd);
}

void PLUGIN_API HostRunLoopDriver::onFDIsSet(Linux::FileDescriptor fd)
{
    VeziVarozedOra::MessageThread::DispatchFd(fd);
}

void PLUGIN_API HostRunLoopDriver::onTimer()
{
    RegisterNewFds();
    VeziVarozedOra::MessageThread::DispatchPending();
}

tresult PLUGIN_API HostRunLoopDriver::queryInterface(const TUID iid, void** obj)
{
    // Both bases derive from FUnknown, so the cast has to go through one of them; a direct one
    // would be ambiguous.
    QUERY_INTERFACE(iid, obj, FUnknown::iid, Linux::IEventHandler)
    QUERY_INTERFACE(iid, obj, Linux::IEventHandler::iid, Linux::IEventHandler)
    QUERY_INTERFACE(iid, obj, Linux::ITimerHandler::iid, Linux::ITimerHandler)
    *obj = nullptr;
    return kNoInterface;
}
}
