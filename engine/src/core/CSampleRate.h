#pragma once

namespace Velmora::Processor
{
// The sample-rate values shared by every engine of the library (one set per process).
//
// They start at 44,100 Hz and change only through Set, which only a processor's set-up of
// processing calls: constructing or initialising an engine or a module reads them and never
// resets them, so a processor being built cannot change what running processors use. The last
// processor set up decides for all. Modules cache what they derive from these values when they
// are initialised or told that the rate changed.
//
// The values are plain shared words (relaxed atomics, no lock); one set-up racing with another
// processor's render may be seen half-way, as with any library-wide rate.
class CSampleRate
{
public:
    static constexpr float kDefaultRate = 44100.0f;

    struct Values
    {
        float mRate;         // Hz
        float mSamplesPerMs; // rate x 0.001
        float mPeriod;       // 1 / rate
        float mRateOver32k;  // rate x 0.00003125
    };

    // The four values for a rate; a rate that is not a positive finite number counts as 44,100.
    static Values Compute(float hz) noexcept;

    static void Set(float hz) noexcept;
    static Values Get() noexcept;

    static float Rate() noexcept;
    static float SamplesPerMs() noexcept;
    static float Period() noexcept;
    static float RateOver32k() noexcept;
};
}
