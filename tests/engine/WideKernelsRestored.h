#pragma once

#include "engine/src/core/WideKernels.h"

namespace SolvaneTest
{
// Puts the library-wide choice of the wide kernels back as it was when the scope ends.
class WideKernelsRestored
{
public:
    WideKernelsRestored() = default;
    ~WideKernelsRestored() { Velmora::Processor::WideKernels::Use(mSaved); }
    WideKernelsRestored(const WideKernelsRestored&) = delete;
    WideKernelsRestored& operator=(const WideKernelsRestored&) = delete;

private:
    bool mSaved = Velmora::Processor::WideKernels::InUse();
};
}
