#pragma once

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra
{
// One side of the talk between the plug-in and the maker's standalone application: each side
// listens to the other through this interface. In plug-in hosts there is no application and
// nobody listens.
class IStandaloneHostListener
{
public:
    // To the application: the MIDI input device the current hardware controller uses. To the
    // plug-in: 0 a MIDI input device the application opened, 1 start the remote console.
    static constexpr int32_t kUseMidiInputDevice = 1;
    static constexpr int32_t kMidiInputDeviceOpened = 0;
    static constexpr int32_t kStartRemoteConsole = 1;

    virtual ~IStandaloneHostListener() = default;
    virtual void HandleStandaloneHostNotice(int32_t kind, const std::string& text) = 0;
    // The application's audio and MIDI settings, asked for from the editor.
    virtual void ShowAudioSettings(int32_t, int32_t) {}
};
}
