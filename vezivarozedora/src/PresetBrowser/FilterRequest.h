#pragma once

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// The browser's last result-list request: what the result query filters and sorts by.
struct FilterRequest
{
    std::string mSearchText;
    bool mLikedOnly = false;
    bool mFavoritesFirst = false;
    bool mFeaturedFirst = false;
    bool mRecentlyPlayed = false;
    bool mUserPresetsOnly = false;
    int32_t mSortColumn = 1;
    bool mSortDescending = false;
    int32_t mSecondSortColumn = 3;
    bool mSecondSortDescending = false;
};
}
