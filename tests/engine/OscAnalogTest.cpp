#include "engine/src/core/BlockOps.h"
#include "engine/src/core/CBlockPool.h"
#include "engine/src/osc/COscAnalog.h"
#include "engine/src/osc/SemitoneRatioTable.h"

#include "common/AllocationCounter.h"
#include "common/FlushDenormals.h"
#include "engine/ScopedSampleRate.h"
#include "engine/SpectrumMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

using namespace Velmora::Processor;
using SolvaneTest::ScopedSampleRate;

namespace
{
using Channel = COscAnalog::Channel;

// A control-rate source whose first sample a test sets (key pitch, a level, a width offset).
struct ControlSource
{
    SignalBlock block{};
    OutputSlot slot{&block, kControlRate, kFormatPlain, 0.0f, 1.0f};
    void Set(float v) { BlockOps::Fill(block.mData, v); }
};

// One or two oscillators of a voice on their own pool, set up the way the engine sets them up.
class OscRig
{
public:
    explicit OscRig(int voice = 0) : mPool(std::make_unique<CBlockPool>())
    {
        for (int n = 0; n < 2; ++n)
        {
            mOsc[n] = std::make_unique<COscAnalog>();
            mOsc[n]->Init(voice, n + 1, mPool.get());
            mOsc[n]->SetWaveSet(COscAnalog::kWaveSetBalanced, -1.0f);
        }
    }

    COscAnalog& A() { return *mOsc[0]; }
    COscAnalog& B() { return *mOsc[1]; }
    CBlockPool& Pool() { return *mPool; }

    void Start()
    {
        A().SetVoiceState(kVoicePlaying);
        B().SetVoiceState(kVoicePlaying);
    }

    // Oscillator A renders before B, as in a voice.
    void RenderBlock()
    {
        A().Render();
        B().Render();
    }

    // Renders blocks and collects one output of A (or of B).
    std::vector<float> Collect(int blocks, Channel channel, bool fromB = false)
    {
        const OutputSlot& slot = (fromB ? B() : A()).Output(channel).Slot();
        std::vector<float> out;
        out.reserve(static_cast<size_t>(blocks) * kBlockFrames);
        for (int b = 0; b < blocks; ++b)
        {
            RenderBlock();
            const float* s = SourceSamples(&slot);
            out.insert(out.end(), s, s + kBlockFrames);
        }
        return out;
    }

private:
    std::unique_ptr<CBlockPool> mPool;
    std::unique_ptr<COscAnalog> mOsc[2];
};

std::vector<float> Tail(const std::vector<float>& x, size_t skip)
{
    return std::vector<float>(x.begin() + static_cast<std::ptrdiff_t>(skip), x.end());
}

int BlocksFor(double seconds, float rate)
{
    return static_cast<int>(seconds * rate / kBlockFrames);
}

// Share of the power that lies away from the harmonics of f, in dB.
double AliasToHarmonicDb(const std::vector<float>& x, double f, double rate)
{
    const size_t n = 8192;
    const std::vector<double> p = SolvaneTest::PowerSpectrum(x, n);
    const double bin = rate / static_cast<double>(n);
    double harmonic = 0.0, alias = 0.0;
    for (size_t k = 2; k < p.size(); ++k)
    {
        const double h = static_cast<double>(k) * bin / f;
        const double distance = std::fabs(h - std::round(h)) * f;
        if (std::round(h) >= 1.0 && distance <= 4.0 * bin)
            harmonic += p[k];
        else
            alias += p[k];
    }
    return 10.0 * std::log10(alias / harmonic);
}

// Lag (in samples) of the highest normalised autocorrelation between lo and hi.
int BestPeriod(const std::vector<float>& x, int lo, int hi)
{
    int best = lo;
    double bestScore = -2.0;
    const size_t n = x.size() - static_cast<size_t>(hi);
    for (int lag = lo; lag <= hi; ++lag)
    {
        double xy = 0.0, xx = 0.0, yy = 0.0;
        for (size_t i = 0; i < n; ++i)
        {
            const double a = x[i], b = x[i + static_cast<size_t>(lag)];
            xy += a * b;
            xx += a * a;
            yy += b * b;
        }
        const double score = xy / std::sqrt(xx * yy);
        if (score > bestScore)
        {
            bestScore = score;
            best = lag;
        }
    }
    return best;
}
}

TEST(OscAnalog, InitialisationValues)
{
    ScopedSampleRate rate(44100.0f);
    auto pool = std::make_unique<CBlockPool>();
    auto osc = std::make_unique<COscAnalog>();
    osc->Init(0, 1, pool.get());

    // ((1 + 3 * 0) mod 32) / 32 = 0.03125; start = 0.03125 x 0.2 x 0.5 - 0.5
    EXPECT_FLOAT_EQ(osc->PhaseFraction(), 0.03125f);
    EXPECT_NEAR(osc->AudioPhase(), -0.496875, 1e-15);
    EXPECT_EQ(osc->TrianglePhase(), osc->AudioPhase());
    EXPECT_EQ(osc->SyncPhase(), osc->AudioPhase());
    EXPECT_FALSE(osc->PulseHigh());
    EXPECT_FALSE(osc->SquareHigh());
    EXPECT_EQ(osc->VoiceState(), kVoiceIdle);
    EXPECT_EQ(osc->WaveSetCode(), COscAnalog::kWaveSetPlain);
    EXPECT_EQ(osc->SawLevel(), 1.0f);
    EXPECT_EQ(osc->PulseLevel(), 1.0f);
    EXPECT_EQ(osc->TriangleLevel(), 1.0f);
    EXPECT_EQ(osc->Width(), 0.1f);
    EXPECT_EQ(osc->SmoothedBaseFrequency(), 100.0f);
    EXPECT_EQ(osc->Detune(), 1.0f);
    EXPECT_FALSE(osc->InUse());
    EXPECT_TRUE(osc->FirstBlock());
    EXPECT_EQ(osc->Tables().mPhasesPerSample, 512);
    for (int c = 0; c < COscAnalog::kChannelCount; ++c)
    {
        EXPECT_EQ(osc->Output(c).Slot().mBlock, nullptr);
        EXPECT_EQ(osc->Consumers(c), 0);
    }

    // Phase fraction of number n in voice v: ((n + 3v) mod 32) / 32.
    osc->Init(11, 3, pool.get());
    EXPECT_FLOAT_EQ(osc->PhaseFraction(), 4.0f / 32.0f);
    EXPECT_NEAR(osc->AudioPhase(), 0.125 * 0.6 * 0.5 - 0.5, 1e-12);

    // The voice's restart: just below the top, the pulse high when start >= 0.5 - width.
    osc->Init(0, 1, pool.get());
    osc->ResetPhase();
    EXPECT_NEAR(osc->AudioPhase(), 0.5 - 0.5 * 0.03125 * 0.2, 1e-12);
    EXPECT_TRUE(osc->PulseHigh());
    EXPECT_TRUE(osc->SquareHigh());
    EXPECT_EQ(osc->VoiceState(), kVoiceIdle);
}

