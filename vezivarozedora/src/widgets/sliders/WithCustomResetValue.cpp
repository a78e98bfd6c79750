/*
 * Lets a double click send a slider to a position chosen in the document. RegisterAttributes
 * publishes that position, Init reads it and adds a slot that switches the feature, and
 * InterceptMouseEvent uses both when a mouse event arrives. It returns true only after applying
 * the value itself; false means it has changed nothing.
 */
#include "vezivarozedora/src/widgets/sliders/WithCustomResetValue.h"

#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"

#include <algorithm>
#include <cfloat>

namespace Velmora::VeziVarozedOra
{
namespace
{
constexpr const char* kCustomResetValue = "custom-reset-value";
}

void WithCustomResetValue::RegisterAttributes(AttributeTable& table)
{
    table.Add(kCustomResetValue,
              {kCustomResetValue, AttributeKind::Float, kDefaultResetValue,
               [](const AttributesHolder& h) {
                   // The reference form of dynamic_cast throws std::bad_cast when the holder does
                   // not have this feature.
                   return AttributeValue(dynamic_cast<const WithCustomResetValue&>(h).mCustomResetValue);
               },
               [](AttributesHolder& h, const AttributeValue& v) {
                   dynamic_cast<WithCustomResetValue&>(h).mCustomResetValue = v.AsFloat();
               },
               {}, 0});
}

void WithCustomResetValue::Init(const Node* element, const std::string&, XMLReadContext& context,
                                const DeclarativeUI::ParametersAttributes&)
{
    namespace Utils = DeclarativeUI::UIBuilderUtils;
    const Node* style = Utils::GetPredefinedStyle(Utils::FindAttribute("predefined-style", element, nullptr),
                                                  context.mPredefinedStyles, context.mTextConstants);
    mCustomResetValue = Utils::GetAttribute<float>(kCustomResetValue, element, style, kDefaultResetValue,
                                                   context.mNumericConstants, FLT_MAX);
    // A positive argument switches the feature on; 0 and negative numbers switch it off.
    GetComponent().RegisterSlot<DeclarativeUI::e_void_int>("UseCustomReset",
                                                           [this](int value) { mUseCustomReset = value > 0; });
}

bool WithCustomResetValue::InterceptMouseEvent(int kind, const juce::MouseEvent& e, int32_t& paramId)
{
    if (kind != ISlider::kMouseDoubleClick || !mUseCustomReset)
        return false;
    ISlider& slider = GetSlider();
    // paramId must name a parameter that has a controller, because the controller is asked at
    // once.
    if (!slider.GetController(paramId)->CanResetToDefault() || e.mods.isCtrlDown())
        return false;
    // A value the document gave outside the slider's travel would reach a continuous
    // parameter as it stands: it stops at the nearer end.
    const float value = std::clamp(mCustomResetValue, 0.0f, 1.0f);
    // The limited value is what gets applied: 1.4 in the document arrives here as 1.0.
    slider.ApplyValue(value, paramId, true, false);
    return true;
}
}
