/*
 * Turns vertical mouse movement into a value and paints it as a bar, reaching the value only
 * through the derived class's GetValue and SetValue. A press takes the current value as the start,
 * each drag event adds the movement since the previous one, and the release ends the drag.
 */
#include "vezivarozedora/src/widgets/sliders/IUncontrolledSlider.h"

#include <algorithm>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
void IUncontrolledSlider::mouseDown(const juce::MouseEvent& e)
{
    mDragging = true;
    mDragValue = GetValue();
    mLastY = e.getScreenY();
}

void IUncontrolledSlider::mouseDrag(const juce::MouseEvent& e)
{
    if (!mDragging)
        return;
    const int y = e.getScreenY();
    const int d = y - mLastY;
    mLastY = y;
    // Screen y grows downwards: 10 pixels up (d = -10) raise 0.50 to 0.60. The clamped result is
    // carried on, so after an overshoot the value moves as soon as the pointer turns back.
    const float v = std::clamp(mDragValue - kValuePerPixel * static_cast<float>(d), mBipolar ? -1.0f : 0.0f, 1.0f);
    SetValue(v);
    mDragValue = v;
    repaint();
}

void IUncontrolledSlider::mouseUp(const juce::MouseEvent&)
{
    mDragging = false;
    mDragValue = GetValue();
}

juce::Rectangle<float> IUncontrolledSlider::GetBarBounds(float value, bool bipolar, bool vertical, float width,
                                                         float height)
{
    const float magnitude = std::fabs(value);
    if (!vertical)
    {
        if (!bipolar)
            return {0.0f, 0.0f, magnitude * width, height};
        // A bipolar bar starts at the centre: in a width of 100, 0.5 fills 50 to 75 and -0.5 fills
        // 25 to 50.
        const float length = magnitude * width / 2.0f;
        return {value > 0.0f ? width / 2.0f : width / 2.0f - length, 0.0f, length, height};
    }
    if (!bipolar)
        return {0.0f, height - magnitude * height, width, magnitude * height};
    const float length = magnitude * height / 2.0f;
    return {0.0f, value > 0.0f ? height / 2.0f - length : height / 2.0f, width, length};
}

void IUncontrolledSlider::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    g.setColour(mBarColour);
    g.fillRect(GetBarBounds(GetValue(), mBipolar, mVertical, static_cast<float>(getWidth()),
                            static_cast<float>(getHeight())));
    // The frame and the text stay readable over the bar.
    if (HasBorder())
        StrokeOutline(g, GetBorderColour(), GetBorderThicknessPixels(), getLocalBounds().toFloat());
    DrawTextContent(g, IsEllipsized());
}
}
