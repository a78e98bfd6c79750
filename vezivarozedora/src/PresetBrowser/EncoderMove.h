#pragma once

#include <cstdint>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// An encoder turn as the hardware handling reads it: whole entries (negative: backwards) and the
// part of a turn that has not yet made a whole entry.
struct EncoderMove
{
    int32_t steps = 0;
    float fraction = 0.0f;
};
}
