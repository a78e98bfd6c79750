/*
 * Takes what an engine left in its process record after a block and hands it to the slot's queues,
 * the level meters, the sample history buffers and the host. Output that other threads pick up
 * passes through the rings in ProcessDataQueues, and trouble is noted in mAudioEvents instead of
 * being logged from the audio side. The same sample history buffers are sized by
 * ResizeSampleBuffers and reached through small handles, whose generation number goes stale when
 * the stream count changes. The tear-down ends with the keyboard echo, which merges the block's
 * engine and input notes into at most one state per key.
 */
#include "wrapperlib/src/VelmoraProcessor/ProcessDataManager.h"

#include "vezivarozedora/src/Drawing/SampleHistoryBuffer.h"
#include "wrapperlib/src/Controller/IProcessDataController.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInHandler.h"

#include "basictools/CLog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Velmora::WrapperLib
{
using Processor::DataPacket;
using Processor::ParameterPacket;
using Processor::VelmoraMIDIPacket;
using Processor::VelmoraProcessData;
using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// Output data changes taken from one block at most; the rest are dropped with the overflow error.
constexpr uint32_t kMaxOutputDataPerBlock = 256;

// On failure paramId holds nothing usable, so callers must skip the change. The failure is
// recorded with the engine's own index.
bool EngineParamToParamId(const InstrumentParamDescProxy& descriptions, uint32_t slot, int32_t engineIndex,
                          uint32_t& paramId, AudioThreadEvents& events) noexcept
{
    if (descriptions.GetParamIdFromEngineIndex(slot, engineIndex, paramId))
        return true;
    events.Record(AudioThreadEvents::kEngineParamNotFound, engineIndex);
    return false;
}
}

// The list grows but never shrinks: going from 4 streams to 2 keeps four buffers and only lowers
// the count. A buffer pointer already handed out therefore stays valid, though its old handle no
// longer resolves.
void ProcessDataManager::ResizeSampleBuffers(uint32_t set, std::size_t n, float sampleRate)
{
    if (set >= ProcessDataQueues::kSetCount)
        return;
    if (n > kMaxSampleStreams)
    {
        CLog::GetInstance()->Log("process", CLog::kError, "too many sample streams (", n, "), kept ",
                                 kMaxSampleStreams);
        n = kMaxSampleStreams;
    }
    auto& list = mQueues->Set(set).mSampleHistory;
    // Reserved once, so that growing never moves the pointers the audio side indexes.
    list.reserve(kMaxSampleStreams);
    while (list.size() < n)
        list.push_back(std::make_unique<VeziVarozedOra::SampleHistoryBuffer>());
    for (std::size_t i = 0; i < n; ++i)
        list[i]->SetSampleRate(sampleRate);
    // Changing the count makes every earlier handle for this set stale, while a mere change of
    // sample rate keeps them usable.
    if (mStreamCount[set].load(std::memory_order_relaxed) != n)
        ++mStreamGeneration[set];
    // Stored last with release order: the tear-down loads the count with acquire, so a count of n
    // guarantees that it finds n finished buffers.
    mStreamCount[set].store(n, std::memory_order_release);
}

// Generation 0 marks a handle that leads nowhere. An index out of range still gets a handle back,
// but ResolveSampleStream turns it down.
SampleStreamHandle ProcessDataManager::MakeSampleStreamHandle(uint32_t slot, uint32_t index) const noexcept
{
    if (slot >= kSlotCount || index >= GetSampleStreamCount(slot))
        return SampleStreamHandle{slot, index, 0};
    return SampleStreamHandle{slot, index, mStreamGeneration[slot]};
}

// Accepts a handle as raw bytes and returns null unless size, slot, generation and index all fit.
// The returned buffer stays owned by the queue set.
VeziVarozedOra::SampleHistoryBuffer* ProcessDataManager::ResolveSampleStream(const void* data,
                                                                             std::size_t size) const noexcept
{
    if (data == nullptr || size != sizeof(SampleStreamHandle))
        return nullptr;
    SampleStreamHandle handle;
    // Copied out because the bytes need not be aligned for the handle type.
    std::memcpy(&handle, data, sizeof(handle));
    // The slot is tested first, since it indexes the generation array in the same condition.
    if (handle.mSlot >= kSlotCount || handle.mGeneration == 0 ||
        handle.mGeneration != mStreamGeneration[handle.mSlot] || handle.mIndex >= GetSampleStreamCount(handle.mSlot))
        return nullptr;
    return mQueues->Set(handle.mSlot).mSampleHistory[handle.mIndex].get();
}

