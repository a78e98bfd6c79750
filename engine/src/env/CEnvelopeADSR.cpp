/*
 * Renders a gated attack, decay, sustain and release curve one block at a time. Process calls
 * Render while the module is active; Render reads the gate, serves a pending reset, refreshes the
 * rates in use and hands the block to the renderer of the current stage. The time and level
 * setters only store settings, so a change takes hold when the next block is rendered. The stage
 * and mValue carry the curve from block to block. SetupMode has to follow Init, which overwrites
 * the curve shape.
 */
#include "engine/src/env/CEnvelopeADSR.h"

#include "engine/src/core/BlockOps.h"
#include "engine/src/core/TimeCoefficient.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace Velmora::Processor
{
namespace
{
// Values under these are snapped to 0 before a segment starts, and while sustaining at 0.
constexpr double kSegmentFloor = 1e-20;
// Just below the smallest normal float, which is about 1.18e-38.
constexpr double kZeroSustainFloor = 1e-38;

constexpr float kVoiceModeOvershoot = 1.5f;
constexpr float kVoiceModeUndershoot = 0.02f;

float ListSum(const CEnvelopeADSR::ModulationInputList& list) noexcept
{
    // An empty list gives 0, which UpdateModulation takes as no modulation.
    float sum = 0.0f;
    for (const auto& e : list)
        sum += FirstSample(e.mSource) * e.mAmount;
    return sum;
}
}

CEnvelopeADSR::CEnvelopeADSR() noexcept : CVoiceModule(kBlockRate)
{
    for (ModulationInputList& list : mModulation)
        list.Clear();
}

void CEnvelopeADSR::Init(CBlockPool* pool) noexcept
{
    AttachPool(pool, kBlockRate);
    mAttackTime = mDecayTime = mReleaseTime = 0.0f;
    UpdateRates();
    mAttackTime = mDecayTime = mReleaseTime = 1.0f;
    // These follow UpdateRates because it would overwrite them. A coefficient of 1 covers the
    // whole distance to the target in one sample.
    mAttackCoefficient = mDecayCoefficient = mReleaseCoefficient = 1.0f;
    mAttackRate = mDecayRate = mReleaseRate = 1.0f;
    mSustainInUse = 1.0f;
    mSustainLevel = 0.0f;
    mGlideRate = TimeCoefficient(kGlideMs);
    // The 20 ms hold only until the next UpdateRates, which puts 10 ms here; the time setters
    // leave this coefficient alone.
    mShortReleaseCoefficient = TimeCoefficient(kInitShortReleaseMs);
    mTolerance = 0.001f;
    mOvershoot = 1.05f;
    mUndershoot = 0.2f;
    mAmountInUse = 1.0f;
    mReleaseSwitch = 1;
    mLegacyPedal = 0;
    mRetriggerSkip = 1;
    mResetRequest = 0;
    mDynamicOutput = 0;
    mValue = 0.0;
    mStage = kIdle;
    mVoiceMode = 0;
}

void CEnvelopeADSR::UpdateRates() noexcept
{
    mAttackCoefficient = TimeCoefficient(mAttackTime);
    mDecayCoefficient = TimeCoefficient(mDecayTime);
    mReleaseCoefficient = TimeCoefficient(mReleaseTime);
    mShortReleaseCoefficient = TimeCoefficient(kShortReleaseMs);
}

// The mode number is only stored: the shape is the same for every mode. With overshoot 1.5 an
// attack from 0 to 1 passes 0.999 after ln(1.5 / 0.501), about 1.1 time constants, so a 10 ms
// attack peaks after roughly 11 ms.
void CEnvelopeADSR::SetupMode(std::int32_t voiceMode) noexcept
{
    mVoiceMode = voiceMode;
    mOvershoot = kVoiceModeOvershoot;
    mUndershoot = kVoiceModeUndershoot;
}

void CEnvelopeADSR::SetAttackTime(float milliseconds) noexcept
{
    mAttackTime = milliseconds < kMinAttackMs ? kMinAttackMs : milliseconds;
    mAttackCoefficient = TimeCoefficient(mAttackTime);
}

void CEnvelopeADSR::SetDecayTime(float milliseconds) noexcept
{
    mDecayTime = milliseconds < kMinDecayMs ? kMinDecayMs : milliseconds;
    mDecayCoefficient = TimeCoefficient(mDecayTime);
}

void CEnvelopeADSR::SetReleaseTime(float milliseconds) noexcept
{
    // "Not above" rather than "below": NaN also lands on the floor.
    mReleaseTime = !(milliseconds > kMinReleaseMs) ? kMinReleaseMs : milliseconds;
    mReleaseCoefficient = TimeCoefficient(mReleaseTime);
}

void CEnvelopeADSR::SetSustainLevel(float level) noexcept { mSustainLevel = level; }
void CEnvelopeADSR::SetReleaseSwitch(bool on) noexcept { mReleaseSwitch = on ? 1 : 0; }
void CEnvelopeADSR::SetLegacyPedal(bool down) noexcept { mLegacyPedal = down ? 1 : 0; }
void CEnvelopeADSR::SetHold(bool on) noexcept { mHold = on ? 1 : 0; }
// The stage stays as it is, so a running note goes on from 0 in the block after the cleared one.
void CEnvelopeADSR::ResetOutput() noexcept { mResetRequest = 1; }

void CEnvelopeADSR::ForgetGateIfSilent() noexcept
{
    if (!IsSilent())
        return;
    // The reader is told the gate was off, so a gate that is on now counts as a rising edge.
    // Process can stop the envelope with a value left over, and Start would begin the attack from
    // it, so the value is zeroed too.
    mGate.Reset(false);
    mGateOn = 0;
    mValue = 0.0;
}

void CEnvelopeADSR::Process() noexcept
{
    if (IsActive())
        Render();
    else if (TakeClear())
        mStage = kStopped;
}

bool CEnvelopeADSR::ReadGate() noexcept
{
    return mGate.Read(mGateInput.Samples(), [this](bool on, int) noexcept {
        if (!on)
        {
            // The stage is not touched here: ReleaseCheck tests mGateOn after the block, which
            // lets hold keep the note going.
            mGateOn = 0;
            mRetriggerSkip = 1;
            return true;
        }
        if (mRetriggerSkip != 0)
        {
            // Swallowed: the gate stays off, so the same edge is seen next block.
            mRetriggerSkip = 0;
            return false;
        }
        mStage = kStart;
        mGateOn = 1;
        return true;
    });
}

void CEnvelopeADSR::UpdateModulation() noexcept
{
    // Everything is first taken from the settings, so a modulation that drops to 0 leaves no trace
    // in the next block.
    mSustainInUse = mSustainLevel;
    mAttackRate = mAttackCoefficient;
    mDecayRate = mDecayCoefficient;
    mReleaseRate = (mReleaseSwitch != 0 || mLegacyPedal != 0) ? mReleaseCoefficient : mShortReleaseCoefficient;
    mAmountInUse = 1.0f;

    // Unused by the instrument's routing, but connectable: each list adds the sum of its sources'
    // first samples times their amounts.
    const float sustain = ListSum(mModulation[kSustainInput]);
    // The sum scales the level: 0.5 with a sum of 0.2 gives 0.6, and a sustain of 0 stays 0.
    if (sustain != 0.0f)
        mSustainInUse = mSustainLevel * (1.0f + sustain);
    // One unit of the sum adds 1000 ms here and 5000 ms for the decay: a 10 ms attack with 0.5
    // becomes 510 ms. Negative sums shorten the time, down to 0.3 ms here and 1 ms for the decay.
    const float attack = ListSum(mModulation[kAttackTimeInput]);
    if (attack != 0.0f)
        mAttackRate = TimeCoefficient(std::max(mAttackTime + 1000.0f * attack, 0.3f));
    const float decay = ListSum(mModulation[kDecayTimeInput]);
    if (decay != 0.0f)
    {
        const float ms = mDecayTime + 5000.0f * decay;
        mDecayRate = TimeCoefficient(ms < 1.0f ? 1.0f : ms);
    }
    // A sum of -1 or less gives a peak of 0, not a negative one.
    const float amount = ListSum(mModulation[kAmountInput]);
    if (amount != 0.0f)
        mAmountInUse = std::max(0.0f, 1.0f + amount);
}

void CEnvelopeADSR::Render() noexcept
{
    if (!ReadGate())
        return;

    float* out = Target();
    // Served after the gate is read, so a note that starts in this block is not lost: its stage
    // stays Start and runs in the next block. A swallowed edge returns earlier and leaves the
    // request pending.
    if (mResetRequest != 0)
    {
        mResetRequest = 0;
        mDynamicOutput = 0;
        mValue = 0.0;
        BlockOps::Clear(out);
        return;
    }
    if (mStage == kIdle)
    {
        // Only the first idle block after a moving one is zeroed; later ones already hold the
        // zeros.
        if (mDynamicOutput != 0)
        {
            mDynamicOutput = 0;
            mValue = 0.0;
            BlockOps::Clear(out);
        }
        return;
    }

    UpdateModulation();
    switch (mStage)
    {
    case kStart:
        // Set before the call, because RenderAttack picks its segment from mStage. The exact test
        // against 0.0 works since a finished release and a reset both store a plain 0.0.
        mStage = kAttack;
        if (mValue == 0.0)
            BlockOps::Clear(out);
        else
            RenderAttack(out);
        break;
    case kAttack:
        RenderAttack(out);
        break;
    case kDecay:
        RenderDecay(out);
        break;
    case kSustain:
        RenderSustain(out);
        break;
    case kRelease:
        RenderRelease(out);
        break;
    default:
        break;
    }
    mDynamicOutput = 1;
}

void CEnvelopeADSR::ReleaseCheck() noexcept
{
    // This tests the gate's state, not its edge, so a gate that went off under hold still leads to
    // release once hold is cleared. The new stage takes effect in the next block.
    if (mGateOn == 0 && mHold == 0)
        mStage = kRelease;
}

void CEnvelopeADSR::RenderAttack(float* out) noexcept
{
    const double peak = mAmountInUse;
    const double sustain = mSustainInUse;
    // With peak 1, sustain 0.5 and the voice's shape, the attack aims at 1.5 and ends above 0.999;
    // the decay then aims at 0.48 and ends below 0.501.
    const double peakLevel = peak - static_cast<double>(mTolerance);
    const double sustainLevel = sustain + static_cast<double>(mTolerance);
    double target = static_cast<double>(mOvershoot) * peak;
    double rate = mAttackRate;
    double v = std::fabs(mValue) < kSegmentFloor ? 0.0 : mValue;
    std::int32_t stage = mStage;

    for (int i = 0; i < kBlockFrames; ++i)
    {
        v += (target - v) * rate;
        if (stage == kAttack)
        {
            if (v > peakLevel)
            {
                // The value lands exactly on the peak and the same block goes on with the decay,
                // which can even reach sustain before the block ends.
                v = peak;
                stage = kDecay;
                target = sustain - static_cast<double>(mUndershoot);
                rate = mDecayRate;
            }
        }
        else if (stage == kDecay)
        {
            if (v < sustainLevel)
            {
                stage = kSustain;
                target = sustain;
                rate = mGlideRate;
            }
        }
        out[i] = static_cast<float>(v);
    }
    mValue = v;
    // Stored before ReleaseCheck, which may replace it with Release; the other order would
    // overwrite that.
    mStage = stage;
    ReleaseCheck();
}

void CEnvelopeADSR::RenderDecay(float* out) noexcept
{
    const double sustain = mSustainInUse;
    const double sustainLevel = sustain + static_cast<double>(mTolerance);
    double target = sustain - static_cast<double>(mUndershoot);
    double rate = mDecayRate;
    // Compared without fabs, so a negative value also starts from 0.
    double v = mValue < kSegmentFloor ? 0.0 : mValue;
    if (v < sustainLevel)
    {
        mStage = kSustain;
        target = sustain;
        rate = mGlideRate;
    }
    for (int i = 0; i < kBlockFrames; ++i)
    {
        v += (target - v) * rate;
        // Below the end level the value is set to sustain itself. The target is then the same
        // number, so later steps add 0 and the block stays flat.
        if (v < sustainLevel)
        {
            mStage = kSustain;
            target = sustain;
            rate = mGlideRate;
            v = sustain;
        }
        out[i] = static_cast<float>(v);
    }
    mValue = v;
    ReleaseCheck();
}

void CEnvelopeADSR::RenderSustain(float* out) noexcept
{
    const double target = mSustainInUse;
    const double rate = mGlideRate;
    // Towards 0 each step only scales the value down, so it would linger among subnormal numbers;
    // the floor ends that.
    const bool toZero = mSustainInUse == 0.0f;
    const auto step = [&](double v) noexcept {
        v += (target - v) * rate;
        return toZero && std::fabs(v) < kZeroSustainFloor ? 0.0 : v;
    };
    double v = mValue;
    // One trial step decides the whole block. Bits are compared, not numbers, so -0.0 does not
    // pass for 0.0.
    if (std::bit_cast<std::uint64_t>(step(v)) == std::bit_cast<std::uint64_t>(v))
    {
        // Settled (the glide stops an ulp or so short of the level): every step of the block
        // gives this same value.
        BlockOps::Fill(out, static_cast<float>(v));
    }
    else
    {
        for (int i = 0; i < kBlockFrames; ++i)
        {
            v = step(v);
            out[i] = static_cast<float>(v);
        }
        mValue = v;
    }
    ReleaseCheck();
}

void CEnvelopeADSR::RenderRelease(float* out) noexcept
{
    const double endLevel = mTolerance;
    const double target = -static_cast<double>(mUndershoot);
    double rate = mReleaseRate;
    double v = mValue < kSegmentFloor ? 0.0 : mValue;
    for (int i = 0; i < kBlockFrames; ++i)
    {
        v += (target - v) * rate;
        // A rate of 0 keeps the value at 0 for the rest of the block; otherwise it would go on
        // towards the negative target.
        if (v < endLevel)
        {
            mStage = kIdle;
            v = 0.0;
            rate = 0.0;
        }
        out[i] = static_cast<float>(v);
    }
    mValue = v;
    // ReleaseRateInUse shows this, with 0 once the release has ended. UpdateModulation sets it
    // anew for the next moving block.
    mReleaseRate = static_cast<float>(rate);
}
}
