#include "basictools/FormatFloat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// A float has no decimal digits beyond this many places; larger counts from a file are capped
// so that the text stays short and 10^decimals stays finite.
constexpr int kMaxDecimals = 150;

int AutomaticDecimals(float x)
{
    const float a = std::fabs(x);
    if (std::isnan(a) || a < 0.0005f)
        return 2;
    if (a < 1.0f)
        return 3;
    if (a < 10.0f)
        return 2;
    if (a < 100.0f)
        return 1;
    return 0;
}
}

std::string FormatFloat(float x, int decimals)
{
    if (decimals < 0)
        decimals = AutomaticDecimals(x);
    else if (decimals > kMaxDecimals)
        decimals = kMaxDecimals;

    const double scale = std::pow(10.0, decimals);
    const double scaled = static_cast<double>(x) * scale;
    // std::round rounds halves away from zero. From 2^52 on a double has no fraction left to
    // round, and scaling back would only add error to the digits of a long text.
    double r = std::fabs(scaled) < 4503599627370496.0 ? std::round(scaled) / scale : static_cast<double>(x);
    if (std::fabs(r) < 2.220446049250313e-16)
        r = 0.0;

    // Sign, 39 integer digits of the largest float, point and kMaxDecimals digits fit easily.
    char buffer[256];
    const int length = std::snprintf(buffer, sizeof(buffer), "%.*f", decimals, r);
    if (length < 0)
        return {};
    return std::string(buffer, static_cast<std::size_t>(std::min<int>(length, sizeof(buffer) - 1)));
}
