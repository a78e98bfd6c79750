/*
 * Checks how Load shares results between loaders through one process-wide registry keyed by path.
 * FakeLoader replaces the reading step with a function from the test, so a test can count reads,
 * delay them, choose their result or throw. Loaded and failed results are remembered for a path,
 * while a not-loaded result leads to another read. The threaded tests hold a read open on purpose
 * to see what other callers do meanwhile.
 */
#include "basictools/CLog.h"
#include "basictools/MultiThreadLoader.h"
#include "common/ScopedLog.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{
// A loader whose reading is given by the test.
class FakeLoader : public Velmora::MultiThreadLoader
{
public:
    explicit FakeLoader(std::function<std::uint32_t(const std::string&)> read) : mRead(std::move(read)) {}
    // Receives the second argument of Load, not the path; the first test checks this with "host".
    std::uint32_t ReadContent(const std::string& context) override { return mRead(context); }

private:
    std::function<std::uint32_t(const std::string&)> mRead;
};

// Registry entries live for the whole process: each test uses paths of its own.
std::string UniquePath(const std::string& name)
{
    // The test name in the path keeps files with the same short name, such as desc.xml, apart
    // between tests.
    return "/loader-test/" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "/" + name;
}
}

TEST(MultiThreadLoader, SameFileFromTwoThreadsIsReadOnce)
{
    const std::string path = UniquePath("desc.xml");
    // Atomic because a failure of the rule under test would mean two threads counting at once.
    std::atomic<int> reads{0};
    const auto read = [&](const std::string& context) -> std::uint32_t {
        ++reads;
        EXPECT_EQ(context, "host");
        // Keeps the first read open long enough for the other thread to ask for the same path
        // while it is still being loaded.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return Velmora::MultiThreadLoader::kLoaded;
    };
    FakeLoader first(read);
    FakeLoader second(read);
    // Each thread writes its own element and the test reads them after both joins, so no lock is
    // needed.
    std::uint32_t results[2] = {};
    std::thread a([&] { results[0] = first.Load(path, "host"); });
    std::thread b([&] { results[1] = second.Load(path, "host"); });
    a.join();
    b.join();
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(results[0], Velmora::MultiThreadLoader::kLoaded);
    EXPECT_EQ(results[1], Velmora::MultiThreadLoader::kLoaded);
    // Only the loader that read got the path.
    EXPECT_NE(first.GetPath().empty(), second.GetPath().empty());
}

TEST(MultiThreadLoader, NotLoadedResultIsRetriedOthersAreKept)
{
    const std::string path = UniquePath("desc.xml");
    // Two answers serve three loads: the first is retried, the second is kept, and the third load
    // is answered without a read.
    std::vector<std::uint32_t> answers = {Velmora::MultiThreadLoader::kNotLoaded, Velmora::MultiThreadLoader::kFailed};
    int reads = 0;
    FakeLoader loader([&](const std::string&) { return answers[reads++]; });
    EXPECT_EQ(loader.Load(path, ""), Velmora::MultiThreadLoader::kNotLoaded);
    EXPECT_EQ(loader.Load(path, ""), Velmora::MultiThreadLoader::kFailed);
    EXPECT_EQ(loader.Load(path, ""), Velmora::MultiThreadLoader::kFailed);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(loader.GetPath(), path);
}

// A loaded file whose stored content is gone (the storage was released) is read again; a loaded
// file whose content is kept is not.
TEST(MultiThreadLoader, LoadedContentThatIsGoneIsReadAgain)
{
    class KeepingLoader : public FakeLoader
    {
    public:
        using FakeLoader::FakeLoader;
        // Stands in for the stored content: switching it to false makes the registry's loaded
        // entry count as gone, which raises the reads from 1 to 2.
        bool mKept = true;

    protected:
        bool IsContentKept(const std::string&) const override { return mKept; }
    };
    const std::string path = UniquePath("desc.xml");
    int reads = 0;
    KeepingLoader loader([&](const std::string&) {
        ++reads;
        return Velmora::MultiThreadLoader::kLoaded;
    });
    EXPECT_EQ(loader.Load(path, ""), Velmora::MultiThreadLoader::kLoaded);
    EXPECT_EQ(loader.Load(path, ""), Velmora::MultiThreadLoader::kLoaded);
    EXPECT_EQ(reads, 1);
    loader.mKept = false;
    EXPECT_EQ(loader.Load(path, ""), Velmora::MultiThreadLoader::kLoaded);
    EXPECT_EQ(reads, 2);
}

