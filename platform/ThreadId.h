#pragma once

namespace Platform
{
// The operating-system id of the calling thread (what tools such as top and gdb show).
unsigned CurrentThreadId();
}
