#include "engine/src/core/TimeCoefficient.h"

#include "engine/src/core/CSampleRate.h"
#include "engine/src/core/EngineConstants.h"

#include <cmath>

namespace Velmora::Processor
{
namespace
{
float Coefficient(double steps, float milliseconds, float samplesPerMs) noexcept
{
    const float samples = milliseconds * samplesPerMs;
    if (!(samples > 0.0f))
        return 1.0f;
    return static_cast<float>(1.0 - std::exp(-steps / static_cast<double>(samples)));
}
}

float TimeCoefficient(float milliseconds, float samplesPerMs) noexcept
{
    return Coefficient(1.0, milliseconds, samplesPerMs);
}

float TimeCoefficient(float milliseconds) noexcept
{
    return TimeCoefficient(milliseconds, CSampleRate::SamplesPerMs());
}

float BlockTimeCoefficient(float milliseconds, float samplesPerMs) noexcept
{
    return Coefficient(static_cast<double>(kBlockFrames), milliseconds, samplesPerMs);
}

float BlockTimeCoefficient(float milliseconds) noexcept
{
    return BlockTimeCoefficient(milliseconds, CSampleRate::SamplesPerMs());
}
}
