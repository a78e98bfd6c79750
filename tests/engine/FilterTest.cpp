/*
 * Plays a CFilter block by block the way a voice does and checks its sound, clamps, smoothing,
 * kept state and allocations. The rig owns a block pool, a filter and one input source; a test
 * sets the filter up, calls Start, then Run, which fills the input block, renders and gathers the
 * output samples. Gain builds on Run to measure the response to one sine. The last test drives
 * filters directly instead, since it compares single renders with RenderGroup under process-wide
 * kernel switches that have to be put back afterwards.
 */
#include "engine/src/core/BlockOps.h"
#include "engine/src/core/CBlockPool.h"
#include "engine/src/core/TimeCoefficient.h"
#include "engine/src/filter/CFilter.h"

#include "ScopedSampleRate.h"
#include "SourceBlock.h"
#include "SpectrumMeasure.h"
#include "DoubleLaddersRestored.h"
#include "WideKernelsRestored.h"
#include "common/AllocationCounter.h"
#include "common/FlushDenormals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <tuple>
#include <vector>

using namespace Velmora::Processor;

namespace
{
// Connecting and setting the amount must use the same id, as that is how the amount finds its
// source; a second source in the same list needs another id, such as the 98 used further down.
constexpr std::int32_t kInputId = 59;

using Source = SolvaneTest::SourceBlock;

// A filter as a playing voice runs it, with one audio input at gain 1 unless told otherwise.
struct FilterRig
{
    // Declared ahead of the filter so that it is destroyed after it: Init hands the filter a bare
    // pointer to this pool.
    std::unique_ptr<CBlockPool> pool = std::make_unique<CBlockPool>();
    std::unique_ptr<CFilter> filter = std::make_unique<CFilter>();
    Source input{0.0f, kAudioRate};
    float scratch[2 * kBlockFrames] = {};
    double rate;

    // Leaves the filter set up but not started, so that a test can still change variant, model,
    // cutoff or sources before the note begins. With connectInput false the input list stays
    // empty, which lets a test hear what the filter makes by itself.
    explicit FilterRig(float sampleRate = 44100.0f, bool connectInput = true) : rate(sampleRate)
    {
        filter->Init(sampleRate, pool.get());
        filter->SetVariant(CFilter::kVariantFirstInstrument);
        filter->AcquireOutput();
        if (connectInput)
        {
            filter->ConnectModulation(CFilter::kInputList, &input.slot, kInputId);
            filter->SetModulationAmount(CFilter::kInputList, kInputId, 1.0f);
        }
    }

    // Settings made before this call are taken at once, while a cutoff or input gain changed after
    // it may glide over several blocks.
    void Start() { filter->NoteStart(kVoicePlaying); }

    // Renders blocks with the input given per sample index. The scratch area holds what the
    // voice's other modules left there: the filter must not read it before writing it.
    std::vector<float> Run(int blocks, const std::function<float(int)>& signal = {})
    {
        std::vector<float> out;
        out.reserve(static_cast<std::size_t>(blocks) * kBlockFrames);
        for (int b = 0; b < blocks; ++b)
        {
            // The index handed to the signal starts at 0 in each Run call, so two calls in a row
            // restart the signal while the filter keeps its state.
            for (int n = 0; n < kBlockFrames; ++n)
                input.block.mData[n] = signal ? signal(b * kBlockFrames + n) : 0.0f;
            // The two halves get different non-zero values, so that a read of stale scratch in
            // either half shifts the output instead of passing as silence.
            BlockOps::Fill(scratch, 0.75f);
            BlockOps::Fill(scratch + kBlockFrames, -0.5f);
            filter->Render(scratch);
            const float* s = filter->Output().Samples();
            // Copied out at once, because the next render writes its own samples to the output.
            out.insert(out.end(), s, s + kBlockFrames);
        }
        return out;
    }

    // Steady-state amplitude response to a unit sine, measured over the last part of the render.
    double Gain(double freq)
    {
        // About 0.3 s, cut down to whole blocks by the integer division: at 44100 Hz some 13230
        // samples before the cut.
        const int blocks = static_cast<int>(rate * 0.3) / kBlockFrames;
        const double r = rate;
        std::vector<float> out = Run(blocks, [freq, r](int i) { return static_cast<float>(std::sin(2.0 * std::numbers::pi * freq * i / r)); });
        // The first half holds the ring-up after note start and would falsify the amplitude; the
        // second half is taken as settled.
        out.erase(out.begin(), out.begin() + static_cast<long>(out.size() / 2));
        return SolvaneTest::ToneAmplitude(out, freq, rate);
    }
};

// Takes an amplitude ratio, not a power ratio: 2 gives about 6.02 dB. Zero gives minus infinity,
// which still passes an upper limit such as the one for the notch.
double Db(double gain)
{
    return 20.0 * std::log10(gain);
}

// The count must not exceed the size of the vector, or the range would begin before its first
// element.
std::vector<float> Tail(const std::vector<float>& v, std::size_t count)
{
    return std::vector<float>(v.end() - static_cast<long>(count), v.end());
}
}

