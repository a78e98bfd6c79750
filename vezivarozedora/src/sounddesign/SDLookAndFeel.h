#pragma once

#include "vezivarozedora/src/VLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
// The sound design window's look: the editor's own, with flat white-on-black scroll bars,
// outlined buttons and the result groups' arrow. Every view owns its instance; none is shared.
class SDLookAndFeel : public VLookAndFeel
{
public:
    void drawScrollbar(juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                       int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                              bool down) override;
    void drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    // The editor's button font, made smaller when the caption would not fit the button's width:
    // the window's pages are laid out for a large screen, and a caption cut short names nothing.
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;

    // The arrow of a toggle button this wide: pointing down, turned by 0.5 rad about its
    // top-left corner when on.
    static juce::Path ToggleArrow(float width, bool on);
    // A button's outline over the area: rounded, but square on the edges it is connected on;
    // a plain rectangle when connected on neither.
    static juce::Path ButtonShape(juce::Rectangle<float> area, bool connectedLeft, bool connectedRight);
    // The fill of a button given its colour and state.
    static juce::Colour ButtonColour(juce::Colour given, bool focused, bool enabled, bool highlighted, bool down);
};
}
