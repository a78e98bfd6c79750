// Edits of parameters kept in the preferences are written by a timer tick, one write per slot
// however many edits came before it.
#include "wrapperlib/src/Controller/PersistentParamSaver.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace Velmora::WrapperLib;

namespace
{
// Kept apart from the timer because the saver owns and destroys the timer, while the test still
// reads these counts afterwards.
struct TimerLog
{
    int mStarts = 0;
    int mStops = 0;
    int mPeriodMs = 0;
    std::function<void()> mTick;
};

// A timer the test ticks by hand.
class HandTimer : public IPeriodicTimer
{
public:
    explicit HandTimer(TimerLog& log) : mLog(log) {}
    void Start(int periodMs, std::function<void()> tick) override
    {
        ++mLog.mStarts;
        mLog.mPeriodMs = periodMs;
        mLog.mTick = std::move(tick);
    }
    void Stop() override
    {
        ++mLog.mStops;
        // An empty function marks the timer as stopped, which lets a test see that no tick can
        // arrive any more.
        mLog.mTick = nullptr;
    }

private:
    TimerLog& mLog;
};

using Saves = std::vector<std::pair<uint32_t, std::vector<uint32_t>>>;

struct SaverRig
{
    // The log and the list come before the saver, so they outlive it. The saver's callback
    // captures this rig's address, so a rig must not be copied or moved.
    TimerLog timer;
    Saves saves;
    std::unique_ptr<PersistentParamSaver> saver = std::make_unique<PersistentParamSaver>(
        std::make_unique<HandTimer>(timer),
        [this](uint32_t slot, const std::vector<uint32_t>& ids) { saves.emplace_back(slot, ids); });

    void Tick()
    {
        // Calling an empty function would throw, so a timer that is not running ends the tick as a
        // test failure instead.
        ASSERT_TRUE(timer.mTick);
        timer.mTick();
    }
};
}

TEST(PersistentParamSaver, ADragIsOneWritePerSlotAtTheNextTick)
{
    SaverRig rig;
    EXPECT_EQ(rig.timer.mStarts, 0) << "no timer before the first edit";
    // Repeats of an id collapse: slot 0 is edited 52 times, but its single write lists 7 and 9
    // once, in the order shown.
    for (int step = 0; step < 50; ++step)
        rig.saver->Schedule(0, 7);
    rig.saver->Schedule(0, 9);
    rig.saver->Schedule(2, 7);
    rig.saver->Schedule(0, 7);
    EXPECT_TRUE(rig.saves.empty()) << "nothing is written while the edits come";
    EXPECT_TRUE(rig.saver->HasPending());
    // Further edits while the timer runs must not start it again; otherwise a long drag would keep
    // postponing the write.
    EXPECT_EQ(rig.timer.mStarts, 1);
    EXPECT_EQ(rig.timer.mPeriodMs, PersistentParamSaver::kDelayMs);

    rig.Tick();
    EXPECT_EQ(rig.saves, (Saves{{0, {7, 9}}, {2, {7}}}));
    EXPECT_FALSE(rig.saver->HasPending());

    // A quiet tick writes nothing; a later edit goes with the tick after it, on the same timer.
    rig.Tick();
    EXPECT_EQ(rig.saves.size(), 2u);
    rig.saver->Schedule(1, 4);
    rig.Tick();
    EXPECT_EQ(rig.saves.back(), (std::pair<uint32_t, std::vector<uint32_t>>{1, {4}}));
    EXPECT_EQ(rig.timer.mStarts, 1);
}

TEST(PersistentParamSaver, TakenIdsAreLeftToTheTakerAndSlotsOutOfRangeToNobody)
{
    SaverRig rig;
    rig.saver->Schedule(1, 3);
    rig.saver->Schedule(1, 5);
    rig.saver->Schedule(0, 8);
    // The first slot number past the end; the edit is dropped, as neither Take() nor Flush()
    // brings it up later.
    rig.saver->Schedule(PersistentParamSaver::kSlotCount, 8);
    EXPECT_EQ(rig.saver->Take(1), (std::vector<uint32_t>{3, 5}));
    // Taking empties the slot, so the ids are not written a second time by a later tick or flush.
    EXPECT_TRUE(rig.saver->Take(1).empty());
    EXPECT_TRUE(rig.saver->Take(PersistentParamSaver::kSlotCount).empty());
    // Writes what is pending without waiting for a tick; slot 0 is all that is left after slot 1
    // was taken.
    rig.saver->Flush();
    EXPECT_EQ(rig.saves, (Saves{{0, {8}}}));
}

TEST(PersistentParamSaver, GoingAwayStopsTheTimerAndWritesNothing)
{
    SaverRig rig;
    rig.saver->Schedule(0, 1);
    // The pending edit of slot 0 is dropped, not flushed: whoever needs it must call Flush() or
    // Take() before the saver goes.
    rig.saver.reset();
    EXPECT_EQ(rig.timer.mStops, 1);
    EXPECT_FALSE(rig.timer.mTick);
    EXPECT_TRUE(rig.saves.empty());
}
