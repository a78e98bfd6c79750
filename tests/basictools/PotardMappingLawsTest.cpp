#include "basictools/CException.h"
#include "basictools/math/mapping/PotardMappingVariant.h"

#include "SampleLaws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Velmora::MappingTools;
using namespace SolvaneTest::SampleLaws;

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();

const InvPolynomialPotardMapping kInvSquare(2.0f);
const BipolarPolynomialPotardMapping kBipolarPow25(2.5f);

enum Direction
{
    kMap,
    kInverse
};

struct LawCase
{
    const char* label;
    const IPotardMapping* law;
    Direction direction;
    float input;
    float expected;
    float tolerance; // absolute; 0 asks for the exact float
};

// Reference values: the defining points of each law, and closed forms evaluated in double
// precision away from the float code.
const LawCase kCases[] = {
    {"Linear_Map", &kLinear, kMap, 0.3f, 0.3f, 0},
    {"Linear_Inverse", &kLinear, kInverse, 0.7f, 0.7f, 0},
    {"Reverse_Map", &kReverse, kMap, 0.25f, 0.75f, 0},
    {"Reverse_MapOutsideRange", &kReverse, kMap, 1.5f, -0.5f, 0},
    {"Reverse_Inverse", &kReverse, kInverse, 0.75f, 0.25f, 0},

    {"Exp_Map0", &kExp3, kMap, 0.0f, 0.0f, 0},
    {"Exp_Map1", &kExp3, kMap, 1.0f, 1.0f, 1.2e-7f},
    {"Exp_Map03", &kExp3, kMap, 0.3f, 0.0764769216f, 1e-8f},
    {"Exp_Inverse", &kExp3, kInverse, 0.0764769216f, 0.3f, 6e-8f},
    {"Exp_Inverse1", &kExp3, kInverse, 1.0f, 1.0f, 1.2e-7f},

    {"BipolarExp_MapMiddle", &kBipolarExp3, kMap, 0.5f, 0.5f, 0},
    {"BipolarExp_Map0", &kBipolarExp3, kMap, 0.0f, 0.0f, 6e-8f},
    {"BipolarExp_Map1", &kBipolarExp3, kMap, 1.0f, 1.0f, 6e-8f},
    {"BipolarExp_Map075", &kBipolarExp3, kMap, 0.75f, 0.591212762f, 6e-8f},
    {"BipolarExp_Map025", &kBipolarExp3, kMap, 0.25f, 0.408787238f, 6e-8f},
    {"BipolarExp_InverseUpper", &kBipolarExp3, kInverse, 0.591212762f, 0.75f, 1.2e-7f},
    {"BipolarExp_InverseLower", &kBipolarExp3, kInverse, 0.408787238f, 0.25f, 1.2e-7f},
    {"BipolarExp_InverseMiddle", &kBipolarExp3, kInverse, 0.5f, 0.5f, 0},

    {"Polynomial_Map", &kSquare, kMap, 0.5f, 0.25f, 0},
    {"Polynomial_Map0", &kSquare, kMap, 0.0f, 0.0f, 0},
    {"Polynomial_Inverse", &kSquare, kInverse, 0.25f, 0.5f, 0},
    {"InvPolynomial_Map", &kInvSquare, kMap, 0.5f, 0.75f, 0},
    {"InvPolynomial_Map1", &kInvSquare, kMap, 1.0f, 1.0f, 0},
    {"InvPolynomial_Inverse", &kInvSquare, kInverse, 0.75f, 0.5f, 0},

    {"BipolarX2_Map025", &kBipolarSquare, kMap, 0.25f, 0.375f, 0},
    {"BipolarX2_Map075", &kBipolarSquare, kMap, 0.75f, 0.625f, 0},
    {"BipolarX2_MapMiddle", &kBipolarSquare, kMap, 0.5f, 0.5f, 0},
    {"BipolarX2_InverseLower", &kBipolarSquare, kInverse, 0.375f, 0.25f, 0},
    {"BipolarX2_InverseUpper", &kBipolarSquare, kInverse, 0.625f, 0.75f, 0},
    {"BipolarX25_Map025", &kBipolarPow25, kMap, 0.25f, 0.411611652f, 3e-8f},
    {"BipolarX25_Map075", &kBipolarPow25, kMap, 0.75f, 0.588388348f, 6e-8f},
    {"BipolarX25_Inverse", &kBipolarPow25, kInverse, 0.588388348f, 0.75f, 6e-8f},

    {"Centre_MapAtCentre", &kCentre03, kMap, 0.3f, 0.3f, 0},
    {"Centre_Map0", &kCentre03, kMap, 0.0f, 0.0f, 0},
    {"Centre_Map1", &kCentre03, kMap, 1.0f, 1.0f, 0},
    {"Centre_MapBelow", &kCentre03, kMap, 0.15f, 0.075f, 1e-8f},
    {"Centre_MapAbove", &kCentre03, kMap, 0.65f, 0.825f, 6e-8f},
    {"Centre_InverseBelow", &kCentre03, kInverse, 0.075f, 0.15f, 3e-8f},
    {"Centre_InverseAbove", &kCentre03, kInverse, 0.825f, 0.65f, 6e-8f},

    {"Envelope_MapFirstStep", &kEnvelope, kMap, 0.05f, 0.000275075639f, 0},
    {"Envelope_MapMiddle", &kEnvelope, kMap, 0.5f, 0.0378354043f, 0},
    {"Envelope_MapBetweenPoints", &kEnvelope, kMap, 0.525f, 0.0436870139f, 4e-9f},
    {"Envelope_MapAboveOne", &kEnvelope, kMap, 1.2f, 1.0f, 0},
    {"Envelope_MapBelowZero", &kEnvelope, kMap, -0.1f, 0.0f, 0},
    {"Envelope_MapNaN", &kEnvelope, kMap, kNaN, 0.0f, 0},
    {"Envelope_InverseFirstStep", &kEnvelope, kInverse, 0.000275075639f, 0.05f, 0},
    {"Envelope_InverseBetweenPoints", &kEnvelope, kInverse, 0.0436870139f, 0.525f, 6e-8f},
    {"Envelope_InverseOne", &kEnvelope, kInverse, 1.0f, 1.0f, 0},
    {"Envelope_InverseZero", &kEnvelope, kInverse, 0.0f, 0.0f, 0},
    {"Envelope_InverseNaN", &kEnvelope, kInverse, kNaN, 0.0f, 0},

    {"Mixer_MapFirstStep", &kMixer, kMap, 1.0f / 9.0f, 0.00140653912f, 0},
    {"Mixer_Map0", &kMixer, kMap, 0.0f, 0.0f, 0},
    {"Mixer_MapBelowZero", &kMixer, kMap, -0.1f, 0.0f, 0},
    {"Mixer_MapNaN", &kMixer, kMap, kNaN, 0.0f, 0},
    {"Mixer_Map1", &kMixer, kMap, 1.0f, 1.0f, 0},
    {"Mixer_InverseHalf", &kMixer, kInverse, 0.5f, 0.866971911f, 6e-8f},
    {"Mixer_InverseFirstStep", &kMixer, kInverse, 0.00140653912f, 1.0f / 9.0f, 0},
    {"Mixer_InverseNaN", &kMixer, kInverse, kNaN, 0.0f, 0},

    {"Meter_Inverse0dB", &kMeter, kInverse, 0.0f, 0.0f, 0},
    {"Meter_InverseMinus20dB", &kMeter, kInverse, 1.0f / 3.0f, 0.5f, 6e-8f},
    {"Meter_InverseMinus30dB", &kMeter, kInverse, 0.5f, 0.7f, 6e-8f},
    {"Meter_InverseMinus40dB", &kMeter, kInverse, 2.0f / 3.0f, 0.85f, 6e-8f},
    {"Meter_InverseMinus50dB", &kMeter, kInverse, 5.0f / 6.0f, 0.925f, 6e-8f},
    {"Meter_InverseMinus60dB", &kMeter, kInverse, 1.0f, 0.95f, 6e-8f},
    {"Meter_InverseMinus120dB", &kMeter, kInverse, 2.0f, 1.0f, 0},
    {"Meter_Map0dB", &kMeter, kMap, 0.0f, 0.0f, 0},
    {"Meter_MapMinus20dB", &kMeter, kMap, 0.5f, 1.0f / 3.0f, 6e-8f},
    {"Meter_MapMinus50dB", &kMeter, kMap, 0.925f, 5.0f / 6.0f, 1.2e-7f},
    {"Meter_MapMinus60dB", &kMeter, kMap, 0.95f, 1.0f, 1.2e-7f},
    {"Meter_MapBottom", &kMeter, kMap, 1.0f, 1.0f, 0},

    {"Harmonic_Map0", &kHarmonic8, kMap, 0.0f, 0.125f, 0},
    {"Harmonic_MapMiddle", &kHarmonic8, kMap, 0.5f, 1.0f, 0},
    {"Harmonic_Map1", &kHarmonic8, kMap, 1.0f, 8.0f, 0},
    {"Harmonic_MapSubHarmonic", &kHarmonic8, kMap, 0.25f, 1.0f / 4.5f, 0},
    {"Harmonic_MapHarmonic", &kHarmonic8, kMap, 0.75f, 4.5f, 0},
    {"Harmonic_Inverse0", &kHarmonic8, kInverse, 0.125f, 0.0f, 0},
    {"Harmonic_InverseMiddle", &kHarmonic8, kInverse, 1.0f, 0.5f, 0},
    {"Harmonic_InverseHarmonic", &kHarmonic8, kInverse, 4.5f, 0.75f, 0},
    {"Harmonic_Inverse1", &kHarmonic8, kInverse, 8.0f, 1.0f, 0},

    {"Knee_MapAtKnee", &kKnee02, kMap, 0.75f, 0.2f, 0},
    {"Knee_Map1", &kKnee02, kMap, 1.0f, 1.0f, 0},
    {"Knee_MapBelowKnee", &kKnee02, kMap, 0.375f, 0.1f, 1e-8f},
    {"Knee_InverseBelowKnee", &kKnee02, kInverse, 0.1f, 0.375f, 0},
    {"Knee_InverseAboveKnee", &kKnee02, kInverse, 0.6f, 0.875f, 6e-8f},
    {"Knee_InverseClampedHigh", &kKnee02, kInverse, 2.0f, 1.0f, 0},
    {"Knee_InverseClampedLow", &kKnee02, kInverse, -1.0f, 0.0f, 0},

    {"Reciprocal_Map0", &kReciprocal, kMap, 0.0f, 1.0f, 1.2e-7f},
    {"Reciprocal_Map1", &kReciprocal, kMap, 1.0f, 0.0f, 1e-7f},
    {"Reciprocal_MapMiddle", &kReciprocal, kMap, 0.5f, 0.000999000999f, 1e-9f},
    {"Reciprocal_InverseMiddle", &kReciprocal, kInverse, 0.000999000999f, 0.5f, 1e-6f},
    {"Reciprocal_Inverse1", &kReciprocal, kInverse, 1.0f, 0.0f, 1e-7f},

    {"SemiTone_Map0", &kMidiNotes, kMap, 0.0f, 8.1758f, 0},
    // 1/12 is held as a float: the top note lands within 1e-6 of the exact 2^(127/12)
    {"SemiTone_Map1", &kMidiNotes, kMap, 1.0f, 12543.8556f, 1.3e-2f},
    {"SemiTone_MapMiddle", &kMidiNotes, kMap, 0.5f, 320.243743f, 3.2e-4f},
    {"SemiTone_Inverse0", &kMidiNotes, kInverse, 8.1758f, 0.0f, 0},
    {"SemiTone_InverseA440", &kMidiNotes, kInverse, 440.0f, 0.543307069f, 6e-8f},
};