TEST(Filter, LadderSelfOscillatesAtItsCutoffWithNoInput)
{
    // Above R x compensation = 4 the seeded ladder rings up from silence at its cutoff and holds a
    // steady level.
    struct Case
    {
        double cutoff;
        double resonance;
        std::int32_t variant;
    };
    // The first case sits just above the threshold: with the compensation of 1.04 that other tests
    // use at 1 kHz, 4.0 x 1.04 = 4.16.
    const Case cases[] = {
        {1000.0, 4.0, CFilter::kVariantFirstInstrument},
        {500.0, 4.5, CFilter::kVariantFirstInstrument},
        {2000.0, 4.5, CFilter::kVariantFirstInstrument},
        {5000.0, 4.5, CFilter::kVariantFirstInstrument},
        {1000.0, 4.5, CFilter::kVariantSecondInstrument},
    };
    for (const Case& c : cases)
    {
        // No input is connected, so that whatever sounds comes from the ladder itself.
        FilterRig rig(44100.0f, false);
        rig.filter->SetVariant(c.variant);
        rig.filter->SetCutoff(c.cutoff);
        rig.filter->SetResonance(c.resonance);
        rig.Start();
        const std::vector<float> out = rig.Run(2000); // 1.45 s
        const std::vector<float> tail = Tail(out, 16384);
        // The window of equal length right before the tail. A ring that dies away would leave the
        // tail below 90 % of this level, even if it were still loud enough for the fixed limit.
        const std::vector<float> before(out.end() - 32768, out.end() - 16384);
        const double freq = SolvaneTest::ZeroCrossingFrequency(tail, 44100.0);
        const double rms = SolvaneTest::Rms(tail);
        EXPECT_NEAR(freq / c.cutoff, 1.0, 0.02) << c.cutoff << " Hz, resonance " << c.resonance << ": " << freq;
        EXPECT_GT(rms, 0.05) << c.cutoff << " Hz, resonance " << c.resonance;
        EXPECT_GT(rms, 0.9 * SolvaneTest::Rms(before)) << "sustained, not dying away";
        // The upper limit catches a ring that keeps growing, which the checks above would let
        // through.
        EXPECT_LT(rms, 2.0);
    }
}

TEST(Filter, ResonanceAbove3Point5KeepsRunningWithoutInputs)
{
    // 3.6 at 1 kHz stays below the oscillation threshold: the seed alone comes out as a small DC.
    FilterRig rig(44100.0f, false);
    // At this cutoff the compensation is 1.04, so the loop gain is 3.6 x 1.04 = 3.744, under the 4
    // needed to oscillate.
    rig.filter->SetCutoff(1000.0);
    rig.filter->SetResonance(3.6);
    rig.Start();
    const std::vector<float> out = rig.Run(1000);
    // Has to be checked by itself: with a seed of 0 the expected value and the tolerance below
    // would both be 0, and silence would pass.
    EXPECT_GT(rig.filter->Seed(), 0.0);
    const float seedDc = static_cast<float>(rig.filter->Seed() * 2.5);
    // The factor is 1.15 / (1 + 3.744) = 0.242, so the last sample may lie between about 0.142 and
    // 0.342 times the scaled seed.
    EXPECT_NEAR(out.back(), 1.15f * seedDc / (1.0f + 3.6f * 1.04f), 0.1f * seedDc)
        << "the seed through a ladder at DC, times the decimator's gain of 1.15";
}

TEST(Filter, NoInputsAndResonanceUpTo3Point5GiveSilence)
{
    FilterRig rig(44100.0f, false);
    // The limit itself still counts as silent; a filter without inputs runs at the 3.6 of the test
    // above.
    rig.filter->SetResonance(3.5);
    rig.Start();
    for (float v : rig.Run(100))
        ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(rig.filter->Seed(), 0.0) << "nothing ran, nothing seeded";
}

TEST(Filter, CutoffClampsPerRateAndVariant)
{
    struct Case
    {
        float rate;
        std::int32_t variant;
        bool audioRateModulation;
        float clamp;
    };
    // Where the clamp follows the rate it is 0.45 times it: 0.45 x 88200 = 39690 and 0.45 x 44100
    // = 19845. At 96000 Hz that would be 43200, but fixed values apply, 30000 or 33000 by variant.
    // Audio-rate modulation lowers the clamp to 19000 at 88200 Hz in the first variant, but not in
    // the second.
    const Case cases[] = {
        {96000.0f, CFilter::kVariantFirstInstrument, false, 30000.0f},
        {96000.0f, CFilter::kVariantFirstInstrument, true, 30000.0f},
        {88200.0f, CFilter::kVariantFirstInstrument, false, 39690.0f},
        {88200.0f, CFilter::kVariantFirstInstrument, true, 19000.0f},
        {44100.0f, CFilter::kVariantFirstInstrument, false, 19845.0f},
        {96000.0f, CFilter::kVariantSecondInstrument, false, 33000.0f},
        {88200.0f, CFilter::kVariantSecondInstrument, true, 39690.0f},
    };
    for (const Case& c : cases)
    {
        SolvaneTest::ScopedSampleRate scoped(44100.0f);
        FilterRig rig(c.rate);
        rig.filter->SetVariant(c.variant);
        // Above each clamp in the table, so the value in use is the clamp itself.
        rig.filter->SetCutoff(50000.0);
        Source lfo(0.0f, kAudioRate);
        // The source's value is 0, yet being connected at audio rate is enough to select the other
        // clamp. Its offset of half the amount pushes the cutoff further up, never below the
        // clamp.
        if (c.audioRateModulation)
        {
            rig.filter->ConnectModulation(CFilter::kCutoffList, &lfo.slot, 95);
            rig.filter->SetModulationAmount(CFilter::kCutoffList, 95, 48.0f);
        }
        rig.Start();
        rig.Run(4);
        EXPECT_FLOAT_EQ(rig.filter->CutoffInUse(), c.clamp) << c.rate << " Hz, variant " << c.variant;
        EXPECT_EQ(rig.filter->AudioRateModulated(), c.audioRateModulation);
    }
}

