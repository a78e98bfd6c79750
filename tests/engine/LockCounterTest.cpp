#include "LockCounter.h"

#include <gtest/gtest.h>

#include <mutex>
#include <shared_mutex>
#include <thread>

using SolvaneTest::LockCounter;

// The zero counts around renders mean something only if a lock taken here is seen.
TEST(LockCounter, SeesLocksOfThisThreadOnly)
{
    std::mutex m;
    std::shared_mutex s;
    LockCounter counter;
    {
        std::lock_guard lock(m);
    }
    {
        std::shared_lock lock(s);
    }
    {
        std::unique_lock lock(s);
    }
    EXPECT_EQ(counter.Count(), 3u);
    std::thread other([&] { std::lock_guard lock(m); });
    other.join();
    EXPECT_EQ(counter.Count(), 3u) << "thread creation and other threads do not count here";
}
