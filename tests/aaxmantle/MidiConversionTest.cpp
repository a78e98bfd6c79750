/*
 * Feeds raw MIDI bytes through the wrapper and checks what the plug-in receives: notes and poly
 * pressure as events, the other channel messages as parameter points. Messages are added to
 * host.mMidi, a Block or Process call converts them, and the result is read from the BlockDump or
 * from the totals in mRecord. The plug-in's controller gets the same parameter values later, at
 * TimerWakeup, so some tests compare both sides. Further tests cover overflow, dropped messages, a
 * changed mapping, allocation and two threads queueing changes at once.
 */
#include "DumpingHost.h"

#include "common/AllocationCounter.h"

#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>

using namespace SolvaneTest;
using Steinberg::Vst::Event;

namespace
{
// Parameters of the dumping instrument that MIDI reaches.
constexpr uint32_t kModWheel = 1;
// Reached by controller 7 on channel 0 but not on channel 1. The changed-assignment test moves
// that controller to parameter 0.
constexpr uint32_t kVolume = 2;
constexpr uint32_t kPressure = 3;
// The two data bytes form a 14-bit number, the second being the high part, divided by 16383. Bytes
// 0 and 64 give 64 * 128 = 8192, so the centre lies just above 0.5.
constexpr uint32_t kBend = 4;
// Program n becomes n / 4: program 2 gives 0.5 and program 4, the last, gives 1.0. Program 5 would
// exceed 1.0 and gives no point.
constexpr uint32_t kProgramA = 5; // 4 steps, channels 0-7
constexpr uint32_t kBreath = 7;   // controller 127

// Compared for rows of kind kEvent; the others leave it empty.
struct ExpectedEvent
{
    int32_t type;
    int16_t channel;
    int16_t pitch;
    // Velocity or pressure as data byte / 127, so 64 gives about 0.504 and 127 exactly 1.
    float value;
    int32_t offset;
    uint16_t flags;
};

// Compared for rows of kind kPoint, with the value in the normalized range 0 to 1.
struct ExpectedPoint
{
    uint32_t id;
    double value;
    int32_t offset;
};

struct Case
{
    const char* name;
    unsigned char status, d1, d2;
    // Becomes the sample offset in the block, held at the last frame: 1000 is expected to give 63.
    uint32_t timestamp;
    // Turns into the kIsLive flag of the event.
    bool immediate;
    int kind; // 0 nothing, 1 event, 2 parameter point
    ExpectedEvent event;
    ExpectedPoint point;
};

// These name the values of Case::kind and must agree with the numbers given there.
constexpr int kNothing = 0;
constexpr int kEvent = 1;
constexpr int kPoint = 2;
constexpr auto kOn = Event::kNoteOnEvent;
constexpr auto kOff = Event::kNoteOffEvent;
constexpr auto kPoly = Event::kPolyPressureEvent;

// Bytes above 127 are treated in two ways. Notes, controllers and program changes carrying one are
// dropped, while poly pressure, channel pressure and bend keep the low seven bits: pitch 0xC5
// becomes 0x45, and bend bytes 0xFF and 0xC0 become 127 and 64, giving 64 * 128 + 127 = 8319.
// Controller 128 and 129 must be dropped early, since those numbers would otherwise find the
// parameters of channel pressure and bend.
const Case kCases[] = {
    {"note on", 0x93, 60, 100, 5, false, kEvent, {kOn, 3, 60, 100.0f / 127.0f, 5, 0}, {}},
    {"note on velocity 0 stays a note on", 0x90, 64, 0, 0, false, kEvent, {kOn, 0, 64, 0.0f, 0, 0}, {}},
    {"note on full velocity", 0x9F, 127, 127, 63, false, kEvent, {kOn, 15, 127, 1.0f, 63, 0}, {}},
    {"live note off", 0x80, 61, 64, 2, true, kEvent, {kOff, 0, 61, 64.0f / 127.0f, 2, Event::kIsLive}, {}},
    {"poly pressure masks its bytes", 0xA2, 0xC5, 0xFF, 7, false, kEvent, {kPoly, 2, 0x45, 1.0f, 7, 0}, {}},
    {"note on pitch above 127", 0x90, 128, 100, 0, false, kNothing, {}, {}},
    {"note on velocity above 127", 0x90, 60, 200, 0, false, kNothing, {}, {}},
    {"note off velocity above 127", 0x80, 60, 255, 0, false, kNothing, {}, {}},
    {"mod wheel on any channel", 0xB5, 1, 64, 9, false, kPoint, {}, {kModWheel, 64.0 / 127.0, 9}},
    {"volume on channel 0", 0xB0, 7, 127, 0, false, kPoint, {}, {kVolume, 1.0, 0}},
    {"volume on channel 1 is unmapped", 0xB1, 7, 127, 0, false, kNothing, {}, {}},
    {"controller 127", 0xB0, 127, 0, 4, false, kPoint, {}, {kBreath, 0.0, 4}},
    {"controller 128 is no channel pressure", 0xB0, 128, 100, 0, false, kNothing, {}, {}},
    {"controller 129 is no pitch bend", 0xB0, 129, 100, 0, false, kNothing, {}, {}},
    {"controller 255", 0xB0, 255, 100, 0, false, kNothing, {}, {}},
    {"controller value above 127", 0xB0, 1, 128, 0, false, kNothing, {}, {}},
    {"bend centre", 0xE0, 0, 64, 3, false, kPoint, {}, {kBend, 8192.0 / 16383.0, 3}},
    {"bend full up", 0xE4, 127, 127, 0, false, kPoint, {}, {kBend, 1.0, 0}},
    {"bend full down", 0xE0, 0, 0, 0, false, kPoint, {}, {kBend, 0.0, 0}},
    {"bend masks its bytes", 0xE0, 0xFF, 0xC0, 0, false, kPoint, {}, {kBend, 8319.0 / 16383.0, 0}},
    {"channel pressure", 0xD6, 100, 0, 1, false, kPoint, {}, {kPressure, 100.0 / 127.0, 1}},
    {"channel pressure masks its byte", 0xD0, 0xC0, 0, 0, false, kPoint, {}, {kPressure, 64.0 / 127.0, 0}},
    {"program change", 0xC0, 2, 0, 6, false, kPoint, {}, {kProgramA, 0.5, 6}},
    {"last program", 0xC7, 4, 0, 0, false, kPoint, {}, {kProgramA, 1.0, 0}},
    {"first program", 0xC3, 0, 0, 0, false, kPoint, {}, {kProgramA, 0.0, 0}},
    {"program beyond the step count", 0xC0, 5, 0, 0, false, kNothing, {}, {}},
    {"program above 127", 0xC0, 200, 0, 0, false, kNothing, {}, {}},
    {"program on a unit without list", 0xC8, 1, 0, 0, false, kNothing, {}, {}},
    {"program on a channel without unit", 0xC9, 1, 0, 0, false, kNothing, {}, {}},
    {"timing clock", 0xF8, 0, 0, 0, false, kNothing, {}, {}},
    {"data byte without status", 0x40, 0x40, 0x40, 0, false, kNothing, {}, {}},
    {"timestamp past the block", 0x91, 62, 50, 1000, false, kEvent, {kOn, 1, 62, 50.0f / 127.0f, 63, 0}, {}},
};

// All rows go through one host in turn, so a row also fails if an earlier message is still left
// over in its block.
TEST(MidiConversion, EachMessageBecomesItsEventOrParameterPoint)
{
    DumpingHost host;
    ASSERT_TRUE(host.Ready());
    Steinberg::Vst::IEditController* controller = host.mHost->GetLoader()->GetController();
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        host.mMidi.Add(c.status, c.d1, c.d2, c.timestamp, c.immediate);
        // No row expects 0.123, so a controller that was updated too early, or not at all, can be
        // told from a correct one.
        if (c.kind == kPoint)
            controller->setParamNormalized(c.point.id, 0.123);
        const BlockDump& block = host.Block();
        ASSERT_TRUE(block.mHasInputEvents);
        EXPECT_EQ(block.mEventCount, c.kind == kEvent ? 1 : 0);
        EXPECT_EQ(block.mPointCount, c.kind == kPoint ? 1 : 0);
        // The count is checked again because EXPECT_EQ above does not stop the test, and without
        // an event the entry would hold nothing of this row.
        if (c.kind == kEvent && block.mEventCount == 1)
        {
            const DumpedEvent& e = block.mEvents[0];
            EXPECT_EQ(e.mType, c.event.type);
            EXPECT_EQ(e.mBus, 0);
            EXPECT_EQ(e.mOffset, c.event.offset);
            EXPECT_EQ(e.mPpq, 0.0);
            EXPECT_EQ(e.mFlags, c.event.flags);
            EXPECT_EQ(e.mChannel, c.event.channel);
            EXPECT_EQ(e.mPitch, c.event.pitch);
            EXPECT_FLOAT_EQ(e.mValue, c.event.value);
            // In VST3, -1 means that the note has no id and is matched by channel and pitch.
            EXPECT_EQ(e.mNoteId, -1);
            // A VST3 poly pressure event has neither tuning nor length and a note off has no
            // length, so both are checked for note on alone.
            if (c.event.type == kOn)
            {
                EXPECT_EQ(e.mTuning, 0.0f);
                EXPECT_EQ(e.mLength, 0);
            }
        }
        if (c.kind == kPoint && block.mPointCount == 1)
        {
            const DumpedPoint& p = block.mPoints[0];
            EXPECT_EQ(p.mId, c.point.id);
            EXPECT_DOUBLE_EQ(p.mValue, c.point.value);
            EXPECT_EQ(p.mOffset, c.point.offset);
            // The controller follows at the next wake-up, not before.
            EXPECT_EQ(controller->getParamNormalized(c.point.id), 0.123);
            host.mHost->TimerWakeup();
            EXPECT_DOUBLE_EQ(controller->getParamNormalized(c.point.id), c.point.value);
        }
    }
    // Velocity 127 is exactly full velocity.
    host.mMidi.Add(0x90, 60, 127);
    // Compared exactly, whereas the table's float comparison allows for rounding.
    EXPECT_EQ(host.Block().mEvents[0].mValue, 1.0f);
}

