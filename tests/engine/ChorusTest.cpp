/*
 * Checks the chorus and its modulator through rendered audio and a few accessors: voice choice,
 * rates, tap delays, glides, clearing and exact output bits. Most tests take the same path: Init,
 * SetParameters, often Settle so that the glides have ended, then RenderInPlace over a Stereo
 * buffer that is overwritten and read back. Sum and Centroid turn such a buffer into a level and a
 * delay. Where a test varies the sample rate, ScopedSampleRate stands before the chorus is built
 * and initialised.
 */
#include "engine/src/core/CSampleRate.h"
#include "engine/src/core/EngineConstants.h"
#include "engine/src/core/TimeCoefficient.h"
#include "engine/src/fx/CChorus.h"
#include "engine/src/fx/CChorusModulator.h"

#include "ScopedSampleRate.h"
#include "common/AllocationCounter.h"
#include "common/FlushDenormals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

using namespace Velmora::Processor;
using SolvaneTest::ScopedSampleRate;

namespace
{
struct Stereo
{
    std::vector<float> left;
    std::vector<float> right;

    // Rounds the length up to whole blocks: with 32 frames a block, 2205 frames become 2208. The
    // right channel takes its size from left, so left must stay declared first.
    explicit Stereo(std::size_t frames)
        : left((frames + kBlockFrames - 1) / kBlockFrames * kBlockFrames, 0.0f), right(left.size(), 0.0f)
    {
    }
};

void RenderInPlace(CChorus& chorus, Stereo& s)
{
    // Render takes one block at a time and overwrites it. A partial block at the end would be
    // skipped, which the rounding in Stereo rules out.
    for (std::size_t at = 0; at + kBlockFrames <= s.left.size(); at += kBlockFrames)
        chorus.Render(s.left.data() + at, s.right.data() + at);
}

// Runs silence until wet, depth and base delay have reached their targets.
void Settle(CChorus& chorus)
{
    // With 32-frame blocks this is 131072 frames, about 3 s at 44.1 kHz and 1.4 s at 96 kHz: more
    // than thirty time constants of the 40 ms smoother. The modulators run on meanwhile.
    Stereo silence(kBlockFrames * 4096);
    RenderInPlace(chorus, silence);
}

double Sum(const std::vector<float>& s, std::size_t from, std::size_t to)
{
    // The 0.0 start value makes the sum run in double, so thousands of small floats add up without
    // float rounding.
    return std::accumulate(s.begin() + static_cast<std::ptrdiff_t>(from), s.begin() + static_cast<std::ptrdiff_t>(to), 0.0);
}

// Centre of mass of |s| over [from, to), in samples.
double Centroid(const std::vector<float>& s, std::size_t from, std::size_t to)
{
    // Magnitudes are weighed because the wet signal is negative. Two equal samples at 992 and 993
    // give 992.5, so delays between samples can be measured. A silent range returns -1, which the
    // callers' delay checks reject, instead of dividing by zero.
    double weight = 0.0;
    double moment = 0.0;
    for (std::size_t i = from; i < to; ++i)
    {
        weight += std::fabs(s[i]);
        moment += std::fabs(s[i]) * static_cast<double>(i);
    }
    return weight > 0.0 ? moment / weight : -1.0;
}
}

TEST(Chorus, TypeValueSelectsOneTwoOrThreeVoices)
{
    struct Case
    {
        float typeValue;
        int voices;
    };
    // The two values that differ in the eighth decimal pin the switch from one voice to two;
    // 0.56666666 must already give three.
    const Case cases[] = {{0.0f, 1}, {0.2f, 1}, {0.23333331f, 1}, {0.23333333f, 2}, {0.3f, 2},
                          {0.5f, 2}, {0.56666666f, 3}, {0.6f, 3},     {1.0f, 3}};
    for (const Case& c : cases)
    {
        CChorus chorus;
        chorus.Init();
        chorus.SetParameters(c.typeValue, 0.5f, 0.5f, 0.5f);
        EXPECT_EQ(chorus.VoiceCount(), c.voices) << c.typeValue;
    }
}

