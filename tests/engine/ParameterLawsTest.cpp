/*
 * Checks the pure functions that turn a 0 to 1 parameter position into a time, frequency, ratio,
 * step or table entry. Each is called directly with no engine behind it, and the expected numbers
 * pin end points, values between them, and inputs outside the range. Where the last bit matters
 * the float's bit pattern is compared, elsewhere a tolerance is used.
 */
#include "engine/src/params/ParameterLaws.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using namespace Velmora::Processor;
using namespace Velmora::Processor::ParameterLaws;

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
}

TEST(PointTableLaw, InterpolatesAndHoldsItsEnds)
{
    struct Case
    {
        const char* table;
        float x;
        float expected;
    };
    // Positions outside 0 to 1 hold the nearest end, infinities included, and NaN gives the first
    // point. The in-between cases check the interpolation: volume at 0.875 is 2.0, while 0.75 is
    // unity.
    const Case cases[] = {
        {"attack", 0.0f, 1.5f},       {"attack", 1.0f, 7400.0f},   {"attack", 0.05f, 1.75f},
        {"attack", 0.95f, 6207.0f},   {"attack", -0.5f, 1.5f},     {"attack", 3.0f, 7400.0f},
        {"attack", kNaN, 1.5f},       {"attack", kInf, 7400.0f},   {"attack", -kInf, 1.5f},
        {"decay", 0.05f, 0.75f},      {"volume", 0.75f, 1.0f},     {"volume", 0.875f, 2.0f},
        {"keytrack", 0.9f, 36.0f},    {"mixer", 1.0f, 40525.0f},   {"loop", 0.025f, 16.5f},
        {"pulse", 0.5f, 0.5f},        {"pulse", 1.0f, 0.0f},       {"portamento", 1.0f, 2000.0f},
        // N x rounds up to N just below 1.0: still the last segment, never past the table.
        {"loop", 0.99999994f, 40000.0f},
    };
    for (const Case& c : cases)
    {
        float got = 0.0f;
        // Held as a std::string so that == compares the text; on two const char pointers it would
        // compare addresses. A name that matches no branch leaves got at 0, which fails wherever
        // the expected value is not 0.
        const std::string name = c.table;
        if (name == "attack")
            got = EnvAttackTimeTable(c.x);
        else if (name == "decay")
            got = EnvDecayTimeTable(c.x);
        else if (name == "volume")
            got = VolumeTable(c.x);
        else if (name == "keytrack")
            got = KeyTrackTable(c.x);
        else if (name == "mixer")
            got = MixerEnvTimeTable(c.x);
        else if (name == "loop")
            got = LoopEnvTimeTable(c.x);
        else if (name == "pulse")
            got = PulseWidthTable(c.x);
        else if (name == "portamento")
            got = PortamentoTimeTable(c.x);
        // The tolerance scales with the value, about 0.074 at 7400, and the fixed 1e-6 keeps it
        // above zero when the expected value is 0.
        EXPECT_NEAR(got, c.expected, c.expected * 1e-5f + 1e-6f) << c.table << " at " << c.x;
    }
}

TEST(ParameterLaws, TempoDivisionZones)
{
    // The zones are 1/16 wide and the result jumps from -2 to 1 at 0.4375, so -1 and 0 do not
    // occur. For 0.6, 16 * 0.6 = 9.6 lies in zone 9, which gives 3; zones below 7 give the zone
    // minus 8, the others the zone minus 6.
    const std::pair<float, int> cases[] = {
        {0.0f, -8},  {0.0624f, -8}, {0.0625f, -7}, {0.3f, -4}, {0.43f, -2}, {0.4375f, 1}, {0.45f, 1},
        {0.6f, 3},   {0.9374f, 8},  {0.9375f, 9},  {1.0f, 9},  {-0.1f, -8}, {2.0f, 9},    {kNaN, -8},
    };
    for (const auto& [x, n] : cases)
        EXPECT_EQ(TempoDivisionIndex(x), n) << x;
}

TEST(ParameterLaws, EnvelopeAmountIsAWholePercent)
{
    EXPECT_EQ(EnvelopeAmountPercent(0.0f), 0);
    // Halfway between those points is 4.65, so the expected 4 shows that the fraction is dropped
    // and not rounded.
    EXPECT_EQ(EnvelopeAmountPercent(0.05f), 4); // between 0.3 and 9
    EXPECT_EQ(EnvelopeAmountPercent(0.5f), 48);
    EXPECT_EQ(EnvelopeAmountPercent(0.75f), 75);
    EXPECT_EQ(EnvelopeAmountPercent(1.0f), 100);
    EXPECT_EQ(EnvelopeAmountPercent(-1.0f), 0);
    EXPECT_EQ(EnvelopeAmountPercent(kNaN), 0);
}

TEST(ParameterLaws, StepsAndTheirPositionsRoundTrip)
{
    for (int steps : {2, 3, 4, 5, 7, 8, 10})
    {
        for (int step = 0; step < steps; ++step)
        {
            // Step s of n sits at s / (n - 1), so the last step lands on 1.0. Converting back must
            // survive float rounding, since a position a hair too low could otherwise fall into
            // the step below.
            const float position = StepPosition(steps, static_cast<float>(step));
            EXPECT_GE(position, 0.0f);
            EXPECT_LE(position, 1.0f);
            EXPECT_EQ(StepIndex(steps, position), step) << steps << " steps, step " << step;
        }
        EXPECT_EQ(StepIndex(steps, -3.0f), 0);
        EXPECT_EQ(StepIndex(steps, 1e30f), steps - 1);
        EXPECT_EQ(StepIndex(steps, kNaN), 0);
    }
    // 0.5 is exactly midway between step 4 at 4/9 and step 5 at 5/9, and goes to the upper one.
    EXPECT_EQ(StepIndex(10, 0.5f), 5);
    EXPECT_EQ(StepIndex(2, 0.7f), 1);
    EXPECT_EQ(StepPosition(10, 9.0f), 1.0f);
    EXPECT_EQ(StepPosition(10, 5.0f), 0.5555556f);
}

