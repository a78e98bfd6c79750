/*
 * Paints button backgrounds for the tutorial editor: the button's own colour is adjusted for
 * focus, disabled and mouse state, then filled and outlined, with rounded corners just for a
 * button joined to a neighbour.
 */
#include "vezivarozedora/src/Tutorials/tutoeditor/TELookAndFeel.h"

namespace Velmora::VeziVarozedOra::TutoEditor
{
void TELookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                         bool highlighted, bool down)
{
    // Half a pixel in, so that the 1 px stroke centred on the path stays within the button's
    // bounds.
    const juce::Rectangle<float> area = button.getLocalBounds().toFloat().reduced(0.5f);
    const bool focused = button.hasKeyboardFocus(true);
    juce::Colour base = backgroundColour.withMultipliedSaturation(focused ? 1.3f : 0.9f);
    if (!button.isEnabled())
        base = base.withMultipliedAlpha(0.5f);
    if (down)
        base = base.contrasting(0.2f);
    else if (highlighted)
        base = base.contrasting(0.05f);

    const juce::Colour outline = button.findColour(juce::ComboBox::outlineColourId);
    const bool left = button.isConnectedOnLeft();
    const bool right = button.isConnectedOnRight();
    g.setColour(base);
    if (left || right)
    {
        juce::Path path;
        // A button joined on its left only gets square left corners and rounded right ones.
        path.addRoundedRectangle(area.getX(), area.getY(), area.getWidth(), area.getHeight(), 6.0f, 6.0f, !left,
                                 !right, !left, !right);
        g.fillPath(path);
        g.setColour(outline);
        g.strokePath(path, juce::PathStrokeType(1.0f));
    }
    else
    {
        g.fillRect(area);
        g.setColour(outline);
        g.drawRect(area, 1.0f);
    }
}
}
