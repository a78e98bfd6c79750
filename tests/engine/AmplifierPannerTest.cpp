#include "engine/src/amp/CAmplifier.h"
#include "engine/src/amp/CPanoramic.h"
#include "engine/src/core/BlockOps.h"
#include "engine/src/core/CBlockPool.h"

#include "ScopedSampleRate.h"
#include "SourceBlock.h"
#include "common/AllocationCounter.h"
#include "common/FlushDenormals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <tuple>
#include <vector>

using namespace Velmora::Processor;

namespace
{
using Source = SolvaneTest::SourceBlock;

// An amplifier as the voice runs it: active, playing, input wired.
struct AmpRig
{
    std::unique_ptr<CBlockPool> pool = std::make_unique<CBlockPool>();
    CAmplifier amp;
    Source input;
    float scratch[kBlockFrames] = {};

    AmpRig()
    {
        amp.Init(pool.get());
        amp.AcquireOutput();
        amp.SetRunState(kVoicePlaying);
        amp.Input().mSource = &input.slot;
    }

    void AddGain(Source& s, std::int32_t id, float amount)
    {
        amp.ConnectModulation(&s.slot, id);
        amp.SetModulationAmount(id, amount);
    }

    // Renders blocks with the input given per sample index.
    std::vector<float> Run(int blocks, const std::function<float(int)>& signal)
    {
        std::vector<float> out;
        for (int b = 0; b < blocks; ++b)
        {
            for (int n = 0; n < kBlockFrames; ++n)
                input.block.mData[n] = signal(b * kBlockFrames + n);
            amp.Render(scratch);
            const float* s = amp.Output().Samples();
            out.insert(out.end(), s, s + kBlockFrames);
        }
        return out;
    }
};

float Sine(int i)
{
    return static_cast<float>(std::sin(2.0 * std::numbers::pi * 1000.0 * i / 44100.0));
}
}

TEST(Amplifier, ZeroInputGainSilencesWhateverTheGains)
{
    AmpRig rig;
    Source env(0.9f);
    rig.AddGain(env, 62, 1.0f);
    rig.amp.SetInputGain(0.0f);
    for (float v : rig.Run(4, Sine))
        ASSERT_EQ(v, 0.0f);
}

TEST(Amplifier, DcBlockerTimeConstantIsAboutSevenMilliseconds)
{
    // A step of 1.0 decays at the output as c^(n+1); 1/e is reached after 1 / (61.2 ln 10) s.
    for (float rate : {44100.0f, 96000.0f})
    {
        SolvaneTest::ScopedSampleRate scoped(44100.0f);
        AmpRig rig; // initialised at 44.1 kHz, as the engine does
        CSampleRate::Set(rate);
        rig.amp.UpdateRates();
        EXPECT_FLOAT_EQ(rig.amp.DcCoefficient(), static_cast<float>(std::pow(10.0, -61.2 / rate)));
        const std::vector<float> out = rig.Run(static_cast<int>(rate / 1000.0f), [](int) { return 1.0f; });
        EXPECT_FLOAT_EQ(out[0], rig.amp.DcCoefficient());
        int crossing = 0;
        while (out[crossing] > std::exp(-1.0f))
            ++crossing;
        const double ms = 1000.0 * crossing / rate;
        EXPECT_NEAR(ms, 1000.0 / (61.2 * std::log(10.0)), 0.03) << rate;
        EXPECT_NEAR(ms, 7.1, 0.05) << rate;
    }
    SolvaneTest::ScopedSampleRate scoped(44100.0f);
    EXPECT_FLOAT_EQ(AmpRig().amp.DcCoefficient(), 0.9968096757f);
}

