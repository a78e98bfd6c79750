#pragma once

#include <xmmintrin.h>

namespace Velmora::Processor
{
// Sets flush-to-zero and denormals-are-zero for the scope, as a host does around rendering, and
// puts the previous control word back at its end. For whatever drives the engine outside a host:
// tools, benchmarks, tests.
class ScopedFlushDenormals
{
public:
    ScopedFlushDenormals() noexcept : mSaved(_mm_getcsr()) { _mm_setcsr(mSaved | kFlushAndZero); }
    ~ScopedFlushDenormals() { _mm_setcsr(mSaved); }
    ScopedFlushDenormals(const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator=(const ScopedFlushDenormals&) = delete;

private:
    static constexpr unsigned int kFlushAndZero = 0x8040u; // FTZ (bit 15) and DAZ (bit 6)
    unsigned int mSaved;
};
}
