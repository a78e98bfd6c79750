#pragma once

#include "vezivarozedora/src/widgets/sliders/SliderFeature.h"

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra
{
// A drag sensitivity that follows the value: a curve from "min-sensitivity" to
// "max-sensitivity" over the value, or, with "bipolar-sensitivity", over its distance from the
// parameter's default. Ctrl or the right button take a sixteenth of it.
class WithMappedSensitivity : public SliderFeature
{
public:
    static constexpr float kDefaultSensitivity = 0.004f;
    static constexpr float kFineFactor = 0.0625f;

    static void RegisterAttributes(AttributeTable& table);
    void Init(const Node* element, const std::string& title, XMLReadContext& context,
              const DeclarativeUI::ParametersAttributes& parameters);
    float GetMouseSensitivity(const juce::MouseEvent& e, int32_t paramId);

    bool IsBipolar() const { return mBipolar; }
    const ISlider::ValueMapping& GetSensitivityMapping() const { return mMapping; }

private:
    bool mBipolar = false;
    ISlider::ValueMapping mMapping;
};
}
