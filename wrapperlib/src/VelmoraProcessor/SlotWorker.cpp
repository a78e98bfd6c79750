/*
 * Hands one job per audio block to a second thread through two atomics: mState says who holds the
 * worker, mJobState how far the job is. A block goes TryClaim, Wake, Finish; Start and Stop pass
 * through kChanging, during which claims fail. Run sleeps on mWakeCount and, like Finish, must win
 * the exchange away from kJobPending before it may call the job, so one Wake gives one run.
 */
#include "wrapperlib/src/VelmoraProcessor/SlotWorker.h"

#include "basictools/CLog.h"

#include <chrono>
#include <immintrin.h>
#include <sched.h>
#include <system_error>

namespace Velmora::WrapperLib
{
namespace
{
// Spins before the waiting audio thread starts yielding its core: a running job ends within a
// fraction of a block, so the wait is normally over within these.
constexpr int kSpinsBeforeYield = 1 << 14;
}

SlotWorker::SlotWorker(std::function<void()> job) : mJob(std::move(job)) {}

SlotWorker::~SlotWorker()
{
    Stop();
}

void SlotWorker::Start()
{
    std::lock_guard<std::mutex> lock(mControl);
    if (mState.load(std::memory_order_acquire) != kStopped)
        return;
    // From here until kIdle or kStopped is stored TryClaim fails, so the audio thread cannot meet
    // the flags half reset.
    mState.store(kChanging, std::memory_order_release);
    mQuit.store(0, std::memory_order_release);
    mReady.store(0, std::memory_order_release);
    mJobState.store(kJobDone, std::memory_order_release);
    mPolicy.store(-1, std::memory_order_relaxed);
    mFollowPending.store(true, std::memory_order_release);
    try
    {
        mThread = std::thread(&SlotWorker::Run, this);
    }
    catch (const std::system_error& e)
    {
        // Without the thread the audio thread runs the job itself.
        CLog::GetInstance()->Log("process", CLog::kError, "cannot start the slot worker thread: ", e.what());
        mState.store(kStopped, std::memory_order_release);
        return;
    }
    // The worker sets mReady after it has read mWakeCount; going idle earlier would let a Wake
    // come before that read and be slept through.
    while (mReady.load(std::memory_order_acquire) == 0)
        std::this_thread::yield();
    mState.store(kIdle, std::memory_order_release);
}

void SlotWorker::Stop()
{
    std::lock_guard<std::mutex> lock(mControl);
    for (;;)
    {
        // Set again on each pass, since a failed exchange overwrites it with the state found.
        // Start and Stop both hold mControl, so a failure here means stopped or claimed.
        int32_t state = kIdle;
        if (mState.compare_exchange_strong(state, kChanging, std::memory_order_acq_rel))
            break;
        if (state == kStopped)
            return;
        // Claimed by the audio thread: free again at the end of its block.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    mQuit.store(1, std::memory_order_release);
    mWakeCount.fetch_add(1, std::memory_order_release);
    mWakeCount.notify_one();
    if (mThread.joinable())
        mThread.join();
    mState.store(kStopped, std::memory_order_release);
}

bool SlotWorker::TryClaim() noexcept
{
    int32_t state = kIdle;
    if (!mState.compare_exchange_strong(state, kClaimed, std::memory_order_acq_rel))
        return false;
    mClaims.fetch_add(1, std::memory_order_relaxed);
    if (mFollowPending.load(std::memory_order_relaxed))
    {
        // Plain system calls on the calling thread: no library lock is taken.
        sched_param param{};
        const int policy = sched_getscheduler(0);
        if (policy >= 0 && sched_getparam(0, &param) == 0)
        {
            mPriority.store(param.sched_priority, std::memory_order_relaxed);
            mPolicy.store(policy, std::memory_order_relaxed);
        }
        // Cleared even when the query fails: there is one try per start.
        mFollowPending.store(false, std::memory_order_relaxed);
    }
    return true;
}

void SlotWorker::Wake() noexcept
{
    // The release publishes everything the job reads.
    mJobState.store(kJobPending, std::memory_order_release);
    mWakeCount.fetch_add(1, std::memory_order_release);
    mWakeCount.notify_one();
}

void SlotWorker::Finish() noexcept
{
    uint8_t pending = kJobPending;
    // Winning here means the worker has not begun; its late wake-up then finds kJobDone and skips
    // the job. Without a Wake the state is already kJobDone, so nothing runs and only the claim is
    // released.
    if (mJobState.compare_exchange_strong(pending, kJobDone, std::memory_order_acq_rel))
    {
        mJob();
    }
    else
    {
        for (int spins = 0; mJobState.load(std::memory_order_acquire) != kJobDone; ++spins)
        {
            if (spins < kSpinsBeforeYield)
                _mm_pause();
            else
                std::this_thread::yield();
        }
    }
    mState.store(kIdle, std::memory_order_release);
}

void SlotWorker::FollowClaimingThread() noexcept
{
    // The exchange leaves -1, so later jobs skip the system call. Relaxed order is enough because
    // Wake's release and the exchange in Run already order these values.
    const int32_t policy = mPolicy.exchange(-1, std::memory_order_relaxed);
    if (policy < 0)
        return;
    sched_param param{};
    param.sched_priority = mPriority.load(std::memory_order_relaxed);
    // Refused without the rights to it; the worker then keeps its own scheduling.
    sched_setscheduler(0, policy, &param);
}

void SlotWorker::Run()
{
    uint32_t seen = mWakeCount.load(std::memory_order_acquire);
    mReady.store(1, std::memory_order_release);
    for (;;)
    {
        mWakeCount.wait(seen, std::memory_order_acquire);
        // Read before the job state: a Wake after this line changes the count, so the next wait
        // returns at once.
        seen = mWakeCount.load(std::memory_order_acquire);
        uint8_t pending = kJobPending;
        if (mJobState.compare_exchange_strong(pending, kJobRunning, std::memory_order_acq_rel))
        {
            FollowClaimingThread();
            mJob();
            mWorkerJobs.fetch_add(1, std::memory_order_relaxed);
            mJobState.store(kJobDone, std::memory_order_release);
        }
        if (mQuit.load(std::memory_order_acquire) != 0)
            return;
    }
}
}
