/*
 * Draws the buttons, toggle arrows and scroll bars of the sound design window. The static helpers
 * compute shapes and colours without a Graphics context, and the draw methods paint what they
 * return. No state is kept here: each call works from the component's current size, state and
 * colours.
 */
#include "vezivarozedora/src/sounddesign/SDLookAndFeel.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
// The factor is half the square root of 3, which makes the triangle equilateral: a width of 10
// puts the tip at (5, 8.66). The rotation is in radians about the origin, so part of a turned
// arrow lies left of x = 0.
juce::Path SDLookAndFeel::ToggleArrow(float width, bool on)
{
    juce::Path arrow;
    arrow.addTriangle(0.0f, 0.0f, width, 0.0f, width / 2.0f, width * 0.8660254f);
    if (on)
        arrow.applyTransform(juce::AffineTransform::rotation(0.5f, 0.0f, 0.0f));
    return arrow;
}

// The four flags are top left, top right, bottom left and bottom right; a connected side loses
// both its curves so that neighbouring buttons meet flush.
juce::Path SDLookAndFeel::ButtonShape(juce::Rectangle<float> area, bool connectedLeft, bool connectedRight)
{
    juce::Path shape;
    if (connectedLeft || connectedRight)
        shape.addRoundedRectangle(area.getX(), area.getY(), area.getWidth(), area.getHeight(), 6.0f, 6.0f,
                                  !connectedLeft, !connectedRight, !connectedLeft, !connectedRight);
    else
        shape.addRectangle(area);
    return shape;
}

// Focus and the enabled state alter the given colour first, and the mouse overlay goes on top of
// that result. Down wins over highlighted: 51 of 255 is a 20 % overlay, 13 about 5 %.
juce::Colour SDLookAndFeel::ButtonColour(juce::Colour given, bool focused, bool enabled, bool highlighted, bool down)
{
    juce::Colour base = given.withMultipliedSaturation(focused ? 1.3f : 0.9f).withMultipliedAlpha(enabled ? 1.0f : 0.5f);
    if (down || highlighted)
    {
        const juce::uint8 alpha = down ? 51 : 13;
        // The overlay goes against the brightness, black on light fills and white on dark ones, so
        // the change shows on both.
        base = base.overlaidWith(base.getPerceivedBrightness() >= 0.5f ? juce::Colours::black.withAlpha(alpha)
                                                                         : juce::Colours::white.withAlpha(alpha));
    }
    return base;
}

void SDLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                         bool highlighted, bool down)
{
    // The half-pixel inset keeps a 1 px stroke centred on the path within the button's bounds; the
    // maximum keeps a button smaller than 1 px from getting a negative size.
    const juce::Rectangle<float> area(0.5f, 0.5f, std::max(static_cast<float>(button.getWidth()) - 1.0f, 0.0f),
                                      std::max(static_cast<float>(button.getHeight()) - 1.0f, 0.0f));
    const juce::Colour base = ButtonColour(backgroundColour, button.hasKeyboardFocus(true), button.isEnabled(),
                                           highlighted, down);
    const juce::Colour outline = button.findColour(juce::ComboBox::outlineColourId);
    const bool left = button.isConnectedOnLeft();
    const bool right = button.isConnectedOnRight();
    // Connected buttons need a path for their mixed corners; the others are plain rectangles and
    // are drawn directly.
    if (left || right)
    {
        const juce::Path shape = ButtonShape(area, left, right);
        g.setColour(base);
        g.fillPath(shape);
        g.setColour(outline);
        g.strokePath(shape, juce::PathStrokeType(1.0f));
        return;
    }
    g.setColour(base);
    g.fillRect(area);
    g.setColour(outline);
    g.drawRect(area, 1.0f);
}

juce::Font SDLookAndFeel::getTextButtonFont(juce::TextButton& button, int buttonHeight)
{
    juce::Font font = VLookAndFeel::getTextButtonFont(button, buttonHeight);
    // The text is drawn 4 px inside each edge and may be narrowed to 70 % of its width.
    constexpr float kMinimumScale = 0.7f;
    constexpr float kSmallest = 8.0f;
    // The width the text may have before narrowing: a 78 px button leaves 70 px, and 70 / 0.7
    // allows 100.
    const float room = static_cast<float>(button.getWidth() - 8) / kMinimumScale;
    const float width = font.getStringWidthFloat(button.getButtonText());
    // Shrinks in proportion to the excess: a 125 px caption at height 15 with room for 100 gets
    // height 12. The height never goes below 8, also when the button is so narrow that room is
    // negative.
    if (width > room && width > 0.0f)
        font.setHeight(std::max(kSmallest, font.getHeight() * room / width));
    return font;
}

void SDLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    // The button's text is not drawn, and the arrow's size depends on the width alone.
    g.setColour(juce::Colours::white);
    g.fillPath(ToggleArrow(static_cast<float>(button.getWidth()), button.getToggleState()));
}

// The classic rounded bar, in white on a black slot whatever colours the bar was given.
void SDLookAndFeel::drawScrollbar(juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                  bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool, bool)
{
    g.fillAll(juce::Colours::white);
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const float fw = static_cast<float>(width);
    const float fh = static_cast<float>(height);
    const float thumbStart = static_cast<float>(thumbStartPosition);
    const float thumbLength = static_cast<float>(thumbSize);
    // The thumb sits one pixel further in than the slot: a bar 16 px thick uses indents 1 and 2,
    // one of 15 px uses 0 and 1.
    const float slotIndent = std::min(width, height) > 15 ? 1.0f : 0.0f;
    const float thumbIndent = slotIndent + 1.0f;
    juce::Path slot;
    juce::Path thumb;
    float gx1 = 0.0f;
    float gy1 = 0.0f;
    float gx2 = 0.0f;
    float gy2 = 0.0f;
    if (isScrollbarVertical)
    {
        slot.addRoundedRectangle(fx + slotIndent, fy + slotIndent, fw - slotIndent * 2.0f, fh - slotIndent * 2.0f,
                                 (fw - slotIndent * 2.0f) * 0.5f);
        // Without a thumb size the path stays empty, and the fills and the stroke below draw
        // nothing for it.
        if (thumbSize > 0)
            thumb.addRoundedRectangle(fx + thumbIndent, thumbStart + thumbIndent, fw - thumbIndent * 2.0f,
                                      thumbLength - thumbIndent * 2.0f, (fw - thumbIndent * 2.0f) * 0.5f);
        gx1 = fx;
        gx2 = fx + fw * 0.7f;
    }
    else
    {
        slot.addRoundedRectangle(fx + slotIndent, fy + slotIndent, fw - slotIndent * 2.0f, fh - slotIndent * 2.0f,
                                 (fh - slotIndent * 2.0f) * 0.5f);
        if (thumbSize > 0)
            thumb.addRoundedRectangle(thumbStart + thumbIndent, fy + thumbIndent, thumbLength - thumbIndent * 2.0f,
                                      fh - thumbIndent * 2.0f, (fh - thumbIndent * 2.0f) * 0.5f);
        gy1 = fy;
        gy2 = fy + fh * 0.7f;
    }
    // Both ends are black, so the slot comes out flat; the translucent black laid over it next
    // does not change that.
    g.setGradientFill(juce::ColourGradient(juce::Colours::black, gx1, gy1, juce::Colours::black, gx2, gy2, false));
    g.fillPath(slot);
    if (isScrollbarVertical)
    {
        // These end points serve two gradients, the one over the slot and the shade on the thumb.
        gx1 = fx + fw * 0.6f;
        gx2 = fx + fw;
    }
    else
    {
        gy1 = fy + fh * 0.6f;
        gy2 = fy + fh;
    }
    g.setGradientFill(juce::ColourGradient(juce::Colours::transparentBlack, gx1, gy1, juce::Colour(0x19000000u), gx2,
                                           gy2, false));
    g.fillPath(slot);
    g.setColour(juce::Colours::white);
    g.fillPath(thumb);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0x10000000u), gx1, gy1, juce::Colours::transparentBlack, gx2,
                                           gy2, false));
    {
        // The smaller clip limits the shade to the far half of the thumb. It must end with this
        // block, or the outline below would be cut in half as well.
        juce::Graphics::ScopedSaveState state(g);
        if (isScrollbarVertical)
            g.reduceClipRegion(x + width / 2, y, width, height);
        else
            g.reduceClipRegion(x, y + height / 2, width, height);
        g.fillPath(thumb);
    }
    g.setColour(juce::Colour(0x4c000000u));
    g.strokePath(thumb, juce::PathStrokeType(0.4f));
}
}
