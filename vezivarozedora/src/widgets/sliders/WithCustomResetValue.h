#pragma once

#include "vezivarozedora/src/widgets/sliders/SliderFeature.h"

namespace Velmora::VeziVarozedOra
{
// A double click sets the value of "custom-reset-value" (a position as the slider shows it)
// instead of the parameter's default. Ctrl with the double click, or the slot
// "UseCustomReset" given 0, leave the slider's own reset in charge.
class WithCustomResetValue : public SliderFeature
{
public:
    static constexpr float kDefaultResetValue = 0.5f;

    static void RegisterAttributes(AttributeTable& table);
    void Init(const Node* element, const std::string& title, XMLReadContext& context,
              const DeclarativeUI::ParametersAttributes& parameters);
    bool InterceptMouseEvent(int kind, const juce::MouseEvent& e, int32_t& paramId);

    float GetCustomResetValue() const { return mCustomResetValue; }
    bool IsCustomResetUsed() const { return mUseCustomReset; }

private:
    float mCustomResetValue = kDefaultResetValue;
    bool mUseCustomReset = true;
};
}
