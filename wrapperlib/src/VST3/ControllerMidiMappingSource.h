#pragma once

#include "wrapperlib/src/VST3/HostMidiMapping.h"

namespace Velmora::WrapperLib
{
class BaseController;

// The host MIDI mapping's reading of the plug-in object: slot 0's reserved parameters, its
// controller tables and the preset being edited.
class ControllerMidiMappingSource : public HostMidiMapping::ISource
{
public:
    explicit ControllerMidiMappingSource(BaseController& controller) : mController(controller) {}

    float GetReservedValue(std::string_view name) const override;
    bool HasReserved(std::string_view name) const override;
    std::size_t GetReservedItemCount(std::string_view name) const override;
    bool FindChannelController(int32_t channel, int32_t controller, uint32_t& id) const override;
    bool FindHostController(int32_t controller, uint32_t& id) const override;
    uint32_t FindParamId(const std::string& name) const override;
    std::string GetParamName(uint32_t id) const override;
    uint32_t GetFirstHelperId() const override;
    bool IsRefusedByMultiPartPreset(int32_t controller, int32_t channel) const override;

private:
    BaseController& mController;
};
}
