#pragma once

#include "vezivarozedora/src/widgets/sliders/SliderFeature.h"

#include <cstdint>

namespace Velmora::VeziVarozedOra
{
// Keeps every drag of the slider's own parameters between limits that two other bound
// parameters set: the one titled "constrain-upper" caps the value (less its margin), the one
// titled "constrain-lower" floors it (plus its margin); the floor wins when they cross. The
// limits follow those parameters' changes; values set by other routes are left alone until the
// next drag step.
class WithParamConstrainer : public SliderFeature
{
public:
    static constexpr const char* kUpperTitle = "constrain-upper";
    static constexpr const char* kLowerTitle = "constrain-lower";

    static void RegisterAttributes(AttributeTable& table);
    void Init(const Node* element, const std::string& title, XMLReadContext& context,
              const DeclarativeUI::ParametersAttributes& parameters);
    void UpdateViewFromModel(int32_t paramId);
    ISlider::DraggedValue ComputeDraggedValue(float start, float delta, int32_t paramId);

    float GetUpperLimit() const { return mUpperLimit; }
    float GetLowerLimit() const { return mLowerLimit; }
    int32_t GetUpperPosition() const { return mUpperParamPos; }
    int32_t GetLowerPosition() const { return mLowerParamPos; }

private:
    // The parameter at a list position; -1 for none.
    int32_t ParamAt(int32_t position);

    float mUpperMargin = 0.0f;
    float mLowerMargin = 0.0f;
    int32_t mUpperParamPos = -1;
    int32_t mLowerParamPos = -1;
    float mUpperLimit = 1.0f;
    float mLowerLimit = 0.0f;
};
}
