/*
 * Draws one textured rectangle with fixed-function OpenGL, saving both matrices first and
 * restoring them afterwards. Only the size of area counts: the quad starts at the origin of its
 * own projection, with y pointing up.
 */
#include "vezivarozedora/src/widgets/DrawTexturedQuad.h"

namespace Velmora::VeziVarozedOra
{
void DrawTexturedQuad(juce::OpenGLTexture& texture, juce::Rectangle<int> area, juce::Rectangle<int> used, bool flip,
                      bool clear)
{
    using namespace juce::gl;
    const float w = static_cast<float>(area.getWidth());
    const float h = static_cast<float>(area.getHeight());
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, w, 0.0, h, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    texture.bind();
    if (clear)
        glClear(GL_COLOR_BUFFER_BIT);
    // Share of the texture that holds the picture: 384 used of 512 gives 0.75, so v = 0.75 samples
    // from 0.25 to 1. A texture without size counts as fully used.
    const float u = texture.getWidth() > 0 ? static_cast<float>(used.getWidth()) / static_cast<float>(texture.getWidth()) : 1.0f;
    const float v = texture.getHeight() > 0 ? static_cast<float>(used.getHeight()) / static_cast<float>(texture.getHeight()) : 1.0f;
    // JUCE stores the picture bottom row first, in the top rows of a padded texture.
    const float bottom = flip ? 1.0f : 1.0f - v;
    const float top = flip ? 1.0f - v : 1.0f;
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, bottom);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(u, bottom);
    glVertex2f(w, 0.0f);
    glTexCoord2f(u, top);
    glVertex2f(w, h);
    glTexCoord2f(0.0f, top);
    glVertex2f(0.0f, h);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    texture.unbind();
    // Each matrix stack must be selected before its own pop.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
}
}
