/*
 * Drives PlugInsManager over small fake engine libraries and checks how engines move between the
 * slots, the second set of slots and the cache. A test calls Registry, then Init, then usually
 * LoadPlugInsFactories, which fills slot 0 and pre-creates cached engines within the limits set
 * before it. The fake libraries log the calls they receive in a control block, so a test can tell
 * a reused engine from a new one by comparing call counts before and after a step. The last test
 * shares a slot with a rendering thread through the slot's atomic state.
 */
#include "ProcessorRegistryGuard.h"
#include "FakeEngineLibrary.h"
#include "HalfValuesOwner.h"

#include "common/LogCapture.h"
#include "wrapperlib/src/VelmoraProcessor/MultiPlugInHandler.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInsManager.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Velmora::Processor;
using namespace Velmora::WrapperLib;
using SolvaneTest::FakeEngineCall;
using SolvaneTest::FakeEngineControl;
using SolvaneTest::LogCapture;

namespace
{
// The fake library's control block, reached through a holder of our own (the manager's holders
// share the loaded module).
struct Control
{
    explicit Control(const char* path)
    {
        // If loading or the lookup fails, mControl stays null. On success the settings and the
        // call log are reset, because the block lives in the loaded module and may still hold
        // values from an earlier user; mProcessorsAlive is left as it is.
        if (mLibrary.LoadLib(path))
            if (auto f = mLibrary.GetFunction<SolvaneTest::FakeEngineControlFunction>(SolvaneTest::kFakeEngineControlName))
                mControl = f();
        if (mControl != nullptr)
        {
            mControl->mSettings[0] = SolvaneTest::FakeEngineSettings{};
            mControl->mSettings[1] = SolvaneTest::FakeEngineSettings{};
            mControl->mCallCount = 0;
        }
    }
    // Counts logged calls of one kind since the log was last reset. Needs a non-null mControl. The
    // tests take one count before a step and one after, so only the difference matters.
    std::size_t Count(FakeEngineCall::Kind kind) const
    {
        std::size_t n = 0;
        for (std::uint32_t i = 0; i < mControl->LoggedCalls(); ++i)
            n += mControl->mCalls[i].mKind == kind ? 1 : 0;
        return n;
    }
    // Keeps the module loaded for as long as mControl points into it.
    SharedLibrary mLibrary;
    FakeEngineControl* mControl = nullptr;
};

// A registry of the given libraries (the first is the main instrument) and a manager over it.
class ManagerTest : public testing::Test
{
protected:
    // Declared first, so destroyed last, after the destructor body has dropped the registry and
    // the other members are gone.
    SolvaneTest::ProcessorRegistryGuard mRegistryGuard;
    // The manager goes before the registry it was built over. The body runs before any member is
    // destroyed, so the owner and both control blocks still exist while the engines are torn down.
    ~ManagerTest() override
    {
        manager.reset();
        ProcessorDescriptors::DestroyInstance();
    }

    void Registry(std::initializer_list<const char*> paths)
    {
        ProcessorDescriptors::DestroyInstance();
        int k = 0;
        for (const char* path : paths)
        {
            // The position in the list becomes the processor id the tests use: the first path is
            // "Engine0", id 0 and main instrument, the second is "Engine1", id 1.
            ProcessorDescriptors::GetInstance()->AddDescriptor(path, "Engine" + std::to_string(k), k == 0);
            ++k;
        }
        manager = std::make_unique<PlugInsManager>();
    }

    SolvaneTest::HalfValuesOwner owner;
    Control fake{SOLVANE_FAKE_ENGINE};
    Control pair{SOLVANE_FAKE_ENGINE_PAIR};
    std::unique_ptr<PlugInsManager> manager;
};
}

