#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace Velmora::WrapperLib
{
// A thread that runs one job per audio block when the audio thread hands it over, while the
// audio thread does other work.
//
// The audio thread never blocks on the message thread here: it claims the worker for its block
// with one compare-and-swap (and runs the job itself when the claim fails, because the worker is
// stopped or being started or stopped), wakes it through an atomic counter (a futex on Linux, no
// mutex), does its own work, and then finishes the block: a job the worker has not picked up yet
// is taken back and run on the audio thread, so a worker kept off the processor never makes the
// block later than running the job in place; a job the worker is running is waited for,
// spinning. Start and Stop run on the message thread; Stop waits at most for the claimed block to
// end before it joins the thread.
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
    // True when the worker serves this block: call Wake, then Finish, which gives it back.
    bool TryClaim() noexcept;
    void Wake() noexcept;
    // Runs the job here unless the worker has started it, else spins until it is done; then
    // releases the claim.
    void Finish() noexcept;

    // For tests and measurements: blocks claimed, and jobs the worker itself ran.
    uint64_t GetClaimCount() const noexcept { return mClaims.load(std::memory_order_acquire); }
    uint64_t GetWorkerJobCount() const noexcept { return mWorkerJobs.load(std::memory_order_acquire); }

private:
    enum : int32_t
    {
        kStopped = 0,
        kIdle = 1,
        kClaimed = 2,
        kChanging = 3,
    };
    enum : uint8_t
    {
        kJobDone = 0,
        kJobPending = 1,
        kJobRunning = 2,
    };

    void Run();
    void FollowClaimingThread() noexcept;

    std::function<void()> mJob;
    std::atomic<int32_t> mState{kStopped};
    std::atomic<uint32_t> mWakeCount{0};
    std::atomic<uint8_t> mJobState{kJobDone};
    std::atomic<uint8_t> mReady{0};
    std::atomic<uint8_t> mQuit{0};
    std::atomic<uint64_t> mClaims{0};
    std::atomic<uint64_t> mWorkerJobs{0};
    // The claiming thread's scheduling, published with the wake-up after each start.
    std::atomic<bool> mFollowPending{false};
    std::atomic<int32_t> mPolicy{-1};
    std::atomic<int32_t> mPriority{0};
    std::thread mThread;
    std::mutex mControl; // serialises Start and Stop; never taken by the audio thread
};
}
