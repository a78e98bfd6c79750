/*
 * Feeds host blocks of many sizes through a PlugInHandler into a fake engine that works in blocks
 * of 32 frames, and compares what the engine was called with, and what came back, with values
 * worked out by hand. A HostBlock supplies the record for Process, the fake notes its calls, and
 * ByEngineBlock groups them so that a test can say which engine block received what. Gathered
 * frames and pending ramp ends live on between Process calls, so each table case starts with a new
 * Rig, while the host blocks within a case share one. The block size limits are tested on a bare
 * Rebufferizer instead.
 */
#include "EngineHostTestSupport.h"

#include "common/CoutCapture.h"
#include "common/LogCapture.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInHandler.h"
#include "wrapperlib/src/VelmoraProcessor/Rebufferizer.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Velmora::Processor;
using namespace Velmora::WrapperLib;
using SolvaneTest::ByEngineBlock;
using SolvaneTest::FakeEngineCall;
using SolvaneTest::FakeEngineLibrary;
using SolvaneTest::HostBlock;
using SolvaneTest::Midi;

namespace
{
// A generation-5 fake with 32-frame engine blocks behind a handler, set up at 48 kHz.
struct Rig
{
    // The settings are changed before the handler is made, so that set-up already sees them. A
    // constructor cannot use ASSERT, so the outcome goes to ok, which the tests check first.
    explicit Rig(void (*set)(SolvaneTest::FakeEngineSettings&) = nullptr)
    {
        if (set != nullptr)
            set(engine.Settings());
        handler = std::make_unique<PlugInHandler>("Fake", engine.Factory());
        const float rate = 48000.0f;
        // The && keeps SetUpProcessing from running on a handler that failed to initialize.
        ok = handler->Initialize(nullptr, false) && handler->SetUpProcessing(&rate);
        // Calls made during set-up are dropped, so the counts and block indices in the tests start
        // with the first processed block.
        engine.ClearCalls();
    }

    // Declared before the handler and therefore destroyed after it: the handler was built from
    // this library's factory.
    FakeEngineLibrary engine;
    std::unique_ptr<PlugInHandler> handler;
    bool ok = false;
};

// One host block of a ramp case. Each packet reads as parameter id, offset in the host block,
// value: {1, 63, 1.0f} sets parameter 1 to 1.0 at frame 63.
struct HostBlockSpec
{
    std::int32_t mFrames;
    std::vector<ParameterPacket> mParams;
};

// Sends the blocks in order through the same handler, so a ramp end left over from one reaches the
// next. A failed Process is reported with EXPECT, since ASSERT cannot be used in a function that
// returns a value.
std::vector<SolvaneTest::EngineBlockCalls> Play(Rig& rig, const std::vector<HostBlockSpec>& blocks)
{
    for (const HostBlockSpec& spec : blocks)
    {
        HostBlock block(spec.mFrames);
        block.mParams = spec.mParams;
        EXPECT_TRUE(rig.handler->Process(&block.Record()));
    }
    return ByEngineBlock(rig.engine.Calls());
}

using Values = std::vector<std::pair<std::int32_t, float>>;
}

