// JUCE's X11 declarations (its display and atom table) come with its headers only on request.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "vezivarozedora/src/X11WindowAtoms.h"

#include "basictools/CLog.h"

#include <array>
#include <cstdlib>
#include <string>

#include <poll.h>
#include <sys/socket.h>

namespace Velmora::VeziVarozedOra
{
namespace
{
// The names JUCE reads without creating them and uses unchecked (property names, client message
// types and the protocol list of every window).
constexpr std::array<const char*, 9> kNames = {"WM_PROTOCOLS",   "WM_TAKE_FOCUS",        "WM_DELETE_WINDOW",
                                                "_NET_WM_PING",   "WM_CHANGE_STATE",      "WM_STATE",
                                                "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"};

bool Missing(const juce::XWindowSystemUtilities::Atoms& atoms)
{
    const Atom read[] = {atoms.protocols,   atoms.protocolList[0], atoms.protocolList[1],
                         atoms.protocolList[2], atoms.changeState, atoms.state,
                         atoms.windowType,  atoms.windowState,     atoms.windowStateHidden};
    for (Atom atom : read)
        if (atom == None)
            return true;
    return false;
}

// The display JUCE opens: the one DISPLAY names, none without it (display 0 would be whichever
// server happens to own it, not one meant for this process).
std::string DisplayName()
{
    const char* name = std::getenv("DISPLAY");
    return name != nullptr ? std::string(name) : std::string();
}

bool CreateOn(::Display* display)
{
    bool created = true;
    for (const char* name : kNames)
        created = XInternAtom(display, name, False) != None && created;
    return created;
}
}

X11WindowAtoms::X11WindowAtoms()
{
    const std::string name = DisplayName();
    if (name.empty())
        return;
    ::Display* display = XOpenDisplay(name.c_str());
    if (display == nullptr)
        return;
    mConnection = display;
    mCreated = CreateOn(display);
    XFlush(display);
}

X11WindowAtoms::~X11WindowAtoms()
{
    auto* display = static_cast<::Display*>(mConnection);
    if (display == nullptr)
        return;
    // Closing talks to the server; with the server gone Xlib's I/O error handler would end the
    // process, so a connection the server hung up is left as it is.
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    char byte = 0;
    const bool hungUp = poll(&connection, 1, 0) > 0 &&
                        ((connection.revents & (POLLHUP | POLLERR)) != 0 ||
                         ((connection.revents & POLLIN) != 0 && recv(connection.fd, &byte, 1, MSG_PEEK) <= 0));
    if (!hungUp)
        XCloseDisplay(display);
}

bool X11WindowAtoms::PrepareJuceDisplay()
{
    auto* system = juce::XWindowSystem::getInstance();
    ::Display* display = system->isX11Available() ? system->getDisplay() : nullptr;
    if (display == nullptr)
        return true;
    if (!Missing(system->getAtoms()))
        return true;
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        CreateOn(display);
        // JUCE keeps the table it read when it opened the display; it is read again, now that the
        // server has every name. The object is JUCE's own, not const.
        const_cast<juce::XWindowSystemUtilities::Atoms&>(system->getAtoms()) =
            juce::XWindowSystemUtilities::Atoms(display);
    }
    const bool ready = !Missing(system->getAtoms());
    CLog::GetInstance()->Log("gui", ready ? CLog::kNotice : CLog::kError,
                             ready ? "X server without window manager atoms: created them"
                                   : "X server refused window manager atoms: no windows");
    return ready;
}

bool X11WindowAtoms::JuceDisplayMissesAtoms()
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    if (system == nullptr || !system->isX11Available() || system->getDisplay() == nullptr)
        return false;
    return Missing(system->getAtoms());
}
}
