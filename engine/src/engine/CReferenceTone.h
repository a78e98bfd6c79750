#pragma once

#include "engine/src/core/EngineConstants.h"

namespace Velmora::Processor
{
// A 440 Hz tuning tone read from an 8,192-point sine table with linear interpolation, at a
// quarter of full scale. It adds to the output after the effects and before the master gain.
class CReferenceTone
{
public:
    static constexpr int kTableSize = 8192;
    static constexpr float kFrequency = 440.0f;
    static constexpr float kLevel = 0.25f;

    CReferenceTone() noexcept;

    void SetOn(bool on) noexcept { mOn = on; }
    bool IsOn() const noexcept { return mOn; }
    void ResetPosition() noexcept { mPosition = 0.0f; }
    float Position() const noexcept { return mPosition; }

    // Adds one block of the tone to both channels when on; period is the sample period in seconds.
    void Render(float* left, float* right, float period) noexcept;

    // Table entry i = sin(2 pi i / 8192) rounded to float; entry 8192 repeats entry 0.
    static float Sine(int i) noexcept;

private:
    float mPosition = 0.0f;
    bool mOn = false;
};
}