// The first reader to ask gets the stream, because emplace leaves an existing entry alone. A
// repeated claim by the same reader succeeds without being counted, so one release undoes them
// all.
bool ProcessDataManager::ClaimSampleStream(uint32_t slot, uint32_t index, const void* reader)
{
    const auto [entry, added] = mStreamReaders.emplace(std::make_pair(slot, index), reader);
    return added || entry->second == reader;
}

// A release by a reader that does not hold the claim changes nothing, so a late call cannot take
// the stream from its new owner.
void ProcessDataManager::ReleaseSampleStream(uint32_t slot, uint32_t index, const void* reader)
{
    const auto entry = mStreamReaders.find(std::make_pair(slot, index));
    if (entry != mStreamReaders.end() && entry->second == reader)
        mStreamReaders.erase(entry);
}

// Messages, parameters, levels and sample streams are taken from the first engine only, whereas
// consumed data, outgoing notes and the keyboard echo are handled for each engine. False is
// returned only for a slot above 3, with the record left untouched. Full rings and unknown
// parameters cost single changes but still give true.
bool ProcessDataManager::TearDownVelmoraProcessData(VelmoraProcessData& record, ProcessData& host, uint32_t slot,
                                                    EngineList engines, bool firstEngine) noexcept
{
    if (slot > 3)
    {
        mAudioEvents.Record(AudioThreadEvents::kWrongQueueSet);
        return false;
    }
    ProcessDataQueues::QueueSet& set = mQueues->Set(slot);
    InstrumentParamDescProxy* descriptions = mController != nullptr ? &mController->GetParamDescriptors() : nullptr;

    if (firstEngine && descriptions != nullptr && record.mOutData != nullptr)
    {
        uint32_t count = record.mOutDataCount;
        if (count > kMaxOutputDataPerBlock)
        {
            mAudioEvents.Record(AudioThreadEvents::kOutputDataOverflow);
            count = kMaxOutputDataPerBlock;
        }
        // Room in the ring is checked before pool memory is taken. A pool block that never reached
        // the ring would leave a gap, and the next Pop would find its message away from the
        // expected position.
        for (uint32_t i = 0; i < count && set.mMessageOutputQueue.HasRoom(); ++i)
        {
            const DataPacket& change = record.mOutData[i];
            uint32_t paramId = 0;
            if (!EngineParamToParamId(*descriptions, slot, change.mId, paramId, mAudioEvents))
                continue;
            OutputMessage message{static_cast<int32_t>(paramId), 1, change.mSize, nullptr};
            message.mData = set.mMessageOutputQueue.AllocateFromPool(change.mSize);
            if (message.mData == nullptr)
            {
                // No pool memory means that the message is too large or the pool is full. A
                // parameter that tolerates loss is skipped here. For the others at least one byte
                // is requested, because malloc(0) may return null and would look like a failure.
                if (descriptions->GetDescriptor(paramId).mMayLoseEngineMessages)
                    continue;
                // The one allocation the audio side may make: a change that must not be lost.
                message.mData = std::malloc(change.mSize == 0 ? 1 : change.mSize);
                // Tells Pop to skip its position check and Release to call free instead of
                // advancing the pool.
                message.mFromPool = 0;
                if (message.mData == nullptr)
                    continue;
            }
            if (change.mSize > 0 && change.mData != nullptr)
                std::memcpy(message.mData, change.mData, change.mSize);
            set.mMessageOutputQueue.Push(message);
        }
    }
    // Cleared on every path, so changes beyond the limit, beyond a full ring or from a later
    // engine are dropped here.
    record.mOutDataCount = 0;

    // Parameters of later engines are discarded. Those of the first engine are discarded as well
    // while the slot's overflow flag is set, or when the slot is not below kSlotCount.
    if (!firstEngine)
    {
        record.mOutParamCount = 0;
    }
    else if (slot < kSlotCount && record.mOutParams != nullptr && descriptions != nullptr &&
             mOutputOverflow[slot].load(std::memory_order_acquire) == 0)
    {
        PlugInHandler* handler = HandlerOf(slot, engines);
        if (handler == nullptr)
            mAudioEvents.Record(AudioThreadEvents::kInvalidSlot);
        for (uint32_t i = 0; i < record.mOutParamCount; ++i)
        {
            const ParameterPacket& change = record.mOutParams[i];
            uint32_t paramId = 0;
            if (!EngineParamToParamId(*descriptions, slot, change.mId, paramId, mAudioEvents))
                continue;
            const ParameterDescriptor& descriptor = descriptions->GetDescriptor(paramId);
            // Without a handler the engine's value passes through unscaled.
            const float value = handler != nullptr ? handler->ScaleIProcessorValueToParam(descriptor, change.mValue, &mAudioEvents, paramId)
                                                   : change.mValue;
            const ParameterPacket packet{static_cast<int32_t>(paramId), change.mSampleOffset, value};
            // A failed push also leaves the loop before the MIDI output below, so a packet is
            // never sent there without having entered the ring.
            if (!mQueues->AddParameterPacketOnOutputQueue(packet, slot))
            {
                // Dropped until the timer has drained the ring.
                mOutputOverflow[slot].store(1, std::memory_order_release);
                break;
            }
            if (descriptor.HasFlag(ParameterDescriptor::kRealTimeMidi) && mOutputMidi != nullptr)
                mOutputMidi->AddParameterPacketOnAudioMidiOutputQueue(packet);
        }
    }
    record.mOutParamCount = 0;

    // Every consumed block goes back to the message thread; the set-up took only as many as the
    // release ring has room for, so none is lost or freed here.
    mQueues->ReleaseConsumedData(slot, record.mData, record.mData != nullptr ? record.mDataCount : 0);
    // The blocks now belong to the release path and may be freed by the message thread, so the
    // record must stop referring to them.
    record.mDataCount = 0;
    record.mData = nullptr;

    // The output channels hold the host's block: an engine that reports more frames is not read past it.
    if (firstEngine)
        mOutputLevels.Note(slot, record.mOutputs, record.mOutputsNb, std::min(record.mFrames, host.numSamples));

    if (firstEngine && record.mFrames > 0)
    {
        const std::size_t streams = mStreamCount[slot].load(std::memory_order_acquire);
        const auto k = record.mFeedbacks != nullptr && record.mFeedbacksNb > 0
                           ? static_cast<std::size_t>(record.mFeedbacksNb)
                           : std::size_t{0};
        const auto frames = static_cast<std::size_t>(record.mFrames);
        // With fewer streams than engine feedbacks nothing is written for this block, not even the
        // part that would fit.
        if (streams < k)
        {
            mAudioEvents.Record(AudioThreadEvents::kFeedbackStreams);
        }
        else
        {
            for (std::size_t i = 0; i < k; ++i)
                if (record.mFeedbacks[i] != nullptr)
                    set.mSampleHistory[i]->Write(record.mFeedbacks[i], frames);
            // Past the engine's own: the slot's rendered output, left and right in turn.
            const auto outputs = record.mOutputs != nullptr ? static_cast<std::size_t>(std::max(record.mOutputsNb, 0))
                                                            : std::size_t{0};
            for (std::size_t i = k; i < streams && outputs > 0; ++i)
            {
                // With k = 2, five streams and two outputs, streams 2, 3 and 4 take channels 0, 1
                // and 0. With a single output the limit is 0, so each of them gets that channel.
                const std::size_t channel = std::min((i - k) % 2, outputs - 1);
                if (record.mOutputs[channel] != nullptr)
                    set.mSampleHistory[i]->Write(record.mOutputs[channel], frames);
            }
        }
    }

    // Only notes reach the host; other MIDI is passed over. The list and its count are left intact
    // because SendKeyboardEcho reads them again below.
    if (host.outputEvents != nullptr && mSendMidiToHost && record.mMidiOut != nullptr)
    {
        for (uint32_t i = 0; i < record.mMidiOutCount; ++i)
        {
            const VelmoraMIDIPacket& p = record.mMidiOut[i];
            if (!IsNoteOn(p) && !IsNoteOff(p))
                continue;
            Event event{};
            event.sampleOffset = p.mSampleOffset;
            if (IsNoteOn(p))
            {
                event.type = Event::kNoteOnEvent;
                // The low four bits of the status byte are the channel, so 0x93 gives channel 3. A
                // velocity of 127 becomes 1.0.
                event.noteOn.channel = static_cast<int16>(p.mStatus & 0x0F);
                event.noteOn.pitch = p.mData1;
                event.noteOn.velocity = static_cast<float>(p.mData2) / 127.0f;
                // In VST 3 an id of -1 means that none is given, so a note-off is matched by
                // channel and pitch.
                event.noteOn.noteId = -1;
            }
            else
            {
                event.type = Event::kNoteOffEvent;
                event.noteOff.channel = static_cast<int16>(p.mStatus & 0x0F);
                event.noteOff.pitch = p.mData1;
                event.noteOff.velocity = static_cast<float>(p.mData2) / 127.0f;
                event.noteOff.noteId = -1;
            }
            host.outputEvents->addEvent(event);
        }
    }

    // SendKeyboardEcho indexes its per-slot arrays without a check of its own, so the range must
    // be tested here.
    if (slot < kSlotCount)
        SendKeyboardEcho(record, slot);

    // Comes after the echo, which may queue packets too, so one wake-up covers the whole block.
    if (mOutputMidi != nullptr && mOutputMidi->HasQueuedPackets())
        mOutputMidi->WakeSender();
    return true;
}

