#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Velmora::VeziVarozedOra
{
// What is kept of a mouse event to make one again later, for views that send their items
// hover notices of their own (keyboard or hardware browsing). An empty snapshot gives an event
// at 0, 0 without a component.
struct MouseEventSnapshot
{
    juce::Point<float> mPosition;
    juce::Component* mEventComponent = nullptr;
    juce::Point<float> mMouseDownPosition;
    juce::ModifierKeys mModifiers;

    // An event of the desktop's main mouse source, no clicks, not dragged, at time 0.
    juce::MouseEvent Rebuild() const;
};
}
