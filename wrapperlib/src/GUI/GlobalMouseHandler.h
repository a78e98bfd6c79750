#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Velmora::WrapperLib
{
class ComputerKeyboard;

// Watches the desktop's keyboard focus for the computer keyboard: a popup menu taking the focus
// would swallow the key releases, so held notes are released first.
class GlobalMouseHandler : public juce::FocusChangeListener
{
public:
    explicit GlobalMouseHandler(ComputerKeyboard* keyboard) : mKeyboard(keyboard) {}

    void globalFocusChanged(juce::Component* focusedComponent) override;
    // The keyboard is going: nothing more is released through it.
    void Forget() { mKeyboard = nullptr; }

    // A JUCE popup menu window or a component inside one.
    static bool IsPopupMenu(const juce::Component* component);

private:
    ComputerKeyboard* mKeyboard; // not owned
};
}