// Collects the key states first and sends them afterwards. Several notes on one key within a block
// collapse into the last state written.
void ProcessDataManager::SendKeyboardEcho(VelmoraProcessData& record, uint32_t slot) noexcept
{
    const int32_t k0 = mFirstKeyboardNoteId[slot].load(std::memory_order_relaxed);
    const int32_t slot0First = mFirstKeyboardNoteId[0].load(std::memory_order_relaxed);
    // Internal ids carry bit 31: only -1 means absent.
    if (k0 == -1 || (slot != 0 && slot0First == -1))
        return;
    // An id of -1 marks a key that this block has not touched.
    for (auto& entry : mKeyboardEcho)
        entry = ParameterPacket{-1, 0, 0.0f};
    // Kept from block to block, because a note the engine holds may end many blocks after the
    // incoming key was let go.
    auto& sounding = mEngineSounding[slot];
    auto mark = [&](const VelmoraMIDIPacket& p, bool fromEngine) {
        if (!IsNoteOn(p) && !IsNoteOff(p))
            return;
        // If mEchoKeys[1][72] is 60, note 72 from slot 1 shows on key 60. The value 255 means no
        // mapping, and slot 0 is never mapped.
        uint8_t key = p.mData1 & 0x7F;
        // Back to the incoming key that plays this note; a note the engine made up itself keeps
        // its own key.
        if (slot != 0 && mEchoKeys[slot][key] != 255)
            key = mEchoKeys[slot][key];
        const bool on = IsNoteOn(p);
        if (fromEngine)
            sounding[key] = on ? 1 : 0;
        else if (!on && sounding[key] != 0)
            return; // the engine still plays it (held): its own echo ends it
        mKeyboardEcho[key] = ParameterPacket{k0 + key, 0, on ? static_cast<float>(p.mData2) / 127.0f : 0.0f};
    };
    // Engine notes go first so that the flags are current when the input is read. If the engine
    // still holds key 60, an incoming note-off for 60 is ignored; if it ended the note in this
    // block, the flag is already 0 and the note-off counts.
    if (record.mMidiOut != nullptr)
        for (uint32_t i = 0; i < record.mMidiOutCount; ++i)
            mark(record.mMidiOut[i], true);
    if (record.mMidi != nullptr)
        for (uint32_t i = 0; i < record.mMidiCount; ++i)
            mark(record.mMidi[i], false);
    const bool toController = mOutputMidi != nullptr && mOutputMidi->IsControllerOutputEnabled();
    for (int key = 0; key < 128; ++key)
    {
        const ParameterPacket& entry = mKeyboardEcho[key];
        if (entry.mId == -1)
            continue;
        // A full ring loses this echo without setting the overflow flag that parameter output
        // uses.
        mQueues->AddParameterPacketOnOutputQueue(entry, slot);
        if (toController)
            mOutputMidi->AddParameterPacketOnAudioMidiOutputQueue(entry);
        // Other slots show their keys on slot 0's keyboard as well: key 60 of slot 2 yields k0 +
        // 60 and slot0First + 60, both through slot 2's own ring.
        if (slot != 0)
            mQueues->AddParameterPacketOnOutputQueue(ParameterPacket{slot0First + key, 0, entry.mValue}, slot);
    }
}
}
