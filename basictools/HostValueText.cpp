#include "basictools/HostValueText.h"

#include <cmath>
#include <cstdio>

std::string HostValueText(double plain)
{
    const double magnitude = std::fabs(plain);
    const int decimals = magnitude >= 100.0 ? 0 : magnitude >= 10.0 ? 1 : magnitude >= 1.0 ? 2 : 3;
    char text[128];
    const int length = std::snprintf(text, sizeof(text), "%.*lf", decimals, plain);
    if (length < 0)
        return {};
    return std::string(text, static_cast<std::size_t>(length) < sizeof(text) ? static_cast<std::size_t>(length)
                                                                             : sizeof(text) - 1);
}
