/*
 * Turns knob positions into frequency ratios, and ratios into an oscillator's base frequency. A
 * position is scaled and floored to a table index, the ratio readers clamp that index, and
 * BaseFrequency takes such a ratio as its coarse factor. The tables are the only shared state and
 * are constant once built.
 */
#include "engine/src/voice/OscTuning.h"

#include <algorithm>
#include <cmath>

namespace Velmora::Processor::OscTuning
{
namespace
{
constexpr double kSemitone = 1.0594630943592953;

struct Tables
{
    // Runs from 0.125 to 2 with ratio 1 at index 36; mAnalog runs from 0.25 to 4 with ratio 1 at
    // index 24.
    float mWavetable[kCoarseTableSize];
    float mAnalog[kCoarseTableSize];
    float mSteps[kCoarseSteps];

    Tables() noexcept
    {
        for (int i = 0; i < kCoarseTableSize; ++i)
        {
            mWavetable[i] = static_cast<float>(std::pow(kSemitone, i - 36));
            mAnalog[i] = static_cast<float>(std::pow(kSemitone, i - 24));
        }
        // Semitones per step: 64 knob steps spread over two octaves.
        constexpr int kStepSemitones[kCoarseSteps] = {
            0,  0,  1,  1,  1,  2,  2,  3,  3,  3,  4,  4,  4,  5,  5,  6,  6,  6,  7,  7,  7,  8,
            8,  9,  9,  9,  10, 10, 10, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 15, 15, 15, 16, 16,
            16, 17, 17, 18, 18, 18, 19, 19, 19, 20, 20, 21, 21, 21, 22, 22, 22, 23, 23, 24,
        };
        for (int i = 0; i < kCoarseSteps; ++i)
            mSteps[i] = static_cast<float>(std::exp2(kStepSemitones[i] / 12.0));
        // Has to follow the loop, which writes 2^(24 / 12) = 4 into this entry.
        mSteps[kCoarseSteps - 1] = 3.99999f;
    }
};

// Built once per process on first use (thread-safe static), never on the audio path after that.
const Tables& SharedTables() noexcept
{
    static const Tables tables;
    return tables;
}

int ClampIndex(int index, int size) noexcept
{
    return std::clamp(index, 0, size - 1);
}

// floor for the positions the tables are indexed with; NaN lands on index 0.
int FloorIndex(float x) noexcept
{
    if (!(x > 0.0f))
        return 0;
    // Converting a float too large for int is undefined, so huge values and infinity stop here;
    // ClampIndex then brings them to the last entry.
    if (x >= 1.0e6f)
        return 1000000;
    return static_cast<int>(std::floor(x));
}
}

float WavetableRatio(int index) noexcept
{
    return SharedTables().mWavetable[ClampIndex(index, kCoarseTableSize)];
}

float AnalogRatio(int index) noexcept
{
    return SharedTables().mAnalog[ClampIndex(index, kCoarseTableSize)];
}

float StepRatio(int step) noexcept
{
    return SharedTables().mSteps[ClampIndex(step, kCoarseSteps)];
}

float WavetableCoarse(float value) noexcept
{
    // Position 0.75 gives index 36 and ratio 1; position 1 gives the last index, 48, and ratio 2.
    return WavetableRatio(FloorIndex(48.0f * value));
}

float AnalogCoarse(float value, int voiceMode) noexcept
{
    if (voiceMode != 4)
        return AnalogRatio(FloorIndex(48.0f * value));
    // Upper half of the knob: 0 .. +24 semitones; lower half: the same steps two octaves down.
    constexpr float kMiddle = 0.503937f; // 64 / 127
    // Slightly above 127, so that a lower-half position k / 127 isn't rounded to just under k and
    // floored one step too low.
    constexpr float kSteps = 127.00009f;
    if (value >= kMiddle)
        return StepRatio(FloorIndex((value - kMiddle) * kSteps));
    // Just below kMiddle the product can reach 64, which StepRatio clamps to 63: 3.99999 x 0.25
    // stays just under the upper half's first ratio, 1.
    return StepRatio(FloorIndex(value * kSteps)) * 0.25f;
}

float BaseFrequency(int footage, float coarse, float fine, float reference) noexcept
{
    switch (footage)
    {
    case 0:
        // Linear with an offset and independent of the reference: coarse 0.25 and fine 1 give
        // about 0.068.
        return coarse * 7.718f * fine - 1.8616f;
    case 1:
        return fine * reference * (coarse * 0.25f);
    case 2:
        return fine * reference * (coarse * 0.5f);
    case 4:
        return fine * reference * 2.0f * coarse;
    case 5:
        return fine * reference * (coarse * 4.0f);
    // Footage 3 lands here, as does a value outside 0-5: the reference is neither halved nor
    // doubled.
    default:
        return fine * reference * coarse;
    }
}
}