TEST(OscAnalog, StepTablesFollowTheSampleRate)
{
    ScopedSampleRate rate(44100.0f);
    auto pool = std::make_unique<CBlockPool>();
    auto osc = std::make_unique<COscAnalog>();
    osc->Init(0, 1, pool.get());
    EXPECT_EQ(osc->Tables().mSaw, &StepTables::T44s);
    EXPECT_EQ(osc->Tables().mPulse, &StepTables::T44p);

    Velmora::Processor::CSampleRate::Set(96000.0f);
    EXPECT_EQ(osc->Tables().mSaw, &StepTables::T44s); // until told
    osc->UpdateSampleRate();
    EXPECT_EQ(osc->Tables().mSaw, &StepTables::T96);
    Velmora::Processor::CSampleRate::Set(48000.0f);
    osc->SetWaveSet(COscAnalog::kWaveSetBalanced, -1.0f);
    EXPECT_EQ(osc->Tables().mPulse, &StepTables::T48);
}

TEST(OscAnalog, FirstBlockIsSilentAndPitchChangesAreHeardOneBlockLater)
{
    ScopedSampleRate rate(44100.0f);
    OscRig rig;
    ControlSource key;
    rig.A().PitchInputs().Connect(&key.slot, 100);
    rig.A().PitchInputs().SetFirstAmount(100, 48.0f);
    key.Set(12.0f / 48.0f); // +12 semitones from the start
    rig.A().SetBaseFrequency(440.0f, true);
    OutputSlot* saw = rig.A().AcquireOutput(Channel::kSawOut);
    rig.Start();

    rig.RenderBlock();
    for (float v : saw->mBlock->mData)
        EXPECT_EQ(v, 0.0f);

    // The first block cleared what it gathered: the second plays the base frequency.
    rig.RenderBlock();
    const float drift = rig.A().DriftFactor();
    EXPECT_NEAR(rig.A().RenderedFrequencies()[0], 440.0f, 440.0f * 1e-4f);
    EXPECT_NE(saw->mBlock->mData[31], 0.0f);

    rig.RenderBlock();
    const float octave = SemitoneRatioTable::Ratio(12.0f);
    EXPECT_NEAR(rig.A().RenderedFrequencies()[0], 440.0f * octave, 880.0f * 1e-4f);

    key.Set(0.0f); // gathered in this block, heard in the next
    rig.RenderBlock();
    EXPECT_NEAR(rig.A().RenderedFrequencies()[0], 440.0f * octave, 880.0f * 1e-4f);
    rig.RenderBlock();
    EXPECT_NEAR(rig.A().RenderedFrequencies()[0], 440.0f, 440.0f * 1e-4f);
    EXPECT_GT(drift, 0.999f);
    EXPECT_LT(drift, 1.001f);
}

TEST(OscAnalog, PitchSumsBeyondTenOctavesAreHeld)
{
    ScopedSampleRate rate(44100.0f);
    struct Case
    {
        float base;
        float semitones;
        float expected;
    };
    const Case cases[] = {
        {10.0f, 130.0f, 10.0f * SemitoneRatioTable::Entry(240)},   // 1023.989, not 2^(130/12)
        {1000.0f, -200.0f, 1000.0f * SemitoneRatioTable::Entry(0)}, // 0.000977
        {100.0f, 200.0f, COscAnalog::kMaxFrequency},                // clamped to 20 kHz
        {0.001f, 0.0f, COscAnalog::kMinFrequency},                  // clamped to 0.1 Hz
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.semitones);
        OscRig rig;
        ControlSource pitch;
        pitch.Set(c.semitones);
        rig.A().PitchInputs().Connect(&pitch.slot, 7);
        rig.A().PitchInputs().SetFirstAmount(7, 1.0f);
        rig.A().SetBaseFrequency(c.base, true);
        rig.A().AcquireOutput(Channel::kSawOut);
        rig.Start();
        for (int b = 0; b < 3; ++b)
            rig.RenderBlock();
        EXPECT_NEAR(rig.A().RenderedFrequencies()[0], c.expected, c.expected * 2e-4f);
    }
}

// Pitch by zero crossings for every wave at the three sample rates.
TEST(OscAnalog, PitchIsRightAtEveryRateAndWave)
{
    SolvaneTest::FlushDenormals ftz;
    const Channel waves[] = {Channel::kSineOut, Channel::kSawOut, Channel::kPulseOut, Channel::kTriangleOut};
    for (float sr : {44100.0f, 48000.0f, 96000.0f})
    {
        ScopedSampleRate rate(sr);
        for (float f : {220.0f, 1000.0f, 3000.0f})
        {
            for (Channel wave : waves)
            {
                SCOPED_TRACE(testing::Message() << sr << " Hz, " << f << " Hz, channel " << wave);
                OscRig rig;
                rig.A().SetBaseFrequency(f, true);
                rig.A().SetWidth(0.3f);
                rig.A().AcquireOutput(wave);
                rig.Start();
                const std::vector<float> x = rig.Collect(BlocksFor(0.6, sr), wave);
                const double measured = SolvaneTest::ZeroCrossingFrequency(Tail(x, static_cast<size_t>(sr / 10)), sr);
                EXPECT_NEAR(measured / f, 1.0, 0.005);
            }
        }
    }
}

TEST(OscAnalog, DetuneAndPitchInputsMoveThePitch)
{
    ScopedSampleRate rate(48000.0f);
    OscRig rig;
    ControlSource key;
    key.Set(-7.0f / 48.0f);
    rig.A().PitchInputs().Connect(&key.slot, 100);
    rig.A().PitchInputs().SetFirstAmount(100, 48.0f);
    rig.A().SetBaseFrequency(660.0f, true);
    rig.A().AcquireOutput(Channel::kSineOut);
    rig.Start();
    const std::vector<float> x = rig.Collect(BlocksFor(0.5, 48000.0f), Channel::kSineOut);
    const double expected = 660.0 * SemitoneRatioTable::Ratio(-7.0f);
    EXPECT_NEAR(SolvaneTest::ZeroCrossingFrequency(Tail(x, 64), 48000.0) / expected, 1.0, 0.005);
}

