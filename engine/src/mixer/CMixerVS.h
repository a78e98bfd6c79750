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
// The vector mixer of the second instrument.
//
// Four sources sit at the corners of the unit square (1 at (0,0), 2 at (1,0), 3 at (1,1),
// 4 at (0,1)); a point (X, Y) inside it gives each source a bilinear gain. The point is the
// joystick, or, with the envelope on, a path through five points run once per note: segments
// 0->1, 1->2, 2->3, then the loop rules (LoopRules.h), and at gate-off a release from wherever
// the point is to point 4. Moving the joystick during a note shifts the whole path by the
// joystick's displacement since gate-on. Two modulation lists push the point along the
// diagonals. Point, envelope and gains are worked out once per block; the point is smoothed
// with a 5 ms per-block coefficient before the gains are formed.
//
// The envelope steps once per block: at the start of a block it takes the time spent in its
// stage, and a stage that has run its time hands the time left to the next stage for the point
// of that block only; the next block measures the new stage from its start plus one block.
class CMixerVS
{
public:
    enum Stage : std::int32_t
    {
        kSegment1 = 0,
        kSegment2 = 1,
        kSegment3 = 2,
        kRelease = 3,
        kPedalRelease = 4,
        kBack3 = 5,
        kBack2 = 6,
        kBack1 = 7,
        kHold0 = 8,
        kHold1 = 9,
        kHold2 = 10,
        kSustain = 11,
    };

    static constexpr int kSources = 4;
    static constexpr int kPoints = 5;
    static constexpr int kTimes = 5; // segment 1-3, release, pedal release
    static constexpr float kSmoothingTimeMs = 5.0f;
    static constexpr float kSnap = 1e-8f;
    // How the two modulation sums move the point (a 45-degree rotation, slightly uneven).
    static constexpr float kDiagonalWeight = 1.0000231f;
    static constexpr float kCrossWeight = 0.9999768f;

    using PadList = CModulationList<16>;

    CMixerVS() = default;
    virtual ~CMixerVS() = default;
    CMixerVS(const CMixerVS&) = delete;
    CMixerVS& operator=(const CMixerVS&) = delete;

    // Stores the pool, takes the X and Y point blocks from it, disconnects the sources (gains
    // 1.0), empties the lists and computes the smoothing. Settings (pad, path, times, loop) stay.
    void Init(CBlockPool& pool) noexcept;
    // After a change of the library-wide sample rate.
    void UpdateSampleRate() noexcept;

    // One block: gate edges, point, modulation, smoothing, mix.
    void Render() noexcept;
    // The point of this block from the joystick or the envelope.
    void UpdatePoints() noexcept;
    // Writes the envelope's point at time t (ms into the stage) and returns true, or ends the
    // stage, leaves the time left in t and returns false.
    bool StepEnvelope(float& t) noexcept;
    // Adds the two modulation sums to the point.
    void SumPadInputs() noexcept;

    // Settings, written for all voices by the parameter setters.
    void SetPad(float x, float y) noexcept;
    void SetEnvelopeOn(bool on) noexcept { mEnvelopeOn = on; }
    void SetPoint(int point, float x, float y) noexcept;
    // Segment 0-4: times 1, 2, 3, 4 (release) and 4A (pedal release), in ms.
    void SetTime(int segment, float milliseconds) noexcept;
    void SetLoopMode(int mode) noexcept;
    void SetLoopRepeat(int repeat) noexcept;
    void SetLegacyPedal(bool on) noexcept { mLegacyPedal = on ? 1 : 0; }
    // Keyboard hold. Clearing it with a release held back starts that release from the point.
    void SetHold(bool on) noexcept;
    // All notes off under hold: the held-back release is forgotten, not started.
    void Kill() noexcept;

