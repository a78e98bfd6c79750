#pragma once

namespace Velmora::Processor
{
// The output gain. It glides towards its target sample by sample, 40 ms at 44.1 kHz whatever the
// rate in use (the glide is not rescaled when the rate changes), so level changes never step.
class CMasterGain
{
public:
    // 1 - exp(-1 / (40 x 44.1)).
    static float GlideCoefficient() noexcept;

    void Reset() noexcept;
    void SetTarget(float target) noexcept { mTarget = target; }
    float Target() const noexcept { return mTarget; }
    float Gain() const noexcept { return mGain; }

    // Scales one block of both channels in place.
    void Apply(float* left, float* right) noexcept;

private:
    float mTarget = 0.0f;
    float mGain = 0.0f;
    float mCoefficient = GlideCoefficient();
};
}
