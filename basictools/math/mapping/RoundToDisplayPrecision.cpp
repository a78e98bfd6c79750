/*
 * Formats a value at two precisions, reads both texts back and subtracts, so the result reflects
 * the displayed digits, not the stored float.
 */
#include "basictools/math/mapping/RoundToDisplayPrecision.h"

#include "basictools/FormatFloat.h"

#include <string>

namespace Velmora::MappingTools
{
float ReadBackAtPrecision(float value, int decimals)
{
    return std::stof(FormatFloat(value, decimals));
}

float RoundToDisplayPrecision(const MappingDescriptor& mapping, float plain, ReadBackFunction readBack)
{
    return readBack(plain, mapping.GetFineTunePrecision()) - readBack(plain, mapping.GetPrecision());
}
}
