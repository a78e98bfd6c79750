#include "vezivarozedora/src/Midi/MidiRPN.h"

#include "basictools/CLog.h"

namespace Velmora::VeziVarozedOra
{
MidiRPN::Message MidiRPN::Receive(int32_t channel, int32_t controller, uint8_t byte)
{
    if (controller != 6 && controller != 38 && (controller < 98 || controller > 101))
        return {};
    if (channel != mChannel)
    {
        mDataMSB = mDataLSB = kNotReceived;
        mChannel = channel;
    }
    switch (controller)
    {
    case 6:
        mDataMSB = byte;
        return DecodeReceived();
    case 38:
        mDataLSB = byte;
        return DecodeReceived();
    case 99:
    case 101:
        mParamMSB = byte;
        break;
    case 98:
    case 100:
        mParamLSB = byte;
        break;
    default:
        break;
    }
    mIsNrpn = controller == 99 || controller == 98;
    mDataMSB = mDataLSB = kNotReceived;
    return {};
}

MidiRPN::Message MidiRPN::DecodeReceived()
{
    Message message;
    message.mIsNrpn = mIsNrpn;
    message.mChannel = mChannel;
    if (mParamMSB == kNotReceived || mParamLSB == kNotReceived || mDataMSB == kNotReceived ||
        mDataLSB == kNotReceived)
        return message;
    // Bytes come from 7-bit controller values; a larger one is kept to 7 bits.
    message.mParameterNumber = static_cast<uint16_t>((mParamMSB & 0x7F) * 128 + (mParamLSB & 0x7F));
    message.mValue = static_cast<uint16_t>((mDataMSB & 0x7F) * 128 + (mDataLSB & 0x7F));
    message.mComplete = true;
    CLog::GetInstance()->Log("midi", CLog::kNotice, "<== MSB : ", static_cast<int>(mDataMSB),
                             " LSB : ", static_cast<int>(mDataLSB), " / Data Received : ", message.mValue);
    mParamMSB = mParamLSB = mDataMSB = mDataLSB = kNotReceived;
    mIsNrpn = false;
    return message;
}
}
