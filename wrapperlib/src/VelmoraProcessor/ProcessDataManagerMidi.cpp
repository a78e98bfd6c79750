#include "wrapperlib/src/VelmoraProcessor/ProcessDataManager.h"

#include "wrapperlib/src/Controller/IProcessDataController.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include <optional>

namespace Velmora::WrapperLib
{
using Processor::VelmoraMIDIPacket;
using Processor::VelmoraProcessData;
using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// A pitch outside the MIDI range names no key: it is dropped, never folded onto another one.
bool IsMidiPitch(int16 pitch)
{
    return pitch >= 0 && pitch <= 127;
}

uint8_t Scale127(float v)
{
    const int value = static_cast<int>(v * 127.0f);
    return static_cast<uint8_t>(value < 0 ? 0 : (value > 127 ? 127 : value));
}
}

bool ProcessDataManager::AppendMidi(VelmoraProcessData& record, const VelmoraMIDIPacket& packet) noexcept
{
    if (record.mMidi == nullptr || record.mMidiCount >= ProcessDataQueues::kMidiInputListSize)
        return false;
    record.mMidi[record.mMidiCount++] = packet;
    return true;
}

void ProcessDataManager::SetUpMidi(ProcessData& host, VelmoraProcessData& record, uint32_t slot,
                                   uint32_t& midiGate) noexcept
{
    if (slot >= ProcessDataQueues::kSetCount)
        return;
    ProcessDataQueues::QueueSet& set = mQueues->Set(slot);
    record.mMidi = set.mMidiInputList.get();
    record.mMidiOut = set.mMidiOutputList.get();
    record.mMidiOutCount = 0;
    // A part's settings hold for the whole block: read once, at its first event.
    std::optional<PartKeySettings> part;
    auto settings = [&]() -> const PartKeySettings& {
        if (!part)
            part = ReadPartKeySettings(slot);
        return *part;
    };

    int32_t selected = 0;
    const uint32_t midiChannelId = mMidiChannelId.load(std::memory_order_relaxed);
    if (midiChannelId != ParamIds::kNoParam)
    {
        // The controller's copy first: the setting never travels to the engines, so an edit
        // made on the message thread never moves the mirror.
        float v = mController != nullptr ? mController->GetNormalizedValue(midiChannelId) : -1.0f;
        if (v < 0.0f)
            v = AudioMirrorValue(midiChannelId);
        selected = v > 0.0f ? static_cast<int32_t>(v * 16.0f) : 0;
    }
    auto drain = [&](SpscRing<VelmoraMIDIPacket>& queue) {
        VelmoraMIDIPacket packet{};
        while (midiGate != kGateHold && queue.Pop(packet))
        {
            // Events queued for the host's input are filtered and played as the host's own.
            const bool fromHost = packet.mZero == kHostEventMark;
            packet.mZero = 0;
            if (fromHost && selected != 0 && selected != (packet.mStatus & 0x0F) + 1)
                continue;
            if (ProcessMidiEventInSlots(slot, record, packet, !fromHost, midiGate, settings()) &&
                midiGate == kGateHoldFromFirstNote)
            {
                packet.mZero = fromHost ? kHostEventMark : 0;
                set.mMidiPendingQueue.Push(packet);
                midiGate = kGateHold;
            }
        }
    };
    if (midiGate != kGateHold)
    {
        // Held MIDI is replayed first thing in the next open block.
        drain(set.mMidiInputQueue);
        drain(set.mMidiPendingQueue);
    }

    IEventList* events = host.inputEvents;
    if (events == nullptr)
        return;
    int32 n = events->getEventCount();
    const int32 room = static_cast<int32>(ProcessDataQueues::kMidiInputListSize - record.mMidiCount);
    if (n > room)
    {
        mAudioEvents.Record(AudioThreadEvents::kMidiOverflow);
        n = room;
    }
    for (int32 i = 0; i < n; ++i)
    {
        Event event{};
        if (events->getEvent(i, event) != kResultOk)
        {
            mAudioEvents.Record(AudioThreadEvents::kUnreadableEvent);
            continue;
        }
        VelmoraMIDIPacket packet{};
        if (!SteinbergToVelmoraMIDIPacket(event, packet))
            continue;
        const int32_t channel = packet.mStatus & 0x0F;
        if (selected != 0 && selected != channel + 1)
            continue;
        if (midiGate == kGateHold)
        {
            set.mMidiPendingQueue.Push(packet);
            continue;
        }
        if (ProcessMidiEventInSlots(slot, record, packet, false, midiGate, settings()) &&
            midiGate == kGateHoldFromFirstNote)
        {
            set.mMidiPendingQueue.Push(packet);
            midiGate = kGateHold;
        }
    }
}

