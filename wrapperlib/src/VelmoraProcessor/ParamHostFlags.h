#pragma once

#include "basictools/XMLReadContext.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Velmora::WrapperLib
{
class ParamAttributes;
class ParameterDescriptor;

// The VST 3 flags a "param" element gives its parameter: "vstnoflag", "bypass", "automatable",
// "midicc", "ismetervalue" and "isprogramchange", at most one of them (an "automatable" of 1
// counts, other values do not), none on an internal parameter. Sets the descriptor's host
// flags (and, for a meter, its storage flags). detectHostKind is asked only when
// "automatable" evaluates to 0: under one host that only clears the automation flag.
// Errors throw CException naming the parameter's full name.
void ReadParamHostFlags(const ParamAttributes& attributes, ParameterDescriptor& descriptor, bool vstMode,
                        const XMLReadContext::NumericConstants& constants,
                        const std::function<int32_t()>& detectHostKind);
}
