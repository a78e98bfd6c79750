/*
 * Turns a type number or a mapping text into a law held by value in a PotardMappingVariant. A text
 * is cut at its last opening parenthesis to get the base name, which is tried against the names
 * without parameters; then the numbers are parsed and the remaining names are tried. Both routes
 * end in the same switch, where order and centre are handed to the law that uses them. Failures
 * are logged and thrown, so a caller gets either a law or an exception.
 */
#include "basictools/math/mapping/PotardMappingUtils.h"

#include "basictools/ReadFloat.h"
#include "basictools/ThrowLogged.h"

#include <bit>
#include <cmath>

namespace Velmora::MappingTools
{
namespace
{
// These numbers are the type argument of CreatePotardMappingByType and differ from
// PotardMappingVariant::Kind: the reverse law is type 13 but kind 2, so one must not be cast to
// the other.
enum MappingType : uint32_t
{
    kTypeNone = 0,
    kTypeLinear,
    kTypePolynomial,
    kTypeInvPolynomial,
    kTypeExponential,
    kTypeBipolarExp,
    kTypeBipolarPolynomial,
    kTypeBipolarVariableCenterInvPow,
    kTypePotA,
    kTypeEnveloppeTime,
    kTypeMixerTime,
    kTypeVuMeter,
    kTypeHarmonic,
    kTypeReverse,
    kTypePiecewiseLinear,
    kTypeInverse,
    kTypeStToFreq,
};

struct NamedType
{
    // A function rather than a string: the name is created on its first call, so these tables do
    // not depend on the order in which static objects are initialised.
    const std::string& (*name)();
    MappingType type;
};

// Names without parameters: matched on the base name before anything is parsed.
const NamedType kFixedNames[] = {
    {PotAMappingName, kTypePotA},
    {EnveloppeTimeMappingName, kTypeEnveloppeTime},
    {MixerTimeMappingName, kTypeMixerTime},
    {VuMeterMappingName, kTypeVuMeter},
};

// Names whose parameters are read first, in matching order.
const NamedType kParameterisedNames[] = {
    {LinearMappingName, kTypeLinear},
    {ReverseMappingName, kTypeReverse},
    {PolynomialMappingName, kTypePolynomial},
    {InvPolynomialMappingName, kTypeInvPolynomial},
    {ExponentialMappingName, kTypeExponential},
    {BipolarExpMappingName, kTypeBipolarExp},
    {BipolarPolynomialMappingName, kTypeBipolarPolynomial},
    {BipolarVariableCenterInvPowMappingName, kTypeBipolarVariableCenterInvPow},
    {HarmonicMappingName, kTypeHarmonic},
    {PiecewiseLinearMappingName, kTypePiecewiseLinear},
    {InverseMappingName, kTypeInverse},
    {StToFreqMappingName, kTypeStToFreq},
};

// The audio taper: e^(a x) scaled to end at 1, about 0.0984 at mid travel.
const float kPotASteepness = std::bit_cast<float>(0x408DBE60u); // 4.42948914
// Matches ScaleToEndAtOne(kPotASteepness) to within rounding: e^4.4295 is about 83.89, and 1 /
// 82.89 is about 0.01206.
const float kPotAScale = std::bit_cast<float>(0x3C45A9BBu);     // 0.0120643927

// The factor that brings e^(steepness x) - 1 to exactly 1 at x = 1, before rounding. Steepness 2
// gives 1 / (7.389 - 1), about 0.1565.
float ScaleToEndAtOne(float steepness)
{
    return 1.0f / (std::exp(steepness) - 1.0f);
}

// Format errors of the basic tools are logged on their channel before they are thrown.
#define MAPPING_FAIL(message) VELMORA_THROW_LOGGED("common", (message))

[[noreturn]] void ThrowMalformed(const std::string& text)
{
    MAPPING_FAIL("Not well formed mapping tag " + text +
                  " - Expected: Type(Order,Center), where order is a float and type can be " +
                  PolynomialMappingName() + "," + InvPolynomialMappingName() + "," +
                  ExponentialMappingName() + "," + BipolarExpMappingName() + "," +
                  BipolarPolynomialMappingName());
}
}

PotardMappingVariant CreatePotardMappingByType(uint32_t type, float order, float centre)
{
    switch (type)
    {
    // Type 0 shares the linear law, so no type produces an empty variant of kind 0.
    case kTypeNone:
    case kTypeLinear:
        return PotardMappingVariant(LinearPotardMapping());
    case kTypePolynomial:
        return PotardMappingVariant(PolynomialPotardMapping(order));
    case kTypeInvPolynomial:
        return PotardMappingVariant(InvPolynomialPotardMapping(order));
    case kTypeExponential:
        return PotardMappingVariant(ExponentialPotardMapping(order, ScaleToEndAtOne(order)));
    case kTypeBipolarExp:
        return PotardMappingVariant(BipolarExpPotardMapping(order, ScaleToEndAtOne(order)));
    case kTypeBipolarPolynomial:
        return PotardMappingVariant(BipolarPolynomialPotardMapping(order));
    case kTypeBipolarVariableCenterInvPow:
        return PotardMappingVariant(BipolarVariableCenterInvPowPotardMapping(order, centre));
    case kTypePotA:
        // Ignores order and centre. The result reports kind kExponential, so the kind alone does
        // not tell it from type 4.
        return PotardMappingVariant(ExponentialPotardMapping(kPotASteepness, kPotAScale));
    case kTypeEnveloppeTime:
        return PotardMappingVariant(EnveloppeTimeMapping());
    case kTypeMixerTime:
        return PotardMappingVariant(MixerTimeMapping());
    case kTypeVuMeter:
        return PotardMappingVariant(VuMeterMapping());
    case kTypeHarmonic:
        return PotardMappingVariant(HarmonicMapping(order));
    case kTypeReverse:
        return PotardMappingVariant(ReversePotardMapping());
    case kTypePiecewiseLinear:
        return PotardMappingVariant(PiecewiseLinearPotardMapping(order));
    case kTypeInverse:
        return PotardMappingVariant(InversePotardMapping(order, centre));
    case kTypeStToFreq:
        // Here order is the base value and centre is one more than the span in semitones:
        // "StToFreq(440,13)" gives base 440 and span 12, so position 1 maps to 880.
        return PotardMappingVariant(SemiToneToFreqMapping(order, centre - 1.0f));
    default:
        MAPPING_FAIL("Potard Mapping not found.");
    }
}

PotardMappingVariant CreatePotardMappingByType(uint32_t type, float order)
{
    // The same centre that MappingParameters defaults to; only types 7, 15 and 16 read it.
    return CreatePotardMappingByType(type, order, 0.5f);
}

PotardMappingVariant CreatePotardMappingByName(const std::string& text)
{
    const std::string base = GetMappingBaseName(text);
    for (const NamedType& entry : kFixedNames)
    {
        // What follows the parenthesis is ignored for these names, so "PotA(abc)" still gives the
        // taper.
        if (base == entry.name())
            return CreatePotardMappingByType(entry.type, 1.0f, 0.5f);
    }
    // Parameters are read before the name is known: a malformed text fails as such even when
    // its name is unknown too.
    const MappingParameters parameters = ParseMappingParameters(text);
    for (const NamedType& entry : kParameterisedNames)
    {
        if (base == entry.name())
            return CreatePotardMappingByType(entry.type, parameters.order, parameters.centre);
    }
    MAPPING_FAIL("Potard Mapping not found " + text);
}

std::string GetMappingBaseName(const std::string& text)
{
    const std::size_t open = text.rfind('(');
    return open == std::string::npos ? text : text.substr(0, open);
}

MappingParameters ParseMappingParameters(const std::string& text)
{
    MappingParameters parameters;
    const std::size_t open = text.rfind('(');
    if (open == std::string::npos)
        return parameters;

    // The last character closes the list and is not examined.
    const std::size_t innerBegin = open + 1;
    // Cannot wrap, because a parenthesis was found and the text is therefore not empty. For
    // "Inverse(2,0.3)" the list runs from 8 up to 13, giving "2,0.3"; for "X(" the end lies before
    // the beginning and the list is taken as empty.
    const std::size_t innerEnd = text.size() - 1;
    const std::string inner =
        innerEnd > innerBegin ? text.substr(innerBegin, innerEnd - innerBegin) : std::string();

    // The last comma separates the two numbers, so an earlier one stays in the order text. Without
    // a comma only order is read and centre keeps its default.
    const std::size_t comma = inner.rfind(',');
    if (!inner.empty() && comma != std::string::npos)
    {
        if (!ReadFloat(inner.substr(0, comma), parameters.order) ||
            !ReadFloat(inner.substr(comma + 1), parameters.centre))
            ThrowMalformed(text);
    }
    else if (!ReadFloat(inner, parameters.order))
    {
        ThrowMalformed(text);
    }
    return parameters;
}

// The function-local static is built once even when first calls race, and the returned reference
// stays valid until static objects are destroyed.
#define VELMORA_MAPPING_NAME(function, text) \
    const std::string& function()            \
    {                                        \
        static const std::string name(text); \
        return name;                         \
    }

VELMORA_MAPPING_NAME(LinearMappingName, "linear")
VELMORA_MAPPING_NAME(ReverseMappingName, "reverse")
VELMORA_MAPPING_NAME(PolynomialMappingName, "X")
VELMORA_MAPPING_NAME(InvPolynomialMappingName, "InvX")
VELMORA_MAPPING_NAME(ExponentialMappingName, "Exp")
VELMORA_MAPPING_NAME(BipolarExpMappingName, "BipolarExp")
VELMORA_MAPPING_NAME(BipolarPolynomialMappingName, "BipolarX")
VELMORA_MAPPING_NAME(BipolarVariableCenterInvPowMappingName, "BipolarVariableCenterInvPow")
VELMORA_MAPPING_NAME(PotAMappingName, "PotA")
VELMORA_MAPPING_NAME(EnveloppeTimeMappingName, "EnveloppeTime")
VELMORA_MAPPING_NAME(MixerTimeMappingName, "MixerTime")
VELMORA_MAPPING_NAME(VuMeterMappingName, "VuMeter")
VELMORA_MAPPING_NAME(HarmonicMappingName, "Harmonic")
VELMORA_MAPPING_NAME(PiecewiseLinearMappingName, "PiecewiseLinear")
VELMORA_MAPPING_NAME(InverseMappingName, "Inverse")
VELMORA_MAPPING_NAME(StToFreqMappingName, "StToFreq")

#undef VELMORA_MAPPING_NAME
#undef MAPPING_FAIL
}
