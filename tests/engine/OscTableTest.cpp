#include "engine/src/core/BlockOps.h"
#include "engine/src/core/CBlockPool.h"
#include "engine/src/core/WideKernels.h"
#include "engine/src/osc/SemitoneRatioTable.h"
#include "engine/src/wavetable/COscTable.h"
#include "engine/src/wavetable/WaveTable.h"

#include "ScopedSampleRate.h"
#include "SpectrumMeasure.h"
#include "WideKernelsRestored.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::Processor;

namespace
{
// One oscillator in use, with one pitch source it can be played with.
class OscTableTest : public testing::Test
{
protected:
    void SetUp() override { Reset(1); }

    void Reset(int number)
    {
        mOsc->Init(number, *mPool);
        mOsc->AcquireOutput(*mPool);
        mPitchSlot.mBlock = &mPitch;
        mPitchSlot.mRateKind = kControlRate;
        mOsc->ConnectPitchInput(&mPitchSlot, 100);
        mOsc->SetPitchInputAmount(100, 1.0f); // the source carries semitones
        SetPitch(0.0f);
    }

    void SetPitch(float semitones) { BlockOps::Fill(mPitch.mData, semitones); }
    const float* Out() const { return mOsc->Output().Samples(); }

    // Plays `hz` on `wave` without drift, from the start of the cycle.
    void Play(float hz, int wave)
    {
        mOsc->SetBaseFrequency(hz);
        mOsc->SetDrift(0.0f, 0.0f);
        mOsc->SetWavePosition(static_cast<float>(wave) / 95.0f);
        mOsc->Start();
    }

    std::vector<float> Run(int blocks)
    {
        std::vector<float> all;
        for (int b = 0; b < blocks; ++b)
        {
            mOsc->Render();
            all.insert(all.end(), Out(), Out() + kBlockFrames);
        }
        return all;
    }

    std::unique_ptr<CBlockPool> mPool = std::make_unique<CBlockPool>();
    std::unique_ptr<COscTable> mOsc = std::make_unique<COscTable>();
    SignalBlock mPitch{};
    OutputSlot mPitchSlot;
};

// The two reading methods, written from their definitions, over the same read positions.
enum class Method
{
    Cosine,
    CosineSharp,
    Step1,
    Step2,
    Step4,
};

std::vector<float> ReadBlock(Method m, const float* w, float hz, float rate, float& position)
{
    std::vector<float> out;
    const float inc = 128.0f * hz / rate;
    for (int n = 0; n < kBlockFrames; ++n)
    {
        position -= inc;
        if (position < 0.0f)
            position += 128.0f * (std::trunc(-position / 128.0f) + 1.0f);
        if (m == Method::Cosine || m == Method::CosineSharp)
        {
            const int i = static_cast<int>(position);
            float t = position - static_cast<float>(i);
            const int j = (i + 1) % 128;
            if (m == Method::CosineSharp && std::fabs(w[i] - w[j]) > 0.8f && t > 0.1f && t < 0.9f)
                t = t <= 0.5f ? 0.1f : 0.9f;
            // pi/2 as the single-precision 1.5707963, the sine and cosine in double precision
            const double x = static_cast<double>(t) * static_cast<double>(1.5707963f);
            const double s = std::sin(x), c = std::cos(x);
            out.push_back(static_cast<float>(w[j] * (s * s) + w[i] * (c * c)));
        }
        else
        {
            const int l = m == Method::Step1 ? 1 : (m == Method::Step2 ? 2 : 4);
            const float u = position / static_cast<float>(l);
            const int i = static_cast<int>(u);
            const float t = u - static_cast<float>(i);
            const int a = i * l, b = (a + l) % 128, c = (b + l) % 128;
            out.push_back(w[a] * 0.5f * (1 - t) * (1 - t) + w[b] * (0.5f + t - t * t) + w[c] * 0.5f * t * t);
        }
    }
    return out;
}

const char* Name(Method m)
{
    static const char* const kNames[] = {"cosine", "cosine with sharp edges", "every sample", "every 2nd", "every 4th"};
    return kNames[static_cast<int>(m)];
}
}

