/*
 * Asks the kernel for its thread id, unlike pthread_self's opaque handle.
 */
#include "platform/ThreadId.h"

#include <unistd.h>

namespace Platform
{
unsigned CurrentThreadId()
{
    return static_cast<unsigned>(::gettid());
}
}
