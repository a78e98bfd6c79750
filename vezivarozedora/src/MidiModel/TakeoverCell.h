#pragma once

#include "vezivarozedora/src/MidiModel/TakeoverMode.h"

#include <cstdint>

namespace Velmora::VeziVarozedOra
{
// The takeover state of one controller cell: the last controller value seen, the parameter
// value after it, and whether the controller has caught the parameter. Plain data with
// noexcept operations, so the audio thread can use it.
class TakeoverCell
{
public:
    // Closer than this, a controller catches its parameter at once.
    static constexpr float kCatchDistance = 1.0f / 128.0f;
    // Scale never moves a lagging parameter by less than this per message.
    static constexpr float kMinScaleStep = 1.0f / 64.0f;

    float lastIncoming = -1.0f;
    float lastOutput = -1.0f;
    int32_t caught = 0;

    void Reset() noexcept { *this = TakeoverCell{}; }
    bool IsReset() const noexcept { return lastIncoming == -1.0f && lastOutput == -1.0f && caught == 0; }

    // Hook, Scale, None, Knob and unknown modes: value is the parameter's current value in and
    // the value to set out; false means leave the parameter alone (value keeps its input).
    // Global and LegacyRelative are the caller's to resolve first.
    bool Apply(TakeoverMode mode, float incoming, float& value) noexcept;

    // A sign-and-magnitude relative byte (as incoming k/127) in the 64-centred form.
    static float ConvertLegacyRelative(float incoming) noexcept;
};
}
