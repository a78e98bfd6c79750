#include "engine/src/engine/CReferenceTone.h"

#include <cmath>
#include <numbers>

namespace Velmora::Processor
{
namespace
{
struct SineTable
{
    float mValues[CReferenceTone::kTableSize + 1];

    SineTable() noexcept
    {
        for (int i = 0; i < CReferenceTone::kTableSize; ++i)
            mValues[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / CReferenceTone::kTableSize));
        mValues[CReferenceTone::kTableSize] = mValues[0];
    }
};

const SineTable& Table() noexcept
{
    static const SineTable table;
    return table;
}
}

CReferenceTone::CReferenceTone() noexcept
{
    Table(); // built here, off the audio thread
}

float CReferenceTone::Sine(int i) noexcept
{
    return Table().mValues[i < 0 ? 0 : (i > kTableSize ? kTableSize : i)];
}

void CReferenceTone::Render(float* left, float* right, float period) noexcept
{
    if (!mOn)
        return;
    const float* sine = Table().mValues;
    constexpr float kSize = static_cast<float>(kTableSize);
    const float increment = period * kSize * kFrequency;
    for (int i = 0; i < kBlockFrames; ++i)
    {
        mPosition += increment;
        mPosition -= kSize * std::trunc(mPosition * 0.0001220703125f);
        // A negative or huge increment (no valid rate) must not index outside the table.
        if (!(mPosition >= 0.0f && mPosition < kSize))
            mPosition = 0.0f;
        const int j = static_cast<int>(mPosition);
        const float f = mPosition - static_cast<float>(j);
        const float s = kLevel * ((1.0f - f) * sine[j] + f * sine[j + 1]);
        left[i] += s;
        right[i] += s;
    }
}
}
