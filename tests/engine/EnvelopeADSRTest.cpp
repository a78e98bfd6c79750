/*
 * Drives a CEnvelopeADSR block by block through a gate block that the tests write, and compares
 * its stages, samples and coefficients with values worked out here. The fixture owns the pool, the
 * gate and the envelope. Tests set the shape first, then write the gate, then render and look at
 * the output or the stage. Expected positions come from the coefficient table and a closed formula
 * for segment lengths, so an error in the engine's own rate calculation cannot hide itself. The
 * first rising gate edge after Init is swallowed, so a fresh note sounds only from the third
 * block, and many block counts allow for that.
 */
#include "engine/src/core/BlockOps.h"
#include "engine/src/core/CBlockPool.h"
#include "engine/src/env/CEnvelopeADSR.h"

#include "ScopedSampleRate.h"
#include "common/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace Velmora::Processor;

namespace
{

// The one-pole coefficients 1 - exp(-1 / (t x k)) of the times these tests use, worked out apart
// from the engine's helper (t x k rounded to float, the rest in double, the result to float).
float Coefficient(float milliseconds, float samplesPerMs = 44.1f)
{
    struct Row
    {
        float ms;
        // Samples per millisecond: 44.1 at 44.1 kHz, 96 at 96 kHz. For 5 ms at 44.1 the product is
        // 220.5, and 1 - exp(-1 / 220.5) gives 0.0045249.
        float k;
        float c;
    };
    static const Row rows[] = {
        {5.0f, 44.1f, 0.00452487916f},    {3.0f, 44.1f, 0.00753008528f},    {20.0f, 44.1f, 0.00113314437f},
        {30.0f, 44.1f, 0.000755572284f},  {0.1f, 44.1f, 0.202885836f},      {250.0f, 44.1f, 9.06988353e-05f},
        {0.45f, 44.1f, 0.0491419844f},    {0.46f, 44.1f, 0.0480998009f},    {1.0f, 96.0f, 0.0103626009f},
        {10.0f, 96.0f, 0.00104112434f},   {500.0f, 44.1f, 4.53504472e-05f}, {10.0f, 44.1f, 0.00226500467f},
        {50.0f, 44.1f, 0.000453411922f},
    };
    for (const Row& row : rows)
    {
        // Exact float comparison works because callers pass the same literals as the table. A time
        // that a test computes could differ in the last bit and find no row.
        if (row.ms == milliseconds && row.k == samplesPerMs)
            return row.c;
    }
    // Marks the test as failed but lets it run on, so a test that uses a new time needs a new row
    // above.
    ADD_FAILURE() << "no coefficient worked out for " << milliseconds << " ms at " << samplesPerMs;
    return 0.0f;
}
// An envelope as a voice sets it up: initialised, given its shape, output acquired, gate wired to
// a block the test writes.
class EnvelopeADSRTest : public ::testing::Test
{
protected:
    // Builds everything anew instead of resetting it, because the threshold test calls this again
    // for each of its cases.
    void SetUp() override
    {
        mPool = std::make_unique<CBlockPool>();
        mEnv = CEnvelopeADSR();
        // Comes from the same pool as the envelope's output, so it counts as taken when a test
        // looks at the number of free blocks.
        mGateBlock = mPool->Take();
        BlockOps::Clear(mGateBlock->mData);
        mGateSlot.mBlock = mGateBlock;
        mGateSlot.mRateKind = kBlockRate;
        mEnv.Init(mPool.get());
        mEnv.SetupMode(4);
        mEnv.UpdateRates();
        // Non-null does not prove that there is a block to write to: with an empty pool the call
        // still succeeds while Samples() is null.
        ASSERT_NE(mEnv.AcquireOutput(), nullptr);
        mEnv.GateInput().mSource = &mGateSlot;
    }

    // Takes effect at the next Process and stays until it is written again.
    void Gate(float value) { BlockOps::Fill(mGateBlock->mData, value); }

