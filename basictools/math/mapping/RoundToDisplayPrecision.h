#pragma once

#include "basictools/math/mapping/MappingDescriptor.h"

namespace Velmora::MappingTools
{
// The value as FormatFloat writes it with that many decimals, read back with std::stof, which
// throws std::invalid_argument or std::out_of_range for a text it cannot read.
float ReadBackAtPrecision(float value, int decimals);

using ReadBackFunction = float (*)(float value, int decimals);

// The digits a plain value has beyond its mapping's coarse display precision, down to the fine
// one: the value read back at the fine precision minus the value read back at the coarse one.
// Whatever the read-back throws passes through.
float RoundToDisplayPrecision(const MappingDescriptor& mapping, float plain,
                              ReadBackFunction readBack = &ReadBackAtPrecision);
}