TEST(Filter, SettersHoldTheirRanges)
{
    FilterRig rig;
    rig.filter->SetCutoff(2.0);
    EXPECT_EQ(rig.filter->Cutoff(), 6.0);
    rig.filter->SetResonance(5.0);
    EXPECT_EQ(rig.filter->Resonance(), 4.5);

    // The state-variable models store their own resonance ceiling on their first block.
    struct Case
    {
        std::int32_t model;
        double given;
        double stored;
    };
    // High- and band-pass hold 3.95 at most, the notch 4.0, and zero is raised to 1e-4 for the
    // band-pass. The ladder keeps 4.2, being under the setter's own limit of 4.5.
    for (const Case c : {Case{CFilter::kBandPass, 4.2, 3.95}, Case{CFilter::kHighPass, 4.2, 3.95},
                         Case{CFilter::kNotch, 4.2, 4.0}, Case{CFilter::kBandPass, 0.0, 1e-4},
                         Case{CFilter::kLadder, 4.2, 4.2}})
    {
        FilterRig svf;
        svf.filter->SetModel(c.model);
        svf.filter->SetResonance(c.given);
        svf.Start();
        // One block has to run first: the setter accepts 4.2, and the model's ceiling is written
        // back during the render.
        svf.Run(1);
        EXPECT_EQ(svf.filter->Resonance(), c.stored) << "model " << c.model;
    }
    // A number beyond the known models ends up as the notch.
    rig.filter->SetModel(7);
    EXPECT_EQ(rig.filter->GetModel(), CFilter::kNotch);
}

TEST(Filter, StateVariableDampingFollowsResonanceAndModelInEitherOrder)
{
    // The state-variable models sound by their own clamp of the resonance, whether the model or
    // the resonance was set last, and a clamp stored by one model is what the next one starts from.
    struct Case
    {
        std::int32_t model;
        double resonance;
        std::int32_t next;    // the model switched to after 20 blocks
        double nextAsStored;  // the resonance it then plays with
    };
    // In the first case the high-pass stores 3.95 for 4.2, and the notch, which would allow 4.0,
    // goes on with 3.95 because the 4.2 is gone. In the second the notch stores 4.0 and the
    // band-pass lowers that to 3.95.
    const Case cases[] = {
        {CFilter::kHighPass, 4.2, CFilter::kNotch, 3.95},
        {CFilter::kNotch, 4.2, CFilter::kBandPass, 3.95},
        {CFilter::kNotch, 0.0, CFilter::kHighPass, 1e-4},
        {CFilter::kNotch, 4.5, CFilter::kNotch, 4.0},
    };
    const auto signal = [](int i) { return static_cast<float>(std::sin(0.05 * i) + 0.5 * std::sin(0.9 * i)); };
    for (const Case& c : cases)
    {
        FilterRig modelFirst, resonanceFirst;
        modelFirst.filter->SetModel(c.model);
        modelFirst.filter->SetResonance(c.resonance);
        resonanceFirst.filter->SetResonance(c.resonance);
        resonanceFirst.filter->SetModel(c.model);
        modelFirst.Start();
        resonanceFirst.Start();
        std::vector<float> expected = modelFirst.Run(20, signal);
        // Exact equality is fair here, as both rigs run the same arithmetic on the same samples;
        // the order of the two setters is the one difference.
        EXPECT_EQ(resonanceFirst.Run(20, signal), expected) << "model " << c.model << ", resonance " << c.resonance;

        // Same history so far; one switches model, the other is told the stored resonance too.
        modelFirst.filter->SetModel(c.next);
        resonanceFirst.filter->SetModel(c.next);
        resonanceFirst.filter->SetResonance(c.nextAsStored);
        // The rig that was told the resonance outright serves as the reference, and it sets the
        // value after the model so that nothing carried over can decide it.
        expected = resonanceFirst.Run(20, signal);
        EXPECT_EQ(modelFirst.Run(20, signal), expected) << "model " << c.model << " then " << c.next;
        // Two silent renders would also be equal, so the sound itself is checked too.
        double energy = 0.0;
        for (float v : expected)
            energy += static_cast<double>(v) * v;
        EXPECT_GT(energy, 1.0) << "model " << c.model << " then " << c.next;
    }
}