    // Renders n blocks and appends their output.
    std::vector<float> Run(int blocks)
    {
        std::vector<float> out;
        for (int b = 0; b < blocks; ++b)
        {
            mEnv.Process();
            // Copied after each block because the envelope reuses its buffer. A block that the
            // envelope leaves unwritten is appended with its old content, which the retrigger test
            // relies on. Samples() must not be null here.
            out.insert(out.end(), mEnv.Samples(), mEnv.Samples() + kBlockFrames);
        }
        return out;
    }

    // Blocks until the envelope reaches the stage, at most a limit.
    int RunUntil(CEnvelopeADSR::Stage stage, int limit = 100000)
    {
        for (int b = 0; b < limit; ++b)
        {
            // Checked before rendering, so the envelope is left exactly where it entered the
            // stage, and 0 means it was there already. The stage after the last permitted block is
            // not looked at.
            if (mEnv.GetStage() == stage)
                return b;
            mEnv.Process();
        }
        return -1;
    }

    // Declared before the envelope and so destroyed after it, since the envelope is given a raw
    // pointer to this pool.
    std::unique_ptr<CBlockPool> mPool;
    // Owned by the pool, not by the fixture.
    SignalBlock* mGateBlock = nullptr;
    OutputSlot mGateSlot;
    CEnvelopeADSR mEnv;
};

// Samples a one-pole segment from `from` towards `target` at rate c takes until it passes `level`.
int SegmentLength(double from, double target, double level, double c)
{
    // After n steps the distance to the target is (from - target) x (1 - c)^n; this solves for n
    // and rounds up to a whole sample. For a 3 ms attack, (0.999 - 1.5) / (0 - 1.5) = 0.334, and
    // -ln(0.334) x 132.3 = 145.08, so 146 samples. The level must lie between from and target, or
    // the logarithm has no valid argument.
    return static_cast<int>(std::ceil(std::log((level - target) / (from - target)) / std::log(1.0 - c)));
}

// The result counts from the start of v, not from the given index, and is -1 if nothing matches.
// The predicate is a plain function pointer, so lambdas passed here cannot capture and carry their
// thresholds as literals.
int FirstIndexWhere(const std::vector<float>& v, int from, bool (*pred)(float))
{
    for (int i = from; i < static_cast<int>(v.size()); ++i)
        if (pred(v[i]))
            return i;
    return -1;
}
}

TEST_F(EnvelopeADSRTest, GateThresholdsAndHysteresis)
{
    struct Case
    {
        std::vector<float> levels; // one gate level per block
        bool gateOn;
    };
    const Case cases[] = {
        {{0.41f, 0.41f}, true},              // above 0.4: on (the first edge is swallowed once)
        {{0.4f, 0.4f, 0.4f}, false},         // not above 0.4: stays off
        {{0.2f, 0.2f, 0.2f}, false},         // the band keeps "off"
        {{0.41f, 0.41f, 0.2f, 0.2f}, true},  // ... and keeps "on"
        {{0.41f, 0.41f, 0.1f}, true},        // 0.1 is not below 0.1
        {{0.41f, 0.41f, 0.09f}, false},      // below 0.1: off
    };
    for (const Case& c : cases)
    {
        // The gate state must not leak between cases: after the first case leaves the gate on, 0.4
        // in the second would lie in the band and keep it on.
        SetUp();
        for (float level : c.levels)
        {
            Gate(level);
            mEnv.Process();
        }
        EXPECT_EQ(mEnv.GateOn(), c.gateOn) << "last level " << c.levels.back();
    }
}

// The first block swallows the edge. The second starts from a value of zero and still outputs
// zeros; only a start from a non-zero value attacks at once.
TEST_F(EnvelopeADSRTest, FirstNoteAfterInitStartsItsAttackTwoBlocksLate)
{
    mEnv.SetAttackTime(5.0f);
    Gate(1.0f);
    const std::vector<float> out = Run(3);
    for (int i = 0; i < 2 * kBlockFrames; ++i)
        ASSERT_EQ(out[i], 0.0f) << "frame " << i;
    const double c = Coefficient(5.0f);
    // One step from 0 towards 1.5: 1.5 x 0.0045249 = 0.0067873. The product is taken in double and
    // rounded to float once, as the exact comparison requires.
    EXPECT_EQ(out[2 * kBlockFrames], static_cast<float>(1.5 * c));
    EXPECT_GT(out[3 * kBlockFrames - 1], out[2 * kBlockFrames]);
}

