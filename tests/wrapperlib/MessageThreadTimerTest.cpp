// The shell's timer ticks on the JUCE message thread in all three settings: the process's own
// message thread, a host run loop offered by the host context, and one offered by the editor's
// plug frame. Stop leaves no tick behind.
#include "vezivarozedora/src/MessageThread.h"
#include "wrapperlib/src/Controller/MessageThreadTimer.h"
#include "wrapperlib/src/GUI/ZirovBaseView.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/HostRunLoopDriver.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

using namespace Velmora::WrapperLib;
using Velmora::VeziVarozedOra::MessageThread;
using namespace Steinberg;

namespace
{
using Clock = std::chrono::steady_clock;

// A host's run loop run by the test thread: it polls the registered descriptors and calls the
// registered timers, as a host's UI loop does.
class FakeRunLoop : public Linux::IRunLoop
{
public:
    // A handler is stored once per descriptor, so the same handler may watch several and is told
    // in onFDIsSet which one is ready.
    tresult PLUGIN_API registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        mHandlers.emplace_back(fd, handler);
        return kResultTrue;
    }
    // The call names no descriptor, so every entry of the handler goes at once.
    tresult PLUGIN_API unregisterEventHandler(Linux::IEventHandler* handler) override
    {
        std::erase_if(mHandlers, [&](const auto& entry) { return entry.second == handler; });
        return kResultTrue;
    }
    // Registering a handler again replaces its interval and restarts its wait. The first call
    // comes a full interval after registration, not at once.
    tresult PLUGIN_API registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval ms) override
    {
        mTimers[handler] = {ms, Clock::now()};
        return kResultTrue;
    }
    tresult PLUGIN_API unregisterTimer(Linux::ITimerHandler* handler) override
    {
        mTimers.erase(handler);
        return kResultTrue;
    }
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        QUERY_INTERFACE(iid, obj, FUnknown::iid, Linux::IRunLoop)
        QUERY_INTERFACE(iid, obj, Linux::IRunLoop::iid, Linux::IRunLoop)
        *obj = nullptr;
        return kNoInterface;
    }
    // The loop lives on the test's stack, so no count is kept and release never deletes it. The
    // fixed 1000 only has to be non-zero.
    uint32 PLUGIN_API addRef() override { return 1000; }
    uint32 PLUGIN_API release() override { return 1000; }

    // Host callbacks run only inside this call and on the calling thread, so between two RunFor
    // calls nothing registered here gets any time. At least one round runs for a positive
    // duration, and a long callback can make the call overrun it.
    void RunFor(std::chrono::milliseconds duration)
    {
        const auto end = Clock::now() + duration;
        while (Clock::now() < end)
        {
            // The descriptor list is rebuilt each round because callbacks may register or
            // unregister handlers. The 1 ms poll timeout keeps the timers below checked often even
            // when no descriptor is ready.
            std::vector<pollfd> fds;
            for (const auto& [fd, handler] : mHandlers)
                fds.push_back({fd, POLLIN, 0});
            ::poll(fds.data(), fds.size(), 1);
            // The inner loop walks a copy of mHandlers, since onFDIsSet may change the vector and
            // invalidate iterators into it.
            for (const pollfd& p : fds)
                if (p.revents != 0)
                    for (const auto& [fd, handler] : std::vector(mHandlers))
                        if (fd == p.fd)
                            handler->onFDIsSet(fd);
            // The map is copied for the same reason: onTimer may unregister its own handler or add
            // another during the walk.
            for (auto& [handler, timer] : std::map(mTimers))
            {
                if (Clock::now() - timer.second >= std::chrono::milliseconds(timer.first))
                {
                    // The time is stored before the call. Stored afterwards, operator[] would put
                    // back a handler that had unregistered itself in onTimer.
                    mTimers[handler].second = Clock::now();
                    handler->onTimer();
                }
            }
        }
    }

    std::size_t HandlerCount() const { return mHandlers.size(); }
    std::size_t TimerCount() const { return mTimers.size(); }

private:
    std::vector<std::pair<int, Linux::IEventHandler*>> mHandlers;
    std::map<Linux::ITimerHandler*, std::pair<Linux::TimerInterval, Clock::time_point>> mTimers;
};

// A plug frame that offers its host's run loop, as hosts do for editors.
class FakeFrame : public IPlugFrame
{
public:
    // The frame keeps only a reference, so the loop has to be declared before it and outlive it.
    explicit FakeFrame(FakeRunLoop& loop) : mLoop(loop) {}
    tresult PLUGIN_API resizeView(IPlugView*, ViewRect*) override { return kResultOk; }
    // Asking the frame for IRunLoop yields the separate loop object, which is how a view given
    // this frame reaches the run loop. The loop needs no addRef here because its count is a
    // constant.
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        QUERY_INTERFACE(iid, obj, FUnknown::iid, IPlugFrame)
        QUERY_INTERFACE(iid, obj, IPlugFrame::iid, IPlugFrame)
        if (FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid))
        {
            *obj = &mLoop;
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1000; }
    uint32 PLUGIN_API release() override { return 1000; }

private:
    FakeRunLoop& mLoop;
};

// Counts ticks and remembers the threads they ran on.
struct TickLog
{
    // mOnMessageThread starts true and can only fall: one tick on a wrong thread leaves it false
    // for the rest of the test.
    void Tick()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mThreads.push_back(std::this_thread::get_id());
        mOnMessageThread = mOnMessageThread && MessageThread::IsMessageThread();
    }
    std::size_t Count()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mThreads.size();
    }
    // An empty log gives false, so a timer that never ticked cannot pass a check that all ticks
    // ran on one thread.
    bool AllOn(std::thread::id thread)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (auto id : mThreads)
            if (id != thread)
                return false;
        return !mThreads.empty();
    }
    std::mutex mMutex;
    std::vector<std::thread::id> mThreads;
    bool mOnMessageThread = true;
};
}

