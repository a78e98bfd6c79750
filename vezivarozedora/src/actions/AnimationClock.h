#pragma once

#include <cstdint>
#include <functional>

namespace Velmora::VeziVarozedOra
{
// The clock of the timed moves: nanoseconds of a steady clock. Actions take the real one by
// default; tests hand them one they advance themselves.
using AnimationClock = std::function<int64_t()>;

int64_t SteadyClockNanoseconds();
}
