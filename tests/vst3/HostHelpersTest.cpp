/*
 * Exercises fixed-capacity containers that carry parameter points and events for one audio block,
 * and a ring that passes parameter changes from one thread to another. ParameterChanges hands out
 * one queue per parameter id, a queue keeps its points sorted by offset, and clearQueue() frees
 * the queues for the next block. ParameterChangeTransfer gives changes back in order, sets aside
 * those that do not fit, and can be emptied into a ParameterChanges or filled from one. Much of
 * the checking concerns full containers, where input is refused, replaces older data or is dropped
 * without allocating memory.
 */
#include "common/AllocationCounter.h"
#include "platform/vst3/EventList.h"
#include "platform/vst3/ParameterChangeTransfer.h"
#include "platform/vst3/ParameterChanges.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
using Points = std::vector<std::pair<int32, double>>;

Points Read(IParamValueQueue& q)
{
    Points points;
    for (int32 i = 0; i < q.getPointCount(); ++i)
    {
        int32 offset = -1;
        ParamValue value = -1.0;
        EXPECT_EQ(q.getPoint(i, offset, value), kResultOk);
        points.emplace_back(offset, value);
    }
    return points;
}

// One run of addPoint() calls. For each call, results holds the return value and indices the index
// it wrote; expected is what the queue holds at the end. An index of -7 means that the call left
// the caller's variable untouched.
struct QueueCase
{
    const char* name;
    int32 capacity;
    Points added;
    std::vector<tresult> results;
    std::vector<int32> indices;
    Points expected;
};
}

TEST(ParameterValueQueue, KeepsPointsInOffsetOrderWithinItsCapacity)
{
    // An index is the position at the time of the call. Out of order, 9 enters at 0, then 0 goes
    // before it at 0, then 5 goes between them at 1. In a full queue of two, offset 8 lies past
    // the last point at 4 and overwrites it at index 1, while offset 6 lies before the last point
    // at 8 and is refused.
    const QueueCase cases[] = {
        {"in order", 4, {{0, 0.1}, {5, 0.2}, {9, 0.3}}, {kResultOk, kResultOk, kResultOk}, {0, 1, 2},
         {{0, 0.1}, {5, 0.2}, {9, 0.3}}},
        {"out of order is sorted", 4, {{9, 0.3}, {0, 0.1}, {5, 0.2}}, {kResultOk, kResultOk, kResultOk}, {0, 0, 1},
         {{0, 0.1}, {5, 0.2}, {9, 0.3}}},
        {"same offset replaces", 4, {{3, 0.1}, {3, 0.7}}, {kResultOk, kResultOk}, {0, 0}, {{3, 0.7}}},
        {"full: a later point replaces the last", 2, {{0, 0.1}, {4, 0.2}, {8, 0.9}},
         {kResultOk, kResultOk, kResultOk}, {0, 1, 1}, {{0, 0.1}, {8, 0.9}}},
        {"full: an earlier point is refused", 2, {{4, 0.1}, {8, 0.2}, {6, 0.5}},
         {kResultOk, kResultOk, kResultFalse}, {0, 1, -7}, {{4, 0.1}, {8, 0.2}}},
        {"full: the same offset still replaces", 2, {{4, 0.1}, {8, 0.2}, {4, 0.6}},
         {kResultOk, kResultOk, kResultOk}, {0, 1, 0}, {{4, 0.6}, {8, 0.2}}},
    };
    for (const QueueCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParameterValueQueue q(c.capacity);
        // Has to come before the points, because setting an id empties the queue.
        q.setParamID(17);
        for (size_t i = 0; i < c.added.size(); ++i)
        {
            int32 index = -7;
            EXPECT_EQ(q.addPoint(c.added[i].first, c.added[i].second, index), c.results[i]) << "point " << i;
            EXPECT_EQ(index, c.indices[i]) << "point " << i;
        }
        EXPECT_EQ(Read(q), c.expected);
        EXPECT_EQ(q.getParameterId(), 17u);
    }
}

