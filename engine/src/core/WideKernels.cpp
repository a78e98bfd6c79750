#include "engine/src/core/WideKernels.h"

#include <atomic>

namespace Velmora::Processor::WideKernels
{
namespace
{
bool CpuHasAvx2() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}

// Constant-initialised, so a caller in another file's static initialiser (a benchmark's
// registrar, say) never reads it before it is set; the processor is asked on first use.
constexpr int kUnknown = -1;
constinit std::atomic<int> gInUse{kUnknown};

bool Resolved(int value) noexcept
{
    if (value != kUnknown)
        return value != 0;
    const int detected = CpuHasAvx2() ? 1 : 0;
    int expected = kUnknown;
    // A Use() made meanwhile wins over the default.
    if (!gInUse.compare_exchange_strong(expected, detected, std::memory_order_relaxed))
        return expected != 0;
    return detected != 0;
}
}

bool InUse() noexcept
{
    return Resolved(gInUse.load(std::memory_order_relaxed));
}

bool Use(bool on) noexcept
{
    const bool inUse = on && CpuHasAvx2();
    gInUse.store(inUse ? 1 : 0, std::memory_order_relaxed);
    return inUse;
}
}
