#pragma once

#include "basictools/math/mapping/PotardMappingVariant.h"

#include <cstdint>
#include <string>

namespace Velmora::MappingTools
{
// The two parameters of a mapping text such as "BipolarVariableCenterInvPow(2,0.3)".
struct MappingParameters
{
    float order = 1.0f;
    float centre = 0.5f;
};

// Builds a law from its type index (0-16). Throws CException for an unknown type, and passes
// on the range errors of the reciprocal law (type 15).
PotardMappingVariant CreatePotardMappingByType(uint32_t type, float order, float centre);
PotardMappingVariant CreatePotardMappingByType(uint32_t type, float order);

// Builds a law from a mapping text: a name, optionally followed by "(order)" or
// "(order,centre)". Names are case-sensitive. Throws CException on an unknown name or
// malformed parameters.
PotardMappingVariant CreatePotardMappingByName(const std::string& text);

// The text before the last "(", or the whole text.
std::string GetMappingBaseName(const std::string& text);

// The parameters in the last "(...)" of the text; defaults without one. Throws CException
// when a number cannot be read.
MappingParameters ParseMappingParameters(const std::string& text);

// The mapping names, each created once on first use.
const std::string& LinearMappingName();
const std::string& ReverseMappingName();
const std::string& PolynomialMappingName();
const std::string& InvPolynomialMappingName();
const std::string& ExponentialMappingName();
const std::string& BipolarExpMappingName();
const std::string& BipolarPolynomialMappingName();
const std::string& BipolarVariableCenterInvPowMappingName();
const std::string& PotAMappingName();
const std::string& EnveloppeTimeMappingName();
const std::string& MixerTimeMappingName();
const std::string& VuMeterMappingName();
const std::string& HarmonicMappingName();
const std::string& PiecewiseLinearMappingName();
const std::string& InverseMappingName();
const std::string& StToFreqMappingName();
}
