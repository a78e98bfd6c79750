#pragma once

// The analog-model oscillator
// ---------------------------
// One instance makes, for one voice and one engine block, up to seven signals from one pitch:
// sine, band-limited saw, band-limited pulse, triangle, a mix of the selected waves, a unipolar
// modulation signal and a sync signal for a slave oscillator. Only what has consumers is made.
//
// Pitch. The pitch inputs are summed per frame in semitones into the "new" frequency block and
// converted to Hz (SemitoneRatioTable x smoothed base frequency x drift). The block is rendered
// from the *previous* block's frequencies, so a pitch change is heard one block later, and the
// look-ahead below can already see the next block's pitch.
//
// Band-limited steps. The naive saw is the phase itself (falling from 0.5 to -0.5, then jumping
// up by about 1); the naive pulse is +-0.5. Each jump is located to a fraction of a sample (in
// table units, P per sample) and corrected with 16 taps, one per output sample, of a StepTable:
// the 8 taps before the jump add h x T, the 8 from the jump on add h x (T - 1). Corrections
// accumulate in 64-entry buffers: entries 8-39 are this block, 40-47 the next block's first 8
// frames, 0-7 taps that fall before the block (already delivered, never read).
//
// Look-ahead. A jump early in the next block needs taps in the last 8 frames of this one, so
// after the main pass the phase runs on (as a float copy) for 8 frames with the next block's
// frequencies and jitter values, inserting only those early taps. The next block's main pass
// finds the same jumps and adds their remaining taps.
//
// Hard sync. A master publishes, per frame, the table start index of each phase wrap (0: none).
// A slave resets its phase there: the saw jumps by whatever brings it to the top of its range,
// and that jump and the pulse's rise are band-limited at the master's sub-sample position. The
// slave renders before its master, so it applies wraps the master reported two blocks earlier.
//
// Imperfections. A slow random drift of pitch; a chaotic (logistic map) jitter of each cycle's
// wrap height and of each edge's height, largest for low notes and absent from 1,500 Hz up.
//
// Nothing here allocates, locks or throws; output blocks come from the engine's pool when a
// consumer connects, everything else lives inside the object.

#include "engine/src/core/CBlockPool.h"
#include "engine/src/core/CModuleOutput.h"
#include "engine/src/core/EngineConstants.h"
#include "engine/src/core/ModulationList.h"
#include "engine/src/core/ModuleInputs.h"
#include "engine/src/osc/StepTableSelection.h"

#include <cstdint>

namespace Velmora::Processor
{
class COscAnalog
{
public:
    enum Channel : int
    {
        kSineOut = 0,
        kSawOut = 1,
        kTriangleOut = 2,
        kPulseOut = 3,
        kMixOut = 4,
        kSyncOut = 5,
        kModOut = 6, // the voice exposes it for oscillator B only
    };
    static constexpr int kChannelCount = 7;

    using PitchList = CModulationList<12>; // 11 counted entries, semitones per unit
    using WidthList = CModulationList<10>; // 9 counted entries
    using LevelList = CModulationList<12>; // 11 counted entries

    static constexpr int kWaveSetPlain = 11;    // level constants stay at 1
    static constexpr int kWaveSetBalanced = 15; // level constants balance the combined waves
    static constexpr float kMinWidth = 0.02f;
    static constexpr float kMaxWidth = 1.0f;
    static constexpr float kMinFrequency = 0.1f;
    static constexpr float kMaxFrequency = 20000.0f;

    struct Jitter
    {
        float mWrapJump;   // a: the phase rises by a instead of 1 at a wrap
        float mEdgeHeight; // e: edges are corrected with height e instead of 1
    };

    COscAnalog() noexcept;
    COscAnalog(const COscAnalog&) = delete;
    COscAnalog& operator=(const COscAnalog&) = delete;

    // Full reset for voice set-up: number 1-9 inside the voice, the engine's block pool (which the
    // engine has just linked: output blocks are forgotten, not given back).
    void Init(int voiceIndex, int oscNumber, CBlockPool* pool) noexcept;

    // After the library-wide sample rate changed. The triangle's leak keeps the rate of Init.
    void UpdateSampleRate() noexcept;
    void SelectStepTables() noexcept;