TEST(Filter, ResonanceModulationAndItsFloor)
{
    FilterRig rig;
    Source mod(0.5f, kBlockRate);
    rig.filter->ConnectModulation(CFilter::kResonanceList, &mod.slot, 39);
    rig.filter->SetModulationAmount(CFilter::kResonanceList, 39, -0.5f);
    rig.filter->SetResonance(1.2);
    rig.Start();
    rig.Run(1);
    EXPECT_FLOAT_EQ(rig.filter->ResonanceInUse(), 0.4f) << "1.2 + 4 x (-0.25) = 0.2 is raised to 0.4";
    // With the sign turned the offset is 4 x 0.5 x 0.5 = 1, hence 1.2 + 1 = 2.2.
    rig.filter->SetModulationAmount(CFilter::kResonanceList, 39, 0.5f);
    rig.Run(1);
    EXPECT_FLOAT_EQ(rig.filter->ResonanceInUse(), 2.2f);
    // At 2.2 there is no seed yet, although the filter is running on its connected input.
    EXPECT_EQ(rig.filter->Seed(), 0.0);
    rig.filter->SetResonance(3.0);
    // An amount of 0 takes the source out of the sum, so exactly 3.0 is in use. The seed is then
    // 27 x 0.00015 = 0.00405.
    rig.filter->SetModulationAmount(CFilter::kResonanceList, 39, 0.0f);
    rig.Run(1);
    EXPECT_FLOAT_EQ(static_cast<float>(rig.filter->Seed()), 3.0f * 3.0f * 3.0f * (3.0f * 5e-5f));
}

TEST(Filter, CutoffModulationByKind)
{
    // The cutoff in use for a 1 kHz filter with one source, after the control smoothing settled.
    struct Case
    {
        const char* name;
        float value;
        std::int32_t kind;
        std::int32_t format;
        float amount;
        double semitones;
    };
    // A bipolar value gets 0.5 added before it is scaled, so -0.5 gives 0; a plain one is scaled
    // as it is, 0.25 x 48 = 12. At audio rate the offset of one half comes after the ring's gain:
    // 12 x (0.575 + 0.5) = 12.9 semitones.
    const Case cases[] = {
        {"bipolar control-rate -0.5 is 0 semitones", -0.5f, kControlRate, kFormatBipolar, 48.0f, 0.0},
        {"plain control-rate", 0.25f, kControlRate, kFormatPlain, 48.0f, 12.0},
        {"block-rate", 0.5f, kBlockRate, kFormatPlain, 24.0f, 12.0},
        {"audio-rate adds half the amount", 0.0f, kAudioRate, kFormatPlain, 24.0f, 12.0},
        {"audio-rate through the 1.15 DC gain of the ring", 0.5f, kAudioRate, kFormatPlain, 12.0f, 12.0 * (0.5 * 1.15 + 0.5)},
    };
    for (const Case& c : cases)
    {
        FilterRig rig;
        rig.filter->SetCutoff(1000.0);
        Source src(c.value, c.kind, c.format);
        rig.filter->ConnectModulation(CFilter::kCutoffList, &src.slot, 38);
        rig.filter->SetModulationAmount(CFilter::kCutoffList, 38, c.amount);
        rig.Start();
        // Enough blocks for the smoothing to settle within the narrow tolerance below.
        rig.Run(100);
        // Measured against the cutoff with its drift rather than against 1000 Hz, so that the
        // drift drops out of the ratio. Twelve semitones double it.
        const double expected = rig.filter->CutoffWithDrift() * std::pow(2.0, c.semitones / 12.0);
        EXPECT_NEAR(rig.filter->CutoffInUse() / expected, 1.0, 2e-4) << c.name;
    }
}

TEST(Filter, InputGainsSwitchOrGlide)
{
    FilterRig rig;
    Source second(0.0f);
    rig.filter->ConnectModulation(CFilter::kInputList, &second.slot, 98);
    rig.filter->SetModulationAmount(CFilter::kInputList, 98, 0.5f);
    rig.Start();
    rig.Run(1);
    // A reference to the live list, so the later checks see the gains after the second Run. The
    // rig's own input was connected first and is entry 0.
    auto& inputs = rig.filter->Inputs();
    ASSERT_EQ(inputs.Count(), 2);
    EXPECT_EQ(inputs[1].mExtra.mCurrent, 0.5f) << "note start takes the targets";

    rig.filter->SetModulationAmount(CFilter::kInputList, kInputId, 1.0005f);
    rig.filter->SetModulationAmount(CFilter::kInputList, 98, 0.51f);
    rig.Run(1);
    EXPECT_EQ(inputs[0].mExtra.mCurrent, 1.0005f) << "within 0.001: switches at once";
    float glide = 0.5f;
    const float c = TimeCoefficient(40.0f);
    // Repeats the glide sample by sample in float and in the same form as the filter, since the
    // check below asks for the exact value. Reordering the expression could change the last bit.
    for (int n = 0; n < kBlockFrames; ++n)
        glide -= (glide - 0.51f) * c;
    EXPECT_EQ(inputs[1].mExtra.mCurrent, glide) << "0.01 away: glides with the 40 ms coefficient";
}

