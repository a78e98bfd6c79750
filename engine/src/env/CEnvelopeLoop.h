#pragma once

#include "engine/src/core/CBlockPool.h"
#include "engine/src/core/CGateReader.h"
#include "engine/src/core/CModuleOutput.h"
#include "engine/src/core/EngineConstants.h"
#include "engine/src/core/ModulationList.h"
#include "engine/src/core/ModuleInputs.h"

#include <cstdint>

namespace Velmora::Processor
{
// The loopable envelope of the second instrument: five levels joined by three linear segments
// and an exponential release. After segment 3 the loop mode (LoopRules.h) may jump back or walk
// back and forth a number of times. Jumps of the value are smoothed so they do not click.
//
// Segment n moves by a precomputed increment per sample and ends on the sample at which the
// sample counter, read before it is incremented, exceeds trunc(k x time n) (k samples per ms):
// it lasts that length + 2 samples and ends exactly on its level.
class CEnvelopeLoop
{
public:
    enum Stage : std::int32_t
    {
        kSegment1 = 0,
        kSegment2 = 1,
        kSegment3 = 2,
        kSustain = 3,
        kBack3 = 4,
        kBack2 = 5,
        kBack1 = 6,
        kHold0 = 7,
        kHold1 = 8,
        kHold2 = 9,
        kRelease = 10,
        kEnd = 11,     // silent: the voice may stop
        kStopped = 12, // silent: set when the voice stops rendering the module
    };

    static constexpr int kLevelCount = 5;
    static constexpr int kTimeCount = 5; // times 1-4 and 4A
    static constexpr int kTime4A = 5;    // the point number of time 4A in SetTime
    static constexpr float kMinTimeMs = 1.0f;
    static constexpr float kReleaseTolerance = 0.001f;
    static constexpr float kReleaseShape = 6.464f;    // release rate factor
    static constexpr float kSmoothingTimeMs = 10.0f;  // jump smoothing
    static constexpr float kSmoothingDone = 0.01f;    // smoothing stops within this distance
    static constexpr float kFormatRangedScale = 3.5f; // amount scale of ranged sources

    using AmountList = CModulationList<8>;

    // Initial values, rates computed, output block cleared, stage End; lists and flags empty.
    void Init(CBlockPool& pool) noexcept;

    // Recomputes smoothing, increments, segment lengths and release rates from the levels,
    // times and library-wide sample rate. After every level or time change and rate change.
    void UpdateRates() noexcept;

    // Level of point 0-4 (negative levels count as 0.0), then UpdateRates.
    void SetLevel(int point, float level) noexcept;
    // Time of point 1-4, or kTime4A, in ms; below 1 ms counts as 1 ms; then UpdateRates.
    void SetTime(int point, float milliseconds) noexcept;
    // Loop mode 0-6 and repeat 0-7 (0 = endless); values outside are limited to the range.
    void SetLoopValue(int mode, int repeat) noexcept;

    // Keyboard hold. Clearing it with a release held back starts that release now.
    void SetHold(bool on) noexcept;
    void SetLegacyPedal(bool on) noexcept { mLegacyPedal = on ? 1 : 0; }
    // Base level factor (the amplifier envelope's volume).
    void SetAmount(float amount) noexcept { mAmount = amount; }
    // Makes an ended envelope write its final level once more (after level 4 changed).
    void RequestOutputRefresh() noexcept { mMovingBlock = 1; }

    void ConnectGate(const OutputSlot* gate) noexcept { mGate.mSource = gate; }
    void DisconnectGate() noexcept { mGate.mSource = nullptr; }
    const OutputSlot* GateSource() const noexcept { return mGate.mSource; }
    void ConnectModulation(const OutputSlot* source, std::int32_t sourceId) noexcept;
    void SetModulationAmount(std::int32_t sourceId, float amount) noexcept;
    void RemoveModulation(std::int32_t sourceId) noexcept;

    // Output users: the first makes the module active and asks for a clear once it goes idle;
    // the last release makes it inactive. Both return true on that first / last user.
    bool AcquireOutput(CBlockPool& pool) noexcept;
    bool ReleaseOutput(CBlockPool& pool) noexcept;

    // One engine block.
    void Render() noexcept;

    // The voice's reset: output and value cleared, stage End.
    void Reset() noexcept;
    // All notes off: an envelope under hold ends at once and forgets its held-back release.
    void Kill() noexcept;
    // For an inactive envelope with its clear request set: zero output, stage Stopped.
    void ClearInactive() noexcept;

    Stage GetStage() const noexcept { return static_cast<Stage>(mStage); }
    // Silent stages: the voice may stop once both envelopes report this.
    bool IsDone() const noexcept { return mStage == kEnd || mStage == kStopped; }
    bool IsActive() const noexcept { return mActive != 0; }
    bool NeedsClear() const noexcept { return mNeedsClear != 0; }
    bool ReleasePending() const noexcept { return mReleasePending != 0; }
    // A done envelope whose gate input was just connected takes a gate that is already on as a
    // new note.
    void ForgetGateIfDone() noexcept
    {
        if (IsDone())
            mGateState.Reset(false);
    }
    float Value() const noexcept { return mValue; }
    float OutputValue() const noexcept { return mOutputValue; }
    int LoopCounter() const noexcept { return mLoopCounter; }
    int SegmentLength(int segment) const noexcept { return mSegmentLength[segment - 1]; }
    float Increment(int segment) const noexcept { return mIncrement[segment - 1]; }
    float ReleaseRate() const noexcept { return mReleaseRate; }
    float PedalReleaseRate() const noexcept { return mPedalReleaseRate; }
    float Level(int point) const noexcept { return mLevel[point]; }
    int LoopMode() const noexcept { return mLoopMode; }
    int LoopRepeat() const noexcept { return mLoopRepeat; }
    float Time(int point) const noexcept { return mTime[point - 1]; }
    CModuleOutput& Output() noexcept { return mOutput; }
    const CModuleOutput& Output() const noexcept { return mOutput; }
    const AmountList& Modulation() const noexcept { return mAmountList; }

private:
    float LevelFactor() const noexcept;
    void StartRelease() noexcept;
    void OnGateEdge(bool on) noexcept;

    CBlockPool* mPool = nullptr;
    std::int32_t mLegacyPedal = 0;
    std::int32_t mStage = kEnd;
    CGateReader mGateState;
    float mValue = 0.0f;
    float mOutputValue = 0.0f;
    float mAmount = 1.0f;
    float mSmoothing = 0.0f;
    float mLevel[kLevelCount] = {0.0f, 1.0f, 1.0f, 1.0f, 0.0f};
    float mTime[kTimeCount] = {10.0f, 1.0f, 1.0f, 10.0f, 10.0f};
    std::int32_t mSampleCounter = 0;
    std::int32_t mSegmentLength[3] = {};
    std::int32_t mReleaseRising = 0;
    float mIncrement[3] = {};
    float mReleaseRate = 0.0f;
    float mPedalReleaseRate = 0.0f;
    std::int32_t mLoopMode = 0;
    std::int32_t mLoopRepeat = 0;
    std::int32_t mLoopCounter = 0;
    std::int32_t mSmoothingOn = 0;
    std::int32_t mMovingBlock = 0; // the last render wrote a moving block
    std::int32_t mActive = 0;
    std::int32_t mNeedsClear = 0;
    CModuleOutput mOutput;
    SingleInput mGate;
    std::int32_t mHold = 0;
    std::int32_t mReleasePending = 0;
    AmountList mAmountList;
    float mScratch[kBlockFrames] = {}; // written when the pool gave the output no block
};
}