// Positions go to the nearest of the 96 waves: trunc(position x 95 + 0.5). Positions from outside
// the 0-1 range stay on the reachable waves.
TEST(OscTable, WaveIndexRounding)
{
    struct Case
    {
        float mPosition;
        int mWave;
    };
    const Case cases[] = {
        {0.0f, 0},
        {1.0f, 95},
        {94.0f / 95.0f, 94},
        {0.1f, 10},                       // 9.5 + 0.5
        {(7.0f + 0.49f) / 95.0f, 7},
        {(7.0f + 0.51f) / 95.0f, 8},
        {(54.0f - 0.49f) / 95.0f, 54},
        {0.004f, 0},
        {1.2f, 95},
        {-0.3f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 95},
    };
    for (const Case& c : cases)
        EXPECT_EQ(COscTable::WaveIndex(c.mPosition), c.mWave) << c.mPosition;
}

// Wave 94 is silent; wave 95 plays live noise in [-0.6, 0.6) and leaves the read position alone.
TEST_F(OscTableTest, SilentWaveAndNoiseWave)
{
    SolvaneTest::ScopedSampleRate rate(44100.0f);
    Play(440.0f, 94);
    for (float v : Run(10))
        ASSERT_EQ(v, 0.0f);

    Reset(2);
    Play(440.0f, 95);
    mOsc->SetWavePosition(1.0f);
    const float before = mOsc->ReadPosition();
    const std::vector<float> noise = Run(200);
    EXPECT_EQ(mOsc->ReadPosition(), before);
    std::uint32_t n = 10000000u;
    for (int i = 0; i < 3; ++i)
    {
        n = n * 196314165u + 907633518u;
        EXPECT_EQ(noise[i], static_cast<float>(static_cast<std::int32_t>(n)) * 2.7939678e-10f) << i;
    }
    double lo = 1.0, hi = -1.0;
    for (float v : noise)
    {
        lo = std::min<double>(lo, v);
        hi = std::max<double>(hi, v);
    }
    EXPECT_GE(lo, -0.6);
    EXPECT_LT(hi, 0.6);
    EXPECT_LT(lo, -0.55);
    EXPECT_GT(hi, 0.55);
    EXPECT_NEAR(SolvaneTest::Rms(noise), 0.6 / std::sqrt(3.0), 0.02) << "uniform in +-0.6";
}

// The frequency of the block chooses the reading: from 258 Hz every sample, from 344 Hz every
// second, from 688 Hz every fourth; below 258 Hz the cosine interpolation, with sharp edges
// below 128 Hz.
TEST_F(OscTableTest, ReadingMethodByFrequency)
{
    struct Case
    {
        float mHz;
        Method mMethod;
    };
    const Case cases[] = {
        {100.0f, Method::CosineSharp}, {127.99f, Method::CosineSharp}, {128.0f, Method::Cosine},
        {257.99f, Method::Cosine},     {258.0f, Method::Step1},        {343.99f, Method::Step1},
        {344.0f, Method::Step2},       {687.99f, Method::Step2},       {688.0f, Method::Step4},
        {3000.0f, Method::Step4},
    };
    const float rates[] = {44100.0f, 96000.0f};
    // Wave 2 (a square) tells the sharp edges from the plain cosine; wave 54 (noise) tells the
    // decimations apart.
    for (float r : rates)
    {
        SolvaneTest::ScopedSampleRate rate(r);
        for (const Case& c : cases)
        {
            const int wave = c.mMethod == Method::Cosine || c.mMethod == Method::CosineSharp ? 2 : 54;
            SetUp();
            Play(c.mHz, wave);
            const std::vector<float> rendered = Run(4);
            ASSERT_EQ(mOsc->Frequency(), c.mHz);
            std::string matches;
            for (Method m : {Method::Cosine, Method::CosineSharp, Method::Step1, Method::Step2, Method::Step4})
            {
                float position = 0.0f;
                float worst = 0.0f;
                for (int b = 0; b < 4; ++b)
                {
                    const std::vector<float> ref = ReadBlock(m, WaveTable::Wave(wave), c.mHz, r, position);
                    for (int i = 0; i < kBlockFrames; ++i)
                        worst = std::max(worst, std::fabs(ref[i] - rendered[b * kBlockFrames + i]));
                }
                if (worst < 1e-5f)
                    matches += std::string(matches.empty() ? "" : ", ") + Name(m);
            }
            EXPECT_EQ(matches, Name(c.mMethod)) << c.mHz << " Hz at " << r;
        }
    }
}

