#pragma once

#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include <cstdint>
#include <string>

namespace Velmora::WrapperLib
{
// Answers whether a mapping entry covers one parameter name in one slot. An entry names the
// first parameter of a numbered run ("Macro1") and a count; it then also covers the names that
// continue the numbering ("Macro2" .. "Macro<count>"). The trailing decimal digits are the
// number, everything before them the stem; a name made only of digits is all stem.
class ParamNameRangeMatcher
{
public:
    // The name and the manager are borrowed and must outlive the matcher.
    ParamNameRangeMatcher(const std::string& queryName, int32_t querySlot, const ParamMappingMgr& manager)
        : mQueryName(queryName), mQuerySlot(querySlot), mManager(manager)
    {
    }

    bool Matches(const ParamMappingMgr::MappingEntry& entry) const;

    // The name without its trailing decimal digits; the whole name when it has none or is made
    // only of digits. Mapping families are keyed by it.
    static std::string StemOf(const std::string& name);

private:
    const std::string& mQueryName;
    int32_t mQuerySlot;
    const ParamMappingMgr& mManager;
};
}
