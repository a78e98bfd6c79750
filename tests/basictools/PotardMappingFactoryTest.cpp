#include "basictools/CException.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "common/LogCapture.h"

#include "SampleLaws.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <string>

using namespace Velmora::MappingTools;
using Kind = PotardMappingVariant::Kind;
using SolvaneTest::SampleLaws::EndAtOne;

namespace
{
// A copy of the held law, so that it may outlive the variant.
template <typename Law>
Law As(const PotardMappingVariant& variant)
{
    const auto* law = dynamic_cast<const Law*>(variant.GetMapping());
    if (law == nullptr)
        throw std::runtime_error("unexpected law in kind " + std::to_string(variant.GetKind()));
    return *law;
}

// The message of the CException thrown by f, without its source position; "" when none.
std::string ThrownMessage(const std::function<void()>& f, std::string* whole = nullptr)
{
    try
    {
        f();
    }
    catch (const Velmora::CException& e)
    {
        std::string text = e.what();
        if (whole != nullptr)
            *whole = text;
        return text.substr(0, text.rfind('('));
    }
    return "";
}

const std::string kMalformedTail =
    " - Expected: Type(Order,Center), where order is a float and type can be X,InvX,Exp,BipolarExp,BipolarX";
}

TEST(PotardMappingFactory, TypeIndexSelectsTheLawAndItsParameters)
{
    struct Case
    {
        uint32_t type;
        int32_t kind;
    };
    const Case cases[] = {
        {0, Kind::kLinear},          {1, Kind::kLinear},
        {2, Kind::kPolynomial},      {3, Kind::kInvPolynomial},
        {4, Kind::kExponential},     {5, Kind::kBipolarExp},
        {6, Kind::kBipolarPolynomial}, {7, Kind::kBipolarVariableCenterInvPow},
        {8, Kind::kExponential},     {9, Kind::kEnveloppeTime},
        {10, Kind::kMixerTime},      {11, Kind::kVuMeter},
        {12, Kind::kHarmonic},       {13, Kind::kReverse},
        {14, Kind::kPiecewiseLinear}, {15, Kind::kInverse},
        {16, Kind::kSemiToneToFreq},
    };
    for (const Case& c : cases)
    {
        const PotardMappingVariant law = CreatePotardMappingByType(c.type, 0.25f, 0.75f);
        EXPECT_EQ(law.GetKind(), c.kind) << "type " << c.type;
        ASSERT_NE(law.GetMapping(), nullptr);
    }

    EXPECT_EQ(As<PolynomialPotardMapping>(CreatePotardMappingByType(2, 3.0f)).GetExponent(), 3.0f);
    EXPECT_EQ(As<InvPolynomialPotardMapping>(CreatePotardMappingByType(3, 3.0f)).GetExponent(), 3.0f);
    const auto& exp = As<ExponentialPotardMapping>(CreatePotardMappingByType(4, 3.0f));
    EXPECT_EQ(exp.GetSteepness(), 3.0f);
    EXPECT_EQ(exp.GetScale(), EndAtOne(3.0f));
    const auto& bipolarExp = As<BipolarExpPotardMapping>(CreatePotardMappingByType(5, 2.0f));
    EXPECT_EQ(bipolarExp.GetSteepness(), 2.0f);
    EXPECT_EQ(bipolarExp.GetScale(), EndAtOne(2.0f));
    const auto& centre = As<BipolarVariableCenterInvPowPotardMapping>(CreatePotardMappingByType(7, 2.0f, 0.3f));
    EXPECT_EQ(centre.GetExponent(), 2.0f);
    EXPECT_EQ(centre.GetCentre(), 0.3f);
    EXPECT_EQ(As<BipolarVariableCenterInvPowPotardMapping>(CreatePotardMappingByType(7, 2.0f)).GetCentre(), 0.5f);
    EXPECT_EQ(As<HarmonicMapping>(CreatePotardMappingByType(12, 8.0f)).GetLimit(), 8.0f);
    EXPECT_EQ(As<PiecewiseLinearPotardMapping>(CreatePotardMappingByType(14, 0.2f)).GetKnee(), 0.2f);
    const auto& reciprocal = As<InversePotardMapping>(CreatePotardMappingByType(15, 20.0f, 20000.0f));
    EXPECT_EQ(reciprocal.GetMinimum(), 20.0f);
    EXPECT_EQ(reciprocal.GetMaximum(), 20000.0f);
    const auto& semitones = As<SemiToneToFreqMapping>(CreatePotardMappingByType(16, 8.1758f, 128.0f));
    EXPECT_EQ(semitones.GetBaseValue(), 8.1758f);
    EXPECT_EQ(semitones.GetSpan(), 127.0f);
}