// Band-limited waves against naive ones at the same measured frequency.
TEST(OscAnalog, BandLimitedWavesAliasFarLessThanNaiveOnes)
{
    SolvaneTest::FlushDenormals ftz;
    struct Case
    {
        float rate;
        Channel wave;
        double minimumGainDb; // how much lower the alias share must be
    };
    // At 44.1 kHz the saw gains about 38 dB, 25 dB without the look-ahead's early taps. The
    // designed 48 and 96 kHz tables are gentler steps and gain about 20 dB.
    const Case cases[] = {
        {44100.0f, Channel::kSawOut, 32.0},
        {44100.0f, Channel::kPulseOut, 18.0},
        {48000.0f, Channel::kSawOut, 15.0},
        {96000.0f, Channel::kSawOut, 15.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, channel " << c.wave);
        ScopedSampleRate rate(c.rate);
        OscRig rig;
        rig.A().SetBaseFrequency(5000.0f, true);
        rig.A().SetWidth(0.5f);
        rig.A().AcquireOutput(c.wave);
        rig.Start();
        const std::vector<float> x = Tail(rig.Collect(BlocksFor(1.0, c.rate), c.wave), 4096);
        const double f = SolvaneTest::ZeroCrossingFrequency(x, c.rate);
        ASSERT_NEAR(f, 5000.0, 25.0);

        std::vector<float> naive(x.size());
        double phase = 0.0;
        for (float& v : naive)
        {
            v = c.wave == Channel::kSawOut ? static_cast<float>(phase - 0.5) : (phase < 0.5 ? 0.5f : -0.5f);
            phase += f / c.rate;
            phase -= std::floor(phase);
        }
        const double limited = AliasToHarmonicDb(x, f, c.rate);
        const double plain = AliasToHarmonicDb(naive, f, c.rate);
        EXPECT_LT(limited, plain - c.minimumGainDb) << "band-limited " << limited << " dB, naive " << plain << " dB";
    }
}

TEST(OscAnalog, HardSyncFollowsTheMastersPeriod)
{
    SolvaneTest::FlushDenormals ftz;
    ScopedSampleRate rate(44100.0f);
    const float masterHz = 147.0f; // 300 samples
    const float slaveHz = 251.0f;
    const int masterPeriod = 300;
    const double slavePeriod = 44100.0 / slaveHz; // 175.7 samples

    for (bool synced : {false, true})
    {
        SCOPED_TRACE(synced ? "synced" : "free");
        OscRig rig;
        rig.A().SetBaseFrequency(slaveHz, true);
        rig.B().SetBaseFrequency(masterHz, true);
        rig.A().AcquireOutput(Channel::kSawOut);
        rig.A().AcquireOutput(Channel::kPulseOut);
        if (synced)
        {
            rig.A().SetSynced(1);
            rig.A().SyncSource().mSource = rig.B().AcquireSyncOutput();
        }
        rig.Start();
        const std::vector<float> x = Tail(rig.Collect(BlocksFor(0.5, 44100.0f), Channel::kSawOut), 4410);
        const int period = BestPeriod(x, 120, 400);
        if (synced)
            EXPECT_NEAR(period, masterPeriod, 3);
        else // one or two of its own cycles
            EXPECT_LT(std::min(std::fabs(period - slavePeriod), std::fabs(period - 2.0 * slavePeriod)), 3.0) << period;
    }
}

// The reset jump and the pulse's rise are band-limited at the master's sub-sample wrap position:
// compared with a naive hard-synced saw of the same frequencies. A master from 1,500 Hz up has no
// cycle jitter, so everything but aliasing lies on its harmonics.
TEST(OscAnalog, HardSyncResetsAreBandLimited)
{
    SolvaneTest::FlushDenormals ftz;
    ScopedSampleRate rate(44100.0f);
    for (double ratio : {1.7, 2.45})
    {
        SCOPED_TRACE(ratio);
        OscRig rig;
        rig.A().SetBaseFrequency(static_cast<float>(1600.0 * ratio), true);
        rig.B().SetBaseFrequency(1600.0f, true);
        const OutputSlot* slave = rig.A().AcquireOutput(Channel::kSawOut);
        const OutputSlot* master = rig.B().AcquireOutput(Channel::kSawOut);
        rig.A().SetSynced(1);
        rig.A().SyncSource().mSource = rig.B().AcquireSyncOutput();
        rig.Start();
        std::vector<float> x, m;
        for (int b = 0; b < BlocksFor(1.0, 44100.0f); ++b)
        {
            rig.RenderBlock();
            if (b < 100)
                continue;
            x.insert(x.end(), slave->mBlock->mData, slave->mBlock->mData + kBlockFrames);
            m.insert(m.end(), master->mBlock->mData, master->mBlock->mData + kBlockFrames);
        }
        const double f = SolvaneTest::ZeroCrossingFrequency(m, 44100.0);
        ASSERT_NEAR(f, 1600.0, 2.0);

        std::vector<float> naive(x.size());
        double pm = 0.0, ps = 0.0;
        for (float& v : naive)
        {
            v = static_cast<float>(ps - 0.5);
            pm += f / 44100.0;
            ps += ratio * f / 44100.0;
            if (pm >= 1.0)
            {
                pm -= 1.0;
                ps = pm * ratio; // the slave restarts where the master wrapped
            }
            ps -= std::floor(ps);
        }
        const double limited = AliasToHarmonicDb(x, f, 44100.0);
        const double plain = AliasToHarmonicDb(naive, f, 44100.0);
        // about 29 dB; ignoring the sub-sample position or placing the step at the frame gives < 12
        EXPECT_LT(limited, plain - 20.0) << "synced " << limited << " dB, naive " << plain << " dB";
    }
}

TEST(OscAnalog, MasterReportsWrapsOnlyAtWrapFrames)
{
    ScopedSampleRate rate(44100.0f);
    OscRig rig;
    rig.B().SetBaseFrequency(441.0f, true); // a wrap every 100 samples
    OutputSlot* sync = rig.B().AcquireSyncOutput();
    ASSERT_NE(sync->mBlock, nullptr);
    rig.Start();
    const std::vector<float> x = Tail(rig.Collect(BlocksFor(0.2, 44100.0f), Channel::kSyncOut, true), 64);
    int wraps = 0;
    const int offset = 8192 - 8 * 512;
    for (float v : x)
    {
        if (v == 0.0f)
            continue;
        ++wraps;
        // table start of the step: H - 8P plus less than half a sample either way
        EXPECT_GE(v, offset - 256.0f);
        EXPECT_LT(v, offset + 256.0f);
    }
    EXPECT_NEAR(wraps, static_cast<int>(x.size() / 100), 2);
}

TEST(OscAnalog, SlaveWithASilentMasterRunsFree)
{
    ScopedSampleRate rate(44100.0f);
    SignalBlock silent{};
    OutputSlot silentSlot{&silent, kAudioRate, kFormatPlain, 0.0f, 1.0f};

    OscRig free;
    OscRig synced;
    for (OscRig* rig : {&free, &synced})
    {
        rig->A().SetBaseFrequency(333.0f, true);
        rig->A().AcquireOutput(Channel::kMixOut);
        rig->A().SetMixedWaves(1, 1, 0);
        rig->Start();
    }
    synced.A().SetSynced(1);
    synced.A().SyncSource().mSource = &silentSlot;
    EXPECT_EQ(free.Collect(200, Channel::kMixOut), synced.Collect(200, Channel::kMixOut));
}

TEST(OscAnalog, WidthIsClampedAndSetsTheDuty)
{
    SolvaneTest::FlushDenormals ftz;
    ScopedSampleRate rate(44100.0f);
    struct Case
    {
        float width;
        float offset; // through a width input
        float inUse;
        double naiveLow;   // share of the cycle the pulse state is low
        double limitedLow; // share of the band-limited output at the low level
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.02f, 0.98, 0.98},
        {-3.0f, 0.0f, 0.02f, 0.98, 0.98},
        {NAN, 0.0f, 0.02f, 0.98, 0.98},
        {0.5f, 0.0f, 0.5f, 0.5, 0.5},
        {0.3f, 0.2f, 0.5f, 0.5, 0.5},
        // Width 1: the state drops for about 1.5 samples (thr2 = -0.5 + 2 inc), and the falling
        // step, placed where the edge belongs (at the wrap), cancels in the band-limited output.
        {1.0f, 0.0f, 1.0f, 0.015, 0.0},
        {0.9f, 0.4f, 1.0f, 0.015, 0.0},
    };
    const float hz = 443.3f; // 99.5 samples a cycle, so block ends sample every part of it
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " + " << c.offset);
        OscRig rig;
        ControlSource mod;
        mod.Set(1.0f);
        rig.A().WidthInputs().Connect(&mod.slot, 5);
        rig.A().SetWidthInputAmount(5, 2.0f * c.offset); // stored halved
        rig.A().SetWidth(c.width);
        rig.A().SetBaseFrequency(hz, true);
        rig.A().SetWaveSet(COscAnalog::kWaveSetPlain, 1.0f);
        const OutputSlot* pulse = rig.A().AcquireOutput(Channel::kPulseOut);
        rig.Start();
        rig.Collect(20, Channel::kPulseOut);
        int lowEnds = 0;
        const int blocks = BlocksFor(1.0, 44100.0f);
        double sum = 0.0;
        for (int b = 0; b < blocks; ++b)
        {
            rig.RenderBlock();
            lowEnds += rig.A().PulseHigh() ? 0 : 1;
            for (float v : pulse->mBlock->mData)
                sum += v;
        }
        EXPECT_FLOAT_EQ(rig.A().WidthInUse(), c.inUse);
        EXPECT_NEAR(static_cast<double>(lowEnds) / blocks, c.naiveLow, 0.01);
        // Gain -1: high reads -0.5, low +0.5, so the mean tells the low share.
        EXPECT_NEAR(sum / (blocks * kBlockFrames) + 0.5, c.limitedLow, 0.01);
    }
}

