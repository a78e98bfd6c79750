#pragma once

#include <xmmintrin.h>

namespace SolvaneTest
{
// Sets FTZ and DAZ for the scope, as a host does around rendering.
class FlushDenormals
{
public:
    FlushDenormals() : mSaved(_mm_getcsr()) { _mm_setcsr(mSaved | 0x8040u); }
    ~FlushDenormals() { _mm_setcsr(mSaved); }
    FlushDenormals(const FlushDenormals&) = delete;
    FlushDenormals& operator=(const FlushDenormals&) = delete;

private:
    unsigned int mSaved;
};
}
