#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/MidiLearnDescription.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/graphics/AttributeTable.h"
#include "vezivarozedora/src/widgets/sliders/ISlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// The base of the slider features: small mix-ins that a composed slider (SliderComposer) puts
// beside its view. A feature holds no pointer to its slider; it reaches it through the two
// operations below, which the composition answers with itself.
//
// The hooks are plain members: the composition calls each feature's hook directly, and a
// feature that does not declare one gets the default here (no opinion: 1000 for a sensitivity,
// -1 for a dragged value, false for an intercept, true for a hit test).
class SliderFeature
{
public:
    using Node = rapidxml::xml_node<char>;

    static constexpr float kNoSensitivity = 1000.0f;
    static constexpr float kNoDraggedValue = -1.0f;

    virtual DeclarativeUI::SmartComponent& GetComponent() = 0;
    virtual ISlider& GetSlider() = 0;

    static void RegisterAttributes(AttributeTable&) {}
    void Init(const Node*, const std::string&, XMLReadContext&, const DeclarativeUI::ParametersAttributes&) {}
    void PaintBackground(juce::Graphics&) {}
    bool hitTest(int, int) { return true; }
    bool InterceptMouseEvent(int, const juce::MouseEvent&, int32_t&) { return false; }
    bool InterceptMouseWheel(const juce::MouseEvent&, const juce::MouseWheelDetails&, int32_t&) { return false; }
    float GetMouseSensitivity(const juce::MouseEvent&, int32_t) { return kNoSensitivity; }
    ISlider::DraggedValue ComputeDraggedValue(float, float, int32_t) { return {kNoDraggedValue, false}; }
    void UpdateViewFromModel(int32_t) {}
    void UpdateAfterChildrenLoading() {}
    void SetSecondaryViewValue(int32_t, float) {}
    void DescribeForMidiLearn(std::vector<DeclarativeUI::MidiLearnDescription>&) {}

    // The position of the first entry titled exactly so among the slider's bound parameters,
    // -1 when none is.
    static int32_t FindTitledParam(const DeclarativeUI::ParametersAttributes& parameters, const std::string& title);
    // A colour slot's text in base 16 as the standard conversion reads it: leading blanks, an
    // optional "0x", digits up to the first other character. Nothing readable, or more than
    // 32 bits, is a failure.
    static bool ReadHexColour(const std::string& text, uint32_t& colour);

    // A table entry bound to one member of a feature: the getter and setter reach the feature
    // from the slider's attribute holder by a cross-cast within the object. The setter takes
    // the member's own kind, range-checked (a signed member within int, an unsigned one within
    // unsigned).
    template <typename Owner, typename T>
    static AttributeInfo MemberAttribute(const char* name, AttributeKind kind, AttributeValue defaultValue,
                                         T Owner::*member);

protected:
    SliderFeature() = default;
    SliderFeature(const SliderFeature&) = default;
    SliderFeature& operator=(const SliderFeature&) = default;
    virtual ~SliderFeature() = default;
};

template <typename Owner, typename T>
AttributeInfo SliderFeature::MemberAttribute(const char* name, AttributeKind kind, AttributeValue defaultValue,
                                             T Owner::*member)
{
    return {name, kind, std::move(defaultValue),
            [member](const AttributesHolder& h) { return AttributeValue(dynamic_cast<const Owner&>(h).*member); },
            [member](AttributesHolder& h, const AttributeValue& v) {
                Owner& owner = dynamic_cast<Owner&>(h);
                if constexpr (std::is_same_v<T, bool>)
                    owner.*member = v.AsBool();
                else if constexpr (std::is_same_v<T, juce::Colour>)
                    owner.*member = v.AsColour();
                else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
                    owner.*member = static_cast<T>(v.AsInt());
                else if constexpr (std::is_integral_v<T>)
                    owner.*member = static_cast<T>(v.AsUnsigned());
                else
                    owner.*member = v.AsFloat();
            },
            {}, 0};
}
}
