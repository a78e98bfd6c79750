/*
 * Checks what passes between a VST3 plug-in and the AAX side: bus buffers, activation, restart
 * requests, parameter edits, state and program lookup. A test builds a DumpingHost, requires
 * Ready, and reads what the plug-in was given from the BlockDump that Block returns or from
 * mRecord. Traffic the other way starts with mEdit, mRestart or mRelayout, and its effect on the
 * AAX side is read from mOwner.mCalls. Requests made on another thread or inside a block take
 * effect at TimerWakeup, so the order of Block and TimerWakeup calls is part of what is tested.
 */
#include "DumpingHost.h"

#include "aaxmantle/src/vst3/AAXStateChunk.h"

#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace SolvaneTest;
using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// A channel the host's layout does not give: a buffer of the wrapper's, never a null pointer or
// one of the host's channels.
constexpr int kSpare = -1;

// One row of the binding table: the layout, channel mode and side-chain field to set up, then the
// buffers and silence flags expected for them.
struct BusCase
{
    int32_t layout;
    int32_t mode;
    // Null leaves the host without a side-chain field. Otherwise it points to a host input index,
    // where 0 means no side chain: the side0 row expects spare buffers although host input 0
    // exists.
    int32_t* side;
    // Per bus and channel: the host input/output index bound there, or kSpare.
    int in[2][2];
    // A deactivated bus needs entries too, since its channels are still expected to have buffers.
    int out[2][2];
    // One bit per channel, so 3 marks both channels of the stereo side chain as silent and 0 marks
    // neither.
    uint64_t inSilence[2];
};

// Compares addresses, not samples, so a copy of a host channel would fail. kSpare has to be
// handled first because it is negative and cannot index hostChannels.
void ExpectChannel(const DumpingHost& host, float* bound, int expected, float* const* hostChannels)
{
    if (expected == kSpare)
    {
        EXPECT_NE(bound, nullptr);
        EXPECT_FALSE(host.IsHostBuffer(bound));
    }
    else
        EXPECT_EQ(bound, hostChannels[expected]);
}

TEST(HostServices, BusesAreBoundByChannelModeAndSideChain)
{
    // The rows and mSideChainIndex hold just the addresses of these two, so they must outlive the
    // table and the hosts built from it.
    int32_t side0 = 0;
    int32_t side3 = 3;
    // Modes 1 and 2 give an output bus two host channels, so the effect's second bus starts at
    // host output 2. Mode 0 gives it one, so that bus takes host output 1 and its right channel is
    // spare. A connected side chain is a single host channel: index 3 is bound to both sides of
    // the stereo bus.
    const BusCase cases[] = {
        // Instrument: stereo main output, stereo stem output (deactivated), no audio input.
        {kInstrumentLayout, 1, nullptr, {}, {{0, 1}, {kSpare, kSpare}}, {}},
        {kInstrumentLayout, 2, nullptr, {}, {{0, 1}, {kSpare, kSpare}}, {}},
        {kInstrumentLayout, 0, nullptr, {}, {{0, kSpare}, {kSpare, kSpare}}, {}},
        // Effect: mono main input, stereo side chain, two stereo main outputs taken in turn.
        {kEffectLayout, 1, &side3, {{0, kSpare}, {3, 3}}, {{0, 1}, {2, 3}}, {0, 0}},
        {kEffectLayout, 2, &side0, {{0, kSpare}, {kSpare, kSpare}}, {{0, 1}, {2, 3}}, {0, 3}},
        {kEffectLayout, 0, nullptr, {{0, kSpare}, {kSpare, kSpare}}, {{0, kSpare}, {1, kSpare}}, {0, 3}},
    };
    for (const BusCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "layout " << c.layout << " mode " << c.mode);
        // The layout is set through the constructor's callback, which is why each row needs a host
        // of its own.
        DumpingHost host([&](DumpRecord& r) { r.mLayout = c.layout; });
        ASSERT_TRUE(host.Ready());
        host.mHost->GetLoader()->SetChannelMode(c.mode);
        EXPECT_EQ(host.mHost->GetChannelMode(), c.mode);
        host.mContext.mSideChainIndex = c.side;
        const BlockDump& block = host.Block();
        const bool effect = c.layout == kEffectLayout;
        // The bus counts are asserted, not just expected, because the loops below index the buses
        // by them.
        ASSERT_EQ(block.mNumInputs, effect ? 2 : 0);
        ASSERT_EQ(block.mNumOutputs, 2);
        EXPECT_TRUE(block.mHasInputEvents);
        EXPECT_EQ(block.mHasOutputEvents, effect);
        for (int b = 0; b < block.mNumInputs; ++b)
        {
            ASSERT_EQ(block.mInputs[b].mChannels, b == 0 ? 1 : 2);
            for (int ch = 0; ch < block.mInputs[b].mChannels; ++ch)
                ExpectChannel(host, block.mInputs[b].mBuffers[ch], c.in[b][ch], host.mInPtrs);
            EXPECT_EQ(block.mInputs[b].mSilence, c.inSilence[b]) << "input bus " << b;
        }
        for (int b = 0; b < 2; ++b)
        {
            ASSERT_EQ(block.mOutputs[b].mChannels, 2);
            for (int ch = 0; ch < 2; ++ch)
                ExpectChannel(host, block.mOutputs[b].mBuffers[ch], c.out[b][ch], host.mOutPtrs);
        }
        // Inputs nobody feeds read silence.
        if (effect && c.in[1][0] == kSpare)
        {
            // The silence flag alone is not enough: a plug-in may ignore it and read the samples,
            // so these must be zero as well.
            for (int i = 0; i < DumpingHost::kFrames; ++i)
                ASSERT_EQ(block.mInputs[1].mBuffers[0][i], 0.0f);
        }
    }
}

