#pragma once

#include "engine/src/core/EngineConstants.h"

#include <cmath>

namespace Velmora::Processor::BlockOps
{
// Whole-block helpers over kBlockFrames floats, written as plain loops the compiler vectorises.

inline void Clear(float* __restrict dst) noexcept
{
    for (int i = 0; i < kBlockFrames; ++i)
        dst[i] = 0.0f;
}

inline void Fill(float* __restrict dst, float value) noexcept
{
    for (int i = 0; i < kBlockFrames; ++i)
        dst[i] = value;
}

inline void Copy(float* __restrict dst, const float* __restrict src) noexcept
{
    for (int i = 0; i < kBlockFrames; ++i)
        dst[i] = src[i];
}

inline void Add(float* __restrict dst, const float* __restrict src) noexcept
{
    for (int i = 0; i < kBlockFrames; ++i)
        dst[i] += src[i];
}

inline void Scale(float* __restrict dst, const float* __restrict src, float gain) noexcept
{
    for (int i = 0; i < kBlockFrames; ++i)
        dst[i] = src[i] * gain;
}

inline void AddScaled(float* __restrict dst, const float* __restrict src, float gain) noexcept
{
    for (int i = 0; i < kBlockFrames; ++i)
        dst[i] += src[i] * gain;
}

// Values fed back from block to block are set to 0.0 below a module's threshold, so they never
// decay into denormal numbers.
inline float FlushTiny(float value, float threshold) noexcept
{
    return std::fabs(value) < threshold ? 0.0f : value;
}

inline double FlushTiny(double value, double threshold) noexcept
{
    return std::fabs(value) < threshold ? 0.0 : value;
}
}