TEST_F(EnvelopeADSRTest, StageLengthsInSamplesFollowTheOnePoleLaw)
{
    const float attackMs = 3.0f, decayMs = 20.0f, releaseMs = 30.0f, sustain = 0.5f;
    mEnv.SetAttackTime(attackMs);
    mEnv.SetDecayTime(decayMs);
    mEnv.SetReleaseTime(releaseMs);
    mEnv.SetSustainLevel(sustain);
    Gate(1.0f);
    std::vector<float> out = Run(150);
    const int start = 2 * kBlockFrames;

    // Attack: towards 1.5, ends on the first value above 0.999, which is replaced by 1.0.
    const int attack = SegmentLength(0.0, 1.5, 0.999, Coefficient(attackMs));
    // Step n of the attack sits at start + n - 1, so the 146th is at start + 145.
    EXPECT_EQ(FirstIndexWhere(out, start, [](float v) { return v == 1.0f; }), start + attack - 1);
    // Decay: towards sustain - 0.02, ends below sustain + 0.001.
    const int decay = SegmentLength(1.0, sustain - 0.02, sustain + 0.001, Coefficient(decayMs));
    const int peak = start + attack - 1;
    // No -1 here: the peak sample still belongs to the attack, so decay step n lies n samples
    // after it. With 20 ms that is 882 x ln(0.52 / 0.021), rounded up to 2,831.
    EXPECT_EQ(FirstIndexWhere(out, peak, [](float v) { return v < 0.501f; }), peak + decay);
    EXPECT_EQ(mEnv.GetStage(), CEnvelopeADSR::kSustain);
    EXPECT_NEAR(out.back(), sustain, 1e-4);

    // The falling edge lets this block sustain; its release check starts the release.
    Gate(0.0f);
    Run(1);
    ASSERT_EQ(mEnv.GetStage(), CEnvelopeADSR::kRelease);
    // Release towards -0.02, Idle once below 0.001, then zeros.
    const double from = mEnv.Value();
    out = Run(200);
    const int release = SegmentLength(from, -0.02, 0.001, Coefficient(releaseMs));
    // The step that falls below 0.001 is itself written as zero, hence release - 1. From 0.5 with
    // 30 ms it comes after about 4,246 samples.
    EXPECT_EQ(FirstIndexWhere(out, 0, [](float v) { return v == 0.0f; }), release - 1);
    EXPECT_EQ(mEnv.GetStage(), CEnvelopeADSR::kIdle);
}

TEST_F(EnvelopeADSRTest, TimesBelowTheirFloorsAreStoredAsTheFloor)
{
    // Pairs each setter with its two getters, so one loop can cover three parameters. Attack and
    // decay have a floor of 0.1 ms, release one of 0.45 ms.
    struct Case
    {
        void (CEnvelopeADSR::*set)(float);
        float (CEnvelopeADSR::*time)() const;
        float (CEnvelopeADSR::*coefficient)() const;
        float given;
        float stored;
    };
    const Case cases[] = {
        {&CEnvelopeADSR::SetAttackTime, &CEnvelopeADSR::AttackTime, &CEnvelopeADSR::AttackCoefficient, 0.05f, 0.1f},
        {&CEnvelopeADSR::SetAttackTime, &CEnvelopeADSR::AttackTime, &CEnvelopeADSR::AttackCoefficient, 0.1f, 0.1f},
        {&CEnvelopeADSR::SetDecayTime, &CEnvelopeADSR::DecayTime, &CEnvelopeADSR::DecayCoefficient, 0.05f, 0.1f},
        {&CEnvelopeADSR::SetDecayTime, &CEnvelopeADSR::DecayTime, &CEnvelopeADSR::DecayCoefficient, 250.0f, 250.0f},
        {&CEnvelopeADSR::SetReleaseTime, &CEnvelopeADSR::ReleaseTime, &CEnvelopeADSR::ReleaseCoefficient, 0.45f, 0.45f},
        {&CEnvelopeADSR::SetReleaseTime, &CEnvelopeADSR::ReleaseTime, &CEnvelopeADSR::ReleaseCoefficient, 0.3f, 0.45f},
        {&CEnvelopeADSR::SetReleaseTime, &CEnvelopeADSR::ReleaseTime, &CEnvelopeADSR::ReleaseCoefficient, 0.46f, 0.46f},
    };
    for (const Case& c : cases)
    {
        (mEnv.*c.set)(c.given);
        EXPECT_EQ((mEnv.*c.time)(), c.stored) << c.given;
        // The coefficient must follow the stored time, not the given one: 0.05 ms becomes 0.1 ms
        // and yields 0.2029. No UpdateRates call is needed after a setter.
        EXPECT_EQ((mEnv.*c.coefficient)(), Coefficient(c.stored)) << c.given;
    }
}

