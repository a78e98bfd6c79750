#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

// The contribution of one mapping column to its destination, shared by the message thread and
// the audio thread so that both compute the same floats in the same order. Parameter values are
// read through a callable float(int32_t id), which answers 0 for an id it does not know.
namespace Velmora::WrapperLib::MappingCurve
{
// Below 0 (or not a number) gives 0, above 1 gives 1.
inline float ClampUnit(float value)
{
    if (!(value >= 0.0f))
        return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

// The amount parameter's 0..1 range as -1..+1.
inline float Amount(float amountValue)
{
    return (amountValue - 0.5f) * 2.0f;
}

// Curve segments in use for n points and step value s: trunc(n * s) limited to 0..n-1.
inline std::size_t SegmentCount(std::size_t n, float step)
{
    if (n == 0)
        return 0;
    const float wanted = static_cast<float>(n) * step;
    if (!(wanted >= 1.0f))
        return 0;
    if (wanted >= static_cast<float>(n - 1))
        return n - 1;
    return static_cast<std::size_t>(wanted);
}

// y for source value x on the column's curve (x where no segment matches); toggle destinations
// take the left point of a segment instead of interpolating.
template <typename ValueOf>
float Shape(float x, bool toggle, int32_t stepParam, const int32_t* xParams, const int32_t* yParams,
            std::size_t pointCount, ValueOf&& valueOf)
{
    float y = x;
    const std::size_t segments = SegmentCount(pointCount, valueOf(stepParam));
    for (std::size_t i = 0; i < segments; ++i)
    {
        const float x0 = valueOf(xParams[i]);
        const float y0 = valueOf(yParams[i]);
        const float x1 = valueOf(xParams[i + 1]);
        const float y1 = valueOf(yParams[i + 1]);
        if (x0 == x1)
            continue;
        if (x0 <= x && x < x1)
            y = toggle ? y0 : y0 + (y1 - y0) * ((x - x0) / (x1 - x0));
        else if (x == 1.0f && x1 == 1.0f)
            y = y1;
    }
    return y;
}

// The whole contribution: 0 without destination, source or amount parameter.
template <typename ValueOf>
float Contribution(int32_t destination, bool toggle, int32_t source, float x, int32_t amountParam,
                   int32_t stepParam, const int32_t* xParams, const int32_t* yParams, std::size_t pointCount,
                   ValueOf&& valueOf)
{
    if (destination == -1 || source == -1 || amountParam == -1)
        return 0.0f;
    const float amount = Amount(valueOf(amountParam));
    return Shape(x, toggle, stepParam, xParams, yParams, pointCount, valueOf) * amount;
}
}
