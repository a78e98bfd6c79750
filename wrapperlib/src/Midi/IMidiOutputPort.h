#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <thread>

namespace Velmora::WrapperLib
{
// Where the hardware messages go: an open MIDI output device, the host's event output, or a
// recorder in tests.
class IMidiOutputPort
{
public:
    virtual ~IMidiOutputPort() = default;
    // One complete message (a whole SysEx message, or one short message), sent at once.
    virtual void SendMessageNow(std::span<const uint8_t> message) = 0;
    // Called after each output action: hardware wants its messages spaced by 1 ms. A port that
    // timestamps its messages spaces them by time instead of waiting.
    virtual void SpaceAfterAction() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
};
}
