#pragma once

namespace Velmora::VeziVarozedOra::PlayableSampleRates
{
// The rates the engine plays at, in Hz, both ends included. The shell refuses host rates outside
// them, and sample files recorded at other rates are refused when they are read.
constexpr double kMin = 8000.0;
constexpr double kMax = 384000.0;

constexpr bool Contains(double rate)
{
    return rate >= kMin && rate <= kMax;
}
}
