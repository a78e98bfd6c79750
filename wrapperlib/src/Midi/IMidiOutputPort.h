#pragma once

#include <cstdint>
#include <span>

namespace Velmora::WrapperLib
{
// Where the hardware messages go: an open MIDI output device, or a recorder in tests.
class IMidiOutputPort
{
public:
    virtual ~IMidiOutputPort() = default;
    // One complete message (a whole SysEx message, or one short message), sent at once.
    virtual void SendMessageNow(std::span<const uint8_t> message) = 0;
};
}
