#include "engine/src/core/CSampleRate.h"
#include "engine/src/core/EngineConstants.h"
#include "engine/src/core/TimeCoefficient.h"
#include "engine/src/fx/CDelay.h"

#include "ScopedSampleRate.h"
#include "common/AllocationCounter.h"
#include "common/FlushDenormals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace Velmora::Processor;
using SolvaneTest::ScopedSampleRate;

namespace
{
// Renders whole blocks of a signal in place.
void RenderInPlace(CDelay& delay, std::vector<float>& signal)
{
    for (std::size_t at = 0; at + kBlockFrames <= signal.size(); at += kBlockFrames)
        delay.Render(signal.data() + at);
}

// Renders a signal through the delay, block by block, and returns the output.
std::vector<float> Through(CDelay& delay, std::vector<float> signal)
{
    signal.resize((signal.size() + kBlockFrames - 1) / kBlockFrames * kBlockFrames, 0.0f);
    RenderInPlace(delay, signal);
    return signal;
}

std::vector<float> Impulse(std::size_t length)
{
    std::vector<float> s(length, 0.0f);
    s[0] = 1.0f;
    return s;
}

// Lets a new time, mix and feedback settle completely.
void Settle(CDelay& delay)
{
    float block[kBlockFrames] = {};
    for (int i = 0; i < 4000 && (delay.Time() != delay.TargetTime() || delay.Crossfade() != 1.0f); ++i)
        delay.Render(block);
    for (int i = 0; i < 400; ++i)
        delay.Render(block);
    delay.Clear();
}

std::vector<std::size_t> NonZeroAt(const std::vector<float>& s)
{
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] != 0.0f)
            at.push_back(i);
    return at;
}
}

TEST(Delay, EchoComesTheTimeInMillisecondsLaterAtEveryRate)
{
    SolvaneTest::FlushDenormals ftz;
    struct Case
    {
        float rate;
        float ms;
        std::size_t echoAt; // samples after the input: trunc(ms x rate / 1000) + 1
    };
    const Case cases[] = {
        {44100.0f, 1000.0f, 44101}, {44100.0f, 500.0f, 22051}, {44100.0f, 10.0f, 442}, {44100.0f, 0.0f, 1},
        {48000.0f, 500.0f, 24001},  {48000.0f, 3000.0f, 144001}, {96000.0f, 500.0f, 48001},
        {96000.0f, 3000.0f, 288001}, {96000.0f, 0.5f, 49},
    };
    for (const Case& c : cases)
    {
        ScopedSampleRate rate(c.rate);
        CDelay delay;
        delay.Init();
        delay.SetTargetTime(c.ms);
        delay.SetMix(1.0f);
        Settle(delay);
        EXPECT_EQ(delay.Time(), c.ms);
        EXPECT_EQ(static_cast<std::size_t>(delay.Length()) + 1, c.echoAt) << c.rate << " Hz " << c.ms << " ms";

        const std::vector<float> out = Through(delay, Impulse(c.echoAt + 100));
        const std::vector<std::size_t> at = NonZeroAt(out);
        ASSERT_EQ(at.size(), 1u) << c.rate << " Hz " << c.ms << " ms";
        EXPECT_EQ(at[0], c.echoAt) << c.rate << " Hz " << c.ms << " ms";
        EXPECT_EQ(out[at[0]], 1.0f);
    }
}

TEST(Delay, LongestTimeIsTheSameAtEveryRateAndNeverWrapsToAShortEcho)
{
    SolvaneTest::FlushDenormals ftz;
    const float longest = 262144.0f / 44.1f;
    for (float hz : {44100.0f, 48000.0f, 96000.0f})
    {
        ScopedSampleRate rate(hz);
        CDelay delay;
        delay.Init();
        EXPECT_FLOAT_EQ(delay.MaxTime(), longest) << hz;
        delay.SetTargetTime(1.0e6f);
        EXPECT_EQ(delay.TargetTime(), delay.MaxTime());
        // The whole line at most: one sample less would let the echo come one sample after its source.
        EXPECT_LE(delay.TargetLength(), delay.LineSize() - 1);
        EXPECT_GE(static_cast<float>(delay.TargetLength()), std::trunc(longest * hz / 1000.0f) - 2.0f) << hz;
    }

    // At 44.1 kHz the longest time fills the line exactly: the echo must come a whole line later.
    ScopedSampleRate rate(44100.0f);
    CDelay delay;
    delay.Init();
    delay.SetMix(1.0f);
    delay.SetTargetTime(delay.MaxTime());
    Settle(delay);
    const std::size_t expected = static_cast<std::size_t>(CDelay::kBaseLineSize);
    EXPECT_EQ(delay.Length() + 1, static_cast<int>(expected));
    const std::vector<std::size_t> at = NonZeroAt(Through(delay, Impulse(expected + 64)));
    ASSERT_EQ(at.size(), 1u);
    EXPECT_EQ(at[0], expected);
}