    // 16 while the voice plays, 18 when it stops; 18 -> 16 restarts the oscillator.
    void SetVoiceState(int state) noexcept;
    // The voice's phase restart: state 18 and phases near the top of their range.
    void ResetPhase() noexcept;

    // One block: renders what has consumers, or resets / clears when there is nothing to do.
    void Render() noexcept;

    // Advances the cycle jitter: the factors for the next two frames.
    Jitter NextJitter() noexcept;

    // Works out, for each oscillator given, the jitter chain's values for its next block, several
    // oscillators side by side; the state itself does not move. A block whose chain starts from
    // that state takes them instead of running its own chain; any other start ignores them.
    static void PrepareJitter(COscAnalog* const* oscillators, int count) noexcept;

    // Outputs. The first consumer takes a (cleared) block from the pool; the slot stays without a
    // block when the pool is exhausted, and the oscillator then writes to a scratch block.
    OutputSlot* AcquireOutput(int channel) noexcept;
    void ReleaseOutput(int channel) noexcept;
    OutputSlot* AcquireSyncOutput() noexcept { return AcquireOutput(kSyncOut); }
    CModuleOutput& Output(int channel) noexcept { return mOutputs[ChannelIndex(channel)]; }
    const CModuleOutput& Output(int channel) const noexcept { return mOutputs[ChannelIndex(channel)]; }
    int Consumers(int channel) const noexcept { return Output(channel).Users(); }
    bool InUse() const noexcept { return mInUse; }
    // Rate kind of every output: kAudioRate, or kControlRate in the low-frequency range, where the
    // triangle becomes an unfiltered parabola.
    void SetOutputRateKind(std::int32_t rateKind) noexcept;

    // Inputs, filled and emptied by the voice.
    PitchList& PitchInputs() noexcept { return mPitchInputs; }
    WidthList& WidthInputs() noexcept { return mWidthInputs; }
    LevelList& LevelInputs() noexcept { return mLevelInputs; }
    SingleInput& SyncSource() noexcept { return mSyncSource; }
    void RemovePitchInput(std::int32_t key) noexcept { mPitchInputs.Remove(key); }
    void RemoveWidthInput(std::int32_t key) noexcept { mWidthInputs.Remove(key); }
    void RemoveLevelInput(std::int32_t key) noexcept { mLevelInputs.Remove(key); }
    // Every width entry with that key takes half the amount.
    void SetWidthInputAmount(std::int32_t key, float amount) noexcept { mWidthInputs.SetAmount(key, amount * 0.5f); }

    // Settings, between blocks.
    void SetWidth(float width) noexcept { mWidth = width; }
    void SetMixedWaves(int square, int saw, int triangle) noexcept;
    // Target base frequency in Hz; immediate also moves the smoothed value there (the voice's
    // tuning writes both).
    void SetBaseFrequency(float hz, bool immediate = false) noexcept;
    void SetDetune(float factor, float driftCoefficient, float driftDepth) noexcept;
    void SetSynced(int on) noexcept { mSynced = on != 0; }
    void SetWaveSet(int code, float sawSign) noexcept;

    // Observers (voice, tests, tools).
    int VoiceState() const noexcept { return mVoiceState; }
    float Detune() const noexcept { return mDetune; }
    float Width() const noexcept { return mWidth; }
    float WidthInUse() const noexcept { return mWidthInUse; }
    double AudioPhase() const noexcept { return mPhase; }
    double TrianglePhase() const noexcept { return mTriPhase; }
    double SyncPhase() const noexcept { return mSyncPhase; }
    bool PulseHigh() const noexcept { return mPulseHigh; }
    bool SquareHigh() const noexcept { return mSquareHigh; }
    float PhaseFraction() const noexcept { return mPhaseFraction; }
    int WaveSetCode() const noexcept { return mWaveSetCode; }
    float SawLevel() const noexcept { return mSawLevel; }
    float PulseLevel() const noexcept { return mPulseLevel; }
    float TriangleLevel() const noexcept { return mTriLevel; }
    float LevelOffset() const noexcept { return mLevelOffset; }
    float SmoothedBaseFrequency() const noexcept { return mBaseFrequency; }
    float DriftFactor() const noexcept { return mDriftFactor; }
    bool ConstantPitch() const noexcept { return mConstantPitch; }
    bool FirstBlock() const noexcept { return mFirstBlock; }
    bool ResetPending() const noexcept { return mResetPending; }
    const StepTableSelection& Tables() const noexcept { return mTables; }
    // The frequencies (Hz) the last block was rendered with.
    const float* RenderedFrequencies() const noexcept { return mFreqPrev; }

private:
    static constexpr int kCorrectionSize = 64;
    static constexpr int kCursor = 8;
    static constexpr int kLookAhead = 8;
    static constexpr int kTaps = 16;
    static constexpr int kJitterSize = kLookAhead + kBlockFrames;

