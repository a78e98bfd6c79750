#pragma once

#include "vezivarozedora/src/widgets/sliders/SliderFeature.h"

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra
{
// A second parameter on one slider, the "multi-param" titled "secondary": a press with shift or
// the right button sends the whole gesture (drag, release, double click) to it. Its value is
// drawn as a marker of its own ("show-both-params"), or the slider draws it while it is edited.
class WithSecondaryParam : public SliderFeature
{
public:
    static constexpr const char* kTitle = "secondary";

    static void RegisterAttributes(AttributeTable& table);
    void Init(const Node* element, const std::string& title, XMLReadContext& context,
              const DeclarativeUI::ParametersAttributes& parameters);
    void PaintBackground(juce::Graphics& g);
    bool InterceptMouseEvent(int kind, const juce::MouseEvent& e, int32_t& paramId);
    float GetMouseSensitivity(const juce::MouseEvent& e, int32_t paramId);
    void UpdateViewFromModel(int32_t paramId);
    void DescribeForMidiLearn(std::vector<DeclarativeUI::MidiLearnDescription>& list);

    int32_t GetSecondaryPosition() const { return mSecondaryPosition; }
    int32_t GetSecondaryParamId();
    bool IsEditing() const { return mEditing; }
    bool IsShowingBoth() const { return mShowBoth; }
    bool IsTooltipHidden() const { return mHideTooltip; }
    juce::Colour GetSecondaryColour() const { return mColour; }

private:
    juce::Colour mColour{0xFFFFFFFFu};
    bool mShowBoth = false;
    bool mHideTooltip = false;
    int32_t mSecondaryPosition = 0;
    bool mEditing = false;
    float mLastValue = -1.0f;
};
}
