/*
 * Runs blocks through set-up and tear-down with engine output made up by each test, then checks
 * what arrives at the controller, the host and the queues. Tear-down stands for the audio thread:
 * it puts values, data and key echoes into the slot's queue set and writes notes to the host's
 * event list. The controller hears of the queued part only when a test calls timerCallback, which
 * plays the message thread. Most tests therefore follow the order SetUp, fill the output,
 * TearDown, timerCallback, then read the edits.
 */
#include "ExchangeTestRig.h"

#include "common/LogCapture.h"
#include "vezivarozedora/src/Drawing/SampleHistoryBuffer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
using namespace SolvaneTest;

// Adds the output side to the block fixture. The vectors keep their content between blocks, so the
// same output is reported again until a test changes it.
struct ExchangeTearDown : ExchangeBlock
{
    // Engine output for the next tear-down.
    std::vector<Proc::ParameterPacket> outParams;
    // The record gets only raw pointers into these vectors and into the bytes the packets name, so
    // both have to live until TearDown returns.
    std::vector<Proc::DataPacket> outData;
    std::vector<Proc::VelmoraMIDIPacket> outMidi;

    // Copies the prepared output into the record, then runs the tear-down. With first set to
    // false, the call stands for a further engine of the same slot.
    bool TearDown(uint32_t slot, bool first = true)
    {
        mRecord.mOutParams = outParams.data();
        mRecord.mOutParamCount = static_cast<uint32_t>(outParams.size());
        mRecord.mOutData = outData.data();
        mRecord.mOutDataCount = static_cast<uint32_t>(outData.size());
        // MIDI goes into an array inside the record, unlike parameters and data, which are passed
        // by pointer.
        for (std::size_t i = 0; i < outMidi.size(); ++i)
            mRecord.mMidiOut[i] = outMidi[i];
        mRecord.mMidiOutCount = static_cast<uint32_t>(outMidi.size());
        return rig.mManager.TearDownVelmoraProcessData(mRecord, host.mData, slot, rig.Engines(), first);
    }
    // The values the controller received from the engine, in order.
    std::vector<std::pair<uint32_t, float>> EngineEdits()
    {
        std::vector<std::pair<uint32_t, float>> out;
        // Edits that carry bytes are left out: the controller records them with a value of 0,
        // which would look like a real value here.
        for (const auto& edit : rig.mController.Edits())
            if (edit.mSource == 3 && edit.mBytes.empty())
                out.emplace_back(edit.mId, edit.mValue);
        return out;
    }
};

TEST_F(ExchangeTearDown, EngineValuesReachTheControllerOnTheNextTick)
{
    ASSERT_TRUE(SetUp(1));
    outParams = {{2, 0, 0.25f}, {5, 10, 0.5f}, {99, 3, 0.1f}}; // 99: no such engine parameter
    ASSERT_TRUE(TearDown(1));
    // Tear-down takes the values out of the record, so they cannot be reported a second time.
    EXPECT_EQ(mRecord.mOutParamCount, 0u);
    EXPECT_TRUE(EngineEdits().empty());
    rig.mManager.timerCallback();
    const auto edits = EngineEdits();
    // The engine has 12 parameters, e0 to e11, so the value for index 99 is dropped and its
    // neighbours still arrive.
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[0], (std::pair<uint32_t, float>{ExchangeRig::Id(1, 2), 0.25f}));
    EXPECT_EQ(edits[1], (std::pair<uint32_t, float>{ExchangeRig::Id(1, 5), 0.5f}));
    // One tick also services the engine slots once.
    EXPECT_EQ(rig.mController.mServiced.load(), 1);
}

