/*
 * Moves values between preset records and live parameters, one parameter id at a time. Building
 * copies a record and refreshes the chosen part's values through StoreParamValue. Applying
 * converts the record in place, stamps it with current versions, then passes each id to
 * ApplyParamValue. Copying a child joins both: a small record is built, renumbered and applied to
 * the target child.
 */
#include "vezivarozedora/src/Preset/IPresetParamWrapper.h"

#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"

#include <cstdlib>

namespace Velmora::VeziVarozedOra::Preset
{
// Reads up to three dot-separated numbers; atoi stops at the next dot, so "2.10" gives {2, 10, 0},
// missing fields staying 0.
std::array<int32_t, 3> IPresetParamWrapper::ParseVersion(const std::string& text)
{
    const std::string& version = text.empty() ? std::string("0.0.0") : text;
    std::array<int32_t, 3> numbers{0, 0, 0};
    std::size_t from = 0;
    for (std::size_t i = 0; i < numbers.size(); ++i)
    {
        if (i > 0)
        {
            const std::size_t dot = version.find('.', from);
            if (dot == std::string::npos)
                break;
            from = dot + 1;
        }
        numbers[i] = static_cast<int32_t>(std::atoi(version.c_str() + from));
    }
    return numbers;
}

std::string IPresetParamWrapper::GetVersionText(uint32_t instrumentId)
{
    if (instrumentId == InstrumentTable::kOwnInstrumentId)
        return kOwnVersionText;
    if (instrumentId >= InstrumentTable::kInstrumentCount)
        return "0";
    return std::to_string(InstrumentTable::GetInfo(instrumentId).version);
}

bool IPresetParamWrapper::ApplyPreset(PresetData& record, uint32_t part)
{
    // A container saved as a single preset is applied as a whole.
    const uint32_t p = InstrumentTable::IsContainerId(record.mId.mInstrumentId) && record.mId.mMode == 0 ? 0 : part;
    // Only the id selection switches to part 0; ApplyValues still receives the caller's part.
    return ApplyValues(GetParamIds(p), record, part);
}

PresetData IPresetParamWrapper::BuildPresetData(uint32_t part)
{
    const IPresetManager* manager = GetManager();
    return BuildPresetData(manager != nullptr ? manager->GetCurrentPreset() : PresetData(), part);
}

PresetData IPresetParamWrapper::BuildPresetData(const PresetData& current, uint32_t part)
{
    PresetData record = current;
    // Pruning comes first so that it works on the copied values, not on those the loop stores.
    RemoveUnselectedValues(record, part);
    for (uint32_t id : GetParamIds(part))
        StoreParamValue(record, id);
    return record;
}

bool IPresetParamWrapper::ApplyValues(const std::vector<uint32_t>& ids, PresetData& record, uint32_t part)
{
    // A part without a name or a pack holds no values of any version: nothing to convert.
    const bool emptyPart = part >= 1 && part - 1 < record.mSlotIds.size() &&
                           (record.mSlotIds[part - 1].mName.empty() || record.mSlotIds[part - 1].mPack.empty());
    // Part 2 looks at mSlotIds[1]; part 0, or a part past the list, never counts as empty and is
    // converted.
    if (!emptyPart)
    {
        for (uint32_t id : ids)
            ConvertVersionedValue(record, id);
        RunPresetConverter(record, part);
        // Overwrites the versions the record came with, so it follows both conversion steps; the
        // caller's record stays changed.
        StampVersions(record);
    }
    for (uint32_t id : ids)
        ApplyParamValue(record, id);
    return true;
}

std::vector<uint32_t> IPresetParamWrapper::GetChildParamIds(int32_t child, uint32_t part)
{
    std::vector<uint32_t> ids;
    for (uint32_t id : GetParamIds(part))
        if (GetParamChildIndex(id) == child)
            ids.push_back(id);
    return ids;
}

PresetData IPresetParamWrapper::BuildChildPresetData(int32_t child, uint32_t part)
{
    PresetData record;
    for (uint32_t id : GetChildParamIds(child, part))
        StoreParamValue(record, id);
    return record;
}

bool IPresetParamWrapper::CopyChildValues(int32_t fromChild, int32_t toChild, uint32_t part)
{
    PresetData record = BuildChildPresetData(fromChild, part);
    if (part >= 1)
    {
        record.mId.mInstrumentId = InstrumentTable::kOwnInstrumentId;
        record.mSlotIds.clear();
        record.mSlotIdLists.clear();
        record.ConvertTonariumSlotToPluginSingle(part);
    }
    // Replaces the whole identity, including the instrument id set above, with the one being
    // edited.
    if (IPresetManager* manager = GetManager())
        record.mId = manager->GetEditedId();
    record.ConvertPresetChildXToChildY(fromChild, toChild);
    record.ConvertPresetToTonariumSlot(part, 2);
    // Takes the target child's ids, since the values were moved from fromChild to toChild above.
    return ApplyValues(GetChildParamIds(toChild, part), record, part);
}

// Each identity gets the version of its own instrument, so parts of one record can carry different
// texts.
void IPresetParamWrapper::StampVersions(PresetData& record)
{
    record.mId.mVersion = GetVersionText(record.mId.mInstrumentId);
    for (PresetDataId& id : record.mSlotIds)
        id.mVersion = GetVersionText(id.mInstrumentId);
    for (std::vector<PresetDataId>& children : record.mSlotIdLists)
        for (PresetDataId& id : children)
            id.mVersion = GetVersionText(id.mInstrumentId);
}
}
