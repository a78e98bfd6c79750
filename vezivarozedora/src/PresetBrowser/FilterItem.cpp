/*
 * Builds filter items from their element and draws their frame as eight strokes: four straight
 * edges and four curved corners. FrameRadius gives the radius that DrawBevelOutline uses to place
 * where edges and corners meet.
 */
#include "vezivarozedora/src/PresetBrowser/FilterItem.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra
{
std::unique_ptr<DeclarativeUI::SmartComponent> FilterItem::Create(const DeclarativeUI::WidgetRequest& request)
{
    auto item = std::make_unique<FilterItem>(request.mComponentName, false);
    ConfigureFromElement(*item, request);
    return item;
}

// The radius is measured on the stroke's centre line, half a pixel inside the edge. A 100 by 20
// item with corner size 6 gets min(5.5, 9.5, 49.5) = 5.5; corner size 30 is held to 9.5, and an
// empty item gets 0.
float FilterItem::FrameRadius(float width, float height, float cornerSize)
{
    return std::max(0.0f, std::min({cornerSize - 0.5f, (height - 1.0f) / 2.0f, (width - 1.0f) / 2.0f}));
}

void FilterItem::DrawBevelOutline(juce::Graphics& g, float x, float y, float width, float height, float cornerSize,
                                  juce::Colour first, juce::Colour second, bool /*pressed*/)
{
    // One disabled component among the item and its parents is enough to leave the frame out.
    for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        if (!c->isEnabled())
            return;
    // The half pixel puts a one-pixel stroke on pixel centres, so that it fills one row or column
    // instead of blurring over two. With x 0 and width 100 the edges lie at 0.5 and 99.5.
    const float l = x + 0.5f;
    const float t = y + 0.5f;
    const float r = l + width - 1.0f;
    const float b = t + height - 1.0f;
    const float rho = FrameRadius(width, height, cornerSize);
    // Control points at 0.45 of the radius from the corner make the cubic curve come close to a
    // quarter circle.
    const float c = 0.45f * rho;
    const juce::Colour side(kSideColour);
    const juce::PathStrokeType stroke(1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    const auto line = [&](juce::Point<float> from, juce::Point<float> to, juce::Colour colour) {
        juce::Path path;
        path.startNewSubPath(from);
        path.lineTo(to);
        g.setColour(colour);
        g.strokePath(path, stroke);
    };
    // The gradient runs between the curve's end points, so each corner starts and ends in the
    // colours of the edges it joins.
    const auto corner = [&](juce::Point<float> from, juce::Point<float> c1, juce::Point<float> c2,
                            juce::Point<float> to, juce::Colour start, juce::Colour end) {
        juce::Path path;
        path.startNewSubPath(from);
        path.cubicTo(c1, c2, to);
        g.setGradientFill(juce::ColourGradient(start, from, end, to, false));
        g.strokePath(path, stroke);
    };
    line({l + rho, t}, {r - rho, t}, first);
    line({l + rho, b}, {r - rho, b}, second);
    corner({r - rho, t}, {r - c, t}, {r, t + c}, {r, t + rho}, first, side);
    corner({l + rho, t}, {l + c, t}, {l, t + c}, {l, t + rho}, first, side);
    line({r, t + rho}, {r, b - rho}, side);
    line({l, t + rho}, {l, b - rho}, side);
    corner({r, b - rho}, {r, b - c}, {r - c, b}, {r - rho, b}, side, second);
    corner({l, b - rho}, {l, b - c}, {l + c, b}, {l + rho, b}, side, second);
}
}
