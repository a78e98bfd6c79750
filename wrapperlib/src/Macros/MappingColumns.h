#pragma once

#include "wrapperlib/src/Macros/ParamMappingRecords.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Small look-ups the mapping manager's files share.
namespace Velmora::WrapperLib::MappingColumns
{
// The slot a mapping's parameter id belongs to.
inline uint32_t SlotOf(int32_t id)
{
    return ParamIds::GetSlot(static_cast<uint32_t>(id));
}

// The parameter of column j of a mapping list, or kNoMappingParam past its end.
inline int32_t Column(const std::vector<int32_t>& list, std::size_t j)
{
    return j < list.size() ? list[j] : kNoMappingParam;
}

// The mapping family of macro index (0 = the first macro).
inline std::string MacroFamilyName(int32_t index)
{
    return "Macro" + std::to_string(index + 1) + "_Mapped";
}
}