TEST_F(ExchangeTearDown, AFullOutputRingLatchesOnlyItsSlotUntilTheTimerDrainsIt)
{
    ASSERT_TRUE(SetUp(0));
    // 600 values against a ring of 512: the ring fills up, the rest is dropped, and the slot
    // latches.
    outParams.assign(600, Proc::ParameterPacket{1, 0, 0.5f});
    ASSERT_TRUE(TearDown(0));
    EXPECT_TRUE(rig.mManager.IsOutputLatched(0));
    EXPECT_EQ(rig.mManager.GetQueues().Set(0).mParamOutputQueue.Size(), 512u);

    // Dropped while latched; slot 2 goes on.
    outParams = {{3, 0, 0.75f}};
    ASSERT_TRUE(SetUp(0));
    ASSERT_TRUE(TearDown(0));
    ASSERT_TRUE(SetUp(2));
    ASSERT_TRUE(TearDown(2));
    EXPECT_EQ(rig.mManager.GetQueues().Set(2).mParamOutputQueue.Size(), 1u);

    // The tick empties the rings and lifts the latch.
    rig.mManager.timerCallback();
    EXPECT_FALSE(rig.mManager.IsOutputLatched(0));
    auto edits = EngineEdits();
    // 512 values from slot 0 and one from slot 2. The 0.75 that slot 0 reported while latched is
    // lost for good, not sent late.
    EXPECT_EQ(edits.size(), 513u);
    EXPECT_EQ(edits.back(), (std::pair<uint32_t, float>{ExchangeRig::Id(2, 3), 0.75f}));
    rig.mController.ClearEdits();
    // The same output as in the dropped block now gets through, which shows that the latch is
    // really gone.
    ASSERT_TRUE(SetUp(0));
    ASSERT_TRUE(TearDown(0));
    rig.mManager.timerCallback();
    edits = EngineEdits();
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0], (std::pair<uint32_t, float>{ExchangeRig::Id(0, 3), 0.75f}));
}

TEST_F(ExchangeTearDown, ASecondEngineReportsNothingButReturnsItsDataBlocks)
{
    rig.mController.mProcessCalled = true;
    const uint32_t blob = rig.Named(0, "Blob");
    const char bytes[8] = {9};
    // Gives the engine a data block to take in, so that tear-down has something to return.
    ASSERT_TRUE(rig.mManager.PushParamDataFromProcessorNotify(blob, bytes, 8, rig.Engines()));
    ASSERT_TRUE(SetUp(0));
    ASSERT_EQ(mRecord.mDataCount, 1u);
    outParams = {{2, 0, 0.25f}};
    char engineBytes[4] = {1, 2, 3, 4};
    outData = {{11, 4, engineBytes}};
    ASSERT_TRUE(TearDown(0, false));
    auto& set = rig.mManager.GetQueues().Set(0);
    // Neither the value nor the data change of the second engine may be queued, or the controller
    // would hear each change once per engine.
    EXPECT_EQ(set.mParamOutputQueue.Size(), 0u);
    EXPECT_EQ(set.mMessageOutputQueue.Size(), 0u);
    // The block handed out at set-up is returned whatever the engine's rank, as it would otherwise
    // never be freed.
    EXPECT_EQ(set.mDataReleaseQueue.Size(), 1u);
    rig.mManager.timerCallback();
    EXPECT_TRUE(EngineEdits().empty());
}

TEST_F(ExchangeTearDown, EngineDataChangesTravelInThePoolOrOnTheHeap)
{
    ASSERT_TRUE(SetUp(1));
    std::vector<char> small(100, 'a');
    std::vector<char> large(9000, 'b');
    // 100 bytes fit the pool, 9,000 exceed its limit of 8,192 for one message and travel on the
    // heap, and index 42 lies beyond the engine's 12 parameters.
    outData = {{11, small.size(), small.data()}, {11, large.size(), large.data()}, {42, 4, small.data()}};
    ASSERT_TRUE(TearDown(1));
    auto& queue = rig.mManager.GetQueues().Set(1).mMessageOutputQueue;
    EXPECT_EQ(queue.Size(), 2u) << "the change of an unknown engine index is skipped";
    EXPECT_EQ(queue.GetProducerPosition(), 100u) << "only the small one is pooled";
    rig.mManager.timerCallback();
    const auto edits = rig.mController.Edits();
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[0].mId, rig.Named(1, "Blob"));
    EXPECT_EQ(edits[0].mBytes, std::vector<unsigned char>(100, 'a'));
    EXPECT_EQ(edits[1].mBytes.size(), 9000u);
    // Only the pooled message moves the consumer; the heap message is delivered without touching
    // the pool positions.
    EXPECT_EQ(queue.GetConsumerPosition(), 100u);
}

