#pragma once

#include <cstdint>

namespace Velmora::VeziVarozedOra
{
// Assembles RPN and NRPN messages from the controllers that carry them (101/100 or 99/98 for
// the parameter number, 6 and 38 for the data). A byte is 0xFF while it is awaited; a fresh
// assembler counts its parameter bytes as received (0), so data alone addresses number 0.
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

    uint8_t mParamMSB = 0;
    uint8_t mParamLSB = 0;
    uint8_t mDataMSB = 0;
    uint8_t mDataLSB = 0;
    int32_t mChannel = -1;
    bool mIsNrpn = false;

    // One byte of controller 99, 98, 101, 100 (parameter number), 6 or 38 (data) on a channel;
    // the result of DecodeReceived after a data byte, an incomplete message otherwise. A new
    // channel forgets the data bytes only; a parameter byte forgets both data bytes.
    Message Receive(int32_t channel, int32_t controller, uint8_t byte);

    // Complete once all four bytes are in; a complete decoding starts the next message afresh
    // (all four bytes back to 0xFF, RPN; the channel stays).
    Message DecodeReceived();
};
}
