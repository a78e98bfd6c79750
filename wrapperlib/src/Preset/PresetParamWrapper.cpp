#include "wrapperlib/src/Preset/PresetParamWrapper.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "wrapperlib/src/Controller/IParamManager.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

#include <algorithm>
#include <cstring>

namespace Velmora::WrapperLib
{
using VeziVarozedOra::PresetData;
using Flag = ParameterDescriptor::Flag;
namespace InstrumentTable = VeziVarozedOra::Preset::InstrumentTable;

namespace
{
ParamValue DataValue(const std::string& bytes)
{
    ParamValue value;
    value.SetData(bytes.data(), bytes.size());
    return value;
}

// The slots a part covers: the part itself, or for part 0 every slot.
std::pair<uint32_t, uint32_t> SlotRange(uint32_t part)
{
    return part == 0 ? std::pair<uint32_t, uint32_t>{0, ParamIds::kSlotCount - 1} : std::pair{part, part};
}
}

PresetParamWrapper::PresetParamWrapper(IParamManager& params, InstrumentParamDescProxy& descriptors,
                                       VeziVarozedOra::Preset::IPresetManager* manager)
    : mManager(manager), mParams(params), mDescriptors(descriptors)
{
}

void PresetParamWrapper::SelectNone()
{
    mSelection = 0;
}

void PresetParamWrapper::SelectForHostState()
{
    mSelection = Flag::kSavedInState;
    mChangeSource = ChangeSource::kHostState;
}

void PresetParamWrapper::SelectForPreset()
{
    mSelection = Flag::kSavedInPreset;
    mChangeSource = ChangeSource::kPreset;
}

void PresetParamWrapper::SelectForSnapshot()
{
    SelectForPreset();
}

void PresetParamWrapper::SelectForPartEdit()
{
    mSelection = Flag::kSavedInPreset;
    mChangeSource = ChangeSource::kSystem;
}

void PresetParamWrapper::SelectMidiAssignable()
{
    mSelection = Flag::kMidiAssignable;
    mChangeSource = ChangeSource::kSystem;
}

bool PresetParamWrapper::HoldsInstrument(uint32_t slot) const
{
    return slot < ParamIds::kSlotCount && mDescriptors.GetInstrumentIndexForSlot(slot) >= 0;
}

bool PresetParamWrapper::Selected(const ParameterDescriptor& descriptor) const
{
    return mSelection != 0 && (descriptor.mFlags & mSelection) == mSelection;
}

bool PresetParamWrapper::MacroGated(const ParameterDescriptor& descriptor) const
{
    return descriptor.HasFlag(Flag::kSavedInPresetIfMacroChanged) && !(mMacroChanged && mMacroChanged());
}

bool PresetParamWrapper::Describe(uint32_t paramId, const ParameterDescriptor*& descriptor, std::string& name) const
{
    const uint32_t slot = ParamIds::GetSlot(paramId);
    if (!HoldsInstrument(slot) ||
        mDescriptors.IsParamIndexOutOfRange(slot, ParamIds::GetIndex(paramId), InternalParamIds::IsInternalParam(paramId)))
        return false;
    descriptor = &mDescriptors.GetDescriptor(paramId);
    name = InstrumentParamDescProxy::MakeSlotParamName(slot, descriptor->mName);
    return true;
}

void PresetParamWrapper::ForEachParam(uint32_t slot, const std::function<bool(const ParameterDescriptor&)>& take,
                                      const std::function<void(uint32_t)>& visit) const
{
    if (!HoldsInstrument(slot))
        return;
    const InstrumentParamDesc& description = mDescriptors.GetInstrumentParamDesc(slot);
    for (const bool internal : {true, false})
    {
        const auto& list = internal ? description.GetInternalDescriptors() : description.GetVstDescriptors();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (take(list[i]))
                visit(ParamIds::MakeParamId(slot, static_cast<uint32_t>(i), internal));
    }
}

std::vector<uint32_t> PresetParamWrapper::GetParamIds(uint32_t slot)
{
    std::vector<uint32_t> ids;
    if (mSelection == 0)
        return ids;
    const auto [first, last] = SlotRange(slot);
    std::size_t total = 0;
    for (uint32_t s = first; s <= last; ++s)
        if (HoldsInstrument(s))
            total += mDescriptors.GetInternalParamCount(s) + mDescriptors.GetVstParamCount(s);
    ids.reserve(total);
    for (uint32_t s = first; s <= last; ++s)
        ForEachParam(
            s, [this](const ParameterDescriptor& d) { return Selected(d); }, [&ids](uint32_t id) { ids.push_back(id); });
    return ids;
}

std::string PresetParamWrapper::GetParamDisplayName(uint32_t paramId)
{
    const ParameterDescriptor* descriptor = nullptr;
    std::string name;
    return Describe(paramId, descriptor, name) ? descriptor->mDisplayName : std::string();
}

std::string PresetParamWrapper::GetParamName(uint32_t paramId)
{
    const ParameterDescriptor* descriptor = nullptr;
    std::string name;
    return Describe(paramId, descriptor, name) ? descriptor->mName : std::string();
}

int32_t PresetParamWrapper::GetParamChildIndex(uint32_t paramId)
{
    const ParameterDescriptor* descriptor = nullptr;
    std::string name;
    return Describe(paramId, descriptor, name) ? descriptor->mSingleId : -1;
}

std::string PresetParamWrapper::GetVersionText(uint32_t instrumentId)
{
    if (instrumentId == InstrumentTable::kOwnInstrumentId)
        return kOwnVersionText;
    const InstrumentParamDesc* description = mDescriptors.GetArray().GetByIndex(instrumentId);
    return description != nullptr ? description->GetVersionText() : std::string();
}

void PresetParamWrapper::RemoveUnselectedValues(PresetData& record, uint32_t slot)
{
    if (mSelection == 0 || !HoldsInstrument(slot))
        return;
    const InstrumentParamDesc& description = mDescriptors.GetInstrumentParamDesc(slot);
    for (const auto* list : {&description.GetInternalDescriptors(), &description.GetVstDescriptors()})
    {
        for (const ParameterDescriptor& descriptor : *list)
        {
            if (Selected(descriptor))
                continue;
            if (descriptor.mDefaultValue.IsFloat())
                record.mValues.erase(descriptor.mName);
            else
                record.mStringValues.erase(descriptor.mName);
        }
    }
}

void PresetParamWrapper::StoreParamValue(PresetData& record, uint32_t paramId)
{
    const ParameterDescriptor* descriptor = nullptr;
    std::string name;
    if (!Describe(paramId, descriptor, name))
        return;
    const ParamInterface* param = mParams.GetParamInterface(paramId);
    const ParamValue* value = param != nullptr ? param->GetValue() : nullptr;
    if (value == nullptr)
        return;
    if (!value->IsFloat())
    {
        const ParamValue& fallback = descriptor->mDefaultValue;
        const bool atDefault = value->GetSize() == fallback.GetSize() &&
                               (value->GetSize() == 0 ||
                                std::memcmp(value->GetData(), fallback.GetData(), value->GetSize()) == 0);
        if ((descriptor->HasFlag(Flag::kOptimizeSave) && atDefault) || MacroGated(*descriptor))
            record.mStringValues.erase(name);
        else
            record.mStringValues[name].assign(static_cast<const char*>(value->GetData()),
                                              static_cast<std::size_t>(value->GetSize()));
        return;
    }
    const float v = value->GetFloat();
    const bool atDefault = descriptor->mDefaultValue.IsFloat() && v == descriptor->mDefaultValue.GetFloat();
    if ((descriptor->HasFlag(Flag::kOptimizeSave) && atDefault) || descriptor->HasFlag(Flag::kResetOnLoad) ||
        MacroGated(*descriptor))
        record.mValues.erase(name);
    else
        record.mValues[name] = v;
}

void PresetParamWrapper::ApplyParamValue(PresetData& record, uint32_t paramId)
{
    const ParameterDescriptor* descriptor = nullptr;
    std::string name;
    if (!Describe(paramId, descriptor, name))
        return;
    const ParamInterface* param = mParams.GetParamInterface(paramId);
    const ParamValue* current = param != nullptr ? param->GetValue() : nullptr;

    if (descriptor->mDefaultValue.IsFloat())
    {
        const float fallback = descriptor->mDefaultValue.GetFloat();
        const float now = current != nullptr && current->IsFloat() ? current->GetFloat() : -1.0f;
        const bool optimiseLoad = descriptor->HasFlag(Flag::kOptimizeLoad);
        float wanted = fallback;
        if (const auto stored = record.mValues.find(name); stored != record.mValues.end())
            wanted = descriptor->HasFlag(Flag::kResetOnLoad) ? descriptor->mResetValue : stored->second;
        if (optimiseLoad && wanted == now)
            return;
        mParams.performEdit(mChangeSource, paramId, ParamValue::FromFloat(wanted));
        return;
    }

    const std::size_t size = static_cast<std::size_t>(descriptor->mDefaultValue.GetSize());
    const auto stored = record.mStringValues.find(name);
    if (stored == record.mStringValues.end())
    {
        mParams.performEdit(mChangeSource, paramId, descriptor->mDefaultValue);
        return;
    }
    const std::string& bytes = stored->second;
    if (!bytes.empty() && (bytes.size() == size || descriptor->HasFlag(Flag::kVariableSize)))
    {
        mParams.performEdit(mChangeSource, paramId, DataValue(bytes));
        return;
    }
    if (!bytes.empty())
    {
        const bool tooBig = bytes.size() > size;
        CLog::GetInstance()->Log("preset", tooBig ? CLog::kError : CLog::kWarning,
                                 tooBig ? "Data size too big for parameter " : "Unexpected data size for parameter ",
                                 name, " in preset: ", record.mId.mName, ", in bank: ", record.mId.mPack,
                                 ", expected:", size, ", received: ", bytes.size());
    }
    // An empty block stands for zeros of the parameter's size; a wrong size is cut or padded.
    std::string fitted = bytes;
    fitted.resize(size, '\0');
    mParams.performEdit(mChangeSource, paramId, DataValue(fitted));
}

void PresetParamWrapper::ConvertVersionedValue(PresetData& record, uint32_t paramId)
{
    const ParameterDescriptor* descriptor = nullptr;
    std::string name;
    if (!Describe(paramId, descriptor, name) || descriptor->mVersionedMappings.empty())
        return;
    const auto stored = record.mValues.find(name);
    if (stored == record.mValues.end())
        return;
    float value = descriptor->HasFlag(Flag::kResetOnLoad) ? descriptor->mResetValue : stored->second;

    const uint32_t part = ParamIds::GetSlot(paramId);
    std::string versionText = record.mId.mVersion;
    if (part >= 1 && part - 1 < record.mSlotIds.size())
        versionText = record.mSlotIds[part - 1].mVersion;
    if (versionText.empty())
        versionText = "0.0.0";
    const std::array<int32_t, 3> version = ParseVersion(versionText);
    // Entries are in list order; the last one the preset's version reaches describes it.
    const ParameterDescriptor::VersionedMapping* applying = nullptr;
    for (const ParameterDescriptor::VersionedMapping& entry : descriptor->mVersionedMappings)
        if (version >= entry.mVersion)
            applying = &entry;

    if (descriptor->GetItemCount() > 0)
    {
        std::string oldText;
        bool found = false;
        const std::size_t oldCount = applying != nullptr && applying->mItemList != nullptr
                                         ? applying->mItemList->GetItemCount()
                                         : 0;
        if (oldCount > 0)
        {
            const double scaled = static_cast<double>(oldCount) * value;
            const std::size_t index = scaled >= static_cast<double>(oldCount) ? oldCount - 1
                                      : scaled > 0.0                         ? static_cast<std::size_t>(scaled)
                                                                             : 0;
            oldText = applying->mItemList->GetItemText(index);
            const std::vector<std::string>& current = descriptor->GetItemList().GetItemTexts();
            const auto at = std::find(current.begin(), current.end(), oldText);
            if (at != current.end())
            {
                const std::size_t n = current.size();
                value = n == 1 ? 0.0f
                               : static_cast<float>(at - current.begin()) / static_cast<float>(n - 1);
                found = true;
            }
        }
        if (!found)
        {
            CLog::GetInstance()->Log("preset", CLog::kError, "This preset [", record.mId.mName, "] Had value [",
                                     oldText, "] for parameter [", name, "] which does not exist anymore.");
            value = descriptor->mDefaultValue.GetFloat();
        }
    }
    else if (applying != nullptr)
    {
        const float lowest = std::min(descriptor->mMapping.GetMinValue(), descriptor->mMapping.GetMaxValue());
        const float highest = std::max(descriptor->mMapping.GetMinValue(), descriptor->mMapping.GetMaxValue());
        const float real = std::clamp(applying->mMapping.ToPlain(value), lowest, highest);
        value = descriptor->mMapping.ToNormalized(real);
    }
    else
    {
        CLog::GetInstance()->Log("preset", CLog::kError, "Preset [", record.mId.mName, "] was saved with version '",
                                 versionText, "', which is not found in versionned descriptor for param ", name);
    }
    stored->second = value;
}

bool PresetParamWrapper::ApplyPreset(PresetData& record, uint32_t part)
{
    if (InstrumentTable::IsContainerId(record.mId.mInstrumentId) && record.mId.mMode == 0)
        part = 0;
    const auto [first, last] = SlotRange(part);
    const bool realPart = part == 0 || part - 1 >= record.mSlotIds.size() ||
                          (!record.mSlotIds[part - 1].mName.empty() && !record.mSlotIds[part - 1].mPack.empty());
    if (realPart)
    {
        for (uint32_t s = first; s <= last; ++s)
            ForEachParam(
                s, [](const ParameterDescriptor& d) { return !d.mVersionedMappings.empty(); },
                [&](uint32_t id) { ConvertVersionedValue(record, id); });
        RunPresetConverter(record, part);
        StampVersions(record);
    }
    if (mSelection != 0)
        for (uint32_t s = first; s <= last; ++s)
            ForEachParam(
                s, [this](const ParameterDescriptor& d) { return Selected(d); },
                [&](uint32_t id) { ApplyParamValue(record, id); });
    return true;
}
}