TEST(Amplifier, GainSourcesMultiply)
{
    // The same input through a unity amplifier and through the sources under test.
    struct Case
    {
        const char* name;
        std::vector<Source> sources; // one entry each, amounts below
        std::vector<float> amounts;
        float gain; // steady-state gain relative to unity
    };
    std::vector<Case> cases;
    cases.push_back({"two block-rate sources multiply", {Source(0.8f), Source(0.6f)}, {1.0f, 0.5f}, 0.8f * 0.6f * 0.5f});
    cases.push_back({"control-rate factor", {Source(0.5f, kControlRate)}, {1.0f}, 0.5f});
    cases.push_back({"two control-rate factors multiply",
                     {Source(0.5f, kControlRate), Source(0.5f, kControlRate)}, {1.0f, 0.8f}, 0.5f * 0.4f});
    cases.push_back({"ranged source adds to one", {Source(0.5f, kBlockRate, kFormatRanged)}, {1.0f}, 1.5f});
    cases.push_back({"block gain times smoothed factor",
                     {Source(0.5f), Source(0.5f, kControlRate)}, {1.0f, 1.0f}, 0.25f});
    cases.push_back({"empty list is unity", {}, {}, 1.0f});

    AmpRig unity;
    Source one(1.0f);
    unity.AddGain(one, 1, 1.0f);
    const std::vector<float> reference = unity.Run(200, Sine);

    for (Case& c : cases)
    {
        AmpRig rig;
        for (std::size_t i = 0; i < c.sources.size(); ++i)
            rig.AddGain(c.sources[i], static_cast<std::int32_t>(10 + i), c.amounts[i]);
        const std::vector<float> out = rig.Run(200, Sine);
        // The smoothed factor has settled in the last block, as far as a float one-pole gets: its
        // step stops moving it within about half a float step / c (1.3e-5 relative) of the target.
        for (std::size_t n = out.size() - kBlockFrames; n < out.size(); ++n)
        {
            const double expected = c.gain * reference[n];
            ASSERT_NEAR(out[n], expected, 2e-5 * std::fabs(expected) + 1e-7) << c.name << " frame " << n;
        }
    }
}

TEST(Amplifier, ControlFactorGlidesWithTheFiveMillisecondCoefficient)
{
    AmpRig rig;
    Source level(0.5f, kControlRate);
    rig.AddGain(level, 1, 1.0f);
    rig.Run(1, [](int) { return 0.0f; });
    // 1 - exp(-1 / (5 ms x 44.1 samples per ms)), worked out apart from the engine.
    const float c = 0.00452487916f;
    float expected = 0.0f;
    for (int n = 0; n < kBlockFrames; ++n)
        expected -= (expected - 0.5f) * c;
    EXPECT_EQ(rig.amp.SmoothedFactor(), expected);
}

TEST(Amplifier, FactorGlideSettlesAndMovesAgainSampleForSample)
{
    // A block-rate gain times a control-rate factor that settles, then moves to a new level and
    // settles again: every output sample as the glide, the DC blocker and the gain give it step by
    // step in float.
    AmpRig rig;
    Source gain(0.0f);
    for (int n = 0; n < kBlockFrames; ++n)
        gain.block.mData[n] = 0.5f + 0.01f * static_cast<float>(n);
    Source level(0.5f, kControlRate);
    rig.AddGain(gain, 1, 0.8f);
    rig.AddGain(level, 2, 1.0f);
    const float c = 0.00452487916f; // 1 - exp(-1 / (5 ms x 44.1 samples per ms))
    const float dc = rig.amp.DcCoefficient();
    const float dcComplement = 1.0f - dc;
    float smoothed = 0.0f, state = 0.0f;
    int settledBlocks = 0;
    for (int b = 0; b < 1200; ++b)
    {
        if (b == 600)
            BlockOps::Fill(level.block.mData, 0.25f);
        const float before = smoothed;
        const std::vector<float> out = rig.Run(1, [b](int n) { return Sine(b * kBlockFrames + n); });
        for (int n = 0; n < kBlockFrames; ++n)
        {
            smoothed -= (smoothed - level.block.mData[0]) * c;
            const float x = Sine(b * kBlockFrames + n);
            state = state * dc + x * dcComplement;
            const float expected = BlockOps::FlushTiny((x - state) * (0.8f * gain.block.mData[n] * smoothed), 1e-37f);
            ASSERT_EQ(out[static_cast<std::size_t>(n)], expected) << "block " << b << " frame " << n;
        }
        settledBlocks += smoothed == before ? 1 : 0;
    }
    EXPECT_EQ(rig.amp.SmoothedFactor(), smoothed);
    // Both glides settled well before their halves ended, so the settled blocks were checked too.
    EXPECT_GT(settledBlocks, 400);
}

