/*
 * Limits drags of a slider by the values of up to two other bound parameters. Init finds their
 * list positions and reads the margins; UpdateViewFromModel turns each change of a limiting
 * parameter into a stored limit, margin included; ComputeDraggedValue then clamps against the
 * stored limits. Until an update arrives, the limits are the open range 0 to 1.
 */
#include "vezivarozedora/src/widgets/sliders/WithParamConstrainer.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/widgets/sliders/SliderViewAttributes.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra
{
namespace
{
constexpr const char* kUpperMargin = "constrain-upper-margin";
constexpr const char* kLowerMargin = "constrain-lower-margin";

AttributeInfo MarginEntry(const char* name, float WithParamConstrainer::*member)
{
    return {name, AttributeKind::Float, 0.0f,
            [member](const AttributesHolder& h) {
                // A reference cast: a holder that is not a WithParamConstrainer throws
                // std::bad_cast.
                return AttributeValue(dynamic_cast<const WithParamConstrainer&>(h).*member);
            },
            [member](AttributesHolder& h, const AttributeValue& v) {
                dynamic_cast<WithParamConstrainer&>(h).*member = v.AsFloat();
            },
            {}, 0};
}
}

void WithParamConstrainer::RegisterAttributes(AttributeTable& table)
{
    table.Add(kUpperMargin, MarginEntry(kUpperMargin, &WithParamConstrainer::mUpperMargin));
    table.Add(kLowerMargin, MarginEntry(kLowerMargin, &WithParamConstrainer::mLowerMargin));
}

void WithParamConstrainer::Init(const Node* element, const std::string& title, XMLReadContext& context,
                                const DeclarativeUI::ParametersAttributes& parameters)
{
    const SliderViewAttributes a(element, context);
    mUpperParamPos = FindTitledParam(parameters, kUpperTitle);
    mLowerParamPos = FindTitledParam(parameters, kLowerTitle);
    // One limiting parameter is enough. The missing one keeps position -1, and its limit stays at
    // the starting 0 or 1.
    if (mUpperParamPos == -1 && mLowerParamPos == -1)
        VELMORA_THROW("(" + title + ") WithParamConstrainer requires at least a multiple-param with title \"" +
                      kUpperTitle + "\" or \"" + kLowerTitle + "\"");
    mUpperMargin = a.Float(kUpperMargin, 0.0f);
    mLowerMargin = a.Float(kLowerMargin, 0.0f);
}

int32_t WithParamConstrainer::ParamAt(int32_t position)
{
    return position == -1 ? -1 : GetSlider().GetParamIdFromIdx(position);
}

void WithParamConstrainer::UpdateViewFromModel(int32_t paramId)
{
    ISlider& slider = GetSlider();
    // Limits are kept in view terms, as drags are: on a reversed slider a normalized 0.2 counts as
    // 0.8.
    const auto viewValue = [&slider](int32_t id) {
        const float v = slider.GetController(id)->GetNormalizedValue();
        return slider.IsReversed() ? 1.0f - v : v;
    };
    const int32_t upper = ParamAt(mUpperParamPos);
    if (upper != -1 && paramId == upper)
        mUpperLimit = viewValue(upper) - mUpperMargin;
    else if (const int32_t lower = ParamAt(mLowerParamPos); lower != -1 && paramId == lower)
        mLowerLimit = viewValue(lower) + mLowerMargin;
}

ISlider::DraggedValue WithParamConstrainer::ComputeDraggedValue(float start, float delta, int32_t paramId)
{
    const int32_t upper = ParamAt(mUpperParamPos);
    const int32_t lower = ParamAt(mLowerParamPos);
    // The limiting parameters are not held to their own limits.
    if ((upper != -1 && paramId == upper) || (lower != -1 && paramId == lower))
        return {kNoDraggedValue, false};
    // With an upper parameter at 0.8 and a margin of 0.1 the limit is 0.7, so start 0.6 plus delta
    // 0.3 gives 0.7. Were the lower limit 0.75, the outer max would give 0.75.
    return {std::max(std::min(start + delta, mUpperLimit), mLowerLimit), false};
}
}
