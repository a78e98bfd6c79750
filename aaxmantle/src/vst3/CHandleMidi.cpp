#include "aaxmantle/src/vst3/CHandleMidi.h"

#include "aaxmantle/src/vst3/CVST3Loader.h"
#include "basictools/CLog.h"
#include "platform/aax/AAX_IMIDINode.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"

#include <algorithm>
#include <map>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
bool IsDataByte(unsigned char byte)
{
    return byte <= 0x7F;
}

void AddEvent(IEventList* events, Event& event)
{
    if (events)
        events->addEvent(event);
}
}

CHandleMidi::CHandleMidi() : mToController(kControllerRingEntries) {}

void CHandleMidi::AddParameterPoint(IParameterChanges& changes, int32_t id, int32_t offset, double value)
{
    int32 index = 0;
    if (IParamValueQueue* queue = changes.addParameterData(static_cast<ParamID>(id), index))
        queue->addPoint(offset, value, index);
    if (!mToController.addChange(static_cast<ParamID>(id), value, offset))
        mControllerRingFull.fetch_add(1, std::memory_order_relaxed);
}

void CHandleMidi::PushInputMidiEvents(AAX_IMIDINode* midiIn, IEventList* events, IParameterChanges& changes,
                                      const CVST3Loader& loader, int32_t blockLength, int32_t firstFrame,
                                      bool lastWindow)
{
    if (!midiIn)
        return;
    const AAX_CMidiStream* stream = midiIn->GetNodeBuffer();
    if (!stream || !stream->mBuffer)
        return;
    const int32_t lastOffset = std::max(blockLength - 1, 0);
    for (uint32_t i = 0; i < stream->mBufferSize; ++i)
    {
        const AAX_CMidiPacket& packet = stream->mBuffer[i];
        const unsigned char status = packet.mData[0];
        const unsigned char d1 = packet.mData[1];
        const unsigned char d2 = packet.mData[2];
        const int16 channel = static_cast<int16>(status & 0x0F);
        const int32_t stamp = static_cast<int32_t>(std::min<uint32_t>(packet.mTimestamp, 0x7FFFFFFF));
        if (stamp < firstFrame || (!lastWindow && stamp - firstFrame > lastOffset))
            continue; // another window's message
        // A timestamp past the block would send the plug-in reading past its buffers.
        const int32_t offset = std::min(stamp - firstFrame, lastOffset);

        Event event{};
        event.busIndex = 0;
        event.sampleOffset = offset;
        event.ppqPosition = 0;
        event.flags = packet.mIsImmediate ? static_cast<uint16>(Event::kIsLive) : uint16(0);

        switch (status & 0xF0)
        {
        case 0x80:
        case 0x90:
            // A pitch or velocity above 127 is no note: dropped rather than passed on out of range.
            if (!IsDataByte(d1) || !IsDataByte(d2))
            {
                mBadData.fetch_add(1, std::memory_order_relaxed);
                break;
            }
            if ((status & 0xF0) == 0x80)
            {
                event.type = Event::kNoteOffEvent;
                event.noteOff.channel = channel;
                event.noteOff.pitch = d1;
                event.noteOff.velocity = static_cast<float>(d2 * (1.0 / 127.0));
                event.noteOff.noteId = -1;
                event.noteOff.tuning = 0.0f;
            }
            else
            {
                // Velocity 0 stays a note on: the plug-in decides what it means.
                event.type = Event::kNoteOnEvent;
                event.noteOn.channel = channel;
                event.noteOn.pitch = d1;
                event.noteOn.tuning = 0.0f;
                event.noteOn.velocity = static_cast<float>(d2 * (1.0 / 127.0));
                event.noteOn.length = 0;
                event.noteOn.noteId = -1;
            }
            AddEvent(events, event);
            break;
        case 0xA0:
            event.type = Event::kPolyPressureEvent;
            event.polyPressure.channel = channel;
            event.polyPressure.pitch = static_cast<int16>(d1 & 0x7F);
            event.polyPressure.pressure = static_cast<float>((d2 & 0x7F) / 127.0);
            event.polyPressure.noteId = -1;
            AddEvent(events, event);
            break;
        case 0xB0:
        {
            if (!loader.HasMidiControllerMap())
            {
                mNoControllerMap.fetch_add(1, std::memory_order_relaxed);
                break;
            }
            // Controller numbers 128 and 129 would read the channel pressure and pitch bend
            // entries of the map.
            if (!IsDataByte(d1) || !IsDataByte(d2))
            {
                mBadData.fetch_add(1, std::memory_order_relaxed);
                break;
            }
            const int32_t p = loader.GetMidiControllerParameter(channel, d1);
            if (p < 0)
            {
                mUnmappedController.fetch_add(1, std::memory_order_relaxed);
                break;
            }
            AddParameterPoint(changes, p, offset, d2 / 127.0);
            break;
        }
        case 0xE0:
        {
            const int32_t p = loader.GetMidiControllerParameter(channel, kPitchBend);
            if (p >= 0)
                AddParameterPoint(changes, p, offset, (((d2 << 7) & 0x3FFF) | (d1 & 0x7F)) / 16383.0);
            break;
        }
        case 0xD0:
        {
            const int32_t p = loader.GetMidiControllerParameter(channel, kAfterTouch);
            if (p >= 0)
                AddParameterPoint(changes, p, offset, (d1 & 0x7F) / 127.0);
            break;
        }
        case 0xC0:
        {
            if (!IsDataByte(d1))
            {
                mBadData.fetch_add(1, std::memory_order_relaxed);
                break;
            }
            const int32_t q = loader.GetProgramChangeParameter(channel);
            const int32_t steps = q >= 0 ? loader.GetProgramChangeStepCount(channel) : 0;
            if (steps <= 0 || d1 > steps)
                break;
            // Straight into this block: the ring to the processor has the main thread as its
            // only writer.
            AddParameterPoint(changes, q, offset, static_cast<double>(d1) / steps);
            break;
        }
        default:
            break; // data bytes without status, system messages
        }
    }
}

