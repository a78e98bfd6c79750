#include "vezivarozedora/src/graphics/GlowStroke.h"

#include <algorithm>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
juce::uint8 GlowStroke::RingAlpha(int n, float radius, float peak, float& previous)
{
    // Ring 0 is the last and fully reaches the Gaussian's top (also for a radius of 0).
    const float f = n == 0 ? 1.0f : std::exp(-std::pow(static_cast<float>(n) * 2.0f / radius, 2.0f));
    const float share = previous < 1.0f ? (f - previous) / (1.0f - previous) : 0.0f;
    previous = f;
    // Nearest, halves to even (the default rounding mode).
    const float alpha = std::nearbyint(peak * share);
    return static_cast<juce::uint8>(std::clamp(alpha, 0.0f, 255.0f));
}

void GlowStroke::Draw(juce::Graphics& g, const juce::Path& path, juce::Colour colour, float radius, float thickness)
{
    juce::Graphics::ScopedSaveState save(g);
    g.reduceClipRegion(path);
    float previous = 0.0f;
    for (int n = static_cast<int>(radius); n >= 0; --n)
    {
        g.setColour(colour.withAlpha(RingAlpha(n, radius, static_cast<float>(colour.getAlpha()), previous)));
        juce::Path stroke;
        juce::PathStrokeType(static_cast<float>(n) + thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath(stroke, path);
        if (!g.isClipEmpty() && !stroke.isEmpty())
            g.fillPath(stroke);
    }
}
}
