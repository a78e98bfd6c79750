/*
 * Interposes the pthread lock functions and tallies calls in thread-local state that LockCounter
 * arms, zeroes and reads. A counter must therefore be created, read and destroyed on the thread it
 * measures.
 */
#include "LockCounter.h"

#include <dlfcn.h>
#include <pthread.h>

namespace
{
thread_local int tArmed = 0;
thread_local std::size_t tLocks = 0;

template <typename Fn>
Fn Next(const char* name)
{
    // RTLD_NEXT skips this object's own definition; finding that one again would make the wrapper
    // call itself forever.
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

void Count()
{
    if (tArmed > 0)
        ++tLocks;
}
}

namespace SolvaneTest
{
LockCounter::LockCounter()
{
    ++tArmed;
    // Nested counters share this tally, so constructing an inner one also zeroes the outer one's
    // count.
    tLocks = 0;
}

LockCounter::~LockCounter()
{
    --tArmed;
}

std::size_t LockCounter::Count() const
{
    return tLocks;
}
}

extern "C" __attribute__((visibility("default"))) int pthread_mutex_lock(pthread_mutex_t* m)
{
    static const auto real = Next<int (*)(pthread_mutex_t*)>("pthread_mutex_lock");
    Count();
    return real(m);
}

extern "C" __attribute__((visibility("default"))) int pthread_mutex_trylock(pthread_mutex_t* m)
{
    static const auto real = Next<int (*)(pthread_mutex_t*)>("pthread_mutex_trylock");
    // Counted before the attempt, so a trylock that finds the mutex busy counts too.
    Count();
    return real(m);
}

extern "C" __attribute__((visibility("default"))) int pthread_rwlock_rdlock(pthread_rwlock_t* l)
{
    static const auto real = Next<int (*)(pthread_rwlock_t*)>("pthread_rwlock_rdlock");
    Count();
    return real(l);
}

extern "C" __attribute__((visibility("default"))) int pthread_rwlock_wrlock(pthread_rwlock_t* l)
{
    static const auto real = Next<int (*)(pthread_rwlock_t*)>("pthread_rwlock_wrlock");
    Count();
    return real(l);
}