TEST(OscAnalog, LevelConstantsBalanceTheCombinedWaves)
{
    ScopedSampleRate rate(44100.0f);
    OscRig rig;
    COscAnalog& osc = rig.A();
    osc.AcquireOutput(Channel::kMixOut);
    rig.Start();
    struct Step
    {
        int square, saw, triangle;
        float sawLevel, pulseLevel, triangleLevel;
    };
    // Run in order: "kept" values carry over from the row before.
    const Step steps[] = {
        {1, 1, 1, 0.28f, 0.14f, 10.0f},
        {1, 1, 0, 1.0f, 0.31f, 10.0f},  // triangle kept
        {0, 1, 1, 0.28f, 0.31f, 10.0f}, // pulse kept
        {1, 0, 1, 0.28f, 0.2f, 10.0f},  // saw kept
        {0, 1, 0, 1.0f, 1.0f, 10.0f},
        {1, 1, 0, 1.0f, 0.31f, 10.0f},
        {0, 0, 1, 1.0f, 1.0f, 10.0f},
        {1, 0, 0, 1.0f, 1.0f, 10.0f},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(testing::Message() << s.square << s.saw << s.triangle);
        osc.SetMixedWaves(s.square, s.saw, s.triangle);
        rig.RenderBlock();
        EXPECT_EQ(osc.SawLevel(), s.sawLevel);
        EXPECT_EQ(osc.PulseLevel(), s.pulseLevel);
        EXPECT_EQ(osc.TriangleLevel(), s.triangleLevel);
    }

    // Wave set 11 leaves them at 1.
    OscRig plain;
    plain.A().SetWaveSet(COscAnalog::kWaveSetPlain, 1.0f);
    plain.A().AcquireOutput(Channel::kMixOut);
    plain.A().SetMixedWaves(1, 1, 1);
    plain.Start();
    plain.RenderBlock();
    plain.RenderBlock();
    EXPECT_EQ(plain.A().SawLevel(), 1.0f);
    EXPECT_EQ(plain.A().PulseLevel(), 1.0f);
    EXPECT_EQ(plain.A().TriangleLevel(), 1.0f);
}

TEST(OscAnalog, LevelInputsMultiplyAndArriveOneBlockLate)
{
    ScopedSampleRate rate(44100.0f);
    OscRig rig;
    ControlSource a, b;
    a.Set(0.8f);
    b.Set(0.5f);
    COscAnalog& osc = rig.A();
    osc.SetWaveSet(COscAnalog::kWaveSetPlain, 1.0f);
    osc.AcquireOutput(Channel::kSawOut);
    rig.Start();
    rig.RenderBlock();
    rig.RenderBlock();
    EXPECT_EQ(osc.LevelOffset(), 0.0f); // empty list: gains are the level constants alone

    osc.LevelInputs().Connect(&a.slot, 1);
    osc.LevelInputs().SetFirstAmount(1, 0.5f);
    osc.LevelInputs().Connect(&b.slot, 2);
    osc.LevelInputs().SetFirstAmount(2, 3.0f);
    rig.RenderBlock();
    EXPECT_EQ(osc.LevelOffset(), 0.0f);
    rig.RenderBlock();
    EXPECT_FLOAT_EQ(osc.LevelOffset(), (0.5f * 0.8f) * (3.0f * 0.5f));

    osc.RemoveLevelInput(1);
    osc.RemoveLevelInput(2);
    rig.RenderBlock();
    rig.RenderBlock();
    EXPECT_EQ(osc.LevelOffset(), 0.0f);
}

TEST(OscAnalog, InputListsRemoveByKeyAndHalveWidthAmounts)
{
    ScopedSampleRate rate(44100.0f);
    OscRig rig;
    COscAnalog& osc = rig.A();
    ControlSource s;
    const std::int32_t keys[] = {4, 9, 4, 7};
    for (std::int32_t k : keys)
    {
        osc.PitchInputs().Connect(&s.slot, k);
        osc.WidthInputs().Connect(&s.slot, k);
    }
    osc.SetWidthInputAmount(4, 0.6f);
    EXPECT_FLOAT_EQ(osc.WidthInputs()[0].mAmount, 0.3f);
    EXPECT_FLOAT_EQ(osc.WidthInputs()[2].mAmount, 0.3f);
    EXPECT_EQ(osc.WidthInputs()[1].mAmount, 0.0f);

    osc.RemovePitchInput(4);
    ASSERT_EQ(osc.PitchInputs().Count(), 2);
    EXPECT_EQ(osc.PitchInputs()[0].mSourceId, 9);
    EXPECT_EQ(osc.PitchInputs()[1].mSourceId, 7);
    EXPECT_EQ(osc.PitchInputs().StorageSlot(2).mSourceId, -1);

    for (int i = 0; i < 20; ++i)
        osc.WidthInputs().Connect(&s.slot, 100 + i);
    EXPECT_EQ(osc.WidthInputs().Count(), 9);
}