TEST(Chorus, ParametersSetTargetsRatesAndSpread)
{
    CChorus chorus;
    chorus.Init();
    // Before any parameters are set, all four modulators stand at the idle rate.
    for (int m = 0; m < 4; ++m)
        EXPECT_FLOAT_EQ(chorus.Modulator(m).Rate(), CChorus::kIdleRateHz) << m;

    chorus.SetParameters(0.0f, 0.25f, 3.0f, 0.8f);
    // The last argument is the rate: 0.8 gives 0.8, about 0.566 and about 0.283 Hz for the first
    // three modulators. The fourth, which moves the channel offsets, has its own 0.02 Hz.
    EXPECT_FLOAT_EQ(chorus.Modulator(0).Rate(), 0.8f);
    EXPECT_FLOAT_EQ(chorus.Modulator(1).Rate(), 0.707106f * 0.8f);
    EXPECT_FLOAT_EQ(chorus.Modulator(2).Rate(), 0.5f * (0.707106f * 0.8f));
    EXPECT_FLOAT_EQ(chorus.Modulator(3).Rate(), 0.02f);

    // Depth is limited to 1; rates never stop.
    chorus.SetParameters(0.0f, 1.0f, 3.0f, 0.0f);
    for (int m = 0; m < 3; ++m)
        EXPECT_EQ(chorus.Modulator(m).Rate(), CChorusModulator::kMinimumRate) << m;
    // SetParameters sets targets that the values glide to, so the exact comparisons below hold
    // once the glides have landed.
    Settle(chorus);
    EXPECT_EQ(chorus.Depth(), 1.0f);
    EXPECT_EQ(chorus.Wet(), 1.0f);
    EXPECT_EQ(chorus.Dry(), 0.0f);
    EXPECT_EQ(chorus.BaseDelay(), 20.0f);
    // The spread is 2.5 ms once parameters are set: offsets (m + 1) x 2.5 and 2.5 - 2.5 m.
    const float m = chorus.Modulator(3).Value();
    // A modulator value of 0 puts both offsets at 2.5 ms, and a value of 1 gives 5 ms left and 0
    // right: the two always add up to 5 ms. The value is read after settling because it moves with
    // each render.
    EXPECT_FLOAT_EQ(chorus.LeftOffset(), (m + 1.0f) * 2.5f);
    EXPECT_FLOAT_EQ(chorus.RightOffset(), 2.5f - 2.5f * m);
}

TEST(Chorus, ModulatorTablesAndDelayFactor)
{
    const float* sine = CChorusModulator::SineTable();
    const float* exp = CChorusModulator::ExpTable();
    // One sine cycle spans 8192 entries with its peaks at a quarter and three quarters, and entry
    // 8192 repeats the first. The exponential points checked here fit 4^(i / 4095 - 1): a quarter,
    // one and four.
    EXPECT_EQ(sine[0], 0.0f);
    EXPECT_EQ(sine[2048], 1.0f);
    EXPECT_EQ(sine[6144], -1.0f);
    EXPECT_EQ(sine[8192], sine[0]);
    EXPECT_EQ(exp[0], 0.25f);
    EXPECT_EQ(exp[4095], 1.0f);
    EXPECT_EQ(exp[8190], 4.0f);

    // A quarter of the table per step lands on the peaks: value 1, then 0, then -1.
    CChorusModulator m;
    m.Init(44100.0f);
    m.SetRate(44100.0f / 4.0f);
    EXPECT_EQ(m.Step(), 1.0f);
    // The factor is 4 to the power of value times depth. At value 1, depth 1 gives 4, depth 0.5
    // gives 2 and depth 0 gives 1; at value -1, full depth gives a quarter.
    EXPECT_EQ(m.DelayFactor(1.0f), 4.0f);
    EXPECT_NEAR(m.DelayFactor(0.5f), 2.0f, 1e-3f);
    EXPECT_EQ(m.DelayFactor(0.0f), 1.0f);
    EXPECT_NEAR(m.Step(), 0.0f, 1e-6f);
    EXPECT_EQ(m.Step(), -1.0f);
    EXPECT_EQ(m.DelayFactor(1.0f), 0.25f);
    // Fourth step wraps past the end of the table.
    m.Step();
    EXPECT_GE(m.Position(), -1.0f);
    EXPECT_LT(m.Position(), 8192.0f);
}

