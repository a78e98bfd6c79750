#include "vezivarozedora/src/Preset/IPresetParamWrapper.h"

#include "vezivarozedora/src/Preset/InstrumentTable.h"

namespace Velmora::VeziVarozedOra::Preset
{
namespace
{
// A container preset in its own mode is applied as a whole.
bool IsContainer(const PresetDataId& id)
{
    return id.mInstrumentId == 1 || id.mInstrumentId == 50 || id.mInstrumentId == InstrumentTable::kLibraryInstrumentId;
}
}

bool IPresetParamWrapper::ApplyPreset(PresetData& record, uint32_t part)
{
    const uint32_t p = IsContainer(record.mId) && record.mId.mMode == 0 ? 0 : part;
    return ApplyValues(GetParamIds(p), record, part);
}

PresetData IPresetParamWrapper::BuildPresetData(const PresetData& current, uint32_t part)
{
    PresetData record = current;
    RemoveUnselectedValues(record, part);
    for (uint32_t id : GetParamIds(part))
        StoreParamValue(record, id);
    return record;
}

bool IPresetParamWrapper::ApplyValues(const std::vector<uint32_t>& ids, PresetData& record, uint32_t)
{
    for (uint32_t id : ids)
        ApplyParamValue(record, id);
    return true;
}
}
