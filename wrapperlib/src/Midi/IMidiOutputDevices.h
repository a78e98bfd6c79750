#pragma once

#include "wrapperlib/src/Midi/IMidiOutputPort.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::WrapperLib
{
// The MIDI output devices the hardware controller may be reached by.
class IMidiOutputDevices
{
public:
    virtual ~IMidiOutputDevices() = default;
    // In the platform's device order; names may repeat.
    virtual std::vector<std::string> GetDeviceNames() = 0;
    // The device at that position of GetDeviceNames; null when it does not open.
    virtual std::shared_ptr<IMidiOutputPort> OpenDevice(int32_t index) = 0;
    // The device a definition takes when none of its output names is listed (-1: none). A host
    // output that carries every controller's messages is such a device.
    virtual int32_t GetFallbackDeviceIndex() const { return -1; }
};
}
