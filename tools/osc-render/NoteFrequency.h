#pragma once

#include <cmath>

// Equal temperament with A4 (MIDI note 69) at 440 Hz.
inline double NoteFrequency(int note)
{
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}