// Looks at the activation calls recorded while the host was being built, before any block has run.
// The vectors are compared whole, so an extra call or another order fails too.
TEST(HostServices, MainBusesAreActivatedAndDefaultActiveStemsDeactivated)
{
    DumpingHost host;
    ASSERT_TRUE(host.Ready());
    const DumpRecord& r = *host.mRecord;
    std::vector<std::tuple<int, int, int, bool>> seen;
    for (int i = 0; i < r.mActivationCount; ++i)
        seen.emplace_back(r.mActivations[i].mType, r.mActivations[i].mDirection, r.mActivations[i].mIndex,
                          r.mActivations[i].mState);
    const std::vector<std::tuple<int, int, int, bool>> expected = {{kAudio, kOutput, 0, true},
                                                                   {kAudio, kOutput, 1, false}};
    EXPECT_EQ(seen, expected);
}

// Changes the buses twice. The first request comes from outside a block and shows in the very next
// block without a wake-up; the second comes from inside one.
TEST(HostServices, ABusChangeRebuildsTheBlockLayout)
{
    DumpingHost host;
    ASSERT_TRUE(host.Ready());
    EXPECT_EQ(host.Block().mNumInputs, 0);
    // Forgets the calls made while the host was built, so that the count of 4 below belongs to the
    // rebuild alone.
    host.mRecord->mActivationCount = 0;
    EXPECT_EQ(host.mRelayout(kEffectLayout), kResultOk);
    const BlockDump& block = host.Block();
    EXPECT_EQ(block.mNumInputs, 2);
    EXPECT_TRUE(block.mHasOutputEvents);
    // The second main output starts at host channel 2 because the first has taken channels 0 and
    // 1.
    EXPECT_EQ(block.mOutputs[1].mBuffers[0], host.mOutPtrs[2]);
    EXPECT_EQ(host.mRecord->mActivationCount, 4); // both inputs, both main outputs

    // Asked from inside a block, the rebuild waits for the next wake-up instead of for itself.
    host.mRecord->mRelayoutDuringBlock = kInstrumentLayout;
    host.Block();
    EXPECT_EQ(host.mRecord->mRelayoutDuringBlockResult, kResultOk);
    host.mHost->TimerWakeup();
    const BlockDump& after = host.Block();
    EXPECT_EQ(after.mNumInputs, 0);
    EXPECT_FALSE(after.mHasOutputEvents);
}

// The plug-in may change its buses while the audio thread runs blocks: the rebuild waits for the
// running block, and blocks meanwhile are skipped, so none sees half-built buses.
TEST(HostServices, BusRebuildsWhileBlocksRunNeverMeetABlock)
{
    DumpingHost host;
    ASSERT_TRUE(host.Ready());
    std::atomic<bool> done{false};
    std::atomic<int> calls{0};
    // Plays the audio thread. It counts calls to Process, including those skipped during a
    // rebuild, so calls can exceed the plug-in's own mBlocks.
    std::thread audio([&] {
        while (!done.load())
        {
            host.mHost->Process(host.mContext);
            ++calls;
        }
    });
    // Rebuilds start once blocks run, and go on until blocks have run among them.
    while (calls.load() == 0)
        std::this_thread::yield();
    int32_t layout = kInstrumentLayout;
    // Both conditions must be met to stop: at least 100 rebuilds and at least 200 calls to
    // Process. A slow audio thread therefore prolongs the loop instead of weakening the test.
    for (int i = 0; i < 100 || calls.load() < 200; ++i)
    {
        // Even rounds ask for the effect layout and odd ones for the instrument, so every request
        // is a real change, the first included.
        layout = i % 2 == 0 ? kEffectLayout : kInstrumentLayout;
        ASSERT_EQ(host.mRelayout(layout), kResultOk);
    }
    done.store(true);
    // The record is written from the audio thread while it runs, so it is read after the join.
    audio.join();
    EXPECT_GT(host.mRecord->mBlocks, 0);
    EXPECT_EQ(host.mRecord->mNullChannelBlocks, 0);
    EXPECT_EQ(host.Block().mNumInputs, layout == kEffectLayout ? 2 : 0);
}