TEST_F(ExchangeTearDown, OneTickDeliversAtMost514MessagesAndReportsTheRest)
{
    // The audio side keeps the ring filled: every message the controller receives is followed by
    // a new one, 600 in all.
    const int32_t blob = static_cast<int32_t>(rig.Named(0, "Blob"));
    auto& queue = rig.mManager.GetQueues().Set(0).mMessageOutputQueue;
    int pushed = 0;
    auto push = [&] {
        OutputMessage message{blob, 1, 8, queue.AllocateFromPool(8)};
        ASSERT_NE(message.mData, nullptr);
        // The fill byte is the running number modulo 256, which lets the final loop prove the
        // order of delivery.
        std::memset(message.mData, pushed % 256, 8);
        ASSERT_TRUE(queue.Push(message));
        ++pushed;
    };
    for (int i = 0; i < 10; ++i)
        push();
    // Runs inside performEdit while the controller's mutex is held, so it may touch the queue but
    // must not call Edits or ClearEdits.
    rig.mController.mOnEdit = [&] {
        if (pushed < 600)
            push();
    };
    LogCapture log;
    rig.mManager.timerCallback();
    // The tick stops at its limit although messages are waiting: 10 + 514 = 524 were pushed by
    // then, so 10 remain.
    EXPECT_EQ(rig.mController.Edits().size(), 514u);
    EXPECT_EQ(log.Count("message", CLog::kError, "too many messages pushed on mMessageOutputQueue by audioengine"), 1);
    rig.mManager.timerCallback();
    const auto edits = rig.mController.Edits();
    ASSERT_EQ(edits.size(), 600u);
    // The second tick delivers the last 86 messages and ends on an empty queue, so the error is
    // not logged again.
    EXPECT_EQ(log.Count("message", CLog::kError, "too many messages pushed"), 1);
    for (std::size_t i = 0; i < edits.size(); ++i)
        ASSERT_EQ(edits[i].mBytes, std::vector<unsigned char>(8, static_cast<unsigned char>(i % 256))) << i;
    EXPECT_EQ(queue.GetConsumerPosition(), queue.GetProducerPosition());
}

TEST_F(ExchangeTearDown, MidiOutputReachesTheHostAsNotesOnly)
{
    ASSERT_TRUE(SetUp(0));
    // Channel 3 note-on, a control change, a note-off, and a note-on with velocity 0, which counts
    // as a note-off in MIDI. The control change is not passed on, so three events remain.
    outMidi = {{0x93, 60, 127, 0, 7, 3}, {0xB0, 7, 100, 0, 8, 3}, {0x83, 60, 64, 0, 9, 3}, {0x91, 62, 0, 0, 10, 3}};
    ASSERT_TRUE(TearDown(0));
    ASSERT_EQ(host.mOutEvents.getEventCount(), 3);
    Event e{};
    host.mOutEvents.getEvent(0, e);
    EXPECT_EQ(e.type, Event::kNoteOnEvent);
    EXPECT_EQ(e.noteOn.channel, 3);
    EXPECT_EQ(e.noteOn.pitch, 60);
    // Velocities are scaled by 127, so 127 becomes exactly 1.
    EXPECT_EQ(e.noteOn.velocity, 1.0f);
    EXPECT_EQ(e.sampleOffset, 7);
    host.mOutEvents.getEvent(1, e);
    EXPECT_EQ(e.type, Event::kNoteOffEvent);
    EXPECT_FLOAT_EQ(e.noteOff.velocity, 64.0f / 127.0f);
    host.mOutEvents.getEvent(2, e);
    EXPECT_EQ(e.type, Event::kNoteOffEvent);
    EXPECT_EQ(e.noteOff.pitch, 62);

    host.mOutEvents.clear();
    rig.mManager.SetSendMidiToHost(false);
    // No new set-up is needed, as TearDown copies the MIDI into the record again; only the switch
    // differs from the first run.
    ASSERT_TRUE(TearDown(0));
    EXPECT_EQ(host.mOutEvents.getEventCount(), 0);
}