TEST_F(ManagerTest, OneProcessorGivesOneSlotAndRefusesOthers)
{
    Registry({SOLVANE_FAKE_ENGINE});
    ASSERT_TRUE(manager->Init(&owner));
    EXPECT_EQ(manager->GetSlotCount(), 1u);
    ASSERT_TRUE(manager->LoadPlugInsFactories());
    PlugInsManager::Plugin& slot0 = manager->GetPluginSlots()[0];
    ASSERT_NE(slot0.mHandler, nullptr);
    EXPECT_TRUE(slot0.mHandler->IsInitialized());
    EXPECT_EQ(slot0.mProcessorId, 0);
    // Set on a freshly filled slot, before anything has bound it.
    EXPECT_TRUE(slot0.mNeedsBinding);
    EXPECT_EQ(slot0.mAppliedSampleRate, 44100.0f);
    const PlugInHandler* engine = slot0.mHandler.get();

    struct Case
    {
        uint32_t mSlot;
        const char* mMessage;
    };
    for (const Case& c : {Case{1, "invalid processor slot id:1 (mPluginSlots Size:1)"},
                          Case{3, "invalid processor slot id:3"}})
    {
        // A new capture for each case, so the expected count of 1 covers that refusal alone.
        LogCapture log;
        EXPECT_FALSE(manager->PutProcessorInstanceInSlot(0, c.mSlot, 6));
        EXPECT_EQ(log.Count("process", CLog::kError, c.mMessage), 1) << c.mMessage;
        EXPECT_EQ(manager->GetPluginSlots()[0].mHandler.get(), engine);
    }
    // Loading again changes nothing.
    EXPECT_TRUE(manager->LoadPlugInsFactories());
    EXPECT_EQ(manager->GetPluginSlots()[0].mHandler.get(), engine);
    // A second Init finds the loaded processor already there.
    LogCapture log;
    EXPECT_FALSE(manager->Init(&owner));
    EXPECT_EQ(log.Count("description", CLog::kError, "twice the same "), 1);
}

TEST_F(ManagerTest, SlotsTakeEnginesOfEveryProcessor)
{
    Registry({SOLVANE_FAKE_ENGINE, SOLVANE_FAKE_ENGINE_PAIR, SOLVANE_FAKE_ENGINE_NONE});
    ASSERT_TRUE(manager->Init(&owner));
    EXPECT_EQ(manager->GetSlotCount(), 3u);
    {
        LogCapture log;
        // The library without a factory fails; the others work.
        EXPECT_FALSE(manager->LoadPlugInsFactories());
        EXPECT_EQ(log.Count("internal", CLog::kError, "could not load the engine "), 1);
        // Two different refusals: id 2 is registered but its library gave no factory, while id 5
        // lies beyond the three registered processors.
        EXPECT_FALSE(manager->PutProcessorInstanceInSlot(2, 2, 6));
        EXPECT_EQ(log.Count("process", CLog::kError, "invalid handler 2 for mPlugInFactories"), 1);
        EXPECT_FALSE(manager->PutProcessorInstanceInSlot(5, 2, 6));
        EXPECT_EQ(log.Count("process", CLog::kError, "invalid processorid 5 for mPlugInFactories"), 1);
    }
    ASSERT_NE(manager->GetPluginSlots()[0].mHandler, nullptr);

    ASSERT_TRUE(manager->PutProcessorInstanceInSlot(1, 1, 6));
    PlugInHandler* paired = manager->GetPluginSlots()[1].mHandler.get();
    ASSERT_NE(dynamic_cast<MultiPlugInHandler*>(paired), nullptr);
    EXPECT_EQ(pair.mControl->mProcessorsAlive, 2);

    // The same processor again only re-applies settings, and only changed ones.
    const std::size_t setUps = pair.Count(FakeEngineCall::SetUpProcessing);
    ASSERT_TRUE(manager->PutProcessorInstanceInSlot(1, 1, 6));
    EXPECT_EQ(manager->GetPluginSlots()[1].mHandler.get(), paired);
    EXPECT_EQ(pair.Count(FakeEngineCall::SetUpProcessing), setUps);
    // Setting the rate and block size does not reach the engine in this test until the next
    // placement. Both changes then cost one set-up per processor, hence 2 more calls for the pair
    // and not 4.
    manager->SetSampleRate(96000.0f);
    manager->SetHostBlockSize(64u);
    ASSERT_TRUE(manager->PutProcessorInstanceInSlot(1, 1, 6));
    EXPECT_EQ(pair.Count(FakeEngineCall::SetUpProcessing), setUps + 2); // both processors of the pair
    EXPECT_EQ(manager->GetPluginSlots()[1].mAppliedSampleRate, 96000.0f);
    EXPECT_EQ(manager->GetPluginSlots()[1].mAppliedHostBlockSize, 64u);
    EXPECT_EQ(paired->GetRebufferizer().GetFixedHostBlockSize(), 64u);

    // Emptied without an engine cache: not the main instrument's, so destroyed.
    ASSERT_TRUE(manager->PutProcessorInstanceInSlot(-1, 1, 6));
    EXPECT_EQ(manager->GetPluginSlots()[1].mHandler, nullptr);
    EXPECT_EQ(manager->GetPluginSlots()[1].mProcessorId, -1);
    // Shows that the pair was really destroyed and not merely moved out of the slot.
    EXPECT_EQ(pair.mControl->mProcessorsAlive, 0);
    EXPECT_TRUE(manager->GetCachedEngines().empty());

    // The main instrument's engine is always kept.
    ASSERT_TRUE(manager->PutProcessorInstanceInSlot(-1, 0, 6));
    ASSERT_EQ(manager->GetCachedEngines().size(), 1u);
    EXPECT_EQ(manager->GetCachedEngines().front().mProcessorId, 0);
    // And taken back from the cache.
    const std::size_t inits = fake.Count(FakeEngineCall::Init);
    // The engine left slot 0 and returns in slot 2, so a cached engine is not tied to its old
    // slot. An unchanged Init count proves that no new one was made.
    ASSERT_TRUE(manager->PutProcessorInstanceInSlot(0, 2, 6));
    EXPECT_EQ(fake.Count(FakeEngineCall::Init), inits);
    EXPECT_TRUE(manager->GetCachedEngines().empty());

    // Without an owner nothing is placed.
    PlugInsManager orphan;
    // Init accepts a null owner; the refusal comes only at placement. It also succeeds although
    // the other manager has loaded the same processors, so the duplicate check is per manager.
    ASSERT_TRUE(orphan.Init(nullptr));
    EXPECT_FALSE(orphan.PutProcessorInstanceInSlot(0, 0, 6));
}

