#pragma once

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The plug-in's calls into the AAX side (its parameters object, its host's automation) belong on
// the AAX main thread, but an editor running on the plug-in's own message thread makes them
// there. Calls from any other thread wait here, in order, until the main thread's timer wake-up
// makes them; on the main thread a call is made at once unless earlier ones still wait.
// Never called from the audio thread: posting locks and allocates.
class COwnerCallQueue
{
public:
    // The constructing thread is taken as the AAX main thread.
    COwnerCallQueue();
    COwnerCallQueue(const COwnerCallQueue&) = delete;
    COwnerCallQueue& operator=(const COwnerCallQueue&) = delete;

    bool OnMainThread() const { return std::this_thread::get_id() == mMainThread; }
    void Call(std::function<void()> call);
    // Main thread, from its timer: makes every waiting call, and those they post, in order.
    void Apply();
    // Drops what waits (the AAX side is going away).
    void Clear();

private:
    const std::thread::id mMainThread;
    std::mutex mLock;
    std::vector<std::function<void()>> mWaiting; // guarded by mLock
    bool mApplying = false;                      // guarded by mLock
};
