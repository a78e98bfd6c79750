#pragma once

#include "vezivarozedora/src/widgets/sliders/SliderFeature.h"

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra
{
// A thumb drawn at the slider's value: the "fader-image" picture stretched over it, or a vector
// shape (rectangle, circle, moustache box) with glow or inner shadow, border and value text.
// With "enable-hit-test" only the thumb takes the mouse; with "jump-to-mouse" a press beside the
// thumb moves the value there. A stepped parameter on a vertical fader drags through its range in
// two heights.
class WithFader : public SliderFeature
{
public:
    enum Shape : int32_t
    {
        kRectangle = 0,
        kCircle = 1,
        kMoustacheBox = 2,
    };

    static constexpr const char* kImageState = "fader-image";
    static constexpr float kDefaultGlowSize = 17.0f;
    // 0.3 of full opacity.
    static constexpr juce::uint8 kInnerShadowAlpha = 76;

    // "rectangle", "circle", "moustache-box", exactly; anything else throws.
    static int32_t ParseFaderShape(const std::string& text, const std::string& elementName);

    static void RegisterAttributes(AttributeTable& table);
    void Init(const Node* element, const std::string& title, XMLReadContext& context,
              const DeclarativeUI::ParametersAttributes& parameters);
    void PaintBackground(juce::Graphics& g);
    bool hitTest(int x, int y);
    bool InterceptMouseEvent(int kind, const juce::MouseEvent& e, int32_t& paramId);
    float GetMouseSensitivity(const juce::MouseEvent& e, int32_t paramId);

    // The thumb at the drawn value, thickened by the hover ratio when asked.
    juce::Rectangle<float> GetThumbBounds(bool withHover);

    int32_t GetShape() const { return mShape; }
    float GetSize() const { return mSize; }
    float GetHoverSizeRatio() const { return mHoverSizeRatio; }
    juce::Colour GetColour() const { return mColour; }
    bool HasGlow() const { return mGlow; }
    float GetGlowSize() const { return mGlowSize; }
    float GetInnerShadowRadius() const { return mInnerShadowRadius; }
    bool IsJumpToMouse() const { return mJumpToMouse; }
    bool IsHitTestEnabled() const { return mHitTestEnabled; }

private:
    float ScaleFactor();
    bool IsHoverThick();
    void DrawShape(juce::Graphics& g, juce::Rectangle<float> thumb, int32_t paramId);
    void SetColourFromText(const std::string& text);

    int32_t mShape = kRectangle;
    float mSize = 0.0f;
    float mHoverSizeRatio = 1.0f;
    float mMoustacheOuterSize = 0.0f;
    juce::Colour mColour{0x00000000u};
    juce::Colour mBorderColour{0x00000000u};
    bool mGlow = false;
    float mGlowSize = kDefaultGlowSize;
    float mInnerShadowRadius = 0.0f;
    float mCornerSize = 0.0f;
    float mBorderThickness = 0.0f;
    bool mJumpToMouse = true;
    bool mWithText = false;
    bool mHitTestEnabled = false;
};
}