TEST(Amplifier, StoppedOrInactiveAmplifiersDoNotRender)
{
    AmpRig rig;
    rig.Run(3, Sine);
    float* out = rig.amp.Output().Samples();
    BlockOps::Fill(out, 5.0f);
    rig.amp.SetRunState(kVoiceIdle);
    rig.Run(1, Sine);
    EXPECT_EQ(out[0], 5.0f) << "a stopped amplifier leaves its block";

    rig.amp.SetActive(false);
    rig.amp.RequestClear();
    rig.Run(1, Sine);
    EXPECT_EQ(out[0], 0.0f) << "an inactive one honours its clear once";
    EXPECT_EQ(rig.amp.DcState(), 0.0f);
    EXPECT_EQ(rig.amp.SmoothedFactor(), 0.0f);
}

TEST(Amplifier, SilentTailFlushesStateWithAndWithoutFtz)
{
    // Signal, then a long silence with a control-rate gain that also falls to zero.
    auto render = [](bool ftz) {
        std::unique_ptr<SolvaneTest::FlushDenormals> flush;
        if (ftz)
            flush = std::make_unique<SolvaneTest::FlushDenormals>();
        AmpRig rig;
        Source level(1.0f, kControlRate);
        rig.AddGain(level, 1, 1.0f);
        std::vector<float> out = rig.Run(20, [](int) { return 0.7f; });
        level.block.mData[0] = 0.0f;
        const std::vector<float> tail = rig.Run(2000, [](int) { return 0.0f; });
        out.insert(out.end(), tail.begin(), tail.end());
        return std::make_tuple(out, rig.amp.DcState(), rig.amp.SmoothedFactor());
    };
    const auto [plain, dcPlain, factorPlain] = render(false);
    const auto [flushed, dcFlushed, factorFlushed] = render(true);
    // Without FTZ both states decay to the 1e-37 threshold and are set to 0.
    EXPECT_EQ(dcPlain, 0.0f);
    EXPECT_EQ(factorPlain, 0.0f);
    // With FTZ the factor's step (factor x c) underflows to 0 first, so the factor stops a little
    // above the threshold, a normal number with no effect on the output.
    EXPECT_EQ(dcFlushed, 0.0f);
    EXPECT_LT(factorFlushed, 1e-35f);
    EXPECT_EQ(std::fpclassify(factorFlushed) == FP_SUBNORMAL, false);
    for (std::size_t i = 0; i < plain.size(); ++i)
        ASSERT_NE(std::fpclassify(plain[i]), FP_SUBNORMAL) << i;
    EXPECT_EQ(plain, flushed) << "the flush happens before anything turns denormal";
    EXPECT_EQ(plain.back(), 0.0f);
}

TEST(Amplifier, TinyOutputSamplesBecomeZeroWhateverTheFirstSample)
{
    // A gain that falls from 1 to a normal but tiny value after the first frame.
    AmpRig rig;
    Source env(5e-38f);
    env.block.mData[0] = 1.0f;
    rig.AddGain(env, 1, 1.0f);
    const std::vector<float> out = rig.Run(1, [](int) { return 0.7f; });
    EXPECT_GT(out[0], 0.6f);
    for (int n = 1; n < kBlockFrames; ++n)
        EXPECT_EQ(out[n], 0.0f) << n;
}

