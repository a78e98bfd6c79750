#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// What the mapping file says about the destinations of mapped parameters, per instrument: plain
// value records filled by ParamMappingInstrumentData and owned by the mapping manager. Texts are
// kept as written; a float of -1.0 means "not set".
namespace Velmora::WrapperLib
{
inline constexpr std::size_t kMappingInstrumentCount = 77;
inline constexpr float kMappingUnset = -1.0f;

// The amount envelope of a destination or of a condition, as the texts of the file.
struct MappingEnvelope
{
    std::string min;
    std::string max;
    std::string envYMin;
    std::string envXMid;
    std::string envYMid;
    std::string envYMax;
    std::vector<std::string> steps; // at most 31

    bool operator==(const MappingEnvelope&) const = default;
};

// A rule that can put another parameter in the place of a destination.
struct MappingCondition
{
    std::string ifParam; // "1": always holds
    float value = kMappingUnset;
    float greaterThan = kMappingUnset;
    float lessThan = kMappingUnset;
    float discreteValue = kMappingUnset;
    float notDiscreteValue = kMappingUnset;
    bool sampleActive = false;
    std::string param;
    std::string displayName;
    std::string andIf;
    float andDiscreteValue = kMappingUnset;
    float andNotDiscreteValue = kMappingUnset;
    float andValue = kMappingUnset;
    float andNotValue = kMappingUnset;
    float andGreaterThan = kMappingUnset;
    float andLessThan = kMappingUnset;
    std::string and2If;
    float and2Value = kMappingUnset;
    float and2NotValue = kMappingUnset;
    float and2DiscreteValue = kMappingUnset;
    float and2NotDiscreteValue = kMappingUnset;
    std::string elseParam;
    std::string elseDisplayName;
    MappingEnvelope envelope;

    bool operator==(const MappingCondition&) const = default;
};

struct MappingLayout
{
    std::string name;
    std::string param;

    bool operator==(const MappingLayout&) const = default;
};

// One destination of a mapped parameter. With envelope steps it is discrete, else (with a name)
// continuous; a list holds every discrete destination before the first continuous one.
struct MappingDestination
{
    std::string name;
    std::string displayName;
    bool selectable = true;
    MappingEnvelope envelope;
    std::vector<MappingCondition> conditions;
    std::vector<MappingLayout> layouts;

    bool operator==(const MappingDestination&) const = default;
};

using MappingDestinationList = std::vector<MappingDestination>;

struct MappingLink
{
    std::string name;
    std::string linkedParam;
    float linkedValue = 1.0f;
    float linkedIfValue = kMappingUnset;
    std::string linkedParam2;
    float linkedValue2 = 1.0f;
    float linkedIfValue2 = kMappingUnset;

    bool operator==(const MappingLink&) const = default;
};

struct MappingParamName
{
    std::string name;
    std::string displayParamName;

    bool operator==(const MappingParamName&) const = default;
};

struct MappingDisplay
{
    std::string param;
    std::string displayName;
    std::string condParam;
    int32_t condDiscreteValue = -1;

    bool operator==(const MappingDisplay&) const = default;
};

// What an instrument has besides its destinations; shared by all mapped parameters.
struct InstrumentMappingLists
{
    std::vector<MappingLink> links;
    std::vector<MappingParamName> names;
    std::vector<MappingDisplay> displays;
    std::vector<std::string> bipolarParams;

    bool operator==(const InstrumentMappingLists&) const = default;
};

struct DefaultMacro
{
    MappingDestinationList destinations;
    std::string name;
    std::string displayParamName;

    bool operator==(const DefaultMacro&) const = default;
};

using InstrumentListsTable = std::array<InstrumentMappingLists, kMappingInstrumentCount>;
using DefaultMacrosTable = std::array<std::vector<DefaultMacro>, kMappingInstrumentCount>;
}
