#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Velmora::VeziVarozedOra
{
// A small slider bound to no parameter: it keeps its own value, draws it as a filled bar and
// turns vertical drags into value changes (0.01 per pixel upwards). Derived classes decide what
// the value means, through GetValue and SetValue. Message thread only.
class IUncontrolledSlider : public DeclarativeUI::SmartComponent
{
public:
    static constexpr float kValuePerPixel = 0.01f;

    explicit IUncontrolledSlider(const std::string& name) : SmartComponent(name) {}
    ~IUncontrolledSlider() override = default;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void PaintBackground(juce::Graphics& g) override;

    virtual float GetValue() = 0;
    // Stores the value and shows it the derived class's way, then repaints.
    virtual void SetValue(float value) = 0;

    // The bar for a value in a component of that size.
    static juce::Rectangle<float> GetBarBounds(float value, bool bipolar, bool vertical, float width, float height);

    void SetBipolar(bool on) { mBipolar = on; }
    bool IsBipolar() const { return mBipolar; }
    void SetVertical(bool on) { mVertical = on; }
    bool IsVertical() const { return mVertical; }
    void SetBarColour(juce::Colour colour) { mBarColour = colour; }
    juce::Colour GetBarColour() const { return mBarColour; }
    bool IsDraggingValue() const { return mDragging; }

protected:
    float mValue = 0.0f;
    bool mBipolar = false;
    bool mVertical = false;
    juce::Colour mBarColour{0xFF00FFFFu};
    bool mDragging = false;
    float mDragValue = -1.0f;
    int mLastY = 0;
};
}