// Whatever bytes and timestamps the host sends, the plug-in only sees values in their ranges.
TEST(MidiConversion, RandomBytesGiveOnlyValuesInRange)
{
    DumpingHost host;
    ASSERT_TRUE(host.Ready());
    // A fixed seed gives the same numbers in each run, so a failure can be repeated.
    std::mt19937 random(43);
    int events = 0;
    int points = 0;
    for (int b = 0; b < 300; ++b)
    {
        // The casts keep the low byte, so status and data bytes take any value from 0 to 255.
        // Timestamps go up to 199, well past the end of the block.
        for (int m = 0; m < 24; ++m)
            host.mMidi.Add(static_cast<unsigned char>(random()), static_cast<unsigned char>(random()),
                           static_cast<unsigned char>(random()), random() % 200, random() % 2 == 0);
        const BlockDump& block = host.Block();
        // The index starts again with every block, while events runs on over all of them for the
        // check at the end.
        for (int i = 0; i < std::min(block.mEventCount, 64); ++i, ++events)
        {
            const DumpedEvent& e = block.mEvents[i];
            ASSERT_TRUE(e.mPitch >= 0 && e.mPitch <= 127) << e.mPitch;
            ASSERT_TRUE(e.mValue >= 0.0f && e.mValue <= 1.0f) << e.mValue;
            ASSERT_TRUE(e.mChannel >= 0 && e.mChannel <= 15);
            ASSERT_TRUE(e.mOffset >= 0 && e.mOffset < DumpingHost::kFrames) << e.mOffset;
        }
        for (int i = 0; i < std::min(block.mPointCount, 256); ++i, ++points)
        {
            const DumpedPoint& p = block.mPoints[i];
            ASSERT_TRUE(p.mValue >= 0.0 && p.mValue <= 1.0) << p.mValue;
            ASSERT_TRUE(p.mOffset >= 0 && p.mOffset < DumpingHost::kFrames) << p.mOffset;
            ASSERT_TRUE(p.mId == kModWheel || p.mId == kVolume || p.mId == kPressure || p.mId == kBend ||
                        p.mId == kProgramA || p.mId == kBreath)
                << p.mId;
        }
        // Passes the controller its values after every block, so at most 24 messages wait at a
        // time.
        host.mHost->TimerWakeup();
    }
    // The stream held every kind of message.
    EXPECT_GT(events, 300);
    EXPECT_GT(points, 300);
}

