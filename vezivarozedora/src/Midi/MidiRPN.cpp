#include "vezivarozedora/src/Midi/MidiRPN.h"

#include "basictools/CLog.h"

namespace Velmora::VeziVarozedOra
{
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
                             " LSB : ", static_cast<int>(mDataLSB), " Param : ", message.mParameterNumber,
                             message.mIsNrpn ? " NRPN" : " RPN", " chan ", mChannel);
    mParamMSB = mParamLSB = mDataMSB = mDataLSB = kNotReceived;
    mIsNrpn = false;
    return message;
}
}
