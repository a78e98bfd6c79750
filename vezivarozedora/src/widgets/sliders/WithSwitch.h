#pragma once

#include "vezivarozedora/src/widgets/sliders/SliderFeature.h"

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra
{
// An on/off switch beyond one end of the slider's travel: the bound parameter titled "Switch".
// Dragging on past the end (the minimum unless "switch-on-max") by more than the switch
// sensitivity turns it on, hides the view and shows "switch-img"; dragging back as far, a plain
// click or a double click turns it off. Both parameters are read and written as the slider shows
// them (turned round when reversed). The feature makes every drag step of the slider's own
// parameters itself.
class WithSwitch : public SliderFeature
{
public:
    static constexpr const char* kImageState = "switch-img";
    static constexpr const char* kTitle = "Switch";
    static constexpr float kDefaultSensitivity = 0.15f;

    static void RegisterAttributes(AttributeTable& table);
    void Init(const Node* element, const std::string& title, XMLReadContext& context,
              const DeclarativeUI::ParametersAttributes& parameters);
    bool InterceptMouseEvent(int kind, const juce::MouseEvent& e, int32_t& paramId);
    void UpdateViewFromModel(int32_t paramId);
    void PaintBackground(juce::Graphics& g);
    void DescribeForMidiLearn(std::vector<DeclarativeUI::MidiLearnDescription>& list);

    bool IsOn() const { return mIsOn; }
    bool IsOnBelowMinimum() const { return mOnBelowMinimum; }
    float GetOnValue() const { return mOnValue; }
    float GetOffValue() const { return mOffValue; }
    float GetSwitchSensitivity() const { return mSwitchSensitivity; }
    int32_t GetSwitchPosition() const { return mSwitchParamPosition; }
    // Takes the value's reading as a flag: the on value becomes 0 or 1.
    void SetOnValue(float value);

private:
    int32_t SwitchParamId();
    float SwitchEnd() const { return mOnBelowMinimum ? 0.0f : 1.0f; }
    float ScreenPosition(const juce::MouseEvent& e);
    void Write(float value, int32_t paramId);
    // Writes the on or off value to the switch parameter and shows or hides the view.
    void Toggle(bool on, const juce::MouseEvent* e);

    bool mIsOn = false;
    bool mOnBelowMinimum = true;
    float mOnValue = 1.0f;
    float mOffValue = 0.0f;
    std::string mTooltipOn;
    std::string mTooltipOff;
    float mSwitchSensitivity = 0.0f;
    int32_t mSwitchParamPosition = -1;
    float mLastMouseCoordinate = 0.0f;
};
}
