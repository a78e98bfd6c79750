/*
 * Gives the host MIDI mapping a read-only view of the controller. Reserved parameters are found by
 * name in slot 0, and the presence and item count queries both build on FindParamId. Controller
 * lookups go to the descriptor tables, whose result codes are turned into bool here.
 */
#include "wrapperlib/src/VST3/ControllerMidiMappingSource.h"

#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/VST3/BaseController.h"

namespace Velmora::WrapperLib
{
float ControllerMidiMappingSource::GetReservedValue(std::string_view name) const
{
    return mController.GetSlot0ValueByName(name);
}

bool ControllerMidiMappingSource::HasReserved(std::string_view name) const
{
    return FindParamId(std::string(name)) != ParamIds::kNoParam;
}

std::size_t ControllerMidiMappingSource::GetReservedItemCount(std::string_view name) const
{
    const uint32_t id = FindParamId(std::string(name));
    // An unknown name gives 0 items instead of a descriptor lookup with kNoParam;
    // HostMidiMapping::ChannelFilterItem in turn answers 0 for an empty list.
    return id == ParamIds::kNoParam ? 0 : mController.GetParamDescriptor(id).GetItemCount();
}

bool ControllerMidiMappingSource::FindChannelController(int32_t channel, int32_t controller, uint32_t& id) const
{
    // The table reports a hit with 0, so the comparison turns that into true. The id is to be used
    // only then.
    return mController.GetParamDescriptors().GetMidiControllerAssignment(channel, controller, id) == 0;
}

bool ControllerMidiMappingSource::FindHostController(int32_t controller, uint32_t& id) const
{
    return mController.GetParamDescriptors().FindHostControllerParam(controller, id) == 0;
}

uint32_t ControllerMidiMappingSource::FindParamId(const std::string& name) const
{
    // The slot is fixed at 0, and a name that is not found there comes back as kNoParam.
    return mController.GetSlotParamId(0, name);
}

std::string ControllerMidiMappingSource::GetParamName(uint32_t id) const
{
    return mController.GetParamDescriptor(id).mName;
}

uint32_t ControllerMidiMappingSource::GetFirstHelperId() const
{
    return mController.GetParamDescriptors().GetFirstMIDICCHelperVstIndex();
}

bool ControllerMidiMappingSource::IsRefusedByMultiPartPreset(int32_t controller, int32_t channel) const
{
    return mController.IsControllerRefusedByMultiPartPreset(controller, channel);
}
}
