#pragma once

namespace Velmora::Processor
{
// The 128 single-cycle waves of 128 samples read by the wavetable oscillators and shown by the
// editor, values in [-1, 1].
//
// Wave positions reach waves 0-95. Wave 0 is a cosine, wave 1 a ramp from 0 that jumps to -1
// half-way, wave 2 a square; waves 3-93 are designed timbres (harmonic series, formants,
// bell-like, pulses, digital and noisy waves), each normalised to a peak of 1 and free of DC;
// wave 94 is silent; wave 95 is played as live noise and holds a copy of wave 54 (a noise cycle)
// for display; waves 96-127 repeat waves 0-31.
//
// The data are read-only, generated at build time by engine/gen/WaveTableGenerator.cpp, which
// also gives the one-line description of every wave.
class WaveTable
{
public:
    static constexpr int kWaveCount = 128;
    static constexpr int kWaveLength = 128;
    static constexpr int kWaveBytes = kWaveLength * 4;
    static constexpr int kReachableWaves = 96; // positions select waves 0-95
    static constexpr int kSilentWave = 94;
    static constexpr int kNoiseWave = 95;        // live noise when played
    static constexpr int kNoiseDisplayWave = 54; // what wave 95 holds
    static constexpr int kRepeatStart = 96;      // waves 96-127 repeat waves 0-31

    // The samples of a wave; the index is limited to 0-127.
    static const float* Wave(int index) noexcept;
    // One line saying what the wave is.
    static const char* Description(int index) noexcept;

private:
    static int Limit(int index) noexcept;

    alignas(16) static const float sData[kWaveCount][kWaveLength];
    static const char* const sDescriptions[kWaveCount];
};
}
