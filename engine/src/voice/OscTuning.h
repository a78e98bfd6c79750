#pragma once

namespace Velmora::Processor::OscTuning
{
// The voice's reference pitch: 261.62 Hz as a single-precision value (not 261.6256).
constexpr float kReferenceFrequency = 261.62f;

// Semitone ratio tables, 49 entries each: W[i] = 2^((i - 36) / 12) for the wavetable coarse
// tuning and A[i] = 2^((i - 24) / 12) for the analog coarse tuning outside voice mode 4.
constexpr int kCoarseTableSize = 49;
float WavetableRatio(int index) noexcept;
float AnalogRatio(int index) noexcept;

// The 64-step analog coarse table of voice mode 4 (steps to ratios over 0 .. +24 semitones;
// the top step is 3.99999).
constexpr int kCoarseSteps = 64;
float StepRatio(int step) noexcept;

// Coarse ratio of a 0-1 position. Indices out of range are clamped to the table.
float WavetableCoarse(float value) noexcept;
float AnalogCoarse(float value, int voiceMode) noexcept;

// Base frequency of an oscillator from its footage (0-5), coarse and fine ratios and the
// reference pitch. Footage 0 is the low-frequency range, whose outputs run at control rate.
float BaseFrequency(int footage, float coarse, float fine, float reference) noexcept;
constexpr bool IsLowFrequencyFootage(int footage) noexcept { return footage == 0; }
}
