#pragma once

#include <cstdint>

namespace Velmora::VeziVarozedOra::SoundStore
{
// What a pack's button shows; the codes are what the store views receive.
enum PackState : int32_t
{
    NotInstalled = 2,
    Installed = 3,
    Installing = 5,
};
}