TEST(Amplifier, GroupRendersExactlyAsSingleRenders)
{
    // The same amplifiers rendered one after the other and as groups of every size up to the
    // limit: outputs and kept state equal bit for bit, whichever amplifiers share the blocker loop
    // (four lanes: so thirteen fill three loops and part of a fourth). Among them a stopped one,
    // an inactive one, one without input and one with input gain 0, between playing ones.
    constexpr int kCount = CAmplifier::kMaxGroup;
    enum Kind
    {
        kPlaying,
        kStopped,
        kInactive,
        kNoInput,
        kMuted,
    };
    const auto kindOf = [](int k) { return k == 3 ? kStopped : k == 6 ? kInactive : k == 9 ? kNoInput : k == 12 ? kMuted : kPlaying; };
    const auto signal = [](int k, int i) {
        return static_cast<float>(std::sin(0.011 * (k + 1) * i) + 0.2 * (k % 3)) + 0.001f * static_cast<float>((i * 7919 + 31 * k) % 1001 - 500);
    };
    for (int count : {1, 2, 7, 8, 9, 13, kCount})
    {
        std::vector<std::unique_ptr<AmpRig>> single, grouped;
        std::vector<std::unique_ptr<Source>> gains;
        for (auto* rigs : {&single, &grouped})
        {
            for (int k = 0; k < count; ++k)
            {
                rigs->push_back(std::make_unique<AmpRig>());
                AmpRig& rig = *rigs->back();
                gains.push_back(std::make_unique<Source>(0.3f + 0.05f * k, kControlRate));
                rig.AddGain(*gains.back(), 1, 1.0f);
                gains.push_back(std::make_unique<Source>(0.8f));
                rig.AddGain(*gains.back(), 2, 0.5f + 0.1f * k);
                switch (kindOf(k))
                {
                case kStopped: rig.amp.SetRunState(kVoiceIdle); break;
                case kInactive: rig.amp.SetActive(false); rig.amp.RequestClear(); break;
                case kNoInput: rig.amp.Input().mSource = nullptr; break;
                case kMuted: rig.amp.SetInputGain(0.0f); break;
                case kPlaying: rig.amp.SetInputGain(0.5f + 0.25f * k); break;
                }
            }
        }
        std::vector<CAmplifier*> group;
        for (auto& rig : grouped)
            group.push_back(&rig->amp);
        std::vector<float> scratch(static_cast<std::size_t>(count) * kBlockFrames, 0.25f);
        double energy = 0.0;
        for (int b = 0; b < 300; ++b)
        {
            for (int k = 0; k < count; ++k)
            {
                for (int n = 0; n < kBlockFrames; ++n)
                {
                    const float v = signal(k, b * kBlockFrames + n);
                    single[k]->input.block.mData[n] = v;
                    grouped[k]->input.block.mData[n] = v;
                }
                single[k]->amp.Render(single[k]->scratch);
            }
            CAmplifier::RenderGroup(group.data(), count, scratch.data());
            for (int k = 0; k < count; ++k)
            {
                const float* expected = single[k]->amp.Output().Samples();
                const float* actual = grouped[k]->amp.Output().Samples();
                ASSERT_EQ(std::vector<float>(expected, expected + kBlockFrames), std::vector<float>(actual, actual + kBlockFrames))
                    << count << " amplifiers, amplifier " << k << ", block " << b;
                for (int n = 0; n < kBlockFrames; ++n)
                    energy += static_cast<double>(actual[n]) * actual[n];
            }
        }
        for (int k = 0; k < count; ++k)
        {
            EXPECT_EQ(single[k]->amp.DcState(), grouped[k]->amp.DcState()) << count << " amplifiers, amplifier " << k;
            EXPECT_EQ(single[k]->amp.SmoothedFactor(), grouped[k]->amp.SmoothedFactor()) << count << " amplifiers, amplifier " << k;
        }
        EXPECT_GT(energy, 1.0) << count << " amplifiers: the comparison saw sound";
    }
}

// An amplifier fed by a later one of its group hears that one's previous block, as when each
// renders alone in group order, also when both share the blocker's register lanes.
TEST(Amplifier, GroupMemberFedByALaterOneHearsItsLastBlock)
{
    // Lanes are four wide: 0 and 2 share their lanes with the next amplifier, 3 does not.
    for (int lead : {0, 2, 3})
    {
        std::vector<std::unique_ptr<AmpRig>> single, grouped;
        std::vector<std::unique_ptr<Source>> gains;
        for (auto* rigs : {&single, &grouped})
        {
            for (int k = 0; k < 6; ++k)
            {
                rigs->push_back(std::make_unique<AmpRig>());
                gains.push_back(std::make_unique<Source>(0.9f - 0.1f * k));
                rigs->back()->AddGain(*gains.back(), 1, 1.0f);
            }
            // lead reads the next amplifier's output.
            (*rigs)[lead]->amp.Input().mSource = &(*rigs)[lead + 1]->amp.Output().Slot();
        }
        std::vector<CAmplifier*> group;
        for (auto& rig : grouped)
            group.push_back(&rig->amp);
        std::vector<float> scratch(group.size() * kBlockFrames);
        bool heard = false;
        for (int b = 0; b < 20; ++b)
        {
            for (int k = 0; k < 6; ++k)
            {
                for (int n = 0; n < kBlockFrames; ++n)
                    single[k]->input.block.mData[n] = grouped[k]->input.block.mData[n] = Sine(b * kBlockFrames + n + 37 * k);
            }
            for (auto& rig : single)
                rig->amp.Render(rig->scratch);
            CAmplifier::RenderGroup(group.data(), static_cast<int>(group.size()), scratch.data());
            for (int k = 0; k < 6; ++k)
            {
                const float* expected = single[k]->amp.Output().Samples();
                const float* actual = grouped[k]->amp.Output().Samples();
                ASSERT_EQ(std::vector<float>(expected, expected + kBlockFrames), std::vector<float>(actual, actual + kBlockFrames))
                    << "lead " << lead << ", amplifier " << k << ", block " << b;
                heard = heard || (k == lead && actual[5] != 0.0f);
            }
        }
        EXPECT_TRUE(heard) << "lead " << lead << ": the fed amplifier sounded";
    }
}

