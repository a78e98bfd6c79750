#pragma once

#include <cstddef>

namespace SolvaneTest
{
// Counts calls to the global operator new on the current thread while armed.
// Used around warmed-up render calls: the audio path must not allocate.
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    std::size_t Count() const;

private:
    std::size_t mStart = 0;
};

// Number of allocations this thread has made through operator new since start.
std::size_t ThreadAllocationTotal();
}
