#pragma once

// The X server's own pointer and keyboard driven through XTest. For windows on a server of their
// own (SOLVANE_TEST_OWN_X=1): on a shared one, other tests' windows take the pointer.
//
// JUCE reads its X connection only when the socket turns readable. Any synchronous request JUCE
// makes meanwhile (a pointer query, a window's attributes) can pull the events our XTest input
// caused into Xlib's queue, and there they wait for the next byte on the socket. A real mouse
// sends that byte soon; a test sends nothing more. So while an XTestPointer lives, Pump wakes
// JUCE's connection every few milliseconds with a client message its windows ignore.
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// Xlib's event names would hide JUCE's classes of the same name.
#undef KeyPress
#undef KeyRelease

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

namespace SolvaneTest
{
class XTestPointer
{
public:
    XTestPointer() : mDisplay(XOpenDisplay(nullptr))
    {
        if (mDisplay != nullptr)
        {
            WakeDisplay() = mDisplay;
            WakeAtom() = XInternAtom(mDisplay, "SOLVANE_TEST_WAKE", False);
        }
    }
    ~XTestPointer()
    {
        if (mDisplay == nullptr)
            return;
        XTestFakeButtonEvent(mDisplay, 1, False, CurrentTime);
        for (const KeySym key : {XK_Control_L, XK_Shift_L})
            XTestFakeKeyEvent(mDisplay, XKeysymToKeycode(mDisplay, key), False, CurrentTime);
        XTestFakeMotionEvent(mDisplay, -1, 5, 5, CurrentTime);
        XFlush(mDisplay);
        Pump(50);
        WakeDisplay() = nullptr;
        XCloseDisplay(mDisplay);
    }
    XTestPointer(const XTestPointer&) = delete;
    XTestPointer& operator=(const XTestPointer&) = delete;

    static bool HasOwnServer()
    {
        const char* own = std::getenv("SOLVANE_TEST_OWN_X");
        return own != nullptr && std::string(own) == "1";
    }
    static void Pump(int ms)
    {
        const juce::uint32 end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(std::max(ms, 0));
        do
        {
            Wake();
            const auto left = static_cast<int>(end - juce::Time::getMillisecondCounter());
            juce::MessageManager::getInstance()->runDispatchLoopUntil(std::clamp(left, 1, 10));
        } while (static_cast<int>(end - juce::Time::getMillisecondCounter()) > 0);
    }

    Display* GetDisplay() const { return mDisplay; }

    // Shows the component as a window and waits until the server has mapped it.
    bool ShowWindow(juce::Component& window)
    {
        window.addToDesktop(0);
        window.setVisible(true);
        for (int i = 0; i < 50 && !IsMapped(window); ++i)
            Pump(20);
        Pump(100);
        return IsMapped(window);
    }
    bool IsMapped(juce::Component& window) const
    {
        juce::ComponentPeer* peer = window.getPeer();
        if (peer == nullptr || mDisplay == nullptr)
            return false;
        XWindowAttributes attributes{};
        XGetWindowAttributes(mDisplay, static_cast<Window>(reinterpret_cast<uintptr_t>(peer->getNativeHandle())),
                             &attributes);
        return attributes.map_state == IsViewable;
    }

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
    // XK_Control_L, XK_Shift_L.
    void Key(KeySym key, bool down)
    {
        XTestFakeKeyEvent(mDisplay, XKeysymToKeycode(mDisplay, key), down ? True : False, CurrentTime);
        XSync(mDisplay, False);
        Pump(30);
    }
    // Moves with the button held and waits until the target (or, when asked, one of its
    // children) heard its drag event there: asking JUCE where the pointer is (as MoveTo does)
    // reads the motion into Xlib's queue, where the message loop does not see it yet.
    void DragTo(juce::Component& target, juce::Point<int> screen, bool orItsChildren = false)
    {
        struct Watcher : juce::MouseListener
        {
            void mouseDrag(const juce::MouseEvent& e) override { mLast = e.getScreenPosition(); }
            juce::Point<int> mLast{-100000, -100000};
        } watcher;
        target.addMouseListener(&watcher, orItsChildren);
        XTestFakeMotionEvent(mDisplay, -1, screen.x, screen.y, CurrentTime);
        XSync(mDisplay, False);
        for (int i = 0; i < 400 && watcher.mLast != screen; ++i)
            Pump(5);
        target.removeMouseListener(&watcher);
    }

    struct DragOptions
    {
        unsigned int button = 1;
        // Each step waits for this component's drag event (DragTo); without one, for JUCE to
        // see the pointer there (MoveTo).
        juce::Component* target = nullptr;
        int pauseAfterPress = 0;
        int pauseAfterRelease = 50;
        // Called after each step, numbered from 1 to steps.
        std::function<void(int step, int steps)> afterStep;
    };
    // Press at a screen point, move by (dx, dy) in steps of at most 10 pixels, release.
    void DragInSteps(juce::Point<int> from, int dx, int dy, const DragOptions& options)
    {
        MoveTo(from);
        Button(true, options.button);
        if (options.pauseAfterPress > 0)
            Pump(options.pauseAfterPress);
        const int steps = std::max(1, (std::max(std::abs(dx), std::abs(dy)) + 9) / 10);
        for (int i = 1; i <= steps; ++i)
        {
            const juce::Point<int> to = from.translated(dx * i / steps, dy * i / steps);
            if (options.target != nullptr)
                DragTo(*options.target, to);
            else
                MoveTo(to);
            if (options.afterStep)
                options.afterStep(i, steps);
        }
        Button(false, options.button);
        if (options.pauseAfterRelease > 0)
            Pump(options.pauseAfterRelease);
    }
    void Drag(juce::Point<int> from, int dx, int dy) { DragInSteps(from, dx, dy, DragOptions()); }
    void Click(juce::Point<int> at)
    {
        MoveTo(at);
        Button(true);
        Button(false);
    }
    // What the X server shows in a screen rectangle: windows of their own (bubbles, a browser's
    // page) included.
    static juce::Image Grab(Display* display, juce::Rectangle<int> area)
    {
        juce::Image image(juce::Image::RGB, area.getWidth(), area.getHeight(), true);
        XImage* pixels = XGetImage(display, DefaultRootWindow(display), area.getX(), area.getY(),
                                   static_cast<unsigned>(area.getWidth()), static_cast<unsigned>(area.getHeight()),
                                   AllPlanes, ZPixmap);
        if (pixels == nullptr)
            return image;
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const unsigned long p = XGetPixel(pixels, x, y);
                image.setPixelAt(x, y, juce::Colour(static_cast<juce::uint8>(p >> 16), static_cast<juce::uint8>(p >> 8),
                                                    static_cast<juce::uint8>(p)));
            }
        XDestroyImage(pixels);
        return image;
    }

    juce::Point<int> Pointer() const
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

private:
    static Display*& WakeDisplay()
    {
        static Display* display = nullptr;
        return display;
    }
    static Atom& WakeAtom()
    {
        static Atom atom = None;
        return atom;
    }
    // A client message to each of JUCE's windows: its arrival makes JUCE read the socket, and
    // reading drains whatever Xlib had queued before it.
    static void Wake()
    {
        Display* display = WakeDisplay();
        if (display == nullptr)
            return;
        for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        {
            juce::ComponentPeer* peer = juce::ComponentPeer::getPeer(i);
            if (peer == nullptr)
                continue;
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = static_cast<Window>(reinterpret_cast<uintptr_t>(peer->getNativeHandle()));
            event.xclient.message_type = WakeAtom();
            event.xclient.format = 32;
            XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
        }
        XFlush(display);
    }

    Display* mDisplay;
};
}