bool ProcessDataManager::PushToEverySlot(const VelmoraMIDIPacket& packet) noexcept
{
    // Every slot hears the event or none does: a note must never start in one part only. The
    // sets no engine reads are emptied by the audio thread every block (DropUnheardMidi).
    for (uint32_t set = 0; set < ProcessDataQueues::kSetCount; ++set)
        if (!mQueues->Set(set).mMidiInputQueue.HasRoom())
            return false;
    for (uint32_t set = 0; set < ProcessDataQueues::kSetCount; ++set)
        mQueues->Set(set).mMidiInputQueue.Push(packet);
    return true;
}

bool ProcessDataManager::PushHostMidi(const VelmoraMIDIPacket& packet) noexcept
{
    VelmoraMIDIPacket marked = packet;
    marked.mZero = kHostEventMark;
    return PushToEverySlot(marked);
}

void ProcessDataManager::DropUnheardMidi(uint32_t slots) noexcept
{
    VelmoraMIDIPacket packet{};
    for (uint32_t set = slots < 1 ? 1 : slots; set < ProcessDataQueues::kSetCount; ++set)
        while (mQueues->Set(set).mMidiInputQueue.Pop(packet))
        {
        }
}

bool ProcessDataManager::SteinbergToVelmoraMIDIPacket(const Event& event, VelmoraMIDIPacket& packet) noexcept
{
    packet.mSampleOffset = event.sampleOffset;
    packet.mZero = 0;
    switch (event.type)
    {
    case Event::kNoteOnEvent:
        if (!IsMidiPitch(event.noteOn.pitch))
            return false;
        packet.mStatus = static_cast<uint8_t>(0x90 | (event.noteOn.channel & 0x0F));
        packet.mData1 = static_cast<uint8_t>(event.noteOn.pitch);
        packet.mData2 = Scale127(event.noteOn.velocity);
        packet.mLength = 3;
        return true;
    case Event::kNoteOffEvent:
        if (!IsMidiPitch(event.noteOff.pitch))
            return false;
        packet.mStatus = static_cast<uint8_t>(0x80 | (event.noteOff.channel & 0x0F));
        packet.mData1 = static_cast<uint8_t>(event.noteOff.pitch);
        packet.mData2 = Scale127(event.noteOff.velocity);
        packet.mLength = 3;
        return true;
    case Event::kPolyPressureEvent:
        if (!IsMidiPitch(event.polyPressure.pitch))
            return false;
        packet.mStatus = static_cast<uint8_t>(0xA0 | (event.polyPressure.channel & 0x0F));
        packet.mData1 = static_cast<uint8_t>(event.polyPressure.pitch);
        packet.mData2 = Scale127(event.polyPressure.pressure);
        packet.mLength = 3;
        return true;
    default:
        // Data events (controllers, program changes, pitch bend and the like reach the plug-in as
        // parameter changes; system exclusive data is not played) and other event types are not
        // routed. Nothing is logged: this runs on the audio thread.
        return false;
    }
}

ProcessDataManager::PartKeySettings ProcessDataManager::ReadPartKeySettings(uint32_t slot) const noexcept
{
    PartKeySettings part;
    if ((slot != 1 && slot != 2) || mController == nullptr)
        return part;
    if (mController->GetParamDescriptors().GetInstrumentIndexForSlot(slot) < 0 && !mController->GetSmoothTransition())
        return part; // no instrument on the slot: it plays no MIDI
    const uint32_t first = slot == 1 ? kSlot1LowNote : kSlot2LowNote;
    GetReservedParamIndex(part.mLow, first, false);
    GetReservedParamIndex(part.mHigh, first + 1, false);
    GetReservedParamIndex(part.mChannel, first + 2, false);
    GetReservedParamIndex(part.mSemitones, first + 3, true);
    GetReservedParamIndex(part.mOctaves, first + 4, true);
    part.mRefuses = (mController->GetMappingEditStates() & 0x1u) != 0;
    return part;
}