TEST(Chorus, ModulatorRateInHzHoldsAtEveryRate)
{
    for (float hz : {44100.0f, 48000.0f, 96000.0f})
    {
        ScopedSampleRate rate(hz);
        CChorus chorus;
        chorus.Init();
        chorus.SetParameters(1.0f, 0.5f, 0.5f, 0.5f);
        // Count rising zero crossings of modulator 0 over 11 s: at 0.5 Hz one every 2 s.
        CChorusModulator m = chorus.Modulator(0);
        int crossings = 0;
        float previous = m.Value();
        for (int i = 0; i < static_cast<int>(11.0f * hz); ++i)
        {
            // The crossings fall near 2, 4, 6, 8 and 10 s. Ending at 11 s keeps half a cycle's
            // distance from the next one, so rounding in the step cannot change the count.
            const float v = m.Step();
            if (previous < 0.0f && v >= 0.0f)
                ++crossings;
            previous = v;
        }
        EXPECT_EQ(crossings, 5) << hz;
    }
}

TEST(Chorus, SilenceStaysSilent)
{
    SolvaneTest::FlushDenormals ftz;
    CChorus chorus;
    chorus.Init();
    // There is no Settle here: the glides run during the render, and the output must still be
    // exactly zero.
    chorus.SetParameters(1.0f, 1.0f, 1.0f, 1.0f);
    Stereo s(44100);
    RenderInPlace(chorus, s);
    for (std::size_t i = 0; i < s.left.size(); ++i)
    {
        ASSERT_EQ(s.left[i], 0.0f) << i;
        ASSERT_EQ(s.right[i], 0.0f) << i;
    }
}

// With depth 0 every voice's tap sits at the base delay (20 ms) plus its channel offset (about
// 2.5 ms), so an impulse on the left comes back on both channels about 22.5 ms later, inverted,
// its area -0.5 (half the mono sum) per voice.
TEST(Chorus, LeftImpulseReturnsInvertedOnBothChannelsAtTheTapDelay)
{
    SolvaneTest::FlushDenormals ftz;
    struct Case
    {
        float rate;
        float typeValue;
        int voices;
    };
    const Case cases[] = {{44100.0f, 0.0f, 1}, {44100.0f, 0.4f, 2}, {44100.0f, 0.9f, 3},
                          {48000.0f, 0.0f, 1}, {96000.0f, 0.0f, 1}, {96000.0f, 0.9f, 3}};
    for (const Case& c : cases)
    {
        ScopedSampleRate rate(c.rate);
        CChorus chorus;
        chorus.Init();
        chorus.SetParameters(c.typeValue, 1.0f, 0.0f, 0.5f);
        Settle(chorus);

        // The offsets keep moving, so they are read right before the impulse. At 0.02 Hz they
        // shift by less than 0.01 ms while it travels, well within the two-sample tolerance below.
        const float leftOffset = chorus.LeftOffset();
        const float rightOffset = chorus.RightOffset();
        Stereo s(static_cast<std::size_t>(0.05f * c.rate));
        s.left[0] = 1.0f;
        RenderInPlace(chorus, s);

        EXPECT_LT(std::fabs(s.left[0]), 1e-6f) << "no dry signal at wet 1";
        const double perMs = c.rate / 1000.0;
        // At 44.1 kHz with an offset of 2.5 ms, the centre is expected at 22.5 x 44.1 = 992.25
        // samples.
        EXPECT_NEAR(Centroid(s.left, 0, s.left.size()), (20.0 + leftOffset) * perMs, 2.0) << c.rate;
        EXPECT_NEAR(Centroid(s.right, 0, s.right.size()), (20.0 + rightOffset) * perMs, 2.0) << c.rate;
        // The area is compared rather than the peak, as it stays the same when the impulse is
        // spread over neighbouring samples. Three voices give -1.5.
        EXPECT_NEAR(Sum(s.left, 0, s.left.size()), -0.5 * c.voices, 1e-3) << c.rate << " " << c.typeValue;
        EXPECT_NEAR(Sum(s.right, 0, s.right.size()), -0.5 * c.voices, 1e-3) << c.rate << " " << c.typeValue;
        EXPECT_LT(*std::min_element(s.left.begin(), s.left.end()), -0.1f);
        // Frame 0 is left out, since it may hold a tiny dry remainder, which the check above
        // bounds.
        EXPECT_LE(*std::max_element(s.left.begin() + 1, s.left.end()), 0.0f) << "the wet signal is inverted";
    }
}

