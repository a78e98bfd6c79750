#pragma once

#include "platform/aax/AAX_IMIDINode.h"

#include <cstdint>
#include <vector>

namespace SolvaneTest
{
// The block's MIDI as an AAX MIDI node delivers it.
class MidiNode : public AAX_IMIDINode
{
public:
    AAX_CMidiStream* GetNodeBuffer() override
    {
        mStream.mBufferSize = static_cast<uint32_t>(mPackets.size());
        mStream.mBuffer = mPackets.data();
        return &mStream;
    }
    void Add(unsigned char status, unsigned char d1, unsigned char d2, uint32_t timestamp = 0, bool immediate = false)
    {
        AAX_CMidiPacket packet;
        packet.mTimestamp = timestamp;
        packet.mLength = 3;
        packet.mData[0] = status;
        packet.mData[1] = d1;
        packet.mData[2] = d2;
        packet.mIsImmediate = immediate;
        mPackets.push_back(packet);
    }

    std::vector<AAX_CMidiPacket> mPackets;

private:
    AAX_CMidiStream mStream;
};
}