TEST(MessageThreadTimer, TicksOnTheProcesssOwnMessageThreadAndNotAfterStop)
{
    MessageThread::Ref thread;
    ASSERT_TRUE(MessageThread::GetInstance()->IsOwnThreadRunning());
    EXPECT_FALSE(MessageThread::IsMessageThread()) << "the test thread is not the message thread";
    // The log is declared before the timer whose callback refers to it, so it is destroyed after
    // the timer.
    TickLog log;
    MessageThreadTimer timer;
    // The tick is logged before the 2 ms sleep, so a Stop that arrives during the sleep finds it
    // already counted.
    timer.Start(20, [&] {
        log.Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    timer.Stop();
    const std::size_t ticks = log.Count();
    EXPECT_GE(ticks, 8u) << "about 20 ticks in 400 ms";
    EXPECT_LE(ticks, 22u);
    // The flag is read without the log's mutex, which relies on Stop having ended the ticks.
    EXPECT_TRUE(log.mOnMessageThread);
    EXPECT_FALSE(log.AllOn(std::this_thread::get_id()));
    // 100 ms is five intervals of 20 ms, enough for a timer that is still running to raise the
    // count.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(log.Count(), ticks) << "no tick after Stop";
    EXPECT_FALSE(timer.IsRunning());
}

TEST(MessageThreadTimer, TicksOnTheHostsThreadWhileItsRunLoopDrivesTheMessageThread)
{
    MessageThread::Ref thread;
    FakeRunLoop loop;
    TickLog log;
    MessageThreadTimer timer;
    {
        // Attach registers with the loop and makes the calling thread the message thread. The
        // driver's lifetime is this inner block, and its destruction is what hands the message
        // thread back.
        std::unique_ptr<HostRunLoopDriver> driver = HostRunLoopDriver::Attach(&loop);
        ASSERT_NE(driver, nullptr);
        EXPECT_TRUE(MessageThread::GetInstance()->IsHostDriven());
        EXPECT_FALSE(MessageThread::GetInstance()->IsOwnThreadRunning());
        EXPECT_TRUE(MessageThread::IsMessageThread());
        EXPECT_EQ(loop.TimerCount(), 1u);
        EXPECT_GE(loop.HandlerCount(), 1u) << "JUCE's message queue descriptor is watched";
        timer.Start(20, [&] { log.Tick(); });
        loop.RunFor(std::chrono::milliseconds(300));
        // 300 ms at 20 ms is nominally 15 ticks; 6 leaves room for a slow machine.
        EXPECT_GE(log.Count(), 6u);
        EXPECT_TRUE(log.AllOn(std::this_thread::get_id())) << "every tick on the host's thread";
        EXPECT_TRUE(log.mOnMessageThread);
        // Work posted from another thread arrives through the run loop as well.
        std::atomic<bool> posted{false};
        // After join the work is queued but cannot have run, because the message thread is this
        // very thread. It runs in the RunFor below.
        std::thread([&] { MessageThread::Post([&] { posted = true; }); }).join();
        loop.RunFor(std::chrono::milliseconds(50));
        EXPECT_TRUE(posted.load());
    }
    // The run loop gone, the process's own thread takes the timer over.
    EXPECT_EQ(loop.TimerCount(), 0u);
    EXPECT_EQ(loop.HandlerCount(), 0u);
    EXPECT_TRUE(MessageThread::GetInstance()->IsOwnThreadRunning());
    // The timer was not restarted after the block, and this thread now sleeps without running the
    // loop, so new ticks must come from the other thread. 200 ms is nominally 10 ticks, and 4 are
    // asked for.
    const std::size_t before = log.Count();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    timer.Stop();
    EXPECT_GE(log.Count(), before + 4);
}

TEST(MessageThreadTimer, TicksOnTheHostsThreadWhileAnEditorFrameOffersItsRunLoop)
{
    MessageThread::Ref thread;
    FakeRunLoop loop;
    FakeFrame frame(loop);
    auto* controller = new BaseController;
    const ViewRect rect(0, 0, 100, 100);
    auto* view = new ZirovBaseView(controller, &rect, nullptr, nullptr, false);
    TickLog log;
    MessageThreadTimer timer;
    // Setting the frame is all it takes: the view finds the run loop through the frame's
    // queryInterface, with no explicit Attach as in the test above.
    ASSERT_EQ(view->setFrame(&frame), kResultOk);
    EXPECT_TRUE(MessageThread::GetInstance()->IsHostDriven());
    timer.Start(20, [&] { log.Tick(); });
    loop.RunFor(std::chrono::milliseconds(300));
    EXPECT_GE(log.Count(), 6u);
    EXPECT_TRUE(log.AllOn(std::this_thread::get_id()));
    // Clearing the frame ends the host drive while view, frame and loop still exist, and it must
    // take its timer out of the loop.
    ASSERT_EQ(view->setFrame(nullptr), kResultOk);
    EXPECT_FALSE(MessageThread::GetInstance()->IsHostDriven());
    EXPECT_EQ(loop.TimerCount(), 0u);
    timer.Stop();
    // Both objects are reference counted and came from new, so they are released, not deleted; the
    // view goes before the controller it was given.
    view->release();
    controller->release();
}
