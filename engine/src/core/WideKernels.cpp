#include "engine/src/core/WideKernels.h"

namespace Velmora::Processor::WideKernels
{
namespace
{
bool CpuHasAvx2() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}
const bool gCpuHasAvx2 = CpuHasAvx2();
bool gInUse = gCpuHasAvx2;
}

bool InUse() noexcept
{
    return gInUse;
}

bool Use(bool on) noexcept
{
    gInUse = on && gCpuHasAvx2;
    return gInUse;
}
}
