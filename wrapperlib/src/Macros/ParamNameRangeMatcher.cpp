#include "wrapperlib/src/Macros/ParamNameRangeMatcher.h"

#include <limits>
#include <string_view>

namespace Velmora::WrapperLib
{
namespace
{
// Length of the stem: the name without its trailing digits, or the whole name when it has no
// trailing digits or consists of digits only.
size_t StemLength(std::string_view name)
{
    size_t end = name.size();
    while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9')
        --end;
    return end == 0 ? name.size() : end;
}

// The digits after the stem as a decimal number (empty reads 0). Saturates instead of
// overflowing: such names exist only in broken descriptions, and must not wrap into a range.
int32_t NumberAfterStem(std::string_view name, size_t stem)
{
    int64_t value = 0;
    for (size_t i = stem; i < name.size(); ++i)
    {
        value = value * 10 + (name[i] - '0');
        if (value > std::numeric_limits<int32_t>::max())
            return std::numeric_limits<int32_t>::max();
    }
    return int32_t(value);
}
}

std::string ParamNameRangeMatcher::StemOf(const std::string& name)
{
    return name.substr(0, StemLength(name));
}

bool ParamNameRangeMatcher::Matches(const ParamMappingMgr::MappingEntry& entry) const
{
    const int32_t slot = entry.mSlot < 0 ? static_cast<int32_t>(mManager.GetWorkingSlot()) : entry.mSlot;
    if (slot != mQuerySlot)
        return false;
    if (entry.mName == mQueryName)
        return true;
    if (entry.mCount <= 1)
        return false;

    const std::string_view entryName = entry.mName;
    const std::string_view queryName = mQueryName;
    const size_t entryStem = StemLength(entryName);
    const size_t queryStem = StemLength(queryName);
    if (entryName.substr(0, entryStem) != queryName.substr(0, queryStem))
        return false;

    const int32_t first = NumberAfterStem(entryName, entryStem);
    const int32_t number = NumberAfterStem(queryName, queryStem);
    return number >= first && uint64_t(number - first) < entry.mCount;
}
}
