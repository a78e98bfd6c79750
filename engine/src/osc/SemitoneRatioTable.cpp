#include "engine/src/osc/SemitoneRatioTable.h"

#include <array>
#include <cmath>

namespace Velmora::Processor
{
namespace
{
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

constexpr std::array<float, SemitoneRatioTable::kSize> BuildTable()
{
    std::array<float, SemitoneRatioTable::kSize> table{};
    constexpr int u = SemitoneRatioTable::kUnisonIndex;
    for (int i = 0; i < u; ++i)
        table[i] = static_cast<float>(RoundToMicro(SemitonesDown(u - i)));
    for (int i = u; i < SemitoneRatioTable::kSize; ++i)
        table[i] = static_cast<float>(PowerOf(kRoundedSemitone, i - u));
    return table;
}

constexpr std::array<float, SemitoneRatioTable::kSize> kTable = BuildTable();

static_assert(kTable[SemitoneRatioTable::kUnisonIndex] == 1.0f);

inline float InterpolateAt(float s) noexcept
{
    int k = static_cast<int>(s) + SemitoneRatioTable::kUnisonIndex;
    if (k < 0)
        k = 0;
    else if (k > SemitoneRatioTable::kSize - 2)
        k = SemitoneRatioTable::kSize - 2;
    const float t = s + static_cast<float>(SemitoneRatioTable::kUnisonIndex) - static_cast<float>(k);
    return (1.0f - t) * kTable[k] + t * kTable[k + 1];
}
}

const float* SemitoneRatioTable::Entries() noexcept
{
    return kTable.data();
}

float SemitoneRatioTable::Entry(int index) noexcept
{
    if (index < 0)
        index = 0;
    else if (index >= kSize)
        index = kSize - 1;
    return kTable[index];
}

float SemitoneRatioTable::Ratio(float semitones) noexcept
{
    constexpr int u = kUnisonIndex;
    if (semitones > 120.0f)
        return kTable[u + 120];
    if (!(semitones >= -120.0f))
        return kTable[0];
    return InterpolateAt(semitones);
}

float SemitoneRatioTable::Interpolate(float semitones) noexcept
{
    if (!(semitones >= static_cast<float>(kLowestSemitone)))
        semitones = static_cast<float>(kLowestSemitone);
    else if (semitones > static_cast<float>(kHighestSemitone))
        semitones = static_cast<float>(kHighestSemitone);
    return InterpolateAt(semitones);
}
}