TEST(OscAnalog, JitterFactorsFollowTheRenderedPitch)
{
    ScopedSampleRate rate(44100.0f);
    struct Case
    {
        float hz;
        float maxWrap, maxEdge; // largest deviation from 1
    };
    const Case cases[] = {
        {20.0f, 0.01f, 0.05f},    {40.0f, 0.005f, 0.02f},    {100.0f, 0.005f, 0.03f},
        {500.0f, 0.001f, 0.005f}, {1200.0f, 0.0007f, 0.001f}, {1510.0f, 0.0f, 0.0f},
        {8000.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hz);
        OscRig rig;
        rig.A().SetBaseFrequency(c.hz, true);
        rig.A().AcquireOutput(Channel::kSawOut);
        rig.Start();
        rig.RenderBlock();
        rig.RenderBlock();
        ASSERT_NEAR(rig.A().RenderedFrequencies()[0], c.hz, c.hz * 1e-3f);
        float widestWrap = 0.0f, widestEdge = 0.0f;
        for (int i = 0; i < 2000; ++i)
        {
            const COscAnalog::Jitter j = rig.A().NextJitter();
            ASSERT_LE(j.mWrapJump, 1.0f);
            ASSERT_LE(j.mEdgeHeight, 1.0f);
            widestWrap = std::max(widestWrap, 1.0f - j.mWrapJump);
            widestEdge = std::max(widestEdge, 1.0f - j.mEdgeHeight);
        }
        EXPECT_LE(widestWrap, c.maxWrap);
        EXPECT_LE(widestEdge, c.maxEdge);
        if (c.maxWrap > 0.0f)
        {
            EXPECT_GT(widestWrap, 0.9f * c.maxWrap); // the chaotic state visits the whole range
            EXPECT_GT(widestEdge, 0.9f * c.maxEdge);
        }
    }
}

TEST(OscAnalog, MixAddsTheSelectedWavesAndModOutIsUnipolar)
{
    SolvaneTest::FlushDenormals ftz;
    ScopedSampleRate rate(44100.0f);
    const int blocks = 400;

    OscRig mixed;
    mixed.A().SetBaseFrequency(310.0f, true);
    mixed.A().SetMixedWaves(1, 1, 0);
    mixed.A().AcquireOutput(Channel::kMixOut);
    mixed.Start();
    const std::vector<float> mix = mixed.Collect(blocks, Channel::kMixOut);

    // The same oscillator with own outputs computes the same two waves with the same levels.
    OscRig separate;
    separate.A().SetBaseFrequency(310.0f, true);
    const OutputSlot* saw = separate.A().AcquireOutput(Channel::kSawOut);
    const OutputSlot* pulse = separate.A().AcquireOutput(Channel::kPulseOut);
    separate.Start();
    for (int b = 0; b < blocks; ++b)
    {
        separate.RenderBlock();
        for (int j = 0; j < kBlockFrames; ++j)
        {
            const float expected = saw->mBlock->mData[j] + pulse->mBlock->mData[j];
            ASSERT_NEAR(mix[static_cast<size_t>(b * kBlockFrames + j)], expected, 1e-5f) << "block " << b;
        }
    }
    EXPECT_FLOAT_EQ(separate.A().PulseLevel(), 0.31f);

    // ModOut of the saw alone spans 0..1 (saw sign -1).
    OscRig mod;
    mod.B().SetBaseFrequency(200.0f, true);
    mod.B().SetMixedWaves(0, 1, 0);
    mod.B().AcquireOutput(Channel::kMixOut);
    mod.B().AcquireOutput(Channel::kModOut);
    mod.Start();
    const std::vector<float> m = Tail(mod.Collect(BlocksFor(0.3, 44100.0f), Channel::kModOut, true), 2000);
    const auto [lo, hi] = std::minmax_element(m.begin(), m.end());
    EXPECT_GT(*lo, -0.15f);
    EXPECT_LT(*hi, 1.15f);
    EXPECT_NEAR(std::accumulate(m.begin(), m.end(), 0.0) / static_cast<double>(m.size()), 0.5, 0.03);
}

TEST(OscAnalog, TriangleLevelAndLowFrequencyParabola)
{
    SolvaneTest::FlushDenormals ftz;
    ScopedSampleRate rate(44100.0f);
    OscRig rig;
    rig.A().SetBaseFrequency(220.0f, true);
    rig.A().AcquireOutput(Channel::kTriangleOut);
    rig.Start();
    const std::vector<float> x = Tail(rig.Collect(BlocksFor(1.0, 44100.0f), Channel::kTriangleOut), 22050);
    const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
    // wave set 15: level 10 x 0.05 over an integrated square of +-sr / 20800 / 2
    EXPECT_NEAR(*hi, 0.53f, 0.05f);
    EXPECT_NEAR(*lo, -0.53f, 0.05f);

    // Control rate: a parabola 4 phi^2 - 0.5 between -0.5 and 0.5, one cycle per period.
    OscRig lf;
    lf.A().SetBaseFrequency(2.0f, true);
    lf.A().SetOutputRateKind(kControlRate);
    lf.A().AcquireOutput(Channel::kTriangleOut);
    lf.Start();
    const std::vector<float> p = Tail(lf.Collect(BlocksFor(2.0, 44100.0f), Channel::kTriangleOut), 64);
    const auto [plo, phi] = std::minmax_element(p.begin(), p.end());
    EXPECT_GE(*plo, -0.5f);
    EXPECT_LE(*phi, 0.5f + 1e-5f);
    EXPECT_NEAR(*plo, -0.5f, 1e-3f);
    EXPECT_NEAR(*phi, 0.5f, 0.02f);
}

TEST(OscAnalog, SineKeepsItsPitchOverLongNotes)
{
    SolvaneTest::FlushDenormals ftz;
    ScopedSampleRate rate(44100.0f);
    OscRig rig;
    rig.A().SetBaseFrequency(100.0f, true);
    const OutputSlot* sine = rig.A().AcquireOutput(Channel::kSineOut);
    rig.Start();
    // A minute of sound: the angle would reach ~37,700 rad, where a float step of 0.0142 rad
    // would be rounded by ~10 %.
    for (int b = 0; b < BlocksFor(60.0, 44100.0f); ++b)
        rig.RenderBlock();
    std::vector<float> last;
    for (int b = 0; b < BlocksFor(1.0, 44100.0f); ++b)
    {
        rig.RenderBlock();
        last.insert(last.end(), sine->mBlock->mData, sine->mBlock->mData + kBlockFrames);
    }
    EXPECT_NEAR(SolvaneTest::ZeroCrossingFrequency(last, 44100.0) / 100.0, 1.0, 0.005);
    EXPECT_NEAR(SolvaneTest::Rms(last), std::sqrt(0.5), 0.01);
}

