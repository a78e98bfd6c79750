#pragma once

#include <juce_opengl/juce_opengl.h>

namespace Velmora::VeziVarozedOra
{
// Draws a texture over area in an orthographic projection of the area's own size, with the
// texture coordinates flipped vertically when asked and the colour buffer cleared first when
// asked. The whole texture is drawn, or its used part when JUCE padded it. Where an OpenGL
// context is current.
void DrawTexturedQuad(juce::OpenGLTexture& texture, juce::Rectangle<int> area, juce::Rectangle<int> used, bool flip,
                      bool clear);
}