TEST_F(ManagerTest, SwapExchangesFirstAndSecondEngines)
{
    Registry({SOLVANE_FAKE_ENGINE, SOLVANE_FAKE_ENGINE_PAIR});
    ASSERT_TRUE(manager->Init(&owner));
    ASSERT_TRUE(manager->LoadPlugInsFactories());
    PlugInHandler* first = manager->GetPluginSlots()[0].mHandler.get();
    // The second slot 0 starts empty, so the first swap leaves the primary slot without a handler.
    // The next swap brings the same object back.
    manager->SwapSlotEngine(0);
    EXPECT_EQ(manager->GetPluginSlots()[0].mHandler, nullptr);
    EXPECT_EQ(manager->GetSecondPluginSlots()[0].mHandler.get(), first);
    EXPECT_EQ(manager->GetSecondPluginSlots()[0].mProcessorId, 0);
    manager->SwapSlotEngine(0);
    EXPECT_EQ(manager->GetPluginSlots()[0].mHandler.get(), first);
}

// The cache's limits: eviction order, per-processor and total limits, pre-creation.
TEST_F(ManagerTest, CacheLimitsAndEvictionOrder)
{
    // Ids 0 and 2 share one library and therefore one call log. Id 1 has its own, which is why the
    // Init counts below are read from the pair.
    Registry({SOLVANE_FAKE_ENGINE, SOLVANE_FAKE_ENGINE_PAIR, SOLVANE_FAKE_ENGINE});
    ASSERT_TRUE(manager->Init(&owner));
    // Processor 1: one kept ready, at most 2; processor 2: at most 2; min above max is lowered.
    manager->SetEngineCacheLimits({{1, {1, 2}}, {2, {3, 2}}}, 5);
    ASSERT_TRUE(manager->LoadPlugInsFactories());
    EXPECT_EQ(manager->GetEngineCacheLimits().at(2).mMinCount, 2u);
    // Slot 0 holds the main engine; pre-created: one of 1, two of 2 (room 4).
    std::vector<int32_t> cached;
    for (const auto& p : manager->GetCachedEngines())
    {
        cached.push_back(p.mProcessorId);
        ASSERT_NE(p.mHandler, nullptr);
        EXPECT_TRUE(p.mHandler->IsInitialized());
        EXPECT_EQ(p.mAppliedSampleRate, 44100.0f);
    }
    EXPECT_EQ(cached, (std::vector<int32_t>{1, 2, 2}));

    // A later request takes the ready engine instead of making one.
    const std::size_t inits = pair.Count(FakeEngineCall::Init);
    ASSERT_TRUE(manager->PutProcessorInstanceInSlot(1, 1, 6));
    EXPECT_EQ(pair.Count(FakeEngineCall::Init), inits);
    // The cached engine is now in slot 1 and still counts, so CountEngines covers slots as well as
    // the cache.
    EXPECT_EQ(manager->CountEngines(1), 1u);

    // Processor 2 into slot 2 takes the oldest of its two.
    ASSERT_TRUE(manager->PutProcessorInstanceInSlot(2, 2, 6));
    EXPECT_EQ(manager->GetCachedEngines().size(), 1u);
    // Taking processor 1 out of slot 1: kept (1 of at most 2).
    ASSERT_TRUE(manager->PutProcessorInstanceInSlot(-1, 1, 6));
    EXPECT_EQ(manager->GetCachedEngines().back().mProcessorId, 1);
    // Neither cached engine's processor is above its minimum (2 of 2, 1 of 1): nothing can go.
    // With the minimums at 0, the oldest goes.
    EXPECT_FALSE(manager->EvictOneCachedEngine());
    // Processor 2 has one engine in slot 2 and one cached, processor 1 only a cached one. With
    // minimums of 0 both are candidates, so the front entry, 2, goes and 1 remains.
    manager->SetEngineCacheLimits({{1, {0, 2}}, {2, {0, 2}}}, 5);
    EXPECT_TRUE(manager->EvictOneCachedEngine());
    ASSERT_EQ(manager->GetCachedEngines().size(), 1u);
    EXPECT_EQ(manager->GetCachedEngines().front().mProcessorId, 1);

    // A total limit of 0 empties the cache.
    manager->SetEngineCacheLimits({}, 0);
    manager->InitEngineCache();
    EXPECT_TRUE(manager->GetCachedEngines().empty());
}