TEST(OscAnalog, ConsumersDecideWhatRendersAndStoppingResets)
{
    ScopedSampleRate rate(44100.0f);
    OscRig rig;
    COscAnalog& osc = rig.A();
    rig.Start();
    const double before = osc.AudioPhase();
    rig.RenderBlock();
    rig.RenderBlock();
    EXPECT_EQ(osc.AudioPhase(), before); // nobody listens: nothing renders

    const OutputSlot* saw = osc.AcquireOutput(Channel::kSawOut);
    osc.AcquireOutput(Channel::kSawOut);
    EXPECT_EQ(osc.Consumers(Channel::kSawOut), 2);
    EXPECT_TRUE(osc.InUse());
    rig.RenderBlock();
    EXPECT_TRUE(osc.ResetPending());
    rig.RenderBlock();
    EXPECT_NE(osc.AudioPhase(), before);

    // The voice stops: nothing is computed, the pending reset runs once.
    osc.SetVoiceState(kVoiceIdle);
    rig.RenderBlock();
    EXPECT_FALSE(osc.ResetPending());
    EXPECT_TRUE(osc.FirstBlock());
    EXPECT_EQ(osc.WidthInUse(), 0.0f);
    const double stopped = osc.AudioPhase();
    rig.RenderBlock();
    EXPECT_EQ(osc.AudioPhase(), stopped); // phases stay as they are

    // Restart: the first block is silent again.
    osc.SetVoiceState(kVoicePlaying);
    rig.RenderBlock();
    for (float v : saw->mBlock->mData)
        EXPECT_EQ(v, 0.0f);

    osc.ReleaseOutput(Channel::kSawOut);
    EXPECT_TRUE(osc.InUse());
    osc.ReleaseOutput(Channel::kSawOut);
    EXPECT_FALSE(osc.InUse());
    EXPECT_EQ(osc.Output(Channel::kSawOut).Slot().mBlock, nullptr);
    osc.ReleaseOutput(Channel::kSawOut); // stays at zero
    EXPECT_EQ(osc.Consumers(Channel::kSawOut), 0);
}

TEST(OscAnalog, MixWithoutWavesIsSilentAndStaleBlocksAreCleared)
{
    ScopedSampleRate rate(44100.0f);
    OscRig rig;
    COscAnalog& osc = rig.A();

    // A block handed out again is cleared for its new producer.
    SignalBlock* dirty = rig.Pool().Take();
    BlockOps::Fill(dirty->mData, 7.0f);
    rig.Pool().Give(dirty);
    const OutputSlot* sync = osc.AcquireSyncOutput();
    ASSERT_EQ(sync->mBlock, dirty);
    for (float v : sync->mBlock->mData)
        EXPECT_EQ(v, 0.0f);

    const OutputSlot* mix = osc.AcquireOutput(Channel::kMixOut);
    BlockOps::Fill(mix->mBlock->mData, 3.0f);
    osc.SetMixedWaves(0, 0, 0);
    rig.Start();
    for (int b = 0; b < 3; ++b)
    {
        rig.RenderBlock();
        for (float v : mix->mBlock->mData)
            ASSERT_EQ(v, 0.0f);
    }
}

TEST(OscAnalog, ExhaustedPoolLeavesOutputsEmptyAndRenderingSafe)
{
    ScopedSampleRate rate(44100.0f);
    OscRig rig;
    while (rig.Pool().Take() != nullptr)
    {
    }
    OutputSlot* saw = rig.A().AcquireOutput(Channel::kSawOut);
    ASSERT_NE(saw, nullptr);
    EXPECT_EQ(saw->mBlock, nullptr);
    rig.A().AcquireOutput(Channel::kMixOut);
    rig.A().SetMixedWaves(1, 1, 1);
    rig.A().SetSynced(1);
    rig.A().SyncSource().mSource = rig.B().AcquireSyncOutput();
    rig.Start();
    for (int b = 0; b < 50; ++b)
        rig.RenderBlock();
    EXPECT_TRUE(std::isfinite(rig.A().AudioPhase()));
}

TEST(OscAnalog, WildInputsStayFinite)
{
    SolvaneTest::FlushDenormals ftz;
    ScopedSampleRate rate(96000.0f);
    const float values[] = {0.0f, 1e30f, -1e30f, NAN, INFINITY, -INFINITY, 1e-30f};
    for (float v : values)
    {
        SCOPED_TRACE(v);
        OscRig rig;
        ControlSource src;
        src.Set(v);
        src.slot.mRateKind = kAudioRate;
        COscAnalog& osc = rig.A();
        osc.PitchInputs().Connect(&src.slot, 1);
        osc.PitchInputs().SetFirstAmount(1, 1.0f);
        osc.WidthInputs().Connect(&src.slot, 2);
        osc.SetWidthInputAmount(2, 1.0f);
        osc.SetBaseFrequency(v, true);
        osc.SetMixedWaves(1, 1, 1);
        osc.AcquireOutput(Channel::kMixOut);
        osc.AcquireOutput(Channel::kModOut);
        const OutputSlot* sine = osc.AcquireOutput(Channel::kSineOut);
        rig.Start();
        const std::vector<float> x = rig.Collect(40, Channel::kMixOut);
        for (float s : x)
            ASSERT_TRUE(std::isfinite(s));
        for (float s : sine->mBlock->mData)
            ASSERT_TRUE(std::isfinite(s));
    }
}

// The saw, pulse and modulation outputs bit for bit, hashed and compared with the hashes this
// oscillator gave before its phase loop was built per case (pitch held or moving within the block,
// free or synced). A change of sound is a new hash, made on purpose with
// SOLVANE_REGENERATE_GOLDENS=1 (which prints the table instead of checking it).
TEST(OscAnalog, SawAndPulseRenderTheSameBitsAsBefore)
{
    enum Pitch
    {
        kControlPitch,     // a control-rate source: the block holds one pitch
        kAudioPitchStill,  // an audio-rate source that holds still
        kAudioPitchMoving, // an audio-rate vibrato, a new pitch every frame
    };
    struct Case
    {
        const char* name;
        Pitch pitch;
        bool synced;
        std::uint64_t hash;
    };
    const Case cases[] = {
        {"control-rate pitch", kControlPitch, false, 0xba8996b5abcb1f41ull},
        {"audio-rate pitch holding still", kAudioPitchStill, false, 0xba8996b5abcb1f41ull},
        {"audio-rate vibrato", kAudioPitchMoving, false, 0xa843a6b035080b9full},
        {"synced, control-rate pitch", kControlPitch, true, 0x3b6b20d1fb301dceull},
        {"synced, audio-rate vibrato", kAudioPitchMoving, true, 0xef2581e2413605e9ull},
    };
    const bool regenerate = std::getenv("SOLVANE_REGENERATE_GOLDENS") != nullptr;
    SolvaneTest::FlushDenormals ftz;
    ScopedSampleRate rate(48000.0f);
    for (const Case& c : cases)
    {
        OscRig rig;
        ControlSource control;
        SignalBlock audioBlock{};
        OutputSlot audio{&audioBlock, kAudioRate, kFormatPlain, -1.0f, 1.0f};
        if (c.pitch == kControlPitch)
        {
            control.Set(0.25f);
            rig.A().PitchInputs().Connect(&control.slot, 100);
        }
        else
        {
            BlockOps::Fill(audioBlock.mData, 0.25f);
            rig.A().PitchInputs().Connect(&audio, 100);
        }
        rig.A().PitchInputs().SetFirstAmount(100, 12.0f);
        rig.A().SetBaseFrequency(523.0f, true);
        rig.B().SetBaseFrequency(331.0f, true);
        rig.A().AcquireOutput(Channel::kSawOut);
        rig.A().AcquireOutput(Channel::kPulseOut);
        rig.A().AcquireOutput(Channel::kModOut);
        if (c.synced)
        {
            rig.A().SetSynced(1);
            rig.A().SyncSource().mSource = rig.B().AcquireSyncOutput();
        }
        rig.Start();
        std::uint64_t hash = 1469598103934665603ull;
        for (int b = 0; b < 300; ++b)
        {
            if (c.pitch == kAudioPitchMoving)
            {
                for (int n = 0; n < kBlockFrames; ++n)
                    audioBlock.mData[n] = static_cast<float>(0.3 * std::sin(0.0021 * (b * kBlockFrames + n)));
            }
            rig.RenderBlock();
            for (Channel channel : {Channel::kSawOut, Channel::kPulseOut, Channel::kModOut})
            {
                const float* s = SourceSamples(&rig.A().Output(channel).Slot());
                ASSERT_NE(s, nullptr) << c.name;
                for (int n = 0; n < kBlockFrames; ++n)
                    hash = (hash ^ std::bit_cast<std::uint32_t>(s[n])) * 1099511628211ull;
            }
        }
        EXPECT_EQ(rig.A().ConstantPitch(), c.pitch == kControlPitch) << c.name;
        if (regenerate)
            std::printf("        {\"%s\", ..., 0x%016llxull},\n", c.name, static_cast<unsigned long long>(hash));
        else
            EXPECT_EQ(hash, c.hash) << c.name;
    }
}

