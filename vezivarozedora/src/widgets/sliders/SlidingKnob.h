#pragma once

#include "vezivarozedora/src/widgets/sliders/SoftKnob.h"

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra
{
// A soft knob that shows its value as a thumb, an arc of fixed angular size sliding along the
// ring ("slidingknob"). No centre, end marks or hover layer. Message thread only.
class SlidingKnob : public SoftKnob
{
public:
    static constexpr const char* kViewName = "slidingknob";
    static constexpr float kDefaultThumbAngle = static_cast<float>(3.14159265358979323846 / 20.0);

    enum ThumbPosition : int32_t
    {
        Standard = 0, // travels from [0, x] to [1 - x, 1]
        Centered = 1,
        Left = 2,  // ends at the value
        Right = 3, // starts at the value
    };

    using SoftKnob::SoftKnob;

    // "standard", "centered", "left", "right", exactly; anything else throws, naming the owner.
    static int32_t ParseThumbPosition(const std::string& text, const std::string& owner);

    const AttributeTable& RegisterAttributes() const override;
    void InitFromAttributes(const Node* element, XMLReadContext& context) override;
    void PaintBackground(juce::Graphics& g) override;

    // The thumb's length in values; 0 when the sweep is empty.
    float GetThumbLength() const;
    // The value the thumb starts at for a view value.
    float GetThumbStart(float value) const;
    float GetThumbAngle() const { return mThumbAngle; }
    int32_t GetThumbPosition() const { return mThumbPosition; }

private:
    float mThumbAngle = kDefaultThumbAngle;
    int32_t mThumbPosition = Standard;
};
}