TEST(PotardMappingFactory, AudioTaperIsTheFixedExponentialLaw)
{
    const PotardMappingVariant law = CreatePotardMappingByType(8, 99.0f, 99.0f);
    const auto& exp = As<ExponentialPotardMapping>(law);
    EXPECT_EQ(std::bit_cast<uint32_t>(exp.GetSteepness()), 0x408DBE60u);
    EXPECT_EQ(std::bit_cast<uint32_t>(exp.GetScale()), 0x3C45A9BBu);
    EXPECT_NEAR(exp.Map(0.5f), 0.0984342f, 1e-6f);
    EXPECT_NEAR(exp.Map(1.0f), 1.0f, 1.2e-7f);
}

TEST(PotardMappingFactory, UnknownTypeAndBadReciprocalRangeThrow)
{
    std::string whole;
    EXPECT_EQ(ThrownMessage([] { CreatePotardMappingByType(17, 1.0f); }, &whole), "Potard Mapping not found.");
    EXPECT_NE(whole.find("basictools/math/mapping/PotardMappingUtils"), std::string::npos) << whole;
    EXPECT_EQ(ThrownMessage([] { CreatePotardMappingByType(15, 50.0f, 10.0f); }),
              "Max value must be bigger than min value");
    EXPECT_EQ(ThrownMessage([] { CreatePotardMappingByType(15, -1.0f, 5.0f); }),
              "Inverse Mapping range should not cross 0 value");
}