TEST(ParameterLaws, FilterCutoffs)
{
    // The coarse value spans 120 semitones, ten octaves, so the top is 8.3 * 1024, about 8499 Hz.
    // A full fine value adds one semitone, a factor of 1.0594631.
    EXPECT_FLOAT_EQ(CutoffHz(0.0f, 0.0f), 8.3f);
    const float top = CutoffHz(1.0f, 0.0f);
    EXPECT_NEAR(top, 8499.0f, 1.0f);
    EXPECT_FLOAT_EQ(CutoffHz(1.0f, 1.0f), top * 1.0594631f);
    EXPECT_NEAR(CutoffHz(1.0f, 1.0f), 9005.0f, 1.0f);
    // Twelve steps of the coarse value are one octave.
    EXPECT_NEAR(CutoffHz(0.6f, 0.0f) / CutoffHz(0.5f, 0.0f), 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(VsCutoffHz(0.0f), 15.38f);
    EXPECT_NEAR(VsCutoffHz(1.0f), 48965.0f, 5.0f);
    // The arguments are limited separately: a NaN coarse value falls to the bottom, and an
    // infinite fine value stops at one semitone.
    EXPECT_FLOAT_EQ(CutoffHz(kNaN, kInf), 8.3f * 1.0594631f);

    // The product with 8.3 is formed in double and rounded once; 8.3 taken as a float first
    // lands one unit of the last place higher on these steps.
    struct Step
    {
        int semitones;
        std::uint32_t bits;
    };
    for (const Step s : {Step{5, 0x4131444Bu}, Step{8, 0x4152CE93u}, Step{10, 0x416C9F70u}, Step{120, 0x4604CCFDu}})
    {
        // Aiming at the middle of a step keeps float rounding from tipping it into a neighbour:
        // step 5 uses 5.5 / 120. Step 120 would exceed 1.0 that way, so it uses 1.0 itself.
        const float coarse = s.semitones == 120 ? 1.0f : (static_cast<float>(s.semitones) + 0.5f) / 120.0f;
        // Bits are compared because EXPECT_FLOAT_EQ accepts a difference of up to four units in
        // the last place and would miss an error of one.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(CutoffHz(coarse, 0.0f)), s.bits) << s.semitones;
    }
}

TEST(ParameterLaws, TuningBendAndRates)
{
    // The centre position is slightly below 1, so it is not an exact unity ratio. In the loop
    // below, a step of 0.004 is about 7 cents.
    EXPECT_FLOAT_EQ(TuneFactor(0.5f), 0.9993177f);
    EXPECT_FLOAT_EQ(TuneFactor(0.0f), 0.97f);
    EXPECT_NEAR(TuneFactor(1.0f), 1.032354f, 1e-6f);
    // The law is continuous enough that no step jumps more than a few cents.
    for (int i = 1; i <= 1000; ++i)
        EXPECT_LT(std::abs(TuneFactor(i / 1000.0f) - TuneFactor((i - 1) / 1000.0f)), 0.004f) << i;

    EXPECT_EQ(PitchBendSemitones(0.0f), 1.0f);
    // The range runs from 1 to 12 in whole semitones. A straight line gives 6.5 here and about 7.5
    // at 0.59090906, and both lose their fraction.
    EXPECT_EQ(PitchBendSemitones(0.5f), 6.0f);
    EXPECT_EQ(PitchBendSemitones(0.59090906f), 7.0f);
    EXPECT_EQ(PitchBendSemitones(1.0f), 12.0f);

    // This pattern is the float 1e-5, so zero and negative positions give a tiny positive rate and
    // never 0.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(LfoRateHz(-0.1f)), 0x3727C5ACu);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(LfoRateHz(0.0f)), 0x3727C5ACu);
    EXPECT_EQ(LfoRateHz(0.5f), 0.5f);
    EXPECT_EQ(LfoRateHz(1.0f), 15.75f);

    EXPECT_FLOAT_EQ(FineTuneRatio(1.0f), 1.0594631f);
    EXPECT_EQ(KeyTrackAmount(1.0f), 48.0f);
    EXPECT_EQ(KeyTrackAmount(-1.0f), 0.0f);
}

TEST(ParameterLaws, WavePositionsAndTables)
{
    EXPECT_EQ(WavePosition(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(WavePosition(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(WavePosition(1.7f), 1.0f);
    // Positions snap to multiples of 1/95, and input above 1 stops at the last of them.
    EXPECT_FLOAT_EQ(WavePosition(0.5f), 48.0f / 95.0f); // roundf(47.5) = 48
    EXPECT_EQ(WavePosition(kNaN), 0.0f);

    // Counts follow the step number up to 8, then jump to 16 and 32. Steps outside the table take
    // its nearest end.
    const int voices[] = {1, 2, 3, 4, 5, 6, 7, 8, 16, 32};
    for (int step = 0; step < 10; ++step)
        EXPECT_EQ(VoiceCountForStep(step), voices[step]);
    EXPECT_EQ(VoiceCountForStep(12), 32);
    EXPECT_EQ(VoiceCountForStep(-1), 1);

    // The step is not the mode number: the first two are swapped and 2 is never produced, so a
    // stored step must go through this table.
    const int modes[] = {1, 0, 3, 4, 5};
    for (int step = 0; step < 5; ++step)
        EXPECT_EQ(PlayModeForStep(step), modes[step]);
    EXPECT_EQ(PlayModeForStep(7), 5);
}