TEST_F(ExchangeTearDown, KeyboardEchoLightsThePartsKeyAndSlotZerosKey)
{
    // Slot 1 takes the whole key range on all channels, four semitones up.
    rig.SetPart(1, 0, 127, 0, 4, 0);
    host.NoteOn(0, 60, 100.0f / 127.0f);
    ASSERT_TRUE(SetUp(1));
    // The engine gets 60 + 4 = 64, while the echo below has to name the key that was played.
    ASSERT_EQ(Midi()[0].mData1, 64);
    ASSERT_TRUE(TearDown(1));
    rig.mManager.timerCallback();
    const auto edits = EngineEdits();
    ASSERT_EQ(edits.size(), 2u);
    // The keyboard parameters count from 1, so key 60 is KeyboardNote61.
    EXPECT_EQ(edits[0].first, rig.Named(1, "KeyboardNote61"));
    EXPECT_FLOAT_EQ(edits[0].second, 100.0f / 127.0f);
    EXPECT_EQ(edits[1].first, rig.Named(0, "KeyboardNote61"));
    EXPECT_FLOAT_EQ(edits[1].second, 100.0f / 127.0f);
}

TEST_F(ExchangeTearDown, KeyboardEchoClearsThePlayedKeyWhenATransposedNoteEnds)
{
    // The note-off arrives after the transposition changed; by tear-down time the note map has
    // already let go of the key, yet the key that was played (60) is the one that goes dark.
    const uint32_t part60 = rig.Named(1, "KeyboardNote61");
    const uint32_t main60 = rig.Named(0, "KeyboardNote61");
    rig.SetPart(1, 0, 127, 0, 4, 0);
    host.NoteOn(0, 60, 100.0f / 127.0f);
    ASSERT_TRUE(SetUp(1));
    ASSERT_TRUE(TearDown(1));
    rig.mManager.timerCallback();
    rig.mController.ClearEdits();

    // The transposition moves from 4 to 7 while the note is still held.
    rig.SetPart(1, 0, 127, 0, 7, 0);
    host.Clear();
    host.NoteOff(0, 60);
    ASSERT_TRUE(SetUp(1));
    // The note-off goes to 64, the key the engine was given at note-on, and not to 60 + 7 = 67;
    // otherwise the note would hang.
    ASSERT_EQ(Midi()[0].mData1, 64);
    ASSERT_TRUE(TearDown(1));
    rig.mManager.timerCallback();
    const std::vector<std::pair<uint32_t, float>> dark{{part60, 0.0f}, {main60, 0.0f}};
    EXPECT_EQ(EngineEdits(), dark);

    // Played and released within one block: the key ends dark too.
    rig.mController.ClearEdits();
    host.Clear();
    host.NoteOn(0, 60, 0.5f, 3);
    host.NoteOff(0, 60, 9);
    ASSERT_TRUE(SetUp(1));
    ASSERT_EQ(Midi().size(), 2u);
    ASSERT_TRUE(TearDown(1));
    rig.mManager.timerCallback();
    // Only the final state of each key is reported, so no lit value comes before the dark one.
    EXPECT_EQ(EngineEdits(), dark);
}

TEST_F(ExchangeTearDown, KeyboardEchoKeepsAKeyLitWhileTheEngineStillPlaysItsNote)
{
    // The engine echoes a release only once its note ends (Hold keeps it): the host's release of
    // the key leaves it lit, the engine's later release darkens it. A key the engine never echoed
    // (it refuses key 10) follows the host's events as before.
    const uint32_t key60 = rig.Named(0, "KeyboardNote61");
    const uint32_t key10 = rig.Named(0, "KeyboardNote11");
    // Runs one block on slot 0 with the given engine echoes. Host events have to be added before
    // the call; they are cleared at its end, so each block starts without old ones.
    const auto block = [&](std::vector<Proc::VelmoraMIDIPacket> echoes) {
        rig.mController.ClearEdits();
        EXPECT_TRUE(SetUp(0));
        outMidi = std::move(echoes);
        EXPECT_TRUE(TearDown(0));
        rig.mManager.timerCallback();
        host.Clear();
        return EngineEdits();
    };
    using Edits = std::vector<std::pair<uint32_t, float>>;
    host.NoteOn(0, 60, 100.0f / 127.0f);
    // The brightness follows the host's velocity of 100, not the 64 in the engine's echo.
    EXPECT_EQ(block({{0x90, 60, 64, 0, 0, 3}}), (Edits{{key60, 100.0f / 127.0f}}));
    host.NoteOff(0, 60);
    EXPECT_EQ(block({}), Edits{}) << "held by the engine: still lit";
    // There is no host event in this block: the engine's release alone darkens the key.
    EXPECT_EQ(block({{0x80, 60, 0, 0, 0, 3}}), (Edits{{key60, 0.0f}})) << "the engine let it go";

    host.NoteOn(0, 60, 0.5f, 3);
    host.NoteOff(0, 60, 9);
    EXPECT_EQ(block({{0x90, 60, 64, 0, 3, 3}, {0x80, 60, 0, 0, 9, 3}}), (Edits{{key60, 0.0f}}))
        << "played and ended in one block";

    host.NoteOn(0, 10, 100.0f / 127.0f);
    // Without an echo from the engine, the host's note-on and note-off decide, so the key goes
    // dark as soon as it is released.
    EXPECT_EQ(block({}), (Edits{{key10, 100.0f / 127.0f}}));
    host.NoteOff(0, 10);
    EXPECT_EQ(block({}), (Edits{{key10, 0.0f}}));
}

