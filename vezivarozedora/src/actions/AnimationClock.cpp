#include "vezivarozedora/src/actions/AnimationClock.h"

#include <chrono>

namespace Velmora::VeziVarozedOra
{
int64_t SteadyClockNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}
