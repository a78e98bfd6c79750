#include "engine/src/engine/CMasterGain.h"

#include "engine/src/core/EngineConstants.h"
#include "engine/src/core/TimeCoefficient.h"

namespace Velmora::Processor
{
float CMasterGain::GlideCoefficient() noexcept
{
    return TimeCoefficient(40.0f, 44.1f);
}

void CMasterGain::Reset() noexcept
{
    mTarget = 0.0f;
    mGain = 0.0f;
    mCoefficient = GlideCoefficient();
}

void CMasterGain::Apply(float* left, float* right) noexcept
{
    float gain = mGain;
    for (int i = 0; i < kBlockFrames; ++i)
    {
        gain -= (gain - mTarget) * mCoefficient;
        left[i] *= gain;
        right[i] *= gain;
    }
    mGain = gain;
}
}
