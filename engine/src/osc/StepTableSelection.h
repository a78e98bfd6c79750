#pragma once

#include "engine/src/osc/StepTable.h"

namespace Velmora::Processor
{
// Which step tables an analog oscillator uses at a sample rate, and their geometry.
struct StepTableSelection
{
    int mPhasesPerSample; // P
    int mLength;          // N
    int mHalfLength;      // H
    int mTaps;            // N / P
    const StepTable* mSaw;
    const StepTable* mPulse;

    // Up to 44.1 kHz: T44s and T44p; up to 48 kHz: T48; above: T96.
    static StepTableSelection For(float sampleRate) noexcept;
};
}
