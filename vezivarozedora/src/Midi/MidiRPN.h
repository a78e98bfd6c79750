#pragma once

#include <cstdint>

namespace Velmora::VeziVarozedOra
{
// Assembles RPN and NRPN messages from the controllers that carry them (101/100 or 99/98 for
// the parameter number, 6 and 38 for the data). Each byte stays 0xFF until it is received.
class MidiRPN
{
public:
    static constexpr uint8_t kNotReceived = 0xFF;

    struct Message
    {
        uint16_t mParameterNumber = 0; // MSB * 128 + LSB
        uint16_t mValue = 0;           // data MSB * 128 + data LSB
        bool mIsNrpn = false;
        int32_t mChannel = 0;
        bool mComplete = false;
    };

    uint8_t mParamMSB = kNotReceived;
    uint8_t mParamLSB = kNotReceived;
    uint8_t mDataMSB = kNotReceived;
    uint8_t mDataLSB = kNotReceived;
    int32_t mChannel = 0;
    bool mIsNrpn = false;

    // Complete once all four bytes are in; a complete decoding starts the next message afresh
    // (all four bytes back to 0xFF, RPN).
    Message DecodeReceived();
};
}
