#include "wrapperlib/src/Preset/PresetParamWrapper.h"

#include "basictools/CLog.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <cstring>

namespace Velmora::WrapperLib
{
using VeziVarozedOra::PresetData;
using Flag = ParameterDescriptor::Flag;

namespace
{
ParamValue DataValue(const std::string& bytes)
{
    ParamValue value;
    value.SetData(bytes.data(), bytes.size());
    return value;
}
}

PresetParamWrapper::PresetParamWrapper(BaseController& controller) : mController(controller) {}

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

bool PresetParamWrapper::HoldsInstrument(uint32_t slot) const
{
    return slot < BaseController::kSlotCount && mController.GetParamDescriptors().GetInstrumentIndexForSlot(slot) >= 0;
}

bool PresetParamWrapper::Selected(const ParameterDescriptor& descriptor) const
{
    return mSelection != 0 && (descriptor.mFlags & mSelection) == mSelection;
}

bool PresetParamWrapper::Describe(uint32_t paramId, const ParameterDescriptor*& descriptor, std::string& name) const
{
    const uint32_t slot = ParamIds::GetSlot(paramId);
    InstrumentParamDescProxy& descriptors = mController.GetParamDescriptors();
    if (!HoldsInstrument(slot) ||
        descriptors.IsParamIndexOutOfRange(slot, ParamIds::GetIndex(paramId), InternalParamIds::IsInternalParam(paramId)))
        return false;
    descriptor = &descriptors.GetDescriptor(paramId);
    name = InstrumentParamDescProxy::MakeSlotParamName(slot, descriptor->mName);
    return true;
}

std::vector<uint32_t> PresetParamWrapper::GetParamIds(uint32_t slot)
{
    std::vector<uint32_t> ids;
    if (mSelection == 0)
        return ids;
    const uint32_t first = slot == 0 ? 0 : slot;
    const uint32_t last = slot == 0 ? BaseController::kSlotCount - 1 : slot;
    InstrumentParamDescProxy& descriptors = mController.GetParamDescriptors();
    for (uint32_t s = first; s <= last; ++s)
    {
        if (!HoldsInstrument(s))
            continue;
        const InstrumentParamDesc& description = descriptors.GetInstrumentParamDesc(s);
        ids.reserve(ids.size() + description.GetInternalParamCount() + description.GetVstParamCount());
        for (std::size_t i = 0; i < description.GetInternalParamCount(); ++i)
            if (Selected(description.GetInternalDescriptors()[i]))
                ids.push_back(ParamIds::MakeParamId(s, static_cast<uint32_t>(i), true));
        for (std::size_t i = 0; i < description.GetVstParamCount(); ++i)
            if (Selected(description.GetVstDescriptors()[i]))
                ids.push_back(ParamIds::MakeParamId(s, static_cast<uint32_t>(i), false));
    }
    return ids;
}

void PresetParamWrapper::RemoveUnselectedValues(PresetData& record, uint32_t slot)
{
    if (mSelection == 0 || !HoldsInstrument(slot))
        return;
    const InstrumentParamDesc& description = mController.GetParamDescriptors().GetInstrumentParamDesc(slot);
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
    const ParamInterface* param = mController.GetParamInterface(paramId);
    const ParamValue* value = param != nullptr ? param->GetValue() : nullptr;
    if (value == nullptr)
        return;
    // No macro mapping manager reports a user-changed macro yet.
    const bool macroGated = descriptor->HasFlag(Flag::kSavedInPresetIfMacroChanged);
    if (!value->IsFloat())
    {
        const ParamValue& fallback = descriptor->mDefaultValue;
        const bool atDefault = value->GetSize() == fallback.GetSize() &&
                               (value->GetSize() == 0 ||
                                std::memcmp(value->GetData(), fallback.GetData(), value->GetSize()) == 0);
        if ((descriptor->HasFlag(Flag::kOptimizeSave) && atDefault) || macroGated)
            record.mStringValues.erase(name);
        else
            record.mStringValues[name].assign(static_cast<const char*>(value->GetData()),
                                              static_cast<std::size_t>(value->GetSize()));
        return;
    }
    const float v = value->GetFloat();
    const bool atDefault = descriptor->mDefaultValue.IsFloat() && v == descriptor->mDefaultValue.GetFloat();
    if ((descriptor->HasFlag(Flag::kOptimizeSave) && atDefault) || descriptor->HasFlag(Flag::kResetOnLoad) ||
        macroGated)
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
    const ParamInterface* param = mController.GetParamInterface(paramId);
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
        mController.performEdit(mChangeSource, paramId, ParamValue::FromFloat(wanted));
        return;
    }

    const std::size_t size = static_cast<std::size_t>(descriptor->mDefaultValue.GetSize());
    const auto stored = record.mStringValues.find(name);
    if (stored == record.mStringValues.end())
    {
        mController.performEdit(mChangeSource, paramId, descriptor->mDefaultValue);
        return;
    }
    const std::string& bytes = stored->second;
    if (bytes.size() == size || (descriptor->HasFlag(Flag::kVariableSize) && !bytes.empty()))
    {
        mController.performEdit(mChangeSource, paramId, DataValue(bytes));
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
    std::string fitted = bytes;
    fitted.resize(size, '\0');
    mController.performEdit(mChangeSource, paramId, DataValue(fitted));
}
}