// The mod wheel is mapped on any channel, so the messages on channels 0 and 2 share one queue and
// the bend has the other. Points are listed queue by queue, not by time: the mod wheel's offset 12
// comes before the bend's offset 5.
TEST(MidiConversion, TwoControllerMessagesGiveTwoPointsAndOneControllerUpdate)
{
    DumpingHost host;
    ASSERT_TRUE(host.Ready());
    host.mMidi.Add(0xB0, 1, 10, 3);
    host.mMidi.Add(0xE0, 0, 64, 5);
    host.mMidi.Add(0xB2, 1, 90, 12);
    const BlockDump& block = host.Block();
    ASSERT_EQ(block.mQueueCount, 2);
    ASSERT_EQ(block.mPointCount, 3);
    EXPECT_EQ(block.mPoints[0].mId, kModWheel);
    EXPECT_EQ(block.mPoints[0].mOffset, 3);
    EXPECT_EQ(block.mPoints[1].mId, kModWheel);
    EXPECT_EQ(block.mPoints[1].mOffset, 12);
    EXPECT_DOUBLE_EQ(block.mPoints[1].mValue, 90.0 / 127.0);

    // Clears the count so that just the calls of the next wake-up are seen.
    host.mRecord->mControllerSetCount = 0;
    host.mHost->TimerWakeup();
    // One call per parameter, the last value, in increasing order of id.
    ASSERT_EQ(host.mRecord->mControllerSetCount, 2);
    EXPECT_EQ(host.mRecord->mControllerSetIds[0], kModWheel);
    EXPECT_DOUBLE_EQ(host.mRecord->mControllerSetValues[0], 90.0 / 127.0);
    EXPECT_EQ(host.mRecord->mControllerSetIds[1], kBend);
    host.mRecord->mControllerSetCount = 0;
    // A second wake-up has nothing left to pass on.
    host.mHost->TimerWakeup();
    EXPECT_EQ(host.mRecord->mControllerSetCount, 0);
}

