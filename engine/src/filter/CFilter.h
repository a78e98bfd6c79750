#pragma once

// The voice filter
// ----------------
// One class, four models: 0 a four-stage nonlinear ladder low-pass, 1-3 a state-variable high-pass,
// band-pass and notch. Each block:
//
//   1. the cutoff glides (100 ms, per block) towards cutoff factor x base cutoff and picks up a
//      slow drift: a logistic map x = 4 r x (1 - x) feeds a heavily smoothed noise that moves the
//      cutoff by at most +-10 %;
//   2. the cutoff list becomes a modulation block in semitones: control-rate sources are summed
//      and smoothed per sample, block-rate sources are added sample by sample, audio-rate sources
//      go through a shared 11-tap smoothing ring first;
//   3. the input list is summed into the input block, each input gliding (40 ms) to a new gain;
//   4. the model runs. Coefficients come from the first modulation sample once per block; the
//      ladder's first variant recomputes them per sample when an audio-rate source modulates it.
//
// The ladder runs at twice the sample rate: every input sample is fed twice (two passes), each
// pass updates the four stages through a saturator T (1 - 2 / (1 + e^a) by its fifth-order series),
// averages the last stage over the two latest passes into the feedback, and soft-clips it. The
// clipped feedback values of the passes form a half-rate sequence that an 11-tap half-band
// decimator turns back into one output sample. Stage values are scaled by 40,000 inside T, so the
// signal range is +-1 while T stays in its polynomial range. A resonance of 3 or more adds a small
// constant seed to the input, which lets the filter start self-oscillating with no input at all.
// The ladder's arithmetic is single precision (twice as many lanes to a register as in double).
// While every stage stays within +-256 through a block (the signal range is +-1), T is taken by its
// series to the cube, within +-16 by its first term: each agrees with the full form to an ulp of
// float and needs no division.
//
// The state-variable models run two iterations of the classic two-integrator loop per sample
// (f = 2 sin(pi fc / 2 rate)) and average them; damping falls with the resonance down to 0.

#include "engine/src/core/CBlockPool.h"
#include "engine/src/core/CVoiceModule.h"
#include "engine/src/core/EngineConstants.h"
#include "engine/src/core/ModulationList.h"

#include <cstdint>

namespace Velmora::Processor
{
class CFilter : public CVoiceModule
{
public:
    enum Model : std::int32_t
    {
        kLadder = 0,
        kHighPass = 1,
        kBandPass = 2,
        kNotch = 3,
    };

    // Ladder variants: the first instrument's (a smooth feedback saturator from zero, per-sample
    // coefficients under audio-rate modulation) and the second instrument's (a linear feedback up
    // to 0.6 with a soft knee, output x 1.7).
    static constexpr std::int32_t kVariantFirstInstrument = 4;
    static constexpr std::int32_t kVariantSecondInstrument = 5;

    enum ListId
    {
        kInputList = 0,
        kCutoffList = 1,
        kResonanceList = 2,
    };

    struct InputGain
    {
        float mCurrent = 0.0f; // the entry's amount is the target gain
    };
    using InputList = CModulationList<5, InputGain>;
    using CutoffList = CModulationList<12>;     // semitones per unit
    using ResonanceList = CModulationList<10>;

    static constexpr int kRingSize = 11;
    static constexpr int kMaxGroup = 96; // filters RenderGroup takes at once
    static constexpr double kMinCutoffHz = 6.0;
    static constexpr double kMaxResonance = 4.5;
    static constexpr float kFlush = 1e-37f;

    // Everything the filter feeds back from sample to sample.
    struct State
    {
        double mS1 = 0.0, mS2 = 0.0, mS3 = 0.0, mS4 = 0.0;
        double mPreviousS4 = 0.0;
        double mFeedback = 0.0;
        // Each ring is written twice, at i and i + kRingSize, so the taps read a straight run.
        double mFeedbackRing[2 * kRingSize] = {};
        int mFeedbackIndex = 0;
        double mControlRing[2 * kRingSize] = {};
        int mControlIndex = 0;
        double mHigh = 0.0, mBand = 0.0, mLow = 0.0;
        float mSmoothedControl = 0.0f;
    };

    CFilter() noexcept;