// Host ramps as the engine receives them: one value per engine block, taken where its slice of
// the host block starts; late ramp ends wait for the next host block.
TEST(Rebufferizer, RampsAreSplitAtEngineBlockStarts)
{
    // mExpected has one entry for each engine block that ran. An empty entry demands that the
    // block received no value at all.
    struct Case
    {
        const char* mName;
        std::vector<HostBlockSpec> mBlocks;
        std::vector<Values> mExpected; // per engine block
    };
    // Value at frame 32 of a ramp from 0 at frame 0 to 1 at frame 63, about 0.508. Frame 32 is
    // where the second engine block starts.
    const float third = 32.0f / 63.0f;
    // In the pending-end case the 0.5 left from the first host block counts as lying one frame
    // before the second. The ramp to 1.0 at frame 63 thus spans 64 frames: frame 0 gives 0.5 +
    // 0.5/64 and frame 32 gives 0.5 + 0.5 * 33/64. In the short-block case the first engine block
    // takes 20 frames of one host block and 12 of the next, so it gets two values. The point at
    // offset 0 replaces the pending 0.95, which never arrives.
    const Case cases[] = {
        {"ramp over one block, end kept for the next",
         {{64, {{1, 0, 0.0f}, {1, 63, 1.0f}}}, {64, {}}},
         {{{1, 0.0f}}, {{1, third}}, {{1, 1.0f}}, {}}},
        {"three changes at offset 0 all arrive in order",
         {{64, {{2, 0, 0.1f}, {2, 0, 0.2f}, {2, 0, 0.3f}}}},
         {{{2, 0.1f}, {2, 0.2f}, {2, 0.3f}}, {}}},
        {"a single point ramps from the engine's own value",
         {{64, {{3, 16, 1.0f}}}, {64, {}}},
         {{{3, 0.5f}}, {{3, 1.0f}}, {}, {}}},
        {"the pending end starts the next block's ramp",
         {{64, {{1, 0, 0.0f}, {1, 63, 0.5f}}}, {64, {{1, 63, 1.0f}}}},
         {{{1, 0.0f}}, {{1, 0.5f * 32.0f / 63.0f}}, {{1, 0.5f + 0.5f / 64.0f}}, {{1, 0.5f + 0.5f / 64.0f * 33.0f}}}},
        {"two parameters keep their own runs",
         {{32, {{1, 0, 0.2f}, {4, 0, 0.7f}}}},
         {{{1, 0.2f}, {4, 0.7f}}}},
        {"short host blocks: each slice adds the value where it starts",
         {{20, {{1, 0, 0.0f}, {1, 19, 0.95f}}}, {20, {{1, 0, 1.0f}}}, {24, {}}},
         {{{1, 0.0f}, {1, 1.0f}}, {{1, 1.0f}}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // Only the single-point case uses parameter 3: its first engine block must get this 0.5,
        // and the one starting at frame 32, past the point at 16, the full 1.0.
        Rig rig([](auto& s) { s.mInitialValues[3] = 0.5f; });
        ASSERT_TRUE(rig.ok);
        const auto blocks = Play(rig, c.mBlocks);
        // Equal sizes are asserted first, here and for the values below, so that the indexing
        // stays in range.
        ASSERT_EQ(blocks.size(), c.mExpected.size());
        for (std::size_t b = 0; b < blocks.size(); ++b)
        {
            ASSERT_EQ(blocks[b].mParams.size(), c.mExpected[b].size()) << "engine block " << b;
            for (std::size_t i = 0; i < blocks[b].mParams.size(); ++i)
            {
                EXPECT_EQ(blocks[b].mParams[i].first, c.mExpected[b][i].first) << "engine block " << b;
                EXPECT_FLOAT_EQ(blocks[b].mParams[i].second, c.mExpected[b][i].second) << "engine block " << b;
            }
        }
    }
}

// MIDI lands in the engine block holding its frame, at the matching offset.
TEST(Rebufferizer, MidiIsSplitBySampleOffset)
{
    // The offset is counted from the start of the engine block, not of the host block.
    struct Expected
    {
        std::size_t mEngineBlock;
        std::int32_t mOffset;
        std::uint8_t mKey;
    };
    struct Case
    {
        const char* mName;
        std::vector<std::int32_t> mHostFrames;
        std::vector<std::vector<VelmoraMIDIPacket>> mMidi; // per host block
        std::vector<Expected> mExpected;
    };
    // With 32-frame engine blocks, offset 40 becomes block 1, offset 8. An offset of 70 in a host
    // block of 64 is held to frame 63, hence block 1, offset 31. In the gathered case the second
    // note lies at 20 + 15 = 35 in the stream, hence block 1, offset 3. Key 127 is the highest
    // that passes; 128 and above are dropped for note-on, note-off and key pressure alike.
    const Case cases[] = {
        {"within one host block", {64}, {{Midi(0x90, 60, 90, 5), Midi(0x90, 62, 90, 40)}}, {{0, 5, 60}, {1, 8, 62}}},
        {"beyond the host block goes to its last frame", {64}, {{Midi(0x80, 61, 0, 70)}}, {{1, 31, 61}}},
        {"beyond a short host block", {20, 20}, {{Midi(0x90, 64, 1, 25)}, {}}, {{0, 19, 64}}},
        {"gathered over short host blocks", {20, 20}, {{Midi(0x90, 60, 1, 15)}, {Midi(0x90, 61, 1, 15)}},
         {{0, 15, 60}, {1, 3, 61}}},
        {"after frames gathered before", {20, 20}, {{}, {Midi(0x90, 62, 1, 5)}}, {{0, 25, 62}}},
        {"keys outside MIDI are dropped", {32},
         {{Midi(0x90, 200, 90, 1), Midi(0x80, 128, 0, 2), Midi(0xA0, 255, 9, 3), Midi(0x90, 127, 90, 4)}},
         {{0, 4, 127}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        Rig rig;
        ASSERT_TRUE(rig.ok);
        for (std::size_t h = 0; h < c.mHostFrames.size(); ++h)
        {
            HostBlock block(c.mHostFrames[h]);
            block.mMidi = c.mMidi[h];
            ASSERT_TRUE(rig.handler->Process(&block.Record()));
        }
        // Complete the last engine block.
        HostBlock rest(32);
        // Two host blocks of 20 make 40 frames, enough for one engine block. The note at stream
        // frame 35 waits in the second, which runs only once these 32 frames bring the total to
        // 72.
        ASSERT_TRUE(rig.handler->Process(&rest.Record()));
        const auto blocks = ByEngineBlock(rig.engine.Calls());
        std::vector<Expected> got;
        for (std::size_t b = 0; b < blocks.size(); ++b)
            for (const FakeEngineCall& m : blocks[b].mMidi)
                got.push_back(Expected{b, m.mOffset, m.mData1});
        // A key that should have been dropped shows up here as a surplus event.
        ASSERT_EQ(got.size(), c.mExpected.size());
        for (std::size_t i = 0; i < got.size(); ++i)
        {
            EXPECT_EQ(got[i].mEngineBlock, c.mExpected[i].mEngineBlock) << i;
            EXPECT_EQ(got[i].mOffset, c.mExpected[i].mOffset) << i;
            EXPECT_EQ(got[i].mKey, c.mExpected[i].mKey) << i;
        }
    }
}

// The output stream stays continuous and exactly one engine block late (none in place),
// whatever the host block size; inputs are gathered the same way.
TEST(Rebufferizer, OutputIsContinuousAndOneEngineBlockLate)
{
    // mFixed is the host block size promised to the handler, empty when none is. mDelay is the
    // latency then expected in frames.
    struct Case
    {
        std::int32_t mHostFrames;
        std::optional<std::uint32_t> mFixed;
        bool mInput;
        std::int32_t mDelay;
    };
    // Only a promised size that is a multiple of 32 works in place: 64 with the promise has no
    // delay, 64 without it is 32 frames late like the odd sizes.
    const Case cases[] = {{32, {}, false, 32},  {20, {}, false, 32}, {1, {}, false, 32},  {33, {}, false, 32},
                          {64, 64u, false, 0},  {64, {}, false, 32}, {96, 96u, true, 0}, {20, {}, true, 32},
                          {4095, {}, false, 32}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mHostFrames << (c.mFixed ? " fixed" : "") << (c.mInput ? " input" : ""));
        const bool input = c.mInput;
        // A named function pointer, because a lambda and nullptr have no common type for the
        // conditional below.
        void (*withInput)(SolvaneTest::FakeEngineSettings&) = [](SolvaneTest::FakeEngineSettings& s) { s.mInputs = 1; };
        Rig rig(input ? withInput : nullptr);
        ASSERT_TRUE(rig.ok);
        ASSERT_TRUE(rig.handler->SetHostBlockSize(c.mFixed));
        EXPECT_EQ(rig.handler->GetRebufferizer().GetAddedLatency(), c.mDelay);
        // At least 160 frames and at least two host blocks: size 1 runs 160 blocks, size 33 runs
        // five, size 4095 runs two.
        const std::int64_t total = std::max<std::int64_t>(8 * 20, 2 * c.mHostFrames);
        std::int64_t frame = 0;
        std::vector<float> out;
        std::size_t hostBlocks = 0;
        while (frame < total)
        {
            HostBlock block(c.mHostFrames, 2, input ? 1 : 0);
            // Every input frame gets a value of its own, so a frame lost, repeated or moved shows
            // in the output.
            for (std::int32_t i = 0; i < c.mHostFrames; ++i)
                if (input)
                    block.mInputs[0][static_cast<std::size_t>(i)] = 1000.0f + static_cast<float>(frame + i);
            ASSERT_TRUE(rig.handler->Process(&block.Record()));
            out.insert(out.end(), block.mOutputs[0].begin(), block.mOutputs[0].end());
            frame += c.mHostFrames;
            ++hostBlocks;
            if (c.mHostFrames == 20 && hostBlocks == 1)
            {
                EXPECT_EQ(rig.engine.Count(FakeEngineCall::ProcessBlock), 0u); // the first engine block runs in the second
            }
        }
        for (std::int64_t t = 0; t < frame; ++t)
        {
            const std::int64_t source = t - c.mDelay;
            // Without an input the fake is expected to count its frames from 1, so its first frame
            // differs from the leading silence. With a delay of 32, frame 31 must be 0 and frame
            // 32 must be 1, or 1000 when the input is passed through.
            const float expected = source < 0 ? 0.0f : input ? 1000.0f + static_cast<float>(source) : static_cast<float>(source + 1);
            ASSERT_EQ(out[static_cast<std::size_t>(t)], expected) << "frame " << t;
        }
        // Only full engine blocks run: 165 frames give 5, and the 5 frames left over stay
        // gathered.
        EXPECT_EQ(rig.engine.Count(FakeEngineCall::ProcessBlock), static_cast<std::size_t>(frame / 32));
    }
}

TEST(Rebufferizer, RefusesHostBlocksItWasNotMadeFor)
{
    struct Case
    {
        const char* mName;
        std::int32_t mOutputs, mInputs, mFeedbacks;
        const char* mLine;
    };
    // The rig is set up for two outputs and no inputs or feedbacks, and each case exceeds one of
    // these. As the messages say, inputs and outputs may not be more than that, while the feedback
    // count has to be equal.
    const Case cases[] = {
        {"inputs", 2, 1, 0, "Data input (1) bigger than rebufferizer init (0)\n"},
        {"outputs", 3, 0, 0, "Data output (3) bigger than rebufferizer init (2)\n"},
        {"feedback", 2, 0, 1, "Data feedback (1) not equal to rebufferizer init (0)\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        Rig rig;
        ASSERT_TRUE(rig.ok);
        HostBlock block(64, c.mOutputs, c.mInputs);
        // A marker value: finding 7 afterwards shows that a refused block leaves the host's output
        // as it was, not silenced.
        for (auto& channel : block.mOutputs)
            std::fill(channel.begin(), channel.end(), 7.0f);
        std::vector<float> feedback(64);
        float* feedbackPointer = feedback.data();
        VelmoraProcessData& record = block.Record();
        record.mFeedbacks = &feedbackPointer;
        record.mFeedbacksNb = c.mFeedbacks;
        SolvaneTest::CoutCapture out;
        EXPECT_FALSE(rig.handler->Process(&record));
        EXPECT_EQ(out.Text(), c.mLine);
        EXPECT_EQ(rig.engine.Count(FakeEngineCall::ProcessBlock), 0u);
        EXPECT_EQ(block.mOutputs[0][10], 7.0f);
        // Nothing of the refused block may be gathered either, or the stream would be shifted for
        // the next one.
        EXPECT_EQ(rig.handler->GetRebufferizer().GetFillPosition(), 0u);
    }
}

TEST(Rebufferizer, BlockSizeLimits)
{
    SolvaneTest::LogCapture log;
    Rebufferizer rebufferizer;
    ProcessorInfo info{4, 2, 0, 0, 32, 5, 0, 0};
    ASSERT_TRUE(rebufferizer.Init(info));
    // The limit itself is refused: 4095 is the largest size accepted, as the last call shows. A
    // refused size leaves the old one, 32, in force.
    EXPECT_FALSE(rebufferizer.SetBlockSize(4096));
    EXPECT_EQ(log.Count("process", CLog::kError, "New buffer size (4096) is bigger than max allowed (4096)"), 1);
    EXPECT_EQ(rebufferizer.GetBlockSize(), 32);
    EXPECT_FALSE(rebufferizer.SetBlockSize(0));
    EXPECT_TRUE(rebufferizer.SetBlockSize(4095));
    EXPECT_EQ(rebufferizer.GetBlockSize(), 4095);
}

// A processor that writes its MIDI into the engine-block records is never asked for it; the host
// record holds what it wrote, counted from the start of the host block.
TEST(Rebufferizer, MidiWrittenIntoTheRecordIsCountedFromTheHostBlock)
{
    Rig rig([](auto& s) { s.mMidiOutputInRecord = 1; });
    ASSERT_TRUE(rig.ok);
    HostBlock block(64);
    block.mMidi = {Midi(0x90, 60, 90, 5), Midi(0x90, 62, 90, 40)};
    VelmoraProcessData& record = block.Record();
    // The second note reaches the engine in block 1 at offset 8, and is expected back at 32 + 8 =
    // 40.
    ASSERT_TRUE(rig.handler->Process(&record));
    ASSERT_EQ(record.mMidiOutCount, 2u);
    // The pointer must still be the host's own array, with the events copied into it.
    EXPECT_EQ(record.mMidiOut, block.mMidiOut.data());
    EXPECT_EQ(record.mMidiOut[0].mSampleOffset, 5);
    EXPECT_EQ(record.mMidiOut[1].mSampleOffset, 40);
    EXPECT_EQ(record.mMidiOut[1].mData1, 62);
    EXPECT_EQ(rig.engine.Count(FakeEngineCall::GetOutputMidiEvents), 0u);
}

// The tempo and song position an engine block sees are those of its first frame.
TEST(Rebufferizer, EngineBlocksSeeTheTimeOfTheirFirstFrame)
{
    Rig rig;
    ASSERT_TRUE(rig.ok);
    HostBlock block(96);
    VelmoraProcessData& record = block.Record();
    record.mTimeInfo.mSampleRate = 48000.0f;
    record.mTimeInfo.mTempo = 90.0f;
    record.mTimeInfo.mPlaying = 1;
    record.mSongPosition = 8.0f;
    ASSERT_TRUE(rig.handler->Process(&record));
    const auto blocks = rig.engine.Calls({FakeEngineCall::ProcessBlock});
    ASSERT_EQ(blocks.size(), 3u);
    // 90 beats per minute at 48 kHz are 0.00003125 beats per frame, or 0.001 per engine block. The
    // three blocks should thus see positions 8, 8.001 and 8.002.
    const float beatsPerFrame = (1.0f / 60.0f) / 48000.0f * 90.0f;
    for (std::size_t b = 0; b < 3; ++b)
    {
        EXPECT_EQ(blocks[b].mValue, 90.0f);
        EXPECT_EQ(blocks[b].mPlaying, 1);
        EXPECT_FLOAT_EQ(blocks[b].mSongPosition, 8.0f + static_cast<float>(32 * b) * beatsPerFrame);
    }
}
