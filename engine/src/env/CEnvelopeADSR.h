#pragma once

// The four-stage envelope of the first instrument
// -----------------------------------------------
// A chain of one-pole segments in double precision: each segment pulls the value towards a target
// that lies beyond the level where the segment ends (attack aims at 1.5 and ends at 0.999, decay
// aims 0.02 below the sustain level, release aims at -0.02), so every stage finishes in a finite
// time instead of creeping towards its level forever.
//
//   gate on ──▶ Start ──▶ Attack ──▶ Decay ──▶ Sustain ──(gate off, no hold)──▶ Release ──▶ Idle
//
// The first rising edge after Init, and the first after every falling edge, is swallowed once: that
// block renders nothing and the edge is seen again in the next block. A note starting from silence
// then spends one more block in Start writing zeros, so its attack begins 2 blocks after the gate
// rose; a note restarting during a release starts from the current value one block later.
//
// Attack, Decay and Sustain fall into Release at the end of a block when the gate is off and hold is
// clear. Rates are per-sample coefficients 1 - exp(-1 / (t x samples per ms)) (TimeCoefficient.h),
// copied into the rates in use at the start of every moving block.

#include "engine/src/core/CBlockPool.h"
#include "engine/src/core/CGateReader.h"
#include "engine/src/core/CVoiceModule.h"
#include "engine/src/core/EngineConstants.h"
#include "engine/src/core/ModulationList.h"
#include "engine/src/core/ModuleInputs.h"

#include <cstdint>

namespace Velmora::Processor
{
class CEnvelopeADSR : public CVoiceModule
{
public:
    enum Stage : std::int32_t
    {
        kStart = 0,
        kAttack = 1,
        kDecay = 2,
        kSustain = 3,
        kRelease = 4,
        kIdle = 5,
        kStopped = 6, // the output block is left untouched
    };

    // The four modulation inputs; nothing in the instrument's routing connects them.
    enum ModulationInput
    {
        kSustainInput = 0,
        kAttackTimeInput = 1,
        kDecayTimeInput = 2,
        kAmountInput = 3,
        kModulationInputCount = 4,
    };
    using ModulationInputList = CModulationList<10>;

    static constexpr float kMinAttackMs = 0.1f;
    static constexpr float kMinDecayMs = 0.1f;
    static constexpr float kMinReleaseMs = 0.45f;
    static constexpr float kGlideMs = 2.0f;
    static constexpr float kShortReleaseMs = 10.0f;
    static constexpr float kInitShortReleaseMs = 20.0f;

    CEnvelopeADSR() noexcept;

    // Set-up (not on the audio path). Stage Idle, value 0, times 1 ms with instant coefficients,
    // overshoot 1.05 and undershoot 0.2 until the voice's mode set-up gives the real shape. Follows
    // the engine's re-link of its pool, so the output forgets its users and block.
    void Init(CBlockPool* pool) noexcept;
    // Recomputes the three time coefficients and the short release for the current sample rate.
    void UpdateRates() noexcept;
    // The voice's mode set-up: overshoot 1.5, undershoot 0.02.
    void SetupMode(std::int32_t voiceMode) noexcept;

    void SetAttackTime(float milliseconds) noexcept;  // below 0.1 ms counts as 0.1 ms
    void SetDecayTime(float milliseconds) noexcept;   // below 0.1 ms counts as 0.1 ms
    void SetReleaseTime(float milliseconds) noexcept; // up to 0.45 ms counts as 0.45 ms
    void SetSustainLevel(float level) noexcept;       // 0.0-1.0, stored as given
    void SetReleaseSwitch(bool on) noexcept;          // off: releases use the short 10 ms time
    void SetLegacyPedal(bool down) noexcept;          // down: releases use the release time
    void SetHold(bool on) noexcept;                   // keyboard hold: no stage enters Release
    void ResetOutput() noexcept;                      // the next Render writes zeros, value 0

    // Renders one block; the gate is read from the gate input.
    void Render() noexcept;
    // What the voice does each block: render while active, else honour a pending clear (zero
    // block, stage Stopped).
    void Process() noexcept;

    SingleInput& GateInput() noexcept { return mGateInput; }
    ModulationInputList& ModulationList(ModulationInput which) noexcept { return mModulation[which]; }

    void SetStage(Stage stage) noexcept { mStage = stage; }

    Stage GetStage() const noexcept { return static_cast<Stage>(mStage); }
    bool IsSilent() const noexcept { return mStage == kIdle || mStage == kStopped; }
    double Value() const noexcept { return mValue; }
    bool GateOn() const noexcept { return mGateOn != 0; }
    // Keyboard hold keeps this envelope from the release its gate asked for.
    bool HeldByHold() const noexcept { return mHold != 0 && mGateOn == 0 && mStage <= kSustain; }
    // A silent envelope whose gate input was just connected takes a gate that is already on as
    // a new note; its last value belongs to a note that is gone.
    void ForgetGateIfSilent() noexcept;
    float AttackTime() const noexcept { return mAttackTime; }
    float DecayTime() const noexcept { return mDecayTime; }
    float ReleaseTime() const noexcept { return mReleaseTime; }
    float AttackCoefficient() const noexcept { return mAttackCoefficient; }
    float DecayCoefficient() const noexcept { return mDecayCoefficient; }
    float ReleaseCoefficient() const noexcept { return mReleaseCoefficient; }
    float ShortReleaseCoefficient() const noexcept { return mShortReleaseCoefficient; }
    float ReleaseRateInUse() const noexcept { return mReleaseRate; }

private:
    // Returns false when a swallowed edge ends the block.
    bool ReadGate() noexcept;
    void UpdateModulation() noexcept;
    void RenderAttack(float* out) noexcept;
    void RenderDecay(float* out) noexcept;
    void RenderSustain(float* out) noexcept;
    void RenderRelease(float* out) noexcept;
    void ReleaseCheck() noexcept;
    float* Target() noexcept { return Output().Target(mScratch); }

    std::int32_t mStage = kIdle;
    std::int32_t mRetriggerSkip = 1;
    std::int32_t mResetRequest = 0;
    std::int32_t mDynamicOutput = 0;
    double mValue = 0.0;
    float mAttackRate = 1.0f;
    float mDecayRate = 1.0f;
    float mReleaseRate = 1.0f;
    float mGlideRate = 1.0f;
    float mSustainInUse = 1.0f;
    float mSustainLevel = 0.0f;
    float mAttackTime = 1.0f;
    float mDecayTime = 1.0f;
    float mReleaseTime = 1.0f;
    float mAttackCoefficient = 1.0f;
    float mDecayCoefficient = 1.0f;
    float mReleaseCoefficient = 1.0f;
    float mShortReleaseCoefficient = 1.0f;
    float mTolerance = 0.001f;
    float mOvershoot = 1.05f;
    float mUndershoot = 0.2f;
    float mAmountInUse = 1.0f; // scales the attack peak and target
    std::int32_t mReleaseSwitch = 1;
    std::int32_t mLegacyPedal = 0;
    std::int32_t mVoiceMode = 0;
    SingleInput mGateInput;
    CGateReader mGate;
    ModulationInputList mModulation[kModulationInputCount];
    std::int32_t mGateOn = 0;
    std::int32_t mHold = 0;
    // Written instead of the output block when the pool had none: the stages must still advance,
    // since the voice's activity follows the amplifier envelope's stage.
    alignas(16) float mScratch[kBlockFrames] = {};
};
}
