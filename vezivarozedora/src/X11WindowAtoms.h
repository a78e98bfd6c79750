#pragma once

namespace Velmora::VeziVarozedOra
{
// JUCE's X11 layer looks a few window-manager atoms up only if they exist (WM_PROTOCOLS,
// WM_STATE, _NET_WM_STATE, ...) and then sends them in requests without checking. A server with
// no window manager running has none of them: every window JUCE makes then changes a property
// named by atom 0, and Xlib's default error handler ends the host over the BadAtom. Creating the
// atoms costs nothing and is what a window manager does anyway.
//
// An object creates them on the server that DISPLAY names, through a connection of its own that
// it keeps (the owner decides how long): a server drops its atoms when its last client leaves, and
// the JUCE displays of the process (the host's and this library's) may open only later. No
// display: nothing happens.
class X11WindowAtoms
{
public:
    X11WindowAtoms();
    ~X11WindowAtoms();
    X11WindowAtoms(const X11WindowAtoms&) = delete;
    X11WindowAtoms& operator=(const X11WindowAtoms&) = delete;

    // Whether a server answered and holds them now.
    bool Created() const { return mCreated; }

    // Before this library makes a window: opens JUCE's display when it is not open yet, and when
    // JUCE read any of the atoms as missing, creates them through that display and has JUCE read
    // its atoms again. True when JUCE can make windows without naming atom 0, or when there is no
    // display (JUCE then makes no windows). On the message thread, or holding its lock.
    static bool PrepareJuceDisplay();

    // Whether JUCE's open display holds atom 0 for any of them (false when none is open).
    static bool JuceDisplayMissesAtoms();

private:
    void* mConnection = nullptr;
    bool mCreated = false;
};
}
