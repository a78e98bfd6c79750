// A long host block cut into runs of at most 4,096 frames: which events and parameter points each
// run sees and at which offsets, ramps cut on their line, engine MIDI back at the block's offsets,
// the transport moved on per run, and silence flags folded over the runs.
#include "wrapperlib/src/VelmoraProcessor/HostBlockRuns.h"

#include "common/AllocationCounter.h"
#include "platform/vst3/EventList.h"
#include "platform/vst3/ParameterChanges.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using Velmora::WrapperLib::HostBlockRuns;

namespace
{
Event NoteAt(int32 offset, int16 pitch)
{
    Event e{};
    e.type = Event::kNoteOnEvent;
    e.sampleOffset = offset;
    e.noteOn.pitch = pitch;
    e.noteOn.velocity = 1.0f;
    return e;
}

// A host block with one stereo output. mData holds pointers to the members beside it, so a Block
// must stay where it was built: a copy would still point into the first one.
struct Block
{
    explicit Block(int32 frames) : mLeft(static_cast<std::size_t>(frames)), mRight(static_cast<std::size_t>(frames))
    {
        mBus.numChannels = 2;
        mBus.channelBuffers32 = mChannels;
        mData.numSamples = frames;
        mData.numOutputs = 1;
        mData.outputs = &mBus;
        mData.inputEvents = &mEvents;
        mData.outputEvents = &mOut;
        mData.inputParameterChanges = &mChanges;
        mData.processContext = &mContext;
    }

    std::vector<float> mLeft;
    std::vector<float> mRight;
    // Reads the addresses of both vectors, so they must be declared above it: members are
    // initialised in order of declaration. Resizing a vector later could leave its pointer stale.
    float* mChannels[2] = {mLeft.data(), mRight.data()};
    AudioBusBuffers mBus{};
    EventList mEvents{64};
    EventList mOut{64};
    ParameterChanges mChanges{8, 16};
    ProcessContext mContext{};
    ProcessData mData{};
};

using Points = std::vector<std::pair<int32, double>>;

// Walks the queues by id, so a test need not know at which index a run holds a parameter. One
// without a queue or without points gives an empty list, which is what the tests expect for a run
// it does not touch.
Points PointsOf(IParameterChanges& changes, ParamID id)
{
    Points points;
    for (int32 q = 0; q < changes.getParameterCount(); ++q)
    {
        IParamValueQueue* queue = changes.getParameterData(q);
        if (queue == nullptr || queue->getParameterId() != id)
            continue;
        for (int32 p = 0; p < queue->getPointCount(); ++p)
        {
            int32 offset = 0;
            ParamValue value = 0.0;
            EXPECT_EQ(queue->getPoint(p, offset, value), kResultOk);
            points.emplace_back(offset, value);
        }
    }
    return points;
}
}

TEST(HostBlockRuns, RunCountsAndBusLimits)
{
    // The count is the length over 4096, rounded up: 4096 frames still fit one run, and one more
    // frame starts a second.
    EXPECT_EQ(HostBlockRuns::RunCount(0), 0);
    EXPECT_EQ(HostBlockRuns::RunCount(1), 1);
    EXPECT_EQ(HostBlockRuns::RunCount(4096), 1);
    EXPECT_EQ(HostBlockRuns::RunCount(4097), 2);
    EXPECT_EQ(HostBlockRuns::RunCount(16384), 4);
    Block block(8192);
    EXPECT_TRUE(HostBlockRuns::Fits(block.mData));
    // Just the count is raised while the channel array keeps its two pointers, so the answer has
    // to come from the count, not from the buffers.
    block.mBus.numChannels = HostBlockRuns::kMaxChannels + 1;
    EXPECT_FALSE(HostBlockRuns::Fits(block.mData));
}

