/*
 * Reads numbers out of attribute texts without failing on overlarge ones: integers clamp, floats
 * turn infinite, and a separate check throws for callers that need a finite result.
 */
#include "wrapperlib/src/VelmoraProcessor/ParamValueForms.h"

#include "basictools/CException.h"
#include "wrapperlib/src/VelmoraProcessor/CLocaleNumbers.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace Velmora::WrapperLib::ParamValueForms
{
int32_t Integer(const std::string& text)
{
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    // strtoll itself saturates at the 64-bit limits, so a longer digit string also lands here:
    // 3000000000 becomes 2147483647.
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

float Float(const std::string& text)
{
    return ToFloat(AtofC(text.c_str()));
}

double RequireFinite(double value, const std::string& what, const std::string& text)
{
    if (!std::isfinite(value))
        VELMORA_THROW(what + ": " + text + " is not a finite number");
    return value;
}

float FiniteFloat(const std::string& text, const std::string& what)
{
    return static_cast<float>(RequireFinite(Float(text), what, text));
}

float ToFloat(double value)
{
    // Converting a finite double outside the float range is undefined, so it is replaced first:
    // -1e39 gives minus infinity. Infinities and NaN skip this and convert unchanged.
    if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max())
        return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}
}
