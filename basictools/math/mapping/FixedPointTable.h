#pragma once

#include <cstddef>

namespace Velmora::MappingTools::FixedPointTable
{
// Shared arithmetic of the laws built on a constant table of equally spaced points rising
// from 0 to 1. Callers handle the ends; here 0 <= t < count - 1 and T[0] < y < T[count - 1].

// Linear interpolation at t (in units of points).
inline float Interpolate(const float* points, float t)
{
    const int i = static_cast<int>(t);
    const float f = t - static_cast<float>(i);
    return (1.0f - f) * points[i] + f * points[i + 1];
}

// The position of y: the first segment whose top reaches y, interpolated, times the step.
inline float Invert(const float* points, std::size_t count, float y, float step)
{
    std::size_t i = 0;
    while (i + 2 < count && !(y <= points[i + 1]))
        ++i;
    const float fraction = (y - points[i]) / (points[i + 1] - points[i]);
    return (fraction + static_cast<float>(i)) * step;
}
}
