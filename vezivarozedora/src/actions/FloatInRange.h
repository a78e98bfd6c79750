#pragma once

#include <algorithm>
#include <cfloat>

namespace Velmora::VeziVarozedOra
{
// A document's number as a float: held to the float range first, since converting a double
// beyond it is undefined (NaN passes through as NaN).
inline float FloatInRange(double value)
{
    return static_cast<float>(std::clamp(value, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}
}
