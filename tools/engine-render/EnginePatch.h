#pragma once

namespace Velmora::Processor
{
class CSynthEngine;
}

// The fixed patch of both instruments, set through the engine's setters as a program would set
// them: a saw and a slightly detuned square through the ladder with an envelope filter sweep,
// and four waves on the pad through the second ladder with two loop envelopes. engine-render
// plays it with these defaults; the render golden test hashes a variant of its own numbers.
struct EnginePatch
{
    float mNoiseLevel = 0.0f;
    float mSquareWidth = 0.5f;
    double mLadderResonance = 1.2;
    float mAmpDecay = 300.0f; // milliseconds, as the envelope setters take them
    float mAmpRelease = 300.0f;
    float mSweepDecay = 400.0f;
    float mSweepRelease = 300.0f;
    float mPadX = 0.35f;
    float mPadY = 0.35f;
    double mSecondLadderResonance = 1.0;
    // Segment times 1 to 4 of the filter and amplitude loop envelopes.
    float mLoopSweepTimes[4] = {10.0f, 300.0f, 300.0f, 300.0f};
    float mLoopAmpTimes[4] = {5.0f, 100.0f, 200.0f, 300.0f};
    int mVoices = 8;
    float mMasterGain = 1.0f;
};

// Sets the patch up in a synth mode: 0 the first instrument, 1 the second, 2 both (oscillators A
// and B and wavetables 2 and 3 on the pad, the mix into both filters). The sample rate is set
// before, effects after.
void ApplyEnginePatch(Velmora::Processor::CSynthEngine& engine, const EnginePatch& patch, int mode);