// The cosine reading matches its closed form, sin^2 and cos^2 in double precision, to the last
// bit of a float (one float step allowed for a sum that lands on a rounding tie), over
// frequencies whose read positions cover the fractions densely.
TEST_F(OscTableTest, CosineReadingMatchesTheClosedForm)
{
    SolvaneTest::ScopedSampleRate rate(44100.0f);
    const float hzs[] = {31.7f, 100.0f, 127.3f, 200.0f, 257.9f};
    for (float hz : hzs)
    {
        for (int wave : {0, 2, 17, 60})
        {
            SetUp();
            Play(hz, wave);
            const std::vector<float> rendered = Run(300);
            ASSERT_EQ(mOsc->Frequency(), hz);
            const Method m = hz < 128.0f ? Method::CosineSharp : Method::Cosine;
            float position = 0.0f;
            int offByOne = 0;
            for (int b = 0; b < 300; ++b)
            {
                const std::vector<float> ref = ReadBlock(m, WaveTable::Wave(wave), hz, 44100.0f, position);
                for (int i = 0; i < kBlockFrames; ++i)
                {
                    const float got = rendered[b * kBlockFrames + i];
                    if (got == ref[i])
                        continue;
                    ++offByOne;
                    ASSERT_TRUE(got == std::nextafter(ref[i], 2.0f) || got == std::nextafter(ref[i], -2.0f))
                        << hz << " Hz, wave " << wave << ", frame " << b * kBlockFrames + i << ": " << got << " vs "
                        << ref[i];
                }
            }
            EXPECT_LE(offByOne, 2) << hz << " Hz, wave " << wave;
        }
    }
}

// The read positions are the chain of single float steps, p - increment, bit for bit: checked at
// the end of every block and, through the cosine reading (its closed form to the last float bit),
// at every frame. At 32768 Hz the increment is hz / 256 exactly, so the cases can put it half an
// ulp of the position over a whole number of ulps (a rounding tie, where each step's result
// depends on the position's last bit), on exactly one ulp, or anywhere, from either build.
TEST_F(OscTableTest, ReadPositionsAreTheChainOfSingleSteps)
{
    SolvaneTest::ScopedSampleRate rate(32768.0f);
    const SolvaneTest::WideKernelsRestored restored;
    const float hzs[] = {
        128.0f + 0x1p-10f, // a tie for positions in [64, 128)
        128.0f + 0x1p-11f, // a tie in [32, 64)
        64.0f + 0x1p-13f,  // a tie in [8, 16), with sharp edges
        0x1p-9f,           // one ulp of [64, 128) per step
        // Steps whose whole-ulp series would land on 64 exactly where the float step rounds just
        // below it (blocks 40 and 30).
        154275.0f / 4096.0f, 206915.0f / 4096.0f,
        31.7f, 100.0f, 127.3f, 200.0f, 257.9f,
    };
    for (bool wide : {false, true})
    {
        if (WideKernels::Use(wide) != wide)
            continue; // no AVX2 here
        for (float hz : hzs)
        {
            SetUp();
            Play(hz, 2);
            const Method m = hz < 128.0f ? Method::CosineSharp : Method::Cosine;
            const float* w = WaveTable::Wave(2);
            float position = 0.0f;
            int offByOne = 0;
            for (int b = 0; b < 400; ++b)
            {
                mOsc->Render();
                const std::vector<float> ref = ReadBlock(m, w, hz, 32768.0f, position);
                for (int i = 0; i < kBlockFrames; ++i)
                {
                    const float got = Out()[i];
                    if (got == ref[i])
                        continue;
                    ++offByOne;
                    ASSERT_TRUE(got == std::nextafter(ref[i], 2.0f) || got == std::nextafter(ref[i], -2.0f))
                        << hz << " Hz, wide " << wide << ", frame " << b * kBlockFrames + i;
                }
                ASSERT_EQ(std::bit_cast<std::uint32_t>(mOsc->ReadPosition()), std::bit_cast<std::uint32_t>(position))
                    << hz << " Hz, wide " << wide << ", block " << b;
            }
            EXPECT_LE(offByOne, 4) << hz << " Hz, wide " << wide;
        }
    }
}

