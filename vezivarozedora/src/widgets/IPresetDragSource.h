#pragma once

#include "vezivarozedora/src/PresetBrowser/PresetRow.h"

#include <cstddef>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// A view whose selected entries can be dragged onto preset drop targets.
class IPresetDragSource
{
public:
    virtual ~IPresetDragSource() = default;
    // The presets of the selected entries, read from their files.
    virtual std::vector<PresetBrowser::PresetRow> GetSelectedPresets() = 0;
    // Selected entries, headers not counted.
    virtual std::size_t CountSelectedEntries() const = 0;
};
}
