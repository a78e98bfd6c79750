#pragma once

#include "basictools/SharedLibrary.h"
#include "wrapperlib/src/VelmoraProcessor/LoadProcessorLibrary.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInHandler.h"
#include "wrapperlib/src/actions/EngineCache.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Velmora::WrapperLib
{
class IParametersModifier;

// The engines of one plug-in instance. Every engine library the processor registry names is
// loaded once; engines (each behind its handler) are placed into slots: slot 0 for the
// instrument's own engine, slots 1 and 2 for the parts of presets made of several parts. Every
// slot has a first engine (heard) and a second engine (the one a slot switch fades in). Engines
// taken out of a slot wait in a cache to be reused, and engines can be made ahead of use on
// background threads, within the limits of the actions file's engine_cache.
//
// Slot state words: 0 idle, 1 being rendered (the mixer takes it for one block), 2 locked by the
// controller; a waiting flag keeps the mixer from starting a slot someone waits to lock.
class PlugInsManager
{
public:
    static constexpr uint32_t kMaxSlots = 3;
    // Engines made ahead of use in one InitEngineCache at most, whatever the limits say.
    static constexpr uint32_t kMaxPreCreated = 16;

    enum SlotState : int32_t
    {
        kSlotIdle = 0,
        kSlotRendering = 1,
        kSlotLocked = 2,
    };

    // One engine with the settings it received last. Moves only; a moved-from record is empty.
    struct Plugin
    {
        Plugin() = default;
        Plugin(Plugin&& other) noexcept;
        Plugin& operator=(Plugin&& other) noexcept;
        Plugin(const Plugin&) = delete;
        Plugin& operator=(const Plugin&) = delete;

        std::unique_ptr<PlugInHandler> mHandler;
        int32_t mProcessorId = -1;
        bool mNeedsBinding = true;
        float mAppliedSampleRate = 0.0f;
        std::optional<uint32_t> mAppliedHostBlockSize;
    };

    PlugInsManager();
    ~PlugInsManager();
    PlugInsManager(const PlugInsManager&) = delete;
    PlugInsManager& operator=(const PlugInsManager&) = delete;

    // Sizes the slots (1 for a registry of one processor, else 3) and checks the registry.
    bool Init(IParametersModifier* owner);
    // Loads every engine library once; the main engine goes into slot 0, then the cache is filled.
    bool LoadPlugInsFactories();
    // An engine of the processor into the slot's first engine (processor -1 empties the slot).
    // The product index names the instrument in the timer label; 16 drives the engine with legacy
    // info.
    bool PutProcessorInstanceInSlot(int32_t processorId, uint32_t slot, uint32_t productIndex);
    // The current sample rate and host block size, applied to the record's engine when they
    // differ from what it received last.
    bool SetUpPluginSlot(Plugin& record);
    // The slot's first and second engines change places.
    void SwapSlotEngine(uint32_t slot);

    // Settings the mixer's set-up writes.
    void SetSampleRate(float rate) { mSampleRate = rate; }
    float GetSampleRate() const { return mSampleRate; }
    void SetHostBlockSize(std::optional<uint32_t> frames) { mHostBlockSize = frames; }
    std::optional<uint32_t> GetHostBlockSize() const { return mHostBlockSize; }

    // The cache's limits, copied from the slot-0 engine_cache by the controller.
    void SetEngineCacheLimits(const EngineCache::LimitTable& limits, uint32_t totalLimit);
    const EngineCache::LimitTable& GetEngineCacheLimits() const { return mCacheLimits; }
    uint32_t GetEngineCacheTotalLimit() const { return mCacheTotalLimit; }
    void SetSmoothTransition(bool smooth) { mSmoothTransition = smooth; }
    bool GetSmoothTransition() const { return mSmoothTransition; }

    // Trims the cache to its limits and makes the missing ready engines on background threads,
    // waiting for all of them.
    void InitEngineCache();
    // Offers an engine taken out of a slot; true when the cache kept it, else it is destroyed.
    bool ReturnEngineToCache(Plugin&& record);
    // Destroys the oldest cached engine whose processor has more engines than its minimum.
    bool EvictOneCachedEngine();

    bool FactoriesLoaded() const { return mFactoriesLoaded; }
    std::size_t GetSlotCount() const { return mPluginSlots.size(); }
    std::vector<Plugin>& GetPluginSlots() { return mPluginSlots; }
    std::vector<Plugin>& GetSecondPluginSlots() { return mSecondPluginSlots; }
    // Cached engines, oldest first.
    const std::list<Plugin>& GetCachedEngines() const { return mCache; }
    // Engines of the processor in the slots (first and second) and the cache.
    uint32_t CountEngines(int32_t processorId) const;
    // Slots holding an engine (first and second) and cached engines.
    uint32_t CountEnginesInExistence() const;

    std::atomic<int32_t>& GetSlotState(uint32_t slot) { return mSlotStates[slot]; }
    std::atomic<uint8_t>& GetSlotWaiting(uint32_t slot) { return mSlotWaiting[slot]; }
    std::atomic<int32_t>& GetSecondSlotState(uint32_t slot) { return mSecondSlotStates[slot]; }
    std::atomic<uint8_t>& GetSecondSlotWaiting(uint32_t slot) { return mSecondSlotWaiting[slot]; }

private:
    bool LoadPlugInFactory(int32_t processorId);
    bool CreateEngine(Plugin& record, int32_t processorId, bool legacyInfo);
    EngineCache::Limits& LimitsOf(int32_t processorId);
    uint32_t SlotsWithFirstEngine() const;

    IParametersModifier* mOwner = nullptr;
    float mSampleRate = 44100.0f;
    std::optional<uint32_t> mHostBlockSize;
    bool mFactoriesLoaded = false;
    bool mSmoothTransition = false;
    std::map<int32_t, ProcessorFactories> mPlugInFactories;
    std::vector<std::unique_ptr<SharedLibrary>> mLibraries;
    std::vector<Plugin> mPluginSlots;
    std::vector<Plugin> mSecondPluginSlots;
    std::list<Plugin> mCache; // in the order the engines came in
    EngineCache::LimitTable mCacheLimits;
    uint32_t mCacheTotalLimit = 0;
    std::array<std::atomic<int32_t>, kMaxSlots> mSlotStates{};
    std::array<std::atomic<uint8_t>, kMaxSlots> mSlotWaiting{};
    std::array<std::atomic<int32_t>, kMaxSlots> mSecondSlotStates{};
    std::array<std::atomic<uint8_t>, kMaxSlots> mSecondSlotWaiting{};
};
}
