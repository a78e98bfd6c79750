// The engine host's sample streams for the editor: handles checked before a stream is handed
// out, one reader per stream, the part's rendered output behind the engine's own channels, and
// an audio side that neither allocates nor waits while two readers drain and the rate changes.
#include "ExchangeTestRig.h"

#include "common/AllocationCounter.h"
#include "engine/LockCounter.h"
#include "vezivarozedora/src/Drawing/SampleHistoryBuffer.h"
#include "wrapperlib/src/VelmoraProcessor/SampleStreamHandle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
using namespace SolvaneTest;
using Velmora::VeziVarozedOra::SampleHistoryBuffer;

// Adds the calls the stream tests share to the exchange rig: resolving a handle from raw bytes,
// reaching a set's buffer directly, and running one block that feeds the buffers.
struct SampleStreams : ExchangeBlock
{
    // Passes the handle as a bare byte block with its length, which is how the manager takes it. A
    // size other than the handle's own lets a test present a value that is cut short or too long.
    SampleHistoryBuffer* Resolve(const SampleStreamHandle& handle, std::size_t size = sizeof(SampleStreamHandle))
    {
        // The extra byte keeps the vector from being empty at size 0, and the zero fill gives
        // bytes past the handle a defined value. For size 17, 18 bytes exist, the handle fills the
        // front and byte 17 reads as 0.
        std::vector<uint8_t> bytes(size + 1, 0);
        std::memcpy(bytes.data(), &handle, std::min(size, sizeof(handle)));
        return rig.mManager.ResolveSampleStream(bytes.data(), size);
    }
    // Returns a borrowed pointer, used to check identity: a resolved handle must give this very
    // object, not an equal one.
    SampleHistoryBuffer* Buffer(uint32_t set, std::size_t i)
    {
        return rig.mManager.GetQueues().Set(set).mSampleHistory[i].get();
    }
    // One block of the slot's first engine with the given output channels.
    void Block(uint32_t slot, std::vector<float*>& outputs, int frames, float** feedbacks = nullptr, int feedbackCount = 0)
    {
        // A fresh record for each block keeps the previous block's feedback pointers from carrying
        // over into a call that passes none.
        mRecord = Proc::MakeProcessData();
        mRecord.mOutputs = outputs.data();
        mRecord.mOutputsNb = static_cast<int32_t>(outputs.size());
        mRecord.mFrames = frames;
        mRecord.mFeedbacks = feedbacks;
        mRecord.mFeedbacksNb = feedbackCount;
        // The teardown is the step that copies the finished block's channels into the slot's
        // sample buffers, so the output arrays must already hold their samples here.
        rig.mManager.TearDownVelmoraProcessData(mRecord, host.mData, slot, rig.Engines(), true);
    }
};