class PotardLaw : public testing::TestWithParam<LawCase>
{
};

TEST_P(PotardLaw, MatchesReferenceValue)
{
    const LawCase& c = GetParam();
    const float result = c.direction == kMap ? c.law->Map(c.input) : c.law->InverseMap(c.input);
    if (c.tolerance == 0)
        EXPECT_EQ(result, c.expected) << "input " << c.input;
    else
        EXPECT_NEAR(result, c.expected, c.tolerance) << "input " << c.input;
}

INSTANTIATE_TEST_SUITE_P(Laws, PotardLaw, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LawCase>& info) { return info.param.label; });

// Over the whole travel, the inverse undoes the law.
TEST(PotardLaw, InverseUndoesMapAcrossTheTravel)
{
    struct Sweep
    {
        const char* name;
        const IPotardMapping* law;
        float top; // positions above stay at the bottom of the meter scale
        float tolerance;
    };
    const Sweep sweeps[] = {
        {"linear", &kLinear, 1.0f, 0},
        {"reverse", &kReverse, 1.0f, 6e-8f},
        {"exp", &kExp3, 1.0f, 3e-7f},
        {"bipolar exp", &kBipolarExp3, 1.0f, 3e-7f},
        {"square", &kSquare, 1.0f, 3e-7f},
        {"inverted square", &kInvSquare, 1.0f, 1e-4f}, // flat at the top end
        {"bipolar square", &kBipolarSquare, 1.0f, 1e-4f}, // flat in the middle
        {"centre", &kCentre03, 1.0f, 2e-4f},
        {"envelope", &kEnvelope, 1.0f, 3e-7f},
        {"mixer", &kMixer, 1.0f, 3e-7f},
        {"meter", &kMeter, 0.95f, 3e-7f},
        {"harmonic", &kHarmonic8, 1.0f, 3e-7f},
        {"knee", &kKnee02, 1.0f, 3e-7f},
        {"reciprocal", &kReciprocal, 1.0f, 5e-4f}, // the value changes slowly near m
        {"semitones", &kMidiNotes, 1.0f, 3e-7f},
    };
    for (const Sweep& s : sweeps)
    {
        for (int i = 0; i <= 1000; ++i)
        {
            const float x = s.top * static_cast<float>(i) / 1000.0f;
            EXPECT_NEAR(s.law->InverseMap(s.law->Map(x)), x, s.tolerance) << s.name << " at " << x;
        }
    }
}