// The cosine and spline weights come from a build for any processor and one for AVX2: the same
// bits, for the cosine with and without sharp edges and the spline over every 1st, 2nd and 4th sample.
TEST_F(OscTableTest, ReadingGivesTheSameBitsFromEitherBuildOfItsWeights)
{
    SolvaneTest::ScopedSampleRate rate(44100.0f);
    const SolvaneTest::WideKernelsRestored restored;
    if (!WideKernels::Use(true))
        GTEST_SKIP() << "no AVX2 here";
    for (float hz : {31.7f, 127.3f, 200.0f, 300.0f, 500.0f, 1000.0f})
    {
        for (int wave : {2, 60})
        {
            std::vector<float> byBuild[2];
            for (bool wide : {false, true})
            {
                WideKernels::Use(wide);
                SetUp();
                Play(hz, wave);
                byBuild[wide ? 1 : 0] = Run(100);
            }
            for (std::size_t i = 0; i < byBuild[0].size(); ++i)
                ASSERT_EQ(std::bit_cast<std::uint32_t>(byBuild[0][i]), std::bit_cast<std::uint32_t>(byBuild[1][i]))
                    << hz << " Hz, wave " << wave << ", frame " << i;
        }
    }
}

// Below 128 Hz the square's edge takes one sample (t of 0.1 or 0.9 only); from 128 Hz up the
// cosine interpolation rounds it over several.
TEST_F(OscTableTest, SquareEdgesStaySteepBelow128Hz)
{
    SolvaneTest::ScopedSampleRate rate(44100.0f);
    const float steep = 0.99951171875f * std::cos(0.1f * 3.14159265f);
    struct Case
    {
        float mHz;
        bool mSteep;
    };
    for (const Case& c : {Case{40.0f, true}, Case{127.0f, true}, Case{128.0f, false}, Case{200.0f, false}})
    {
        SetUp();
        Play(c.mHz, 2);
        int between = 0;
        for (float v : Run(200))
            between += std::fabs(v) < steep - 1e-4f ? 1 : 0;
        if (c.mSteep)
            EXPECT_EQ(between, 0) << c.mHz;
        else
            EXPECT_GT(between, 20) << c.mHz;
    }
}

TEST_F(OscTableTest, PitchIsRightAtCommonRates)
{
    for (float r : {44100.0f, 48000.0f, 96000.0f})
    {
        SolvaneTest::ScopedSampleRate rate(r);
        for (float hz : {55.0f, 220.0f, 300.0f, 523.25f, 1760.0f})
        {
            SetUp();
            Play(hz, 0);
            mOsc->SetDrift(0.000002f, 0.1f); // the default drift stays well inside the tolerance
            const std::vector<float> x = Run(static_cast<int>(r / kBlockFrames));
            const double measured = SolvaneTest::ZeroCrossingFrequency(x, r);
            EXPECT_NEAR(measured, hz, hz * 0.005) << hz << " Hz at " << r;
        }
    }
}

// The pitch sum moves the base frequency by the semitone ratio table; +12 uses entry 132 as it
// stands, beyond +-120 the table's ends.
TEST_F(OscTableTest, PitchSumReadsTheRatioTable)
{
    SolvaneTest::ScopedSampleRate rate(44100.0f);
    struct Case
    {
        float mSemitones;
        float mRatio;
    };
    const Case cases[] = {
        {12.0f, SemitoneRatioTable::Entry(132)},
        {-24.0f, SemitoneRatioTable::Entry(96)},
        {130.0f, SemitoneRatioTable::Entry(240)},
        {-300.0f, SemitoneRatioTable::Entry(0)},
        {0.5f, SemitoneRatioTable::Ratio(0.5f)},
    };
    for (const Case& c : cases)
    {
        SetUp();
        Play(200.0f, 0);
        SetPitch(c.mSemitones);
        mOsc->Render();
        EXPECT_EQ(mOsc->PitchSum(), c.mSemitones);
        EXPECT_EQ(mOsc->TargetFrequency(), 200.0f * c.mRatio) << c.mSemitones;
    }
    // Two entries add; an amount scales its source.
    SetUp();
    OutputSlot wheel{&mPitch, kAudioRate, kFormatPlain, -1.0f, 1.0f};
    mOsc->ConnectPitchInput(&wheel, 107);
    mOsc->SetPitchInputAmount(107, 7.0f);
    Play(200.0f, 0);
    SetPitch(0.5f);
    mOsc->Render();
    EXPECT_EQ(mOsc->PitchSum(), 0.5f + 3.5f);
}

