// The host's MIDI output as the hardware controller's device: messages from other threads come
// out of the audio thread's process call as the host's output events, 1 ms apart per action.
#include "common/AllocationCounter.h"
#include "engine/LockCounter.h"

#include "platform/vst3/EventList.h"
#include "wrapperlib/src/Midi/HostMidiOutput.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Velmora::WrapperLib;
using Steinberg::Vst::DataEvent;
using Steinberg::Vst::Event;
using Steinberg::Vst::EventList;

// "offset: bytes" per event, CC output events written as the three MIDI bytes.
std::vector<std::string> Describe(EventList& events)
{
    std::vector<std::string> lines;
    for (Steinberg::int32 i = 0; i < events.getEventCount(); ++i)
    {
        const Event* e = events.getEventByIndex(i);
        std::string line = std::to_string(e->sampleOffset) + ":";
        char hex[4];
        if (e->type == Event::kLegacyMIDICCOutEvent)
        {
            for (int byte : {0xB0 | e->midiCCOut.channel, int(e->midiCCOut.controlNumber), int(e->midiCCOut.value)})
            {
                std::snprintf(hex, sizeof(hex), " %02x", byte & 0xFF);
                line += hex;
            }
        }
        else if (e->type == Event::kDataEvent && e->data.type == DataEvent::kMidiSysEx)
        {
            for (Steinberg::uint32 b = 0; b < e->data.size; ++b)
            {
                std::snprintf(hex, sizeof(hex), " %02x", e->data.bytes[b]);
                line += hex;
            }
        }
        else
            line += " ?";
        lines.push_back(line);
    }
    return lines;
}

const std::array<uint8_t, 3> kCc{0xB1, 0x65, 0x00};
const std::array<uint8_t, 6> kSysEx{0xF0, 0x00, 0x7F, 0x7F, 0x01, 0xF7};
}

TEST(HostMidiOutput, ActionsComeOutOneMillisecondApartAcrossBlocks)
{
    auto output = std::make_shared<HostMidiOutput>();
    ASSERT_EQ(output->OpenDevice(0), output);
    EXPECT_EQ(output->OpenDevice(1), nullptr);
    std::thread sender([&] {
        // An RPN action (two control changes), then a SysEx action, then another control change.
        output->SendMessageNow(kCc);
        output->SendMessageNow(kCc);
        output->SpaceAfterAction();
        output->SendMessageNow(kSysEx);
        output->SpaceAfterAction();
        output->SendMessageNow(kCc);
        output->SpaceAfterAction();
    });
    sender.join();

    EventList events(64);
    // 48 samples to the millisecond; blocks of 64 samples.
    std::size_t allocations = 0;
    std::size_t locks = 0;
    std::vector<std::vector<std::string>> blocks;
    for (int block = 0; block < 3; ++block)
    {
        events.clear();
        {
            SolvaneTest::AllocationCounter allocationCount;
            SolvaneTest::LockCounter lockCount;
            output->ProcessOutput(&events, 64, 48000.0);
            allocations += allocationCount.Count();
            locks += lockCount.Count();
        }
        blocks.push_back(Describe(events));
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(locks, 0u);
    EXPECT_EQ(blocks[0], (std::vector<std::string>{"0: b1 65 00", "0: b1 65 00", "48: f0 00 7f 7f 01 f7"}));
    // The third action is due 96 samples after the first: sample 32 of the second block.
    EXPECT_EQ(blocks[1], (std::vector<std::string>{"32: b1 65 00"}));
    EXPECT_TRUE(blocks[2].empty());
    EXPECT_FALSE(output->HasPending());
    EXPECT_EQ(output->TakeDroppedCount(), 0u);

    // After a quiet spell the next message is not held back.
    output->SendMessageNow(kCc);
    events.clear();
    output->ProcessOutput(&events, 64, 48000.0);
    EXPECT_EQ(Describe(events), (std::vector<std::string>{"0: b1 65 00"}));
}

TEST(HostMidiOutput, RefusalsAreCountedNotBlocked)
{
    auto output = std::make_shared<HostMidiOutput>();
    // Longer than a slot, and a message the bus does not carry.
    std::vector<uint8_t> huge(HostMidiOutput::kMaxMessageBytes + 1, 0x01);
    huge.front() = 0xF0;
    output->SendMessageNow(huge);
    output->SendMessageNow(std::array<uint8_t, 3>{0x90, 60, 100});
    // A full ring: one slot stays empty.
    for (std::size_t i = 0; i < HostMidiOutput::kSlots; ++i)
        output->SendMessageNow(kCc);
    EXPECT_EQ(output->TakeDroppedCount(), 3u) << "too long, and two beyond the ring";
    EXPECT_EQ(output->TakeDroppedCount(), 0u);

    // A host with a small event list takes the rest in later blocks.
    EventList small(4);
    small.clear();
    output->ProcessOutput(&small, 64, 48000.0);
    EXPECT_EQ(small.getEventCount(), 4) << "the note-on is dropped, four CCs fit";
    EXPECT_EQ(output->TakeDroppedCount(), 1u);
    EXPECT_TRUE(output->HasPending());

    // A host that gives no event list listens to no MIDI output: nothing piles up.
    output->ProcessOutput(nullptr, 64, 48000.0);
    EXPECT_FALSE(output->HasPending());
}
