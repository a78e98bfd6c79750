#include "wrapperlib/src/VelmoraProcessor/SlotWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <sched.h>
#include <thread>

using Velmora::WrapperLib::SlotWorker;

namespace
{
// The job of a block: the thread it ran on, and how many ran.
struct JobLog
{
    void Run()
    {
        mThread.store(std::hash<std::thread::id>{}(std::this_thread::get_id()));
        mPolicy.store(sched_getscheduler(0));
        mRuns.fetch_add(1);
    }
    std::atomic<std::size_t> mThread{0};
    std::atomic<int> mPolicy{-2};
    std::atomic<int> mRuns{0};
};

std::size_t ThisThread()
{
    return std::hash<std::thread::id>{}(std::this_thread::get_id());
}
}

// Every claimed block's job runs exactly once, on the worker or, when the worker has not picked
// it up by the end of the block, on the claiming thread.
TEST(SlotWorker, RunsTheJobOncePerClaim)
{
    JobLog log;
    SlotWorker worker([&] { log.Run(); });
    // Not started: the caller renders itself.
    EXPECT_FALSE(worker.TryClaim());
    for (int round = 0; round < 2; ++round)
    {
        worker.Start();
        ASSERT_TRUE(worker.IsRunning());
        for (int block = 0; block < 200; ++block)
        {
            ASSERT_TRUE(worker.TryClaim());
            // One claim per block: a second one fails until the first is given back.
            EXPECT_FALSE(worker.TryClaim());
            const int before = log.mRuns.load();
            worker.Wake();
            // Every other block the claiming thread has work of its own for a while.
            if (block % 2 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            worker.Finish();
            ASSERT_EQ(log.mRuns.load(), before + 1) << block;
        }
        worker.Stop();
        EXPECT_FALSE(worker.IsRunning());
        EXPECT_FALSE(worker.TryClaim());
    }
    EXPECT_EQ(log.mRuns.load(), 400);
    EXPECT_EQ(worker.GetClaimCount(), 400u);
    EXPECT_LE(worker.GetWorkerJobCount(), 400u);
}

// A job the worker has not picked up by the end of the block runs on the claiming thread, which
// need not wait for a worker kept off the processor; a job the worker has started is waited for.
TEST(SlotWorker, JobNotPickedUpRunsOnTheClaimingThread)
{
    JobLog log;
    SlotWorker worker([&] { log.Run(); });
    worker.Start();
    int stolen = 0;
    int onWorker = 0;
    for (int block = 0; block < 500 && (stolen == 0 || onWorker == 0); ++block)
    {
        ASSERT_TRUE(worker.TryClaim());
        worker.Wake();
        if (block % 2 == 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        worker.Finish();
        (log.mThread.load() == ThisThread() ? stolen : onWorker) += 1;
    }
    EXPECT_GT(onWorker, 0);
    EXPECT_GT(stolen, 0);
    worker.Stop();
}

// Stop waits for a claimed block to be given back, and only for that.
TEST(SlotWorker, StopWaitsForTheClaimedBlock)
{
    SlotWorker worker([] {});
    worker.Start();
    ASSERT_TRUE(worker.TryClaim());
    worker.Wake();
    auto stop = std::async(std::launch::async, [&] { worker.Stop(); });
    EXPECT_EQ(stop.wait_for(std::chrono::milliseconds(40)), std::future_status::timeout);
    EXPECT_TRUE(worker.IsRunning());
    worker.Finish();
    stop.get();
    EXPECT_FALSE(worker.IsRunning());
}

// The worker takes over the scheduling of the thread that claims it after a start.
TEST(SlotWorker, FollowsTheClaimingThreadsScheduling)
{
    JobLog log;
    SlotWorker worker([&] { log.Run(); });
    worker.Start();
    std::thread audio([&] {
        // A policy any thread may choose for itself.
        sched_param param{};
        ASSERT_EQ(sched_setscheduler(0, SCHED_BATCH, &param), 0);
        // Give the worker time to pick the job up itself.
        for (int block = 0; block < 50; ++block)
        {
            ASSERT_TRUE(worker.TryClaim());
            worker.Wake();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            worker.Finish();
            if (log.mThread.load() != ThisThread())
                break;
        }
    });
    audio.join();
    ASSERT_GT(worker.GetWorkerJobCount(), 0u);
    EXPECT_EQ(log.mPolicy.load(), SCHED_BATCH);
    worker.Stop();
}