TEST(MidiConversion, BeyondTheControllerRingValuesStillReachTheProcessor)
{
    DumpingHost host;
    ASSERT_TRUE(host.Ready());
    // 150 mod-wheel messages over ten blocks without a wake-up: the ring keeps 128 of them, and
    // the latest value of the parameter waits beside it, so nothing is dropped.
    int sent = 0;
    // Ten blocks of 15 messages at offsets 0 to 56, all inside the block. The last message has
    // sent = 149 and so carries 149 % 128 = 21.
    for (int b = 0; b < 10; ++b)
    {
        for (int m = 0; m < 15; ++m, ++sent)
            host.mMidi.Add(0xB0, 1, static_cast<unsigned char>(sent % 128), static_cast<uint32_t>(m * 4));
        host.Block();
    }
    EXPECT_EQ(host.mRecord->mTotalPoints[kModWheel], 150);
    EXPECT_DOUBLE_EQ(host.mRecord->mLastValue[kModWheel], (149 % 128) / 127.0);
    // A value waiting beside the full ring does not count as a drop.
    EXPECT_EQ(host.mHost->GetMidiHandler().TakeDrops().mControllerRingFull, 0u);
    host.mRecord->mControllerSetCount = 0;
    host.mHost->TimerWakeup();
    ASSERT_EQ(host.mRecord->mControllerSetCount, 1);
    EXPECT_DOUBLE_EQ(host.mRecord->mControllerSetValues[0], (149 % 128) / 127.0); // the last message
    // Emptied, the ring takes values again.
    host.mMidi.Add(0xB0, 1, 5);
    host.Block();
    host.mHost->TimerWakeup();
    EXPECT_DOUBLE_EQ(host.mHost->GetLoader()->GetController()->getParamNormalized(kModWheel), 5 / 127.0);
}

// Events need no controller map, so the note and the poly pressure pass. Controllers, bend and
// channel pressure find no parameter without one, which leaves the program change as the single
// point.
TEST(MidiConversion, WithoutControllerMappingOnlyNotesAndPressureEventsPass)
{
    DumpingHost host([](DumpRecord& r) { r.mOfferMidiMapping = false; });
    ASSERT_TRUE(host.Ready());
    EXPECT_FALSE(host.mHost->GetLoader()->HasMidiControllerMap());
    host.mMidi.Add(0x90, 60, 100);
    host.mMidi.Add(0xB0, 1, 64);
    host.mMidi.Add(0xB0, 7, 64);
    host.mMidi.Add(0xE0, 0, 64);
    host.mMidi.Add(0xD0, 64, 0);
    host.mMidi.Add(0xA0, 60, 10);
    host.mMidi.Add(0xC0, 1, 0); // program changes come from units, not from the mapping
    const BlockDump& block = host.Block();
    EXPECT_EQ(block.mEventCount, 2);
    ASSERT_EQ(block.mPointCount, 1);
    EXPECT_EQ(block.mPoints[0].mId, kProgramA);
    const CHandleMidi::Drops drops = host.mHost->GetMidiHandler().TakeDrops();
    EXPECT_EQ(drops.mNoControllerMap, 2u); // controllers only; bend and pressure go silently
}

