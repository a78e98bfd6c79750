/*
 * Turns a parameter's current view value into the drag sensitivity that applies at that point.
 * Init reads two positive limits and a curve name into mMapping, and GetMouseSensitivity looks the
 * value up on that curve, so Init has to run first. In bipolar mode the lookup uses the value's
 * relative distance from the default instead.
 */
#include "vezivarozedora/src/widgets/sliders/WithMappedSensitivity.h"

#include "basictools/CException.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/widgets/sliders/SliderViewAttributes.h"

namespace Velmora::VeziVarozedOra
{
namespace
{
constexpr const char* kBipolar = "bipolar-sensitivity";
}

void WithMappedSensitivity::RegisterAttributes(AttributeTable& table)
{
    table.Add(kBipolar, {kBipolar, AttributeKind::Bool, false,
                         [](const AttributesHolder& h) {
                             return AttributeValue(dynamic_cast<const WithMappedSensitivity&>(h).mBipolar);
                         },
                         [](AttributesHolder& h, const AttributeValue& v) {
                             dynamic_cast<WithMappedSensitivity&>(h).mBipolar = v.AsBool();
                         },
                         {}, 0});
}

void WithMappedSensitivity::Init(const Node* element, const std::string& title, XMLReadContext& context,
                                 const DeclarativeUI::ParametersAttributes&)
{
    const SliderViewAttributes a(element, context);
    const float minimum = a.Float("min-sensitivity", kDefaultSensitivity);
    // Written as a negated comparison so that NaN is refused along with zero and negative numbers.
    if (!(minimum > 0.0f))
        VELMORA_THROW("(" + title + ") WithMappedSensitivity: Invalid min sensitivity");
    const float maximum = a.Float("max-sensitivity", kDefaultSensitivity);
    if (!(maximum > 0.0f))
        VELMORA_THROW("(" + title + ") WithMappedSensitivity: Invalid max sensitivity");
    const std::string curve = a.Text("sensitivity-mapping", ISlider::GetDefaultSliderMappingName());
    mMapping = ISlider::ValueMapping(MappingTools::CreatePotardMappingByName(curve), minimum, maximum, -1, -1, false);
    mBipolar = a.Bool(kBipolar, false);
}

float WithMappedSensitivity::GetMouseSensitivity(const juce::MouseEvent& e, int32_t paramId)
{
    ISlider& slider = GetSlider();
    float x = slider.GetViewValue(paramId);
    // Each side of the default is scaled by its own length, so both ends of the travel reach 1.
    // With a default of 0.25, a value of 0.75 gives 0.5 / 0.75 = 0.67 and a value of 0.1 gives
    // 0.15 / 0.25 = 0.6. The equality test comes first because a value and default both at 1 would
    // divide 0 by 0.
    if (mBipolar && slider.GetController(paramId)->CanResetToDefault())
    {
        const auto d = static_cast<float>(slider.GetParamDefaultValue(paramId));
        // The value on the default itself is no distance, even at an end.
        if (x == d)
            x = 0.0f;
        else if (d <= x)
            x = (x - d) / (1.0f - d);
        else
            x = (d - x) / d;
    }
    const float s = mMapping.ToPlain(x);
    return e.mods.isCtrlDown() || e.mods.isRightButtonDown() ? s * kFineFactor : s;
}
}
