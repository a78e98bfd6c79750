#pragma once

#include "basictools/math/mapping/MappingDescriptor.h"
#include "basictools/xml_tools.h"

#include <array>
#include <optional>
#include <string>

namespace Velmora::WrapperLib
{
struct ContentParseContext;
class ParamAttributes;
class ParameterDescriptor;

// The seven mapping attributes of an element, each present or absent (null).
struct MappingAttributes
{
    const xml_tools::Attribute* mMapping = nullptr;
    const xml_tools::Attribute* mMin = nullptr;
    const xml_tools::Attribute* mMax = nullptr;
    const xml_tools::Attribute* mPrecision = nullptr;
    const xml_tools::Attribute* mPrecisionFinetune = nullptr;
    const xml_tools::Attribute* mFlipped = nullptr;
    const xml_tools::Attribute* mTable = nullptr;

    // The first attribute of each name of the element.
    static MappingAttributes FromNode(const xml_tools::Node* node);
    // The mapping attributes a "param" element's collected attributes hold.
    static MappingAttributes FromParam(const ParamAttributes& attributes);
};

// The value mapping an element declares: a curve by name over "mapping-min".."mapping-max"
// (a curve with its own range needs neither), or a named mapping table of the description,
// then precisions and flip. Empty when the element declares none. elementName names the
// element in the 0/1 error of "mapping-flipped"; paramName heads the other messages. Curves
// come from the context's loader when it has one. Errors throw CException.
std::optional<MappingTools::MappingDescriptor> ReadMappingAttributes(const MappingAttributes& attributes,
                                                                     const std::string& elementName,
                                                                     const std::string& paramName,
                                                                     const ContentParseContext& context);

// ReadMappingAttributes over the first attributes of each name of node.
std::optional<MappingTools::MappingDescriptor> ReadMappingNode(const xml_tools::Node* node,
                                                               const std::string& paramName,
                                                               const ContentParseContext& context);

// The mapping of a "param" element: its mapping attributes, or else its "mapping" children,
// one per instrument version in increasing order; the current mapping is the last one's.
void ReadParamMapping(const xml_tools::Node* param, const ParamAttributes& attributes,
                      ParameterDescriptor& descriptor, const ContentParseContext& context);

// The default value given normalised ("defaultvalnorm", or "defaultvalnormeval" over the
// numeric constants) or as a mapped value ("defaultvalmapped", through the descriptor's
// mapping). Sets the default and the reset value; without any of them nothing changes.
void ReadParamDefaultValue(const ParamAttributes& attributes, ParameterDescriptor& descriptor,
                           const ContentParseContext& context);
}