// A request is answered with kResultOk as soon as one of its flags is handled: kReloadComponent
// alone gives kResultFalse, but together with kLatencyChanged it gives kResultOk.
TEST(HostServices, RestartFlagsAreAnsweredByWhatTheyHandle)
{
    DumpingHost host;
    ASSERT_TRUE(host.Ready());
    const struct
    {
        int32 flags;
        tresult result;
    } cases[] = {
        {0, kResultFalse},
        {kReloadComponent, kResultFalse},
        {kIoChanged, kResultOk},
        {kParamValuesChanged, kResultOk},
        {kLatencyChanged, kResultOk},
        {kParamTitlesChanged, kResultOk},
        {kMidiCCAssignmentChanged, kResultOk},
        {kReloadComponent | kLatencyChanged, kResultOk},
    };
    for (const auto& c : cases)
        EXPECT_EQ(host.mRestart(c.flags), c.result) << "flags " << c.flags;
    // Values changed: every parameter's value goes to its AAX parameter.
    host.mOwner.mCalls.clear();
    // Set on the controller directly, which by itself tells the wrapper nothing; the restart
    // request makes it read the values.
    host.mHost->GetLoader()->GetController()->setParamNormalized(2, 0.75);
    host.mRestart(kParamValuesChanged);
    // Eight parameters give eight calls in index order, so entry 2 belongs to parameter 2.
    ASSERT_EQ(host.mOwner.mCalls.size(), 8u);
    EXPECT_EQ(host.mOwner.mCalls[2], "set 2 0.750000");
    host.mOwner.mCalls.clear();
    host.mRestart(kParamTitlesChanged);
    EXPECT_EQ(host.mOwner.mCalls, std::vector<std::string>{"refresh"});
}

// On the test's own thread an edit reaches the AAX parameter at once, with no wake-up, and is also
// queued as a point at offset 0.
TEST(HostServices, AnEditInThePlugInReachesTheAAXParameterAndTheNextBlock)
{
    DumpingHost host;
    ASSERT_TRUE(host.Ready());
    ASSERT_EQ(host.mEdit(2, 0.25), kResultOk);
    const std::vector<std::string> expected = {"touch 2", "hold 2", "set 2 0.250000", "release 2", "forward 2"};
    EXPECT_EQ(host.mOwner.mCalls, expected);
    const BlockDump& block = host.Block();
    ASSERT_EQ(block.mPointCount, 1);
    EXPECT_EQ(block.mPoints[0].mId, 2u);
    EXPECT_EQ(block.mPoints[0].mOffset, 0);
    EXPECT_EQ(block.mPoints[0].mValue, 0.25);
}

TEST(HostServices, CallsFromThePluginsOwnThreadReachTheAAXSideAtTheTimerInOrder)
{
    DumpingHost host;
    ASSERT_TRUE(host.Ready());
    std::thread editor([&] {
        host.mEdit(2, 0.25);
        host.mRestart(kParamTitlesChanged);
        host.mEdit(4, 0.5);
    });
    // Joining first means that an empty call list below cannot be a matter of timing.
    editor.join();
    // Nothing reached the AAX side from the plug-in's thread; the block has the edits already.
    EXPECT_TRUE(host.mOwner.mCalls.empty());
    const BlockDump& block = host.Block();
    ASSERT_EQ(block.mPointCount, 2);
    EXPECT_EQ(block.mPoints[0].mId, 2u);
    EXPECT_EQ(block.mPoints[1].mId, 4u);
    EXPECT_EQ(block.mPoints[1].mValue, 0.5);

    host.mHost->TimerWakeup();
    // The refresh stays between the two edits, so edits and restart requests must keep one common
    // order.
    const std::vector<std::string> expected = {"touch 2", "hold 2",    "set 2 0.250000", "release 2", "forward 2",
                                               "refresh", "touch 4",   "hold 4",         "set 4 0.500000",
                                               "release 4", "forward 4"};
    EXPECT_EQ(host.mOwner.mCalls, expected);
    host.mOwner.mCalls.clear();
    host.mHost->TimerWakeup();
    EXPECT_TRUE(host.mOwner.mCalls.empty()) << "each call is made once";

    // Asked from inside a block: heard of at the timer too.
    host.mRecord->mRestartDuringBlock = kParamTitlesChanged | kParamValuesChanged;
    host.Block();
    EXPECT_TRUE(host.mOwner.mCalls.empty());
    host.mHost->TimerWakeup();
    ASSERT_FALSE(host.mOwner.mCalls.empty());
    // Parameter 0 was not edited in this test, so 0.5 is the value its controller already held.
    EXPECT_EQ(host.mOwner.mCalls[0], "set 0 0.500000") << "the values, then the titles";
    EXPECT_EQ(host.mOwner.mCalls.back(), "refresh");
}