TEST(Filter, StateVariableResponses)
{
    // Gain at the cutoff is 1 / damping for high- and band-pass, a deep null for the notch.
    // Resonance 1: q = 0.25, damping 2 (1 - q^0.25) = 0.586.
    const double d = 2.0 * (1.0 - std::pow(0.25, 0.25));
    const double fc = 1000.0;
    struct Case
    {
        std::int32_t model;
        double freq;
        double expectedDb;
        double toleranceDb;
    };
    // Away from the cutoff: the analog second-order responses with the same damping.
    auto analog = [d, fc](std::int32_t model, double f) {
        // With r = 1 the first term of the denominator vanishes and leaves the damping alone,
        // which gives the 1 / damping expected at the cutoff for high- and band-pass.
        const double r = f / fc;
        const double den = std::sqrt((1.0 - r * r) * (1.0 - r * r) + (d * r) * (d * r));
        switch (model)
        {
        case CFilter::kHighPass: return Db(r * r / den);
        case CFilter::kBandPass: return Db(r / den);
        default: return Db(std::fabs(1.0 - r * r) / den);
        }
    };
    std::vector<Case> cases;
    for (std::int32_t model : {CFilter::kHighPass, CFilter::kBandPass})
    {
        cases.push_back({model, fc, Db(1.0 / d), 0.3});
        // Wider than the 0.3 dB at the cutoff, as the analog curve only approximates the digital
        // filter away from it.
        cases.push_back({model, fc / 8.0, analog(model, fc / 8.0), 1.0});
        cases.push_back({model, fc * 4.0, analog(model, fc * 4.0), 1.0});
    }
    // The cutoff is left out for the notch: the analog gain there is 0, whose decibel value is
    // minus infinity and no usable target. An upper limit at the end of the test covers it.
    cases.push_back({CFilter::kNotch, fc / 8.0, analog(CFilter::kNotch, fc / 8.0), 0.5});
    cases.push_back({CFilter::kNotch, fc * 8.0, analog(CFilter::kNotch, fc * 8.0), 0.5});
    for (const Case& c : cases)
    {
        // A new rig for each frequency, so that no state from the previous tone reaches the
        // measurement.
        FilterRig rig;
        rig.filter->SetModel(c.model);
        rig.filter->SetCutoff(fc);
        rig.filter->SetResonance(1.0);
        rig.Start();
        const double db = Db(rig.Gain(c.freq));
        EXPECT_NEAR(db, c.expectedDb, c.toleranceDb) << "model " << c.model << " at " << c.freq << " Hz";
    }
    FilterRig notch;
    notch.filter->SetModel(CFilter::kNotch);
    notch.filter->SetCutoff(fc);
    notch.Start();
    EXPECT_LT(Db(notch.Gain(fc)), -30.0) << "the notch nulls its cutoff";
}

TEST(Filter, LadderIsAFourPoleLowPass)
{
    FilterRig rig;
    rig.filter->SetCutoff(1000.0);
    // The floor on the resonance in use raises 0 to 0.4, so the expected passband gain is 1.15 /
    // 1.416 = 0.812, about -1.8 dB.
    rig.filter->SetResonance(0.0); // R in use 0.4
    rig.Start();
    const double pass = rig.Gain(100.0);
    FilterRig far;
    far.filter->SetCutoff(1000.0);
    far.filter->SetResonance(0.0);
    far.Start();
    // Four poles fall by about 24 dB per octave, so 72 dB are expected between the two tones; the
    // limit of 60 leaves room for the rounded knee and the resonance.
    const double stop = far.Gain(8000.0);
    // Passband: 1 / (1 + R comp) for a linear ladder, times the decimator's DC gain of 1.15.
    EXPECT_NEAR(Db(pass), Db(1.15 / (1.0 + 0.4 * 1.04)), 0.5);
    // Three octaves above the cutoff, four poles.
    EXPECT_LT(Db(stop) - Db(pass), -60.0);
}

