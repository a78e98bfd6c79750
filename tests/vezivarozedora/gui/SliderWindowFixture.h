#pragma once

// A window on the X server that tests press, drag and release in with pointer events the
// server generates (XTest). Its tests run only on a private server (SOLVANE_TEST_OWN_X=1, as
// ctest gives each test process one): on a shared one, other tests' windows take the pointer.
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

// After gtest and JUCE: it brings Xlib, whose macros would break their headers.
#include "XTestPointer.h"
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
        if (!XTestPointer::HasOwnServer())
            GTEST_SKIP() << "the pointer needs a server of its own: ctest gives these one (SOLVANE_TEST_OWN_X=1)";
        Velmora::VeziVarozedOra::VColour::DestroyInstance();
        mWindow.setBounds(60, 60, 300, 320);
        mWindow.SetBackgroundColour(juce::Colour(0xFF202020u));
        mPointer.ShowWindow(mWindow);
    }
    ~SliderWindow() override
    {
        mWindow.removeFromDesktop();
        Velmora::VeziVarozedOra::VColour::DestroyInstance();
    }
    bool IsMapped() { return mPointer.IsMapped(mWindow); }
    static void Pump(int ms) { XTestPointer::Pump(ms); }
    void MoveTo(juce::Point<int> screen) { mPointer.MoveTo(screen); }
    void Button(bool down, unsigned int button = 1) { mPointer.Button(down, button); }
    // Press at a point of the component, move by dy in steps of 10 pixels, release.
    void VerticalDrag(juce::Component& component, juce::Point<int> at, int dy)
    {
        mPointer.Drag(component.localPointToGlobal(at), 0, dy);
    }
    juce::Point<int> Pointer() const { return mPointer.Pointer(); }

    XTestPointer mPointer;
    Display* const mDisplay = mPointer.GetDisplay();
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