TEST_F(EnvelopeADSRTest, InitCoefficientsAreInstantAndUpdateRatesRecomputesThem)
{
    // A separate envelope, because the fixture's has already been through UpdateRates and no
    // longer shows the values Init leaves.
    CEnvelopeADSR env;
    env.Init(mPool.get());
    EXPECT_EQ(env.AttackTime(), 1.0f);
    EXPECT_EQ(env.AttackCoefficient(), 1.0f);
    EXPECT_EQ(env.ReleaseCoefficient(), 1.0f);
    // Init bases the short release on 20 ms, while UpdateRates below switches it to 10 ms.
    EXPECT_EQ(env.ShortReleaseCoefficient(), Coefficient(20.0f));
    EXPECT_EQ(env.GetStage(), CEnvelopeADSR::kIdle);
    {
        SolvaneTest::ScopedSampleRate rate(96000.0f);
        env.UpdateRates();
        EXPECT_EQ(env.AttackCoefficient(), Coefficient(1.0f, 96.0f));
        EXPECT_EQ(env.ShortReleaseCoefficient(), Coefficient(10.0f, 96.0f));
    }
}

TEST_F(EnvelopeADSRTest, SustainAtOneEndsTheDecayInTheAttacksBlock)
{
    mEnv.SetAttackTime(0.1f);
    mEnv.SetSustainLevel(1.0f);
    Gate(1.0f);
    Run(3);
    // The attack takes 5 samples. The decay ends below sustain + 0.001, here 1.001, so its first
    // step from 1.0 already ends it.
    EXPECT_EQ(mEnv.GetStage(), CEnvelopeADSR::kSustain);
    // The one decay step dips below 1.0; the 2 ms glide brings it back.
    const std::vector<float> later = Run(60);
    EXPECT_GT(*std::min_element(later.begin(), later.end()), 0.999f);
    EXPECT_EQ(later.back(), 1.0f);
}

TEST_F(EnvelopeADSRTest, ReleaseRateFollowsTheSwitchAndThePedal)
{
    mEnv.SetReleaseTime(500.0f);
    struct Case
    {
        bool releaseSwitch;
        bool pedal;
        float expected;
    };
    const Case cases[] = {
        {true, false, Coefficient(500.0f)},
        {false, true, Coefficient(500.0f)},
        {false, false, Coefficient(10.0f)},
    };
    // The gate stays on throughout, so the rate is checked as it is chosen during the note, before
    // a release begins.
    Gate(1.0f);
    Run(3);
    for (const Case& c : cases)
    {
        mEnv.SetReleaseSwitch(c.releaseSwitch);
        mEnv.SetLegacyPedal(c.pedal);
        Run(1);
        EXPECT_EQ(mEnv.ReleaseRateInUse(), c.expected) << c.releaseSwitch << c.pedal;
    }
}

