/*
 * Maps an animation's progress to an eased value by evaluating closed-form curves. ParseEasingType
 * turns a name into an enum value, and ApplyEasing switches on that value; neither keeps state, so
 * they can be called in any order. Bounce and Back hold the shapes that the "out", "in" and
 * "in-out" variants mirror or rescale.
 */
#include "vezivarozedora/src/widgets/Easing.h"

#include "vezivarozedora/src/DeclarativeUI/GuiKeywords.h"

#include <cmath>

namespace Velmora::VeziVarozedOra
{
namespace
{
constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kSixth = 0.16666667f;
constexpr float kElastic = 20.420353f; // 13 pi / 2

float Pow2(float x)
{
    return std::exp2(x);
}

// Bounce of p, thresholds compared in double precision.
float Bounce(float p)
{
    // The pieces meet at 1 on each threshold: at p = 4/11, 7.5625 p² and 9.075 p² - 9.9 p + 3.4
    // both give 1, so p may fall on either side without a jump.
    const double x = p;
    if (x < 4.0 / 11.0)
        return 7.5625f * p * p;
    if (x < 8.0 / 11.0)
        return 9.075f * p * p - 9.9f * p + 3.4f;
    if (x < 0.9)
        return 12.066482f * p * p - 19.635458f * p + 8.898061f;
    return 10.8f * p * p - 20.52f * p + 10.72f;
}

// Back curve without its outer weight.
float Back(float g, float weight)
{
    // The sine term pulls the cubic below its path: for g = 0.5 and weight 1 this is 0.125 - 0.5 =
    // -0.375.
    return g * g * g - g * std::sin(g * kPi) * weight;
}
}

EasingType ParseEasingType(const std::string& name)
{
    // The index of the match becomes the enum value, so the name list and EasingType must keep the
    // same order.
    for (size_t i = 0; i < GuiKeywords::kEasingNames.size(); ++i)
    {
        if (GuiKeywords::kEasingNames[i] == name)
            return static_cast<EasingType>(i);
    }
    return Linear;
}

float ApplyEasing(float p, EasingType type)
{
    // q is 0 at the end of the curve, which lets the odd "out" powers land on exactly 1.
    const float q = p - 1.0f;
    // f stretches the second half to 0..1: p = 0.75 gives 0.5.
    const float f = 2.0f * p - 1.0f;
    switch (type)
    {
    case InQuad:
        return p * p;
    case OutQuad:
        return (2.0f - p) * p;
    case InOutQuad:
        return p < 0.5f ? 2.0f * p * p : (4.0f - 2.0f * p) * p - 1.0f;
    case InCubic:
        return p * p * p;
    case OutCubic:
        return q * q * q + 1.0f;
    case InOutCubic:
    {
        const float g = 2.0f * p - 2.0f;
        return p < 0.5f ? 4.0f * p * p * p : 0.5f * g * g * g + 1.0f;
    }
    case InQuart:
        return p * p * p * p;
    case OutQuart:
        // 1 - p is -q, so this is 1 - q⁴.
        return (1.0f - p) * q * q * q + 1.0f;
    case InOutQuart:
        return p < 0.5f ? 8.0f * p * p * p * p : 1.0f - 8.0f * q * q * q * q;
    case InQuint:
        return p * p * p * p * p;
    case OutQuint:
        return q * q * q * q * q + 1.0f;
    case InOutQuint:
    {
        const float g = 2.0f * p - 2.0f;
        return p < 0.5f ? 16.0f * p * p * p * p * p : 0.5f * g * g * g * g * g + 1.0f;
    }
    case SineEaseIn:
        return std::sin(q * kHalfPi) + 1.0f;
    case SineEaseOut:
        return std::sin(p * kHalfPi);
    case SineEaseInOut:
        return 0.5f * (1.0f - std::cos(p * kPi));
    case CircularEaseIn:
        // Beyond p = 1 the root's argument is negative and the result is NaN.
        return 1.0f - std::sqrt(1.0f - p * p);
    case CircularEaseOut:
        return std::sqrt((2.0f - p) * p);
    case CircularEaseInOut:
        return p < 0.5f ? 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * p * p))
                        : 0.5f * (std::sqrt((2.0f * p - 3.0f) * (1.0f - 2.0f * p)) + 1.0f);
    case ExponentialEaseIn:
        // Pow2(-10) is about 0.001, not 0, so the start needs its own case.
        return p == 0.0f ? 0.0f : Pow2(10.0f * q);
    case ExponentialEaseOut:
        return p == 1.0f ? 1.0f : 1.0f - Pow2(-10.0f * p);
    case ExponentialEaseInOut:
        if (p == 0.0f || p == 1.0f)
            return p;
        return p < 0.5f ? 0.5f * Pow2(20.0f * p - 10.0f) : 1.0f - 0.5f * Pow2(10.0f - 20.0f * p);
    case ElasticEaseIn:
        return std::sin(kElastic * p) * Pow2(10.0f * q);
    case ElasticEaseOut:
        return std::sin(-kElastic * (p + 1.0f)) * Pow2(-10.0f * p) + 1.0f;
    case ElasticEaseInOut:
        return p < 0.5f ? 0.5f * std::sin(kElastic * 2.0f * p) * Pow2(10.0f * f)
                        : 0.5f * std::sin(-kElastic * (f + 1.0f)) * Pow2(-10.0f * f) + 1.0f;
    case BackEaseIn:
        return Back(p, kSixth);
    case BackEaseOut:
        return 1.0f - Back(1.0f - p, kSixth);
    case BackEaseInOut:
        // At p = 0.25 this gives 0.5 * -0.375 = -0.1875, and at p = 0.75 its mirror, 1.1875.
        return p < 0.5f ? 0.5f * Back(2.0f * p, 1.0f) : 0.5f * (1.0f - Back(1.0f - f, 1.0f)) + 0.5f;
    case BounceEaseIn:
        return 1.0f - Bounce(1.0f - p);
    case BounceEaseOut:
        return Bounce(p);
    case BounceEaseInOut:
        return p < 0.5f ? 0.5f * (1.0f - Bounce(1.0f - 2.0f * p)) : 0.5f * (Bounce(f) + 1.0f);
    case Linear:
        break;
    }
    return p;
}
}