TEST_F(ExchangeTearDown, RealTimeMidiValuesAndTheEchoAlsoGoToTheControllerOutput)
{
    // Only P3 gets the flag, so of the two values reported below just one goes to the controller
    // output.
    rig.mDescriptions.EnsureEntry(0).GetDescriptor(3).SetFlag(ParameterDescriptor::kRealTimeMidi, true);
    auto& output = rig.mController.mOutputMidi;
    ASSERT_TRUE(SetUp(0));
    outParams = {{2, 1, 0.25f}, {3, 4, 0.5f}};
    ASSERT_TRUE(TearDown(0));
    ASSERT_EQ(output.mCount, 1u);
    // The packet carries the controller's parameter id, not the engine's index 3.
    EXPECT_EQ(output.mPackets[0].mId, static_cast<int32_t>(ExchangeRig::Id(0, 3)));
    EXPECT_EQ(output.mPackets[0].mSampleOffset, 4);
    EXPECT_EQ(output.mPackets[0].mValue, 0.5f);
    EXPECT_EQ(output.mWakes, 1) << "the sender is woken once per block that queued something";

    // With the controller output on, lit keys go there as well.
    output.mEnabled = true;
    outParams.clear();
    host.NoteOn(0, 36, 1.0f);
    ASSERT_TRUE(SetUp(0));
    ASSERT_TRUE(TearDown(0));
    // The recorder is never reset: the first packet is still there and the lit key comes second.
    // Only slot 0's key is involved, as slot 0 is the one playing.
    ASSERT_EQ(output.mCount, 2u);
    EXPECT_EQ(output.mPackets[1].mId, static_cast<int32_t>(rig.Named(0, "KeyboardNote37")));
    EXPECT_EQ(output.mPackets[1].mValue, 1.0f);
    EXPECT_EQ(output.mWakes, 2);
}

TEST_F(ExchangeTearDown, FeedbackStreamsFillTheirFifosWithWhatFits)
{
    rig.mManager.ResizeSampleBuffers(0, 1, 44100.0f);
    auto& history = *rig.mManager.GetQueues().Set(0).mSampleHistory[0];
    // 8,720 of the 8,820 places are filled, leaving 100 for a block of 512.
    std::vector<float> fill(8720, 0.0f);
    ASSERT_EQ(history.Write(fill.data(), fill.size()), 8720u);
    ASSERT_EQ(history.FreeRoom(), 100u);
    std::vector<float> feedback(512);
    for (std::size_t i = 0; i < feedback.size(); ++i)
        feedback[i] = static_cast<float>(i);
    float* pointer = feedback.data();
    ASSERT_TRUE(SetUp(0));
    // Set after SetUp, which builds a new record and would wipe these members.
    mRecord.mFrames = 512;
    mRecord.mFeedbacks = &pointer;
    mRecord.mFeedbacksNb = 1;
    ASSERT_TRUE(TearDown(0));
    EXPECT_EQ(history.FreeRoom(), 0u);
    std::vector<float> out(9000);
    ASSERT_EQ(history.Read(out.data(), out.size()), 8820u);
    EXPECT_EQ(out[8720], 0.0f);
    // Samples 0 to 99 of the block were written and the other 412 dropped; what was already in the
    // buffer is kept.
    EXPECT_EQ(out[8819], 99.0f);

    // More streams than history buffers: reported, nothing written.
    LogCapture log;
    // Two streams for one buffer. Not even the first stream is written, as the empty read at the
    // end shows.
    mRecord.mFeedbacksNb = 2;
    float* two[2] = {pointer, pointer};
    mRecord.mFeedbacks = two;
    ASSERT_TRUE(TearDown(0));
    EXPECT_TRUE(log.Lines().empty()) << "the audio thread logs nothing";
    rig.mManager.ReportAudioThreadEvents();
    EXPECT_EQ(log.Count("param", CLog::kError, "Too many feedback streams in the engine"), 1);
    EXPECT_EQ(history.Read(out.data(), out.size()), 0u);
}