// Within a note the frequency glides with the 1 ms per-block coefficient; a new note starts on
// its own pitch at once, whatever the last note played.
TEST_F(OscTableTest, GlidesWithinANoteButNotFromTheLastNote)
{
    SolvaneTest::ScopedSampleRate rate(44100.0f);
    const float k = static_cast<float>(1.0 - std::exp(-32.0 / 44.1));
    SetPitch(7.0f);
    Play(220.0f, 0);
    const float first = 220.0f * SemitoneRatioTable::Ratio(7.0f);
    mOsc->Render();
    EXPECT_EQ(mOsc->SmoothedFrequency(), first) << "starts on the note";

    SetPitch(19.0f);
    mOsc->Render();
    const float target = 220.0f * SemitoneRatioTable::Ratio(19.0f);
    EXPECT_FLOAT_EQ(mOsc->SmoothedFrequency(), first - (first - target) * k);
    for (int b = 0; b < 50; ++b)
        mOsc->Render();
    EXPECT_NEAR(mOsc->SmoothedFrequency(), target, target * 1e-6f);

    // The voice stops; the next note is far away and starts there at once, with a clean block.
    mOsc->Stop();
    BlockOps::Fill(mOsc->Output().Samples(), 9.0f);
    mOsc->Render();
    EXPECT_EQ(Out()[0], 9.0f) << "a stopped oscillator leaves its block alone";
    SetPitch(-5.0f);
    mOsc->Start();
    EXPECT_EQ(Out()[5], 0.0f) << "the block is cleared at the start";
    mOsc->Render();
    EXPECT_EQ(mOsc->SmoothedFrequency(), 220.0f * SemitoneRatioTable::Ratio(-5.0f));

    // Starting an oscillator that already plays changes nothing.
    SetPitch(0.0f);
    mOsc->Start();
    EXPECT_EQ(mOsc->SmoothedFrequency(), 220.0f * SemitoneRatioTable::Ratio(-5.0f));
}

// The read position runs on from note to note.
TEST_F(OscTableTest, ReadPositionRunsFree)
{
    SolvaneTest::ScopedSampleRate rate(44100.0f);
    Play(300.0f, 3);
    Run(3);
    const float position = mOsc->ReadPosition();
    EXPECT_GT(position, 0.0f);
    mOsc->Stop();
    mOsc->Start();
    EXPECT_EQ(mOsc->ReadPosition(), position);
}

TEST_F(OscTableTest, RendersOnlyWhenUsedAndPlaying)
{
    SolvaneTest::ScopedSampleRate rate(44100.0f);
    mOsc->SetBaseFrequency(440.0f);
    mOsc->SetWavePosition(0.0f);
    BlockOps::Fill(mOsc->Output().Samples(), 3.0f);
    mOsc->Render();
    EXPECT_EQ(Out()[0], 3.0f) << "idle after Init";
    EXPECT_FALSE(mOsc->IsPlaying());

    EXPECT_FALSE(mOsc->AcquireOutput(*mPool));
    EXPECT_FALSE(mOsc->ReleaseOutput(*mPool));
    EXPECT_TRUE(mOsc->ReleaseOutput(*mPool));
    EXPECT_FALSE(mOsc->InUse());
    mOsc->Start();
    mOsc->Render();
    EXPECT_EQ(mOsc->ReadPosition(), 0.0f) << "not in use: nothing runs";
    EXPECT_TRUE(mOsc->AcquireOutput(*mPool));
    EXPECT_TRUE(mOsc->InUse());
    mOsc->Render();
    EXPECT_GT(mOsc->ReadPosition(), 0.0f);
}

