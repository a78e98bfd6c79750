#include "engine/src/amp/CAmplifier.h"

#include "engine/src/core/BlockOps.h"
#include "engine/src/core/CSampleRate.h"
#include "engine/src/core/TimeCoefficient.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include <xmmintrin.h>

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

bool CAmplifier::BuildGain(float* gain, Glide& glide) noexcept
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
        const float level = mSmoothedFactor;
        if (std::bit_cast<std::uint32_t>(level - (level - target) * mSmoothing) != std::bit_cast<std::uint32_t>(level))
        {
            glide.mTarget = target;
            glide.mWroteBlock = wroteBlock;
            return true;
        }
        // Settled: every step of the block gives this same level.
        for (int n = 0; n < kBlockFrames; ++n)
            gain[n] = wroteBlock ? gain[n] * level : level;
        mSmoothedFactor = BlockOps::FlushTiny(level, kFlush);
    }
    else if (!wroteBlock)
    {
        BlockOps::Fill(gain, 1.0f);
    }
    return false;
}

void CAmplifier::GlideFactors(const Glide* glides, int count) noexcept
{
    // level -= (level - target) x smoothing, each amplifier's chain in a lane of its own.
    constexpr int kLanes = 4;
    for (int first = 0; first < count; first += kLanes)
    {
        alignas(16) float level[kLanes], target[kLanes], smoothing[kLanes];
        for (int l = 0; l < kLanes; ++l)
        {
            const bool real = first + l < count;
            level[l] = real ? glides[first + l].mAmplifier->mSmoothedFactor : 0.0f;
            target[l] = real ? glides[first + l].mTarget : 0.0f;
            smoothing[l] = real ? glides[first + l].mAmplifier->mSmoothing : 0.0f;
        }
        __m128 v = _mm_load_ps(level);
        const __m128 t = _mm_load_ps(target);
        const __m128 c = _mm_load_ps(smoothing);
        alignas(16) float levels[kBlockFrames][kLanes];
        for (int n = 0; n < kBlockFrames; ++n)
        {
            v = _mm_sub_ps(v, _mm_mul_ps(_mm_sub_ps(v, t), c));
            _mm_store_ps(levels[n], v);
        }
        for (int l = 0; l < kLanes && first + l < count; ++l)
        {
            const Glide& glide = glides[first + l];
            float* gain = glide.mGain;
            if (glide.mWroteBlock)
            {
                for (int n = 0; n < kBlockFrames; ++n)
                    gain[n] = gain[n] * levels[n][l];
            }
            else
            {
                for (int n = 0; n < kBlockFrames; ++n)
                    gain[n] = levels[n][l];
            }
            glide.mAmplifier->mSmoothedFactor = BlockOps::FlushTiny(levels[kBlockFrames - 1][l], kFlush);
        }
    }
}

void CAmplifier::Render(float* scratch) noexcept
{
    CAmplifier* self = this;
    RenderGroup(&self, 1, scratch);
}

void CAmplifier::RenderGroup(CAmplifier* const* amplifiers, int count, float* scratch) noexcept
{
    constexpr int kLanes = 4; // blocker chains stepped together, one to a register lane
    static_assert(kMaxGroup % kLanes == 0 && kBlockFrames % kLanes == 0);
    count = count < kMaxGroup ? count : kMaxGroup;

    // The amplifiers that run their blocker, with their gain block, input and output. Every gain
    // is built before any output is written.
    struct Job
    {
        CAmplifier* mAmplifier;
        const float* mGain;
        const float* mInput;
        float* mOutput;
    };
    Job jobs[kMaxGroup];
    int jobCount = 0;
    // Amplifiers whose gain factor still glides: their glides run side by side once all are known.
    Glide glides[kMaxGroup];
    int gliding = 0;
    // The amplifiers lie far apart (one per voice): ask for all of them before the first is read.
    for (int i = 0; i < count; ++i)
        __builtin_prefetch(amplifiers[i]);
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
        if (a.BuildGain(gain, glides[gliding]))
        {
            glides[gliding].mAmplifier = &a;
            glides[gliding++].mGain = gain;
        }
        const float* in = a.mInput.Samples();
        if (in == nullptr || a.mInput.mGain == 0.0f)
        {
            BlockOps::Clear(out);
            continue;
        }
        jobs[jobCount++] = Job{&a, gain, in, out};
    }

    GlideFactors(glides, gliding);

    // Lanes past the last amplifier run on silence and write nothing.
    alignas(16) static const float kSilence[kBlockFrames] = {};
    alignas(16) float sink[kBlockFrames];
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 flush = _mm_set1_ps(kFlush);
    for (int first = 0; first < jobCount; first += kLanes)
    {
        alignas(16) float state[kLanes], coefficient[kLanes];
        __m128 inputGain[kLanes], complement[kLanes];
        const float* in[kLanes];
        const float* gain[kLanes];
        float* out[kLanes];
        for (int l = 0; l < kLanes; ++l)
        {
            const bool real = first + l < jobCount;
            const CAmplifier* a = real ? jobs[first + l].mAmplifier : nullptr;
            state[l] = real ? a->mDcState : 0.0f;
            coefficient[l] = real ? a->mDcCoefficient : 0.0f;
            inputGain[l] = _mm_set1_ps(real ? a->mInput.mGain : 0.0f);
            complement[l] = _mm_set1_ps(real ? a->mDcComplement : 0.0f);
            in[l] = real ? jobs[first + l].mInput : kSilence;
            gain[l] = real ? jobs[first + l].mGain : kSilence;
            out[l] = real ? jobs[first + l].mOutput : sink;
        }
        __m128 s = _mm_load_ps(state);
        const __m128 c = _mm_load_ps(coefficient);
        for (int n = 0; n < kBlockFrames; n += kLanes)
        {
            // Four samples of each amplifier's input x gain (a row each), read before any of
            // this step's outputs is written: a later amplifier's output still holds its last block.
            __m128 x[kLanes];
            __m128 chain[kLanes];
            for (int l = 0; l < kLanes; ++l)
            {
                x[l] = _mm_mul_ps(_mm_loadu_ps(in[l] + n), inputGain[l]);
                chain[l] = _mm_mul_ps(x[l], complement[l]);
            }
            // state = state x c + x (1 - c): rows turned into columns (one sample of every
            // amplifier), four steps, and back into rows.
            _MM_TRANSPOSE4_PS(chain[0], chain[1], chain[2], chain[3]);
            for (int k = 0; k < kLanes; ++k)
            {
                s = _mm_add_ps(_mm_mul_ps(s, c), chain[k]);
                chain[k] = s;
            }
            _MM_TRANSPOSE4_PS(chain[0], chain[1], chain[2], chain[3]);
            // (x - state) x gain, tiny results flushed so a fading tail hands no denormals on.
            for (int l = 0; l < kLanes; ++l)
            {
                const __m128 y = _mm_mul_ps(_mm_sub_ps(x[l], chain[l]), _mm_loadu_ps(gain[l] + n));
                const __m128 tiny = _mm_cmplt_ps(_mm_andnot_ps(sign, y), flush);
                _mm_storeu_ps(out[l] + n, _mm_andnot_ps(tiny, y));
            }
        }
        _mm_store_ps(state, s);
        // The blocker's state decays through a silent tail; keep it out of denormal range.
        for (int l = 0; l < kLanes && first + l < jobCount; ++l)
            jobs[first + l].mAmplifier->mDcState = BlockOps::FlushTiny(state[l], kFlush);
    }
}
}
