#pragma once

#include <cstddef>

namespace SolvaneTest
{
// Counts the POSIX mutex and read-write lock acquisitions of the current thread while armed.
// The engine suite's own definitions of those functions count, then forward to the real ones.
// Used around warmed-up render calls: the audio path must not take a lock.
class LockCounter
{
public:
    LockCounter();
    ~LockCounter();
    LockCounter(const LockCounter&) = delete;
    LockCounter& operator=(const LockCounter&) = delete;

    std::size_t Count() const;
};
}
