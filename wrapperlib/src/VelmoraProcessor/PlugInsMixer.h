#pragma once

#include "basictools/PerfLogger.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessDataManager.h"
#include "processorinterface/ProcessorInterface.h"
#include "wrapperlib/src/VelmoraProcessor/SlotSwitchState.h"
#include "wrapperlib/src/VelmoraProcessor/SlotWorker.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

namespace Velmora::WrapperLib
{
class HostBlockRuns;
class PlugInHandler;
class PlugInsManager;

// Renders the engine slots of one plug-in instance for every host block.
//
// How a block runs. Four rows each render one engine: row 0 slot 0's first engine into the
// host's outputs, rows 1 and 2 the part slots (first or second engine) into part buffers 0 and 1,
// row 3 slot 0's second engine (into part buffer 2 while slot 0 crosses, else into the host's
// outputs). A row takes its engine's state word 0 -> 1 for the block without ever waiting: an
// engine that the controller holds, or waits to hold, is skipped, so a slot being loaded is
// silent (or keeps fading) instead of stalling the audio thread. Each row's record is filled by
// the exchange (ProcessDataManager), rendered, torn down, and faded when its slot crosses. The
// part buffers reach the host through slot 0's rows: as input pairs when slot 0's engine takes
// that many inputs, otherwise the mixer adds the pairs to that row's outputs itself. With the
// multi-core setting and both part rows active, row 2 renders on a worker thread while the audio
// thread renders row 1 (and row 0 when it does not read the parts); the audio thread takes row 2
// back when the worker has not started it, else waits for it, before tearing row 2 down.
//
// Threads: Process and ProcessParametersOnly on the audio thread; SetupProcessing, SetActive,
// LockSlotProcessing, PartSlotInUse and the worker's start and stop on the message thread.
// Nothing on the audio path allocates, locks or waits for the message thread.
class PlugInsMixer
{
public:
    static constexpr int32_t kMaxHostFrames = 4096;
    static constexpr uint32_t kRowCount = 4;
    static constexpr uint32_t kPartBufferCount = 3;
    static constexpr uint32_t kWorkerRow = 2;

    // Timing probe columns, in their order.
    enum Probe : int
    {
        kProbeProcess = 0,
        kProbeSlot0,
        kProbeSlot1,
        kProbeSlot2,
        kProbeSlot0Second,
        kProbeSlot1Second,
        kProbeSlot2Second,
        kProbeAudioWait,
        kProbeCallback,
        kProbeSlot1Wait,
        kProbeSlot2Wait,
        kProbeSlot1Sleep,
        kProbeSlot2Sleep,
        kProbeCount
    };

    PlugInsMixer(PlugInsManager& manager, ProcessDataManager& data);
    ~PlugInsMixer();
    PlugInsMixer(const PlugInsMixer&) = delete;
    PlugInsMixer& operator=(const PlugInsMixer&) = delete;

    // ---- message thread ----
    // The host's sample rate and, when it fixes one, its block size, applied to every engine.
    void SetupProcessing(float sampleRate, std::optional<uint32_t> hostBlockSize = std::nullopt);
    void SetActive(bool active);
    // Lock: waits (1 ms steps) until the audio thread is out of the slot's first engine, then
    // holds it; the audio thread skips the slot meanwhile. Unlock gives it back.
    void LockSlotProcessing(bool lock, uint32_t slot);
    // Runs change with the slot locked (an engine load or unload), unlocking also on exceptions.
    template <class Change>
    void ChangeSlotLocked(uint32_t slot, Change&& change)
    {
        LockSlotProcessing(true, slot);
        struct Unlock
        {
            PlugInsMixer& mMixer;
            uint32_t mSlot;
            ~Unlock() { mMixer.LockSlotProcessing(false, mSlot); }
        } unlock{*this, slot};
        change();
    }
    bool PartSlotInUse(uint32_t slot);
    // Only the third row has a worker; other rows are refused.
    bool StartSlotThread(uint32_t row);
    bool StopSlotThread(uint32_t row);
    bool IsSlotThreadRunning(uint32_t row) const noexcept;
    // Slot 0's reserved internal parameter "CPU"; -1 sends no load.
    void SetCPUParamId(int32_t paramId) noexcept { mCpuParamId.store(paramId, std::memory_order_relaxed); }

    // ---- audio thread ----
    // One host block; false when nothing was rendered (the outputs are then silent).
    bool Process(Steinberg::Vst::ProcessData& host, SlotSwitchState& state) noexcept;
    // A block without samples: the parameter changes go straight to every free slot's engine.
    void ProcessParametersOnly(Steinberg::Vst::IParameterChanges* changes) noexcept;