TEST(PotardMappingFactory, NamesSelectLawsAndReadTheirParameters)
{
    struct Case
    {
        const char* text;
        int32_t kind;
        std::function<void(const PotardMappingVariant&)> check;
    };
    const Case cases[] = {
        {"linear", Kind::kLinear, nullptr},
        {"reverse", Kind::kReverse, nullptr},
        {"EnveloppeTime", Kind::kEnveloppeTime, nullptr},
        {"MixerTime", Kind::kMixerTime, nullptr},
        {"VuMeter", Kind::kVuMeter, nullptr},
        {"Exp(3)", Kind::kExponential,
         [](const PotardMappingVariant& v) { EXPECT_EQ(As<ExponentialPotardMapping>(v).GetSteepness(), 3.0f); }},
        {"Exp", Kind::kExponential,
         [](const PotardMappingVariant& v) { EXPECT_EQ(As<ExponentialPotardMapping>(v).GetSteepness(), 1.0f); }},
        {"Exp(3)x", Kind::kExponential,
         [](const PotardMappingVariant& v) { EXPECT_EQ(As<ExponentialPotardMapping>(v).GetSteepness(), 3.0f); }},
        {"Exp(-2.5e0)", Kind::kExponential,
         [](const PotardMappingVariant& v) { EXPECT_EQ(As<ExponentialPotardMapping>(v).GetSteepness(), -2.5f); }},
        {"Exp(+4)", Kind::kExponential,
         [](const PotardMappingVariant& v) { EXPECT_EQ(As<ExponentialPotardMapping>(v).GetSteepness(), 4.0f); }},
        {"X(2,0.3)", Kind::kPolynomial,
         [](const PotardMappingVariant& v) { EXPECT_EQ(As<PolynomialPotardMapping>(v).GetExponent(), 2.0f); }},
        {"InvX(3)", Kind::kInvPolynomial,
         [](const PotardMappingVariant& v) { EXPECT_EQ(As<InvPolynomialPotardMapping>(v).GetExponent(), 3.0f); }},
        {"BipolarExp(2)", Kind::kBipolarExp,
         [](const PotardMappingVariant& v) { EXPECT_EQ(As<BipolarExpPotardMapping>(v).GetSteepness(), 2.0f); }},
        {"BipolarX(2.5)", Kind::kBipolarPolynomial,
         [](const PotardMappingVariant& v) { EXPECT_EQ(As<BipolarPolynomialPotardMapping>(v).GetExponent(), 2.5f); }},
        {"BipolarVariableCenterInvPow(2, 0.3)", Kind::kBipolarVariableCenterInvPow,
         [](const PotardMappingVariant& v) {
             const auto& law = As<BipolarVariableCenterInvPowPotardMapping>(v);
             EXPECT_EQ(law.GetExponent(), 2.0f);
             EXPECT_EQ(law.GetCentre(), 0.3f);
         }},
        {"Harmonic(8)", Kind::kHarmonic,
         [](const PotardMappingVariant& v) { EXPECT_EQ(As<HarmonicMapping>(v).GetLimit(), 8.0f); }},
        {"PiecewiseLinear(0.2)", Kind::kPiecewiseLinear,
         [](const PotardMappingVariant& v) { EXPECT_EQ(As<PiecewiseLinearPotardMapping>(v).GetKnee(), 0.2f); }},
        {"Inverse(20,20000)", Kind::kInverse,
         [](const PotardMappingVariant& v) {
             EXPECT_EQ(As<InversePotardMapping>(v).GetMinimum(), 20.0f);
             EXPECT_EQ(As<InversePotardMapping>(v).GetMaximum(), 20000.0f);
         }},
        {"StToFreq(8.1758,128)", Kind::kSemiToneToFreq,
         [](const PotardMappingVariant& v) {
             EXPECT_EQ(As<SemiToneToFreqMapping>(v).GetBaseValue(), 8.1758f);
             EXPECT_EQ(As<SemiToneToFreqMapping>(v).GetSpan(), 127.0f);
         }},
        // The first four names read no parameters at all.
        {"PotA(abc)", Kind::kExponential,
         [](const PotardMappingVariant& v) {
             EXPECT_EQ(std::bit_cast<uint32_t>(As<ExponentialPotardMapping>(v).GetSteepness()), 0x408DBE60u);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const PotardMappingVariant law = CreatePotardMappingByName(c.text);
        EXPECT_EQ(law.GetKind(), c.kind);
        if (c.check)
            c.check(law);
    }
}

TEST(PotardMappingFactory, RefusesMalformedAndUnknownNamesWithTheirTexts)
{
    struct Case
    {
        const char* text;
        std::string message;
    };
    const auto malformed = [](const std::string& text) { return "Not well formed mapping tag " + text + kMalformedTail; };
    const Case cases[] = {
        {"Exp()", malformed("Exp()")},
        {"Exp(abc)", malformed("Exp(abc)")},
        {"Exp(3", malformed("Exp(3")}, // the last character is taken as the ")"
        {"Exp(", malformed("Exp(")},
        {"X(,2)", malformed("X(,2)")},
        {"X(2,)", malformed("X(2,)")},
        {"Exp(1e99)", malformed("Exp(1e99)")}, // beyond the float range
        {"linear(abc)", malformed("linear(abc)")},
        {"Nothing(abc)", malformed("Nothing(abc)")}, // parameters are read before the name
        {"exp(3)", "Potard Mapping not found exp(3)"},
        {"Linear", "Potard Mapping not found Linear"},
        {"", "Potard Mapping not found "},
        {"Inverse", "Max value must be bigger than min value"},
    };
    for (const Case& c : cases)
    {
        std::string whole;
        EXPECT_EQ(ThrownMessage([&] { CreatePotardMappingByName(c.text); }, &whole), c.message) << c.text;
        if (c.message.rfind("Max value", 0) != 0)
        {
            EXPECT_NE(whole.find("basictools/math/mapping/PotardMappingUtils"), std::string::npos) << whole;
        }
    }
}

TEST(PotardMappingFactory, BaseNameAndParametersAreTakenAroundTheLastParenthesis)
{
    EXPECT_EQ(GetMappingBaseName("Exp(3)"), "Exp");
    EXPECT_EQ(GetMappingBaseName("Exp"), "Exp");
    EXPECT_EQ(GetMappingBaseName("A(1)(2)"), "A(1)");

    const MappingParameters none = ParseMappingParameters("Exp");
    EXPECT_EQ(none.order, 1.0f);
    EXPECT_EQ(none.centre, 0.5f);
    const MappingParameters two = ParseMappingParameters("A(1,2)(3,  4.5)");
    EXPECT_EQ(two.order, 3.0f);
    EXPECT_EQ(two.centre, 4.5f);
    const MappingParameters lastComma = ParseMappingParameters("A(1,2,3)");
    EXPECT_EQ(lastComma.order, 1.0f); // "1,2" reads as 1
    EXPECT_EQ(lastComma.centre, 3.0f);
}

// Each name constant is the text of its law in the files, and the factory reads it as that law.
TEST(PotardMappingFactory, NameConstantsNameTheLawsTheFactoryMakes)
{
    struct Case
    {
        const std::string& name;
        const char* text;
        int32_t kind;
    };
    const Case cases[] = {
        {LinearMappingName(), "linear", Kind::kLinear},
        {ReverseMappingName(), "reverse", Kind::kReverse},
        {PolynomialMappingName(), "X", Kind::kPolynomial},
        {InvPolynomialMappingName(), "InvX", Kind::kInvPolynomial},
        {ExponentialMappingName(), "Exp", Kind::kExponential},
        {BipolarExpMappingName(), "BipolarExp", Kind::kBipolarExp},
        {BipolarPolynomialMappingName(), "BipolarX", Kind::kBipolarPolynomial},
        {BipolarVariableCenterInvPowMappingName(), "BipolarVariableCenterInvPow", Kind::kBipolarVariableCenterInvPow},
        {PotAMappingName(), "PotA", Kind::kExponential},
        {EnveloppeTimeMappingName(), "EnveloppeTime", Kind::kEnveloppeTime},
        {MixerTimeMappingName(), "MixerTime", Kind::kMixerTime},
        {VuMeterMappingName(), "VuMeter", Kind::kVuMeter},
        {HarmonicMappingName(), "Harmonic", Kind::kHarmonic},
        {PiecewiseLinearMappingName(), "PiecewiseLinear", Kind::kPiecewiseLinear},
        {InverseMappingName(), "Inverse", Kind::kInverse},
        {StToFreqMappingName(), "StToFreq", Kind::kSemiToneToFreq},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.name, c.text);
        // Laws with parameters get valid ones; the parameterless read their defaults.
        const std::string withParameters = c.kind == Kind::kInverse        ? c.name + "(20,20000)"
                                           : c.kind == Kind::kSemiToneToFreq ? c.name + "(8.1758,128)"
                                                                             : c.name;
        EXPECT_EQ(CreatePotardMappingByName(withParameters).GetKind(), c.kind) << c.text;
    }
}

TEST(PotardMappingFactory, ErrorsAreLoggedBeforeTheyAreThrown)
{
    SolvaneTest::LogCapture log;
    EXPECT_THROW(CreatePotardMappingByName("Exp(abc)"), Velmora::CException);
    EXPECT_THROW(CreatePotardMappingByName("Bogus"), Velmora::CException);
    EXPECT_THROW(CreatePotardMappingByType(40, 1.0f), Velmora::CException);
    EXPECT_EQ(log.Count("common", CLog::kError, "Not well formed mapping tag Exp(abc) - Expected"), 1);
    EXPECT_EQ(log.Count("common", CLog::kError, "Potard Mapping not found Bogus"), 1);
    EXPECT_EQ(log.Count("common", CLog::kError, "Potard Mapping not found."), 1);
}
