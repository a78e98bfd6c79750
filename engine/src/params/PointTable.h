#pragma once

#include <cstddef>

namespace Velmora::Processor
{
// Piecewise-linear law over N + 1 points at equal steps of 1/N, in single precision: from 1.0 up
// the last point, below 0.0 the first, otherwise (1 - f) t[i] + f t[i + 1] with i = trunc(N x).
//
// Every lookup stays inside the table: a value that is not a number reads the first point, and
// N x rounding up to N just below 1.0 reads the last segment's end.
template <std::size_t Points>
class PointTable
{
public:
    static_assert(Points >= 2);
    static constexpr int kSegments = static_cast<int>(Points) - 1;

    float mPoints[Points];

    constexpr float operator()(float x) const noexcept
    {
        if (x >= 1.0f)
            return mPoints[kSegments];
        if (!(x >= 0.0f)) // below 0, or not a number
            return mPoints[0];
        const float scaled = static_cast<float>(kSegments) * x;
        int i = static_cast<int>(scaled);
        float f = scaled - static_cast<float>(i);
        if (i >= kSegments)
        {
            i = kSegments - 1;
            f = 1.0f;
        }
        return (1.0f - f) * mPoints[i] + f * mPoints[i + 1];
    }

    constexpr float First() const noexcept { return mPoints[0]; }
    constexpr float Last() const noexcept { return mPoints[kSegments]; }
};
}