    // ---- any thread ----
    // The smoothed load: render time over block time (1.0 = the whole block).
    float GetCPULoad() const noexcept { return mSmoothedLoad.load(std::memory_order_relaxed); }
    float GetSampleRate() const noexcept { return mSampleRate; }
    int32_t GetServicePeriod() const noexcept { return mServicePeriod; }
    bool IsActive() const noexcept { return mActive.load(std::memory_order_acquire); }
    PerfLogger::MeasureGroup& GetProbes() noexcept { return *mProbes; }
    // Blocks whose third row was handed to the worker, and those of them the worker rendered.
    uint64_t GetWorkerClaimCount() const noexcept { return mWorker.GetClaimCount(); }
    uint64_t GetWorkerJobCount() const noexcept { return mWorker.GetWorkerJobCount(); }
    // Audio thread: the views the shell cuts host blocks above kMaxHostFrames into.
    HostBlockRuns& GetHostBlockRuns() noexcept { return *mHostBlockRuns; }

private:
    struct Row
    {
        uint32_t mSlot = 0;
        bool mSecond = false;
        bool mActive = false;
        uint32_t mQueueSet = 0;                  // the exchange's set the record was filled from
        std::atomic<int32_t>* mLockWord = nullptr; // the state word this row holds (1)
        PlugInHandler* mHandler = nullptr;       // not owned
        Processor::VelmoraProcessData mRecord{};
        std::array<float*, 2> mOutputs{};
        std::array<float*, 4> mInputs{};
        std::array<float*, 2> mAux{};
        // Part channels the mixer adds to the outputs after rendering, for an engine that does not
        // take them as inputs.
        std::array<const float*, 4> mSums{};
        uint32_t mSumCount = 0;
        bool mTakesParts = false; // the engine reads the part buffers as its inputs
    };
    using Stereo = std::array<std::unique_ptr<float[]>, 2>;

    bool RenderSlots(Steinberg::Vst::ProcessData& host, SlotSwitchState& s, int32_t frames) noexcept;
    bool TryLock(uint32_t slot, bool second, uint32_t row) noexcept;
    // Whether the engine is being rendered or could be taken (given back at once).
    bool ProbeLock(uint32_t slot, bool second) noexcept;
    void Release(Row& row) noexcept;
    void SetUpPartRow(uint32_t row, Steinberg::Vst::ProcessData& host, SlotSwitchState& s, int32_t frames,
                      uint32_t slots) noexcept;
    void SetUpRow(uint32_t row, Steinberg::Vst::ProcessData& host, SlotSwitchState& s, int32_t frames,
                  uint32_t slots) noexcept;
    void SetUpTimeInfo(Row& row, const Steinberg::Vst::ProcessData& host, int32_t generation) noexcept;
    void SetUpReleasingRow(uint32_t row, Steinberg::Vst::ProcessData& host, SlotSwitchState& s) noexcept;
    void RouteParts(Row& row, uint32_t r, const SlotSwitchState& s, uint32_t slots) noexcept;
    void RenderRow(uint32_t row) noexcept;
    void FinishRow(uint32_t row, Steinberg::Vst::ProcessData& host, SlotSwitchState& s, int32_t frames) noexcept;
    void MergePartBuffers(const SlotSwitchState& s, int32_t frames) noexcept;
    void AddIntoHost(Steinberg::Vst::ProcessData& host, const Stereo& buffer, int32_t frames) noexcept;
    void RefreshEngineList(uint32_t slots) noexcept;
    void ListEngine(uint32_t slot) noexcept;
    ProcessDataManager::EngineList Engines(uint32_t slots) const noexcept;
    uint32_t SlotCount() const noexcept;
    void MeasureLoad(uint64_t startTicks, int32_t frames) noexcept;

    PlugInsManager& mManager;
    ProcessDataManager& mData;

    std::array<Row, kRowCount> mRows{};
    std::array<Stereo, kPartBufferCount> mPartBuffers;
    std::unique_ptr<float[]> mSilence;
    std::array<ProcessDataManager::SlotEngine, 3> mEngines{};

    float mSampleRate = 44100.0f;
    int32_t mLastFrames = 0;
    std::unique_ptr<PerfLogger::MeasureGroup> mProbes;

    std::atomic<float> mSmoothedLoad{0.0f};
    float mFramesSinceReport = 0.0f;
    std::atomic<int32_t> mCpuParamId{-1};

    int32_t mServicePeriod = 1320;
    int32_t mServiceCounter = 0;
    std::array<bool, 3> mServiceDue{};

    std::atomic<bool> mActive{false};
    std::unique_ptr<HostBlockRuns> mHostBlockRuns;
    SlotWorker mWorker;
};
}