    // Increment, period and thresholds for one frequency.
    struct Rate
    {
        double mInc;
        int mPeriod;
        int mWidthUnits;
        double mThr1;
        double mThr2;
    };

    // Where this block's waves go.
    struct Targets
    {
        float* mSaw = nullptr;
        float* mPulse = nullptr;
        float* mTriangle = nullptr;
        float* mSine = nullptr;
        float* mMod = nullptr;
        float* mSync = nullptr;
    };

    static int ChannelIndex(int channel) noexcept { return channel >= 0 && channel < kChannelCount ? channel : 0; }

    void RenderWaves() noexcept;
    void GatherInputs() noexcept;
    void GatherPitchFrames() noexcept;
    void GatherControls() noexcept;
    void PrepareBlock() noexcept;
    void ApplyLevelBalance() noexcept;
    void ConvertPitch() noexcept;
    void FillJitter() noexcept;
    Targets ResolveTargets() noexcept;
    void ClearOwnOutputs() noexcept;

    Rate RateFor(float hz, float width) noexcept;
    // The rate at hz for a pulse of width whose edge lies widthUnits into a period of period
    // units; widthShare is widthUnits / period.
    Rate RateWith(float hz, float width, int period, int widthUnits, double widthShare) const noexcept;
    int PeriodFor(float hz) const noexcept;
    void InsertStep(float* corrections, int frame, int start, float height, const StepTable& table,
                    int taps) const noexcept;

    // The wrap, falling-edge and sync-reset rules for one frame (main pass or look-ahead):
    // updates phase and pulse state and inserts the steps into the buffers given (null: skip).
    template <typename Phase>
    void ApplyEdges(Phase& phase, bool& high, const Rate& r, float sync, int frame, int taps, float* sawCorrections,
                    float* pulseCorrections) const noexcept;
    // The wrap's jump and the edges' height at a frame of the main pass (0-31) or look-ahead (32-39).
    float WrapJump(int frame) const noexcept
    {
        return 1.0f - mWrapDepth[frame >= kLookAhead ? 1 : 0] * mJitterYs[frame >> 1];
    }
    float EdgeHeight(int frame) const noexcept
    {
        return 1.0f - mEdgeDepth[frame >= kLookAhead ? 1 : 0] * mJitterYs[frame >> 1];
    }
    static void SaveNextBlockEntries(const float* corrections, float* saved) noexcept;
    static void MergeCorrections(float* corrections, const float* saved, float* wave, float* mod, float gain) noexcept;

    static void ShiftCorrections(float* corrections, const float* saved) noexcept;

    // The saw and pulse phases of the block (ph) and the pulse's naive levels (q), then, once the
    // look-ahead has added its taps, the waves and their corrections into the targets.
    void SawPulseBlock(float* ph, float* q) noexcept;
    void WriteSawPulse(const Targets& t, const float* ph, const float* q) noexcept;
    template <bool Saw, bool Pulse, bool Shared, bool Mod>
    void WriteSawPulseAs(const Targets& t, const float* ph, const float* q) noexcept;
    // The phase and its edges through the block, ph and q the saw and pulse values per frame.
    // Built once for each case, so that a block at one pitch and without sync runs none of the
    // per-frame checks for them.
    template <bool PitchMoves, bool Synced>
    void SawPulsePhases(float* ph, float* q) noexcept;
    // Frames from here, at most most, that certainly stay above the edge level (pitch held, no
    // sync); perInc is 1 / inc.
    static int QuietFrames(double phase, double level, double perInc, int most) noexcept;
    // Whether the look-ahead's frames certainly pass without an edge.
    bool NoEdgeAhead(float phase, bool high, const Rate& r) const noexcept;
    void RenderSync(float* out) noexcept;
    void LookAheadSawPulse() noexcept;
    void RenderSine(float* out) noexcept;
    void RenderTriangle(float* out, float* mod) noexcept;
    void RenderTriangleParabola(float* out, float* mod) noexcept;

