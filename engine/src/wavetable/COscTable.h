#pragma once

#include "engine/src/core/CBlockPool.h"
#include "engine/src/core/CModuleOutput.h"
#include "engine/src/core/EngineConstants.h"
#include "engine/src/core/ModulationList.h"

#include <cstdint>

namespace Velmora::Processor
{
// The oscillator of the second instrument: reads one single-cycle wave of the WaveTable (128
// samples), chosen by a wave position, at a base frequency moved by a sum of pitch inputs.
//
// Per block: the pitch sum and the wave index are taken once; the frequency glides towards its
// target with a 1 ms per-block coefficient and is detuned by a slow chaotic drift. Per frame the
// read position runs downwards through the cycle (sample 127 to 0) and is read by one of two
// methods chosen by the frequency:
//   - from 258 Hz up, a quadratic B-spline over every l-th sample (l = 1, 2 or 4 from 258, 344
//     and 688 Hz), so high notes read a coarser wave and alias less;
//   - below 258 Hz, a cosine-shaped interpolation between neighbours; below 128 Hz a jump of
//     more than 0.8 between neighbours is crossed within one sample, which keeps edges steep.
// Wave index 95 plays white noise instead of a stored wave.
class COscTable
{
public:
    static constexpr int kPositions = 95;              // wave index = trunc(position x 95 + 0.5)
    static constexpr float kDecimateFrom = 258.0f;     // Hz
    static constexpr float kStep2From = 344.0f;
    static constexpr float kStep4From = 688.0f;
    static constexpr float kSharpEdgesBelow = 128.0f;
    static constexpr float kSharpJump = 0.8f;
    static constexpr float kGlideTimeMs = 1.0f;
    static constexpr float kNoiseScale = 2.7939678e-10f; // 0.6 x 2^-31

    using PitchList = CModulationList<12>;
    using WaveList = CModulationList<10>;

    // Oscillator number 1-4 (it seeds the drift) and the voice's pool; everything else reset.
    void Init(int number, CBlockPool& pool) noexcept;

    // One block, while the output is used and the voice plays.
    void Render() noexcept;

    // The voice starts playing (16): an idle oscillator starts on the pitch its inputs ask for
    // now, with a cleared output block. The read position runs on from the last note.
    void Start() noexcept;
    // The voice stops (18); the output block keeps its last content.
    void Stop() noexcept;

    // Inputs, connected by the routing. Pitch amounts are semitones per unit; a pitch amount goes
    // to the first entry of its key, a wave amount is halved and goes to every entry of its key.
    void ConnectPitchInput(const OutputSlot* source, std::int32_t key) noexcept;
    void ConnectWaveInput(const OutputSlot* source, std::int32_t key) noexcept;
    void SetPitchInputAmount(std::int32_t key, float amount) noexcept;
    void SetWaveInputAmount(std::int32_t key, float amount) noexcept;
    void RemovePitchInput(std::int32_t key) noexcept;
    void RemoveWaveInput(std::int32_t key) noexcept;

    // Settings written by the voice.
    void SetWavePosition(float position) noexcept { mWavePosition = position; }
    float WavePosition() const noexcept { return mWavePosition; }
    void SetBaseFrequency(float hz) noexcept { mBaseFrequency = hz; }
    void SetDetuneFactor(float factor) noexcept { mDetuneFactor = factor; }
    void SetDrift(float coefficient, float depth) noexcept;
    // After a change of the library-wide sample rate.
    void UpdateSampleRate() noexcept;

    // Output users: the first puts the oscillator in use, the last release out of use.
    bool AcquireOutput(CBlockPool& pool) noexcept;
    bool ReleaseOutput(CBlockPool& pool) noexcept;

    // The wave a position selects: trunc(position x 95 + 0.5), limited to 0-95.
    static int WaveIndex(float position) noexcept;

    bool IsPlaying() const noexcept { return mVoiceState == kVoicePlaying; }
    bool InUse() const noexcept { return mInUse != 0; }
    float BaseFrequency() const noexcept { return mBaseFrequency; }
    float DetuneFactor() const noexcept { return mDetuneFactor; }
    float TargetFrequency() const noexcept { return mTargetFrequency; }
    float SmoothedFrequency() const noexcept { return mSmoothedFrequency; }
    // The frequency of the last block, drift included.
    float Frequency() const noexcept { return mFrequency; }
    float ReadPosition() const noexcept { return mReadPosition; }
    float PitchSum() const noexcept { return mPitchSum; }
    // Summed every block but, as in the routing, never moves the wave.
    float WaveOffset() const noexcept { return mWaveOffset; }
    float Drift() const noexcept { return mDrift; }
    int CurrentWave() const noexcept { return WaveIndex(mPositionCopy); }
    const PitchList& PitchInputs() const noexcept { return mPitchInputs; }
    const WaveList& WaveInputs() const noexcept { return mWaveInputs; }
    CModuleOutput& Output() noexcept { return mOutput; }
    const CModuleOutput& Output() const noexcept { return mOutput; }

private:
    float SumPitch() const noexcept;
    float TargetFor(float pitch) const noexcept;
    void RenderNoise(float* out) noexcept;
    void RenderDecimated(float* out, const float* wave, int step) noexcept;
    void RenderCosine(float* out, const float* wave, bool sharpEdges) noexcept;

    CBlockPool* mPool = nullptr;
    int mNumber = 1;
    CModuleOutput mOutput;
    std::int32_t mVoiceState = kVoiceIdle;
    std::int32_t mInUse = 0;
    float mBaseFrequency = 100.0f;
    float mDetuneFactor = 1.0f;
    float mTargetFrequency = 100.0f;
    float mSmoothedFrequency = 100.0f;
    float mFrequency = 100.0f;
    float mGlide = 0.0f;
    float mWavePosition = 0.1f;
    float mPositionCopy = 0.1f;
    PitchList mPitchInputs;
    WaveList mWaveInputs;
    float mPitchSum = 0.0f;
    float mWaveOffset = 0.0f;
    float mReadPosition = 0.0f;
    float mPhaseIncrement = 0.0f;
    double mChaos = 0.1;
    double mChaosParameter = 1.0;
    float mDrift = 0.0f;
    float mDriftCoefficient = 0.000002f;
    float mDriftDepth = 0.1f;
    std::uint32_t mNoise = 10000000u;
    float mScratch[kBlockFrames] = {}; // written when the pool gave the output no block
};
}
