#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Velmora::VeziVarozedOra
{
// A drawable's fill or border gradient. The direction points are fractions of the drawable's
// own size; a colour of transparent white derives both ends from the fill colour.
struct DrawableGradient
{
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 1.0f;
    juce::Colour colour{0x00FFFFFFu};
    float size = 1.0f;
    bool invertOnHover = false;
    bool mirror = false;
    bool radial = false;
};
}
