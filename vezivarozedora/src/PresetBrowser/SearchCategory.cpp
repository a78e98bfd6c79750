/*
 * Answers the four category lookups from one fixed table, through a shared bounds check that
 * throws for an index past its end.
 */
#include "vezivarozedora/src/PresetBrowser/SearchCategory.h"

#include <array>
#include <stdexcept>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
namespace
{
struct CategoryEntry
{
    const char* label;
    const char* table;
    int limit;
    int zone;
};

// The row order must follow the enum's values, because the value is the index. Both store
// categories share zone 5, which is how eight categories fit seven zones.
constexpr std::array<CategoryEntry, kSearchCategoryCount> kCategoryEntries{{
    {"Instrument", "Variations", 3, 0},
    {"Type", "Types_V2", 3, 1},
    {"Subtype", "Subtypes_V2", 2, 2},
    {"Style", "Characteristics", 3, 3},
    {"Bank", "Packs", 2, 4},
    {"Store (Bank)", "Purchasable_Packs", 2, 5},
    {"Store (Preset)", "Purchasable_Packs_Presets", 2, 5},
    {"Designer", "Sound_Designers", 2, 6},
}};

// A negative category turns into a huge std::size_t in the callers' casts, so this one comparison
// rejects it too.
const CategoryEntry& CategoryAt(std::size_t index, const char* error)
{
    if (index >= kCategoryEntries.size())
        throw std::runtime_error(error);
    return kCategoryEntries[index];
}
}

std::string FilterTypeName(std::size_t index)
{
    return CategoryAt(index, "Invalid filter type conversion.").label;
}

std::string FilterTableName(std::size_t index)
{
    return CategoryAt(index, "Invalid filter table conversion.").table;
}

int SearchCategoryLimit(SearchCategory category)
{
    return CategoryAt(static_cast<std::size_t>(category), "Invalid filter type conversion.").limit;
}

int SearchCategoryZone(SearchCategory category)
{
    return CategoryAt(static_cast<std::size_t>(category), "Invalid filter type conversion.").zone;
}
}