// Laws scaled into a range run from 0 to 1; the others carry their own values.
TEST(PotardLaw, OnlyRatioFrequencyAndTableLawsHaveTheirOwnRange)
{
    const std::vector<const IPotardMapping*> scaled = {
        &kLinear,        &kReverse, &kExp3,  &kBipolarExp3, &kSquare, &kInvSquare,
        &kBipolarSquare, &kCentre03, &kEnvelope, &kMixer,  &kMeter,  &kKnee02,
        &kReciprocal};
    for (const IPotardMapping* law : scaled)
        EXPECT_FALSE(law->HasOwnRange());
    EXPECT_TRUE(kHarmonic8.HasOwnRange());
    EXPECT_TRUE(kMidiNotes.HasOwnRange());
}

TEST(PotardLaw, ReciprocalLawRefusesRangesThatCrossZeroOrRunBackwards)
{
    struct Bad
    {
        float m;
        float M;
        const char* message;
    };
    const Bad cases[] = {
        {-1.0f, 5.0f, "Inverse Mapping range should not cross 0 value"},
        {0.0f, 5.0f, "Inverse Mapping range should not cross 0 value"},
        {50.0f, 10.0f, "Max value must be bigger than min value"},
        {1.0f, 1.0f, "Max value must be bigger than min value"},
    };
    for (const Bad& c : cases)
    {
        try
        {
            InversePotardMapping law(c.m, c.M);
            ADD_FAILURE() << "no throw for " << c.m << ".." << c.M;
        }
        catch (const Velmora::CException& e)
        {
            const std::string text = e.what();
            EXPECT_EQ(text.rfind(c.message, 0), 0u) << text;
            EXPECT_NE(text.find("basictools/math/mapping/InversePotardMapping"), std::string::npos)
                << text;
        }
    }
    // Both negative is a valid range.
    const InversePotardMapping negative(-100.0f, -10.0f);
    EXPECT_NEAR(negative.Map(0.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(negative.Map(1.0f), 0.0f, 1e-6f);
}
}
