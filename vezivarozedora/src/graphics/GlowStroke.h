#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Velmora::VeziVarozedOra
{
// A soft glow along a path, inside the path's shape: strokes from radius + thickness wide down
// to thickness wide, stacked so the opacity at distance n from the path follows
// exp(-(2n / radius)^2) times the colour's alpha.
class GlowStroke
{
public:
    static void Draw(juce::Graphics& g, const juce::Path& path, juce::Colour colour, float radius, float thickness);

    // The opacity of ring n of r so that the stacked rings follow the Gaussian (previous is the
    // Gaussian value of the ring drawn before, updated): peak * (f - previous) / (1 - previous).
    static juce::uint8 RingAlpha(int n, float radius, float peak, float& previous);
};
}
