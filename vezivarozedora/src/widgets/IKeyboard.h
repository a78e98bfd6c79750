#pragma once

namespace Velmora::VeziVarozedOra
{
// What the on-screen music keyboards share: a press turns into a velocity from where the
// pointer is inside the key, 1 at the top to 127 at the bottom.
class IKeyboard
{
public:
    virtual ~IKeyboard() = default;

    // trunc(clamp(y / height, 1/127, 1) x 127), so 1..127. Black keys may use another length
    // unless sameRuleForAllKeys.
    virtual int ComputeVelocity(bool isBlackKey, bool sameRuleForAllKeys, int y, int height);

    // The velocity of a press at the ratio y / length of a key, in single precision.
    static int VelocityFromRatio(float ratio);
    // C#, D#, F#, G# and A#; a negative note counts as white.
    static bool IsBlackNote(int note);

protected:
    IKeyboard() = default;
    IKeyboard(const IKeyboard&) = default;
    IKeyboard& operator=(const IKeyboard&) = default;
};
}
