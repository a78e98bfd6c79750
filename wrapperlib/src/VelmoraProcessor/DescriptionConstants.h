#pragma once

#include "basictools/XMLReadContext.h"
#include "basictools/xml_tools.h"

#include <cstdint>
#include <string>

namespace Velmora::WrapperLib
{
// Reads the first "constants" child of node into the context's numeric and text constants.
// False after a child that is neither "double" nor "string" (the constants read before it
// stay); errors throw CException.
bool ParseConstants(const xml_tools::Node* node, XMLReadContext& context);

// The text with the text constants substituted (never fails).
std::string ResolveStringConstants(const std::string& text, const XMLReadContext::TextConstants& constants);

// An expression over the numeric constants, truncated toward zero. A result that is not a
// number or lies outside the 32-bit range throws CException naming what was evaluated, since
// truncating it would be undefined.
int32_t EvaluateInt32(const std::string& text, const XMLReadContext::NumericConstants& constants,
                      const std::string& what);
}
