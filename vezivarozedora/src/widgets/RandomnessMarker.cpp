/*
 * Paints up to four cones reaching from the point to the limits of its random spread, fading out
 * at the tips. One cone is built per axis and its opposite is the same path transformed. Position
 * and painting both work from the current size, which must be set for either to mean anything.
 */
#include "vezivarozedora/src/widgets/RandomnessMarker.h"

#include <cmath>

namespace Velmora::VeziVarozedOra
{
RandomnessMarker::RandomnessMarker(const std::string& name, int index, juce::Point<int> centre)
    : SmartComponent(name), mIndex(index)
{
    CentreOn(centre);
    setInterceptsMouseClicks(false, false);
}

RandomnessMarker::~RandomnessMarker() = default;

// A resize needs a new call: growing from 20 to 40 pixels with the top left fixed shifts the
// centre by 10.
void RandomnessMarker::CentreOn(juce::Point<int> centre)
{
    setTopLeftPosition(centre.x - getWidth() / 2, centre.y - getHeight() / 2);
}

void RandomnessMarker::PaintBackground(juce::Graphics& g)
{
    if (mRandomX == 0.0f && mRandomY == 0.0f)
        return;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float p = static_cast<float>(mPointSize);
    const juce::Colour c = mColour.withAlpha(GetAlpha());
    const juce::Colour c0 = mColour.withAlpha(static_cast<juce::uint8>(0));
    const float pi = juce::MathConstants<float>::pi;
    const juce::Point<float> centre(w / 2.0f, h / 2.0f);
    // A spread no larger than the point gets no cone. With h = 100, mRandomY = 0.5 and p = 10, the
    // tips lie at y = 25 and 75.
    if (h * mRandomY > p)
    {
        const float t = (h - h * mRandomY) / 2.0f;
        juce::Path cone;
        cone.startNewSubPath(w / 2.0f, t);
        cone.addCentredArc(centre.x, centre.y, p / 2.0f, p / 2.0f, 0.0f, -pi / 4.0f, pi / 4.0f, false);
        cone.closeSubPath();
        g.setGradientFill(juce::ColourGradient(c, centre.x, centre.y, c0, w / 2.0f, t, true));
        g.fillPath(cone);
        // The lower cone: mirrored about the centre line, gradient included.
        g.setGradientFill(juce::ColourGradient(c, centre.x, centre.y, c0, w / 2.0f, h - t, true));
        g.fillPath(cone, juce::AffineTransform::verticalFlip(h));
    }
    if (w * mRandomX > p)
    {
        const float l = (w - w * mRandomX) / 2.0f;
        juce::Path cone;
        cone.startNewSubPath(l, h / 2.0f);
        cone.addCentredArc(centre.x, centre.y, p / 2.0f, p / 2.0f, 0.0f, -3.0f * pi / 4.0f, -pi / 4.0f, false);
        cone.closeSubPath();
        g.setGradientFill(juce::ColourGradient(c, centre.x, centre.y, c0, l, h / 2.0f, true));
        g.fillPath(cone);
        // The transform turns only the path, so the gradient needs its own end point on the right.
        g.setGradientFill(juce::ColourGradient(c, centre.x, centre.y, c0, w - l, h / 2.0f, true));
        g.fillPath(cone, juce::AffineTransform::rotation(pi, centre.x, centre.y));
    }
}
}