// With full depth the tap of one voice swings between a quarter and four times the base delay:
// impulses sent over one modulation period come back between 5 and 80 ms (plus the offset).
TEST(Chorus, FullDepthSwingsTheTapBetweenAQuarterAndFourTimesTheBaseDelay)
{
    SolvaneTest::FlushDenormals ftz;
    for (float hz : {44100.0f, 96000.0f})
    {
        ScopedSampleRate rate(hz);
        CChorus chorus;
        chorus.Init();
        chorus.SetParameters(0.0f, 1.0f, 1.0f, 1.0f);
        Settle(chorus);

        // The longest return takes about 80 ms plus at most 5 ms of offset, so each one ends
        // inside its own 100 ms window. Twelve windows cover more than the 1 s period of the
        // modulator.
        const std::size_t spacing = static_cast<std::size_t>(0.1f * hz); // 100 ms between impulses
        Stereo s(spacing * 12);
        for (std::size_t at = 0; at < s.left.size(); at += spacing)
            s.left[at] = 1.0f;
        RenderInPlace(chorus, s);

        double shortest = 1e9;
        double longest = 0.0;
        // Rounding up to whole blocks can leave room for a thirteenth impulse: at 44.1 kHz one
        // lands at frame 52920 of 52928. This bound leaves it out, as its return does not fit in
        // the buffer.
        for (std::size_t at = 0; at + spacing <= s.left.size(); at += spacing)
        {
            const double ms = (Centroid(s.left, at, at + spacing) - static_cast<double>(at)) * 1000.0 / hz;
            shortest = std::min(shortest, ms);
            longest = std::max(longest, ms);
        }
        // The limits leave room for the offset of 0 to 5 ms and for impulses that miss the exact
        // turning points of the swing.
        EXPECT_GT(shortest, 5.0) << hz;
        EXPECT_LT(shortest, 12.0) << hz;
        EXPECT_GT(longest, 70.0) << hz;
        EXPECT_LT(longest, 86.0) << hz;
    }
}

TEST(Chorus, WetGlidesWithThe40MsSmootherAtEveryRate)
{
    for (float hz : {44100.0f, 48000.0f, 96000.0f})
    {
        ScopedSampleRate rate(hz);
        CChorus chorus;
        chorus.Init();
        chorus.SetParameters(0.0f, 0.0f, 0.5f, 0.5f);
        // The glide must start from exactly 0 for the exponential below to apply.
        Settle(chorus);
        EXPECT_EQ(chorus.Wet(), 0.0f);
        chorus.SetParameters(0.0f, 1.0f, 0.5f, 0.5f);
        const std::size_t frames = static_cast<std::size_t>(std::lround(0.04 * hz / kBlockFrames)) * kBlockFrames;
        Stereo s(frames);
        RenderInPlace(chorus, s);
        // The time comes from the rounded length: 1764 frames become 1760 at 44.1 kHz, or 39.9 ms,
        // so wet should be near 0.631 and dry near 0.369.
        const double elapsedMs = static_cast<double>(s.left.size()) * 1000.0 / hz;
        EXPECT_NEAR(chorus.Wet(), 1.0 - std::exp(-elapsedMs / 40.0), 2e-3) << hz;
        EXPECT_NEAR(chorus.Dry(), std::exp(-elapsedMs / 40.0), 2e-3) << hz;
    }
}

TEST(Chorus, ClearEmptiesTheLineAndRenderNeverAllocates)
{
    SolvaneTest::FlushDenormals ftz;
    CChorus chorus;
    chorus.Init();
    chorus.SetParameters(1.0f, 0.5f, 1.0f, 1.0f);
    Stereo loud(8192);
    std::fill(loud.left.begin(), loud.left.end(), 1.0f);
    // The channels must not cancel, because the line is fed from their mono sum: 1 and -0.5 leave
    // something in it for Clear to remove.
    std::fill(loud.right.begin(), loud.right.end(), -0.5f);
    {
        // The counter starts after the buffers exist, so their own allocations are not counted.
        SolvaneTest::AllocationCounter counter;
        RenderInPlace(chorus, loud);
        EXPECT_EQ(counter.Count(), 0u);
    }
    chorus.Clear();
    Stereo silence(8192);
    RenderInPlace(chorus, silence);
    for (float v : silence.left)
        ASSERT_EQ(v, 0.0f);
}