TEST(Delay, TimeChangeCrossfadesOverAbout600SamplesThenCommits)
{
    SolvaneTest::FlushDenormals ftz;
    for (float hz : {44100.0f, 48000.0f, 96000.0f})
    {
        ScopedSampleRate rate(hz);
        CDelay delay;
        delay.Init();
        EXPECT_EQ(delay.Time(), 1000.0f);
        delay.SetTargetTime(500.0f);
        const int newLength = static_cast<int>(std::trunc(500.0f * CSampleRate::SamplesPerMs()));
        EXPECT_EQ(delay.TargetLength(), newLength);
        EXPECT_NE(delay.Length(), newLength);

        float block[kBlockFrames] = {};
        int samples = 0;
        float previous = 0.0f;
        while (delay.Time() != 500.0f && samples < 100000)
        {
            delay.Render(block);
            samples += kBlockFrames;
            if (delay.Time() != 500.0f)
            {
                // The crossfade rises monotonically while it runs.
                EXPECT_GT(delay.Crossfade(), previous);
                previous = delay.Crossfade();
            }
        }
        EXPECT_EQ(delay.Length(), newLength);
        EXPECT_EQ(delay.Crossfade(), 1.0f);
        // 1 - (1 - c)^n > 0.99 with the 3 ms smoother: n = ln 0.01 / ln(1 - c), about 13.8 ms, rounded
        // up to whole blocks.
        const double c = TimeCoefficient(3.0f, CSampleRate::SamplesPerMs());
        const double n = std::log(0.01) / std::log(1.0 - c);
        const int expected = static_cast<int>(std::ceil(n / kBlockFrames)) * kBlockFrames;
        EXPECT_EQ(samples, expected) << hz;
        EXPECT_NEAR(n * 1000.0 / hz, 13.8, 0.05) << hz;
        if (hz == 44100.0f)
        {
            EXPECT_EQ(samples, 640); // 609.3 samples, committed at the end of the 20th block
        }
    }
}

TEST(Delay, CrossfadeBlendsTheOldAndTheNewEcho)
{
    SolvaneTest::FlushDenormals ftz;
    ScopedSampleRate rate(44100.0f);
    CDelay delay;
    delay.Init();
    delay.SetMix(1.0f);
    delay.SetTargetTime(10.0f); // 441 samples
    Settle(delay);
    // A steady tone in the line, then a time change: the output is a blend of the two reads, so a
    // constant input gives a constant echo without a click.
    std::vector<float> dc(4096, 0.25f);
    Through(delay, dc);
    delay.SetTargetTime(5.0f);
    const std::vector<float> out = Through(delay, dc);
    for (std::size_t i = 0; i < out.size(); ++i)
        EXPECT_NEAR(out[i], 0.25f, 1e-6f) << i;
}

TEST(Delay, FeedbackIsLimitedAndRepeatsTheEcho)
{
    struct Setting
    {
        float value;
        float stored;
    };
    const Setting settings[] = {{1.0f, 0.99f}, {0.99f, 0.99f}, {0.995f, 0.99f}, {0.5f, 0.5f}, {0.0f, 0.0f},
                                {-0.5f, 0.0f}, {5.0f, 0.99f}, {std::nanf(""), 0.0f}};
    for (const Setting& s : settings)
    {
        CDelay delay;
        delay.Init();
        delay.SetFeedback(s.value);
        EXPECT_EQ(delay.FeedbackTarget(), s.stored) << s.value;
    }

    SolvaneTest::FlushDenormals ftz;
    ScopedSampleRate rate(48000.0f);
    CDelay delay;
    delay.Init();
    delay.SetMix(1.0f);
    delay.SetFeedback(0.5f);
    delay.SetTargetTime(2.0f); // 96 samples: echoes every 97
    Settle(delay);
    const std::vector<float> out = Through(delay, Impulse(97 * 6 + 10));
    const std::vector<std::size_t> at = NonZeroAt(out);
    ASSERT_EQ(at.size(), 6u);
    for (std::size_t k = 0; k < at.size(); ++k)
    {
        EXPECT_EQ(at[k], 97 * (k + 1));
        EXPECT_FLOAT_EQ(out[at[k]], std::pow(0.5f, static_cast<float>(k)));
    }
}

