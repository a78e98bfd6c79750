#pragma once

namespace Velmora::Processor
{
// One slow sine modulator of the chorus. It steps once per sample through a sine table and turns
// its value into a delay factor 4^(depth x value) through an exponential table, both read with
// linear interpolation. Every modulator reads the same two tables, built once per process.
class CChorusModulator
{
public:
    static constexpr int kTableSize = 8192;
    static constexpr int kTableMask = kTableSize - 1;
    // The exponential table spans 4^-1 .. 4^1 over entries 0 .. kExpSpan.
    static constexpr int kExpSpan = 8190;
    static constexpr float kExpHalf = 4095.0f;
    // Rates below this are raised to it, so a modulator always moves.
    static constexpr float kMinimumRate = 0.000001f;

    // Position 0, rate 0.1 Hz, value 0, for the given sample rate. May build the shared tables.
    void Init(float sampleRate) noexcept;

    // Follows a new sample rate; position and rate are kept.
    void SetSampleRate(float sampleRate) noexcept;

    // Rate in Hz, raised to kMinimumRate and kept below half the sample rate; a rate that is not
    // a number leaves the old one.
    void SetRate(float hz) noexcept;
    float Rate() const noexcept { return mRate; }

    // Advances one sample and returns the new value (-1 .. 1).
    float Step() noexcept;
    // Four modulators stepped count times side by side, each as Step and DelayFactor would:
    // values[m][i] and factors[m][i] = DelayFactor(depth[i]) after step i. Only modulators whose
    // advance flag is set keep their new position and value.
    static constexpr int kLanes = 4;
    static void StepLanes(CChorusModulator* const* modulators, const bool* advance, const float* depth, int count,
                          float* const* values, float* const* factors) noexcept;
    float Value() const noexcept { return mValue; }
    float Position() const noexcept { return mPosition; }

    // 4^(depth x value), read from the exponential table; depth 0 .. 1.
    float DelayFactor(float depth) const noexcept;

    // The tables, for tests: sine has kTableSize + 1 entries (the last repeats the first),
    // the exponential table kTableSize.
    static const float* SineTable() noexcept;
    static const float* ExpTable() noexcept;

private:
    float Increment() const noexcept { return static_cast<float>(kTableSize) * mRate / mSampleRate; }

    float mSampleRate = 44100.0f;
    float mPosition = 0.0f; // 0 <= position < kTableSize, in table entries
    float mRate = 0.1f;     // Hz
    float mValue = 0.0f;
    const float* mSine = nullptr;
    const float* mExp = nullptr;
};
}
