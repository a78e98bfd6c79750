#pragma once

namespace Velmora::Processor
{
// Frequency ratios of whole semitones from -120 to +192, shared by the oscillators and the
// filters. Entry i stands for i - 120 semitones.
//
// Below unison the entries are 2^(s/12) rounded half-up to six decimals (entry 0 = 0.000977).
// From unison up they are powers of 1.059463, the semitone rounded to six decimals, so the upper
// range runs slightly flat of equal temperament: +120 semitones gives 1023.989, not 1024.
// Entries above +120 serve the filters' cutoff lookup only.
//
// The table is built at compile time and is read-only; lookups never allocate.
class SemitoneRatioTable
{
public:
    static constexpr int kSize = 313;
    static constexpr int kUnisonIndex = 120;
    static constexpr int kLowestSemitone = -120;
    static constexpr int kHighestSemitone = 192;

    static const float* Entries() noexcept;

    // The entry of a table index, the index clamped to [0, kSize - 1].
    static float Entry(int index) noexcept;

    // The oscillators' lookup of a pitch in semitones: above +120 the ratio of +120, below -120
    // that of -120 (a NaN counts as below). In between, with k = trunc(s) + 120 and
    // t = s + 120 - k, (1 - t) x entry k + t x entry k+1. Because trunc rounds towards zero, a
    // negative s that is not whole has a negative t and is extrapolated from entries k and k+1
    // (s = -0.5 gives 1.5 x entry 120 - 0.5 x entry 121).
    static float Ratio(float semitones) noexcept;

    // The same interpolation without the +-120 clamps, for callers with their own range rules.
    // s should lie in [-120, 192); outside it the index is held so that no read leaves the table.
    static float Interpolate(float semitones) noexcept;
};
}
