// The controller's side of engine swaps and fades around the slot mixer: a fade asked for from
// another thread, a live swap of slot 0's engine from request to unloading, switching processing
// off in the middle of one, and swaps requested and unloaded on another thread while the audio
// thread plays (run under ThreadSanitizer too).
#include "ProcessorRegistryGuard.h"
#include "MixerTestRig.h"

#include "wrapperlib/src/VST3/BaseController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace SolvaneTest;
using Steinberg::kResultOk;

namespace
{
class SwapController : public BaseController
{
public:
    using BaseController::GetSlotSwitchState;
    using BaseController::ReplaceEngineHost;
};

// A controller (never initialised) over an engine manager of three slots, the exchange and the
// mixer, with level engines placed in the slots as the preset loader would place them.
class SwapRig
{
public:
    explicit SwapRig(double rate = 48000.0)
    {
        ProcessorDescriptors::DestroyInstance();
        for (uint32_t k = 0; k < 2; ++k)
            ProcessorDescriptors::GetInstance()->AddDescriptor("/nonexistent/engine" + std::to_string(k) + ".so",
                                                              "Engine" + std::to_string(k), k == 0);
        mController = new SwapController;
        auto manager = std::make_unique<PlugInsManager>();
        EXPECT_TRUE(manager->Init(mController));
        manager->SetSmoothTransition(true);
        auto data = std::make_unique<ProcessDataManager>();
        data->SetUp(&mExchange.mController);
        for (uint32_t slot = 0; slot < 3; ++slot)
            data->SetUpSlot(slot);
        for (uint32_t part : {1u, 2u})
            mExchange.SetPart(part, 0, 127, 0, 0, 0);
        mManager = manager.get();
        auto mixer = std::make_unique<PlugInsMixer>(*manager, *data);
        mController->ReplaceEngineHost(std::move(manager), std::move(data), std::move(mixer));
        Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 512, rate};
        EXPECT_EQ(mController->setupProcessing(setup), kResultOk);
        EXPECT_EQ(mController->setActive(true), kResultOk);
        mBlock.mData.inputEvents = &mEvents;
    }
    ~SwapRig()
    {
        mController->setActive(false);
        mController->release();
        ProcessorDescriptors::DestroyInstance();
    }

    LevelHandler& Put(uint32_t slot, float level, bool prepared)
    {
        auto handler = std::make_unique<LevelHandler>(level);
        LevelHandler& ref = *handler;
        auto& list = prepared ? mManager->GetSecondPluginSlots() : mManager->GetPluginSlots();
        list[slot].mHandler = std::move(handler);
        list[slot].mProcessorId = 0;
        return ref;
    }

    // What the preset loader does once the prepared engine is in place.
    void RequestSwap(uint32_t slot, int32_t instrument)
    {
        BaseController::SlotData& data = mController->GetSlot(slot);
        data.mNextInstrument = instrument;
        data.mSwapState.exchange(BaseController::kSwapRequested);
    }

    void Note(bool on, int offset = 0)
    {
        Steinberg::Vst::Event e{};
        e.type = on ? Steinberg::Vst::Event::kNoteOnEvent : Steinberg::Vst::Event::kNoteOffEvent;
        e.sampleOffset = offset;
        e.noteOn.pitch = 60;
        e.noteOn.velocity = 0.8f;
        e.noteOn.noteId = -1;
        mEvents.addEvent(e);
    }

    // One block; its left channel's first and last samples.
    std::pair<float, float> Block()
    {
        mBlock.Refill();
        EXPECT_EQ(mController->process(mBlock.mData), kResultOk);
        mEvents.clear();
        return {mBlock.mLeft.front(), mBlock.mLeft.back()};
    }

    int32_t Swap(uint32_t slot) const { return mController->GetSlot(slot).mSwapState.load(); }
    int32_t Fade(uint32_t slot) const { return mController->GetSlot(slot).mFadeState.load(); }
    const SlotSwitchState& State() const { return mController->GetSlotSwitchState(); }

    SolvaneTest::ProcessorRegistryGuard mRegistryGuard;
    ExchangeRig mExchange;
    SwapController* mController = nullptr;
    PlugInsManager* mManager = nullptr;
    EventList mEvents{16};
    StereoHostBlock mBlock{64};
};
}

