/*
 * Turns a free drag into jumps between evenly spaced plain values. ComputeDraggedValue supplies
 * the slider's mapping and the step count, and Round converts to plain, rounds there and converts
 * back to normalized.
 */
#include "vezivarozedora/src/widgets/sliders/WithDiscretization.h"

#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/widgets/sliders/SliderViewAttributes.h"

#include <cmath>

namespace Velmora::VeziVarozedOra
{
namespace
{
constexpr const char* kSteps = "steps";
}

void WithDiscretization::RegisterAttributes(AttributeTable& table)
{
    table.Add(kSteps, MemberAttribute(kSteps, AttributeKind::Int, -1, &WithDiscretization::mNbSteps));
}

void WithDiscretization::Init(const Node* element, const std::string&, XMLReadContext& context,
                              const DeclarativeUI::ParametersAttributes&)
{
    const SliderViewAttributes a(element, context);
    mNbSteps = a.Int(kSteps, -1);
    // The lambda captures this, so the feature must live as long as the slot can be called.
    GetSlider().RegisterSlot<DeclarativeUI::e_void_int>("SetNbDiscretizationSteps",
                                                        [this](int steps) { mNbSteps = steps; });
}

ISlider::DraggedValue WithDiscretization::Round(const ISlider::ValueMapping& mapping, int32_t steps, float start,
                                                float delta)
{
    // A value set outright (no movement) is kept, on a position or not.
    if (delta == 0.0f)
        return {start, false};
    if (steps < 2)
        return {start + delta, false};
    const float low = mapping.ToPlain(0.0f);
    const float high = mapping.ToPlain(1.0f);
    // Five positions enclose four gaps: a range of -12 to 12 with 5 steps gives a step of 6.
    const float step = (high - low) / static_cast<float>(steps - 1);
    const float plain = mapping.ToPlain(start + delta);
    // An empty plain range has no steps to land on: the value goes on unrounded rather than
    // through a division by zero.
    if (step == 0.0f || !std::isfinite(step))
        return {start + delta, false};
    // With a step of 6, plain 7.5 is 1.25 steps, rounds to 1 and becomes plain 6.
    const float rounded = std::round(plain * (1.0f / step)) * step;
    const float value = mapping.ToNormalized(rounded);
    // The flag stays false when rounding lands exactly on the start value.
    return {value, value != start};
}

ISlider::DraggedValue WithDiscretization::ComputeDraggedValue(float start, float delta, int32_t)
{
    // Both early exits come before the controller is needed.
    if (delta == 0.0f)
        return {start, false};
    if (mNbSteps < 2)
        return {start + delta, false};
    return Round(GetSlider().GetController(-1)->GetValueMapping(), mNbSteps, start, delta);
}
}
