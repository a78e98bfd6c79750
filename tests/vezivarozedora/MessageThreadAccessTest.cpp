// A task thread's access to the message thread: granted again and again beside other takers,
// and given up when the thread is asked to exit while the message thread is busy.
#include "vezivarozedora/src/MessageThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

using Velmora::VeziVarozedOra::MessageThread;

namespace
{
// Takes the access once per round, as an export task does for each preset. The grant's last
// signal can still be under way on the message thread when the taker has already done its work
// and dropped the access: the lock must outlive it (AddressSanitizer sees a write into freed
// memory otherwise, and a condition variable in reused memory can hang its signaller).
class Taker : public juce::Thread
{
public:
    explicit Taker(int rounds) : juce::Thread("access taker"), mRounds(rounds) {}
    ~Taker() override { stopThread(10000); }

    void run() override
    {
        for (int i = 0; i < mRounds && !threadShouldExit(); ++i)
        {
            const MessageThread::ScopedAccess access(this);
            if (!access.IsGranted())
                return;
            if (MessageThread::HasAccess())
                ++mHeld;
        }
    }

    std::atomic<int> mHeld{0};

private:
    const int mRounds;
};

class Waiter : public juce::Thread
{
public:
    Waiter() : juce::Thread("access waiter") {}
    ~Waiter() override { stopThread(10000); }

    void run() override
    {
        mWaiting = true;
        const MessageThread::ScopedAccess access(this);
        mGranted = access.IsGranted();
        mHeldAfter = MessageThread::HasAccess();
        mDone = true;
    }

    std::atomic<bool> mWaiting{false}, mDone{false}, mGranted{true}, mHeldAfter{true};
};
}

TEST(MessageThreadAccess, TaskThreadsTakeItManyTimesAndOneGivesUpWhenAskedToExit)
{
    MessageThread::Ref messages;
    {
        std::vector<std::unique_ptr<Taker>> takers;
        for (int i = 0; i < 8; ++i)
            takers.push_back(std::make_unique<Taker>(5000));
        for (auto& taker : takers)
            ASSERT_TRUE(taker->startThread());
        for (auto& taker : takers)
        {
            ASSERT_TRUE(taker->waitForThreadToExit(120000));
            EXPECT_EQ(taker->mHeld.load(), 5000);
        }
    }

    // The message thread is held in a message, so the waiter's wait can only end by giving up.
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    MessageThread::Post([&entered, released] {
        entered.set_value();
        released.wait();
    });
    entered.get_future().wait();
    Waiter waiter;
    ASSERT_TRUE(waiter.startThread());
    while (!waiter.mWaiting)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(waiter.mDone) << "granted while the message thread was busy";
    waiter.signalThreadShouldExit();
    EXPECT_TRUE(waiter.waitForThreadToExit(10000)) << "the exit signal did not end the wait";
    EXPECT_FALSE(waiter.mGranted);
    EXPECT_FALSE(waiter.mHeldAfter);
    release.set_value();
    // The message thread answers again.
    std::promise<void> answered;
    MessageThread::Post([&answered] { answered.set_value(); });
    EXPECT_EQ(answered.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
}
