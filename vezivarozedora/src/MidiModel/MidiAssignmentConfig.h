#pragma once

#include <cstdint>

namespace Velmora::VeziVarozedOra
{
// Dimensions of the controller cell table: per channel, control changes 0-127, channel
// aftertouch as 128 and pitch bend as 129. Every index into a cell table goes through
// IsValidCell first, so a bad number from a file, the GUI or a host never reaches a table.
struct MidiAssignmentConfig
{
    static constexpr int32_t kNbChannels = 16;
    static constexpr int32_t kNbControllersPerChannel = 130;
    static constexpr int32_t kNbAssignableControllers = kNbChannels * kNbControllersPerChannel;

    static constexpr int32_t kAfterTouchController = 128;
    static constexpr int32_t kPitchBendController = 129;

    // RPN and NRPN numbers are 14-bit; their keys are number + channel * kNbRpnNumbers.
    static constexpr int32_t kNbRpnNumbers = 16384;

    static constexpr bool IsValidController(int32_t controller)
    {
        return controller >= 0 && controller < kNbControllersPerChannel;
    }
    static constexpr bool IsValidChannel(int32_t channel) { return channel >= 0 && channel < kNbChannels; }
    static constexpr bool IsValidCell(int32_t controller, int32_t channel)
    {
        return IsValidController(controller) && IsValidChannel(channel);
    }
    static constexpr bool IsValidRpnNumber(int32_t number) { return number >= 0 && number < kNbRpnNumbers; }

    // Only meaningful for a valid cell or RPN number and channel.
    static constexpr uint32_t CellKey(int32_t controller, int32_t channel)
    {
        return static_cast<uint32_t>(controller + channel * kNbControllersPerChannel);
    }
    static constexpr uint32_t RpnKey(int32_t number, int32_t channel)
    {
        return static_cast<uint32_t>(number + channel * kNbRpnNumbers);
    }
};
}