    // configuration
    int mVoiceIndex = 0;
    int mOscNumber = 0;
    CBlockPool* mPool = nullptr;
    int mWaveSetCode = 0;
    float mSawSign = 0.0f;
    float mWidth = 0.0f;
    int mMixSquare = 0;
    int mMixSaw = 0;
    int mMixTriangle = 0;
    float mTargetFrequency = 0.0f;
    float mDetune = 0.0f;
    float mDriftCoefficient = 0.0f;
    float mDriftDepth = 0.0f;
    bool mSynced = false;

    // inputs and outputs
    PitchList mPitchInputs;
    WidthList mWidthInputs;
    LevelList mLevelInputs;
    SingleInput mSyncSource;
    CModuleOutput mOutputs[kChannelCount];

    // pitch
    float mFreqNew[kBlockFrames] = {};
    float mFreqPrev[kBlockFrames] = {};
    bool mConstantPitch = false;
    // Known to hold one value in every frame (false: not known, look).
    bool mFreqNewUniform = true;
    bool mFreqPrevUniform = true;
    float mBaseFrequency = 0.0f;
    float mDriftLowpass = 0.0f;
    std::int32_t mDriftGenerator = 0;
    float mDriftFactor = 0.0f;

    // phases and edges
    double mPhase = 0.0;
    double mTriPhase = 0.0;
    double mSyncPhase = 0.0;
    bool mPulseHigh = false;
    bool mSquareHigh = false;
    float mWidthInUse = 0.0f;
    float mWidthOffset = 0.0f;
    float mLevelProduct = 0.0f;
    float mLevelOffset = 0.0f;
    float mSawLevel = 0.0f;
    float mPulseLevel = 0.0f;
    float mTriLevel = 0.0f;
    float mSawGain = 0.0f;
    float mPulseGain = 0.0f;
    float mTriGain = 0.0f;

    // jitter
    float mJitterState = 0.0f;
    double mStartState = 0.0;
    // The chain's values, one per two frames: entry f / 2 for frame f of the main pass and the
    // look-ahead (the first four from the block before). Frames before kLookAhead take that
    // block's depths (index 0), the rest this block's (index 1). Wrap and edge heights are
    // worked out from them only at the frames that have an edge.
    float mJitterYs[kJitterSize / 2] = {};
    float mWrapDepth[2] = {};
    float mEdgeDepth[2] = {};
    float mPhaseFraction = 0.0f;
    float mJitterAhead[kBlockFrames / 2] = {};
    float mJitterAheadFrom = 0.0f;
    bool mJitterAheadValid = false;

    // step tables and sample rate
    StepTableSelection mTables{};
    float mSampleRate = 0.0f;
    float mSamplePeriod = 0.0f;
    double mPhasesTimesRate = 0.0;
    // the last rate computed and what for
    Rate mRate{};
    float mRateHz = -1.0f;
    float mRateWidth = 0.0f;
    double mWidthShare = 0.0; // mRate's width units / period

    // corrections
    float mSawCorrections[kCorrectionSize] = {};
    float mPulseCorrections[kCorrectionSize] = {};
    float mSquareCorrections[kCorrectionSize] = {};

    // triangle
    float mSquare[kBlockFrames] = {};
    float mIntegrator = 0.0f;
    float mLeak = 0.0f;
    float mTriGainSmoothed = 0.0f;
    float mLeakCoefficient = 0.0f;
    float mLeakComplement = 0.0f;

    // sine
    float mSineAngle = 0.0f;

    // sync
    float mSyncCopy[kBlockFrames] = {};

    // voice-facing state and what this block computes
    int mVoiceState = 0;
    bool mInUse = false;
    bool mFirstBlock = false;
    bool mResetPending = false;
    bool mSawOn = false;
    bool mPulseOn = false;
    bool mTriangleOn = false;
    bool mSineOn = false;
    bool mSyncOn = false;

    float mScratch[kBlockFrames] = {};
};
}
