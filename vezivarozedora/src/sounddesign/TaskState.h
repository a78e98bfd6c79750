#pragma once

#include <cstdint>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
// The sound design core's one background task. Idle -> Running when a task starts; Running ->
// CancelRequested on cancel; the task thread ends in Finished; the window's timer sets Idle.
enum TaskState : int32_t
{
    Idle = 0,
    CancelRequested = 1,
    Running = 2,
    Finished = 3,
};
}
