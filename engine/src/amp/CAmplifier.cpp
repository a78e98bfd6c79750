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

namespace
{
// (input - blocker state) x gain, tiny results flushed. The blocks never overlap (the output is the
// amplifier's own, the rest are scratch), which lets the compiler run it as whole registers.
void BlockedOutput(float* __restrict out, const float* __restrict x, const float* __restrict chain,
                   const float* __restrict gain) noexcept
{
    for (int n = 0; n < kBlockFrames; ++n)
        out[n] = BlockOps::FlushTiny((x[n] - chain[n]) * gain[n], CAmplifier::kFlush);
}
}

void CAmplifier::Render(float* scratch) noexcept
{
    CAmplifier* self = this;
    RenderGroup(&self, 1, scratch);
}

void CAmplifier::RenderGroup(CAmplifier* const* amplifiers, int count, float* scratch) noexcept
{
    constexpr int kLanes = 8; // blocker chains stepped together
    static_assert(kMaxGroup % kLanes == 0);
    count = count < kMaxGroup ? count : kMaxGroup;

    // The amplifiers that run their blocker: gain block, output, input times its gain, and the
    // blocker's input term, which its recurrence then overwrites with the state after each sample.
    CAmplifier* running[kMaxGroup];
    const float* gains[kMaxGroup];
    float* outs[kMaxGroup];
    alignas(16) float x[kMaxGroup][kBlockFrames];
    alignas(16) float chain[kMaxGroup][kBlockFrames];
    int jobs = 0;
    for (int i = 0; i < count; ++i)
    {
        CAmplifier& a = *amplifiers[i];
        if (!a.IsActive())
        {
            if (a.TakeClear())
            {
                a.mSmoothedFactor = 0.0f;
                a.mDcState = 0.0f;
            }
            continue;
        }
        float* out = a.OutputSamples();
        if (a.mRunState != kVoicePlaying || out == nullptr)
            continue;

        float* gain = scratch + i * kBlockFrames;
        a.BuildGain(gain);
        const float* in = a.mInput.Samples();
        const float inputGain = a.mInput.mGain;
        if (in == nullptr || inputGain == 0.0f)
        {
            BlockOps::Clear(out);
            continue;
        }
        // Coefficients in locals: a store to a block could alias a float member and force a reload.
        const float complement = a.mDcComplement;
        for (int n = 0; n < kBlockFrames; ++n)
        {
            x[jobs][n] = in[n] * inputGain;
            chain[jobs][n] = x[jobs][n] * complement;
        }
        running[jobs] = &a;
        gains[jobs] = gain;
        outs[jobs] = out;
        ++jobs;
    }

    // state = state x c + x (1 - c), eight chains to a loop; lanes past the last amplifier idle.
    for (int first = 0; first < jobs; first += kLanes)
    {
        float state[kLanes], coefficient[kLanes];
        for (int l = 0; l < kLanes; ++l)
        {
            const int j = first + l;
            state[l] = j < jobs ? running[j]->mDcState : 0.0f;
            coefficient[l] = j < jobs ? running[j]->mDcCoefficient : 0.0f;
            if (j >= jobs)
                BlockOps::Clear(chain[j]);
        }
        for (int n = 0; n < kBlockFrames; ++n)
        {
            for (int l = 0; l < kLanes; ++l)
            {
                state[l] = state[l] * coefficient[l] + chain[first + l][n];
                chain[first + l][n] = state[l];
            }
        }
    }

    for (int j = 0; j < jobs; ++j)
    {
        // Tiny output samples become 0, so a fading tail never hands denormals downstream.
        BlockedOutput(outs[j], x[j], chain[j], gains[j]);
        // The blocker's state decays through a silent tail; keep it out of denormal range.
        running[j]->mDcState = BlockOps::FlushTiny(chain[j][kBlockFrames - 1], kFlush);
    }
}
}
