// The ladders run in float; their double build is kept as the reference. The same performances are
// rendered both ways and compared: the largest sample difference and the signal to difference
// ratio within stated bounds (below self-oscillation at most 2e-6 and 115 dB, or 5e-6 and 110 dB
// under a fast sweep near it; a ringing ladder at most 2e-3 and 70 dB), the long-term spectrum
// band by band (third octaves) within 0.1 dB, and each note's fundamental at the same level. The
// cases where precision shows are in: a self-oscillating ladder (alone and in every synth mode)
// and cutoff sweeps fast enough for per-sample coefficients. The float saturator takes its short
// series while the stages stay near zero; hot inputs drive it into its full form. Each is rendered
// with and without the AVX2 kernels.

#include "engine/src/core/BlockOps.h"
#include "engine/src/core/CBlockPool.h"
#include "engine/src/filter/CFilter.h"

#include "DoubleLaddersRestored.h"
#include "EnginePatch.h"
#include "ScopedSampleRate.h"
#include "SourceBlock.h"
#include "SpectrumMeasure.h"
#include "TestEngine.h"
#include "WideKernelsRestored.h"
#include "common/FlushDenormals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

using namespace Velmora::Processor;
using namespace SolvaneTest;

namespace
{
constexpr double kBandToleranceDb = 0.1;

struct Difference
{
    double mMaxAbs = 0.0;
    double mSnrDb = 0.0;         // reference power over difference power
    double mWorstBandDb = 0.0;   // largest third-octave level change among bands that carry sound
    double mWorstFundamentalDb = 0.0;
};

// Third-octave bands from 31.5 Hz to the top of the spectrum; bands more than 100 dB under the
// loudest carry no sound worth comparing.
double WorstBandDifference(const std::vector<float>& reference, const std::vector<float>& other, double rate)
{
    const std::vector<double> a = PowerSpectrum(reference, 4096);
    const std::vector<double> b = PowerSpectrum(other, 4096);
    std::vector<std::pair<double, double>> levels;
    double loudest = -1e9;
    for (double lo = 31.5; lo * std::cbrt(2.0) < 0.5 * rate; lo *= std::cbrt(2.0))
    {
        const double hi = lo * std::cbrt(2.0);
        levels.emplace_back(BandLevelDb(a, lo, hi, rate), BandLevelDb(b, lo, hi, rate));
        loudest = std::max(loudest, levels.back().first);
    }
    double worst = 0.0;
    for (const auto& [la, lb] : levels)
    {
        if (la > loudest - 100.0)
            worst = std::max(worst, std::fabs(la - lb));
    }
    return worst;
}

Difference Compare(const std::vector<float>& reference, const std::vector<float>& other, double rate,
                   const std::vector<double>& fundamentals)
{
    Difference d;
    double signal = 0.0, noise = 0.0;
    for (std::size_t i = 0; i < reference.size(); ++i)
    {
        const double e = static_cast<double>(other[i]) - reference[i];
        d.mMaxAbs = std::max(d.mMaxAbs, std::fabs(e));
        signal += static_cast<double>(reference[i]) * reference[i];
        noise += e * e;
    }
    d.mSnrDb = noise > 0.0 ? 10.0 * std::log10(signal / noise) : 999.0;
    d.mWorstBandDb = WorstBandDifference(reference, other, rate);
    for (double f : fundamentals)
    {
        const double la = ToneAmplitude(reference, f, rate);
        const double lb = ToneAmplitude(other, f, rate);
        d.mWorstFundamentalDb = std::max(d.mWorstFundamentalDb, std::fabs(20.0 * std::log10(lb / la)));
    }
    return d;
}

// Prints the difference of the float render from the double one and holds it to the case's
// bounds: the sample difference, the signal-to-difference ratio, the third-octave bands and the
// fundamentals.
void ExpectWithinBounds(const std::vector<float>& reference, const std::vector<float>& single,
                        const std::vector<double>& fundamentals, double maxAbs, double minSnrDb,
                        const std::string& where, const char* sounds)
{
    const Difference d = Compare(reference, single, 48000.0, fundamentals);
    std::printf("%s: max |difference| %.3g, SNR %.1f dB, worst band %.4f dB, worst fundamental %.4f dB\n",
                where.c_str(), d.mMaxAbs, d.mSnrDb, d.mWorstBandDb, d.mWorstFundamentalDb);
    EXPECT_GT(Rms(reference), 0.01) << where << sounds;
    EXPECT_LE(d.mMaxAbs, maxAbs) << where;
    EXPECT_GE(d.mSnrDb, minSnrDb) << where;
    EXPECT_LE(d.mWorstBandDb, kBandToleranceDb) << where;
    EXPECT_LE(d.mWorstFundamentalDb, kBandToleranceDb) << where;
}

// Renders once with the double ladders and once in float, with or without the wide kernels.
template <typename Render>
std::vector<float> RenderWith(bool doubleLadders, bool wide, Render render)
{
    const DoubleLaddersRestored restoreLadders;
    const WideKernelsRestored restoreWide;
    CFilter::UseDoubleLadders(doubleLadders);
    WideKernels::Use(wide);
    return render();
}

std::vector<bool> WideChoices()
{
    const WideKernelsRestored restore;
    std::vector<bool> choices{false};
    if (WideKernels::Use(true))
        choices.push_back(true);
    else
        std::printf("this processor has no AVX2: the wide ladders are not compared\n");
    return choices;
}

double KeyHz(int key)
{
    return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}

// A chord of eight notes held for a second at 48 kHz and released, both channels one after the
// other.
std::vector<float> RenderChord(int mode, const EnginePatch& patch, const std::vector<int>& keys)
{
    constexpr float kRate = 48000.0f;
    ScopedSampleRate restore(44100.0f);
    TestEngine engine;
    engine->SetSampleRate(kRate);
    ApplyEnginePatch(*engine, patch, mode);
    const int held = static_cast<int>(1.0f * kRate) / kBlockFrames;
    const int blocks = held + static_cast<int>(0.25f * kRate) / kBlockFrames;
    std::vector<float> left, right;
    float l[kBlockFrames], r[kBlockFrames];
    for (int b = 0; b < blocks; ++b)
    {
        for (std::size_t k = 0; k < keys.size(); ++k)
        {
            if (b == 0)
                engine->Core().PushNoteEvent(CSynthCore::kNoteOn, keys[k], 90);
            else if (b == held)
                engine->Core().PushNoteEvent(CSynthCore::kNoteOff, keys[k], 0);
        }
        engine->Render(l, r);
        left.insert(left.end(), l, l + kBlockFrames);
        right.insert(right.end(), r, r + kBlockFrames);
    }
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

// A ladder on its own, fed by a signal, its cutoff optionally swept at audio rate.
std::vector<float> RenderLadder(std::int32_t variant, double cutoff, double resonance, double sweepSemitones,
                                double sweepHz, const std::function<float(int)>& input)
{
    constexpr float kRate = 48000.0f;
    ScopedSampleRate restore(kRate);
    CBlockPool pool;
    auto filter = std::make_unique<CFilter>();
    filter->Init(kRate, &pool);
    filter->SetVariant(variant);
    filter->AcquireOutput();
    SourceBlock in(0.0f, kAudioRate);
    SourceBlock sweep(0.0f, kAudioRate);
    if (input)
    {
        filter->ConnectModulation(CFilter::kInputList, &in.slot, 1);
        filter->SetModulationAmount(CFilter::kInputList, 1, 1.0f);
    }
    if (sweepSemitones != 0.0)
    {
        filter->ConnectModulation(CFilter::kCutoffList, &sweep.slot, 2);
        filter->SetModulationAmount(CFilter::kCutoffList, 2, static_cast<float>(sweepSemitones));
    }
    filter->SetCutoff(cutoff);
    filter->SetResonance(resonance);
    filter->NoteStart(kVoicePlaying);
    float scratch[2 * kBlockFrames];
    std::vector<float> out;
    const int blocks = static_cast<int>(1.5f * kRate) / kBlockFrames;
    for (int b = 0; b < blocks; ++b)
    {
        for (int n = 0; n < kBlockFrames; ++n)
        {
            const int i = b * kBlockFrames + n;
            in.block.mData[n] = input ? input(i) : 0.0f;
            sweep.block.mData[n] = static_cast<float>(std::sin(2.0 * std::numbers::pi * sweepHz * i / kRate));
        }
        filter->Render(scratch);
        const float* s = filter->Output().Samples();
        out.insert(out.end(), s, s + kBlockFrames);
    }
    return out;
}

float Saw(int i, double hz)
{
    const double phase = hz * i / 48000.0;
    return static_cast<float>(0.8 * (2.0 * (phase - std::floor(phase)) - 1.0));
}
}

TEST(LadderPrecision, FloatLadderRendersMatchTheDoubleLadderInEveryMode)
{
    FlushDenormals ftz;
    struct Case
    {
        const char* name;
        double resonance;
        double secondResonance;
        float sweepDecay;
        // Bounds on the whole render against the double ladder.
        double maxAbs;
        double minSnrDb;
    };
    const Case cases[] = {
        {"moderate resonance", 2.0, 1.5, 400.0f, 2e-6, 115.0},
        {"hard resonance, fast envelope sweep", 3.6, 2.5, 25.0f, 2e-6, 115.0},
        // A ringing ladder's phase wanders a little from the reference over the second.
        {"self-oscillating", 4.5, 4.5, 200.0f, 2e-3, 70.0},
    };
    const std::vector<int> keys{36, 43, 48, 52, 55, 60, 64, 67};
    std::vector<double> fundamentals;
    for (int key : keys)
        fundamentals.push_back(KeyHz(key));
    for (const Case& c : cases)
    {
        EnginePatch patch;
        patch.mLadderResonance = c.resonance;
        patch.mSecondLadderResonance = c.secondResonance;
        patch.mSweepDecay = c.sweepDecay;
        patch.mVoices = 8;
        for (int mode = 0; mode < 3; ++mode)
        {
            const auto render = [&] { return RenderChord(mode, patch, keys); };
            for (bool wide : WideChoices())
            {
                const std::vector<float> reference = RenderWith(true, wide, render);
                const std::vector<float> single = RenderWith(false, wide, render);
                const std::string where = std::string(c.name) + ", mode " + std::to_string(mode) + (wide ? ", AVX2" : "");
                ExpectWithinBounds(reference, single, fundamentals, c.maxAbs, c.minSnrDb, where, ": the chord sounds");
            }
        }
    }
}

TEST(LadderPrecision, FloatLadderAloneMatchesTheDoubleLadder)
{
    FlushDenormals ftz;
    constexpr std::int32_t kFirst = CFilter::kVariantFirstInstrument;
    constexpr std::int32_t kSecond = CFilter::kVariantSecondInstrument;
    struct Case
    {
        const char* name;
        std::int32_t variant;
        double cutoff;
        double resonance;
        double sweepSemitones; // audio-rate cutoff modulation: per-sample coefficients
        double sweepHz;
        double sawHz;          // 0: no input, the ladder rings on its seed
        double maxAbs;         // per unit of input gain
        double minSnrDb;
        double inputGain = 1.0;
        bool swell = false; // the input grows from silence to its gain over the render
    };
    const Case cases[] = {
        {"saw, low cutoff", kFirst, 150.0, 1.0, 0.0, 0.0, 110.0, 2e-6, 115.0},
        {"saw, high cutoff", kSecond, 9000.0, 2.0, 0.0, 0.0, 220.0, 2e-6, 115.0},
        {"saw, fast sweep over four octaves", kFirst, 1500.0, 3.0, 24.0, 8.0, 110.0, 2e-6, 115.0},
        {"saw, fast sweep near self-oscillation", kFirst, 800.0, 3.9, 36.0, 3.0, 55.0, 5e-6, 110.0},
        {"self-oscillating, first variant", kFirst, 1000.0, 4.5, 0.0, 0.0, 0.0, 1e-3, 80.0},
        {"self-oscillating, second variant", kSecond, 2000.0, 4.5, 0.0, 0.0, 0.0, 1e-3, 80.0},
        // Stages beyond the signal range: by the series to the cube, then far beyond, where the
        // saturator curves and runs in full (by its short series these differ by 40 dB more), and
        // a swell through every change of form.
        {"warm saw, stages beyond +-16", kFirst, 1500.0, 2.0, 0.0, 0.0, 110.0, 5e-8, 115.0, 100.0},
        {"hot saw, saturating", kFirst, 1500.0, 2.0, 0.0, 0.0, 110.0, 5e-9, 115.0, 30000.0},
        {"hot saw, saturating, second variant", kSecond, 3000.0, 1.0, 0.0, 0.0, 220.0, 5e-9, 115.0, 30000.0},
        {"saw swelling into saturation", kFirst, 1500.0, 3.0, 0.0, 0.0, 110.0, 5e-9, 115.0, 30000.0, true},
    };
    for (const Case& c : cases)
    {
        const std::function<float(int)> input =
            c.sawHz > 0.0 ? std::function<float(int)>([&c](int i) {
                const double rise = c.swell ? std::pow(i / (1.5 * 48000.0), 3.0) : 1.0;
                return static_cast<float>(c.inputGain * rise) * Saw(i, c.sawHz);
            })
                          : std::function<float(int)>();
        const auto render = [&] { return RenderLadder(c.variant, c.cutoff, c.resonance, c.sweepSemitones, c.sweepHz, input); };
        const std::vector<double> fundamentals{c.sawHz > 0.0 ? c.sawHz : c.cutoff};
        for (bool wide : WideChoices())
        {
            const std::vector<float> reference = RenderWith(true, wide, render);
            const std::vector<float> single = RenderWith(false, wide, render);
            const std::string where = std::string(c.name) + (wide ? ", AVX2" : "");
            ExpectWithinBounds(reference, single, c.sawHz > 0.0 ? fundamentals : std::vector<double>{},
                               c.maxAbs * c.inputGain, c.minSnrDb, where, ": the ladder sounds");
            if (c.sawHz == 0.0)
            {
                // A ringing ladder: the pitch it rings at is the same to 0.05 %.
                const std::vector<float> a(reference.end() - 24000, reference.end());
                const std::vector<float> b(single.end() - 24000, single.end());
                const double fa = ZeroCrossingFrequency(a, 48000.0);
                EXPECT_NEAR(ZeroCrossingFrequency(b, 48000.0) / fa, 1.0, 5e-4) << where << ": rings at " << fa << " Hz";
            }
        }
    }
}
