#include "engine/src/amp/CAmplifier.h"

#include "engine/src/core/BlockOps.h"
#include "engine/src/core/CSampleRate.h"
#include "engine/src/core/TimeCoefficient.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace Velmora::Processor
{
CAmplifier::CAmplifier() noexcept : CVoiceModule(kAudioRate)
{
    mGains.Clear();
}

void CAmplifier::Init(CBlockPool* pool) noexcept
{
    AttachPool(pool, kAudioRate);
    mInput = AudioInput{};
    mGains.Clear();
    mSmoothedFactor = 0.0f;
    mRunState = kVoiceIdle;
    mDcState = 0.0f;
    UpdateRates();
}

void CAmplifier::UpdateRates() noexcept
{
    mSmoothing = TimeCoefficient(kSmoothingMs);
    // Recomputed with the rate (not fixed at the rate of Init) so the corner stays near 22.4 Hz.
    mDcCoefficient = static_cast<float>(std::pow(10.0, -kDcBlockerDecades / static_cast<double>(CSampleRate::Rate())));
    mDcComplement = 1.0f - mDcCoefficient;
}

void CAmplifier::BuildGain(float* gain) noexcept
{
    float sum = 0.0f;        // ranged sources
    float product = 1.0f;    // control-rate sources
    bool haveFactor = false; // any ranged or control-rate source
    bool haveControl = false;
    bool wroteBlock = false;

    for (const auto& e : mGains)
    {
        const OutputSlot* s = e.mSource;
        const float* samples = SourceSamples(s);
        const float a = e.mAmount;
        if (s != nullptr && s->mFormat == kFormatRanged)
        {
            sum += (s->mMaximum - s->mMinimum) * (FirstSample(s) - s->mMinimum) * a;
            haveFactor = true;
        }
        else if (s != nullptr && s->mRateKind == kControlRate)
        {
            const float v = a * FirstSample(s);
            product = haveControl ? product * v : v;
            haveControl = haveFactor = true;
        }
        else if (samples == nullptr)
        {
            // A source without a block reads as silence.
            BlockOps::Clear(gain);
            wroteBlock = true;
        }
        else if (!wroteBlock)
        {
            for (int n = 0; n < kBlockFrames; ++n)
                gain[n] = a * samples[n];
            wroteBlock = true;
        }
        else
        {
            for (int n = 0; n < kBlockFrames; ++n)
                gain[n] = gain[n] * a * samples[n];
        }
    }

    if (haveFactor)
    {
        float target = 1.0f + sum;
        if (haveControl)
            target *= product;
        const float smoothing = mSmoothing;
        float level = mSmoothedFactor;
        if (std::bit_cast<std::uint32_t>(level - (level - target) * smoothing) == std::bit_cast<std::uint32_t>(level))
        {
            // Settled: every step of the block gives this same level.
            for (int n = 0; n < kBlockFrames; ++n)
                gain[n] = wroteBlock ? gain[n] * level : level;
        }
        else
        {
            for (int n = 0; n < kBlockFrames; ++n)
            {
                level -= (level - target) * smoothing;
                gain[n] = wroteBlock ? gain[n] * level : level;
            }
        }
        mSmoothedFactor = BlockOps::FlushTiny(level, kFlush);
    }
    else if (!wroteBlock)
    {
        BlockOps::Fill(gain, 1.0f);
    }
}

void CAmplifier::Render(float* scratch) noexcept
{
    if (!IsActive())
    {
        if (TakeClear())
        {
            mSmoothedFactor = 0.0f;
            mDcState = 0.0f;
        }
        return;
    }
    float* out = OutputSamples();
    if (mRunState != kVoicePlaying || out == nullptr)
        return;

    float* gain = scratch;
    BuildGain(gain);

    const float* in = mInput.Samples();
    const float inputGain = mInput.mGain;
    if (in != nullptr && inputGain != 0.0f)
    {
        // Coefficients in locals: a store to out could alias a float member and force a reload.
        const float coefficient = mDcCoefficient;
        const float complement = mDcComplement;
        float state = mDcState;
        // Tiny output samples become 0, so a fading tail never hands denormals downstream.
        for (int n = 0; n < kBlockFrames; ++n)
        {
            const float x = in[n] * inputGain;
            state = state * coefficient + x * complement;
            out[n] = BlockOps::FlushTiny((x - state) * gain[n], kFlush);
        }
        // The blocker's state decays through a silent tail; keep it out of denormal range.
        mDcState = BlockOps::FlushTiny(state, kFlush);
    }
    else
    {
        BlockOps::Clear(out);
    }
}
}
