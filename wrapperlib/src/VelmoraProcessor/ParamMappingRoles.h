#pragma once

#include "basictools/XMLReadContext.h"

namespace Velmora::WrapperLib
{
class ParamAttributes;
class ParameterDescriptor;

// The macro roles a "param" element declares: a parameter a macro may drive ("mappable" with
// its mapping parameter, count, slot and "map_assignable"), a holder of a whole mapping
// ("is_mapping_param", which makes the default a 4-byte -1), a holder of one property of a
// mapping (amount, envelope amount, base, total, minimum, maximum) and a holder of a macro's
// name, which must be a data parameter. Companions are required by the presence of their
// role attribute, whatever its value. Errors throw CException.
void ReadParamMappingRoles(const ParamAttributes& attributes, ParameterDescriptor& descriptor,
                           const XMLReadContext::NumericConstants& constants);
}
