#pragma once

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra::Accessibility
{
class TextToSpeechManager;
}

namespace Velmora::WrapperLib
{
class ParamValue;
class ParameterDescriptor;

// What the hardware display texts use of the plug-in's controller.
class IHardwareDisplayController
{
public:
    virtual ~IHardwareDisplayController() = default;
    // The reserved data parameter "Hardware Display"; -1 when the instrument has none.
    virtual int32_t GetHardwareDisplayParamId() const = 0;
    // Null for an unknown id.
    virtual const ParameterDescriptor* GetDisplayDescriptor(int32_t paramId) const = 0;
    // The parameter's own name ("" for an unknown id).
    virtual std::string GetDisplayParamName(int32_t paramId) const = 0;
    // The VST 3 flags the host sees of the parameter (0 for an internal one).
    virtual int32_t GetHostParamFlags(int32_t paramId) const = 0;
    // A macro with one mapping slot: its mapped target and the mapping's display name; false
    // when nothing is mapped.
    virtual bool GetMappingTarget(int32_t paramId, std::string& displayName, int32_t& target) = 0;
    // The slot's parameter of that name, -1 when there is none.
    virtual int32_t FindSlotParam(uint32_t slot, const std::string& name) const = 0;
    virtual bool PerformDisplayEdit(uint32_t source, int32_t paramId, const ParamValue& value) = 0;
    // The text the parameter holds now ("" when none).
    virtual std::string GetValueText(int32_t paramId) = 0;
    // The editor's message area; nothing while the editor is closed.
    virtual void ShowMessageText(const std::string& text) = 0;
    // The speech output while it is switched on, else null.
    virtual VeziVarozedOra::Accessibility::TextToSpeechManager* GetSpeechOutput() = 0;
};
}