    // Connections, made by the routing.
    void ConnectSource(int source, const OutputSlot* slot) noexcept; // source 1-4
    void DisconnectSource(int source) noexcept;
    void SetSourceGain(int source, float gain) noexcept;
    void ConnectGate(const OutputSlot* gate) noexcept { mGate.mSource = gate; }
    void DisconnectGate() noexcept { mGate.mSource = nullptr; }
    const OutputSlot* GateSource() const noexcept { return mGate.mSource; }
    // Source 1-4 as connected, with its gain.
    const AudioInput& Source(int source) const noexcept { return mSources[(source - 1) & 3]; }
    PadList& DiagonalList() noexcept { return mDiagonal; }
    PadList& CrossList() noexcept { return mCross; }
    bool AcquireOutput(CBlockPool& pool) noexcept { return mOutput.Acquire(pool); }
    bool ReleaseOutput(CBlockPool& pool) noexcept { return mOutput.Release(pool); }

    Stage GetStage() const noexcept { return static_cast<Stage>(mStage); }
    int LoopCounter() const noexcept { return mLoopCounter; }
    int StageSamples() const noexcept { return mStageSamples; }
    bool ReleasePending() const noexcept { return mReleasePending != 0; }
    float PointX() const noexcept { return mPointX.Slot().mBlock ? mPointX.Slot().mBlock->mData[0] : mScratchX; }
    float PointY() const noexcept { return mPointY.Slot().mBlock ? mPointY.Slot().mBlock->mData[0] : mScratchY; }
    float SmoothedX() const noexcept { return mSmoothedX; }
    float SmoothedY() const noexcept { return mSmoothedY; }
    float ShiftedX(int point) const noexcept { return mShiftedX[point]; }
    float ShiftedY(int point) const noexcept { return mShiftedY[point]; }
    // The gain of source 1-4 for this block's smoothed point (source gains and level included).
    float Gain(int source) const noexcept { return mGains[source - 1]; }
    int ConnectedSources() const noexcept { return mConnectedSources; }
    CModuleOutput& Output() noexcept { return mOutput; }
    const OutputSlot& PointXSlot() const noexcept { return mPointX.Slot(); }
    const OutputSlot& PointYSlot() const noexcept { return mPointY.Slot(); }

private:
    float& X() noexcept { return *mPointX.Target(&mScratchX); }
    float& Y() noexcept { return *mPointY.Target(&mScratchY); }
    void OnGateEdge(bool on) noexcept;
    void StartRelease() noexcept;
    void Move(float t, float time, float ax, float ay, float bx, float by) noexcept;
    void Place(int point) noexcept;

    CBlockPool* mPool = nullptr;
    std::int32_t mLegacyPedal = 0;
    std::int32_t mHold = 0;
    std::int32_t mReleasePending = 0;
    float mPadX = 0.0f;
    float mPadY = 0.0f;
    bool mEnvelopeOn = false;
    float mPointXs[kPoints] = {};
    float mPointYs[kPoints] = {};
    float mTime[kTimes] = {};
    float mLatchedPadX = 0.0f;
    float mLatchedPadY = 0.0f;
    float mShiftedX[kPoints] = {};
    float mShiftedY[kPoints] = {};
    std::int32_t mStage = kSegment1;
    std::int32_t mLoopMode = 0;
    std::int32_t mLoopRepeat = 0;
    std::int32_t mLoopCounter = 0;
    std::int32_t mStageSamples = 0;
    float mReleaseStartX = 0.0f;
    float mReleaseStartY = 0.0f;
    CModuleOutput mPointX;
    CModuleOutput mPointY;
    float mScratchX = 0.0f; // the point when the pool gave no block for it
    float mScratchY = 0.0f;
    float mSmoothedX = 0.0f;
    float mSmoothedY = 0.0f;
    float mSmoothing = 0.0f;
    AudioInput mSources[kSources];
    bool mEnabled[kSources] = {};
    float mGains[kSources] = {};
    CModuleOutput mOutput;
    float mLevel = 1.0f;
    PadList mDiagonal;
    PadList mCross;
    CGateReader mGateState;
    SingleInput mGate;
    std::int32_t mConnectedSources = 0;
};
}
