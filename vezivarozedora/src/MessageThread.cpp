#include "vezivarozedora/src/MessageThread.h"

#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <future>

namespace juce
{
// JUCE's own one-message dispatch of its Linux run loop; declared in no public header.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace Velmora::VeziVarozedOra
{
MessageThread::MessageThread()
{
    StartOwnThread();
}

MessageThread::~MessageThread()
{
    std::lock_guard<std::mutex> lock(mModeMutex);
    StopOwnThread();
    // The layer shuts JUCE down next, from this thread.
    if (auto* manager = juce::MessageManager::getInstanceWithoutCreating())
        manager->setCurrentThreadAsMessageThread();
}

bool MessageThread::IsMessageThread()
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->isThisTheMessageThread();
}

bool MessageThread::HasAccess()
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->currentThreadHasLockedMessageManager();
}

void MessageThread::StartOwnThread()
{
    if (mThread.joinable())
        return;
    mStopping.store(false);
    std::promise<void> started;
    std::future<void> ready = started.get_future();
    mThread = std::thread([this, &started] {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        started.set_value();
        while (!mStopping.load(std::memory_order_acquire))
        {
            // Blocks in poll until a message, an X event or a timer arrives.
            if (juce::dispatchNextMessageOnSystemQueue(false))
                mOwnDispatches.fetch_add(1, std::memory_order_relaxed);
        }
    });
    ready.wait();
}

void MessageThread::StopOwnThread()
{
    if (!mThread.joinable())
        return;
    mStopping.store(true, std::memory_order_release);
    // Wakes the dispatch from its poll.
    juce::MessageManager::callAsync([] {});
    mThread.join();
    // Messages posted meanwhile wait for whoever dispatches next.
}

void MessageThread::BeginHostDriven()
{
    std::lock_guard<std::mutex> lock(mModeMutex);
    if (mHostDrivers.fetch_add(1) == 0)
        StopOwnThread();
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
}

void MessageThread::EndHostDriven()
{
    std::lock_guard<std::mutex> lock(mModeMutex);
    if (mHostDrivers.load() <= 0)
        return;
    if (mHostDrivers.fetch_sub(1) == 1)
        StartOwnThread();
}

std::vector<int> MessageThread::GetFds()
{
    return juce::LinuxEventLoopInternal::getRegisteredFds();
}

void MessageThread::DispatchFd(int fd)
{
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(fd);
}

void MessageThread::DispatchPending()
{
    // A bounded catch-up: a flood of messages must not hold the host's UI thread.
    for (int i = 0; i < 256 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

void MessageThread::CallAndWait(const std::function<void()>& fn)
{
    if (IsMessageThread())
    {
        fn();
        return;
    }
    ScopedAccess access;
    fn();
}

void MessageThread::Post(std::function<void()> fn)
{
    juce::MessageManager::callAsync(std::move(fn));
}

MessageThread::ScopedAccess::ScopedAccess() : ScopedAccess(nullptr)
{
}

MessageThread::ScopedAccess::ScopedAccess(juce::Thread* giveUpOnExitOf)
{
    if (IsMessageThread() || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;
    mLock = std::make_unique<juce::MessageManager::Lock>();
    if (giveUpOnExitOf == nullptr)
    {
        mLock->enter();
        return;
    }
    giveUpOnExitOf->addListener(this);
    // A try can also end without the lock when the grant and an earlier abort cross: try again
    // until the lock is held or the thread is to exit.
    bool gained = false;
    while (!gained && !giveUpOnExitOf->threadShouldExit())
        gained = mLock->tryEnter();
    // Once removed, no exit signal reaches the lock any more.
    giveUpOnExitOf->removeListener(this);
    mGranted = gained && !giveUpOnExitOf->threadShouldExit();
}

void MessageThread::ScopedAccess::exitSignalSent()
{
    mLock->abort();
}

MessageThread::ScopedAccess::~ScopedAccess()
{
    if (mLock == nullptr)
        return;
    mLock->exit();
    // The message thread hands the lock over by setting a flag and then signalling the lock's
    // event; this thread can see the flag and finish its work before that signal returns. The
    // lock therefore dies on the message thread, after the message that granted it is done.
    std::shared_ptr<juce::MessageManager::Lock> keep(mLock.release());
    juce::MessageManager::callAsync([keep] {});
}
}