TEST(ParameterValueQueue, RefusesReadsOutsideItsPoints)
{
    ParameterValueQueue q(4);
    int32 index = 0;
    q.addPoint(2, 0.5, index);
    int32 offset = 0;
    ParamValue value = 0.0;
    EXPECT_EQ(q.getPoint(1, offset, value), kInvalidArgument);
    EXPECT_EQ(q.getPoint(-1, offset, value), kInvalidArgument);
    q.setParamID(3); // reuse for another parameter drops the points
    EXPECT_EQ(q.getPointCount(), 0);
    EXPECT_EQ(q.getPoint(0, offset, value), kInvalidArgument);
}

TEST(ParameterChanges, OneQueuePerIdUntilEveryQueueIsUsed)
{
    ParameterChanges changes(2, 4);
    int32 index = -5;
    IParamValueQueue* a = changes.addParameterData(100, index);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(index, 0);
    IParamValueQueue* b = changes.addParameterData(7, index);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(changes.addParameterData(100, index), a) << "an id already present gets its own queue back";
    EXPECT_EQ(index, 0);
    EXPECT_EQ(changes.addParameterData(55, index), nullptr) << "no third queue";
    EXPECT_EQ(index, -1);
    EXPECT_EQ(changes.getParameterCount(), 2);
    EXPECT_EQ(changes.getParameterData(1), b);
    EXPECT_EQ(changes.getParameterData(2), nullptr);
    EXPECT_EQ(changes.getParameterData(-1), nullptr);

    int32 p = 0;
    // Without this point, the later check for an empty queue would pass even if clearing kept old
    // contents.
    a->addPoint(3, 0.25, p);
    changes.clearQueue();
    EXPECT_EQ(changes.getParameterCount(), 0);
    IParamValueQueue* again = changes.addParameterData(55, index);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getParameterId(), 55u);
    EXPECT_EQ(again->getPointCount(), 0) << "a reused queue starts empty";

    void* obj = nullptr;
    EXPECT_EQ(changes.queryInterface(IParameterChanges::iid, &obj), kResultOk);
    EXPECT_EQ(obj, static_cast<IParameterChanges*>(&changes));
    EXPECT_EQ(changes.queryInterface(IEventList::iid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
}

TEST(EventList, HoldsEventsUpToItsSizeAndRefusesMore)
{
    EventList list(3);
    // Pitches 60 to 63 make four events for three places, so pitch 63 is refused and index 2 holds
    // pitch 62 at offset 2.
    for (int16 pitch = 60; pitch < 64; ++pitch)
    {
        Event e{};
        e.type = Event::kNoteOnEvent;
        e.sampleOffset = pitch - 60;
        e.noteOn.pitch = pitch;
        EXPECT_EQ(list.addEvent(e), pitch < 63 ? kResultOk : kResultFalse) << pitch;
    }
    ASSERT_EQ(list.getEventCount(), 3);
    Event e{};
    ASSERT_EQ(list.getEvent(2, e), kResultOk);
    EXPECT_EQ(e.noteOn.pitch, 62);
    EXPECT_EQ(e.sampleOffset, 2);
    EXPECT_EQ(list.getEvent(3, e), kInvalidArgument);
    EXPECT_EQ(list.getEvent(-1, e), kInvalidArgument);
    list.clear();
    EXPECT_EQ(list.getEventCount(), 0);
    EXPECT_EQ(EventList().getMaxSize(), 2048);
}

TEST(HostHelpers, FillingAndClearingABlockDoesNotAllocate)
{
    ParameterChanges changes(64, 8);
    EventList events(256);
    ParameterChangeTransfer transfer(128);
    for (int round = 0; round < 3; ++round)
    {
        // Created after the containers, so the memory they reserve up front is not counted. The
        // later rounds cover storage that has been cleared and is used again.
        SolvaneTest::AllocationCounter counter;
        for (int32 id = 0; id < 64; ++id)
        {
            int32 index = 0;
            IParamValueQueue* q = changes.addParameterData(static_cast<ParamID>(id * 3), index);
            ASSERT_NE(q, nullptr);
            // Offsets run from 0 to 44 in steps of 4 into eight places: 0 to 28 fill the queue,
            // then 32, 36, 40 and 44 each overwrite the last point.
            for (int32 s = 0; s < 12; ++s) // more than fit: the last ones coalesce
                q->addPoint(s * 4, s / 12.0, index);
            transfer.addChange(static_cast<ParamID>(id), 0.5, id);
        }
        // 300 events meet 256 places, so the last 44 are refused and the list must not grow for
        // them.
        for (int32 i = 0; i < 300; ++i)
        {
            Event e{};
            e.sampleOffset = i;
            events.addEvent(e);
        }
        // The 64 queues belong to the ids 0, 3, 6 and so on up to 189. Of the ring's ids 0 to 63,
        // the multiples of 3 find their queue and the others are dropped, so both paths run under
        // the counter.
        transfer.transferChangesTo(changes);
        changes.clearQueue();
        events.clear();
        EXPECT_EQ(counter.Count(), 0u) << "round " << round;
    }
}

TEST(ParameterChangeTransfer, MovesChangesInOrderAndDropsWhatFindsNoQueue)
{
    ParameterChangeTransfer ring(3);
    EXPECT_TRUE(ring.addChange(1, 0.1, 0));
    EXPECT_TRUE(ring.addChange(2, 0.2, 5));
    EXPECT_TRUE(ring.addChange(1, 0.3, 9));
    EXPECT_TRUE(ring.addChange(4, 0.4, 1)) << "a full ring sets the change aside";

    // The single queue goes to id 1, whose change comes first, and the later change of id 1 joins
    // it.
    ParameterChanges changes(1, 4);
    ring.transferChangesTo(changes);
    ASSERT_EQ(changes.getParameterCount(), 1) << "ids 2 and 4 found no queue";
    EXPECT_EQ(changes.getParameterData(0)->getParameterId(), 1u);
    EXPECT_EQ(Read(*changes.getParameterData(0)), (Points{{0, 0.1}, {9, 0.3}}));

    ParamID id = 0;
    ParamValue value = 0.0;
    int32 offset = 0;
    EXPECT_FALSE(ring.getNextChange(id, value, offset)) << "everything was taken";

    // Back the other way: a block's output changes into the ring.
    ParameterChanges out(2, 4);
    int32 index = 0;
    out.addParameterData(8, index)->addPoint(3, 0.8, index);
    out.addParameterData(9, index)->addPoint(1, 0.9, index);
    EXPECT_TRUE(ring.transferChangesFrom(out));
    ASSERT_TRUE(ring.getNextChange(id, value, offset));
    EXPECT_EQ(std::make_tuple(id, value, offset), std::make_tuple(ParamID(8), 0.8, 3));
    ring.removeChanges();
    EXPECT_FALSE(ring.getNextChange(id, value, offset));
}

TEST(ParameterChangeTransfer, OneWriterAndOneReaderOnTwoThreadsLoseNothingThatFits)
{
    ParameterChangeTransfer ring(64);
    constexpr int kChanges = 50000;
    std::thread writer([&] {
        // Each id is used once, so a change set aside is never replaced by a later one and the
        // reader can insist on strict order. When neither the ring nor the places aside have room,
        // addChange() returns false and the writer tries again.
        for (int i = 0; i < kChanges; ++i)
            while (!ring.addChange(static_cast<ParamID>(i), i * 0.5, i % 100))
                std::this_thread::yield();
    });
    int expected = 0;
    bool inOrder = true;
    while (expected < kChanges)
    {
        ParamID id = 0;
        ParamValue value = 0.0;
        int32 offset = 0;
        if (!ring.getNextChange(id, value, offset))
        {
            std::this_thread::yield();
            continue;
        }
        // Multiples of 0.5 in this range are exact in a double, so comparing with == is sound.
        inOrder = inOrder && id == static_cast<ParamID>(expected) && value == expected * 0.5 && offset == expected % 100;
        ++expected;
    }
    writer.join();
    EXPECT_TRUE(inOrder);
}

// A full ring keeps every parameter's latest value: what does not fit waits aside, one place per
// parameter, and comes after the ring's changes; until it is taken, later changes join it.
TEST(ParameterChangeTransfer, AFullRingKeepsEachParametersLatestValue)
{
    using Change = std::tuple<ParamID, ParamValue, int32>;
    const auto drain = [](ParameterChangeTransfer& ring) {
        std::vector<Change> taken;
        Change change{};
        while (ring.getNextChange(std::get<0>(change), std::get<1>(change), std::get<2>(change)))
            taken.push_back(change);
        return taken;
    };

    ParameterChangeTransfer ring(3);
    EXPECT_EQ(ring.capacity(), 3);
    for (const Change& c : {Change(1, 0.1, 0), Change(2, 0.2, 5), Change(1, 0.3, 9), Change(2, 0.5, 7),
                            Change(1, 0.9, 11), Change(4, 0.4, 1), Change(1, 1.0, 12)})
        EXPECT_TRUE(ring.addChange(std::get<0>(c), std::get<1>(c), std::get<2>(c)));
    // The first three changes fill the ring. Then 2, 1 and 4 are set aside in that order, and the
    // last change of id 1 overwrites 0.9 at offset 11 in its place, so it still comes out before
    // 4.
    EXPECT_EQ(drain(ring), (std::vector<Change>{Change(1, 0.1, 0), Change(2, 0.2, 5), Change(1, 0.3, 9),
                                                Change(2, 0.5, 7), Change(1, 1.0, 12), Change(4, 0.4, 1)}));

    // A change while others wait aside joins them even when the ring has room again.
    for (const Change& c : {Change(7, 0.7, 0), Change(8, 0.8, 0), Change(9, 0.9, 0), Change(7, 0.1, 3)})
        EXPECT_TRUE(ring.addChange(std::get<0>(c), std::get<1>(c), std::get<2>(c)));
    ParamID id = 0;
    ParamValue value = 0.0;
    int32 offset = 0;
    // Takes 7 with 0.7 and frees a slot while 7 with 0.1 still waits aside. If 10 went into that
    // slot it would be read before the older change.
    ASSERT_TRUE(ring.getNextChange(id, value, offset));
    EXPECT_TRUE(ring.addChange(10, 0.25, 2));
    EXPECT_EQ(drain(ring), (std::vector<Change>{Change(8, 0.8, 0), Change(9, 0.9, 0), Change(7, 0.1, 3),
                                                Change(10, 0.25, 2)}));
    // Taken, the ring is used again.
    EXPECT_TRUE(ring.addChange(11, 0.5, 0));
    EXPECT_EQ(drain(ring), (std::vector<Change>{Change(11, 0.5, 0)}));

    // Places aside for twice the capacity of parameters; beyond them a change is dropped.
    ParameterChangeTransfer small(1);
    EXPECT_TRUE(small.addChange(1, 0.1, 0));
    EXPECT_TRUE(small.addChange(2, 0.2, 0));
    EXPECT_TRUE(small.addChange(3, 0.3, 0));
    // Id 1 holds the only slot, 2 and 3 the two places aside, so 4 is dropped. Id 3 already has a
    // place, so its next value is still accepted.
    EXPECT_FALSE(small.addChange(4, 0.4, 0));
    EXPECT_TRUE(small.addChange(3, 0.35, 0));
    EXPECT_EQ(drain(small), (std::vector<Change>{Change(1, 0.1, 0), Change(2, 0.2, 0), Change(3, 0.35, 0)}));

    // Dropping what waits drops what waits aside too.
    for (ParamID p = 0; p < 6; ++p)
        EXPECT_TRUE(ring.addChange(p, 0.5, 0));
    ring.removeChanges();
    EXPECT_FALSE(ring.getNextChange(id, value, offset));
    EXPECT_TRUE(ring.addChange(3, 0.75, 0));
    EXPECT_EQ(drain(ring), (std::vector<Change>{Change(3, 0.75, 0)}));

    // Twice a capacity of 0 is 0, so there are no places aside either.
    ParameterChangeTransfer none(0);
    EXPECT_FALSE(none.addChange(1, 0.5, 0));
    EXPECT_FALSE(none.getNextChange(id, value, offset));
}

// A writer that never waits, a few parameters and a small ring that is mostly full: nothing is
// dropped, the reader never sees a parameter's value go back or a value with another change's
// offset, and once both stop, each parameter's last value has arrived.
TEST(ParameterChangeTransfer, LatestValueWinsBetweenTwoThreads)
{
    constexpr ParamID kIds = 4;
    constexpr int kRounds = 50000;
    // Eight slots give sixteen places aside, more than four ids can use, so addChange() must
    // succeed on each call.
    ParameterChangeTransfer ring(8);
    std::atomic<bool> done{false};
    // A plain bool is enough, because only the writer touches it until join() has returned.
    bool allKept = true;
    std::thread writer([&] {
        // The offset follows from the value, so the reader can detect a mixed pair: round 70 must
        // carry offset 6. addChange() stands before allKept in the && so that it still runs after
        // a failure.
        for (int round = 0; round < kRounds; ++round)
            for (ParamID id = 0; id < kIds; ++id)
                allKept = ring.addChange(id, round, round % 64) && allKept;
        done.store(true);
    });
    std::vector<double> last(kIds, -1.0);
    bool neverBack = true;
    bool pairsMatch = true;
    const auto take = [&] {
        ParamID id = 0;
        ParamValue value = 0.0;
        int32 offset = 0;
        if (!ring.getNextChange(id, value, offset))
            return false;
        // The id is tested before last[id] is read, so a wrong id fails the check instead of
        // indexing out of range. An equal value passes; only a decrease fails.
        neverBack = neverBack && id < kIds && value >= last[id];
        pairsMatch = pairsMatch && offset == static_cast<int32>(value) % 64;
        last[id < kIds ? id : 0] = value;
        return true;
    };
    while (!done.load())
        if (!take())
            std::this_thread::yield();
    writer.join();
    // The loop above can end with changes still waiting, since it stops as soon as done is seen.
    // Only after they are taken does last hold the final round, 49999.
    while (take())
    {
    }
    EXPECT_TRUE(allKept) << "every parameter has a place aside";
    EXPECT_TRUE(neverBack);
    EXPECT_TRUE(pairsMatch);
    EXPECT_EQ(last, std::vector<double>(kIds, kRounds - 1.0));
}

TEST(ParameterChanges, FindsEachIdsQueueAcrossManyIdsAndBlocks)
{
    // Ids that collide in a small index and ids far apart, over several blocks that reuse the
    // queues: every id always gets its own queue back, and a cleared block forgets them all.
    ParameterChanges changes(300, 2);
    for (int block = 0; block < 4; ++block)
    {
        std::vector<ParamID> ids;
        // Odd blocks use ids 1024 apart, such as 1, 1025 and 2049 in block 1, which share their
        // low ten bits. Even blocks count down in steps of 3 from the largest 32-bit value.
        for (ParamID i = 0; i < 300; ++i)
            ids.push_back(block % 2 ? i * 1024u + static_cast<ParamID>(block) : 0xFFFFFFFFu - i * 3u);
        for (size_t k = 0; k < ids.size(); ++k)
        {
            int32 index = -1;
            IParamValueQueue* q = changes.addParameterData(ids[k], index);
            ASSERT_NE(q, nullptr);
            ASSERT_EQ(index, static_cast<int32>(k));
            // This reuses index for the point's position, so the queue index has to be checked
            // first. The value k marks the queue, and the loop below uses it to recognise the
            // right one.
            q->addPoint(0, static_cast<double>(k), index);
        }
        for (size_t k = 0; k < ids.size(); k += 7)
        {
            int32 index = -1;
            IParamValueQueue* q = changes.addParameterData(ids[k], index);
            ASSERT_EQ(index, static_cast<int32>(k)) << "block " << block;
            ASSERT_EQ(q->getParameterId(), ids[k]);
            EXPECT_EQ(Read(*q), (Points{{0, static_cast<double>(k)}}));
        }
        int32 index = 0;
        // 12345678 fits neither id pattern, so with all 300 queues taken it must be refused rather
        // than found.
        EXPECT_EQ(changes.addParameterData(12345678u, index), nullptr);
        changes.clearQueue();
        EXPECT_EQ(changes.getParameterCount(), 0);
    }
}
