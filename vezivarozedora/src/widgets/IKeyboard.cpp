#include "vezivarozedora/src/widgets/IKeyboard.h"

#include <algorithm>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
int IKeyboard::ComputeVelocity(bool, bool, int y, int height)
{
    return VelocityFromRatio(static_cast<float>(y) / static_cast<float>(height));
}

int IKeyboard::VelocityFromRatio(float ratio)
{
    constexpr float kLowest = 1.0f / 127.0f;
    // A zero-height key gives NaN or infinity: the loudest and the softest ends.
    const float r = std::isnan(ratio) ? kLowest : std::clamp(ratio, kLowest, 1.0f);
    return static_cast<int>(r * 127.0f);
}

bool IKeyboard::IsBlackNote(int note)
{
    const int degree = note % 12;
    return degree >= 0 && ((0x54A >> degree) & 1) != 0;
}
}
