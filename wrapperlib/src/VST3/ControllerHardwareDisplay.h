#pragma once

#include "wrapperlib/src/Midi/IHardwareDisplayController.h"

namespace Velmora::WrapperLib
{
class BaseController;

// The hardware display texts' view of the plug-in's controller.
class ControllerHardwareDisplay : public IHardwareDisplayController
{
public:
    explicit ControllerHardwareDisplay(BaseController& controller) : mController(controller) {}

    int32_t GetHardwareDisplayParamId() const override;
    const ParameterDescriptor* GetDisplayDescriptor(int32_t paramId) const override;
    std::string GetDisplayParamName(int32_t paramId) const override;
    int32_t GetHostParamFlags(int32_t paramId) const override;
    bool GetMappingTarget(int32_t paramId, std::string& displayName, int32_t& target) override;
    int32_t FindSlotParam(uint32_t slot, const std::string& name) const override;
    bool PerformDisplayEdit(uint32_t source, int32_t paramId, const ParamValue& value) override;
    std::string GetValueText(int32_t paramId) override;
    // On the message area of the open editor (slot 0's); nothing without an editor.
    void ShowMessageText(const std::string& text) override;
    // The preset browser's speech output while it is switched on, else none.
    VeziVarozedOra::Accessibility::TextToSpeechManager* GetSpeechOutput() override;

private:
    BaseController& mController;
};
}
