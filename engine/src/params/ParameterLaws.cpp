/*
 * Turns normalised parameter positions into engine units and, for stepped parameters, into step
 * indices and back. The functions read only their arguments and constants and keep no state, so
 * calls may come in any order. Positions mostly pass through Unit or a PointTable, which keeps NaN
 * and out-of-range input inside the law; FineTuneRatio and StepPosition use their argument as
 * given.
 */
#include "engine/src/params/ParameterLaws.h"

#include <cmath>

namespace Velmora::Processor::ParameterLaws
{
namespace
{
// Position as a value inside 0 .. 1; anything that is not a number counts as 0.
float Unit(float x) noexcept
{
    if (!(x >= 0.0f))
        return 0.0f;
    return x > 1.0f ? 1.0f : x;
}

constexpr float kSemitoneFraction = 0.059463095f; // 2^(1/12) - 1
constexpr float kSemitoneBase = 1.0594631f;
constexpr double kCutoffBottomHz = 8.3; // the product is formed in double, as the value text's
constexpr double kVsCutoffBottomHz = 15.38;
constexpr double kVsCutoffStep = 1.084;
constexpr float kWaveStep = 0.010526316f; // 1/95
constexpr float kLfoRateFloorHz = 0.00001f;
}

int EnvelopeAmountPercent(float x) noexcept
{
    if (x >= 1.0f)
        return 100;
    if (!(x >= 0.0f))
        return 0;
    return static_cast<int>(EnvAmountTable(x));
}

int TempoDivisionIndex(float x) noexcept
{
    static constexpr int kDivisions[16] = {-8, -7, -6, -5, -4, -3, -2, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    int zone = static_cast<int>(16.0f * Unit(x));
    // Position 1 scales to 16, one past the table, and joins the last zone; 0.5 gives zone 8,
    // division 2.
    if (zone > 15)
        zone = 15;
    return kDivisions[zone];
}

int StepIndex(int steps, float x) noexcept
{
    if (steps < 2)
        return 0;
    const int last = steps - 1;
    // The clamp keeps the index of a hostile value inside its table.
    const int step = static_cast<int>(static_cast<float>(last) * Unit(x) + 0.5f);
    return step < 0 ? 0 : step > last ? last : step;
}

float StepPosition(int steps, float step) noexcept
{
    // Each factor is 1 / (steps - 1), the inverse of StepIndex: step 3 of 7 gives 0.5. A count
    // without a case returns the step unscaled.
    switch (steps)
    {
    case 2: return step;
    case 3: return step * 0.5f;
    case 4: return step * 0.33333334f;
    case 5: return step * 0.25f;
    case 7: return step * 0.16666667f;
    case 8: return step * 0.14285715f;
    case 10: return step * 0.11111111f;
    default: return step;
    }
}

float FineTuneRatio(float x) noexcept
{
    return 1.0f + kSemitoneFraction * x;
}

float CutoffHz(float coarse, float fine) noexcept
{
    // Truncation moves coarse in whole semitones and fine spans the next one: coarse 0.5, fine 0
    // gives 60 semitones, about 8.3 * 32 = 265.6 Hz.
    const int semitones = static_cast<int>(120.0f * Unit(coarse));
    const float base = static_cast<float>(std::pow(static_cast<double>(kSemitoneBase), semitones) * kCutoffBottomHz);
    return base * FineTuneRatio(Unit(fine));
}

float VsCutoffHz(float x) noexcept
{
    const int steps = static_cast<int>(100.0f * Unit(x));
    return static_cast<float>(kVsCutoffBottomHz * std::pow(kVsCutoffStep, steps));
}

float KeyTrackAmount(float x) noexcept
{
    return KeyTrackTable(x);
}

float WavePosition(float x) noexcept
{
    return std::roundf(95.0f * Unit(x)) * kWaveStep;
}

float LfoRateHz(float x) noexcept
{
    // The table's first point halves to 0.000005, so position 0 is lifted to the floor.
    const float rate = 0.5f * LfoRateTable(x);
    return rate < kLfoRateFloorHz ? kLfoRateFloorHz : rate;
}

float TuneFactor(float x) noexcept
{
    const float y = 63.0f * Unit(x);
    if (y < 2.0f)
        return 0.002958f * y + 0.97f;
    if (y < 21.0f)
        return 0.001127f * y + 0.974f;
    if (y < 42.0f)
        return 0.0002958f * y + 0.99f;
    if (y < 61.0f)
        return 0.001158f * y + 0.954f;
    return 0.002958f * y + 0.846f;
}

float PitchBendSemitones(float x) noexcept
{
    // The 0.1 keeps a product rounded just under a whole number from losing a semitone; 0.5 gives
    // trunc(5.6) + 1 = 6.
    return static_cast<float>(static_cast<int>(11.0f * Unit(x) + 0.1f) + 1);
}

int VoiceCountForStep(int step) noexcept
{
    static constexpr int kVoices[10] = {1, 2, 3, 4, 5, 6, 7, 8, 16, 32};
    return kVoices[step < 0 ? 0 : step > 9 ? 9 : step];
}

int PlayModeForStep(int step) noexcept
{
    static constexpr int kModes[4] = {1, 0, 3, 4};
    return step >= 0 && step < 4 ? kModes[step] : 5;
}
}
