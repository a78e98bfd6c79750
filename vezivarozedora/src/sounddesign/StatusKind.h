#pragma once

#include <cstdint>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
// The colour class of the sound design window's status line.
enum StatusKind : int32_t
{
    Failure = 0,
    Success = 1,
    Notice = 2,
};
}
