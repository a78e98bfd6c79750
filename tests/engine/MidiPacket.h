#pragma once

#include "processorinterface/ProcessorInterface.h"

#include <cstdint>

namespace SolvaneTest
{
// A three-byte channel message as the host hands it to a processor.
inline Velmora::Processor::VelmoraMIDIPacket Midi(std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    Velmora::Processor::VelmoraMIDIPacket packet{};
    packet.mStatus = status;
    packet.mData1 = data1;
    packet.mData2 = data2;
    packet.mLength = 3;
    return packet;
}
}
