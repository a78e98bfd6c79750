#pragma once

#include <cstdint>

namespace Velmora::VeziVarozedOra::SoundStore
{
// Where the store's selected pack stands; the codes are what the pack view receives.
enum class CurrentPackStage : int32_t
{
    None = 0,
    Selected = 1,
    Downloading = 2,
    PreviewReady = 3,
    ReadyToInstall = 7,
    Installed = 8,
};
}
