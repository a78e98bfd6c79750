#include "ExchangeTestRig.h"

#include "common/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace SolvaneTest;

Proc::VelmoraMIDIPacket Packet(uint8_t status, uint8_t note, uint8_t velocity)
{
    return Proc::VelmoraMIDIPacket{status, note, velocity, 0, 0, 3};
}

using ExchangeMidi = ExchangeBlock;

struct PartCase
{
    const char* name;
    uint32_t slot;
    int low, high, channel, semitones, octaves;
    Proc::VelmoraMIDIPacket in;
    bool fromController;
    bool appended;
    uint8_t outStatus;
    uint8_t outNote;
};

TEST_F(ExchangeMidi, PartsApplyRangeChannelAndTransposition)
{
    const PartCase cases[] = {
        {"InRangeTransposed", 1, 36, 60, 0, -2, 1, Packet(0x90, 48, 100), false, true, 0x90, 58},
        {"BelowRange", 1, 36, 60, 0, 0, 0, Packet(0x90, 35, 100), false, false, 0, 0},
        {"AboveRange", 1, 36, 60, 0, 0, 0, Packet(0x90, 61, 100), false, false, 0, 0},
        {"ChannelSettingMatches", 2, 0, 127, 3, 0, 0, Packet(0x92, 60, 90), false, true, 0x92, 60},
        {"ChannelSettingRefuses", 2, 0, 127, 3, 0, 0, Packet(0x90, 60, 90), false, false, 0, 0},
        {"KeyboardNoteTakesTheSettingsChannel", 1, 0, 127, 5, 0, 0, Packet(0x90, 60, 90), true, true, 0x94, 60},
        {"TransposedPastTheTop", 1, 0, 127, 0, 0, 2, Packet(0x90, 120, 90), false, false, 0, 0},
        {"TransposedBelowZero", 2, 0, 127, 0, -5, 0, Packet(0x90, 2, 90), false, false, 0, 0},
        {"PressureKeepsValueMovesNote", 1, 0, 127, 0, 3, 0, Packet(0xA1, 40, 33), false, true, 0xA1, 43},
    };
    for (const PartCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        rig.SetPart(c.slot, c.low, c.high, c.channel, c.semitones, c.octaves);
        mRecord = Proc::MakeProcessData();
        mRecord.mMidi = rig.mManager.GetQueues().Set(c.slot).mMidiInputList.get();
        const bool played = rig.mManager.ProcessMidiEventInSlots(c.slot, mRecord, c.in, c.fromController, 0);
        EXPECT_EQ(played, c.appended && (c.in.mStatus & 0xF0) == 0x90);
        ASSERT_EQ(mRecord.mMidiCount, c.appended ? 1u : 0u);
        if (c.appended)
        {
            EXPECT_EQ(mRecord.mMidi[0].mStatus, c.outStatus);
            EXPECT_EQ(mRecord.mMidi[0].mData1, c.outNote);
            EXPECT_EQ(mRecord.mMidi[0].mData2, c.in.mData2);
        }
    }
}

TEST_F(ExchangeMidi, ANoteEndsWhereItStartedAfterTheTranspositionChanged)
{
    rig.SetPart(1, 36, 60, 0, -2, 1);
    host.NoteOn(0, 48, 0.8f);
    ASSERT_TRUE(SetUp(1));
    ASSERT_EQ(Midi().size(), 1u);
    EXPECT_EQ(Midi()[0].mData1, 58);
    EXPECT_EQ(rig.mManager.GetHeldNoteCount(1), 1u);
    EXPECT_EQ(rig.mManager.GetNoteMap(1, 48), 58);

    rig.SetPart(1, 36, 60, 0, 5, 0);
    host.Clear();
    host.NoteOff(0, 48);
    ASSERT_TRUE(SetUp(1));
    ASSERT_EQ(Midi().size(), 1u);
    EXPECT_EQ(Midi()[0].mStatus, 0x80);
    EXPECT_EQ(Midi()[0].mData1, 58);
    EXPECT_EQ(rig.mManager.GetHeldNoteCount(1), 0u);
    EXPECT_EQ(rig.mManager.GetNoteMap(1, 48), 255);
}