TEST(MultiThreadLoader, ExceptionsBecomeFailureAndAreLogged)
{
    // Has to exist before the loads, since their log lines are what the end of the test searches.
    SolvaneTest::ScopedLog log;

    // Failures are remembered by path, so with a shared path the second loader would get the first
    // one's failure and its throw would not be reached.
    const std::string standard = UniquePath("standard.xml");
    const std::string other = UniquePath("other.xml");
    int reads = 0;
    FakeLoader throwsStandard([&](const std::string&) -> std::uint32_t {
        ++reads;
        throw std::runtime_error("bad node");
    });
    FakeLoader throwsOther([&](const std::string&) -> std::uint32_t {
        ++reads;
        // Not a std::exception, so there is no message to print and the expected log line ends
        // right after the path.
        throw 42;
    });
    EXPECT_EQ(throwsStandard.Load(standard, ""), Velmora::MultiThreadLoader::kFailed);
    EXPECT_EQ(throwsStandard.Load(standard, ""), Velmora::MultiThreadLoader::kFailed);
    EXPECT_EQ(throwsOther.Load(other, ""), Velmora::MultiThreadLoader::kFailed);
    // Three loads but two reads: the repeated load of the first path returns the kept failure.
    EXPECT_EQ(reads, 2);

    std::string text;
    for (const std::string& line : log.Lines())
        text += line;
    EXPECT_NE(text.find("| description     | error  | [XML] Error on parse file " + standard + " : bad node\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("| description     | error  | [XML] Error on parse file " + other + "\n"), std::string::npos)
        << text;
}

// A load runs without the registry, so other files load beside it; a caller waiting for a file
// that is being loaded holds the registry, so loads of other files wait until that load ends.
TEST(MultiThreadLoader, AWaiterForABusyFileHoldsUpLoadsOfOtherFiles)
{
    for (const bool withWaiter : {false, true})
    {
        SCOPED_TRACE(withWaiter ? "a caller waits for the busy file" : "nobody waits");
        // The first round leaves its path loaded in the registry, so the second round needs a new
        // one to have its read run at all.
        const std::string slowPath = UniquePath(withWaiter ? "slow-waited.xml" : "slow.xml");
        std::mutex mutex;
        std::condition_variable released;
        // Guarded by the mutex. Because the wait tests this flag, a release that comes before the
        // wait begins is not lost.
        bool open = false;
        std::atomic<bool> started{false};
        FakeLoader slow([&](const std::string&) {
            // Set before blocking, which tells the main thread that the slow load is now inside
            // its read.
            started = true;
            std::unique_lock<std::mutex> lock(mutex);
            released.wait(lock, [&] { return open; });
            return Velmora::MultiThreadLoader::kLoaded;
        });
        // Would answer kFailed if it read by itself; the kLoaded expected below therefore has to
        // come from the slow loader's result.
        FakeLoader waiter([](const std::string&) { return Velmora::MultiThreadLoader::kFailed; });
        FakeLoader other([](const std::string&) { return Velmora::MultiThreadLoader::kLoaded; });

        std::thread reading([&] { slow.Load(slowPath, ""); });
        // Without this the other loads could reach the registry before the slow one and the file
        // would not be busy yet.
        while (!started)
            std::this_thread::yield();
        std::thread waiting;
        if (withWaiter)
        {
            waiting = std::thread([&] { EXPECT_EQ(waiter.Load(slowPath, ""), Velmora::MultiThreadLoader::kLoaded); });
            std::this_thread::sleep_for(std::chrono::milliseconds(200)); // let it queue on the busy file
        }

        auto otherLoad = std::async(std::launch::async, [&] {
            return other.Load(UniquePath(withWaiter ? "other-waited.xml" : "other.xml"), "");
        });
        // With nobody waiting, 5000 ms is just an upper limit and the wait ends as soon as the
        // load does. With a waiter the load is expected to be stuck, so the full 300 ms pass.
        const bool finishedWhileBusy = otherLoad.wait_for(std::chrono::milliseconds(withWaiter ? 300 : 5000)) ==
                                       std::future_status::ready;
        {
            std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        released.notify_all();
        reading.join();
        // In the round without a waiter this thread object was not started, and joining it would
        // throw.
        if (waiting.joinable())
            waiting.join();
        EXPECT_EQ(finishedWhileBusy, !withWaiter);
        // Even the load that was held up must complete once the slow read has been released.
        EXPECT_EQ(otherLoad.get(), Velmora::MultiThreadLoader::kLoaded);
    }
}
