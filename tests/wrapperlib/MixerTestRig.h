#pragma once

// The slot mixer over engines that each play one constant level (and, when they declare inputs,
// mix their inputs in), so that every sample of a mix tells which engines reached it. The
// exchange comes from the exchange tests' rig; the engine manager holds the engines in its
// slot lists as the controller would put them there.

#include "ProcessorRegistryGuard.h"
#include "ExchangeTestRig.h"
#include "HalfValuesOwner.h"
#include "StereoHostBlock.h"

#include "wrapperlib/src/VelmoraProcessor/PlugInsManager.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInsMixer.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"
#include "wrapperlib/src/VelmoraProcessor/SlotSwitchState.h"

#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace SolvaneTest
{
// An engine of generation 5 that writes its level plus the sum of its inputs to both outputs.
// It keeps what it saw of its last block in fixed storage (the audio path must not allocate),
// and can be held inside a block until released.
class LevelHandler : public PlugInHandler
{
public:
    explicit LevelHandler(float level, int32_t inputs = 0) : PlugInHandler("level", nullptr), mLevel(level)
    {
        mInfo = Proc::ProcessorInfo{0, 2, inputs, 0, 32, 5, 0, 0};
        mInitialized = true;
    }

    bool Process(Proc::VelmoraProcessData* data) override
    {
        while (mHold.load(std::memory_order_acquire))
            std::this_thread::yield();
        mSeenInputs = data->mInputsNb;
        for (int32_t c = 0; c < 4; ++c)
            mFirstInput[c] = c < data->mInputsNb && data->mInputs != nullptr ? data->mInputs[c][0] : -1.0f;
        mMidiCount = std::min<uint32_t>(data->mMidiCount, static_cast<uint32_t>(mMidi.size()));
        for (uint32_t i = 0; i < mMidiCount; ++i)
            mMidi[i] = data->mMidi[i];
        mTime = data->mTimeInfo;
        mSongPosition = data->mSongPosition;
        for (int32_t c = 0; c < data->mOutputsNb; ++c)
        {
            for (int32_t i = 0; i < data->mFrames; ++i)
            {
                float v = mLevel;
                for (int32_t k = 0; k < data->mInputsNb; ++k)
                    v += data->mInputs[k][i] * 0.5f; // each pair's two channels carry the part
                data->mOutputs[c][i] = v;
            }
        }
        mBlocks.fetch_add(1, std::memory_order_release);
        return true;
    }

    int Blocks() const { return mBlocks.load(std::memory_order_acquire); }

    float mLevel;
    std::atomic<bool> mHold{false};
    std::atomic<int> mBlocks{0};
    int32_t mSeenInputs = 0;
    std::array<float, 4> mFirstInput{};
    std::array<Proc::VelmoraMIDIPacket, 16> mMidi{};
    uint32_t mMidiCount = 0;
    Proc::TimeInfo mTime{};
    float mSongPosition = 0.0f;
};

// The engine manager with one or three slots (without loading any library), its exchange and
// the mixer over both.
class MixerRig
{
public:
    explicit MixerRig(uint32_t slots = 3)
    {
        ProcessorDescriptors::DestroyInstance();
        for (uint32_t k = 0; k < (slots == 1 ? 1u : 2u); ++k)
            ProcessorDescriptors::GetInstance()->AddDescriptor("/nonexistent/engine" + std::to_string(k) + ".so",
                                                              "Engine" + std::to_string(k), k == 0);
        mManager = std::make_unique<PlugInsManager>();
        EXPECT_TRUE(mManager->Init(&mOwner));
        for (uint32_t part : {1u, 2u})
            mExchange.SetPart(part, 0, 127, 0, 0, 0);
        mMixer = std::make_unique<PlugInsMixer>(*mManager, mExchange.mManager);
    }
    ~MixerRig()
    {
        mMixer.reset();
        mManager.reset();
        ProcessorDescriptors::DestroyInstance();
    }

    LevelHandler& Put(uint32_t slot, float level, bool second = false, int32_t inputs = 0)
    {
        auto handler = std::make_unique<LevelHandler>(level, inputs);
        LevelHandler& ref = *handler;
        auto& list = second ? mManager->GetSecondPluginSlots() : mManager->GetPluginSlots();
        list[slot].mHandler = std::move(handler);
        list[slot].mProcessorId = 7;
        return ref;
    }

    // A note from the controller's keyboard into the slot's queue set.
    void Note(uint32_t set, uint8_t status, uint8_t note, uint8_t velocity)
    {
        mExchange.mManager.GetQueues().Set(set).mMidiInputQueue.Push(
            Proc::VelmoraMIDIPacket{status, note, velocity, 0, 0, 3});
    }

    SolvaneTest::ProcessorRegistryGuard mRegistryGuard;
    SolvaneTest::HalfValuesOwner mOwner;
    ExchangeRig mExchange;
    std::unique_ptr<PlugInsManager> mManager;
    std::unique_ptr<PlugInsMixer> mMixer;
    SlotSwitchState mSwitch;
};
}
