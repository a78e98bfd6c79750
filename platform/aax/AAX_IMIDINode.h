#pragma once

#include "platform/aax/AAX.h"

#include <cstdint>

// One MIDI message of a block: its sample offset in the block, its length in bytes, up to four
// bytes (status, two data bytes, a spare), and whether the host delivers it immediately (live
// input rather than a played track).
struct AAX_CMidiPacket
{
    uint32_t mTimestamp = 0;
    uint32_t mLength = 0;
    unsigned char mData[4] = {};
    bool mIsImmediate = false;
};

// The packets a MIDI node holds for one block.
struct AAX_CMidiStream
{
    uint32_t mBufferSize = 0;
    AAX_CMidiPacket* mBuffer = nullptr;
};

// A MIDI node of the audio callback's context.
class AAX_IMIDINode
{
public:
    virtual ~AAX_IMIDINode() = default;
    virtual AAX_CMidiStream* GetNodeBuffer() = 0;
    // An output node: hands one message to the host, which copies it.
    virtual AAX_Result PostMIDIPacket(AAX_CMidiPacket* packet) = 0;
};
