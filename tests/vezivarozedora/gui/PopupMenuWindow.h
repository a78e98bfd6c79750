#pragma once

// A JUCE popup menu shown for real (asynchronously) while a test drives the X server's pointer:
// its window on the desktop, its items' places, and a guard that closes any menu still open, so
// that a widget running the menu's modal loop under a press fails its test instead of hanging it.
#include "XTestPointer.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace SolvaneTest
{
// JUCE names its menu windows "menu"; nullptr when none shows within ms.
inline juce::Component* ShownMenuWindow(int ms = 0)
{
    const juce::uint32 end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(ms);
    for (;;)
    {
        juce::Desktop& desktop = juce::Desktop::getInstance();
        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (juce::Component* c = desktop.getComponent(i); c != nullptr && c->getName() == "menu" && c->isShowing())
                return c;
        if (static_cast<int>(end - juce::Time::getMillisecondCounter()) <= 0)
            return nullptr;
        XTestPointer::Pump(20);
    }
}

// The screen centre of the menu's row i (section headers and separators are rows too).
inline juce::Point<int> MenuRowCentre(juce::Component& menu, int i)
{
    juce::Component* row = menu.getChildComponent(i);
    return row != nullptr ? row->getScreenBounds().getCentre() : juce::Point<int>();
}

class MenuGuard : private juce::Timer
{
public:
    explicit MenuGuard(int ms) { startTimer(ms); }
    ~MenuGuard() override { stopTimer(); }
    bool Fired() const { return mFired; }

private:
    void timerCallback() override
    {
        stopTimer();
        mFired = juce::PopupMenu::dismissAllActiveMenus();
    }
    bool mFired = false;
};
}
