// The engine host around the real engine library: the same events played in host blocks of any
// size give the same audio, and the audio path neither allocates nor locks.

#include "EngineHostTestSupport.h"
#include "EventList.h"
#include "HostBlockPlayer.h"

#include "common/AllocationCounter.h"
#include "engine/LockCounter.h"
#include "wrapperlib/src/VelmoraProcessor/LoadProcessorLibrary.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInHandler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

using namespace Velmora::Processor;
using namespace Velmora::WrapperLib;

namespace
{
constexpr float kRate = 48000.0f;
constexpr std::int64_t kFrames = 24000;

// Loads the library, then makes and sets up one handler on its processor factory. ok turns true
// only when each setup step succeeds, so test it before using handler, which stays null if the
// library gave no factories.
struct RealEngine
{
    explicit RealEngine(std::optional<std::uint32_t> fixed = std::nullopt)
    {
        factories = LoadProcessorLibrary(library, SOLVANE_PROCESSOR_LIBRARY);
        if (!factories)
            return;
        handler = std::make_unique<PlugInHandler>(FactoryText(factories.mProcessorFactory->mNameText),
                                                  factories.mProcessorFactory.get());
        const float rate = kRate;
        ok = handler->Initialize(nullptr, false) && handler->SetUpProcessing(&rate) && handler->SetHostBlockSize(fixed);
        // The engine's default program, applied as a host applies a program.
        if (ok)
            handler->GetProcessor()->SetState(nullptr, 0);
    }

    ~RealEngine()
    {
        // The handler was given a raw pointer to the factory, so it goes first, then the
        // factories; library, declared first, is destroyed last, after the objects that came from
        // it.
        handler.reset();
        factories = {};
    }

    SharedLibrary library;
    ProcessorFactories factories;
    std::unique_ptr<PlugInHandler> handler;
    bool ok = false;
};

std::vector<TimedEvent> Phrase()
{
    EventList events;
    std::string error;
    EXPECT_TRUE(events.Load(SOLVANE_FIXTURES_DIR "/engine-host/phrase.txt", error)) << error;
    return events.Sorted();
}

// Renders the phrase on a fresh engine, so no state carries over between block sizes. Returns an
// empty result if the engine can't be set up.
HostBlockPlayer::Result Render(std::int32_t block, std::optional<std::uint32_t> fixed = std::nullopt)
{
    RealEngine engine(fixed);
    EXPECT_TRUE(engine.ok);
    if (!engine.ok)
        return {};
    EXPECT_EQ(engine.handler->GetLatencySamples(), 32);
    HostBlockPlayer player(*engine.handler, kRate, 120.0f);
    // The player is told the delay that rebuffering adds, since it depends on the block setup
    // while callers compare renders frame by frame.
    HostBlockPlayer::Result result =
        player.Render(Phrase(), kFrames, block, engine.handler->GetRebufferizer().GetAddedLatency());
    EXPECT_TRUE(result.mOk) << result.mError;
    // The last steps of the phrase reached the engine.
    float cutoff = 0.0f;
    EXPECT_TRUE(engine.handler->GetParameter(*engine.handler->FindParameterIndex("CUTOFF_FILTER"), &cutoff));
    EXPECT_FLOAT_EQ(cutoff, 0.3f);
    return result;
}

// The first frame where two renders differ, or -1.
std::int64_t FirstDifference(const HostBlockPlayer::Result& a, const HostBlockPlayer::Result& b)
{
    // Renders of different length count as differing from the start. Two empty ones give -1, so
    // the caller has to check the reference's length itself.
    if (a.mLeft.size() != b.mLeft.size())
        return 0;
    // Bits are compared, not values: 0.0f and -0.0f differ, while two NaNs with the same bits
    // match.
    for (std::size_t i = 0; i < a.mLeft.size(); ++i)
        if (std::memcmp(&a.mLeft[i], &b.mLeft[i], sizeof(float)) != 0 ||
            std::memcmp(&a.mRight[i], &b.mRight[i], sizeof(float)) != 0)
            return static_cast<std::int64_t>(i);
    return -1;
}
}

TEST(EngineHost, TheSameEventsGiveTheSameAudioAtEveryHostBlockSize)
{
    const HostBlockPlayer::Result reference = Render(32);
    ASSERT_EQ(reference.mLeft.size(), static_cast<std::size_t>(kFrames));
    float peak = 0.0f;
    for (float s : reference.mLeft)
        peak = std::max(peak, std::fabs(s));
    ASSERT_GT(peak, 0.01f) << "the phrase must be heard for the comparison to mean anything";

    // 31 and 33 fall just beside the reference size of 32, so block edges drift against it; 4096
    // doesn't divide 24000 frames, and five whole blocks leave 3520.
    for (std::int32_t block : {1, 31, 33, 480, 4096})
    {
        SCOPED_TRACE(block);
        EXPECT_EQ(FirstDifference(reference, Render(block)), -1);
    }
    // A promised block size that is a whole number of engine blocks runs in place: no delay,
    // the same audio.
    EXPECT_EQ(FirstDifference(reference, Render(480, 480u)), -1);
}

TEST(EngineHost, TheAudioPathNeitherAllocatesNorLocks)
{
    RealEngine engine;
    ASSERT_TRUE(engine.ok);
    const std::uint32_t cutoff = *engine.handler->FindParameterIndex("CUTOFF_FILTER");
    for (std::int32_t frames : {1, 33, 512})
    {
        SCOPED_TRACE(frames);
        SolvaneTest::HostBlock block(frames);
        // The changes sit on the first and last frame of the block; with one frame both fall on
        // offset 0.
        block.mParams = {{static_cast<std::int32_t>(cutoff), 0, 0.2f},
                         {static_cast<std::int32_t>(cutoff), frames - 1, 0.8f}};
        // Key 60 is pressed, given pressure and released within the block, so each repeated call
        // begins with the key up.
        block.mMidi = {SolvaneTest::Midi(0x90, 60, 100, 0), SolvaneTest::Midi(0xA0, 60, 50, frames - 1),
                       SolvaneTest::Midi(0x80, 60, 0, frames - 1)};
        VelmoraProcessData& record = block.Record();
        // Four calls run before counting starts, which keeps first-use work out of the totals.
        for (int warm = 0; warm < 4; ++warm)
            ASSERT_TRUE(engine.handler->Process(&block.Record()));
        std::size_t allocations = 0;
        std::size_t locks = 0;
        {
            // Both counters live only in this scope and are read before it ends, so what the
            // checks below allocate or lock is left out.
            SolvaneTest::LockCounter lockCounter;
            SolvaneTest::AllocationCounter allocationCounter;
            for (int i = 0; i < 64; ++i)
            {
                // Empties the output list by hand for each call, so events from 64 calls can't add
                // up in the 256 slots.
                record.mMidiOutCount = 0;
                record.mMidiOut = block.mMidiOut.data();
                engine.handler->Process(&record);
            }
            allocations = allocationCounter.Count();
            locks = lockCounter.Count();
        }
        EXPECT_EQ(allocations, 0u);
        EXPECT_EQ(locks, 0u);
    }
}