TEST(Filter, SilentTailFlushesStateWithAndWithoutFtz)
{
    for (std::int32_t model : {CFilter::kLadder, CFilter::kBandPass})
    {
        // Builds, plays and drops a whole rig under one floating-point mode. The guard is created
        // before the rig and lives until the lambda returns, so setup and each block run in the
        // same mode.
        auto render = [model](bool ftz) {
            std::unique_ptr<SolvaneTest::FlushDenormals> flush;
            if (ftz)
                flush = std::make_unique<SolvaneTest::FlushDenormals>();
            FilterRig rig;
            rig.filter->SetModel(model);
            rig.filter->SetCutoff(8000.0);
            rig.filter->SetResonance(2.0);
            rig.Start();
            std::vector<float> out = rig.Run(50, [](int i) { return static_cast<float>(std::sin(0.3 * i)); });
            // Long enough for the state loaded by the sine to die away, which is where denormals
            // would appear.
            const std::vector<float> tail = rig.Run(3000);
            out.insert(out.end(), tail.begin(), tail.end());
            return std::make_tuple(out, rig.filter->GetState());
        };
        const auto [plain, state] = render(false);
        const auto [flushed, stateFtz] = render(true);
        // Taken from the run without flushing, because flushing would hide a denormal left in the
        // state.
        const double states[] = {state.mS1, state.mS2, state.mS3, state.mS4, state.mFeedback, state.mLow, state.mBand};
        if (model == CFilter::kLadder)
        {
            // Near zero the saturator's 1 - 2 / (2 + a ...) rounds to exactly 0 once |a| is below
            // 1e-16: the stages stop moving some 1e-12 from zero, far from denormal range.
            for (double v : states)
                EXPECT_TRUE(v == 0.0 || std::fabs(v) > 1e-20) << v;
            EXPECT_LT(std::fabs(plain.back()), 1e-9f);
        }
        else
        {
            // The state-variable models must reach exactly 0, unlike the ladder, whose stages may
            // stop a little way off.
            for (double v : states)
                EXPECT_EQ(v, 0.0) << "model " << model;
            EXPECT_EQ(plain.back(), 0.0f);
        }
        for (std::size_t i = 0; i < plain.size(); ++i)
            ASSERT_NE(std::fpclassify(plain[i]), FP_SUBNORMAL) << i;
        EXPECT_EQ(plain, flushed) << "model " << model << ": the same with and without FTZ";
    }
}

TEST(Filter, StoppedInactiveAndRestartedFilters)
{
    FilterRig rig;
    rig.filter->SetCutoff(2000.0);
    rig.Run(1, [](int) { return 1.0f; });
    // Fetched once and reused at the end, which relies on the filter keeping the same output block
    // through the renders between.
    float* out = rig.filter->Output().Samples();
    EXPECT_EQ(rig.filter->CutoffWithDrift(), 0.0) << "run state 18 renders nothing";

    rig.Start();
    rig.Run(1);
    EXPECT_NEAR(rig.filter->CutoffWithDrift(), 2000.0, 2000.0 * 1e-4) << "note start jumps the glide";
    rig.filter->SetCutoff(4000.0);
    rig.Run(1);
    // One block covers the coefficient's share of the 2000 Hz still to go, starting from the 2000
    // Hz that note start set.
    const double glided = 2000.0 + 2000.0 * BlockTimeCoefficient(100.0f);
    EXPECT_NEAR(rig.filter->CutoffWithDrift(), glided, glided * 1e-4) << "then glides by 100 ms per block";

    // Filled with a value the filter did not produce, so that a 0 afterwards proves the inactive
    // filter cleared the block.
    BlockOps::Fill(out, 3.0f);
    rig.filter->SetActive(false);
    rig.filter->RequestClear();
    rig.Run(1);
    EXPECT_EQ(out[0], 0.0f);
}

TEST(Filter, RenderAllocatesNothing)
{
    for (std::int32_t model : {CFilter::kLadder, CFilter::kHighPass, CFilter::kBandPass, CFilter::kNotch})
    {
        FilterRig rig;
        Source lfo(0.1f, kAudioRate);
        rig.filter->ConnectModulation(CFilter::kCutoffList, &lfo.slot, 95);
        rig.filter->SetModulationAmount(CFilter::kCutoffList, 95, 12.0f);
        rig.filter->SetModel(model);
        rig.Start();
        // Two blocks before counting, so that work done once at the first render does not count
        // against the steady state.
        rig.Run(2, [](int i) { return static_cast<float>(i % 7) * 0.1f; });
        SolvaneTest::AllocationCounter counter;
        // Calls Render directly, because Run allocates its result vector and would be counted. The
        // input block keeps the samples of the last Run, so the filter still has a signal.
        for (int b = 0; b < 100; ++b)
            rig.filter->Render(rig.scratch);
        EXPECT_EQ(counter.Count(), 0u) << "model " << model;
    }
}

TEST(Filter, StaysFiniteOnSilenceNoiseAndHugeInputs)
{
    // The second signal is repeatable noise from -1 to 1: at i = 1, 7919 % 2001 = 1916, which
    // gives 0.916. The last two are a huge constant and a huge square at half the sample rate.
    const std::function<float(int)> signals[] = {
        [](int) { return 0.0f; },
        [](int i) { return static_cast<float>((i * 7919) % 2001 - 1000) * 0.001f; },
        [](int) { return 1000.0f; },
        [](int i) { return i % 2 == 0 ? 1000.0f : -1000.0f; },
    };
    for (std::int32_t model : {CFilter::kLadder, CFilter::kHighPass, CFilter::kBandPass, CFilter::kNotch})
    {
        for (std::int32_t variant : {CFilter::kVariantFirstInstrument, CFilter::kVariantSecondInstrument})
        {
            for (std::size_t k = 0; k < std::size(signals); ++k)
            {
                FilterRig rig;
                rig.filter->SetModel(model);
                rig.filter->SetVariant(variant);
                rig.filter->SetCutoff(3000.0);
                // The highest value the setter accepts; the state-variable models lower it to
                // their own ceilings.
                rig.filter->SetResonance(4.5);
                rig.Start();
                for (float v : rig.Run(300, signals[k]))
                    ASSERT_TRUE(std::isfinite(v)) << "model " << model << " variant " << variant << " signal " << k;
            }
        }
    }
}

