#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace Velmora::WrapperLib
{
// A thread that runs one job per audio block when the audio thread asks for it, while the audio
// thread does other work, and that the audio thread then waits for.
//
// The audio thread never blocks on the message thread here: it claims the worker for its block
// with one compare-and-swap (and renders the job itself when the claim fails, because the worker
// is stopped or being started or stopped), wakes it through an atomic counter (a futex on Linux,
// no mutex), and spins until the job is done. Start and Stop run on the message thread; Stop
// waits at most for the claimed block to end before it joins the thread.
//
// Priority: the thread is made on the message thread, but renders for the audio thread, so after
// each start it takes over the scheduling policy and priority of the first thread that claims it
// (when the system allows; a real-time policy may need the process's limits to permit it).
class SlotWorker
{
public:
    explicit SlotWorker(std::function<void()> job);
    ~SlotWorker();
    SlotWorker(const SlotWorker&) = delete;
    SlotWorker& operator=(const SlotWorker&) = delete;

    // ---- message thread ----
    // Starts the thread and returns once it is ready; nothing when it runs already.
    void Start();
    // Joins the thread; nothing when it is not running.
    void Stop();
    bool IsRunning() const noexcept { return mState.load(std::memory_order_acquire) != kStopped; }

    // ---- audio thread ----
    // True when the worker serves this block: call Wake, then WaitDone, which gives it back.
    bool TryClaim() noexcept;
    void Wake() noexcept;
    // Spins until the job has run and releases the claim.
    void WaitDone() noexcept;

    // Jobs run so far, for tests.
    uint64_t GetJobCount() const noexcept { return mJobs.load(std::memory_order_acquire); }

private:
    enum : int32_t
    {
        kStopped = 0,
        kIdle = 1,
        kClaimed = 2,
        kChanging = 3,
    };

    void Run();
    void FollowClaimingThread() noexcept;

    std::function<void()> mJob;
    std::atomic<int32_t> mState{kStopped};
    std::atomic<uint32_t> mWakeCount{0};
    std::atomic<uint8_t> mDone{1};
    std::atomic<uint8_t> mQuit{0};
    std::atomic<uint64_t> mJobs{0};
    // The claiming thread's scheduling, published with the wake-up after each start.
    std::atomic<bool> mFollowPending{false};
    std::atomic<int32_t> mPolicy{-1};
    std::atomic<int32_t> mPriority{0};
    std::thread mThread;
    std::mutex mControl; // serialises Start and Stop; never taken by the audio thread
};
}
