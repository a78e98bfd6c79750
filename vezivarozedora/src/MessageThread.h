#pragma once

#include "basictools/CSingleton.h"
#include "vezivarozedora/src/GuiLayer.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// Where JUCE's messages and timers run for the plug-in instances of this process. JUCE's message
// manager must be driven by exactly one thread. A host that offers a run loop drives it from its
// UI thread: the run loop watches JUCE's file descriptors and calls DispatchFd, and calls
// DispatchPending on a short timer. A host without one (command-line renderers) gets a thread of
// our own that dispatches, and threads that need the message thread's state take its lock
// (ScopedAccess) instead.
//
// The first reference starts JUCE's GUI layer and the own thread; the last stops the thread and
// shuts the layer down, on the thread that drops it.
class MessageThread : public CRefCountedSingleton<MessageThread>
{
public:
    ~MessageThread() override;

    // Whether the calling thread is the one dispatching JUCE's messages now.
    static bool IsMessageThread();
    // Whether the calling thread may touch message-thread state now: it is the message thread,
    // or it holds a ScopedAccess.
    static bool HasAccess();

    // While alive, the calling thread may touch what only the message thread touches: nothing on
    // the message thread itself, else the message manager's lock (the message thread waits
    // between two messages). Never hold one while waiting for the message thread.
    class ScopedAccess : private juce::Thread::Listener
    {
    public:
        ScopedAccess();
        // From a JUCE thread: the wait gives up when the thread is asked to exit, and then
        // IsGranted() is false, so that a message thread waiting for that thread to end is never
        // waited for in turn.
        explicit ScopedAccess(juce::Thread* giveUpOnExitOf);
        ~ScopedAccess() override;
        ScopedAccess(const ScopedAccess&) = delete;
        ScopedAccess& operator=(const ScopedAccess&) = delete;

        bool IsGranted() const { return mGranted; }

    private:
        void exitSignalSent() override;

        std::unique_ptr<juce::MessageManager::Lock> mLock;
        bool mGranted = true;
    };

    // Runs fn on the message thread and waits for it (at once when called there).
    void CallAndWait(const std::function<void()>& fn);
    // Runs fn on the message thread later (from any thread).
    static void Post(std::function<void()> fn);

    // Host run loop. BeginHostDriven, on the host's UI thread: the own thread stops and the caller
    // becomes the message thread; the host then dispatches. Nested: each Begin wants an End.
    // EndHostDriven with no host left starts the own thread again.
    void BeginHostDriven();
    void EndHostDriven();
    bool IsHostDriven() const { return mHostDrivers.load() > 0; }
    bool IsOwnThreadRunning() const { return mThread.joinable(); }
    // The descriptors a host run loop watches for JUCE.
    static std::vector<int> GetFds();
    // Host run loop calls: one descriptor became readable; the periodic catch-up of whatever is
    // pending (timer messages, X events).
    static void DispatchFd(int fd);
    static void DispatchPending();

    // The messages dispatched by this process's own thread so far (for tests and diagnostics).
    uint64_t GetOwnThreadDispatchCount() const { return mOwnDispatches.load(); }

protected:
    MessageThread();

private:
    friend class CSingleton<MessageThread>;

    void StartOwnThread();
    void StopOwnThread();

    GuiLayer::Ref mGuiLayer;
    std::mutex mModeMutex;
    std::thread mThread;
    std::atomic<bool> mStopping{false};
    std::atomic<int> mHostDrivers{0};
    std::atomic<uint64_t> mOwnDispatches{0};
};
}
