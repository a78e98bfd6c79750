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
    // Room for what a block posts, so that posting on the audio thread allocates nothing.
    MidiNode() { mPosted.reserve(1024); }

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

    // An output node: what the plug-in sent, in order.
    AAX_Result PostMIDIPacket(AAX_CMidiPacket* packet) override
    {
        if (!packet)
            return AAX_ERROR_NULL_OBJECT;
        mPosted.push_back(*packet);
        return AAX_SUCCESS;
    }

    std::vector<AAX_CMidiPacket> mPackets;
    std::vector<AAX_CMidiPacket> mPosted;

private:
    AAX_CMidiStream mStream;
};
}
