#include "wrapperlib/src/VelmoraProcessor/SlotWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <sched.h>
#include <thread>

using Velmora::WrapperLib::SlotWorker;

TEST(SlotWorker, RunsTheJobOncePerClaim)
{
    std::atomic<int> jobs{0};
    SlotWorker worker([&] { jobs.fetch_add(1); });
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
            worker.Wake();
            worker.WaitDone();
        }
        worker.Stop();
        EXPECT_FALSE(worker.IsRunning());
        EXPECT_FALSE(worker.TryClaim());
    }
    EXPECT_EQ(jobs.load(), 400);
    EXPECT_EQ(worker.GetJobCount(), 400u);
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
    worker.WaitDone();
    stop.get();
    EXPECT_FALSE(worker.IsRunning());
}

// The worker takes over the scheduling of the thread that claims it after a start.
TEST(SlotWorker, FollowsTheClaimingThreadsScheduling)
{
    std::atomic<int> seenPolicy{-2};
    SlotWorker worker([&] { seenPolicy.store(sched_getscheduler(0)); });
    worker.Start();
    std::thread audio([&] {
        // A policy any thread may choose for itself.
        sched_param param{};
        ASSERT_EQ(sched_setscheduler(0, SCHED_BATCH, &param), 0);
        ASSERT_TRUE(worker.TryClaim());
        worker.Wake();
        worker.WaitDone();
    });
    audio.join();
    EXPECT_EQ(seenPolicy.load(), SCHED_BATCH);
    worker.Stop();
}
