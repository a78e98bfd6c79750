#pragma once

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// One row of the preset result list, filled by the browser page from the controller's rows
// (same order, so a row's index is its model index).
struct SBrowserRow
{
    std::string mName;
    std::string mTypeText;
    // Designer, bank or instrument, by the header's third-column choice.
    std::string mThirdText;
    uint8_t mMultiPart = 0;
    uint8_t mLiked = 0;
    uint8_t mFeatured = 0;
    // key_id in Preset_Id: what likes are matched by (names repeat across banks).
    int64_t mPresetKey = 0;

    std::string GetCellText(int column) const
    {
        if (column == 0)
            return mName;
        if (column == 1)
            return mTypeText;
        return mThirdText;
    }
};
}
