// The slot mixer over the real engine library, loaded by the engine manager as the plug-in loads
// it: slots playing together sum to what each plays alone, on one thread or with the worker, and
// the worker stays race-free while the controller loads and unloads slots under it.

#include "ProcessorRegistryGuard.h"
#include "MixerTestRig.h"

#include "common/FlushDenormals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <string>
#include <thread>

#ifdef SOLVANE_PROCESSOR_LIBRARY

using namespace SolvaneTest;

namespace
{
constexpr float kRate = 48000.0f;
constexpr int32_t kBlock = 64;
const std::pair<const char*, float> kPatch[] = {
    {"NBR_VOICES", 1.0f}, {"CUTOFF_FILTER", 0.8f}, {"SUSTAIN_ENV_VCA", 0.8f},
    {"MIXER_OSCA", 0.8f}, {"MIXER_OSCB", 0.6f},    {"VOLUME_GENERAL", 0.4f},
};
// A chord per slot, apart so that each slot's share is plain.
const uint8_t kChords[3][3] = {{48, 52, 55}, {60, 64, 67}, {72, 76, 79}};

// The engine manager over the real library with 1 or 3 slots and engines in the first
// `engines` slots, the exchange and the mixer, set up for 48 kHz and 64-frame blocks.
class EngineMixer
{
public:
    EngineMixer(uint32_t slots, uint32_t engines)
    {
        ProcessorDescriptors::DestroyInstance();
        ProcessorDescriptors::GetInstance()->AddDescriptor(SOLVANE_PROCESSOR_LIBRARY, "Engine0", true);
        if (slots > 1)
            ProcessorDescriptors::GetInstance()->AddDescriptor(SOLVANE_PROCESSOR_LIBRARY, "Engine1", false);
        mManager = std::make_unique<PlugInsManager>();
        mOk = mManager->Init(&mOwner) && mManager->LoadPlugInsFactories();
        for (uint32_t slot = 1; slot < engines && mOk; ++slot)
            mOk = mManager->PutProcessorInstanceInSlot(1, slot, 0);
        for (uint32_t part : {1u, 2u})
            mExchange.SetPart(part, 0, 127, 0, 0, 0);
        mMixer = std::make_unique<PlugInsMixer>(*mManager, mExchange.mManager);
        mMixer->SetupProcessing(kRate, kBlock);
        for (uint32_t slot = 0; slot < engines && mOk; ++slot)
        {
            PlugInHandler* handler = mManager->GetPluginSlots()[slot].mHandler.get();
            mOk = handler != nullptr && handler->IsInitialized();
            if (!mOk)
                break;
            handler->GetProcessor()->SetState(nullptr, 0);
            for (const auto& [name, value] : kPatch)
                if (const auto index = handler->FindParameterIndex(name))
                    handler->SetParameter(*index, value);
        }
    }
    ~EngineMixer()
    {
        mMixer.reset();
        mManager.reset();
        ProcessorDescriptors::DestroyInstance();
    }

    void Chord(uint32_t slot)
    {
        for (uint8_t note : kChords[slot])
            mExchange.mManager.GetQueues().Set(slot).mMidiInputQueue.Push(
                Proc::VelmoraMIDIPacket{0x90, note, 100, 0, 0, 3});
    }

    // Both channels of `blocks` host blocks, one after the other.
    std::vector<float> Render(int blocks, bool multiCore)
    {
        FlushDenormals flush;
        mSwitch.mMultiCore = multiCore;
        std::vector<float> out;
        StereoHostBlock block(kBlock);
        for (int b = 0; b < blocks; ++b)
        {
            EXPECT_TRUE(mMixer->Process(block.mData, mSwitch));
            out.insert(out.end(), block.mLeft.begin(), block.mLeft.end());
            out.insert(out.end(), block.mRight.begin(), block.mRight.end());
        }
        return out;
    }

    SolvaneTest::ProcessorRegistryGuard mRegistryGuard;
    HalfValuesOwner mOwner;
    ExchangeRig mExchange;
    std::unique_ptr<PlugInsManager> mManager;
    std::unique_ptr<PlugInsMixer> mMixer;
    SlotSwitchState mSwitch;
    bool mOk = false;
};

double Energy(const std::vector<float>& v)
{
    double e = 0.0;
    for (float x : v)
        e += static_cast<double>(x) * x;
    return e;
}
}

