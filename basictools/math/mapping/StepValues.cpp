/*
 * Converts between normalized values and integers or step numbers, handling NaN and out-of-range
 * input before any cast to int.
 */
#include "basictools/math/mapping/StepValues.h"

#include <cmath>
#include <limits>

namespace Velmora::MappingTools
{
int32_t DenormalizeToInt(float x, int32_t a, int32_t b)
{
    // Converting before subtracting keeps b - a from overflowing int32 for wide ranges.
    const float v = (static_cast<float>(b) - static_cast<float>(a)) * x + static_cast<float>(a);
    const double d = v;
    if (std::isnan(d))
        return a;
    // Adding 0.5 in double matters: in float, the value just below 0.5 would round up to 1.
    const double rounded = d >= 0.0 ? std::trunc(d + 0.5) : std::trunc(d - 0.5);
    // Converting an out-of-range double to int is undefined: saturate first.
    if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(rounded);
}

int32_t ValueToStepIndex(float x, int32_t n)
{
    if (n < 1)
        return 0;
    const float scaled = static_cast<float>(n) * x;
    if (!(scaled >= 1.0f)) // below the second step, or NaN
        return 0;
    if (scaled >= static_cast<float>(n))
        return n - 1;
    // With n = 4, x = 0.6 gives 2.4 and step 2; x = 1 was already caught above as step 3.
    const int32_t k = static_cast<int32_t>(scaled);
    return k < n - 1 ? k : n - 1;
}

float StepIndexToValue(int32_t i, int32_t n)
{
    // Widened so that n - 1 cannot overflow for the smallest int32.
    const float d = static_cast<float>(static_cast<int64_t>(n) - 1);
    if (d == 0.0f)
        return 0.0f;
    return static_cast<float>(i) / d;
}
}
