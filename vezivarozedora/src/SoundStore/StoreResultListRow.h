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

    // Columns: 0 name, 1 sound designer, 2 instrument, 3 type, 4 pack; empty for any other.
    std::string GetCellText(int column) const
    {
        switch (column)
        {
        case 0: return mPresetName;
        case 1: return mSoundDesignerName;
        case 2: return mInstrumentName;
        case 3: return mTypeName;
        case 4: return mPackName;
        default: return {};
        }
    }

    bool operator==(const StoreResultListRow&) const = default;
};
}
