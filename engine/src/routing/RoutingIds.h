#pragma once

#include <cstdint>

namespace Velmora::Processor
{
// The numbers by which the parameter setters wire modules together. An output id names a signal
// a module publishes, an input id names a place that can read one. Ids not listed here acquire or
// accept nothing.
namespace OutputId
{
// Analog oscillator A (0-5) and B (6-11): sine, saw, triangle, pulse, mix, sync.
constexpr int kOscASine = 0;
constexpr int kOscAMix = 4;
constexpr int kOscASync = 5;
constexpr int kOscBSine = 6;
constexpr int kOscBMix = 10;
constexpr int kOscBSync = 11;
constexpr int kOscBMod = 12;
// Analog oscillators 2-8 (numbers 3-9 inside the voice): six outputs each from 13.
constexpr int kOscExtraFirst = 13;
constexpr int kOscOutputsEach = 6;
constexpr int kWave0 = 55; // wavetable oscillators 0-3: 55-58
constexpr int kFilter0 = 59;
constexpr int kFilter1 = 60;
constexpr int kAdsr0 = 62; // ADSR envelopes 0-5: 62-67
constexpr int kAdsr1 = 63;
constexpr int kLoopEnv0 = 70;
constexpr int kLoopEnv1 = 71;
constexpr int kAmp0 = 72;
constexpr int kAmp1 = 73;
constexpr int kPanRight = 74;
constexpr int kPanLeft = 75;
constexpr int kVoiceNoise = 78;
// Reached through the engine core: global modules and the performance state.
constexpr int kLfo0 = 95;
constexpr int kLfo1 = 96;
constexpr int kLfo2 = 97;
constexpr int kNoise = 98;
constexpr int kNoiseSecond = 99;
constexpr int kKeyPitch = 100;
constexpr int kGate = 102;
constexpr int kVelocity = 104;
constexpr int kKeyPressure = 105;
constexpr int kModWheel = 106;
constexpr int kPitchWheel = 107;
constexpr int kMixer = 111;

constexpr int kLimit = 112; // ids 0 .. kLimit - 1
constexpr int kGlobalFirst = 95;
constexpr int kGlobalLast = 107;
}

namespace InputId
{
constexpr int kOscAPitch = 0;
constexpr int kOscAWidth = 1;
constexpr int kOscASync = 2;
constexpr int kOscALevel = 3;
constexpr int kOscBPitch = 4;
constexpr int kOscBWidth = 5;
constexpr int kOscBSync = 6;
constexpr int kOscBLevel = 7;
constexpr int kOsc2Pitch = 8;
constexpr int kOsc2Width = 9;
constexpr int kWavePitch0 = 29;    // 29 + 2k for wavetable oscillator k
constexpr int kWavePosition0 = 30; // 30 + 2k
constexpr int kFilter0Input = 37;
constexpr int kFilter0Cutoff = 38;
constexpr int kFilter0Resonance = 39;
constexpr int kFilter1Input = 40;
constexpr int kFilter1Cutoff = 41;
constexpr int kFilter1Resonance = 42;
constexpr int kAdsr0Gate = 46;
constexpr int kAdsr0Mod = 47; // 47-50
constexpr int kAdsr1Gate = 51;
constexpr int kAdsr1Mod = 52; // 52-55
constexpr int kLoopEnv0Gate = 86;
constexpr int kLoopEnv0Mod = 87;
constexpr int kLoopEnv1Gate = 88;
constexpr int kLoopEnv1Mod = 89;
constexpr int kAmp0Input1 = 90;
constexpr int kAmp0Input2 = 91;
constexpr int kAmp0Gain = 92;
constexpr int kAmp1Input1 = 94;
constexpr int kAmp1Input2 = 95;
constexpr int kAmp1Gain = 96;
constexpr int kPanInput = 97;
constexpr int kPanMod = 98;
constexpr int kMixerSource1 = 111; // 111-114
constexpr int kMixerGate = 115;
constexpr int kMixerDiagonal = 116;
constexpr int kMixerCross = 117;

constexpr int kVoiceLimit = 118; // voice inputs are 0 .. kVoiceLimit - 1

// Inputs of the engine's global modules, with one list per voice (CSynthCore::ConnectGlobalInput).
constexpr int kLfo1Amplitude = 119;
constexpr int kLfo1Rate = 120;
constexpr int kLfo2Amplitude = 121;
constexpr int kLfo2Rate = 122;
constexpr int kNoiseLevel = 123;
constexpr int kGlobalFirst = 119;
constexpr int kGlobalLast = 123;
}

// Source ids: the route an entry was made by. Default routes use the output id itself.
namespace SourceId
{
constexpr std::int32_t kNone = -1;
constexpr std::int32_t kMatrixOffset = 112; // matrix entries: output id + 112
constexpr std::int32_t kPolyModEnvelope = 2415;
constexpr std::int32_t kPolyModOscB = 2364;
constexpr std::int32_t kWheelModLfo = OutputId::kLfo0;
constexpr std::int32_t kWheelModNoise = OutputId::kNoiseSecond;
}
}