TEST(ControllerSlotSwap, AFadeAskedForElsewhereRampsToSilenceInFiveMilliseconds)
{
    for (double rate : {44100.0, 48000.0, 96000.0})
    {
        SCOPED_TRACE(rate);
        SwapRig rig(rate);
        rig.Put(0, 0.5f, false);
        ASSERT_EQ(rig.Block().first, 0.5f);

        rig.mController->GetSlot(0).mFadeState.exchange(BaseController::kFadeFadingOut);
        const double length = rate / 200.0; // samples from full level to silence
        std::vector<float> heard;
        while (heard.size() < static_cast<std::size_t>(length) + 128)
        {
            rig.Block();
            heard.insert(heard.end(), rig.mBlock.mLeft.begin(), rig.mBlock.mLeft.end());
        }
        for (std::size_t n = 0; n < heard.size(); ++n)
            ASSERT_NEAR(heard[n], 0.5 * std::max(0.0, 1.0 - static_cast<double>(n) / length), 2e-6) << n;
        EXPECT_EQ(rig.Fade(0), BaseController::kFadeSilent);

        // The loader has done its work: the slot plays again at once.
        rig.mController->GetSlot(0).mFadeState.exchange(BaseController::kFadePlaying);
        EXPECT_EQ(rig.Block().first, 0.5f);
        EXPECT_EQ(rig.Block().second, 0.5f);
    }
}

TEST(ControllerSlotSwap, FadesEndAfterTheSamplesTheirRateGives)
{
    // 48 kHz: a fast fade is over after 240 samples.
    SwapRig rig(48000.0);
    EXPECT_FLOAT_EQ(rig.State().mStep[0], static_cast<float>(200.0 / 48000.0));
    EXPECT_FLOAT_EQ(rig.State().mStep[1], static_cast<float>(0.5 / 48000.0));
    EXPECT_NEAR(rig.State().mStep[0], 0.0041667f, 1e-7);
    EXPECT_NEAR(rig.State().mStep[1], 0.0000104f, 1e-7);
    rig.Put(0, 0.5f, false);
    rig.mController->GetSlot(0).mFadeState.exchange(BaseController::kFadeFadingOut);
    int samples = 0;
    while (rig.Fade(0) != BaseController::kFadeSilent && samples < 100000)
    {
        rig.Block();
        samples += 64;
    }
    EXPECT_EQ(samples, 256) << "the first block of 64 that reaches 240 samples";
}

TEST(ControllerSlotSwap, ALiveSwapCrossesToThePreparedEngineAndUnloadsTheOldOne)
{
    SwapRig rig(48000.0);
    LevelHandler& old = rig.Put(0, 0.25f, false);
    LevelHandler& fresh = rig.Put(0, 0.5f, true);
    rig.mController->GetSlot(0).mCurrentInstrument = 6;
    ASSERT_EQ(rig.Block().first, 0.25f);

    rig.RequestSwap(0, 6);
    EXPECT_EQ(rig.Block().first, 0.25f) << "the old engine plays until the first note";
    EXPECT_EQ(rig.mManager->GetPluginSlots()[0].mHandler.get(), &fresh) << "the prepared engine was taken";
    EXPECT_EQ(rig.mManager->GetSecondPluginSlots()[0].mHandler.get(), &old);
    EXPECT_EQ(rig.Swap(0), BaseController::kSwapTaken);
    EXPECT_EQ(rig.State().mState[0], SlotSwitchState::kSwitching);
    // The empty part slots took their (empty) engines too; with nothing to fade they are done.
    for (uint32_t slot : {1u, 2u})
        EXPECT_EQ(rig.Swap(slot), BaseController::kSwapUnloading) << slot;
    EXPECT_EQ(rig.State().mMode, SlotSwitchState::kModeCrossOnNote) << "one slot of three held an instrument";
    EXPECT_EQ(rig.mController->GetSlot(0).mPreviousInstrument, 6);

    // The first note brings the new engine in; the old one is heard until its notes end.
    rig.Note(true);
    rig.Block();
    EXPECT_EQ(rig.State().mState[0], SlotSwitchState::kCrossing);
    EXPECT_EQ(rig.Block().first, 0.75f) << "both engines";
    rig.Note(false);
    rig.Block();

    // Then the old engine fades out over two seconds.
    int samples = 0;
    while (rig.Swap(0) == BaseController::kSwapTaken && samples < 200000)
    {
        rig.Block();
        samples += 64;
    }
    EXPECT_NEAR(samples, 96000, 128) << "a slow fade";
    for (uint32_t slot = 0; slot < 3; ++slot)
    {
        EXPECT_EQ(rig.Swap(slot), BaseController::kSwapUnloading) << slot;
        EXPECT_EQ(rig.State().mState[slot], SlotSwitchState::kNormal) << slot;
    }
    const auto heard = rig.Block();
    EXPECT_EQ(heard.first, 0.5f) << "only the new engine";
    EXPECT_EQ(heard.second, 0.5f);

    // On the message thread the old engine goes back to the cache, and the slots are idle.
    rig.mController->UnloadPendingSlots();
    for (uint32_t slot = 0; slot < 3; ++slot)
        EXPECT_EQ(rig.Swap(slot), BaseController::kSwapIdle) << slot;
    EXPECT_EQ(rig.mManager->GetSecondPluginSlots()[0].mHandler, nullptr);
    EXPECT_EQ(rig.mManager->GetPluginSlots()[0].mHandler.get(), &fresh);
    EXPECT_EQ(rig.Block().first, 0.5f);
}

