#pragma once

#include "vezivarozedora/src/Preset/InstrumentTable.h"

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra::Preset::InstrumentTable
{
// The shown name of the part with 0-based index child, as menus and titles name it: a
// container's parts are numbered from 1 (its part 0 is the whole preset, without a name).
inline std::string GetChildPartName(int32_t child, uint32_t id)
{
    if (child < 0)
        return {};
    const uint32_t part = static_cast<uint32_t>(child) + (IsContainerId(id) ? 1u : 0u);
    return GetSlotPartName(part, id).displayName;
}
}