TEST(HostBlockRuns, EachRunSeesItsEventsAndBuffersAtItsOwnOffsets)
{
    Block block(10000);
    for (int32 offset : {-5, 0, 4095, 4096, 8191, 9999, 12000})
    {
        // -5 % 128 is -5 in C++, which is no valid pitch, so the negative offset takes 1.
        Event e = NoteAt(offset, static_cast<int16>(offset >= 0 ? offset % 128 : 1));
        block.mEvents.addEvent(e);
    }
    HostBlockRuns runs;
    // 10000 frames make runs of 4096, 4096 and 1808. Offsets lose run * 4096, so 9999 becomes 1807
    // in run 2. The event before the block stays at -5 in run 0. The one at 12000 goes to the last
    // run as 3808, past its 1808 frames and not clamped.
    struct Expected
    {
        int32 mFrames;
        std::vector<int32> mOffsets;
    } expected[] = {{4096, {-5, 0, 4095}}, {4096, {0, 4095}}, {1808, {1807, 3808}}};
    ASSERT_EQ(HostBlockRuns::RunCount(10000), 3);
    for (int32 run = 0; run < 3; ++run)
    {
        SCOPED_TRACE(run);
        std::size_t allocations = 0;
        ProcessData* made = nullptr;
        {
            // The counter has its own scope around MakeRun, because the vectors filled further
            // down do allocate.
            SolvaneTest::AllocationCounter counter;
            made = &runs.MakeRun(block.mData, run, 48000.0);
            allocations = counter.Count();
        }
        ProcessData& data = *made;
        EXPECT_EQ(allocations, 0u);
        EXPECT_EQ(data.numSamples, expected[run].mFrames);
        // The run points into the host's own buffers, so its output needs no copying back; run 2
        // starts at sample 8192.
        EXPECT_EQ(data.outputs[0].channelBuffers32[0], block.mLeft.data() + run * 4096);
        EXPECT_EQ(data.outputs[0].channelBuffers32[1], block.mRight.data() + run * 4096);
        std::vector<int32> offsets;
        for (int32 i = 0; i < data.inputEvents->getEventCount(); ++i)
        {
            Event e{};
            ASSERT_EQ(data.inputEvents->getEvent(i, e), kResultOk);
            offsets.push_back(e.sampleOffset);
        }
        EXPECT_EQ(offsets, expected[run].mOffsets);

        // What the engine sends to the host lands at the block's offset.
        Event out = NoteAt(17, 60);
        ASSERT_EQ(data.outputEvents->addEvent(out), kResultOk);
        Event back{};
        // Each run adds one event, so the run number is also its index in the host's list. Offset
        // 17 comes back as 17, 4113 and 8209.
        ASSERT_EQ(block.mOut.getEvent(run, back), kResultOk);
        EXPECT_EQ(back.sampleOffset, run * 4096 + 17);
    }
}

TEST(HostBlockRuns, ParameterPointsAndRampsAreCutOnTheirLine)
{
    Block block(12288);
    int32 index = 0;
    // A jump inside run 0; a ramp from 1000 (0.0) to 9192 (1.0) across runs 0, 1 and 2; a ramp
    // from the first frame of run 1 to a point past the block's end, which the last run takes.
    IParamValueQueue* jump = block.mChanges.addParameterData(1, index);
    jump->addPoint(99, 0.2, index);
    jump->addPoint(100, 0.9, index);
    IParamValueQueue* ramp = block.mChanges.addParameterData(2, index);
    ramp->addPoint(1000, 0.0, index);
    ramp->addPoint(9192, 1.0, index);
    IParamValueQueue* edge = block.mChanges.addParameterData(3, index);
    edge->addPoint(4096, 0.5, index);
    edge->addPoint(20000, 0.25, index);

    // Both lines are worked out in block frames, not run offsets. The ramp climbs by 1 over 9192 -
    // 1000 = 8192 frames; the other falls by 0.25 over 15904.
    const auto on = [](int32 frame) { return (frame - 1000) / 8192.0; };
    const auto edgeAt = [](int32 frame) { return 0.5 + (0.25 - 0.5) * (frame - 4096) / (20000.0 - 4096.0); };
    // Where a ramp crosses a cut, the earlier run gets a point at its last frame, 4095, and the
    // next one a point at 0, both on the line: 3095 / 8192, then 3096 / 8192. Without them a run
    // would lack the end or the start of its piece. The edge parameter is absent from run 0, as
    // its first point lies at 4096. Its end at 20000 becomes 11808 in run 2, past that run's
    // frames, with no cut point at 4095.
    struct Expected
    {
        Points mJump;
        Points mRamp;
        Points mEdge;
    } expected[] = {
        {{{99, 0.2}, {100, 0.9}}, {{1000, 0.0}, {4095, on(4095)}}, {}},
        {{}, {{0, on(4096)}, {4095, on(8191)}}, {{0, 0.5}, {4095, edgeAt(8191)}}},
        {{}, {{0, on(8192)}, {1000, 1.0}}, {{0, edgeAt(8192)}, {11808, 0.25}}},
    };
    const auto expectPoints = [](const Points& seen, const Points& wanted, const char* what) {
        // The ASSERT leaves just this lambda, which is enough to keep the loop from indexing past
        // a shorter list.
        ASSERT_EQ(seen.size(), wanted.size()) << what;
        for (std::size_t p = 0; p < seen.size(); ++p)
        {
            EXPECT_EQ(seen[p].first, wanted[p].first) << what << " point " << p;
            EXPECT_NEAR(seen[p].second, wanted[p].second, 1e-12) << what << " point " << p;
        }
    };
    HostBlockRuns runs;
    for (int32 run = 0; run < 3; ++run)
    {
        SCOPED_TRACE(run);
        std::size_t allocations = 0;
        ProcessData* made = nullptr;
        {
            SolvaneTest::AllocationCounter counter;
            made = &runs.MakeRun(block.mData, run, 48000.0);
            // Reading the views allocates nothing either.
            int32 offset = 0;
            ParamValue value = 0.0;
            for (int32 q = 0; q < made->inputParameterChanges->getParameterCount(); ++q)
                if (IParamValueQueue* queue = made->inputParameterChanges->getParameterData(q))
                    for (int32 p = 0; p < queue->getPointCount(); ++p)
                        queue->getPoint(p, offset, value);
            allocations = counter.Count();
        }
        // The views are read a second time here, after the count was taken, because PointsOf fills
        // vectors and so allocates.
        IParameterChanges& changes = *made->inputParameterChanges;
        const Points jumpPoints = PointsOf(changes, 1);
        const Points rampPoints = PointsOf(changes, 2);
        const Points edgePoints = PointsOf(changes, 3);
        EXPECT_EQ(allocations, 0u);
        expectPoints(jumpPoints, expected[run].mJump, "jump");
        expectPoints(rampPoints, expected[run].mRamp, "ramp");
        expectPoints(edgePoints, expected[run].mEdge, "edge");
    }
}

