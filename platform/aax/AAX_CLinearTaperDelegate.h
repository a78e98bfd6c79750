/*
 * Converts between a parameter's 0..1 position and its real value by linear interpolation,
 * clamping in both directions.
 */
#pragma once

#include "platform/aax/AAX_ITaperDelegate.h"

#include <algorithm>
#include <cmath>

// A straight line from min to max. A precision above 0 rounds real values to 1/precision;
// 0 keeps them as they are.
template <typename T, int32_t RealPrecision = 1000>
class AAX_CLinearTaperDelegate : public AAX_ITaperDelegate<T>
{
public:
    AAX_CLinearTaperDelegate(T minValue = 0, T maxValue = 1) : mMin(minValue), mMax(maxValue) {}

    std::unique_ptr<AAX_ITaperDelegate<T>> Clone() const override
    {
        return std::make_unique<AAX_CLinearTaperDelegate>(*this);
    }
    T NormalizedToReal(double normalized) const override
    {
        const double clamped = std::clamp(normalized, 0.0, 1.0);
        double real = static_cast<double>(mMin) + clamped * (static_cast<double>(mMax) - static_cast<double>(mMin));
        // With precision 1000 and a range of 0 to 1, 0.12345 becomes 123.45, rounds to 123 and
        // gives 0.123.
        if constexpr (RealPrecision > 0)
            real = std::round(real * RealPrecision) / RealPrecision;
        return static_cast<T>(real);
    }
    double RealToNormalized(T real) const override
    {
        const double range = static_cast<double>(mMax) - static_cast<double>(mMin);
        // Equal ends would divide by zero, so every real value maps to 0. A reversed range works:
        // from 10 to 0, real 2.5 gives -7.5 / -10 = 0.75.
        if (range == 0.0)
            return 0.0;
        return std::clamp((static_cast<double>(real) - static_cast<double>(mMin)) / range, 0.0, 1.0);
    }

private:
    T mMin;
    T mMax;
};
