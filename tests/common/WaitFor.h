#pragma once

#include <chrono>
#include <thread>

namespace SolvaneTest
{
// Waits until `done` holds, for at most two seconds: the adapters hand changes over on timers.
template <typename Predicate>
bool WaitFor(Predicate done)
{
    for (int i = 0; i < 200; ++i)
    {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}
}
