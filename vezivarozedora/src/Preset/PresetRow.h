#pragma once

#include "vezivarozedora/src/Preset/PresetDataId.h"

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// One entry of the browser's result list, as the result query reads it.
struct PresetRow
{
    PresetDataId mId;
    int64_t mPresetKey = 0; // key_id in Preset_Id
    std::string mFilePath;
    bool mFeatured = false;
    bool mLibraryFactory = false; // tonarium_factory is 1
};
}
