/*
 * Carries MIDI messages from other threads to the host's event output without making the audio
 * thread wait. SendMessageNow and SpaceAfterAction go through Push, which takes a short spin lock
 * among producers and fills a ring; ProcessOutput drains the ring block by block and lets Emit
 * turn a message into a host event. Only producers store mWrite and only the audio thread stores
 * mRead, and a slot of size 0 is a pause.
 */
#include "wrapperlib/src/Midi/HostMidiOutput.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace Velmora::WrapperLib
{
using namespace Steinberg;
using namespace Steinberg::Vst;

std::shared_ptr<IMidiOutputPort> HostMidiOutput::OpenDevice(int32_t index)
{
    if (index != 0)
        return nullptr;
    // Needs the object to be owned by a shared_ptr already; otherwise shared_from_this throws.
    return shared_from_this();
}

void HostMidiOutput::SendMessageNow(std::span<const uint8_t> message)
{
    // An empty message must not get in, as size 0 marks a pause.
    if (message.empty() || message.size() > kMaxMessageBytes)
    {
        mDropped.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    Push(message, false);
}

void HostMidiOutput::SpaceAfterAction()
{
    Push({}, true);
}

bool HostMidiOutput::Push(std::span<const uint8_t> message, bool pause) noexcept
{
    // Producers are the message thread, the manager's sender thread and any thread changing a
    // parameter: they take turns; the audio thread only reads.
    while (mProducerLock.test_and_set(std::memory_order_acquire))
        std::this_thread::yield();
    const std::size_t write = mWrite.load(std::memory_order_relaxed);
    const std::size_t next = (write + 1) % kSlots;
    bool stored = false;
    // One slot stays free to tell full from empty, so 511 of the 512 can be filled.
    if (next != mRead.load(std::memory_order_acquire))
    {
        Slot& slot = mSlots[write];
        slot.size = pause ? 0 : static_cast<uint16_t>(message.size());
        if (!pause)
            std::memcpy(slot.bytes.data(), message.data(), message.size());
        // Stored last, so the reader sees the new index only after the bytes.
        mWrite.store(next, std::memory_order_release);
        stored = true;
    }
    else if (!pause)
        mDropped.fetch_add(1, std::memory_order_relaxed);
    mProducerLock.clear(std::memory_order_release);
    return stored;
}

void HostMidiOutput::ProcessOutput(IEventList* events, int32_t numSamples, double sampleRate) noexcept
{
    mArenaUsed = 0; // the previous block's SysEx bytes are the host's no more
    std::size_t read = mRead.load(std::memory_order_relaxed);
    const std::size_t write = mWrite.load(std::memory_order_acquire);
    if (events == nullptr)
    {
        mRead.store(write, std::memory_order_release);
        mWaitSamples = 0;
        return;
    }
    const int64_t pauseSamples = std::max<int64_t>(1, static_cast<int64_t>(sampleRate / 1000.0 + 0.5));
    int64_t offset = mWaitSamples;
    while (read != write)
    {
        const Slot& slot = mSlots[read];
        if (slot.size == 0)
        {
            offset += pauseSamples;
            read = (read + 1) % kSlots;
            continue;
        }
        if (offset >= numSamples || !Emit(*events, slot, static_cast<int32_t>(offset)))
            break; // the next block takes it
        read = (read + 1) % kSlots;
    }
    mRead.store(read, std::memory_order_release);
    // With 64-sample blocks and a 48-sample pause after each message, two land at 0 and 48; the
    // third is due at 96 and carries a wait of 32 into the next block.
    mWaitSamples = std::max<int64_t>(0, offset - numSamples);
}

bool HostMidiOutput::Emit(IEventList& events, const Slot& slot, int32_t offset) noexcept
{
    Event e{};
    e.busIndex = 0;
    e.sampleOffset = offset;
    e.flags = Event::kIsLive;
    const uint8_t status = slot.bytes[0];
    if (status == 0xF0)
    {
        if (mArenaUsed + slot.size > kArenaBytes)
            return false;
        // Copied because the slot may be refilled once mRead moves on, while the event's pointer
        // must hold until the next block.
        uint8_t* bytes = mArena.get() + mArenaUsed;
        std::memcpy(bytes, slot.bytes.data(), slot.size);
        mArenaUsed += slot.size;
        e.type = Event::kDataEvent;
        e.data.type = DataEvent::kMidiSysEx;
        e.data.size = slot.size;
        e.data.bytes = bytes;
    }
    else if ((status & 0xF0) == 0xB0 && slot.size == 3)
    {
        e.type = Event::kLegacyMIDICCOutEvent;
        e.midiCCOut.channel = static_cast<int8>(status & 0x0F);
        e.midiCCOut.controlNumber = static_cast<uint8>(slot.bytes[1] & 0x7F);
        e.midiCCOut.value = static_cast<int8>(slot.bytes[2] & 0x7F);
        e.midiCCOut.value2 = 0;
    }
    else
    {
        // The controller messages are SysEx and control changes only.
        mDropped.fetch_add(1, std::memory_order_relaxed);
        // True lets the reader move on; false would leave this message at the head of the ring for
        // good.
        return true;
    }
    if (events.addEvent(e) != kResultOk)
    {
        if (e.type == Event::kDataEvent)
            mArenaUsed -= slot.size;
        return false;
    }
    return true;
}
}
