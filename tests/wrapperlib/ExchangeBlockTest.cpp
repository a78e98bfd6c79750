#include "ExchangeTestRig.h"
#include "MacroTestRig.h"

#include "common/AllocationCounter.h"
#include "common/LogCapture.h"
#include "engine/LockCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <tuple>
#include <vector>

namespace
{
using namespace SolvaneTest;

TEST_F(ExchangeBlock, FloatPushGoesStraightToTheEngineUntilTheFirstProcessThenThroughTheQueue)
{
    Push(ExchangeRig::Id(1, 3), 0.25f);
    ASSERT_EQ(rig.Engine(1).mDirect.size(), 1u);
    EXPECT_EQ(rig.Engine(1).mDirect[0], (std::pair<int32_t, float>{3, 0.25f}));
    // A value that went straight in must not be queued as well, or the next block would play it a
    // second time.
    EXPECT_TRUE(rig.mManager.GetQueues().Set(1).mParamInputQueue.Empty());

    rig.mController.mProcessCalled = true;
    Push(ExchangeRig::Id(1, 4), 0.5f);
    // The count stays at one: the second value did not take the direct path. The host block is
    // then cleared, so the single packet found after the setup can only have come from the queue.
    EXPECT_EQ(rig.Engine(1).mDirect.size(), 1u);
    host.Clear();
    ASSERT_TRUE(SetUp(1));
    ASSERT_EQ(Params().size(), 1u);
    EXPECT_EQ(Params()[0].mId, 4);
    EXPECT_EQ(Params()[0].mValue, 0.5f);
}

TEST_F(ExchangeBlock, DirectPathWaitsForNoRenderingSlotAndQueuesInstead)
{
    // While the audio thread holds the slot (state 1) the value cannot go straight in.
    rig.mStates[2].store(ProcessDataManager::kSlotRendering);
    Push(ExchangeRig::Id(2, 1), 0.75f);
    EXPECT_TRUE(rig.Engine(2).mDirect.empty());
    EXPECT_EQ(rig.mManager.GetQueues().Set(2).mParamInputQueue.Size(), 1u);
    rig.mStates[2].store(ProcessDataManager::kSlotIdle);
    // This setup has to come before the next push. An idle slot alone does not open the direct
    // path: while an older value is still queued, a new one is queued behind it.
    ASSERT_TRUE(SetUp(2)); // takes the queued value
    Push(ExchangeRig::Id(2, 1), 0.5f);
    EXPECT_EQ(rig.Engine(2).mDirect.size(), 1u);
    EXPECT_EQ(rig.mStates[2].load(), ProcessDataManager::kSlotIdle) << "the state word is given back";
}

TEST_F(ExchangeBlock, ADirectValueNeverOvertakesOneQueuedBeforeIt)
{
    // The slot was busy for the first value, which took the queue; the second must follow it
    // there, or the engine would end on the older value once the queue is played.
    rig.mStates[1].store(ProcessDataManager::kSlotRendering);
    Push(ExchangeRig::Id(1, 5), 0.25f);
    rig.mStates[1].store(ProcessDataManager::kSlotIdle);
    Push(ExchangeRig::Id(1, 5), 0.75f);
    EXPECT_TRUE(rig.Engine(1).mDirect.empty());
    ASSERT_TRUE(SetUp(1));
    // Both values of the same parameter are kept, in the order they were pushed. Merging them or
    // swapping them would change what the engine ends on, which has to be 0.75.
    ASSERT_EQ(Params().size(), 2u);
    EXPECT_EQ(Params()[0].mValue, 0.25f);
    EXPECT_EQ(Params()[1].mValue, 0.75f);
    // With the queue empty again the direct path is open.
    Push(ExchangeRig::Id(1, 5), 0.5f);
    EXPECT_EQ(rig.Engine(1).mDirect.size(), 1u);
}

TEST_F(ExchangeBlock, DataPushesAreCopiedQueuedAndReturnedForFreeing)
{
    rig.mController.mProcessCalled = true;
    const uint32_t blob = rig.Named(1, "Blob");
    const char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(rig.mManager.PushParamDataFromProcessorNotify(blob, bytes, sizeof(bytes), rig.Engines()));
    // Larger than the parameter's fixed size: refused, nothing queued.
    const char tooLarge[9] = {};
    EXPECT_FALSE(rig.mManager.PushParamDataFromProcessorNotify(blob, tooLarge, sizeof(tooLarge), rig.Engines()));
    EXPECT_EQ(rig.mManager.GetQueues().Set(1).mMessageInputQueue.Size(), 1u);

    ASSERT_TRUE(SetUp(1));
    ASSERT_EQ(mRecord.mDataCount, 1u);
    EXPECT_EQ(mRecord.mData[0].mId, 11);
    EXPECT_EQ(std::memcmp(mRecord.mData[0].mData, bytes, 8), 0);
    // The engine is given a copy and not the caller's array, so the caller may reuse or drop its
    // bytes as soon as the push returns.
    EXPECT_NE(mRecord.mData[0].mData, static_cast<const void*>(bytes));
    // The teardown does not free the block; it only moves it to the release queue. The memory goes
    // at the next timer callback, which keeps the freeing off the audio thread.
    rig.mManager.TearDownVelmoraProcessData(mRecord, host.mData, 1, rig.Engines(), true);
    EXPECT_EQ(rig.mManager.GetQueues().Set(1).mDataReleaseQueue.Size(), 1u);
    rig.mManager.timerCallback(); // frees the copy; the leak checker sees it otherwise
    EXPECT_TRUE(rig.mManager.GetQueues().Set(1).mDataReleaseQueue.Empty());
}

TEST_F(ExchangeBlock, DataBlocksAreTakenOnlyWhileTheirWayBackHasRoom)
{
    // The release ring nearly full (the timer has not run): only what it can take back is
    // handed to the engine; the rest waits in the input queue, nothing is lost or leaked.
    rig.mController.mProcessCalled = true;
    auto& set = rig.mManager.GetQueues().Set(1);
    // The fillers carry a null pointer and a size of zero, so they take up places in the ring
    // without owning memory. With 4094 of 4096 places used, there is room for two blocks to come
    // back.
    for (int i = 0; i < 4094; ++i)
        ASSERT_TRUE(set.mDataReleaseQueue.Push(Proc::DataPacket{1, 0, nullptr}));
    const uint32_t blob = rig.Named(1, "Blob");
    const char bytes[8] = {};
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(rig.mManager.PushParamDataFromProcessorNotify(blob, bytes, sizeof(bytes), rig.Engines()));
    ASSERT_TRUE(SetUp(1));
    // Five blocks are waiting but only 4096 - 4094 = 2 can be returned, so two are taken and three
    // stay queued. The teardown then fills the ring exactly. Once the timer has emptied it, the
    // next setup takes the other three.
    EXPECT_EQ(mRecord.mDataCount, 2u);
    rig.mManager.TearDownVelmoraProcessData(mRecord, host.mData, 1, rig.Engines(), true);
    EXPECT_EQ(set.mDataReleaseQueue.Size(), 4096u);
    EXPECT_EQ(set.mMessageInputQueue.Size(), 3u);
    rig.mManager.timerCallback();
    ASSERT_TRUE(SetUp(1));
    EXPECT_EQ(mRecord.mDataCount, 3u);
    rig.mManager.TearDownVelmoraProcessData(mRecord, host.mData, 1, rig.Engines(), true);
    rig.mManager.timerCallback();
    EXPECT_TRUE(set.mDataReleaseQueue.Empty());
}

TEST_F(ExchangeBlock, KeyboardNoteParametersBecomeNotesForTheirSlot)
{
    // The names count keys from one and MIDI from zero, so KeyboardNote61 is note 60. Slot 0's
    // keyboard feeds the MIDI queues of all four sets, which is why the loop pops one packet from
    // each.
    const uint32_t key60 = rig.Named(0, "KeyboardNote61");
    Push(key60, 1.0f);
    for (uint32_t set = 0; set < 4; ++set)
    {
        Proc::VelmoraMIDIPacket packet{};
        ASSERT_TRUE(rig.mManager.GetQueues().Set(set).mMidiInputQueue.Pop(packet)) << set;
        EXPECT_EQ(packet.mStatus, 0x90);
        EXPECT_EQ(packet.mData1, 60);
        EXPECT_EQ(packet.mData2, 127);
    }
    // 0.004 x 127 is about 0.5, and it must end as a note off with velocity 0. Rounding it up to 1
    // would send another note on and leave the key sounding.
    Push(key60, 0.004f);
    Proc::VelmoraMIDIPacket off{};
    ASSERT_TRUE(rig.mManager.GetQueues().Set(3).mMidiInputQueue.Pop(off));
    EXPECT_EQ(off.mStatus, 0x80);
    EXPECT_EQ(off.mData2, 0);
    // A part's keyboard note goes to its own queue only.
    Push(rig.Named(2, "KeyboardNote1"), 0.5f);
    // The counts follow from what has been popped. The note off went to every set and was popped
    // from set 3 only, so sets 1 and 2 still hold one each; the part's own note adds a second to
    // set 2 and leaves set 1 alone.
    EXPECT_EQ(rig.mManager.GetQueues().Set(2).mMidiInputQueue.Size(), 2u);
    EXPECT_EQ(rig.mManager.GetQueues().Set(1).mMidiInputQueue.Size(), 1u);
}

TEST_F(ExchangeBlock, HostChangesReachTheEngineAtTheirSampleOffsets)
{
    host.Point(ExchangeRig::Id(0, 2), 5, 0.1);
    host.Point(ExchangeRig::Id(0, 2), 40, 0.9);
    host.Point(ExchangeRig::Id(0, 6), 17, 0.3);
    ASSERT_TRUE(SetUp(0));
    // Packets are grouped by parameter and ordered by offset only within a group: offsets 5 and 40
    // of the first parameter come before offset 17 of the second. The list as a whole is not
    // sorted by time.
    const auto params = Params();
    ASSERT_EQ(params.size(), 3u);
    EXPECT_EQ(params[0].mId, 2);
    EXPECT_EQ(params[0].mSampleOffset, 5);
    EXPECT_FLOAT_EQ(params[0].mValue, 0.1f);
    EXPECT_EQ(params[1].mSampleOffset, 40);
    EXPECT_FLOAT_EQ(params[1].mValue, 0.9f);
    EXPECT_EQ(params[2].mId, 6);
    EXPECT_EQ(params[2].mSampleOffset, 17);
    // The mirror keeps one value per parameter, so after a block with several points it holds the
    // last one.
    EXPECT_FLOAT_EQ(rig.mManager.GetMirrorValue(ExchangeRig::Id(0, 2)), 0.9f);
    // Slot 1's pass does not take slot 0's parameters... the ids of slot 0 belong to slot 0's
    // engine; the same engine processor id shares them here, so check another processor.
    rig.mEngines[1].mProcessorId = 8;
    host.Clear();
    host.Point(ExchangeRig::Id(0, 2), 5, 0.1);
    ASSERT_TRUE(SetUp(1));
    EXPECT_EQ(mRecord.mParamCount, 0u);
}

TEST_F(ExchangeBlock, TriggerPointsAreFollowedByAReleaseAtTheSameOffset)
{
    host.Point(rig.Named(0, "VST3_CtrlAllNotesOff"), 17, 1.0);
    ASSERT_TRUE(SetUp(0));
    const auto params = Params();
    // One host point becomes two packets, 1.0 and then 0.0, both at offset 17. Their order
    // matters: the other way round the parameter would be left standing at 1.0.
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(params[0].mId, 9);
    EXPECT_EQ(params[0].mSampleOffset, 17);
    EXPECT_EQ(params[0].mValue, 1.0f);
    EXPECT_EQ(params[1].mId, 9);
    EXPECT_EQ(params[1].mSampleOffset, 17);
    EXPECT_EQ(params[1].mValue, 0.0f);
}

TEST_F(ExchangeBlock, ReversedLinkSendsTheComplementToItsMaster)
{
    host.Point(rig.Named(0, "Reversed"), 3, 0.25);
    ASSERT_TRUE(SetUp(0));
    // The reversed parameter sends no packet of its own. The only one goes to its master, with 1 -
    // 0.25 = 0.75 at the unchanged offset.
    ASSERT_EQ(mRecord.mParamCount, 1u);
    EXPECT_EQ(mRecord.mParams[0].mId, 10);
    EXPECT_FLOAT_EQ(mRecord.mParams[0].mValue, 0.75f);
    EXPECT_EQ(mRecord.mParams[0].mSampleOffset, 3);
}

TEST_F(ExchangeBlock, ControllerHelpersFollowTheirAssignment)
{
    const uint32_t cc7ch0 = rig.mCcBase + 7;
    // Unassigned: nothing at all.
    host.Point(cc7ch0, 0, 0.5);
    ASSERT_TRUE(SetUp(0));
    EXPECT_EQ(mRecord.mParamCount, 0u);

    // Assigned to P5 with range [0.2, 0.6] (kept as 25/127 and 76/127), relative:
    // mirror 0.5 + (1 - 64/127) * range, clamped to the top of the range.
    auto& midi = rig.mController.mMidi;
    ASSERT_TRUE(midi.SetMIDICCAssigned(static_cast<int32_t>(ExchangeRig::Id(0, 5)), 7, 0, false, false));
    midi.SetAssignmentRange(0.2f, 0.6f, 7, 0, false);
    midi.SetAssignmentRelative(true, 7, 0, false);
    host.Clear();
    // A relative controller moves the parameter from where its mirror stands, so the parameter's
    // own point has to be handled first. It is packet 0 of the block, and the controller's result
    // is packet 1.
    host.Point(ExchangeRig::Id(0, 5), 0, 0.5); // the mirror
    host.Point(cc7ch0, 10, 1.0);
    ASSERT_TRUE(SetUp(0));
    ASSERT_EQ(mRecord.mParamCount, 2u);
    EXPECT_EQ(mRecord.mParams[1].mId, 5);
    EXPECT_EQ(mRecord.mParams[1].mSampleOffset, 10);
    // Unclamped the sum would be 0.5 + 0.496 x 0.402, about 0.699. That is above the top of the
    // range, 76/127 or about 0.598, so the top is what gets sent.
    EXPECT_FLOAT_EQ(mRecord.mParams[1].mValue, 76.0f / 127.0f);
    // A smaller step stays inside: 0.3 + (0.55 - 64/127) * range.
    host.Clear();
    host.Point(ExchangeRig::Id(0, 5), 0, 0.3);
    host.Point(cc7ch0, 1, 0.55);
    ASSERT_TRUE(SetUp(0));
    ASSERT_EQ(mRecord.mParamCount, 2u);
    // This comes to 0.3 + 0.046 x 0.402, about 0.318, which lies between 25/127 and 76/127 and is
    // therefore sent as it is.
    EXPECT_NEAR(mRecord.mParams[1].mValue, 0.3f + (0.55f - 64.0f / 127.0f) * (51.0f / 127.0f), 1e-6);
}

// A controller takeover that would hold the value back on a live performance lets it through
// while the host renders offline.
struct TakeoverCase
{
    const char* name;
    VeziVarozedOra::TakeoverMode mode;
    bool offline;
    // True when the controller's point must give a packet of its own after the parameter's, so two
    // packets are expected instead of one.
    bool sent;
};

TEST_F(ExchangeBlock, OfflineRenderingTurnsHookAndScaleTakeoverOff)
{
    using VeziVarozedOra::TakeoverMode;
    const TakeoverCase cases[] = {
        {"NoneLive", TakeoverMode::None, false, true},  {"HookLive", TakeoverMode::Hook, false, false},
        {"HookOffline", TakeoverMode::Hook, true, true}, {"ScaleLive", TakeoverMode::Scale, false, false},
        {"ScaleOffline", TakeoverMode::Scale, true, true},
    };
    int32_t controller = 20;
    for (const TakeoverCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh controller number per case: the takeover state of a cell lasts.
        ++controller;
        VeziVarozedOra::MidiConfig pad("Pad");
        pad.AssignController(controller, 0, static_cast<int32_t>(ExchangeRig::Id(0, 5)));
        pad.SetTakeoverMode(controller, 0, c.mode);
        rig.mController.mMidi.StoreConfig("Pad", pad, true);
        rig.mController.mMidi.SetCurrentControllerConfig("Pad");

        host.Clear();
        host.Point(ExchangeRig::Id(0, 5), 0, 0.2); // the parameter stands at 0.2
        // 0.9 is far from the parameter's 0.2, so both Hook and Scale hold the controller back
        // when live. A value close to 0.2 would not tell the modes apart.
        host.Point(rig.mCcBase + static_cast<uint32_t>(controller), 10, 0.9);
        // The record is made by hand here because the offline flag must already be in it when the
        // setup reads it.
        mRecord = Proc::MakeProcessData();
        mRecord.mTimeInfo.mOffline = c.offline ? 1 : 0;
        mGate = 0;
        ASSERT_TRUE(rig.mManager.SetUpVelmoraProcessData(host.mData, mRecord, 0, rig.Engines(),
                                                         rig.mHandlers[0].get(), true, mGate));
        const auto params = Params();
        ASSERT_EQ(params.size(), c.sent ? 2u : 1u);
        if (c.sent)
        {
            EXPECT_EQ(params[1].mId, 5);
            EXPECT_EQ(params[1].mSampleOffset, 10);
            EXPECT_FLOAT_EQ(params[1].mValue, 0.9f);
            EXPECT_FLOAT_EQ(rig.mManager.GetMirrorValue(ExchangeRig::Id(0, 5)), 0.9f);
        }
    }
}

TEST_F(ExchangeBlock, LinkedParametersFollowInTheNextBlockUnlessAMappingIsBeingEdited)
{
    // Links are only followed with a mapping manager, which this instrument has no tables for.
    MacroRig macros(1, 1, 1, 1);
    rig.mController.mMapping = &macros.Manager();
    rig.mController.mLinks = {{ExchangeRig::Id(0, 1), {static_cast<int32_t>(ExchangeRig::Id(0, 6)),
                                                       static_cast<int32_t>(ExchangeRig::Id(0, 7))}}};
    host.Point(ExchangeRig::Id(0, 1), 8, 0.3);
    host.Point(ExchangeRig::Id(0, 1), 30, 0.6);
    ASSERT_TRUE(SetUp(0));
    ASSERT_EQ(Params().size(), 2u) << "the linked values wait for the next block";
    // The second block carries no host points, so whatever it contains was left by the links of
    // the first.
    host.Clear();
    ASSERT_TRUE(SetUp(0));
    const auto params = Params();
    // Linked values come out one target after the other, each with all the points of its source at
    // their original offsets: both points for 6, then both for 7.
    const std::vector<std::tuple<int32_t, int32_t, float>> expected{
        {6, 8, 0.3f}, {6, 30, 0.6f}, {7, 8, 0.3f}, {7, 30, 0.6f}};
    ASSERT_EQ(params.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(params[i].mId, std::get<0>(expected[i])) << i;
        EXPECT_EQ(params[i].mSampleOffset, std::get<1>(expected[i])) << i;
        EXPECT_FLOAT_EQ(params[i].mValue, std::get<2>(expected[i])) << i;
    }
    EXPECT_FLOAT_EQ(rig.mManager.GetMirrorValue(ExchangeRig::Id(0, 7)), 0.6f);

    // While any of the manager's edit states is on, links are left alone.
    rig.mController.mEditStates = 0x2;
    host.Point(ExchangeRig::Id(0, 1), 8, 0.9);
    ASSERT_TRUE(SetUp(0));
    host.Clear();
    // Two setups are needed to show that links are off. The first block still carries the edited
    // parameter's own point, and linked values would only turn up in the second.
    ASSERT_TRUE(SetUp(0));
    EXPECT_TRUE(Params().empty());
}

TEST_F(ExchangeBlock, OutputBusOfThreeChannelsTakesNoPointers)
{
    host.mOutBus.numChannels = 3;
    // The third entry repeats the second channel's pointer, so the channel count is the only thing
    // wrong with the bus.
    std::array<float*, 3> three{host.mPointers[0], host.mPointers[1], host.mPointers[1]};
    host.mOutBus.channelBuffers32 = three.data();
    LogCapture log("LogInRelease 1\nprocess debug\n");
    ASSERT_TRUE(SetUp(0));
    // The record still tells the host's channel count although it has no output pointers. Code
    // that writes audio must therefore test the pointer and not the count.
    EXPECT_EQ(mRecord.mOutputsNb, 3);
    EXPECT_EQ(mRecord.mOutputs, nullptr);
    EXPECT_TRUE(log.Lines().empty()) << "the audio thread logs nothing";
    rig.mManager.ReportAudioThreadEvents();
    EXPECT_EQ(log.Count("process", CLog::kInfo, "nb of channels not supported: 3"), 1);

    host.mOutBus.numChannels = 2;
    host.mOutBus.channelBuffers32 = host.mPointers.data();
    ASSERT_TRUE(SetUp(0));
    ASSERT_NE(mRecord.mOutputs, nullptr);
    // The output pointers are the host's own buffers, so the engine writes into them without a
    // copy in between. The refused bus of the block before leaves nothing behind.
    EXPECT_EQ(mRecord.mOutputs[1], host.mBuffers[1].data());
    EXPECT_EQ(mRecord.mFrames, 64);
}

TEST_F(ExchangeBlock, SlotIndexBeyondTheSetsTouchesNothing)
{
    LogCapture log;
    mRecord = Proc::MakeProcessData();
    EXPECT_FALSE(rig.mManager.SetUpVelmoraProcessData(host.mData, mRecord, 7, rig.Engines(), nullptr, true, mGate));
    EXPECT_EQ(mRecord.mParams, nullptr);
    EXPECT_FALSE(rig.mManager.TearDownVelmoraProcessData(mRecord, host.mData, 7, rig.Engines(), true));
    EXPECT_TRUE(log.Lines().empty()) << "the audio thread logs nothing";
    rig.mManager.ReportAudioThreadEvents();
    EXPECT_EQ(log.Count("process", CLog::kError, "the audio thread ID is wrong"), 1);
    // The refused setup and the refused teardown are the two events. They are counted on the audio
    // thread and written as one line with the total, not as one line each.
    EXPECT_EQ(log.Count("process", CLog::kError, "(2 times on the audio thread since the last report)"), 1);
}

TEST_F(ExchangeBlock, ABlockAllocatesAndLocksNothing)
{
    rig.mController.mProcessCalled = true;
    auto& midi = rig.mController.mMidi;
    ASSERT_TRUE(midi.SetMIDICCAssigned(static_cast<int32_t>(ExchangeRig::Id(0, 5)), 7, 0, false, false));
    rig.mManager.ResizeSampleBuffers(0, 1, 44100.0f);
    std::vector<float> feedback(64, 0.5f);
    float* feedbackPointer = feedback.data();
    // Parameter i gets the value i x 0.25, so parameter 3 reports 0.75. That is the edit looked
    // for at the end, and it can be compared exactly because a float holds 0.75 without rounding.
    std::array<Proc::ParameterPacket, 4> engineOut{};
    for (int i = 0; i < 4; ++i)
        engineOut[static_cast<std::size_t>(i)] = Proc::ParameterPacket{i, i, 0.25f * static_cast<float>(i)};
    std::array<Proc::VelmoraMIDIPacket, 2> engineMidi{Proc::VelmoraMIDIPacket{0x90, 60, 100, 0, 0, 3},
                                                      Proc::VelmoraMIDIPacket{0x80, 61, 0, 0, 5, 3}};

    char engineBytes[16] = {1, 2, 3};
    Proc::DataPacket engineData{11, sizeof(engineBytes), engineBytes};

    const uint32_t soundsOff = rig.Named(0, "VST3_CtrlAllSoundsOff");
    auto block = [&](int round) {
        host.Clear();
        host.Point(ExchangeRig::Id(0, 1), round % 64, 0.5);
        host.Point(rig.mCcBase + 7, 3, 0.25);
        host.Point(soundsOff, 9, 1.0);
        // A note is released ten rounds after it was struck: round 3 starts note 43, and round 13
        // stops it, since 40 + (13 + 10) % 20 = 43.
        host.NoteOn(0, static_cast<int16_t>(40 + round % 20), 0.8f, 4);
        host.NoteOff(0, static_cast<int16_t>(40 + (round + 10) % 20), 6);
        uint32_t gate = 0;
        Proc::VelmoraProcessData record = Proc::MakeProcessData();
        rig.mManager.SetUpVelmoraProcessData(host.mData, record, 0, rig.Engines(), rig.mHandlers[0].get(), true, gate);
        // What an engine leaves in the record after its block.
        record.mOutParams = engineOut.data();
        record.mOutParamCount = 4;
        std::memcpy(record.mMidiOut, engineMidi.data(), sizeof(engineMidi));
        record.mMidiOutCount = 2;
        record.mFeedbacks = &feedbackPointer;
        record.mFeedbacksNb = 1;
        record.mOutData = &engineData;
        record.mOutDataCount = 1;
        rig.mManager.TearDownVelmoraProcessData(record, host.mData, 0, rig.Engines(), true);
        return record.mParamCount;
    };
    // A part row: a transposed keyboard note and host notes routed by the part settings, a data
    // block handed to the engine and given back, and the echo of the keys.
    rig.SetPart(1, 24, 100, 0, 3, 1);
    const uint32_t blob = rig.Named(1, "Blob");
    const uint32_t partKey = rig.Named(1, "KeyboardNote50");
    auto partBlock = [&](int round) {
        host.Clear();
        host.NoteOn(0, static_cast<int16_t>(30 + round % 40), 0.5f, 2);
        host.NoteOff(0, static_cast<int16_t>(30 + (round + 20) % 40), 7);
        uint32_t gate = 0;
        Proc::VelmoraProcessData record = Proc::MakeProcessData();
        rig.mManager.SetUpVelmoraProcessData(host.mData, record, 1, rig.Engines(), rig.mHandlers[1].get(), true, gate);
        rig.mManager.TearDownVelmoraProcessData(record, host.mData, 1, rig.Engines(), true);
        return record.mDataCount + record.mMidiCount;
    };
    // What the editor sends between blocks, off the counted audio side.
    auto editor = [&](int round) {
        // Copying the data block for the queue needs memory, so this push has to stay outside the
        // counted scope.
        const char bytes[8] = {static_cast<char>(round)};
        ASSERT_TRUE(rig.mManager.PushParamDataFromProcessorNotify(blob, bytes, sizeof(bytes), rig.Engines()));
        // Even rounds press the key and odd rounds release it, so the part's echo has both kinds
        // of event to carry.
        Push(partKey, round % 2 == 0 ? 0.75f : 0.0f);
    };
    // Warm up, and keep the queues from filling: the timer drains between blocks.
    ASSERT_GE(block(0), 3u);
    editor(0);
    partBlock(0);
    rig.mManager.timerCallback();
    Push(ExchangeRig::Id(1, 2), 0.5f);
    for (int round = 1; round < 20; ++round)
    {
        editor(round);
        std::size_t allocations = 0;
        std::size_t locks = 0;
        {
            // The counters live in this inner scope and their totals are read before it ends. Test
            // messages and the timer's freeing of data copies happen after it and so do not add to
            // the counts.
            LockCounter lockCounter;
            AllocationCounter counter;
            block(round);
            partBlock(round);
            allocations = counter.Count();
            locks = lockCounter.Count();
        }
        EXPECT_EQ(allocations, 0u) << "block " << round;
        EXPECT_EQ(locks, 0u) << "block " << round;
        // Without this tick in every round, returned data and engine output would pile up in their
        // queues from block to block.
        rig.mManager.timerCallback();
    }
    // The engine's values, data and the part's echo did arrive, as engine-reported edits.
    bool sawValue = false;
    bool sawData = false;
    bool sawPartKey = false;
    for (const auto& edit : rig.mController.Edits())
    {
        sawValue = sawValue || (edit.mSource == 3 && edit.mId == ExchangeRig::Id(0, 3) && edit.mValue == 0.75f);
        sawData = sawData || (edit.mId == rig.Named(0, "Blob") && edit.mBytes.size() == sizeof(engineBytes));
        // The echo is 95/127 and not the 0.75 that was pushed, because the key travels as a 7-bit
        // velocity: 0.75 x 127 = 95.25 is kept as 95.
        sawPartKey = sawPartKey || (edit.mId == partKey && edit.mValue == 95.0f / 127.0f);
    }
    EXPECT_TRUE(sawValue);
    EXPECT_TRUE(sawData);
    EXPECT_TRUE(sawPartKey);
    EXPECT_TRUE(rig.mManager.GetQueues().Set(1).mMessageInputQueue.Empty()) << "every data block was taken";
}
}