TEST(Delay, DryMixPassesInputUnchangedWhileTheLineFills)
{
    SolvaneTest::FlushDenormals ftz;
    ScopedSampleRate rate(44100.0f);
    CDelay delay;
    delay.Init();
    delay.SetTargetTime(1.0f); // 44 samples
    delay.SetMix(0.0f);
    Settle(delay);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> in(64);
    for (float& v : in)
        v = noise(random);
    const std::vector<float> dry = Through(delay, in);
    for (std::size_t i = 0; i < in.size(); ++i)
        EXPECT_EQ(dry[i], in[i]) << i;

    // Turning the mix up reveals what the line kept: each output is the sample written 45 frames
    // earlier, scaled by the rising mix.
    delay.SetMix(1.0f);
    const std::vector<float> wet = Through(delay, std::vector<float>(64, 0.0f));
    for (std::size_t i = 0; i < wet.size(); ++i)
    {
        const std::size_t source = in.size() + i - 45;
        if (source < in.size())
        {
            EXPECT_NE(wet[i], 0.0f) << i;
            EXPECT_EQ(std::signbit(wet[i]), std::signbit(in[source])) << i;
        }
        else
        {
            EXPECT_EQ(wet[i], 0.0f) << i;
        }
    }
}

TEST(Delay, MixGlidesWithThe3MsSmootherAtEveryRate)
{
    for (float hz : {44100.0f, 48000.0f, 96000.0f})
    {
        ScopedSampleRate rate(hz);
        CDelay delay;
        delay.Init();
        delay.SetMix(1.0f);
        Settle(delay);
        delay.SetMix(0.0f);
        // Render 3 ms worth of whole blocks: the mix has covered 1 - 1/e of the way.
        const int blocks = static_cast<int>(std::lround(3.0 * hz / 1000.0 / kBlockFrames));
        float block[kBlockFrames] = {};
        for (int i = 0; i < blocks; ++i)
            delay.Render(block);
        const double elapsedMs = blocks * kBlockFrames * 1000.0 / hz;
        EXPECT_NEAR(delay.Mix(), std::exp(-elapsedMs / 3.0), 2e-3) << hz;
    }
}

TEST(Delay, ClearSilencesTheLineAndRenderNeverAllocates)
{
    SolvaneTest::FlushDenormals ftz;
    CDelay delay;
    delay.Init();
    delay.SetMix(0.5f);
    delay.SetFeedback(0.9f);
    delay.SetTargetTime(1.0f);
    std::vector<float> loud(4096, 1.0f);
    {
        SolvaneTest::AllocationCounter counter;
        RenderInPlace(delay, loud);
        delay.SetTargetTime(3.0f);
        RenderInPlace(delay, loud);
        EXPECT_EQ(counter.Count(), 0u);
    }
    delay.Clear();
    delay.SetMix(1.0f);
    for (float v : Through(delay, std::vector<float>(1024, 0.0f)))
        ASSERT_EQ(v, 0.0f);
}

TEST(Delay, HugeAndRandomInputStaysFinite)
{
    SolvaneTest::FlushDenormals ftz;
    CDelay delay;
    delay.Init();
    delay.SetMix(0.7f);
    delay.SetFeedback(1.0f);
    delay.SetTargetTime(0.3f);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> noise(-1.0e30f, 1.0e30f);
    std::vector<float> in(44100);
    for (float& v : in)
        v = noise(random);
    for (float v : Through(delay, in))
        ASSERT_TRUE(std::isfinite(v));
}

// A cleared line must sound exactly like one that holds only zeros, for as long as old samples
// could still be read: at every time, across time changes' crossfades, until the whole line has
// been rewritten, and at a rate with a larger line. The reference has written its whole line
// with silence, so it reads real zeros from memory.
TEST(Delay, ClearedLineSoundsLikeASilentOneUntilFullyRewritten)
{
    SolvaneTest::FlushDenormals ftz;
    for (const float rate : {44100.0f, 96000.0f})
    {
        ScopedSampleRate sampleRate(rate);
        CDelay used;
        CDelay silent;
        for (CDelay* delay : {&used, &silent})
        {
            delay->Init();
            delay->SetMix(0.6f);
            delay->SetFeedback(0.95f);
            delay->SetTargetTime(delay->MaxTime());
        }
        // Same number of blocks for both, so every smoother and position agrees.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
        const std::size_t history = static_cast<std::size_t>(used.LineSize()) + 64 * kBlockFrames;
        std::vector<float> loud(history);
        for (float& v : loud)
            v = noise(random);
        RenderInPlace(used, loud);
        std::vector<float> zeros(history, 0.0f);
        RenderInPlace(silent, zeros);
        used.Clear();

        const std::size_t length = static_cast<std::size_t>(used.LineSize()) + 40 * kBlockFrames;
        std::vector<float> a(length);
        for (float& v : a)
            v = noise(random);
        std::vector<float> b = a;
        for (std::size_t at = 0; at + kBlockFrames <= length; at += kBlockFrames)
        {
            if (at == length / 3 || at == 2 * length / 3)
            {
                const float time = at == length / 3 ? 2.0f : used.MaxTime() * 0.9f;
                used.SetTargetTime(time);
                silent.SetTargetTime(time);
            }
            used.Render(a.data() + at);
            silent.Render(b.data() + at);
        }
        ASSERT_EQ(a, b) << rate;
        ASSERT_NE(a, std::vector<float>(length, 0.0f));
    }
}
