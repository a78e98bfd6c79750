/*
 * Picks the saw and pulse step tables for a sample rate by ascending limits.
 */
#include "engine/src/osc/StepTableSelection.h"

namespace Velmora::Processor
{
namespace
{
StepTableSelection Select(const StepTable& saw, const StepTable& pulse) noexcept
{
    // The geometry is read from saw alone, so it describes pulse only if both match.
    return {saw.mPhasesPerSample, saw.mLength, saw.mCentre, saw.mLength / saw.mPhasesPerSample, &saw, &pulse};
}
}

StepTableSelection StepTableSelection::For(float sampleRate) noexcept
{
    if (sampleRate <= 44100.0f)
        return Select(StepTables::T44s, StepTables::T44p);
    if (sampleRate <= 48000.0f)
        return Select(StepTables::T48, StepTables::T48);
    return Select(StepTables::T96, StepTables::T96);
}
}