// Saw, pulse, modulation and triangle bit for bit at each step table's rate, from a low note to
// near the top of the range, at the narrowest, a middle and the widest pulse, with the pitch held
// per block (control rate, and an audio-rate source holding still within each block) and moving
// frame by frame. The hashes are those of the oscillator before its edge-free frames and step
// insertion took their shorter paths.
TEST(OscAnalog, EveryRateWidthAndPitchKindRendersTheSameBitsAsBefore)
{
    struct Row
    {
        float rate;
        float hz;
        std::uint64_t hash;
    };
    const Row rows[] = {
        {44100.0f, 31.0f, 0x9d23d94b7ccc5318ull},   {44100.0f, 440.0f, 0x4d2e0b252948143full},
        {44100.0f, 3100.0f, 0x5bcd4a27cd51f7bbull}, {44100.0f, 17000.0f, 0xad8e6dc894d53e59ull},
        {48000.0f, 31.0f, 0xe4c43685394e82b9ull},   {48000.0f, 440.0f, 0x87ad1b091fb393b5ull},
        {48000.0f, 3100.0f, 0x8bf9e44988e1eeaaull}, {48000.0f, 17000.0f, 0x8fa6246c15da9abbull},
        {96000.0f, 31.0f, 0xb16a2b04860a607full},   {96000.0f, 440.0f, 0xc327e280217f5687ull},
        {96000.0f, 3100.0f, 0xa0a74e52a5ed4025ull}, {96000.0f, 17000.0f, 0x075f5dea697f2646ull},
    };
    enum Pitch
    {
        kControlSweep,     // a control-rate source, a new value each block
        kAudioBlockSteps,  // an audio-rate source, one value per block
        kAudioPitchMoving, // an audio-rate vibrato, a new pitch every frame
    };
    const bool regenerate = std::getenv("SOLVANE_REGENERATE_GOLDENS") != nullptr;
    SolvaneTest::FlushDenormals ftz;
    for (const Row& row : rows)
    {
        ScopedSampleRate rate(row.rate);
        std::uint64_t hash = 1469598103934665603ull;
        for (float width : {0.02f, 0.37f, 1.0f})
            for (Pitch pitch : {kControlSweep, kAudioBlockSteps, kAudioPitchMoving})
            {
                OscRig rig;
                ControlSource control;
                SignalBlock audioBlock{};
                OutputSlot audio{&audioBlock, kAudioRate, kFormatPlain, -1.0f, 1.0f};
                rig.A().PitchInputs().Connect(pitch == kControlSweep ? &control.slot : &audio, 100);
                rig.A().PitchInputs().SetFirstAmount(100, 12.0f);
                rig.A().SetBaseFrequency(row.hz, true);
                rig.A().SetWidth(width);
                for (Channel channel : {Channel::kSawOut, Channel::kPulseOut, Channel::kModOut, Channel::kTriangleOut})
                    rig.A().AcquireOutput(channel);
                rig.Start();
                for (int b = 0; b < 150; ++b)
                {
                    const float step = 0.05f * std::sin(0.09f * static_cast<float>(b));
                    control.Set(step);
                    for (int n = 0; n < kBlockFrames; ++n)
                        audioBlock.mData[n] =
                            pitch == kAudioPitchMoving
                                ? static_cast<float>(0.1 * std::sin(0.003 * (b * kBlockFrames + n)))
                                : step;
                    rig.RenderBlock();
                    for (Channel channel :
                         {Channel::kSawOut, Channel::kPulseOut, Channel::kModOut, Channel::kTriangleOut})
                    {
                        const float* s = SourceSamples(&rig.A().Output(channel).Slot());
                        ASSERT_NE(s, nullptr);
                        for (int n = 0; n < kBlockFrames; ++n)
                            hash = (hash ^ std::bit_cast<std::uint32_t>(s[n])) * 1099511628211ull;
                    }
                }
            }
        if (regenerate)
            std::printf("        {%.1ff, %.1ff, 0x%016llxull},\n", static_cast<double>(row.rate),
                        static_cast<double>(row.hz), static_cast<unsigned long long>(hash));
        else
            EXPECT_EQ(hash, row.hash) << row.hz << " Hz at " << row.rate << " Hz";
    }
}

// Held pitches across the range (where whole runs of frames pass without an edge), with phase
// restarts that leave the phase at arbitrary fractions, both pulse states at the start and the
// narrowest to the widest pulse, bit for bit against the hashes of the oscillator whose phase fell
// frame by frame.
TEST(OscAnalog, HeldPitchesFromAnyStartPhaseRenderTheSameBitsAsBefore)
{
    struct Row
    {
        float rate;
        std::uint64_t hash;
    };
    const Row rows[] = {
        {44100.0f, 0xa2e6b362cb30aaadull},
        {48000.0f, 0x2665aa8a03812940ull},
        {96000.0f, 0xa618aa7f6d8704aaull},
    };
    const bool regenerate = std::getenv("SOLVANE_REGENERATE_GOLDENS") != nullptr;
    SolvaneTest::FlushDenormals ftz;
    for (const Row& row : rows)
    {
        ScopedSampleRate rate(row.rate);
        std::uint64_t hash = 1469598103934665603ull;
        for (int voice = 0; voice < 3; ++voice)
            for (float width : {0.02f, 0.5f, 1.0f})
                for (float hz = 20.0f; hz < 19000.0f; hz *= 1.37f)
                {
                    OscRig rig(voice);
                    ControlSource key;
                    rig.A().PitchInputs().Connect(&key.slot, 100);
                    rig.A().PitchInputs().SetFirstAmount(100, 12.0f);
                    key.Set(0.0f);
                    rig.A().SetBaseFrequency(hz, true);
                    rig.A().SetWidth(width);
                    for (Channel channel : {Channel::kSawOut, Channel::kPulseOut, Channel::kModOut})
                        rig.A().AcquireOutput(channel);
                    rig.Start();
                    for (int b = 0; b < 60; ++b)
                    {
                        if (b == 25)
                        {
                            // A restart puts the phase near the top of its range, off the grid a
                            // falling phase keeps.
                            rig.A().ResetPhase();
                            rig.A().SetVoiceState(kVoicePlaying);
                        }
                        rig.RenderBlock();
                        for (Channel channel : {Channel::kSawOut, Channel::kPulseOut, Channel::kModOut})
                        {
                            const float* s = SourceSamples(&rig.A().Output(channel).Slot());
                            ASSERT_NE(s, nullptr);
                            for (int n = 0; n < kBlockFrames; ++n)
                                hash = (hash ^ std::bit_cast<std::uint32_t>(s[n])) * 1099511628211ull;
                        }
                    }
                    const double phase = rig.A().AudioPhase();
                    hash = (hash ^ std::bit_cast<std::uint64_t>(phase)) * 1099511628211ull;
                }
        if (regenerate)
            std::printf("        {%.1ff, 0x%016llxull},\n", static_cast<double>(row.rate),
                        static_cast<unsigned long long>(hash));
        else
            EXPECT_EQ(hash, row.hash) << row.rate << " Hz";
    }
}