bool ProcessDataManager::ProcessMidiEventInSlots(uint32_t slot, VelmoraProcessData& record,
                                                 const VelmoraMIDIPacket& packet, bool fromController,
                                                 uint32_t midiGate) noexcept
{
    return ProcessMidiEventInSlots(slot, record, packet, fromController, midiGate, ReadPartKeySettings(slot));
}

bool ProcessDataManager::ProcessMidiEventInSlots(uint32_t slot, VelmoraProcessData& record,
                                                 const VelmoraMIDIPacket& packet, bool fromController,
                                                 uint32_t midiGate, const PartKeySettings& part) noexcept
{
    const bool held = midiGate == kGateHoldFromFirstNote;
    const uint8_t note = packet.mData1 & 0x7F;
    if (slot == 0 || slot == 3)
    {
        // Set 3 is the spare row of slot 0 and plays everything as slot 0 does.
        auto& map = mNoteMaps[slot];
        bool played = false;
        if (IsNoteOn(packet))
        {
            played = true;
            if (map[note] == 255)
                ++mHeldNotes[slot];
            map[note] = note;
            if (held)
                return true;
        }
        else if (IsNoteOff(packet))
        {
            if (map[note] != 255)
                --mHeldNotes[slot];
            map[note] = 255;
        }
        AppendMidi(record, packet);
        return played;
    }
    if (slot > 2 || part.mRefuses)
        return false;
    const int32_t channelSetting = part.mChannel;
    const int32_t outChannel =
        fromController ? (channelSetting > 0 ? channelSetting - 1 : 0) : (packet.mStatus & 0x0F);
    if (IsNoteOn(packet) && (note < part.mLow || note > part.mHigh))
        return false;
    if (channelSetting != 0 && channelSetting != outChannel + 1)
        return false;

    auto& map = mNoteMaps[slot];
    // 8-bit sum: a note pushed below 0 wraps high and is refused with those above 127.
    int32_t t = static_cast<uint8_t>(part.mOctaves * 12 + part.mSemitones + note);
    bool played = false;
    const bool on = IsNoteOn(packet);
    const bool off = IsNoteOff(packet);
    if (on)
    {
        played = true;
        if (!held)
        {
            if (map[note] == 255)
                ++mHeldNotes[slot];
            map[note] = static_cast<uint8_t>(t);
        }
    }
    else if (off)
    {
        if (map[note] != 255)
        {
            --mHeldNotes[slot];
            t = map[note];
        }
        map[note] = 255;
    }
    if (t < 0 || t > 127)
        return false;
    if (on && held)
        return true;
    // The keyboard echo lights the key that was played, also for a note-off whose entry in the
    // note map is gone by the time the block is torn down.
    if (on || off)
        mEchoKeys[slot][t] = note;
    VelmoraMIDIPacket out = packet;
    if (on)
        out.mStatus = static_cast<uint8_t>(0x90 | outChannel);
    else if (off)
        out.mStatus = static_cast<uint8_t>(0x80 | outChannel);
    out.mData1 = static_cast<uint8_t>(t);
    AppendMidi(record, out);
    return played;
}

void ProcessDataManager::GetReservedParamIndex(int32_t& out, uint32_t reservedIndex, bool centred) const noexcept
{
    if (mController == nullptr || reservedIndex >= kReservedIdCount)
        return;
    const int32_t id = mController->GetReservedParamId(reservedIndex);
    if (id == -1)
        return;
    const ParameterDescriptor& descriptor = mController->GetParamDescriptors().GetDescriptor(static_cast<uint32_t>(id));
    const auto n = static_cast<int32_t>(descriptor.GetItemCount());
    const float v = mController->GetNormalizedValue(static_cast<uint32_t>(id));
    int32_t index = 0;
    if (n > 0)
    {
        index = static_cast<int32_t>(static_cast<float>(n) * v);
        if (index > n - 1)
            index = n - 1;
        if (index < 0)
            index = 0;
    }
    if (centred)
        index -= (n - 1) / 2;
    out = index;
}
}
