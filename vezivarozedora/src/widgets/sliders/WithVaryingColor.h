#pragma once

#include "vezivarozedora/src/widgets/sliders/SliderFeature.h"

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra
{
// Fades the slider's background colour with the distance of the drawn value from
// "alpha-origin": "min-alpha" at the origin up to "max-alpha" at the distance range =
// max(max-alpha - origin, origin - min-alpha). Its attribute entries are registered by
// WithHideOnDefaultValue, its partner in the "hiddenandvarying" type.
class WithVaryingColor : public SliderFeature
{
public:
    // "min-alpha", "max-alpha" and "alpha-origin", in this order.
    static void RegisterAlphaAttributes(AttributeTable& table);
    void Init(const Node* element, const std::string& title, XMLReadContext& context,
              const DeclarativeUI::ParametersAttributes& parameters);
    void UpdateViewFromModel(int32_t paramId);
    // The builder reads the slider's "bg-color" after creation: the alpha is applied again.
    void UpdateAfterChildrenLoading();

    // The alpha byte for a drawn value: 0 at or below alpha 0, 255 at or above 1, else
    // rounded to the nearest (halves to even).
    uint8_t AlphaFor(float value) const;

    float GetOrigin() const { return mOrigin; }
    float GetMinAlpha() const { return mMinAlpha; }
    float GetMaxAlpha() const { return mMaxAlpha; }
    float GetRange() const { return mRange; }

private:
    float mOrigin = 0.5f;
    float mMinAlpha = 0.5f;
    float mMaxAlpha = 1.0f;
    float mRange = 1.0f;
};
}