// The pulse's state moves on whether or not the pulse is computed, so that it starts right when a
// consumer connects: an oscillator computing the saw alone keeps the pulse state, the phase and
// the saw's bits of one computing both, block for block.
TEST(OscAnalog, SawAloneTracksThePulseStateAsWithThePulse)
{
    SolvaneTest::FlushDenormals ftz;
    ScopedSampleRate rate(48000.0f);
    for (float width : {0.02f, 0.3f, 0.75f, 1.0f})
        for (float hz : {41.0f, 330.0f, 1975.0f, 7040.0f})
        {
            OscRig sawOnly(1), both(1);
            ControlSource key;
            key.Set(0.0f);
            for (OscRig* rig : {&sawOnly, &both})
            {
                rig->A().SetWaveSet(COscAnalog::kWaveSetPlain, -1.0f);
                rig->A().PitchInputs().Connect(&key.slot, 100);
                rig->A().PitchInputs().SetFirstAmount(100, 12.0f);
                rig->A().SetBaseFrequency(hz, true);
                rig->A().SetWidth(width);
                rig->A().AcquireOutput(Channel::kSawOut);
                rig->Start();
            }
            both.A().AcquireOutput(Channel::kPulseOut);
            int flips = 0;
            bool last = both.A().PulseHigh();
            for (int b = 0; b < 200; ++b)
            {
                sawOnly.RenderBlock();
                both.RenderBlock();
                ASSERT_EQ(sawOnly.A().PulseHigh(), both.A().PulseHigh()) << hz << " Hz, width " << width << ", block " << b;
                ASSERT_EQ(sawOnly.A().AudioPhase(), both.A().AudioPhase()) << hz << " Hz, block " << b;
                const float* x = SourceSamples(&sawOnly.A().Output(Channel::kSawOut).Slot());
                const float* y = SourceSamples(&both.A().Output(Channel::kSawOut).Slot());
                for (int n = 0; n < kBlockFrames; ++n)
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(x[n]), std::bit_cast<std::uint32_t>(y[n]))
                        << hz << " Hz, block " << b << ", frame " << n;
                flips += both.A().PulseHigh() != last ? 1 : 0;
                last = both.A().PulseHigh();
            }
            // The state did move at block ends (low notes need not: their cycle spans many blocks).
            if (hz > 300.0f && width < 1.0f)
            {
                EXPECT_GT(flips, 0) << hz << " Hz, width " << width;
            }
        }
}

// The jitter chains worked out side by side for a group (as the voices do after each block) give
// each oscillator the bits of its own chain: a group that is not a whole number of lanes, notes
// spread over the jitter depths, and a chain moved on after the group was prepared (whose
// prepared values must then be ignored).
TEST(OscAnalog, JitterPreparedForAGroupMatchesEachOscillatorsOwnChain)
{
    constexpr int kCount = 7;
    SolvaneTest::FlushDenormals ftz;
    ScopedSampleRate rate(48000.0f);
    auto pool = std::make_unique<CBlockPool>();
    std::unique_ptr<COscAnalog> grouped[kCount], alone[kCount];
    COscAnalog* group[kCount];
    for (int i = 0; i < kCount; ++i)
    {
        for (auto* set : {&grouped, &alone})
        {
            auto& o = (*set)[i];
            o = std::make_unique<COscAnalog>();
            o->Init(i / 2, i % 2 + 1, pool.get());
            o->SetWaveSet(COscAnalog::kWaveSetBalanced, -1.0f);
            o->SetBaseFrequency(25.0f * static_cast<float>(1 << i) + 3.0f * static_cast<float>(i), true);
            o->AcquireOutput(Channel::kSawOut);
            o->AcquireOutput(Channel::kPulseOut);
            o->SetVoiceState(kVoicePlaying);
        }
        group[i] = grouped[i].get();
    }
    for (int b = 0; b < 200; ++b)
    {
        if (b % 37 == 5)
        {
            // Moves the chain after the group was prepared, in both sets alike.
            grouped[b % kCount]->NextJitter();
            alone[b % kCount]->NextJitter();
        }
        for (int i = 0; i < kCount; ++i)
        {
            grouped[i]->Render();
            alone[i]->Render();
            for (Channel channel : {Channel::kSawOut, Channel::kPulseOut})
            {
                const float* x = SourceSamples(&grouped[i]->Output(channel).Slot());
                const float* y = SourceSamples(&alone[i]->Output(channel).Slot());
                ASSERT_NE(x, nullptr);
                ASSERT_NE(y, nullptr);
                for (int n = 0; n < kBlockFrames; ++n)
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(x[n]), std::bit_cast<std::uint32_t>(y[n]))
                        << "oscillator " << i << ", block " << b << ", frame " << n;
            }
        }
        COscAnalog::PrepareJitter(group, b % 3 == 0 ? kCount : kCount - 2);
    }
}

TEST(OscAnalog, RenderDoesNotAllocate)
{
    SolvaneTest::FlushDenormals ftz;
    ScopedSampleRate rate(44100.0f);
    OscRig rig;
    ControlSource wheel;
    wheel.slot.mRateKind = kAudioRate; // per-frame pitch
    wheel.Set(0.1f);
    rig.A().PitchInputs().Connect(&wheel.slot, 107);
    rig.A().PitchInputs().SetFirstAmount(107, 7.0f);
    rig.A().SetBaseFrequency(220.0f, true);
    rig.B().SetBaseFrequency(130.0f, true);
    for (int c : {0, 1, 2, 3, 6})
        rig.A().AcquireOutput(c);
    rig.B().AcquireOutput(Channel::kMixOut);
    rig.B().AcquireOutput(Channel::kModOut);
    rig.B().SetMixedWaves(1, 1, 1);
    rig.A().SetSynced(1);
    rig.A().SyncSource().mSource = rig.B().AcquireSyncOutput();
    rig.Start();
    for (int b = 0; b < 10; ++b)
        rig.RenderBlock();

    SolvaneTest::AllocationCounter counter;
    for (int b = 0; b < 2000; ++b)
        rig.RenderBlock();
    rig.A().SetVoiceState(kVoiceIdle);
    rig.B().SetVoiceState(kVoiceIdle);
    rig.RenderBlock();
    EXPECT_EQ(counter.Count(), 0u);
}
