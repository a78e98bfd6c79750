#pragma once

#include "engine/src/core/CBlockPool.h"
#include "engine/src/core/CVoiceModule.h"
#include "engine/src/core/EngineConstants.h"
#include "engine/src/core/ModulationList.h"
#include "engine/src/core/ModuleInputs.h"

#include <cstdint>

namespace Velmora::Processor
{
// A voice's amplifier: its audio input through a one-pole DC blocker, times a gain block built
// from the gain list. Gain sources multiply:
//   * audio- and block-rate sources give per-sample gains (amount x sample), multiplied together;
//   * control-rate sources (amount x first sample) multiply into one factor, and ranged sources
//     add (max - min) x (first - min) x amount to 1 before it; that factor is smoothed per sample
//     with a 5 ms one-pole and multiplies the block.
// An empty list means a gain of 1. Output samples of magnitude below 1e-37 become 0.
class CAmplifier : public CVoiceModule
{
public:
    using GainList = CModulationList<12>;
    static constexpr float kSmoothingMs = 5.0f;
    static constexpr double kDcBlockerDecades = 61.2; // c = 10^(-61.2 / rate): corner near 22.4 Hz
    static constexpr float kFlush = 1e-37f;

    CAmplifier() noexcept;

    // Set-up: empty list, no input (gain 1), run state stopped, DC blocker and smoothing for the
    // current library-wide sample rate. Follows the engine's re-link of its pool, so the output
    // forgets its users and block.
    void Init(CBlockPool* pool) noexcept;
    // Smoothing and DC-blocker coefficients for the current sample rate.
    void UpdateRates() noexcept;
    // 16 while the voice plays, 18 when it stops.
    void SetRunState(std::int32_t state) noexcept { mRunState = state; }

    AudioInput& Input() noexcept { return mInput; }
    void SetInputGain(float gain) noexcept { mInput.mGain = gain; }

    GainList& Gains() noexcept { return mGains; }
    void ConnectModulation(const OutputSlot* source, std::int32_t sourceId) noexcept { mGains.Connect(source, sourceId); }
    void SetModulationAmount(std::int32_t sourceId, float amount) noexcept { mGains.SetAmount(sourceId, amount); }
    void RemoveModulation(std::int32_t sourceId) noexcept { mGains.Remove(sourceId); }

    // scratch: kBlockFrames floats of the voice, used for the gain block.
    void Render(float* scratch) noexcept;
    // Renders amplifiers as Render would one after the other, with their DC blockers side by
    // side: each blocker is a short chain from sample to sample, so independent ones overlap. An
    // amplifier may read a later one's output (it gets the previous block, as when rendered
    // alone), never an earlier one's. At most kMaxGroup; scratch: kBlockFrames floats each.
    static constexpr int kMaxGroup = 32;
    static void RenderGroup(CAmplifier* const* amplifiers, int count, float* scratch) noexcept;

    float SmoothedFactor() const noexcept { return mSmoothedFactor; }
    float DcState() const noexcept { return mDcState; }
    float DcCoefficient() const noexcept { return mDcCoefficient; }

private:
    // An amplifier whose gain factor is still on its way to its target, and its gain block.
    struct Glide
    {
        CAmplifier* mAmplifier = nullptr;
        float* mGain = nullptr;
        float mTarget = 0.0f;
        bool mWroteBlock = false; // the block holds the sources' product, which the factor scales
    };
    // The gain block; true when the factor still glides (glide's target and block flag set), which
    // GlideFactors then applies.
    bool BuildGain(float* gain, Glide& glide) noexcept;
    static void GlideFactors(const Glide* glides, int count) noexcept;

    AudioInput mInput;
    GainList mGains;
    float mSmoothedFactor = 0.0f;
    std::int32_t mRunState = kVoiceIdle;
    float mSmoothing = 1.0f;
    float mDcState = 0.0f;
    float mDcCoefficient = 0.0f;
    float mDcComplement = 1.0f;
};
}