TEST_F(SampleStreams, OnlyACurrentHandleOfAPublishedStreamResolves)
{
    rig.mManager.ResizeSampleBuffers(1, 2, 44100.0f);
    const SampleStreamHandle good = rig.mManager.MakeSampleStreamHandle(1, 1);
    EXPECT_NE(good.mGeneration, 0u);
    EXPECT_EQ(Resolve(good), Buffer(1, 1));
    EXPECT_EQ(rig.mManager.ResolveSampleStream(nullptr, 16), nullptr);

    // Rows differ from the good handle in their size, set, index or generation, so a refusal
    // points at the check that made it.
    struct Crafted
    {
        const char* mWhat;
        SampleStreamHandle mHandle;
        std::size_t mSize;
    } crafted[] = {
        {"short value", good, 8},
        {"long value", good, 17},
        {"spare set", {3, 0, good.mGeneration}, 16},
        {"no such slot", {99, 0, good.mGeneration}, 16},
        {"index past the published", {1, 2, good.mGeneration}, 16},
        {"huge index", {1, 0xFFFFFFFFu, good.mGeneration}, 16},
        {"generation 0 (a zero-filled default)", {1, 1, 0}, 16},
        {"a generation not made yet", {1, 1, good.mGeneration + 1}, 16},
        {"another slot's generation of an unpublished slot", {2, 0, good.mGeneration}, 16},
    };
    for (const Crafted& c : crafted)
        EXPECT_EQ(Resolve(c.mHandle, c.mSize), nullptr) << c.mWhat;
    // No handle at all for a stream that is not published.
    EXPECT_EQ(rig.mManager.MakeSampleStreamHandle(1, 5).mGeneration, 0u);
    EXPECT_EQ(rig.mManager.MakeSampleStreamHandle(7, 0).mGeneration, 0u);

    // A new count stales every handle; the buffers themselves live on for readers still holding them.
    SampleHistoryBuffer* held = Buffer(1, 1);
    // Going from two streams to one renews the generation, which is what makes the old handle
    // stale even for an index that existed before.
    rig.mManager.ResizeSampleBuffers(1, 1, 44100.0f);
    EXPECT_EQ(Resolve(good), nullptr);
    // The handle is built with the current generation, so it can be refused only for its index,
    // not for being stale.
    EXPECT_EQ(Resolve({1, 1, rig.mManager.MakeSampleStreamHandle(1, 0).mGeneration}), nullptr) << "index 1 is gone";
    EXPECT_EQ(Resolve(rig.mManager.MakeSampleStreamHandle(1, 0)), Buffer(1, 0));
    EXPECT_EQ(Buffer(1, 1), held);
    // The same count again (a new sample rate) keeps the handles.
    const SampleStreamHandle current = rig.mManager.MakeSampleStreamHandle(1, 0);
    // Only the rate differs, so the buffer is updated in place and a handle made before the call
    // still leads to it.
    rig.mManager.ResizeSampleBuffers(1, 1, 48000.0f);
    EXPECT_EQ(Resolve(current), Buffer(1, 0));
    EXPECT_EQ(Buffer(1, 0)->GetSampleRate(), 48000.0f);
}

TEST_F(SampleStreams, AStreamHasOneReader)
{
    // The two addresses serve as reader identities.
    int first = 0;
    int second = 0;
    EXPECT_TRUE(rig.mManager.ClaimSampleStream(0, 2, &first));
    EXPECT_TRUE(rig.mManager.ClaimSampleStream(0, 2, &first)) << "the same reader again";
    EXPECT_FALSE(rig.mManager.ClaimSampleStream(0, 2, &second));
    EXPECT_TRUE(rig.mManager.ClaimSampleStream(0, 3, &second)) << "another stream";
    EXPECT_TRUE(rig.mManager.ClaimSampleStream(1, 2, &second)) << "another slot";
    rig.mManager.ReleaseSampleStream(0, 2, &second); // not its reader: nothing changes
    EXPECT_FALSE(rig.mManager.ClaimSampleStream(0, 2, &second));
    // Only the holder's own release frees the stream, after which the reader refused above can
    // claim it.
    rig.mManager.ReleaseSampleStream(0, 2, &first);
    EXPECT_TRUE(rig.mManager.ClaimSampleStream(0, 2, &second));
}

TEST_F(SampleStreams, StreamsPastTheEnginesCarryTheRenderedOutputLeftAndRight)
{
    rig.mManager.ResizeSampleBuffers(0, 4, 44100.0f);
    std::vector<float> left(32, 0.25f), right(32, -0.5f), feedback(32, 0.75f);
    std::vector<float*> outputs{left.data(), right.data()};
    float* feedbacks[1] = {feedback.data()};
    Block(0, outputs, 32, feedbacks, 1);
    // One feedback channel takes stream 0. The streams after it alternate between the two outputs:
    // stream 1 is left (0.25), stream 2 right (-0.5), stream 3 left again (0.25).
    const float expected[4] = {0.75f, 0.25f, -0.5f, 0.25f};
    for (std::size_t i = 0; i < 4; ++i)
    {
        // The filler 9 occurs in no channel, so a sample that was not written would show. The read
        // asks for 64 and gets the 32 available, which also empties the stream for the mono block
        // below.
        std::vector<float> out(64, 9.0f);
        ASSERT_EQ(Buffer(0, i)->Read(out.data(), out.size()), 32u) << "stream " << i;
        EXPECT_EQ(out[0], expected[i]) << "stream " << i;
        EXPECT_EQ(out[31], expected[i]) << "stream " << i;
    }
    // A mono engine feeds every output stream from its one channel.
    std::vector<float*> mono{left.data()};
    // This block has no feedback channel either, so stream 0 now carries output too.
    Block(0, mono, 16);
    for (std::size_t i = 0; i < 4; ++i)
    {
        std::vector<float> out(64, 9.0f);
        ASSERT_EQ(Buffer(0, i)->Read(out.data(), out.size()), 16u) << "stream " << i;
        EXPECT_EQ(out[15], 0.25f);
    }
    // Nothing published: nothing written, nothing reported.
    rig.mManager.ResizeSampleBuffers(2, 0, 44100.0f);
    Block(2, outputs, 32);
    EXPECT_EQ(rig.mManager.GetSampleStreamCount(2), 0u);
}