TEST(Chorus, HugeAndRandomInputStaysFinite)
{
    SolvaneTest::FlushDenormals ftz;
    CChorus chorus;
    chorus.Init();
    chorus.SetParameters(1.0f, 0.7f, 1.0f, 1.0f);
    std::mt19937 random(11);
    // Float ends near 3.4e38. Three voices of half the mono sum reach at most 3e37, so the dry
    // part still fits on top.
    std::uniform_real_distribution<float> noise(-1.0e37f, 1.0e37f);
    Stereo s(44100);
    for (std::size_t i = 0; i < s.left.size(); ++i)
    {
        s.left[i] = noise(random);
        s.right[i] = noise(random);
    }
    RenderInPlace(chorus, s);
    for (std::size_t i = 0; i < s.left.size(); ++i)
    {
        ASSERT_TRUE(std::isfinite(s.left[i])) << i;
        ASSERT_TRUE(std::isfinite(s.right[i])) << i;
    }
}

// A cleared line sounds exactly like one that holds only zeros until the whole line has been
// rewritten; the modulators keep their course. The reference ran as long on silence.
TEST(Chorus, ClearedLineSoundsLikeASilentOne)
{
    SolvaneTest::FlushDenormals ftz;
    CChorus used;
    CChorus silent;
    for (CChorus* chorus : {&used, &silent})
    {
        chorus->Init();
        chorus->SetParameters(0.9f, 0.7f, 1.0f, 3.0f);
    }
    std::mt19937 random(3);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    // One whole line and 16 blocks more: the first pass fills the line past its wrap, the second
    // rewrites all of it after the Clear.
    const int historyBlocks = CChorus::kLineSize / kBlockFrames + 16;
    float left[kBlockFrames];
    float right[kBlockFrames];
    for (int block = 0; block < historyBlocks; ++block)
    {
        for (int i = 0; i < kBlockFrames; ++i)
        {
            left[i] = noise(random);
            right[i] = noise(random);
        }
        used.Render(left, right);
        // Render has overwritten the arrays, so they are zeroed before the reference uses them.
        // Both choruses render the same number of blocks, which keeps their modulators in step.
        std::fill(std::begin(left), std::end(left), 0.0f);
        std::fill(std::begin(right), std::end(right), 0.0f);
        silent.Render(left, right);
    }
    used.Clear();
    bool heard = false;
    for (int block = 0; block < historyBlocks; ++block)
    {
        float a[2][kBlockFrames];
        for (int i = 0; i < kBlockFrames; ++i)
        {
            a[0][i] = noise(random);
            a[1][i] = noise(random);
        }
        float b[2][kBlockFrames];
        // Each chorus needs its own copy of the input, as Render works in place. The two rows lie
        // next to each other, so one copy moves both.
        std::copy(&a[0][0], &a[0][0] + 2 * kBlockFrames, &b[0][0]);
        used.Render(a[0], a[1]);
        silent.Render(b[0], b[1]);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < kBlockFrames; ++i)
            {
                ASSERT_EQ(a[c][i], b[c][i]) << "block " << block << " frame " << i;
                // Without this, two choruses that both stayed silent would pass.
                heard = heard || a[c][i] != 0.0f;
            }
    }
    EXPECT_TRUE(heard);
}