TEST(Amplifier, RenderAllocatesNothing)
{
    AmpRig rig;
    Source env(0.5f), ctl(0.5f, kControlRate);
    rig.AddGain(env, 1, 1.0f);
    rig.AddGain(ctl, 2, 1.0f);
    rig.Run(2, Sine);
    SolvaneTest::AllocationCounter counter;
    for (int b = 0; b < 100; ++b)
        rig.amp.Render(rig.scratch);
    EXPECT_EQ(counter.Count(), 0u);
}

namespace
{
struct PanRig
{
    std::unique_ptr<CBlockPool> pool = std::make_unique<CBlockPool>();
    CPanoramic pan;
    Source input{0.0f, kAudioRate};

    PanRig()
    {
        pan.Init(pool.get());
        pan.AcquireOutput(CPanoramic::kRightOutput);
        pan.AcquireOutput(CPanoramic::kLeftOutput);
        pan.ConnectInput(&input.slot);
    }
    const float* Right() { return pan.Output(CPanoramic::kRightOutput).Samples(); }
    const float* Left() { return pan.Output(CPanoramic::kLeftOutput).Samples(); }
};
}

TEST(Panner, ModulationMovesThePositionByTheBlockCoefficientAndSnaps)
{
    PanRig rig;
    Source lfo(1.0f);
    rig.pan.ConnectModulation(&lfo.slot, 14 + 112);
    rig.pan.SetModulationAmount(14 + 112, 0.5f);
    BlockOps::Fill(rig.input.block.mData, 0.8f);
    // 1 - exp(-32 / (5 ms x 44.1 samples per ms)): one step per block, worked out apart from the engine.
    const float c = 0.135085583f;
    EXPECT_EQ(rig.pan.Smoothing(), c);

    rig.pan.Render();
    EXPECT_EQ(rig.pan.Target(), 1.0f);
    const float p = 0.5f + (1.0f - 0.5f) * c;
    EXPECT_EQ(rig.pan.Position(), p);
    EXPECT_EQ(rig.Right()[31], 0.8f * p);
    EXPECT_EQ(rig.Left()[31], (1.0f - p) * 0.8f);

    int blocks = 1;
    while (rig.pan.Position() != 1.0f && blocks < 1000)
    {
        rig.pan.Render();
        ++blocks;
    }
    EXPECT_EQ(rig.pan.Position(), 1.0f) << "snaps onto the target";
    EXPECT_LT(blocks, 200);
    EXPECT_EQ(rig.Left()[0], 0.0f);
    EXPECT_EQ(rig.Right()[0], 0.8f);
}

TEST(Panner, LinearLawSplitsTheInput)
{
    for (float base : {0.0f, 0.25f, 0.5f, 1.0f})
    {
        PanRig rig;
        rig.pan.SetBasePan(base);
        rig.pan.SetInputGain(0.3f); // stored, never applied
        for (int n = 0; n < kBlockFrames; ++n)
            rig.input.block.mData[n] = Sine(n);
        for (int b = 0; b < 300; ++b)
            rig.pan.Render();
        ASSERT_EQ(rig.pan.Position(), base);
        for (int n = 0; n < kBlockFrames; ++n)
        {
            EXPECT_FLOAT_EQ(rig.Right()[n], Sine(n) * base);
            EXPECT_NEAR(rig.Left()[n] + rig.Right()[n], Sine(n), 1e-6);
        }
    }
}

TEST(Panner, DisconnectedInputGivesSilence)
{
    PanRig rig;
    BlockOps::Fill(rig.input.block.mData, 1.0f);
    rig.pan.Render();
    EXPECT_NE(rig.Right()[0], 0.0f);
    rig.pan.DisconnectInput();
    EXPECT_EQ(rig.pan.InputGain(), 0.0f);
    rig.pan.Render();
    for (int n = 0; n < kBlockFrames; ++n)
    {
        EXPECT_EQ(rig.Right()[n], 0.0f);
        EXPECT_EQ(rig.Left()[n], 0.0f);
    }
}
