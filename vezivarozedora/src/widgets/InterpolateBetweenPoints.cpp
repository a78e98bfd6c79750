#include "vezivarozedora/src/widgets/InterpolateBetweenPoints.h"

#include <cmath>

namespace Velmora::VeziVarozedOra
{
float InterpolateBetweenPoints(float x1, float y1, float x2, float y2, float x, float curve)
{
    if (x1 == x2)
        return (y1 + y2) / 2.0f;
    if (curve == 0.0f)
        return y1 + (y2 - y1) * (x - x1) / (x2 - x1);
    if (curve <= -1000.0f)
        return y2;
    if (curve >= 1000.0f)
        return y1;
    if (curve < 0.0f)
    {
        const float t = (x - x1) / (x2 - x1);
        const float y = y1 + (y2 - y1) * std::expm1(t * curve) / std::expm1(curve);
        return std::isnan(y) ? y2 : y;
    }
    const float u = (x2 - x) / (x2 - x1);
    const float y = y2 + (y1 - y2) * std::expm1(u * -curve) / std::expm1(-curve);
    return std::isnan(y) ? y1 : y;
}
}
