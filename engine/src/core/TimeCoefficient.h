#pragma once

namespace Velmora::Processor
{
// The engine's time-to-coefficient law. A value following a target moves as
// value += (target - value) x c, with c = 1 - exp(-1 / (t x k)) per sample for a time t in
// milliseconds and k samples per millisecond. The product t x k is formed in single precision,
// the quotient and the exponential in double, and the result is rounded to float.
// A time of zero or less gives 1 (the value jumps to its target).

// Per-sample coefficient, k given.
float TimeCoefficient(float milliseconds, float samplesPerMs) noexcept;
// Per-sample coefficient with the library-wide samples per millisecond.
float TimeCoefficient(float milliseconds) noexcept;

// For a smoother that steps once per engine block: 1 - exp(-kBlockFrames / (t x k)).
float BlockTimeCoefficient(float milliseconds, float samplesPerMs) noexcept;
float BlockTimeCoefficient(float milliseconds) noexcept;
}
