#pragma once

#include <cstddef>

namespace SolvaneTest
{
// Blocks this thread has released through the global operator delete since start (counted by the
// same replacement operators as the allocation counter): the audio path must not free either.
std::size_t ThreadFreeTotal();
}