TEST_F(ManagerTest, PreCreationKeepsWithinRoomAndBounds)
{
    struct Case
    {
        const char* mName;
        EngineCache::LimitTable mLimits;
        uint32_t mTotal;
        std::size_t mCached;
    };
    // Slot 0's engine uses one place of the total. Total 1 leaves 0 places; total 2 leaves 1,
    // though the minimum asks for 2; total 3 leaves 2, but a minimum of 1 makes only one. With
    // everything at the largest uint32_t value, kMaxPreCreated is the bound.
    const Case cases[] = {
        {"no room beside the slots", {{1, {2, 2}}}, 1, 0},
        {"room for one", {{1, {2, 2}}}, 2, 1},
        {"no limit in all, min -1 bounded", {{1, {0xFFFFFFFFu, 0xFFFFFFFFu}}}, 0xFFFFFFFFu,
         PlugInsManager::kMaxPreCreated},
        {"min 1 already met by none", {{1, {1, 1}}}, 3, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        Registry({SOLVANE_FAKE_ENGINE, SOLVANE_FAKE_ENGINE_PAIR});
        ASSERT_TRUE(manager->Init(&owner));
        // Must come before LoadPlugInsFactories, which does the pre-creation checked here.
        manager->SetEngineCacheLimits(c.mLimits, c.mTotal);
        ASSERT_TRUE(manager->LoadPlugInsFactories());
        EXPECT_EQ(manager->GetCachedEngines().size(), c.mCached);
    }
}

// Engines made on background threads while the audio thread renders slot 0.
TEST_F(ManagerTest, PreCreationRunsBesideRendering)
{
    Registry({SOLVANE_FAKE_ENGINE, SOLVANE_FAKE_ENGINE_PAIR, SOLVANE_FAKE_ENGINE});
    ASSERT_TRUE(manager->Init(&owner));
    ASSERT_TRUE(manager->LoadPlugInsFactories());
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        std::vector<float> left(64), right(64);
        float* outputs[2] = {left.data(), right.data()};
        while (!stop.load())
        {
            // Reset on every pass, because a failed compare_exchange_strong overwrites the
            // expected value with the state it found.
            int32_t idle = PlugInsManager::kSlotIdle;
            // The waiting flag is read first, so the renderer gives way when someone else wants
            // the slot. Only a change from idle to rendering allows the handler to be used;
            // otherwise the loop retries and checks stop again.
            if (manager->GetSlotWaiting(0).load() != 0 ||
                !manager->GetSlotState(0).compare_exchange_strong(idle, PlugInsManager::kSlotRendering))
                continue;
            VelmoraProcessData record = MakeProcessData();
            record.mOutputs = outputs;
            record.mOutputsNb = 2;
            record.mFrames = 64;
            manager->GetPluginSlots()[0].mHandler->Process(&record);
            // Releases the slot after Process has returned. Without it, neither this loop nor
            // anyone waiting for idle could take the slot again.
            manager->GetSlotState(0).store(PlugInsManager::kSlotIdle);
            ++blocks;
        }
    });
    // One engine in slot 0 leaves room for 7 of the total of 8, so both minimums of 3 fit and 6
    // engines end up cached.
    manager->SetEngineCacheLimits({{1, {3, 3}}, {2, {3, 3}}}, 8);
    manager->InitEngineCache();
    // Makes sure the audio thread really got the slot and rendered, rather than being stopped
    // before its first block.
    while (blocks.load() < 10)
        std::this_thread::yield();
    stop = true;
    // The thread uses the manager and its slot 0 handler, so it must end before the manager is
    // reset. It leaves its loop only between blocks, with the slot back at idle.
    audio.join();
    EXPECT_EQ(manager->GetCachedEngines().size(), 6u);
    for (const auto& p : manager->GetCachedEngines())
        EXPECT_TRUE(p.mHandler != nullptr && p.mHandler->IsInitialized());
    // The destructor takes every slot.
    manager.reset();
}