TEST_F(EnvelopeADSRTest, ShortReleaseFromDecayFallsWithTheTenMillisecondCoefficient)
{
    mEnv.SetAttackTime(0.1f);
    // Long enough that the decay is still under way when the gate falls.
    mEnv.SetDecayTime(2000.0f);
    mEnv.SetSustainLevel(0.0f);
    mEnv.SetReleaseSwitch(false);
    Gate(1.0f);
    Run(4); // in the long decay
    ASSERT_EQ(mEnv.GetStage(), CEnvelopeADSR::kDecay);
    Gate(0.0f);
    Run(1); // the falling edge ends this block's decay with a release check
    ASSERT_EQ(mEnv.GetStage(), CEnvelopeADSR::kRelease);
    const double from = mEnv.Value();
    const std::vector<float> out = Run(80);
    const double c = Coefficient(10.0f);
    EXPECT_FLOAT_EQ(out[0], static_cast<float>(from + (-0.02 - from) * c));
    // Even from 1.0 the fall would take only 441 x ln(1.02 / 0.021), rounded up to 1,713 samples.
    const int expected = SegmentLength(from, -0.02, 0.001, c);
    EXPECT_EQ(FirstIndexWhere(out, 0, [](float v) { return v == 0.0f; }), expected - 1);
    EXPECT_EQ(mEnv.GetStage(), CEnvelopeADSR::kIdle);
}

TEST_F(EnvelopeADSRTest, HoldKeepsTheSustainUntilReleased)
{
    mEnv.SetAttackTime(0.1f);
    mEnv.SetSustainLevel(0.7f);
    Gate(1.0f);
    Run(10);
    mEnv.SetHold(true);
    Gate(0.0f);
    Run(20);
    EXPECT_EQ(mEnv.GetStage(), CEnvelopeADSR::kSustain);
    EXPECT_NEAR(mEnv.Value(), 0.7, 1e-6);
    // The gate has been low for 20 blocks, so no new edge arrives; the release has to come from
    // the check made while sustaining.
    mEnv.SetHold(false);
    Run(1); // this block still sustains, its release check starts the release
    EXPECT_EQ(mEnv.GetStage(), CEnvelopeADSR::kRelease);
    const std::vector<float> out = Run(1);
    EXPECT_LT(out.back(), 0.7f);
}

TEST_F(EnvelopeADSRTest, RaisingTheSustainDuringTheDecayJumpsToItNextBlock)
{
    mEnv.SetAttackTime(0.1f);
    mEnv.SetDecayTime(100.0f);
    mEnv.SetSustainLevel(0.2f);
    Gate(1.0f);
    Run(8);
    ASSERT_EQ(mEnv.GetStage(), CEnvelopeADSR::kDecay);
    // Guarantees that the value is already under the end mark of the new decay, 0.99 + 0.001, so
    // the next step ends it.
    ASSERT_LT(mEnv.Value(), 0.98);
    mEnv.SetSustainLevel(0.99f);
    const std::vector<float> out = Run(1);
    // Exact equality on the first sample rules out a glide up to the new level.
    EXPECT_EQ(out[0], 0.99f);
    EXPECT_EQ(mEnv.GetStage(), CEnvelopeADSR::kSustain);
}

TEST_F(EnvelopeADSRTest, RetriggerDuringReleaseRestartsFromTheCurrentValueOneBlockLater)
{
    mEnv.SetAttackTime(50.0f);
    mEnv.SetSustainLevel(0.8f);
    mEnv.SetReleaseTime(500.0f);
    Gate(1.0f);
    Run(200);
    Gate(0.0f);
    const std::vector<float> released = Run(4);
    ASSERT_EQ(mEnv.GetStage(), CEnvelopeADSR::kRelease);
    const double before = mEnv.Value();
    Gate(1.0f);
    std::vector<float> out = Run(1); // swallowed: the block keeps its previous content
    EXPECT_EQ(mEnv.GetStage(), CEnvelopeADSR::kRelease);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), released.end() - kBlockFrames))
        << "the swallowed block is not rewritten";
    EXPECT_EQ(mEnv.Value(), before);
    out = Run(1); // Start from a non-zero value runs the attack at once
    EXPECT_EQ(mEnv.GetStage(), CEnvelopeADSR::kAttack);
    // The attack continues from the value the release had reached, with no drop to zero first.
    EXPECT_EQ(out[0], static_cast<float>(before + (1.5 - before) * Coefficient(50.0f)));
}

