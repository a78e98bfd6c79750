#pragma once

namespace Velmora::VeziVarozedOra
{
// A logarithmic frequency axis: a position from 0 to 1 to a frequency. Users fill the four
// fields directly (the filter screens: 20, 20000, log10 20, 3 decades).
struct LogFrequencyScale
{
    float mMinFrequency = 20.0f;
    float mMaxFrequency = 20000.0f;
    float mLogMinFrequency = 1.30103f;
    float mDecades = 3.0f;

    // x is clamped to [0, 1] (NaN reads as 0); the result to the scale's frequency range.
    float Map(float x) const;
};
}
