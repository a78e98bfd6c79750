#pragma once

#include "vezivarozedora/src/MidiModel/TakeoverMode.h"

#include <cstdint>

namespace Velmora::VeziVarozedOra
{
// What drives one controller cell once the controller and the user configuration have been
// weighed: the parameter (-1 for none), the range the controller sweeps, relative or absolute,
// and the takeover mode.
struct MidiAssignment
{
    int32_t paramId = -1;
    float min = 0.0f;
    float max = 1.0f;
    bool relative = false;
    TakeoverMode takeover = TakeoverMode::None;

    bool IsAssigned() const { return paramId != -1; }
    bool operator==(const MidiAssignment&) const = default;
};
}