namespace
{
// FNV-1a over the bits of a block.
void MixBits(std::uint64_t& hash, const float* block, int count)
{
    for (int i = 0; i < count; ++i)
    {
        // Hashing the bits tells 0.0 from -0.0, which a float comparison would not. Each step
        // takes a whole 32-bit sample, and the order of samples counts.
        std::uint32_t bits;
        std::memcpy(&bits, &block[i], sizeof bits);
        hash = (hash ^ bits) * 1099511628211ull;
    }
}

// Three seconds of noise and a swept tone through one chorus, bit for bit, while its settings move:
// every type, wet, depth and rate changes that glide, a Clear, then a silent tail. The modulators'
// end states are hashed too.
std::uint64_t ChorusRenderHash(float hz)
{
    ScopedSampleRate rate(hz);
    CChorus chorus;
    chorus.Init();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    struct Change
    {
        float at; // seconds
        float type, mix, depth, rate;
    };
    const Change changes[] = {{0.0f, 0.9f, 0.4f, 0.5f, 0.6f},  {0.4f, 0.0f, 0.8f, 1.0f, 3.0f},
                              {0.9f, 0.4f, 0.2f, 0.1f, 0.3f},  {1.4f, 0.9f, 1.0f, 0.8f, 7.5f},
                              {2.0f, 0.6f, 0.5f, 0.0f, 0.05f}, {2.4f, 1.0f, 0.3f, 1.0f, 1.2f}};
    std::uint64_t hash = 1469598103934665603ull;
    const int blocks = static_cast<int>(3.0f * hz) / kBlockFrames;
    std::size_t next = 0;
    float left[kBlockFrames], right[kBlockFrames];
    double phase = 0.0;
    for (int b = 0; b < blocks; ++b)
    {
        const float t = static_cast<float>(b * kBlockFrames) / hz;
        // At most one change is taken per block, so the times must ascend. At 44.1 kHz the change
        // at 0.4 s comes with block 552.
        if (next < std::size(changes) && t >= changes[next].at)
        {
            const Change& c = changes[next++];
            chorus.SetParameters(c.type, c.mix, c.depth, c.rate);
        }
        // Half way is about 1.5 s, so the line is cleared while the change made at 1.4 s is still
        // gliding.
        if (b == blocks / 2)
            chorus.Clear();
        // The tail lasts 0.3 s, longer than the longest tap at ordinary settings, so the line is
        // heard running empty.
        const bool tail = t > 2.7f;
        for (int i = 0; i < kBlockFrames; ++i)
        {
            // The phase counts cycles, and the tone rises from 100 to 250 Hz. It enters the right
            // channel with its sign turned, so in the mono sum it cancels and noise remains.
            phase += (100.0 + 50.0 * t) / hz;
            const float tone = 0.4f * static_cast<float>(std::sin(6.283185307179586 * phase));
            // Left draws its noise before right, and the tail draws none. Another order would
            // change the later input and with it the hash.
            left[i] = tail ? 0.0f : tone + noise(random);
            right[i] = tail ? 0.0f : noise(random) - tone;
        }
        chorus.Render(left, right);
        MixBits(hash, left, kBlockFrames);
        MixBits(hash, right, kBlockFrames);
    }
    // The extra one is the modulator of the channel offsets. Its state and the others' show a
    // drift that the silent tail would hide.
    for (int m = 0; m < CChorus::kVoices + 1; ++m)
    {
        const float state[2] = {chorus.Modulator(m).Position(), chorus.Modulator(m).Value()};
        MixBits(hash, state, 2);
    }
    return hash;
}
}

// The chorus gives the same bits as before its render was reorganised for speed, at ordinary rates
// and at one so high that the longest taps reach back around the whole line.
TEST(Chorus, RendersTheSameBitsAsBefore)
{
    SolvaneTest::FlushDenormals ftz;
    struct Golden
    {
        float rate;
        std::uint64_t hash;
    };
    // These values depend on the test's own signal as well as on the chorus. They also rest on the
    // standard library's sine and noise distribution and on how the compiler rounds float
    // arithmetic.
    const Golden goldens[] = {{22050.0f, 0x9bb1fa404244952aull},
                              {44100.0f, 0x7567c81323c7c916ull},
                              {48000.0f, 0xfcf59d487cf831d1ull},
                              {96000.0f, 0x0539b0a68ee4437bull},
                              {1000000.0f, 0xbc39953e9c8e60f5ull}};
    for (const Golden& g : goldens)
    {
        const std::uint64_t hash = ChorusRenderHash(g.rate);
        // A mismatch prints the new hash in hex, in the form used by the table.
        EXPECT_EQ(hash, g.hash) << g.rate << " Hz: 0x" << std::hex << hash;
    }
}
