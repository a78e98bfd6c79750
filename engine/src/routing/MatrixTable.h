#pragma once

#include "engine/src/routing/RoutingIds.h"

namespace Velmora::Processor::Matrix
{
// The modulation matrix: 11 lines, each with a fixed source and a mask of 24 destination bits.
// A connected bit routes the line's source into the bit's input with source id
// output id + SourceId::kMatrixOffset and amount (line amount x the line-and-bit scale).
constexpr int kLines = 11;
constexpr int kBits = 24;

// The source output of each line (line index 0-10).
constexpr int kLineSource[kLines] = {
    OutputId::kLfo1,        OutputId::kLfo2,     OutputId::kKeyPressure, OutputId::kVelocity,
    OutputId::kKeyPitch,    OutputId::kLoopEnv0, OutputId::kLoopEnv1,    OutputId::kModWheel,
    OutputId::kLfo0,        OutputId::kAdsr1,    OutputId::kAdsr0,
};

struct Destination
{
    int mInput;         // input id
    float mScale;       // scale of the amount
    float mLoopScale;   // scale for the two loop-envelope lines
};

constexpr Destination kDestinations[kBits] = {
    {InputId::kWavePitch0, 7.0f, 24.0f},
    {InputId::kWavePitch0 + 2, 7.0f, 24.0f},
    {InputId::kWavePitch0 + 4, 7.0f, 24.0f},
    {InputId::kWavePitch0 + 6, 7.0f, 24.0f},
    {InputId::kMixerDiagonal, 1.0f, 1.0f},
    {InputId::kMixerCross, 1.0f, 1.0f},
    {InputId::kFilter1Cutoff, 48.0f, 48.0f},
    {InputId::kLoopEnv0Mod, 1.0f, 1.0f},
    {InputId::kLfo1Rate, 1.0f, 1.0f},
    {InputId::kLfo1Amplitude, 1.0f, 1.0f},
    {InputId::kLfo2Rate, 1.0f, 1.0f},
    {InputId::kLfo2Amplitude, 1.0f, 1.0f},
    {InputId::kAmp1Gain, 1.0f, 1.0f},
    {InputId::kLoopEnv1Mod, 1.0f, 1.0f},
    {InputId::kPanMod, 1.0f, 1.0f},
    {InputId::kOscAPitch, 12.0f, 24.0f},
    {InputId::kOscBPitch, 12.0f, 24.0f},
    {InputId::kOscALevel, 1.0f, 1.0f},
    {InputId::kOscBLevel, 1.0f, 1.0f},
    {InputId::kOscAWidth, 1.0f, 1.0f},
    {InputId::kOscBWidth, 1.0f, 1.0f},
    {InputId::kNoiseLevel, 1.0f, 1.0f},
    {InputId::kFilter0Cutoff, 48.0f, 48.0f},
    {InputId::kAmp0Gain, 1.0f, 1.0f},
};

// Lines 6 and 7 (indices 5, 6: the loop envelopes) use the second scale.
constexpr float Scale(int line, int bit) noexcept
{
    const Destination& d = kDestinations[bit];
    return line == 5 || line == 6 ? d.mLoopScale : d.mScale;
}

constexpr bool IsGlobalInput(int input) noexcept
{
    return input >= InputId::kGlobalFirst && input <= InputId::kGlobalLast;
}

// How many lines and bits take effect in a synth mode: none in mode 0, lines 1-8 and bits 0-14 in
// mode 1 (the second instrument alone), everything in mode 2.
constexpr int LineLimit(int synthMode) noexcept
{
    return synthMode == 1 ? 8 : synthMode == 2 ? kLines : 0;
}

constexpr int BitLimit(int synthMode) noexcept
{
    return synthMode == 1 ? 15 : synthMode == 2 ? kBits : 0;
}
}