TEST(PlugInsMixerEngine, SlotsTogetherSumToEachAlone)
{
    constexpr int kBlocks = 40;
    struct Case
    {
        uint32_t mSlots;   // of the manager
        uint32_t mEngines; // slots holding an engine
        bool mMultiCore;
    };
    for (const Case& c : {Case{1, 1, false}, Case{3, 2, false}, Case{3, 3, false}, Case{3, 3, true}})
    {
        const std::string name = std::to_string(c.mEngines) + " engines" + (c.mMultiCore ? ", worker" : "");
        std::vector<float> together;
        {
            EngineMixer mixer(c.mSlots, c.mEngines);
            ASSERT_TRUE(mixer.mOk) << name;
            mixer.mMixer->SetActive(true);
            EXPECT_EQ(mixer.mMixer->IsSlotThreadRunning(2), c.mEngines == 3) << name;
            for (uint32_t slot = 0; slot < c.mEngines; ++slot)
                mixer.Chord(slot);
            together = mixer.Render(kBlocks, c.mMultiCore);
            EXPECT_EQ(mixer.mMixer->GetWorkerClaimCount(), c.mMultiCore ? static_cast<uint64_t>(kBlocks) : 0u) << name;
            mixer.mMixer->SetActive(false);
        }
        std::vector<float> sum(together.size(), 0.0f);
        for (uint32_t slot = 0; slot < c.mEngines; ++slot)
        {
            EngineMixer mixer(c.mSlots, c.mEngines);
            ASSERT_TRUE(mixer.mOk) << name;
            mixer.Chord(slot);
            const std::vector<float> alone = mixer.Render(kBlocks, false);
            // Every slot is heard on its own.
            EXPECT_GT(Energy(alone), 1.0) << name << ", slot " << slot;
            for (std::size_t i = 0; i < sum.size(); ++i)
                sum[i] += alone[i];
        }
        double worst = 0.0;
        for (std::size_t i = 0; i < sum.size(); ++i)
            worst = std::max(worst, std::fabs(static_cast<double>(together[i]) - sum[i]));
        EXPECT_LT(worst, 1e-5) << name;
        EXPECT_GT(Energy(together), Energy(sum) * 0.999) << name;
    }
}

// Three slots under load while the controller takes slots away and gives them back, starting and
// stopping the worker underneath: no race (under the thread sanitizer), no block waits for the
// controller, and the output stays finite.
TEST(PlugInsMixerEngine, WorkerUnderLoadWhileSlotsChange)
{
    EngineMixer mixer(3, 3);
    ASSERT_TRUE(mixer.mOk);
    mixer.mMixer->SetActive(true);
    for (uint32_t slot = 0; slot < 3; ++slot)
        mixer.Chord(slot);
    mixer.mSwitch.mMultiCore = true;

    std::atomic<bool> stop{false};
    std::atomic<int> changesMade{0};
    auto controller = std::async(std::launch::async, [&] {
        while (!stop.load())
        {
            const uint32_t slot = 1 + static_cast<uint32_t>(changesMade.load() % 2);
            mixer.mMixer->ChangeSlotLocked(slot, [&] {
                // A part engine taken out and put back, as a preset load does.
                auto& record = mixer.mManager->GetPluginSlots()[slot];
                auto engine = std::move(record.mHandler);
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
                record.mHandler = std::move(engine);
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            changesMade.fetch_add(1);
        }
        return changesMade.load();
    });

    // Counted, not timed: a loaded machine (sanitizers, parallel tests) only makes it take longer.
    FlushDenormals flush;
    StereoHostBlock block(kBlock);
    bool finite = true;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int blocks = 0;
    while ((blocks < 200 || changesMade.load() < 20) && std::chrono::steady_clock::now() < giveUp)
    {
        EXPECT_TRUE(mixer.mMixer->Process(block.mData, mixer.mSwitch));
        for (float v : block.mLeft)
            finite = finite && std::isfinite(v);
        ++blocks;
    }
    stop.store(true);
    const int changes = controller.get();
    EXPECT_TRUE(finite);
    EXPECT_GE(changes, 20);
    EXPECT_GE(blocks, 200);
    // The worker rendered part of the time, and is back after the last unlock.
    EXPECT_GT(mixer.mMixer->GetWorkerJobCount(), 0u);
    EXPECT_TRUE(mixer.mMixer->IsSlotThreadRunning(2));
    mixer.mMixer->SetActive(false);
    EXPECT_FALSE(mixer.mMixer->IsSlotThreadRunning(2));
}

#endif
