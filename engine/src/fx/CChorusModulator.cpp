#include "engine/src/fx/CChorusModulator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Velmora::Processor
{
namespace
{
struct ChorusTables
{
    float mSine[CChorusModulator::kTableSize + 1];
    float mExp[CChorusModulator::kTableSize];

    ChorusTables() noexcept
    {
        constexpr int n = CChorusModulator::kTableSize;
        for (int i = 0; i < n; ++i)
            mSine[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / n));
        mSine[n] = mSine[0];
        constexpr double span = CChorusModulator::kExpSpan;
        for (int i = 0; i < n; ++i)
            mExp[i] = static_cast<float>(std::pow(4.0, (2.0 * i - span) / span));
    }
};

const ChorusTables& Tables() noexcept
{
    static const ChorusTables tables;
    return tables;
}
}

const float* CChorusModulator::SineTable() noexcept { return Tables().mSine; }
const float* CChorusModulator::ExpTable() noexcept { return Tables().mExp; }

void CChorusModulator::Init(float sampleRate) noexcept
{
    mSine = SineTable();
    mExp = ExpTable();
    mPosition = 0.0f;
    mRate = 0.1f;
    mValue = 0.0f;
    SetSampleRate(sampleRate);
}

void CChorusModulator::SetSampleRate(float sampleRate) noexcept
{
    if (sampleRate > 0.0f && std::isfinite(sampleRate))
        mSampleRate = sampleRate;
    mRate = std::min(mRate, 0.5f * mSampleRate);
}

void CChorusModulator::SetRate(float hz) noexcept
{
    if (std::isnan(hz))
        return;
    mRate = std::clamp(hz, kMinimumRate, 0.5f * mSampleRate);
}

float CChorusModulator::Advance(float& position, float increment) const noexcept
{
    position += increment;
    while (position > static_cast<float>(kTableMask))
        position -= static_cast<float>(kTableSize);
    // A position just past kTableMask wraps to slightly below zero; truncation keeps the read at
    // entry 0, where the linear read extends the first segment backwards.
    const int j = std::clamp(static_cast<int>(position), 0, kTableMask);
    const float f = position - static_cast<float>(j);
    return mSine[j] + f * (mSine[j + 1] - mSine[j]);
}

float CChorusModulator::FactorOf(float value, float depth) const noexcept
{
    const float a = value * depth * kExpHalf + kExpHalf;
    const float whole = std::trunc(a);
    const int j = std::clamp(static_cast<int>(whole), 0, kExpSpan);
    const float f = a - whole;
    return mExp[j] + f * (mExp[j + 1] - mExp[j]);
}

float CChorusModulator::Step() noexcept
{
    mValue = Advance(mPosition, Increment());
    return mValue;
}

void CChorusModulator::Steps(float* values, int count) noexcept
{
    // Position and increment in locals: the stores to values could otherwise alias the members.
    const float increment = Increment();
    float position = mPosition;
    for (int i = 0; i < count; ++i)
        values[i] = Advance(position, increment);
    mPosition = position;
    if (count > 0)
        mValue = values[count - 1];
}

void CChorusModulator::StepFactors(const float* depth, float* factors, int count) noexcept
{
    const float increment = Increment();
    float position = mPosition;
    float value = mValue;
    for (int i = 0; i < count; ++i)
    {
        value = Advance(position, increment);
        factors[i] = FactorOf(value, depth[i]);
    }
    mPosition = position;
    mValue = value;
}

float CChorusModulator::DelayFactor(float depth) const noexcept
{
    return FactorOf(mValue, depth);
}
}
