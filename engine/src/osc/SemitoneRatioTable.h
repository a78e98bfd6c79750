#pragma once

#include <array>
#include <cstddef>

namespace Velmora::Processor
{
namespace SemitoneRatioDetail
{
constexpr int kTableSize = 313;
constexpr int kTableUnison = 120;

// Compile-time arithmetic for the table: std::pow is not constexpr.

// 2^(1/12) to double precision, by Newton's method on y^12 = 2.
constexpr double TwelfthRootOfTwo()
{
    double y = 1.06;
    for (int i = 0; i < 8; ++i)
    {
        double y11 = 1.0;
        for (int k = 0; k < 11; ++k)
            y11 *= y;
        y = y - (y11 * y - 2.0) / (12.0 * y11);
    }
    return y;
}

constexpr double PowerOf(double base, int exponent)
{
    double result = 1.0;
    double square = base;
    for (unsigned e = static_cast<unsigned>(exponent); e != 0; e >>= 1)
    {
        if (e & 1u)
            result *= square;
        square *= square;
    }
    return result;
}

// 2^(-n/12) for n >= 0.
constexpr double SemitonesDown(int n)
{
    return PowerOf(0.5, n / 12) / PowerOf(TwelfthRootOfTwo(), n % 12);
}

// Rounded half-up to six decimals.
constexpr double RoundToMicro(double value)
{
    const double scaled = value * 1e6 + 0.5;
    return static_cast<double>(static_cast<long long>(scaled)) / 1e6;
}

constexpr double kRoundedSemitone = 1.059463;

constexpr std::array<float, kTableSize> BuildTable()
{
    std::array<float, kTableSize> table{};
    constexpr int u = kTableUnison;
    for (int i = 0; i < u; ++i)
        table[i] = static_cast<float>(RoundToMicro(SemitonesDown(u - i)));
    for (int i = u; i < kTableSize; ++i)
        table[i] = static_cast<float>(PowerOf(kRoundedSemitone, i - u));
    return table;
}

// One table for the whole program (an inline variable), built by the compiler.
inline constexpr std::array<float, kTableSize> kTable = BuildTable();
static_assert(kTable[kTableUnison] == 1.0f);
}

// Frequency ratios of whole semitones from -120 to +192, shared by the oscillators and the
// filters. Entry i stands for i - 120 semitones.
//
// Below unison the entries are 2^(s/12) rounded half-up to six decimals (entry 0 = 0.000977).
// From unison up they are powers of 1.059463, the semitone rounded to six decimals, so the upper
// range runs slightly flat of equal temperament: +120 semitones gives 1023.989, not 1024.
// Entries above +120 serve the filters' cutoff lookup only.
//
// The table is built at compile time and is read-only; lookups never allocate. The interpolating
// ones are inline: every oscillator and filter asks once or more per block.
class SemitoneRatioTable
{
public:
    static constexpr int kSize = SemitoneRatioDetail::kTableSize;
    static constexpr int kUnisonIndex = SemitoneRatioDetail::kTableUnison;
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
    static float Ratio(float semitones) noexcept
    {
        if (semitones > 120.0f)
            return SemitoneRatioDetail::kTable[kUnisonIndex + 120];
        if (!(semitones >= -120.0f))
            return SemitoneRatioDetail::kTable[0];
        return InterpolateAt(semitones);
    }

    // The same interpolation without the +-120 clamps, for callers with their own range rules.
    // s should lie in [-120, 192); outside it the index is held so that no read leaves the table.
    static float Interpolate(float semitones) noexcept
    {
        if (!(semitones >= static_cast<float>(kLowestSemitone)))
            semitones = static_cast<float>(kLowestSemitone);
        else if (semitones > static_cast<float>(kHighestSemitone))
            semitones = static_cast<float>(kHighestSemitone);
        return InterpolateAt(semitones);
    }

private:
    static float InterpolateAt(float s) noexcept
    {
        int k = static_cast<int>(s) + kUnisonIndex;
        if (k < 0)
            k = 0;
        else if (k > kSize - 2)
            k = kSize - 2;
        const float t = s + static_cast<float>(kUnisonIndex) - static_cast<float>(k);
        const auto& table = SemitoneRatioDetail::kTable;
        return (1.0f - t) * table[static_cast<std::size_t>(k)] + t * table[static_cast<std::size_t>(k) + 1];
    }
};
}