CHandleMidi::Drops CHandleMidi::TakeDrops()
{
    Drops drops;
    drops.mNoControllerMap = mNoControllerMap.exchange(0, std::memory_order_relaxed);
    drops.mUnmappedController = mUnmappedController.exchange(0, std::memory_order_relaxed);
    drops.mBadData = mBadData.exchange(0, std::memory_order_relaxed);
    drops.mControllerRingFull = mControllerRingFull.exchange(0, std::memory_order_relaxed);
    return drops;
}

void CHandleMidi::FlushToController(IEditController* controller)
{
    std::map<ParamID, ParamValue> latest;
    ParamID id = 0;
    ParamValue value = 0.0;
    int32 offset = 0;
    while (mToController.getNextChange(id, value, offset))
        latest[id] = value;
    if (controller)
        for (const auto& [param, normalized] : latest)
            controller->setParamNormalized(param, normalized);

    // The audio thread only counts what it drops; the reasons are logged here.
    const Drops drops = TakeDrops();
    if (drops.mNoControllerMap)
        VELMORA_LOG("midi", CLog::kError, "CHandleMidi::PushInputMidiEvents Input Controller Event - channel empty",
                    VELMORA_LOG_VALUE(drops.mNoControllerMap));
    if (drops.mUnmappedController)
        VELMORA_LOG("midi", CLog::kWarning, "CHandleMidi::PushInputMidiEvents Param not define",
                    VELMORA_LOG_VALUE(drops.mUnmappedController));
    if (drops.mBadData)
        VELMORA_LOG("midi", CLog::kWarning, "MIDI messages with data bytes above 127 dropped",
                    VELMORA_LOG_VALUE(drops.mBadData));
    if (drops.mControllerRingFull)
        VELMORA_LOG("midi", CLog::kNotice, "MIDI values not passed to the controller (ring full)",
                    VELMORA_LOG_VALUE(drops.mControllerRingFull));
}
