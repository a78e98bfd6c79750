#pragma once

#include <cstddef>
#include <string>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// The categories of the search bar's suggestions, with their name tables and labels.
enum class SearchCategory : int
{
    kInstrument = 0,
    kType = 1,
    kSubtype = 2,
    kStyle = 3,
    kBank = 4,
    kStoreBank = 5,
    kStorePreset = 6,
    kDesigner = 7,
};

inline constexpr int kSearchCategoryCount = 8;
inline constexpr int kSearchZoneCount = 7;

// Each throws std::runtime_error for an index above 7.
std::string FilterTypeName(std::size_t index);
std::string FilterTableName(std::size_t index);
// Suggestions shown at most, and the zone of the drop-down they go into.
int SearchCategoryLimit(SearchCategory category);
int SearchCategoryZone(SearchCategory category);
}
