#pragma once

namespace Velmora::Processor
{
// A band-limited unit step, finely oversampled: mPhasesPerSample (P) entries per output sample.
// Index mCentre (H) is the nominal position of the step and index H + k*P lies k samples later.
// An oscillator corrects each discontinuity of its naive wave with 16 taps one sample apart.
//
// mRows holds the same values grouped by phase, so that those 16 taps are adjacent:
// mRows[r * mRowLength + q] = mValues[r + q*P] for r < P (0 past the end of mValues). P is a power
// of two, 1 << mPhaseShift.
//
// The four tables are read-only data generated at build time by engine/gen/StepTableGenerator.cpp.
struct StepTable
{
    const float* mValues;
    int mLength;
    int mCentre;
    int mPhasesPerSample;
    const float* mRows;
    int mRowLength;
    int mPhaseShift;
};

namespace StepTables
{
extern const StepTable T44s; // saw up to 44.1 kHz
extern const StepTable T44p; // pulse up to 44.1 kHz
extern const StepTable T48;  // saw and pulse above 44.1 kHz up to 48 kHz
extern const StepTable T96;  // saw and pulse above 48 kHz
}
}