TEST(Filter, GroupRendersExactlyAsSingleRenders)
{
    // The same filters rendered one after the other and as a group: every output sample and the
    // state they keep must be equal bit for bit, whichever filters share a loop, with the ladders
    // in float (four or, where the processor has AVX2, eight to a register) and in double (two or four).
    struct Side
    {
        std::int32_t variant;
        std::int32_t model;
        double cutoff;
        double resonance;
        bool audioRateCutoff; // per-sample ladder coefficients in the first variant
        bool playing;
    };
    struct Case
    {
        const char* name;
        std::vector<Side> sides;
    };
    constexpr std::int32_t kFirst = CFilter::kVariantFirstInstrument;
    constexpr std::int32_t kSecond = CFilter::kVariantSecondInstrument;
    constexpr std::int32_t kLadder = CFilter::kLadder;
    // n ladders of alternating variants, cutoffs and resonances spread, every fifth modulated at
    // audio rate, the tenth not playing.
    const auto Ladders = [](int n) {
        std::vector<Side> sides;
        // From k = 15 on the resonance passes the setter's limit, 0.5 + 0.27 x 15 = 4.55, and is
        // held at 4.5, so larger groups contain many self-oscillating ladders.
        for (int k = 0; k < n; ++k)
            sides.push_back({k % 2 == 0 ? kFirst : kSecond, kLadder, 200.0 * (k + 1), 0.5 + 0.27 * k, k % 5 == 2, k != 9});
        return sides;
    };
    const Case cases[] = {
        {"two ladders, both variants", {{kFirst, kLadder, 900.0, 2.0, false, true}, {kSecond, kLadder, 2500.0, 1.0, false, true}}},
        {"self-oscillating ladders", {{kFirst, kLadder, 700.0, 4.5, false, true}, {kSecond, kLadder, 1300.0, 4.5, false, true}}},
        {"per-sample coefficients in the first lane", {{kFirst, kLadder, 1500.0, 3.0, true, true}, {kSecond, kLadder, 600.0, 0.5, false, true}}},
        {"per-sample coefficients in the second lane", {{kSecond, kLadder, 1500.0, 3.0, false, true}, {kFirst, kLadder, 600.0, 2.5, true, true}}},
        {"ladder beside a state-variable filter", {{kFirst, kLadder, 1200.0, 3.9, false, true}, {kSecond, CFilter::kBandPass, 800.0, 2.0, false, true}}},
        {"second filter not playing", {{kFirst, kLadder, 1200.0, 3.9, false, true}, {kSecond, kLadder, 800.0, 2.0, false, false}}},
        {"first filter not playing", {{kFirst, kLadder, 1200.0, 3.9, false, false}, {kSecond, kLadder, 800.0, 2.0, false, true}}},
        {"ladders paired across a state-variable filter, one left alone",
         {{kFirst, kLadder, 400.0, 3.0, false, true}, {kSecond, CFilter::kNotch, 900.0, 1.0, false, true},
          {kSecond, kLadder, 3000.0, 2.0, false, true}, {kFirst, kLadder, 5000.0, 4.2, true, true},
          {kFirst, kLadder, 250.0, 1.0, false, false}, {kSecond, kLadder, 1800.0, 3.3, false, true}}},
        {"seven ladders: four, then three beside an idle lane",
         {{kFirst, kLadder, 300.0, 1.0, false, true}, {kSecond, kLadder, 450.0, 2.0, false, true},
          {kFirst, kLadder, 700.0, 3.0, true, true}, {kSecond, kLadder, 1100.0, 4.0, false, true},
          {kFirst, kLadder, 1700.0, 4.5, false, true}, {kSecond, kLadder, 2600.0, 0.5, false, true},
          {kFirst, kLadder, 4000.0, 2.2, true, true}}},
        {"sixteen ladders, one not playing", Ladders(16)},
        {"thirteen ladders: eight, then five", Ladders(13)},
        {"twenty-one ladders: sixteen, then five", Ladders(21)},
        {"thirty-two ladders", Ladders(32)},
        {"thirty-seven ladders: thirty-two, then five", Ladders(37)},
        {"ninety-six ladders, a whole group of voices: three loops of thirty-two", Ladders(CFilter::kMaxGroup)},
    };
    SolvaneTest::ScopedSampleRate scopedRate(48000.0f);
    // Both guards stand before the loop so that their destructors run however the test ends:
    // ASSERT_EQ returns from the middle of it, and the switches set below would otherwise carry
    // over into later tests.
    const SolvaneTest::WideKernelsRestored restore;
    const SolvaneTest::DoubleLaddersRestored restoreLadders;
    // The low bit picks the wide kernels, the high bit the double ladders: 0 is narrow float, 1
    // wide float, 2 narrow double, 3 wide double.
    for (int variant = 0; variant < 4; ++variant)
    {
        const bool wide = variant % 2 == 1;
        const bool doubles = variant >= 2;
        CFilter::UseDoubleLadders(doubles);
        // Use reports the setting in effect, so a mismatch means the wide kernels were asked for
        // and cannot run. The combination is skipped, not failed.
        if (WideKernels::Use(wide) != wide)
        {
            std::printf("this processor has no AVX2: the wide ladders are not tested\n");
            continue;
        }
        for (const Case& c : cases)
        {
            const std::size_t count = c.sides.size();
            // Held by pointer because each filter keeps the address of its rig's input slot; rigs
            // stored by value would move when the vector grows.
            std::vector<std::unique_ptr<FilterRig>> single, grouped;
            std::vector<std::unique_ptr<Source>> cutoffSources;
            // One piece of code sets up both sides, so the way they are rendered is the one
            // intended difference.
            for (auto* rigs : {&single, &grouped})
            {
                for (const Side& side : c.sides)
                {
                    rigs->push_back(std::make_unique<FilterRig>(48000.0f));
                    CFilter& f = *rigs->back()->filter;
                    f.SetVariant(side.variant);
                    f.SetModel(side.model);
                    f.SetCutoff(side.cutoff);
                    f.SetResonance(side.resonance);
                    if (side.audioRateCutoff)
                    {
                        // Each modulated filter gets a source of its own, held by pointer so that
                        // its slot stays put as the list grows.
                        cutoffSources.push_back(std::make_unique<Source>(0.0f, kAudioRate));
                        f.ConnectModulation(CFilter::kCutoffList, &cutoffSources.back()->slot, 12);
                        f.SetModulationAmount(CFilter::kCutoffList, 12, 24.0f);
                    }
                    // A filter that is not playing stays in the group without a note start, so the
                    // group has to pass over it and still match.
                    if (side.playing)
                        rigs->back()->Start();
                }
            }
            std::vector<CFilter*> group;
            for (auto& rig : grouped)
                group.push_back(rig->filter.get());
            // Two blocks of scratch for each filter. It starts at 0.25 while the single rigs'
            // scratch starts at 0, so a result that depended on old scratch would differ.
            std::vector<float> groupScratch(count * 2 * kBlockFrames, 0.25f);
            double energy = 0.0;
            for (int b = 0; b < 400; ++b)
            {
                // Written before either side renders, so both read the same modulation. The slow
                // sine moves the cutoff within a block, which exercises the per-sample
                // coefficients.
                for (auto& source : cutoffSources)
                    for (int n = 0; n < kBlockFrames; ++n)
                        source->block.mData[n] = static_cast<float>(std::sin(0.002 * (b * kBlockFrames + n)));
                for (std::size_t k = 0; k < count; ++k)
                {
                    for (int n = 0; n < kBlockFrames; ++n)
                    {
                        const int i = b * kBlockFrames + n;
                        // A different signal in each filter, so that swapped lanes show.
                        const float v = static_cast<float>(std::sin(0.013 * (k + 1) * i) + 0.3 * std::sin(0.31 * i)) +
                                        static_cast<float>((i * 7919 + 131 * static_cast<int>(k)) % 2001 - 1000) * 0.0002f;
                        single[k]->input.block.mData[n] = v;
                        grouped[k]->input.block.mData[n] = v;
                    }
                    single[k]->filter->Render(single[k]->scratch);
                }
                // Renders one block of the whole group; the pointers are in the order of the
                // sides, so index k means the same filter on both sides.
                CFilter::RenderGroup(group.data(), static_cast<int>(count), groupScratch.data());
                for (std::size_t k = 0; k < count; ++k)
                {
                    const float* expected = single[k]->filter->Output().Samples();
                    const float* actual = grouped[k]->filter->Output().Samples();
                    // Compared after each block, so the first difference stops the test and names
                    // its filter and block before it spreads through the feedback.
                    ASSERT_EQ(std::vector<float>(expected, expected + kBlockFrames), std::vector<float>(actual, actual + kBlockFrames))
                        << c.name << ", filter " << k << ", block " << b << (wide ? ", wide ladders" : "")
                        << (doubles ? ", double ladders" : "");
                    for (int n = 0; n < kBlockFrames; ++n)
                        energy += static_cast<double>(actual[n]) * actual[n];
                }
            }
            // State that has not reached the output yet could still differ after equal samples,
            // and would surface in a later block.
            for (std::size_t k = 0; k < count; ++k)
            {
                const CFilter::State& a = single[k]->filter->GetState();
                const CFilter::State& g = grouped[k]->filter->GetState();
                EXPECT_EQ(std::make_tuple(a.mS1, a.mS2, a.mS3, a.mS4, a.mFeedback, a.mLow, a.mBand),
                          std::make_tuple(g.mS1, g.mS2, g.mS3, g.mS4, g.mFeedback, g.mLow, g.mBand))
                    << c.name << ", filter " << k << (wide ? ", wide ladders" : "") << (doubles ? ", double ladders" : "");
            }
            // The energy is summed over the group, so it shows that the case as a whole was not a
            // comparison of silence with silence.
            EXPECT_GT(energy, 1.0) << c.name << ": the filters sound";
        }
    }
}