    // Set-up: writes the library-wide sample-rate values for this rate, model 0, base cutoff
    // 10 kHz, resonance 1, states and lists cleared, run state stopped. Follows the engine's
    // re-link of its pool, so the output forgets its users and block.
    void Init(float sampleRate, CBlockPool* pool) noexcept;
    // The control, input-gain and cutoff smoothing coefficients for the current sample rate.
    void UpdateRates() noexcept;
    // Takes the library-wide sample rate (cutoff clamps, half period), then UpdateRates.
    void UpdateSampleRate() noexcept;

    void SetCutoff(double hz) noexcept;          // below 6 Hz counts as 6 Hz
    void SetResonance(double resonance) noexcept; // above 4.5 counts as 4.5
    void SetModel(std::int32_t model) noexcept;   // 0-3; others are held to that range
    void SetVariant(std::int32_t variant) noexcept { mVariant = variant; }
    void SetCutoffFactor(float factor) noexcept { mCutoffFactor = factor; } // tuning x detune spread
    // Cutoff drift: rate and depth of the slow random wander (voice detune widens both).
    void SetDrift(float rate, float depth) noexcept
    {
        mDriftRate = rate;
        mDriftDepth = depth;
    }

    // 16: the voice starts playing. Coming from 18, the cutoff glide and the input gains jump to
    // their targets.
    void NoteStart(std::int32_t state) noexcept;
    void SetRunState(std::int32_t state) noexcept { mRunState = state; }

    // Lists, by the routing's ids. For the input list the amount is the input's target gain.
    void ConnectModulation(ListId list, const OutputSlot* source, std::int32_t sourceId) noexcept;
    void RemoveModulation(ListId list, std::int32_t sourceId) noexcept;
    void SetModulationAmount(ListId list, std::int32_t sourceId, float amount) noexcept;
    InputList& Inputs() noexcept { return mInputs; }
    CutoffList& CutoffModulation() noexcept { return mCutoffList; }
    ResonanceList& ResonanceModulation() noexcept { return mResonanceList; }

    // scratch: 2 x kBlockFrames floats of the voice, the input block then the modulation block.
    void Render(float* scratch) noexcept;
    // Renders filters as Render would one after the other, with their ladders up to four
    // registers in one loop: a ladder is bound by the latency of its chain of stages, so
    // independent ones cost little more than one. A filter may read a later filter's output
    // (it gets the previous block, as when rendered alone), never an earlier one's. At most
    // kMaxGroup filters; scratch: 2 x kBlockFrames floats per filter. The ladders run eight to a
    // register where the wide kernels are in use (WideKernels), else four; the same bits either way.
    static void RenderGroup(CFilter* const* filters, int count, float* scratch) noexcept;

    // The ladders run in float. Their earlier double-precision build stays available as a
    // reference for comparing renders (library-wide, like WideKernels); returns the setting.
    static bool UseDoubleLadders(bool on) noexcept;
    static bool DoubleLaddersInUse() noexcept;

    // The forms of the float ladder's saturator: in full, by its series to the cube, or by its
    // first term alone.
    static constexpr int kFullSaturator = 0;
    static constexpr int kCubicSaturator = 1;
    static constexpr int kLinearSaturator = 2;

    double Cutoff() const noexcept { return mBaseCutoff; }
    double Resonance() const noexcept { return mResonance; }
    std::int32_t GetModel() const noexcept { return mModel; }
    float CutoffInUse() const noexcept { return mCutoffInUse; }       // Hz, after modulation and clamps
    float ResonanceInUse() const noexcept { return mResonanceInUse; } // the ladder's R
    double CutoffWithDrift() const noexcept { return mCutoffWithDrift; }
    double Seed() const noexcept { return mSeed; }
    bool AudioRateModulated() const noexcept { return mAudioRate != 0; }
    const State& GetState() const noexcept { return mState; }

private:
    void SmoothCutoffAndDrift() noexcept;
    void BuildModulation(float* mod) noexcept;
    void SumInputs(float* in) noexcept;
    // A ladder's block: its filter (null for an unused lane), input, modulation and output.
    struct LadderJob
    {
        CFilter* mFilter = nullptr;
        const float* mIn = nullptr;
        const float* mMod = nullptr;
        float* mOut = nullptr;
    };

