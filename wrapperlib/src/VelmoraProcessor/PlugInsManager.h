#pragma once

#include "basictools/SharedLibrary.h"
#include "wrapperlib/src/VelmoraProcessor/LoadProcessorLibrary.h"
#include "wrapperlib/src/Params/ParamValue.h"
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
class InstrumentParamDesc;
class InstrumentParamDescProxy;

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
    // Room kept for one engine data value read back on the audio thread, whatever size the
    // engine reports.
    static constexpr uint64_t kMaxReadBackBytes = 1u << 20;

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

    // One engine value read back for a parameter that listens to its engine. A data value's
    // block is the room the engine writes into on the audio thread (never resized there); the
    // value read is its first mDataSize bytes.
    struct SnapshotEntry
    {
        int32_t mLocalId = 0;     // bit 31 set for internal parameters
        int32_t mEngineIndex = -1;
        ParamValue mValue;
        uint64_t mDataSize = 0;
        // The value read: the float, or the bytes in use.
        ParamValue Value() const;
    };
    struct SlotSnapshot
    {
        std::vector<SnapshotEntry> mSaved; // values saved in presets or state
        std::vector<SnapshotEntry> mOther;
        int32_t mProcessorId = -1;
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

    // The slots' descriptions (the controller's), needed by the binding.
    void SetDescriptions(InstrumentParamDescProxy* descriptions) { mDescriptions = descriptions; }

    // Binds one parameter of the slot to its engine parameter by name and sends its value.
    bool InitBindingParamId(uint32_t paramId, uint32_t slot, uint32_t localId, ParameterDescriptor& descriptor,
                            InstrumentParamDesc& description);
    // Binds every parameter of the slot, once per engine placed there.
    bool BindSlotParameters(uint32_t slot);
    // A preset or state applied to the slot: preset loading on, all sounds off, binding, the
    // values pushed (flagBit 0: those saved in state, 1: those saved in presets), the read-back
    // list rebuilt after an engine change, preset loading off, a fresh re-blocker, a warm-up.
    bool InitBindingParamIdForSlot(uint32_t slot, uint32_t flagBit);
    // On the audio thread: the engine's values of the slot's listening parameters into the write
    // snapshot; false, without waiting, when the snapshot is busy.
    bool CaptureSlotEngineState(uint32_t slot);
    // On the controller's timer: when a capture is ready, the write and read snapshots change
    // places. True when they did.
    bool SwapEngineSnapshots();
    const std::vector<SlotSnapshot>& GetReadSnapshots() const { return mReadSnapshots; }
    const std::vector<SlotSnapshot>& GetWriteSnapshots() const { return mWriteSnapshots; }
    std::atomic<int32_t>& GetSnapshotLock(uint32_t slot) { return mSnapshotLocks[slot]; }
    bool IsSnapshotReady() const { return mSnapshotReady.load() != 0; }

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
    InstrumentParamDesc* DescriptionOf(uint32_t slot) const;
    // The engine index of the slot's parameter of that name, when the slot's engine knows it.
    std::optional<uint32_t> ReservedEngineIndex(uint32_t slot, const char* name) const;
    void LockAllSnapshots(int32_t holder);
    void UnlockAllSnapshots();
    void WarmUp(PlugInHandler& handler);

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
    InstrumentParamDescProxy* mDescriptions = nullptr; // not owned
    std::vector<SlotSnapshot> mWriteSnapshots;
    std::vector<SlotSnapshot> mReadSnapshots;
    std::array<std::atomic<int32_t>, kMaxSlots> mSnapshotLocks{};
    std::atomic<uint8_t> mSnapshotReady{0};
    std::vector<std::vector<float>> mWarmUpBuffers;
    std::vector<float*> mWarmUpPointers;
    std::array<std::atomic<int32_t>, kMaxSlots> mSlotStates{};
    std::array<std::atomic<uint8_t>, kMaxSlots> mSlotWaiting{};
    std::array<std::atomic<int32_t>, kMaxSlots> mSecondSlotStates{};
    std::array<std::atomic<uint8_t>, kMaxSlots> mSecondSlotWaiting{};
};
}