// What goes wrong on the audio thread, on either side of a block, is counted there and logged by
// the timer: a full output ring, a value no engine value stands for (either way), a parameter
// bound to an index the engine does not have.
TEST_F(ExchangeTearDown, AudioThreadFailuresAreLoggedByTheTimerNotOnTheAudioThread)
{
    InstrumentParamDesc& description = rig.mDescriptions.EnsureEntry(0);
    // P6: two items whose engine values (5, 6) lie beyond the engine's two steps.
    ParameterDescriptor& listed = description.GetDescriptor(6);
    ParamItemList& items = description.NewItemList(listed);
    items.AddItem("A", 5);
    items.AddItem("B", 6);
    listed.mHasItems = true;
    // P3: an engine index the engine never reported.
    description.GetDescriptor(3).mEngineParamIndex = 40;

    // Opened before the block, so a line written during set-up or tear-down would be caught as
    // well.
    LogCapture log;
    host.Point(ExchangeRig::Id(0, 6), 3, 1.0);
    host.Point(ExchangeRig::Id(0, 3), 4, 0.5);
    ASSERT_TRUE(SetUp(0));
    // The point for P3 yields no packet because of its unknown index; P6 travels on with -1 as its
    // value.
    ASSERT_EQ(mRecord.mParamCount, 1u) << "the unmapped value still travels";
    EXPECT_EQ(mRecord.mParams[0].mValue, -1.0f);
    // The engine's value for P6 cannot be mapped back either. Together with the failed mapping at
    // set-up, that makes the two times in the report.
    outParams.assign(1, Proc::ParameterPacket{6, 0, 0.5f});
    // Enough values to overflow the ring of 512 in the same block.
    outParams.insert(outParams.end(), 600, Proc::ParameterPacket{1, 0, 0.5f});
    ASSERT_TRUE(TearDown(0));
    EXPECT_TRUE(rig.mManager.IsOutputLatched(0));
    EXPECT_TRUE(log.Lines().empty()) << "the audio thread logs nothing: " << log.Lines().front();

    rig.mManager.ReportAudioThreadEvents();
    EXPECT_EQ(log.Count("parameters", CLog::kError, "No more space available in the parameter output queue"), 1);
    EXPECT_EQ(log.Count("parameters", CLog::kError, "Failed to CreateParameterPacket for param : P3"), 1);
    EXPECT_EQ(log.Count("parameters", CLog::kError,
                        "wrong value to map for param P6 (2 times on the audio thread since the last report)"),
              1);
    // Repeated failures are folded into one line with a count, so three kinds of failure give
    // three lines.
    EXPECT_EQ(log.Lines().size(), 3u);
}

TEST_F(ExchangeTearDown, SetUpTwiceReportsAndKeepsTheSecondController)
{
    LogCapture log;
    ExchangeController other(rig.mProxy);
    // The second call is reported but still takes effect: from here on, edits go to the new
    // controller.
    rig.mManager.SetUp(&other);
    EXPECT_EQ(log.Count("internal", CLog::kError, "second call to this function"), 1);
    ASSERT_TRUE(SetUp(0));
    outParams = {{2, 0, 0.25f}};
    ASSERT_TRUE(TearDown(0));
    rig.mManager.timerCallback();
    EXPECT_EQ(other.Edits().size(), 1u);
    EXPECT_TRUE(rig.mController.Edits().empty());
}
}
