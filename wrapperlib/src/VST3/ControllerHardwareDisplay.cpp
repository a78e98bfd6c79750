#include "wrapperlib/src/VST3/ControllerHardwareDisplay.h"

#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/VstParam.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <cstring>
#include <stdexcept>

namespace Velmora::WrapperLib
{
int32_t ControllerHardwareDisplay::GetHardwareDisplayParamId() const
{
    return mController.GetReservedIds().GetInternal(ReservedIdTables::Internal::kHardwareDisplay);
}

const ParameterDescriptor* ControllerHardwareDisplay::GetDisplayDescriptor(int32_t paramId) const
{
    if (paramId == -1 || mController.GetParamInterface(static_cast<uint32_t>(paramId)) == nullptr)
        return nullptr;
    return &mController.GetParamDescriptor(static_cast<uint32_t>(paramId));
}

std::string ControllerHardwareDisplay::GetDisplayParamName(int32_t paramId) const
{
    const ParamInterface* param =
        paramId == -1 ? nullptr : mController.GetParamInterface(static_cast<uint32_t>(paramId));
    return param != nullptr ? param->GetName() : std::string();
}

int32_t ControllerHardwareDisplay::GetHostParamFlags(int32_t paramId) const
{
    const VstParam* param = paramId == -1 ? nullptr : mController.GetVstParam(static_cast<uint32_t>(paramId));
    return param != nullptr ? param->getInfo().flags : 0;
}

bool ControllerHardwareDisplay::GetMappingTarget(int32_t paramId, std::string& displayName, int32_t& target)
{
    ParamMappingMgr* mapping = mController.GetParamMappingMgr();
    if (mapping == nullptr || !mapping->GetMappingDestination(paramId, target, 0) || target < 0)
        return false;
    try
    {
        displayName = mapping->GetMappingDisplayName(target, true);
    }
    catch (const std::out_of_range&)
    {
        displayName.clear(); // the parameter's own name is shown
    }
    return true;
}

int32_t ControllerHardwareDisplay::FindSlotParam(uint32_t slot, const std::string& name) const
{
    const uint32_t id = mController.GetSlotParamId(slot, name);
    return id == ParamIds::kNoParam ? -1 : static_cast<int32_t>(id);
}

bool ControllerHardwareDisplay::PerformDisplayEdit(uint32_t source, int32_t paramId, const ParamValue& value)
{
    return paramId != -1 && mController.performEdit(source, static_cast<uint32_t>(paramId), value);
}

std::string ControllerHardwareDisplay::GetValueText(int32_t paramId)
{
    const ParamInterface* param =
        paramId == -1 ? nullptr : mController.GetParamInterface(static_cast<uint32_t>(paramId));
    const ParamValue* value = param != nullptr ? param->GetValue() : nullptr;
    if (value == nullptr || value->IsFloat() || value->GetData() == nullptr)
        return {};
    const auto* bytes = static_cast<const char*>(value->GetData());
    const std::size_t size = static_cast<std::size_t>(value->GetSize());
    return std::string(bytes, strnlen(bytes, size));
}
}