TEST(MidiConversion, AChangedControllerAssignmentIsFollowed)
{
    DumpingHost host;
    ASSERT_TRUE(host.Ready());
    host.mMidi.Add(0xB0, 7, 127);
    ASSERT_EQ(host.Block().mPointCount, 1);
    EXPECT_EQ(host.mRecord->mLast.mPoints[0].mId, kVolume);
    // The plug-in now assigns controller 7 to parameter 0. The restart request makes the wrapper
    // take up the new assignment, and the next block uses it without a wake-up.
    host.mRecord->mMovedVolume = true;
    EXPECT_EQ(host.mRestart(Steinberg::Vst::kMidiCCAssignmentChanged), Steinberg::kResultOk);
    host.mMidi.Add(0xB0, 7, 127);
    ASSERT_EQ(host.Block().mPointCount, 1);
    EXPECT_EQ(host.mRecord->mLast.mPoints[0].mId, 0u);
}

TEST(MidiConversion, ABlockWithMidiAllocatesNothing)
{
    DumpingHost host;
    ASSERT_TRUE(host.Ready());
    host.Block(); // the first block starts processing
    // Forty notes and forty mod-wheel values, with a bend and a program change after them, so that
    // each way of converting a message is used.
    for (int i = 0; i < 40; ++i)
    {
        host.mMidi.Add(static_cast<unsigned char>(0x90 | (i % 16)), static_cast<unsigned char>(40 + i), 100,
                       static_cast<uint32_t>(i));
        host.mMidi.Add(0xB0, 1, static_cast<unsigned char>(i), static_cast<uint32_t>(i));
    }
    host.mMidi.Add(0xE0, 0, 64, 10);
    host.mMidi.Add(0xC0, 3, 0, 20);
    // Created after the packets have been added, because filling the list may itself allocate.
    // Process is called directly to keep the test's own work out of the count.
    AllocationCounter counter;
    host.mHost->Process(host.mContext);
    EXPECT_EQ(counter.Count(), 0u);
    // Shows that the notes did arrive; a block that did nothing would allocate nothing either.
    EXPECT_EQ(host.mRecord->mLast.mEventCount, 40);
}

// Program changes arrive on the audio thread while the main thread queues host changes: they
// must not share a ring (one writer per ring), or entries of either are lost, torn or mixed up.
TEST(MidiConversion, ProgramChangesAndHostChangesNeverShareAWriter)
{
    DumpingHost host;
    ASSERT_TRUE(host.Ready());
    CVST3Loader& loader = *host.mHost->GetLoader();
    constexpr int kChanges = 1000;
    std::atomic<bool> done{false};
    // Not atomic: the audio thread alone adds to it, and the main thread reads it after the join.
    double expectedProgramSum = 0.0;
    std::thread audio([&] {
        int blocks = 0;
        // Runs at least two blocks even if the main thread has finished before this one gets
        // going.
        while (!done.load() || blocks < 2)
        {
            // Leaves exactly one program change in each block, which the sum and the count at the
            // end rely on.
            host.mMidi.mPackets.clear();
            host.mMidi.Add(0xC0, static_cast<unsigned char>(blocks % 5), 0, 1);
            // The programs go round 0 to 4, adding 0, 0.25, 0.5, 0.75 and 1.
            expectedProgramSum += (blocks % 5) / 4.0;
            host.mHost->Process(host.mContext);
            ++blocks;
        }
        host.mMidi.mPackets.clear();
        host.mHost->Process(host.mContext); // whatever the last push left in the ring
    });
    // Rising values at one offset: each block passes on the latest it took from the ring.
    for (int i = 1; i <= kChanges; ++i)
        while (!loader.PushToProcessor(0, i / double(kChanges), 0))
            std::this_thread::yield();
    // Set after the last push has been accepted. A push that returns false is tried again, so the
    // final block is sure to find the value 1.0 in the ring or already passed on.
    done.store(true);
    audio.join();
    const DumpRecord& r = *host.mRecord;
    // Several pushes can fall into one block and merge into one point, so the number of points is
    // not fixed. The order is: the values must not fall, and the last must be 1000 / 1000.
    EXPECT_GT(r.mTotalPoints[0], 0);
    EXPECT_EQ(r.mDecreases[0], 0);
    EXPECT_EQ(r.mLastValue[0], 1.0);
    // One program change per block but the last, each with its own value.
    EXPECT_EQ(r.mTotalPoints[kProgramA], r.mBlocks - 1);
    // The count alone would miss a program change that arrived with the wrong value; the sum shows
    // it.
    EXPECT_NEAR(r.mValueSum[kProgramA], expectedProgramSum, 1e-9);
}
}