TEST(HostBlockRuns, APlayingTransportMovesOnPerRunAndAStoppedOneStays)
{
    Block block(8192);
    block.mContext.sampleRate = 48000.0;
    block.mContext.tempo = 120.0;
    block.mContext.projectTimeSamples = 1000;
    block.mContext.projectTimeMusic = 2.0;
    block.mContext.state = ProcessContext::kTempoValid | ProcessContext::kProjectTimeMusicValid;
    HostBlockRuns runs;
    // Run 1 starts 4096 frames in, so a position that moved without kPlaying would show; run 0
    // would look right either way.
    ProcessData& stopped = runs.MakeRun(block.mData, 1, 48000.0);
    EXPECT_EQ(stopped.processContext->projectTimeSamples, 1000);
    EXPECT_DOUBLE_EQ(stopped.processContext->projectTimeMusic, 2.0);

    block.mContext.state |= ProcessContext::kPlaying;
    ProcessData& first = runs.MakeRun(block.mData, 0, 48000.0);
    EXPECT_EQ(first.processContext->projectTimeSamples, 1000);
    ProcessData& second = runs.MakeRun(block.mData, 1, 48000.0);
    EXPECT_EQ(second.processContext->projectTimeSamples, 1000 + 4096);
    // 4,096 frames at 120 BPM and 48 kHz are 4096 / 24000 quarter notes.
    EXPECT_DOUBLE_EQ(second.processContext->projectTimeMusic, 2.0 + 4096.0 / 24000.0);
    EXPECT_EQ(block.mContext.projectTimeSamples, 1000) << "the host's context is left as it was";
}

TEST(HostBlockRuns, AChannelIsSilentOnlyWhenEveryRunWas)
{
    Block block(8192);
    HostBlockRuns runs;
    // Each bit stands for one channel, so 3 means both. A bit survives if both runs set it: 3 and
    // 1 leave 1, 0 and 3 leave 0.
    const std::pair<uint64, uint64> flags[] = {{3, 3}, {3, 1}, {0, 3}};
    const uint64 expected[] = {3, 1, 0};
    for (std::size_t c = 0; c < std::size(flags); ++c)
    {
        ProcessData& first = runs.MakeRun(block.mData, 0, 48000.0);
        first.outputs[0].silenceFlags = flags[c].first;
        // Folding run 0 must replace what the bus holds, not combine with it: the bus starts at 0,
        // and the first case still expects 3.
        runs.FoldSilenceFlags(block.mData, 0);
        ProcessData& second = runs.MakeRun(block.mData, 1, 48000.0);
        second.outputs[0].silenceFlags = flags[c].second;
        runs.FoldSilenceFlags(block.mData, 1);
        EXPECT_EQ(block.mBus.silenceFlags, expected[c]) << c;
    }
}
