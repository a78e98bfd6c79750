/*
 * Turns one parameter's normalized value into whole-number text on an integer range. Create reads
 * the unit and range from the element or its predefined style, builds the label and registers it
 * as MIDI-assignable. From then on UpdateViewFromModel pulls the controller's value through
 * TextFor and repaints.
 */
#include "vezivarozedora/src/widgets/ParamLabel.h"

#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = DeclarativeUI::UIBuilderUtils;

ParamLabel::ParamLabel(const std::string& name, IParameterControllerGenerator* generator, int32_t paramId,
                       std::string unit, int minimum, int maximum)
    : SmartComponent(name), IViewControlled(generator, paramId, this), mParamIndex(paramId), mUnit(std::move(unit)),
      mMinimum(minimum), mMaximum(maximum)
{
    // Fills in the text at construction. The range, unit and parameter index must already be set,
    // as the update reads all of them.
    UpdateViewFromModel(paramId);
}

std::unique_ptr<SmartComponent> ParamLabel::Create(const WidgetRequest& request)
{
    XMLReadContext& context = request.mContext;
    const Utils::Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", request.mElement, nullptr),
                                                          context.mPredefinedStyles, context.mTextConstants);
    const std::string unit = Utils::GetAttribute("unit", request.mElement, style, "", context.mTextConstants);
    const int minimum =
        Utils::GetRequiredAttribute<int>("min-val", request.mElement, style, context.mNumericConstants, "", INT_MAX);
    const int maximum =
        Utils::GetRequiredAttribute<int>("max-val", request.mElement, style, context.mNumericConstants, "", INT_MAX);
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, context);
    auto label = std::make_unique<ParamLabel>(request.mComponentName, &request.mBuilder, parameters.mId, unit,
                                              minimum, maximum);
    // Registered by raw pointer, which stays valid on return because moving the unique_ptr does
    // not move the label.
    UIBuilder::RegisterMidiAssignable(label.get(), label.get(), &request.mBuilder.GetMidiAssignables(), parameters, request.mContext.mParamTooltipManager);
    return label;
}

// On -12 to 12, 0.75 gives 24 * 0.75 - 12 = 6, and 0.49 gives -0.24, shown as 0. A downward range
// has a negative span: 10 to 0 at 0.25 gives 7.5, shown as 7.
std::string ParamLabel::TextFor(float normalized, int minimum, int maximum, const std::string& unit)
{
    // The span in 64 bits: a document may give the whole int range.
    const float span = static_cast<float>(static_cast<int64_t>(maximum) - static_cast<int64_t>(minimum));
    double value = std::trunc(static_cast<double>(span * normalized + static_cast<float>(minimum)));
    if (!std::isfinite(value))
        value = minimum;
    // Converting an out-of-range double to int is undefined. Over the full int range, float
    // rounding turns 1.0 into 2147483648, one above INT_MAX.
    const double clamped = std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX));
    return std::to_string(static_cast<int>(clamped)) + " " + unit;
}

void ParamLabel::UpdateViewFromModel(int32_t)
{
    SetText(TextFor(GetController(mParamIndex)->GetNormalizedValue(), mMinimum, mMaximum, mUnit));
    repaint();
}
}
