#pragma once

#include <string>

namespace Velmora::VeziVarozedOra
{
// Easing curves of animations and animated layouts, numbered in the order of the easing names
// of GuiKeywords.
enum EasingType : int
{
    Linear = 0,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    SineEaseIn, SineEaseOut, SineEaseInOut,
    CircularEaseIn, CircularEaseOut, CircularEaseInOut,
    ExponentialEaseIn, ExponentialEaseOut, ExponentialEaseInOut,
    ElasticEaseIn, ElasticEaseOut, ElasticEaseInOut,
    BackEaseIn, BackEaseOut, BackEaseInOut,
    BounceEaseIn, BounceEaseOut, BounceEaseInOut,
};

// The curve of that exact name; any other name (empty included) is Linear.
EasingType ParseEasingType(const std::string& name);

// p through the curve, in single precision; p is not clamped and elastic and back curves leave
// 0..1 on the way. A type outside 1..30 returns p.
float ApplyEasing(float p, EasingType type);
}
