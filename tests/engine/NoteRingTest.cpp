/*
 * Checks a bounded queue of note events that is filled by pushes and emptied by Drain in arrival
 * order. An event is a pair of numbers: a note on is the key and its velocity, a note off is the
 * negated key, and all notes off is -1 with 0. When the queue is full, note offs and all notes off
 * are kept aside and delivered after the queued events, while further note ons are refused.
 */
#include "engine/src/engine/CNoteRing.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace Velmora::Processor;

namespace
{
using Events = std::vector<std::pair<int, int>>;

Events Drain(CNoteRing& ring)
{
    Events out;
    ring.Drain([&](int note, int velocity) { out.emplace_back(note, velocity); });
    return out;
}
}

TEST(NoteRing, DeliversEventsInArrivalOrder)
{
    CNoteRing ring;
    ring.PushNoteOn(60, 100);
    ring.PushNoteOff(60, 64);
    ring.PushAllNotesOff();
    ring.PushNoteOn(62, 1);
    EXPECT_EQ(ring.Pending(), 4);
    EXPECT_EQ(Drain(ring), (Events{{60, 100}, {-60, 64}, {-1, 0}, {62, 1}}));
    EXPECT_EQ(ring.Pending(), 0);
    EXPECT_TRUE(Drain(ring).empty());
}

TEST(NoteRing, HoldsSixtyThreeEventsAcrossTheWrap)
{
    CNoteRing ring;
    // Move the indices so the 63 events wrap around the end of the storage.
    for (int i = 0; i < 40; ++i)
        ring.PushNoteOn(21 + i, 1);
    Drain(ring);

    Events expected;
    for (int i = 0; i < CNoteRing::kCapacity; ++i)
    {
        // Keys run from 21 to 83, inside the accepted range, so a refusal here could come from
        // lack of room alone.
        const int key = 21 + i;
        if (i % 2 == 0)
        {
            EXPECT_TRUE(ring.PushNoteOn(key, i + 1));
            expected.emplace_back(key, i + 1);
        }
        else
        {
            EXPECT_TRUE(ring.PushNoteOff(key, 0));
            expected.emplace_back(-key, 0);
        }
    }
    EXPECT_EQ(Drain(ring), expected);
}

TEST(NoteRing, WhenFullDropsNoteOnsButKeepsEveryNoteOff)
{
    CNoteRing ring;
    Events expected;
    for (int i = 0; i < CNoteRing::kCapacity; ++i)
    {
        ring.PushNoteOn(30 + i % 40, 100);
        expected.emplace_back(30 + i % 40, 100);
    }
    EXPECT_FALSE(ring.PushNoteOn(90, 100)) << "no room: the newest note on goes";
    EXPECT_TRUE(ring.PushNoteOff(31, 64));
    EXPECT_TRUE(ring.PushNoteOff(30, 64));
    EXPECT_TRUE(ring.PushNoteOff(31, 64)); // the same key twice counts once
    EXPECT_FALSE(ring.PushNoteOn(91, 100));
    EXPECT_EQ(ring.Pending(), CNoteRing::kCapacity + 2);

    // Releases kept aside come out in key order, not in the order pushed (31, 30, 31), and their
    // velocity of 64 is lost: each arrives with 0.
    expected.emplace_back(-30, 0);
    expected.emplace_back(-31, 0);
    EXPECT_EQ(Drain(ring), expected);

    // After a drain the ring is usable again and holds nothing kept aside.
    ring.PushNoteOn(40, 1);
    EXPECT_EQ(Drain(ring), (Events{{40, 1}}));
}

TEST(NoteRing, AllNotesOffIsKeptWhenFullAndComesLast)
{
    CNoteRing ring;
    for (int i = 0; i < CNoteRing::kCapacity; ++i)
        ring.PushNoteOn(60, 1);
    // Pushed before the note off of 61 but delivered after it.
    ring.PushAllNotesOff();
    ring.PushNoteOff(61, 0);
    const Events out = Drain(ring);
    ASSERT_EQ(out.size(), static_cast<size_t>(CNoteRing::kCapacity + 2));
    EXPECT_EQ(out[CNoteRing::kCapacity], (std::pair{-61, 0}));
    EXPECT_EQ(out.back(), (std::pair{-1, 0}));
}

TEST(NoteRing, RefusesKeysOutsideThePlayableRange)
{
    CNoteRing ring;
    // Keys 21 to 127 are accepted. With a note off sent as the negated key, a release of key 1
    // would look the same as all notes off.
    for (int key : {-5, 0, 1, 20, 128, 1000})
    {
        EXPECT_FALSE(ring.PushNoteOn(key, 100)) << key;
        EXPECT_FALSE(ring.PushNoteOff(key, 0)) << key;
    }
    EXPECT_TRUE(ring.PushNoteOn(21, 100));
    EXPECT_TRUE(ring.PushNoteOff(127, 0));
    EXPECT_EQ(Drain(ring), (Events{{21, 100}, {-127, 0}}));
}