    // Steps 1-3 of the block. Returns the output block when the model has to run, null when the
    // filter is done for this block (inactive, not playing, or silent and cleared).
    float* Prepare(float* scratch) noexcept;
    void RunModel(float* scratch, float* out) noexcept;
    // The ladder's per-block values: resonance in use, seed and coefficients.
    void BeginLadderBlock(const float* mod) noexcept;
    bool LadderPerSample() const noexcept { return mVariant != kVariantSecondInstrument && mAudioRate != 0; }
    // Up to 2 x Pairs ladders side by side, two in each register pair; lanes past count idle.
    template <int Pairs>
    static void RenderLadders(const LadderJob* jobs, int count) noexcept;
    // The same with four ladders to a 256-bit register, built for processors with AVX2.
    template <int Quads>
    [[gnu::target("avx2")]] static void RenderWideLadders(const LadderJob* jobs, int count) noexcept;
    // Float ladders, four to a register, and eight to a 256-bit register built for AVX2, with the
    // saturator in the form SaturatorFormFor allows.
    template <int Quads, int Form>
    static void RenderFloatLadders(const LadderJob* jobs, int count) noexcept;
    template <int Octets, int Form>
    [[gnu::target("avx2")]] static void RenderWideFloatLadders(const LadderJob* jobs, int count) noexcept;
    // The shortest form of the float saturator that holds for every stage of these ladders through
    // the block (after BeginLadderBlock).
    static int SaturatorFormFor(const LadderJob* jobs, int count) noexcept;
    // The four kernel sets above, each as its register width and its kernel per group count.
    struct DoubleKernels;
    struct WideDoubleKernels;
    struct FloatKernels;
    struct WideFloatKernels;
    // Any number of ladders through one kernel set, up to four registers at a time.
    template <typename Kernels>
    static void RunLadderKernels(const LadderJob* ladders, int count) noexcept;
    // Up to four registers of ladders through one kernel set, with the saturator in the given form.
    template <typename Kernels, int Form>
    static void RunLadderGroups(const LadderJob* jobs, int count) noexcept;
    // Any number of ladders through the kernels in use.
    static void RunLadders(const LadderJob* ladders, int count) noexcept;
    // Up to V::kLanes x Groups ladders with V as the register type.
    template <typename V, int Groups, int Form = kFullSaturator>
    static void RenderLaddersWith(const LadderJob* jobs, int count) noexcept;
    void RenderStateVariable(const float* in, const float* mod, float* out) noexcept;
    // The state-variable models' resonance and damping bound, for the resonance and model set.
    void UpdateStateVariableResonance() noexcept;
    // The ladder's clamped cutoff, resonance compensation and stage gain G for a modulation value.
    void LadderCoefficients(float semitones, bool perSample) noexcept;
    void FlushState() noexcept;

    float mControlSmoothing = 0.044436965f;
    float mInputGainSmoothing = 1.0f;
    float mCutoffSmoothing = 1.0f;
    float mCutoffInUse = 0.0f;
    float mResonanceInUse = 0.4f;
    double mLadderScale = 40000.0;
    float mResonanceModulation = 0.0f;
    State mState;
    double mResonance = 1.0;
    double mCutoffWithDrift = 10000.0;
    double mSmoothedCutoff = 0.0;
    double mBaseCutoff = 10000.0;
    double mHalfPeriod = 0.5 / 44100.0;
    float mCutoffFactor = 1.0f;
    double mSampleRate = 44100.0;
    double mMaxCutoff = 0.45 * 44100.0;
    std::int32_t mModel = kLadder;
    // The resonance held to the state-variable models' range and the bound it puts on their
    // damping, 2 (1 - (resonance / 4)^(1/4)).
    double mStateVariableResonance = 1.0;
    double mStateVariableDamping = 0.0;
    // Coefficient cache of the ladder.
    double mCompensation = 1.0;
    float mG = 0.0f;
    CutoffList mCutoffList;
    ResonanceList mResonanceList;
    InputList mInputs;
    std::int32_t mRunState = kVoiceIdle;
    double mSeedGain = 2.5;
    float mDriftRate = 2e-6f;
    float mDriftDepth = 0.1f;
    double mDriftState = 0.1;
    double mDriftFactor = 1.0;
    float mDriftNoise = 0.0f;
    std::int32_t mAudioRate = 0;
    double mSeed = 0.0;
    std::int32_t mVariant = 0;
};
}
