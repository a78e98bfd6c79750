#pragma once

#include "vezivarozedora/src/widgets/sliders/SliderFeature.h"

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra
{
// Dragged values move in equal steps of the parameter's plain (displayed) value: the plain
// range of the slider's current parameter is cut into "steps" - 1 equal steps and every drag
// result is rounded to the nearest multiple of the step, counted from plain zero. Fewer than two
// steps (the default -1) turn it off. The slot "SetNbDiscretizationSteps" changes the count
// from the next drag step on.
class WithDiscretization : public SliderFeature
{
public:
    static void RegisterAttributes(AttributeTable& table);
    void Init(const Node* element, const std::string& title, XMLReadContext& context,
              const DeclarativeUI::ParametersAttributes& parameters);
    // Answers for every parameter (never -1): the rounding follows the current parameter's
    // mapping whichever parameter is dragged.
    ISlider::DraggedValue ComputeDraggedValue(float start, float delta, int32_t paramId);

    int32_t GetNbSteps() const { return mNbSteps; }
    void SetNbSteps(int32_t steps) { mNbSteps = steps; }

    // The rounding itself, on a mapping and a step count.
    static ISlider::DraggedValue Round(const ISlider::ValueMapping& mapping, int32_t steps, float start, float delta);

private:
    int32_t mNbSteps = -1;
};
}
