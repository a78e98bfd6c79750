/*
 * Draws a cable as concentric strokes of one path, narrower and lighter towards the middle.
 * SetColour fills a table of 256 shades, GetLayers picks from it by thickness, and PaintBackground
 * strokes the path that UpdatePath last built. Positions are kept in the parent's coordinates
 * while the path is relative to the component, so bounds and path are renewed together.
 */
#include "vezivarozedora/src/widgets/CableStyle.h"

#include "vezivarozedora/src/widgets/Cable.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
CableStyle::CableStyle(const std::string& name) : SmartComponent(name)
{
    std::fill(mShades.begin(), mShades.end(), juce::Colours::transparentBlack);
    setInterceptsMouseClicks(false, false);
    setVisible(false);
}

CableStyle::~CableStyle() = default;

void CableStyle::SetWidth(int w)
{
    mThickness = w;
}

void CableStyle::SetColour(juce::Colour base)
{
    // With a brightness of 0.8 the light end is capped at 1.0 and the dark end gets 0.4.
    const float brightness = base.getBrightness();
    const float saturation = base.getSaturation();
    const juce::Colour bright = base.withBrightness(std::min(2.0f * brightness, 1.0f));
    const juce::Colour light = bright.withSaturation(std::min(saturation / 2.0f, 1.0f));
    const juce::Colour dark = base.withBrightness(std::min(brightness / 2.0f, 1.0f));
    for (int i = 0; i < 256; ++i)
    {
        // g runs from 1 at index 0, the dark edge, to 0 at index 255, the light core. A channel
        // going from 100 to 200 holds 151 at index 128.
        const float g = static_cast<float>(255 - i) / 255.0f;
        const auto channel = [g](juce::uint8 l, juce::uint8 d) {
            return static_cast<juce::uint8>(l - static_cast<int>(static_cast<float>(l - d) * g));
        };
        mShades[static_cast<std::size_t>(i)] =
            juce::Colour(channel(light.getRed(), dark.getRed()), channel(light.getGreen(), dark.getGreen()),
                         channel(light.getBlue(), dark.getBlue()), light.getAlpha());
    }
}

std::vector<CableStyle::Layer> CableStyle::GetLayers() const
{
    std::vector<Layer> layers;
    const int t = mThickness;
    if (t <= 0)
        return layers;
    // A thickness of 5 gives three strokes, with shades 0, 170 and 255 and widths of about 3.3,
    // 2.3 and 1.3.
    for (int i = 0; static_cast<float>(i) < static_cast<float>(t) / 2.0f; ++i)
    {
        // With a thickness of 2 the quotient is undefined: the core shade.
        const float q = static_cast<float>(i) * 512.0f / static_cast<float>(t - 2);
        const int index = std::isnan(q) ? 255 : std::min(255, static_cast<int>(std::clamp(q, 0.0f, 255.0f)));
        juce::Colour colour = mShades[static_cast<std::size_t>(index)];
        if (i == 0)
            colour = colour.withAlpha(static_cast<juce::uint8>(128));
        layers.push_back({2.0f * static_cast<float>(t) / 3.0f - static_cast<float>(i), index, colour});
    }
    return layers;
}

void CableStyle::PaintBackground(juce::Graphics& g)
{
    for (const Layer& layer : GetLayers())
    {
        g.setColour(layer.mColour);
        g.strokePath(mPath, juce::PathStrokeType(layer.mWidth, juce::PathStrokeType::beveled, juce::PathStrokeType::rounded));
    }
}

void CableStyle::UpdatePath(const std::vector<CablePoint>& points)
{
    // The cap keeps surplus points from running past the fixed position array.
    const std::size_t n = std::min(points.size(), mPointCount);
    const auto segment = [this](juce::Point<int> a, juce::Point<int> b) {
        return juce::Rectangle<int>(a, b).expanded(mThickness);
    };
    // The old segments have to be collected before the loop below overwrites the positions, or the
    // cable's former place would not be repainted.
    juce::Rectangle<int> dirty;
    for (std::size_t i = 1; i < n; ++i)
        dirty = dirty.getUnion(segment(mDrawnPositions[i - 1], mDrawnPositions[i]));
    if (n == 0)
        return;
    int left = INT_MAX;
    int top = INT_MAX;
    int right = INT_MIN;
    int bottom = INT_MIN;
    for (std::size_t i = 0; i < n; ++i)
    {
        const juce::Point<int> p(static_cast<int>(points[i].mX + 0.5), static_cast<int>(points[i].mY + 0.5));
        mDrawnPositions[i] = p;
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        right = std::max(right, p.x);
        bottom = std::max(bottom, p.y);
    }
    // The margin gives a straight horizontal or vertical cable, whose box has no height or width,
    // an area to draw in.
    const juce::Rectangle<int> bounds = juce::Rectangle<int>(left, top, right - left, bottom - top).expanded(10);
    setBounds(bounds);
    mPath.clear();
    // Points (30,40) and (90,70) give bounds at (20,30), so the path starts at (10,10).
    const juce::Point<float> origin = bounds.getPosition().toFloat();
    mPath.startNewSubPath(mDrawnPositions[0].toFloat() - origin);
    for (std::size_t i = 1; i < n; ++i)
    {
        mPath.lineTo(mDrawnPositions[i].toFloat() - origin);
        dirty = dirty.getUnion(segment(mDrawnPositions[i - 1], mDrawnPositions[i]));
    }
    if (isVisible())
    {
        // The dirty area is in the parent's coordinates and can reach outside the new bounds,
        // hence the repaint goes through the parent.
        if (juce::Component* parent = getParentComponent())
            parent->repaint(dirty);
        else
            repaint();
    }
}
}
