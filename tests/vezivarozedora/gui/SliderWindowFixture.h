#pragma once

// A window on the X server that tests press, drag and release in with pointer events the
// server generates (XTest). Its tests run only on a private server (SOLVANE_TEST_OWN_X=1, as
// SliderWindowOwnX.AllCases runs them): on a shared one, other tests' windows take the pointer.
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/VColour.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// Xlib's event names would hide JUCE's classes of the same name.
#undef KeyPress
#undef KeyRelease

namespace SolvaneTest
{
// A 300 x 320 window at (60, 60) of the screen.
class SliderWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        // The pointer is the server's only one: another test's window on a shared server may
        // take it mid-drag.
        const char* own = std::getenv("SOLVANE_TEST_OWN_X");
        if (own == nullptr || std::string(own) != "1")
            GTEST_SKIP() << "the pointer needs a server of its own: SliderWindowOwnX.AllCases runs these on one";
        Velmora::VeziVarozedOra::VColour::DestroyInstance();
        mWindow.setBounds(60, 60, 300, 320);
        mWindow.SetBackgroundColour(juce::Colour(0xFF202020u));
        mWindow.addToDesktop(0);
        mWindow.setVisible(true);
        // The window is mapped asynchronously; the pointer reaches it only then.
        for (int i = 0; i < 50 && !IsMapped(); ++i)
            Pump(20);
        Pump(100);
    }
    ~SliderWindow() override
    {
        if (mDisplay != nullptr)
        {
            XTestFakeButtonEvent(mDisplay, 1, False, CurrentTime);
            XTestFakeMotionEvent(mDisplay, -1, 5, 5, CurrentTime);
            XFlush(mDisplay);
            Pump(50);
            XCloseDisplay(mDisplay);
        }
        mWindow.removeFromDesktop();
        Velmora::VeziVarozedOra::VColour::DestroyInstance();
    }

    bool IsMapped()
    {
        juce::ComponentPeer* peer = mWindow.getPeer();
        if (peer == nullptr || mDisplay == nullptr)
            return false;
        XWindowAttributes attributes{};
        XGetWindowAttributes(mDisplay, static_cast<Window>(reinterpret_cast<uintptr_t>(peer->getNativeHandle())),
                             &attributes);
        return attributes.map_state == IsViewable;
    }

    static void Pump(int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); }

    // Each event is waited for until JUCE has seen it, so a slow machine only takes longer.
    void MoveTo(juce::Point<int> screen)
    {
        XTestFakeMotionEvent(mDisplay, -1, screen.x, screen.y, CurrentTime);
        XSync(mDisplay, False);
        const juce::MouseInputSource mouse = juce::Desktop::getInstance().getMainMouseSource();
        for (int i = 0; i < 200 && mouse.getScreenPosition().roundToInt() != screen; ++i)
            Pump(10);
        Pump(10);
    }
    void Button(bool down, unsigned int button = 1)
    {
        XTestFakeButtonEvent(mDisplay, button, down ? True : False, CurrentTime);
        XSync(mDisplay, False);
        const juce::MouseInputSource mouse = juce::Desktop::getInstance().getMainMouseSource();
        for (int i = 0; i < 200 && mouse.isDragging() != down; ++i)
            Pump(10);
        Pump(10);
    }
    // Press at a point of the component, move by dy in steps of 10 pixels, release.
    void VerticalDrag(juce::Component& component, juce::Point<int> at, int dy)
    {
        juce::Point<int> screen = component.localPointToGlobal(at);
        MoveTo(screen);
        Button(true);
        const int step = dy < 0 ? -10 : 10;
        for (int moved = 0; moved != dy; moved += step)
            MoveTo(screen.translated(0, moved + step));
        Button(false);
        Pump(50);
    }
    juce::Point<int> Pointer()
    {
        Window root = 0;
        Window child = 0;
        int rootX = 0;
        int rootY = 0;
        int x = 0;
        int y = 0;
        unsigned int mask = 0;
        XQueryPointer(mDisplay, DefaultRootWindow(mDisplay), &root, &child, &rootX, &rootY, &x, &y, &mask);
        return {rootX, rootY};
    }

    Display* mDisplay = XOpenDisplay(nullptr);
    Velmora::VeziVarozedOra::DeclarativeUI::SmartComponent mWindow{"Window"};
};

// Holds a key (an X keysym) down for its scope, as a user pressing Ctrl or Shift would.
class HeldKey
{
public:
    HeldKey(Display* display, KeySym key) : mDisplay(display), mCode(XKeysymToKeycode(display, key))
    {
        XTestFakeKeyEvent(mDisplay, mCode, True, CurrentTime);
        XSync(mDisplay, False);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    }
    ~HeldKey()
    {
        XTestFakeKeyEvent(mDisplay, mCode, False, CurrentTime);
        XSync(mDisplay, False);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    }
    HeldKey(const HeldKey&) = delete;
    HeldKey& operator=(const HeldKey&) = delete;

private:
    Display* mDisplay;
    KeyCode mCode;
};
}