TEST(ControllerSlotSwap, SwitchingProcessingOffLeavesEverySlotAbsentUntilTheNextSwap)
{
    SwapRig rig(48000.0);
    rig.Put(0, 0.25f, false);
    LevelHandler& fresh = rig.Put(0, 0.5f, true);
    rig.mController->GetSlot(0).mCurrentInstrument = 6;
    rig.RequestSwap(0, 6);
    rig.Block();
    rig.Note(true);
    rig.Block();
    ASSERT_EQ(rig.Block().first, 0.75f);

    ASSERT_EQ(rig.mController->setActive(false), kResultOk);
    for (uint32_t slot = 0; slot < 3; ++slot)
    {
        EXPECT_EQ(rig.State().mState[slot], SlotSwitchState::kNormal) << slot;
        EXPECT_EQ(rig.State().mDirection[slot], SlotSwitchState::kNoFade) << slot;
        EXPECT_EQ(rig.Fade(slot), BaseController::kFadePlaying) << slot;
        EXPECT_EQ(rig.Swap(slot), BaseController::kSwapUnloading) << slot;
    }
    ASSERT_EQ(rig.mController->setActive(true), kResultOk);
    EXPECT_EQ(rig.Block().first, 0.5f) << "the replaced engine is no longer heard";
    rig.mController->UnloadPendingSlots();
    EXPECT_EQ(rig.Swap(0), BaseController::kSwapIdle);
    EXPECT_EQ(rig.mManager->GetSecondPluginSlots()[0].mHandler, nullptr);
    EXPECT_EQ(rig.mManager->GetPluginSlots()[0].mHandler.get(), &fresh);
}

TEST(ControllerSlotSwap, ASlotBeingUnloadedIsSkippedWithoutWaiting)
{
    SwapRig rig(48000.0);
    rig.Put(0, 0.25f, false);
    LevelHandler& fresh = rig.Put(0, 0.5f, true);
    // The unloader holds the prepared engine's lock: the audio thread leaves the swap for later.
    rig.mManager->GetSecondSlotState(0).store(PlugInsManager::kSlotLocked);
    rig.RequestSwap(0, 6);
    EXPECT_EQ(rig.Block().first, 0.25f);
    EXPECT_EQ(rig.mManager->GetSecondPluginSlots()[0].mHandler.get(), &fresh) << "not taken while held";
    rig.mManager->GetSecondSlotState(0).store(PlugInsManager::kSlotIdle);
    rig.Block();
    EXPECT_EQ(rig.mManager->GetPluginSlots()[0].mHandler.get(), &fresh) << "taken once free";
}

TEST(ControllerSlotSwap, SwapsRequestedAndUnloadedOnAnotherThreadWhileTheAudioThreadPlays)
{
    SwapRig rig(48000.0);
    rig.Put(0, 0.25f, false);
    rig.mController->GetSlot(0).mCurrentInstrument = 6;
    constexpr int kSwaps = 6;
    std::atomic<bool> done{false};
    std::atomic<int> taken{0};

    // The preset loader's side: prepare an engine under the prepared record's lock, ask for the
    // swap, then unload what the swap leaves behind.
    std::thread loader([&] {
        for (int swap = 0; swap < kSwaps; ++swap)
        {
            std::atomic<int32_t>& lock = rig.mManager->GetSecondSlotState(0);
            for (;;)
            {
                int32_t idle = PlugInsManager::kSlotIdle;
                if (lock.compare_exchange_strong(idle, PlugInsManager::kSlotLocked))
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            auto& record = rig.mManager->GetSecondPluginSlots()[0];
            record.mHandler = std::make_unique<LevelHandler>(swap % 2 == 0 ? 0.5f : 0.25f);
            record.mProcessorId = 0;
            lock.store(PlugInsManager::kSlotIdle);
            rig.RequestSwap(0, 6);
            while (rig.Swap(0) != BaseController::kSwapIdle)
            {
                rig.mController->UnloadPendingSlots();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            taken.fetch_add(1);
        }
        done.store(true);
    });

    // The audio thread plays short notes all along, so that each crossing begins and ends (a
    // slow fade is 1,500 blocks of 64 frames at 48 kHz).
    int block = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!done.load() && std::chrono::steady_clock::now() < deadline)
    {
        if (block % 8 == 0)
            rig.Note(true);
        if (block % 8 == 2)
            rig.Note(false);
        rig.mBlock.Refill();
        EXPECT_EQ(rig.mController->process(rig.mBlock.mData), kResultOk);
        rig.mEvents.clear();
        ++block;
    }
    loader.join();
    EXPECT_EQ(taken.load(), kSwaps);
    EXPECT_EQ(rig.Swap(0), BaseController::kSwapIdle);
    EXPECT_NE(rig.mManager->GetPluginSlots()[0].mHandler, nullptr);
}
