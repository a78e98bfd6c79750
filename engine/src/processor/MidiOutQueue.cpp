/*
 * Fills a fixed ring of MIDI records in Push and, in Take, turns it in place so that the oldest
 * record lies at index 0 and the array can be handed out without a copy.
 */
#include "engine/src/processor/MidiOutQueue.h"

#include <algorithm>
#include <cstring>

namespace Velmora::Processor
{
void MidiOutQueue::Clear() noexcept
{
    std::memset(mRecords, 0, sizeof(mRecords));
    mCount = 0;
    mFirst = 0;
}

void MidiOutQueue::Push(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) noexcept
{
    int slot;
    if (mCount == kCapacity)
    {
        // Full: the newest record takes the oldest one's place.
        slot = mFirst;
        mFirst = (mFirst + 1) % kCapacity;
        ++mDropped;
    }
    else
    {
        slot = (mFirst + mCount) % kCapacity;
        ++mCount;
    }
    VelmoraMIDIPacket& record = mRecords[slot];
    record = VelmoraMIDIPacket{};
    record.mStatus = status;
    record.mData1 = data1;
    record.mData2 = data2;
    record.mLength = kMessageLength;
}

bool MidiOutQueue::Take(VelmoraMIDIPacket** list, std::int32_t* count) noexcept
{
    if (mCount == 0 || list == nullptr || count == nullptr)
        return false;
    if (mFirst != 0)
    {
        // mFirst leaves 0 only when a push meets a full ring, so all 128 slots hold records here
        // and the whole array can be rotated.
        std::rotate(mRecords, mRecords + mFirst, mRecords + kCapacity);
        mFirst = 0;
    }
    *list = mRecords;
    *count = mCount;
    mCount = 0;
    return true;
}
}