TEST_F(EnvelopeADSRTest, IdleWritesItsZeroBlockOnlyOnce)
{
    mEnv.SetAttackTime(0.1f);
    mEnv.SetReleaseTime(1.0f);
    mEnv.SetSustainLevel(0.5f);
    Gate(1.0f);
    Run(5);
    Gate(0.0f);
    // Stops as soon as Idle is seen. Rendering further here would use up the one zeroing block
    // that the test wants to observe.
    ASSERT_GE(RunUntil(CEnvelopeADSR::kIdle), 0);
    float* out = mEnv.Output().Samples();
    // 7.0 is a marker the envelope does not produce itself, so finding it later shows that the
    // block was left alone.
    BlockOps::Fill(out, 7.0f);
    Run(1);
    EXPECT_EQ(out[0], 0.0f) << "the first idle block after a moving one is zeroed";
    BlockOps::Fill(out, 7.0f);
    Run(3);
    EXPECT_EQ(out[0], 7.0f) << "later idle blocks are not written";
}

TEST_F(EnvelopeADSRTest, ResetOutputZeroesAndKeepsTheStage)
{
    mEnv.SetAttackTime(100.0f);
    // A 100 ms attack needs 4,837 samples, so it is still rising after these six blocks.
    Gate(1.0f);
    Run(6);
    ASSERT_EQ(mEnv.GetStage(), CEnvelopeADSR::kAttack);
    mEnv.ResetOutput();
    const std::vector<float> out = Run(1);
    for (float v : out)
        EXPECT_EQ(v, 0.0f);
    // Still zero after a rendered block: the attack does not advance during the block that the
    // reset silences.
    EXPECT_EQ(mEnv.Value(), 0.0);
    EXPECT_EQ(mEnv.GetStage(), CEnvelopeADSR::kAttack);
}

TEST_F(EnvelopeADSRTest, ReleasedOutputStopsTheEnvelope)
{
    Gate(1.0f);
    Run(4);
    mEnv.ReleaseOutput();
    EXPECT_FALSE(mEnv.IsActive());
    mEnv.Process();
    EXPECT_EQ(mEnv.GetStage(), CEnvelopeADSR::kStopped);
    EXPECT_FALSE(mEnv.ClearRequested());
    EXPECT_EQ(mPool->FreeCount(), kBlockPoolSize - 1) << "only the gate block is still taken";
}

TEST_F(EnvelopeADSRTest, WithoutAPoolBlockTheStagesStillAdvance)
{
    // Gives the block back first, so that the loop below drains it along with the rest of the
    // pool.
    mEnv.ReleaseOutput();
    while (mPool->Take() != nullptr)
    {
    }
    ASSERT_NE(mEnv.AcquireOutput(), nullptr);
    ASSERT_EQ(mEnv.Samples(), nullptr);
    mEnv.SetAttackTime(0.1f);
    mEnv.SetSustainLevel(0.3f);
    Gate(1.0f);
    for (int i = 0; i < 20; ++i)
        mEnv.Process();
    EXPECT_EQ(mEnv.GetStage(), CEnvelopeADSR::kSustain);
}

TEST_F(EnvelopeADSRTest, SustainAtZeroSettlesOnExactZero)
{
    mEnv.SetAttackTime(0.1f);
    mEnv.SetDecayTime(0.1f);
    mEnv.SetSustainLevel(0.0f);
    Gate(1.0f);
    // Attack and decay take 5 and 18 samples, so both finish within the third block.
    Run(3);
    ASSERT_EQ(mEnv.GetStage(), CEnvelopeADSR::kSustain);
    Run(600); // the 2 ms glide takes some 8,000 samples from 1e-3 down to 1e-38
    // Compares the double value, so even a remainder too small to show as a float would fail.
    EXPECT_EQ(mEnv.Value(), 0.0);
    for (float v : Run(1))
        EXPECT_EQ(v, 0.0f);
}

