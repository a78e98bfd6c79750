#pragma once

#include "processorinterface/ProcessorInterface.h"

#include <cstdint>

namespace Velmora::Processor
{
// The MIDI messages a processor reports for the current block: an echo of every note it accepts.
//
// Room for 128 records, and nothing limits how many notes a host sends in one block. When the
// queue is full the oldest record is dropped to make room: the newest echoes describe the state
// the keys are left in, and nothing is ever written past the end. Records are kept as a ring and
// put in order when the host collects them, so a push costs the same when full.
class MidiOutQueue
{
public:
    static constexpr int kCapacity = 128;
    static constexpr std::uint64_t kMessageLength = 3;

    MidiOutQueue() noexcept { Clear(); }

    // Appends {status, data1, data2}, length 3, sample offset 0; drops the oldest when full.
    void Push(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) noexcept;

    // Hands out every waiting record, oldest first, as one contiguous list and empties the
    // queue; false (outputs untouched) when nothing waits. The list stays valid until the next
    // Push.
    bool Take(VelmoraMIDIPacket** list, std::int32_t* count) noexcept;

    int Count() const noexcept { return mCount; }
    // Records dropped because the queue was full, since construction.
    std::uint64_t Dropped() const noexcept { return mDropped; }
    void Clear() noexcept;

private:
    VelmoraMIDIPacket mRecords[kCapacity];
    int mCount = 0;
    int mFirst = 0; // position of the oldest record
    std::uint64_t mDropped = 0;
};
}