TEST_F(ExchangeMidi, SlotZeroPlaysEverythingAndCountsHeldNotes)
{
    host.NoteOn(3, 60, 0.5f, 10);
    host.NoteOn(3, 64, 0.0f, 11); // velocity 0: a note-off for the engine
    Event pressure{};
    pressure.type = Event::kPolyPressureEvent;
    pressure.sampleOffset = 12;
    pressure.polyPressure.channel = 3;
    pressure.polyPressure.pitch = 60;
    pressure.polyPressure.pressure = 1.0f;
    host.mEvents.addEvent(pressure);
    ASSERT_TRUE(SetUp(0));
    const auto midi = Midi();
    ASSERT_EQ(midi.size(), 3u);
    EXPECT_EQ(midi[0].mStatus, 0x93);
    EXPECT_EQ(midi[0].mData2, 63);
    EXPECT_EQ(midi[0].mSampleOffset, 10);
    EXPECT_EQ(midi[1].mData2, 0);
    EXPECT_EQ(midi[2].mStatus, 0xA3);
    EXPECT_EQ(midi[2].mData2, 127);
    EXPECT_EQ(rig.mManager.GetHeldNoteCount(0), 1u);
}

// A host pitch outside 0-127 names no key: it is dropped, not folded onto another note.
TEST_F(ExchangeMidi, HostPitchesOutsideTheMidiRangeAreDropped)
{
    const struct
    {
        Event::EventTypes type;
        int16_t pitch;
        bool routed;
    } cases[] = {
        {Event::kNoteOnEvent, 0, true},        {Event::kNoteOnEvent, 127, true},
        {Event::kNoteOnEvent, 128, false},     {Event::kNoteOnEvent, 188, false},
        {Event::kNoteOnEvent, -1, false},      {Event::kNoteOnEvent, -68, false},
        {Event::kNoteOffEvent, 127, true},     {Event::kNoteOffEvent, 160, false},
        {Event::kNoteOffEvent, -128, false},   {Event::kPolyPressureEvent, 64, true},
        {Event::kPolyPressureEvent, 192, false}, {Event::kPolyPressureEvent, -2, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " pitch " << c.pitch);
        Event e{};
        e.type = static_cast<uint16_t>(c.type);
        e.sampleOffset = 5;
        switch (c.type)
        {
        case Event::kNoteOnEvent:
            e.noteOn.pitch = c.pitch;
            e.noteOn.velocity = 0.5f;
            break;
        case Event::kNoteOffEvent:
            e.noteOff.pitch = c.pitch;
            break;
        default:
            e.polyPressure.pitch = c.pitch;
            e.polyPressure.pressure = 0.5f;
            break;
        }
        Proc::VelmoraMIDIPacket packet{};
        EXPECT_EQ(ProcessDataManager::SteinbergToVelmoraMIDIPacket(e, packet), c.routed);
        if (c.routed)
        {
            EXPECT_EQ(packet.mData1, c.pitch);
        }

        // Through a whole block: slot 0 plays the event or nothing at all.
        host.Clear();
        host.mEvents.addEvent(e);
        ASSERT_TRUE(SetUp(0));
        const auto midi = Midi();
        ASSERT_EQ(midi.size(), c.routed ? 1u : 0u);
        if (c.routed)
        {
            EXPECT_EQ(midi[0].mData1, c.pitch);
        }
    }
    EXPECT_EQ(rig.mManager.GetNoteMap(0, 60), 255) << "no wrapped pitch (188 or -68) left a note on 60";
    EXPECT_EQ(rig.mManager.GetNoteMap(0, 0), 0) << "pitch 0 plays";
}

