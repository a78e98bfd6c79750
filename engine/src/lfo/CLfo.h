#pragma once

#include "engine/src/core/CBlockPool.h"
#include "engine/src/core/CModuleOutput.h"
#include "engine/src/core/EngineConstants.h"
#include "engine/src/core/ModulationList.h"

#include <cstdint>

namespace Velmora::Processor
{
// Which waves an LFO sums, and how the sawtooth runs.
struct LfoWaves
{
    bool mRamp = false; // runs the ramp that the sawtooth, square and triangle are read from
    bool mSquare = false;
    bool mSaw = false;
    bool mTriangle = false;
    bool mRandom = false;
    float mSawDirection = 1.0f; // +1 falling, -1 rising

    // The single wave of a second-instrument LFO by its step: 0 triangle, 1 square, 2 falling
    // sawtooth, 3 rising sawtooth, 4 random; any other step selects no wave.
    static LfoWaves ForStep(int step) noexcept;
};

// A low-frequency oscillator, rendered once per engine block: its output block holds one value,
// the sum of the switched-on waves scaled by a smoothed amplitude.
//
// One ramp r falls from +1 to -1 at 4 x rate per second and wraps, a cycle of 1/(2 x rate)
// seconds that every wave shares: the sawtooth reads r, the square flips at each wrap and at
// r = 0, the triangle rises from -1 to 0 while r falls through its upper half and follows r
// through the lower half, and the random wave draws a new value once per cycle. (The parameter
// laws halve the rate they send, so the cycle is the one the user sets.)
//
// Amplitude and rate take modulation from shared lists and from lists of one voice, used when
// the LFO is rendered for that voice: rate x 256^P, P the sum of the rate lists.
class CLfo
{
public:
    static constexpr int kVoices = 32;
    static constexpr float kMinRate = 1e-5f;   // Hz
    static constexpr float kMaxRate = 50.0f;   // Hz
    static constexpr float kMaxRatePeriod = 0.02f;
    static constexpr float kPerMinute = 0.016666668f;
    static constexpr float kAmplitudeTimeMs = 8.0f;
    static constexpr float kAmplitudeFloor = 1e-20f;
    static constexpr double kSymmetry = 0.5;

    // The two modulation lists, by the numbers the engine uses for them.
    enum List : int
    {
        kAmplitudeList = 6,
        kRateList = 7,
    };

    using ModList = CModulationList<10>;

    // Initial values: free rate 0.1 Hz, tempo 120, ratio 1, amplitude 1, no wave, lists empty.
    void Init(CBlockPool& pool) noexcept;
    // After a change of the library-wide sample rate.
    void UpdateSampleRate() noexcept;

    // Free rate in Hz (at least 1e-5).
    void SetFreeRate(float hz) noexcept;
    // Tempo multiple (n > 0: tempo x n) or divisor (n < 0: tempo / -n) of a synchronised rate.
    void SetSyncRatio(float ratio) noexcept;
    // Synchronisation to the tempo (beats per minute).
    void SetSync(bool on, float tempo) noexcept;
    // Amplitude before modulation (at least 0.0).
    void SetBaseAmplitude(float amplitude) noexcept;
    void SetWaves(const LfoWaves& waves) noexcept { mWaves = waves; }
    const LfoWaves& Waves() const noexcept { return mWaves; }
    // Unipolar waves span 0..A, bipolar ones -A..A.
    void SetUnipolar(bool saw, bool square) noexcept;

    // Modulation entries of a list, shared (voice -1) or of one voice 0-31.
    void ConnectModulation(List list, int voice, const OutputSlot* source, std::int32_t sourceId) noexcept;
    void SetModulationAmount(std::int32_t sourceId, float amount, List list, int voice) noexcept;
    void RemoveModulation(List list, std::int32_t sourceId, int voice) noexcept;

    // Output users: the first makes the LFO active, the last release inactive.
    bool AcquireOutput(CBlockPool& pool) noexcept;
    bool ReleaseOutput(CBlockPool& pool) noexcept;

    // One block, for the voice that received the latest note (-1 or any other index: none).
    void Render(int voice) noexcept;

    float Rate() const noexcept { return mRate; }
    float Period() const noexcept { return mPeriod; }
    float Amplitude() const noexcept { return mAmplitude; }
    float RandomValue() const noexcept { return mRandomValue; }
    // The value of the last render (also when nobody uses the output).
    float Value() const noexcept { return mValue; }
    bool IsActive() const noexcept { return mActive != 0; }
    CModuleOutput& Output() noexcept { return mOutput; }
    const CModuleOutput& Output() const noexcept { return mOutput; }
    // A list for inspection (shared: voice -1), or null.
    const ModList* Modulation(List list, int voice) const noexcept { return const_cast<CLfo*>(this)->ListFor(list, voice); }
    // The shared list and the voices' lists of one kind, for the routing's global input.
    ModList& SharedList(List list) noexcept { return list == kRateList ? mRateList : mAmplitudeList; }
    ModList (&VoiceLists(List list) noexcept)[kVoices]
    {
        return list == kRateList ? mVoiceRateLists : mVoiceAmplitudeLists;
    }

private:
    ModList* ListFor(List list, int voice) noexcept;
    float BaseRate() const noexcept;
    void SetRate(float rate) noexcept;

    CBlockPool* mPool = nullptr;
    float mFreeRate = 0.1f;
    float mRate = 0.1f;
    float mPeriod = 10.0f;
    std::int32_t mRecompute = 1;
    float mTempo = 120.0f;
    float mSyncRatio = 1.0f;
    std::int32_t mSync = 0;
    float mAmplitudeSmoothing = 0.0f;
    float mBaseAmplitude = 1.0f;
    LfoWaves mWaves;
    std::int32_t mSawUnipolar = 0;
    std::int32_t mSquareUnipolar = 0;
    std::int32_t mRisingHalf = 0;
    float mSquareLevel = 1.0f;
    double mRamp = 0.0;
    double mTriangle = 0.0;
    double mRampSlope = 0.0;
    double mTriangleSlope = 0.0;
    double mSwitchPoint = 0.0;
    CModuleOutput mOutput;
    float mRandomValue = 0.0f;
    std::int32_t mRandomCounter = 0;
    std::uint32_t mRandomState = 0;
    std::int32_t mNeedsClear = 0;
    std::int32_t mActive = 0;
    ModList mAmplitudeList;
    ModList mRateList;
    ModList mVoiceAmplitudeLists[kVoices];
    ModList mVoiceRateLists[kVoices];
    float mTargetAmplitude = 1.0f;
    float mAmplitude = 1.0f;
    float mRateModulation = 0.0f;
    float mValue = 0.0f;
};
}