TEST_F(SampleStreams, TheAudioSideNeitherAllocatesNorWaitsWhileTwoReadersDrainAndTheRateChanges)
{
    rig.mManager.ResizeSampleBuffers(0, 2, 44100.0f);
    // Both pointers are taken before the audio thread starts and stay valid through the later rate
    // change, because the stream count stays at two.
    SampleHistoryBuffer* scope = Buffer(0, 0);
    SampleHistoryBuffer* glScope = Buffer(0, 1);
    constexpr int kBlocks = 1000;
    constexpr int kFrames = 64;
    std::atomic<int> done{0};
    std::atomic<std::size_t> allocations{0};
    std::atomic<std::size_t> locks{0};
    std::atomic<int64_t> longestBlockNs{0};
    std::thread audio(
        [&]
        {
            std::vector<float> left(kFrames), right(kFrames);
            std::vector<float*> outputs{left.data(), right.data()};
            for (int i = 0; i < kFrames; ++i)
            {
                left[static_cast<std::size_t>(i)] = static_cast<float>(i) / kFrames;
                right[static_cast<std::size_t>(i)] = -left[static_cast<std::size_t>(i)];
            }
            // Runs outside the counters, so work done only on a first block is not counted. Its 64
            // frames still reach the streams, hence the extra block in the upper bound below.
            Block(0, outputs, kFrames); // warm-up
            for (int b = 0; b < kBlocks; ++b)
            {
                const auto start = std::chrono::steady_clock::now();
                {
                    // The counters live only around the block, which keeps the clock calls and the
                    // sleep out of their counts.
                    LockCounter lockCounter;
                    AllocationCounter counter;
                    Block(0, outputs, kFrames);
                    allocations += counter.Count();
                    locks += lockCounter.Count();
                }
                const auto took = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                      std::chrono::steady_clock::now() - start).count();
                // Only this thread writes the maximum, so a separate load and store lose no
                // update.
                if (took > longestBlockNs.load())
                    longestBlockNs = took;
                done = b + 1;
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        });
    std::vector<float> buffer(20000);
    std::size_t readScope = 0;
    std::size_t readGl = 0;
    bool changed = false;
    while (done.load() < kBlocks)
    {
        readScope += scope->ReadLocked(buffer.data(), buffer.size());
        readGl += glScope->ReadLocked(buffer.data(), buffer.size());
        if (!changed && done.load() >= kBlocks / 2)
        {
            // The change comes once, after at least 500 of the 1000 blocks, while the audio thread
            // is still running.
            rig.mManager.ResizeSampleBuffers(0, 2, 48000.0f);
            changed = true;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Joining first means the last two reads collect what was left after the final block, with no
    // writer running.
    audio.join();
    readScope += scope->ReadLocked(buffer.data(), buffer.size());
    readGl += glScope->ReadLocked(buffer.data(), buffer.size());
    EXPECT_TRUE(changed);
    EXPECT_EQ(allocations.load(), 0u);
    EXPECT_EQ(locks.load(), 0u);
    EXPECT_EQ(scope->GetSampleRate(), 48000.0f);
    // Blocks met a FIFO taken by a reader or being replaced are skipped, never waited for: most
    // arrive, and no block took anything near a reader's 1 ms sleep.
    EXPECT_GT(readScope, static_cast<std::size_t>(kBlocks * kFrames / 2));
    // The bounds are 32000 and 64064 frames: more than half of 1000 blocks of 64 must arrive, and
    // no more than those blocks plus the warm-up can.
    EXPECT_GT(readGl, static_cast<std::size_t>(kBlocks * kFrames / 2));
    EXPECT_LE(readScope, static_cast<std::size_t>((kBlocks + 1) * kFrames));
    EXPECT_LT(longestBlockNs.load(), 50'000'000) << "a block waited";
}
}