TEST_F(EnvelopeADSRTest, SustainGlidesSampleForSampleThroughItsSettlingAndAfterALevelChange)
{
    // The 2 ms glide towards the sustain level in double, worked out apart from the engine, over
    // blocks that still move and blocks where it has settled, before and after the level moves.
    const double rate = 0.0112738376f; // 1 - exp(-1 / (2 ms x 44.1 samples per ms))
    mEnv.SetAttackTime(0.1f);
    mEnv.SetDecayTime(0.1f);
    mEnv.SetSustainLevel(0.7f);
    Gate(1.0f);
    ASSERT_GE(RunUntil(CEnvelopeADSR::kSustain, 100), 0);
    double v = mEnv.Value();
    int settledBlocks = 0;
    for (int b = 0; b < 800; ++b)
    {
        // Set before the block is rendered, so block 400 is the first to glide to the new target,
        // in step with the choice of target below.
        if (b == 400)
            mEnv.SetSustainLevel(0.3f);
        const double target = b < 400 ? 0.7f : 0.3f;
        const double before = v;
        const std::vector<float> out = Run(1);
        for (int n = 0; n < kBlockFrames; ++n)
        {
            v += (target - v) * rate;
            ASSERT_EQ(out[static_cast<std::size_t>(n)], static_cast<float>(v)) << "block " << b << " frame " << n;
        }
        // A block counts as settled when the steps have become too small to change the double
        // value at all.
        settledBlocks += v == before ? 1 : 0;
    }
    EXPECT_EQ(mEnv.Value(), v);
    EXPECT_EQ(mEnv.GetStage(), CEnvelopeADSR::kSustain);
    // Each half has 400 blocks, so more than 400 settled ones means that the glide came to rest
    // both before and after the level change.
    EXPECT_GT(settledBlocks, 400);
}

TEST_F(EnvelopeADSRTest, ModulationListsScaleSustainAndPeak)
{
    SignalBlock source{};
    // Only the first sample is set and the rest stay zero, so the expected results depend on the
    // lists reading that one.
    source.mData[0] = 1.0f;
    OutputSlot slot;
    slot.mBlock = &source;
    mEnv.ModulationList(CEnvelopeADSR::kSustainInput).Connect(&slot, 1);
    mEnv.ModulationList(CEnvelopeADSR::kSustainInput).SetAmount(1, 0.5f);
    mEnv.ModulationList(CEnvelopeADSR::kAmountInput).Connect(&slot, 2);
    // The second number of Connect names the entry that SetAmount changes. The factor is 1 + 1.0 x
    // -0.5 = 0.5.
    mEnv.ModulationList(CEnvelopeADSR::kAmountInput).SetAmount(2, -0.5f);
    mEnv.SetAttackTime(1.0f);
    mEnv.SetSustainLevel(0.2f);
    Gate(1.0f);
    const std::vector<float> out = Run(40);
    float peak = 0.0f;
    for (float v : out)
        peak = std::max(peak, v);
    EXPECT_EQ(peak, 0.5f) << "the amount input halves the peak";
    // The amount input leaves the sustain alone; halved as well, it would settle at 0.15.
    EXPECT_NEAR(out.back(), 0.3f, 1e-6) << "sustain 0.2 x (1 + 0.5)";
}

TEST_F(EnvelopeADSRTest, RenderAllocatesNothing)
{
    mEnv.SetAttackTime(2.0f);
    mEnv.SetSustainLevel(0.4f);
    Gate(1.0f);
    Run(2);
    // Created after Run, whose vectors allocate; for the same reason the loop calls Process
    // directly.
    SolvaneTest::AllocationCounter counter;
    for (int b = 0; b < 200; ++b)
    {
        // Drops the gate halfway, so the count covers the release as well as the held note.
        Gate(b < 100 ? 1.0f : 0.0f);
        mEnv.Process();
    }
    EXPECT_EQ(counter.Count(), 0u);
}