// Both orders are tried on one host. The edit's 0.7 must win even when the host's 0.2 is queued
// after it, and the single point shows that the two are merged.
TEST(HostServices, AnEditWinsOverHostAutomationOfTheSameParameterInTheSameBlock)
{
    DumpingHost host;
    ASSERT_TRUE(host.Ready());
    for (const bool hostFirst : {true, false})
    {
        if (hostFirst)
            host.mHost->AddInputChangeForProcessing(0, 0.2);
        host.mEdit(0, 0.7);
        if (!hostFirst)
            host.mHost->AddInputChangeForProcessing(0, 0.2);
        const BlockDump& block = host.Block();
        ASSERT_EQ(block.mPointCount, 1) << hostFirst;
        EXPECT_EQ(block.mPoints[0].mValue, 0.7) << hostFirst;
    }
}

TEST(HostServices, ARestoredStateDropsQueuedChangesButKeepsTheBlocksMidi)
{
    DumpingHost host;
    ASSERT_TRUE(host.Ready());
    int32_t size = 0;
    // The first call passes no buffer and just asks for the size; the second fills a buffer of
    // that size.
    ASSERT_EQ(host.mHost->GetState(size, nullptr), AAX_SUCCESS);
    std::vector<char> chunk(static_cast<size_t>(size));
    ASSERT_EQ(host.mHost->GetState(size, chunk.data()), AAX_SUCCESS);
    host.mHost->AddInputChangeForProcessing(0, 0.9);
    ASSERT_EQ(host.mHost->SetState(static_cast<uint32_t>(chunk.size()), chunk.data()), AAX_SUCCESS);
    host.mMidi.Add(0xB0, 1, 127, 8);
    const BlockDump& block = host.Block();
    // Controller 1 belongs to parameter 1. A single point with that id shows that the change
    // queued for parameter 0 is gone while the MIDI message came through.
    ASSERT_EQ(block.mPointCount, 1);
    EXPECT_EQ(block.mPoints[0].mId, 1u);
    // Changes queued after the restore go through again.
    host.mHost->AddInputChangeForProcessing(0, 0.9);
    EXPECT_EQ(host.Block().mPointCount, 1);
    EXPECT_EQ(host.mRecord->mLast.mPoints[0].mId, 0u);
}

TEST(HostServices, ProgramChangeParametersFollowTheUnitOfEachChannel)
{
    DumpingHost host;
    ASSERT_TRUE(host.Ready());
    const CVST3Loader& loader = *host.mHost->GetLoader();
    for (int channel = 0; channel < 16; ++channel)
    {
        // Channels 0-7 play unit 1 (program list, parameter 5); 8 plays unit 2 (no list); 9-15 none.
        EXPECT_EQ(loader.GetProgramChangeParameter(channel), channel < 8 ? 5 : -1) << channel;
        // A step count of 4 means five programs, 0 to 4. Channels without a program parameter
        // report 0.
        EXPECT_EQ(loader.GetProgramChangeStepCount(channel), channel < 8 ? 4 : 0) << channel;
    }
    EXPECT_EQ(loader.GetProgramChangeParameter(16), -1);
    // VST3 numbers channel pressure 128 and pitch bend 129, after the 128 MIDI controllers.
    // Channel 16 is the first one out of range.
    EXPECT_EQ(loader.GetMidiControllerParameter(0, 128), 3);
    EXPECT_EQ(loader.GetMidiControllerParameter(15, 129), 4);
    EXPECT_EQ(loader.GetMidiControllerParameter(0, 130), -1);
    EXPECT_EQ(loader.GetMidiControllerParameter(16, 1), -1);
}
}