// Everything a block meets on the audio thread, routine or wrong, leaves the log alone there; the
// problems are logged by the message thread's timer, once per kind.
TEST_F(ExchangeMidi, TheAudioThreadLogsNothing)
{
    LogCapture log("LogInRelease 1\nprocess debug\nmidi debug\nparameters debug\nparam debug\nmessage debug\n");
    host.NoteOn(0, 60, 0.8f, 1);
    host.NoteOff(0, 60, 9);
    Event pressure{};
    pressure.type = Event::kPolyPressureEvent;
    pressure.polyPressure.pitch = 61;
    pressure.polyPressure.pressure = 0.5f;
    host.mEvents.addEvent(pressure);
    uint8_t controller[3] = {0xB0, 7, 100};
    Event data{};
    data.type = Event::kDataEvent;
    data.data.size = 3;
    data.data.bytes = controller;
    host.mEvents.addEvent(data);
    Event other{};
    other.type = Event::kNoteExpressionValueEvent;
    host.mEvents.addEvent(other);
    host.Point(ExchangeRig::Id(0, 1), 3, 0.25);
    host.Point(999999, 4, 0.5); // no such parameter
    ASSERT_FALSE(SetUp(0));
    ASSERT_FALSE(SetUp(1));
    EXPECT_TRUE(log.Lines().empty()) << "first line: " << (log.Lines().empty() ? "" : log.Lines()[0]);
    rig.mManager.ReportAudioThreadEvents();
    EXPECT_EQ(log.Count("process", CLog::kError, "error paramid unknown (2 times"), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(ExchangeMidi, HostDataEventsAreNotRouted)
{
    const struct
    {
        uint32_t type;
        uint8_t first;
    } cases[] = {{1, 0xB0}, {1, 0xC2}, {1, 0xE0}, {1, 0xD0}, {1, 0xA0}, {1, 0x70}, {0, 0xF0}};
    for (const auto& c : cases)
    {
        uint8_t bytes[3] = {c.first, 1, 2};
        Event e{};
        e.type = Event::kDataEvent;
        e.data.type = c.type;
        e.data.size = 3;
        e.data.bytes = bytes;
        Proc::VelmoraMIDIPacket packet{};
        EXPECT_FALSE(ProcessDataManager::SteinbergToVelmoraMIDIPacket(e, packet)) << int(c.first);
    }
}

TEST_F(ExchangeMidi, GateHoldsTheFirstPlayedNoteAndEverythingAfterItForTheNextOpenBlock)
{
    host.NoteOff(0, 30, 1);
    host.NoteOn(0, 60, 1.0f, 2);
    host.NoteOn(0, 62, 1.0f, 3);
    ASSERT_TRUE(SetUp(0, ProcessDataManager::kGateHoldFromFirstNote));
    EXPECT_EQ(mGate, ProcessDataManager::kGateHold);
    ASSERT_EQ(Midi().size(), 1u) << "only the note-off before the first played note passes";
    EXPECT_EQ(Midi()[0].mData1, 30);
    EXPECT_EQ(rig.mManager.GetQueues().Set(0).mMidiPendingQueue.Size(), 2u);

    // Held completely while the gate stays shut.
    host.Clear();
    host.NoteOn(0, 64, 1.0f, 0);
    ASSERT_TRUE(SetUp(0, ProcessDataManager::kGateHold));
    EXPECT_EQ(Midi().size(), 0u);
    EXPECT_EQ(rig.mManager.GetQueues().Set(0).mMidiPendingQueue.Size(), 3u);

    host.Clear();
    host.NoteOn(0, 70, 1.0f, 0);
    ASSERT_TRUE(SetUp(0, ProcessDataManager::kGatePass));
    const auto midi = Midi();
    ASSERT_EQ(midi.size(), 4u);
    EXPECT_EQ(midi[0].mData1, 60);
    EXPECT_EQ(midi[1].mData1, 62);
    EXPECT_EQ(midi[2].mData1, 64);
    EXPECT_EQ(midi[3].mData1, 70);
}

TEST_F(ExchangeMidi, TooManyHostEventsFillTheListAndAreReportedOnce)
{
    // Four keyboard notes already wait for slot 0.
    for (uint32_t k = 1; k <= 4; ++k)
        Push(rig.Named(0, "KeyboardNote" + std::to_string(k)), 1.0f);
    for (int i = 0; i < 1030; ++i)
        host.NoteOn(0, static_cast<int16_t>(i % 128), 0.5f, i % 64);
    LogCapture log;
    ASSERT_TRUE(SetUp(0));
    EXPECT_EQ(mRecord.mMidiCount, 1024u);
    EXPECT_EQ(Midi()[3].mData1, 3) << "the keyboard notes come first";
    EXPECT_EQ(Midi()[4].mData1, 0);
    EXPECT_EQ(Midi()[1023].mData1, (1019 % 128));
    EXPECT_TRUE(log.Lines().empty()) << "the audio thread logs nothing";
    rig.mManager.ReportAudioThreadEvents();
    EXPECT_EQ(log.Count("process", CLog::kError, "too many midi messages in input, overflow"), 1);
}

TEST_F(ExchangeMidi, SelectedChannelFiltersHostEvents)
{
    // "MIDI Channel" at 3/16: only channel 3 (status low nibble 2) passes.
    const uint32_t channel = rig.Named(0, "MIDI Channel");
    host.Point(channel, 0, 3.0 / 16.0 + 0.01);
    ASSERT_TRUE(SetUp(0));
    EXPECT_FLOAT_EQ(rig.mManager.GetMirrorValue(channel), 3.0f / 16.0f + 0.01f);
    host.Clear();
    host.NoteOn(2, 60, 1.0f);
    host.NoteOn(0, 61, 1.0f);
    ASSERT_TRUE(SetUp(0));
    ASSERT_EQ(Midi().size(), 1u);
    EXPECT_EQ(Midi()[0].mData1, 60);
}

TEST_F(ExchangeMidi, TheControllersChannelSettingFiltersHostEventsQueuedFromTheMessageThread)
{
    // "MIDI Channel" 2 of 16 set on the message thread only: no packet moves the mirror.
    const uint32_t channel = rig.Named(0, "MIDI Channel");
    rig.mController.SetAudioValue(channel, 2.0f / 16.0f);
    auto& manager = rig.mManager;
    ASSERT_TRUE(manager.PushHostMidi(Packet(0x90, 60, 100)));
    ASSERT_TRUE(manager.PushHostMidi(Packet(0x91, 62, 100)));
    // The keyboard's notes are the plug-in's own: no channel filter, the part's channel.
    ASSERT_TRUE(manager.GetQueues().Set(0).mMidiInputQueue.Push(Packet(0x90, 64, 100)));
    host.Clear();
    host.NoteOn(0, 65, 1.0f);
    host.NoteOn(1, 67, 1.0f);
    ASSERT_TRUE(SetUp(0));
    std::vector<std::pair<uint8_t, uint8_t>> played;
    for (const auto& packet : Midi())
    {
        played.emplace_back(packet.mStatus, packet.mData1);
        EXPECT_EQ(packet.mZero, 0) << "the mark stays on this side";
    }
    EXPECT_EQ(played, (std::vector<std::pair<uint8_t, uint8_t>>{{0x91, 62}, {0x90, 64}, {0x91, 67}}));
    // Every slot's input took the two queued events.
    for (uint32_t set = 1; set < ProcessDataQueues::kSetCount; ++set)
        EXPECT_EQ(manager.GetQueues().Set(set).mMidiInputQueue.Size(), 2u) << set;

    // A full input takes nothing, in no slot.
    Proc::VelmoraMIDIPacket spare{};
    while (manager.GetQueues().Set(2).mMidiInputQueue.Push(spare))
    {
    }
    const std::size_t before = manager.GetQueues().Set(1).mMidiInputQueue.Size();
    EXPECT_FALSE(manager.PushHostMidi(Packet(0x90, 60, 100)));
    EXPECT_EQ(manager.GetQueues().Set(1).mMidiInputQueue.Size(), before);
}
}
