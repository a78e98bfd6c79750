#pragma once

#include "vezivarozedora/src/Preset/PresetDataId.h"
#include "vezivarozedora/src/Preset/PresetRow.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// What a preset menu asks of the preset browser: the presets, banks and types of the
// database, and the browser's current results. Modes, bank kinds and instrument ids are the
// browser's (mode 2 and instrument 77 mean any; kind 0 factory banks, 1 user banks, 2 any).
class IPresetLists
{
public:
    virtual ~IPresetLists() = default;
    // Identities of the presets, by lower-cased name.
    virtual std::vector<PresetDataId> GetPresetIdsOfInstrument(int mode, uint32_t instrument) = 0;
    // Names of the banks presets use, by lower-cased name.
    virtual std::vector<std::string> GetPackNamesUsed(int kind, int mode, uint32_t instrument) = 0;
    // Types used by presets of a bank (of every bank for an empty name), by lower-cased name.
    virtual std::vector<std::string> GetTypesOfPack(int mode, const std::string& pack, int kind,
                                                    uint32_t instrument) = 0;
    // The rows of the browser's result list as last queried.
    virtual const std::vector<PresetRow>& GetResultRows() = 0;
    // Whether the browser's type filter has a selection.
    virtual bool HasTypeSelection() = 0;
};
}