// Wave amounts are halved and reach every entry of their key; the wave sum moves no wave.
TEST_F(OscTableTest, WaveInputsAreHalvedAndLeaveTheWaveAlone)
{
    SolvaneTest::ScopedSampleRate rate(44100.0f);
    SignalBlock lfo{};
    BlockOps::Fill(lfo.mData, 0.5f);
    OutputSlot lfoSlot{&lfo, kBlockRate, kFormatPlain, 0.0f, 1.0f};
    mOsc->ConnectWaveInput(&lfoSlot, 96);
    mOsc->ConnectWaveInput(&lfoSlot, 96);
    mOsc->ConnectWaveInput(&lfoSlot, 97);
    mOsc->SetWaveInputAmount(96, 0.8f);
    mOsc->SetWaveInputAmount(97, 1.0f);
    ASSERT_EQ(mOsc->WaveInputs().Count(), 3);
    EXPECT_EQ(mOsc->WaveInputs()[0].mAmount, 0.4f);
    EXPECT_EQ(mOsc->WaveInputs()[1].mAmount, 0.4f);
    EXPECT_EQ(mOsc->WaveInputs()[2].mAmount, 0.5f);
    Play(440.0f, 10);
    mOsc->Render();
    EXPECT_FLOAT_EQ(mOsc->WaveOffset(), 0.5f * (0.4f + 0.4f + 0.5f));
    EXPECT_EQ(mOsc->CurrentWave(), 10);
    mOsc->RemoveWaveInput(96);
    EXPECT_EQ(mOsc->WaveInputs().Count(), 1);
    EXPECT_EQ(mOsc->WaveInputs()[0].mSourceId, 97);

    // Pitch amounts go to the first entry of their key only.
    mOsc->ConnectPitchInput(&lfoSlot, 100);
    mOsc->SetPitchInputAmount(100, 3.0f);
    EXPECT_EQ(mOsc->PitchInputs()[0].mAmount, 3.0f);
    EXPECT_EQ(mOsc->PitchInputs()[1].mAmount, 0.0f);
    mOsc->RemovePitchInput(100);
    EXPECT_EQ(mOsc->PitchInputs().Count(), 0);
}

// The drift follows the logistic map x = 4x(1 - x) from x = oscillator number x 0.1.
TEST_F(OscTableTest, DriftFollowsTheLogisticMap)
{
    SolvaneTest::ScopedSampleRate rate(44100.0f);
    for (int number = 1; number <= 4; ++number)
    {
        Reset(number);
        Play(200.0f, 0);
        mOsc->SetDrift(1.0f, 0.1f); // the drift takes each new map value at once
        mOsc->Render();
        const double x0 = number * 0.1;
        const double x1 = 4.0 * x0 * (1.0 - x0);
        const float d = static_cast<float>(1.0 - 2.0 * x1);
        EXPECT_FLOAT_EQ(mOsc->Drift(), d) << number;
        EXPECT_FLOAT_EQ(mOsc->Frequency(), (d * 0.1f + 1.0f) * 200.0f) << number;
    }
    // With the voice's detune settings the drift wanders slowly and stays small.
    Reset(3);
    Play(200.0f, 0);
    mOsc->SetDrift(2e-5f, 2.0f);
    float widest = 0.0f;
    for (int b = 0; b < 20000; ++b)
    {
        mOsc->Render();
        widest = std::max(widest, std::fabs(mOsc->Drift()));
    }
    EXPECT_LT(widest, 0.05f);
    EXPECT_GT(widest, 0.0f);
}

// The read position stays in [0, 128), also when a float step lands on 128 exactly and for
// frequencies that no voice should send.
TEST_F(OscTableTest, ReadPositionStaysInsideTheCycle)
{
    SolvaneTest::ScopedSampleRate rate(44100.0f);
    const float hzs[] = {44100.0f, 44100.0f * 3.0f, -500.0f, 1e12f, std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN()};
    for (float hz : hzs)
    {
        SetUp();
        Play(hz, 3);
        for (int b = 0; b < 50; ++b)
        {
            mOsc->Render();
            const float p = mOsc->ReadPosition();
            ASSERT_TRUE(p >= 0.0f && p < 128.0f) << hz << ": " << p;
            for (int i = 0; i < kBlockFrames; ++i)
                ASSERT_TRUE(std::isfinite(Out()[i])) << hz;
        }
    }
    // A step of exactly one cycle returns to position 0 and reads wave 3's sample 0 there, where
    // the bare rule would land on 128, outside the wave.
    SetUp();
    Play(44100.0f, 3);
    mOsc->Render();
    const float* w = WaveTable::Wave(3);
    EXPECT_EQ(mOsc->ReadPosition(), 0.0f);
    EXPECT_FLOAT_EQ(Out()[0], 0.5f * w[0] + 0.5f * w[4]);
}
