#pragma once

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra::SoundStore
{
// One row of the store's preset list: a preset of the selected packs.
struct StoreResultListRow
{
    std::string mPresetName;
    std::string mPackName;
    std::string mTypeName;
    std::string mSoundDesignerName;
    std::string mInstrumentName;
    std::string mFilePath;
    int32_t mPresetKey = 0;
    bool mPlayable = true;

    bool operator==(const StoreResultListRow&) const = default;
};
}
