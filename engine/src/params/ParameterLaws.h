#pragma once

#include "engine/src/params/PointTable.h"

#include <cstdint>

namespace Velmora::Processor::ParameterLaws
{
// The conversions from a normalised parameter position (0 .. 1) to engine units, shared by the
// parameter dispatch and the value texts so a displayed value is the one the engine uses.
// Arguments outside 0 .. 1 (and values that are not numbers) never leave a table.

inline constexpr PointTable<11> PulseWidthTable{{0.99f, 0.897f, 0.8f, 0.74f, 0.616f, 0.5f, 0.364f, 0.248f, 0.12f, 0.071f, 0.0f}};
inline constexpr PointTable<11> ResonanceTable{{0.0f, 0.3f, 0.7f, 1.0f, 2.0f, 2.6f, 3.7f, 3.95f, 4.025f, 4.15f, 4.15f}};
inline constexpr PointTable<11> VsResonanceTable{{0.0f, 0.3f, 0.7f, 1.0f, 2.0f, 2.7f, 3.5f, 4.01f, 4.03f, 4.05f, 4.07f}};
inline constexpr PointTable<11> EnvAttackTimeTable{{1.5f, 2.0f, 3.0f, 8.0f, 34.0f, 92.0f, 218.0f, 870.0f, 1300.0f, 5014.0f, 7400.0f}};
inline constexpr PointTable<11> EnvDecayTimeTable{{0.5f, 1.0f, 2.0f, 10.0f, 50.0f, 220.0f, 603.0f, 1700.0f, 4390.0f, 9950.0f, 11000.0f}};
inline constexpr PointTable<11> EnvReleaseTimeTable{{0.5f, 0.7f, 1.5f, 10.0f, 50.0f, 352.0f, 660.0f, 1820.0f, 4390.0f, 8950.0f, 11000.0f}};
inline constexpr PointTable<6> KeyTrackTable{{0.0f, 3.0f, 7.0f, 12.0f, 24.0f, 48.0f}};
inline constexpr PointTable<21> LoopEnvTimeTable{{11.0f, 22.0f, 53.0f, 98.0f, 153.0f, 231.0f, 334.0f, 488.0f, 713.0f,
                                                  1038.0f, 1524.0f, 1992.0f, 3129.0f, 3700.0f, 6017.0f, 7900.0f,
                                                  11931.0f, 15200.0f, 21340.0f, 27435.0f, 40000.0f}};
inline constexpr PointTable<10> MixerEnvTimeTable{{0.0f, 57.0f, 170.0f, 348.0f, 779.0f, 1557.0f, 3720.0f, 11584.0f, 22395.0f, 40525.0f}};
inline constexpr PointTable<11> LfoRateTable{{0.00001f, 0.0125f, 0.02f, 0.0833f, 0.384f, 1.0f, 1.8f, 3.84f, 10.0f, 25.0f, 31.5f}};
inline constexpr PointTable<11> ChorusRateTable{{0.0001f, 0.01f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 1.0f}};
inline constexpr PointTable<11> ChorusDepthTable{{0.0001f, 0.001f, 0.01f, 0.02f, 0.05f, 0.07f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f}};
inline constexpr PointTable<11> DelayTimeTable{{0.0f, 10.0f, 20.0f, 50.0f, 100.0f, 200.0f, 500.0f, 700.0f, 1000.0f, 2000.0f, 3000.0f}};
inline constexpr PointTable<6> PortamentoTimeTable{{0.0f, 2.0f, 20.0f, 100.0f, 500.0f, 2000.0f}};
inline constexpr PointTable<5> VolumeTable{{0.0f, 0.25f, 0.5f, 1.0f, 3.0f}};
inline constexpr PointTable<11> EnvAmountTable{{0.3f, 9.0f, 18.01f, 27.0f, 39.0f, 48.0f, 58.0f, 70.0f, 80.0f, 90.0f, 100.0f}};

// Entry rule for values from outside and for stored positions read back: not a number is 0,
// anything else is clamped to 0 .. 1.
inline float UnitValue(float x) noexcept
{
    if (!(x >= 0.0f))
        return 0.0f;
    return x > 1.0f ? 1.0f : x;
}

// Filter envelope amount as a whole percentage 0-100.
int EnvelopeAmountPercent(float x) noexcept;

// Signed tempo division of a synchronised rate or time: 16 equal zones giving -8 .. -2, then
// 1 .. 9 (-1 and 0 never occur). Negative n means 1/n beat, positive n beats.
int TempoDivisionIndex(float x) noexcept;

// Step index trunc((steps - 1) x + 0.5) of a discrete parameter of `steps` steps, kept within
// 0 .. steps - 1.
int StepIndex(int steps, float x) noexcept;
// The normalised position that gives a step back (the engine's own single-precision factors).
float StepPosition(int steps, float step) noexcept;

// 1 + 0.059463095 x: 0 to +1 semitone.
float FineTuneRatio(float x) noexcept;
// First instrument's cutoff in Hz from the stored coarse and fine positions (8.3 Hz .. ~9 kHz).
float CutoffHz(float coarse, float fine) noexcept;
// Second instrument's cutoff in Hz (15.38 Hz .. ~49 kHz).
float VsCutoffHz(float x) noexcept;
// Route amount of the key tracking of filter 0 (48 = full tracking).
float KeyTrackAmount(float x) noexcept;
// Wave position of a wavetable oscillator: one of 96 waves, as a position 0 .. 1.
float WavePosition(float x) noexcept;
// Free rate of an LFO in Hz (0.00001 .. 15.75).
float LfoRateHz(float x) noexcept;
// Master tuning ratio 0.97 .. 1.032354.
float TuneFactor(float x) noexcept;
// Pitch-bend range in semitones, 1 .. 12.
float PitchBendSemitones(float x) noexcept;
// Voices in use for a NBR_VOICES step.
int VoiceCountForStep(int step) noexcept;
// Note-tracker play mode for a MODE_JEUX step.
int PlayModeForStep(int step) noexcept;
}
