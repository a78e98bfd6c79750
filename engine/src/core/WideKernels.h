#pragma once

// The engine's hot loops come in two builds: one for any x86-64 processor and one for processors
// with AVX2 (wider registers, the same arithmetic lane by lane, so the same output bit for bit).
// The wide ones are used where the processor has AVX2; tests and benchmarks may turn them off to
// compare. Library-wide, like the sample rate.

namespace Velmora::Processor::WideKernels
{
// Whether the wide kernels are in use.
bool InUse() noexcept;
// Turns them on (only where the processor has AVX2) or off; returns whether they are now in use.
bool Use(bool on) noexcept;
}
