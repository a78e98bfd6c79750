/*
 * Fills a slot's process record before its engine renders a block, on the audio thread.
 * SetUpVelmoraProcessData runs the steps in order: empty the lists, adopt new mirror tables, point
 * at the host's audio, gather parameters, gather MIDI. A host change becomes a packet in
 * AddParameterPacketOnAudioEngineQueue, which also updates the mirrors; its points are then
 * repeated for linked parameters and multiplied over macro destinations by ExpandMacro. The
 * scratch lists mPairs, mLinks and mMacroTargets are members shared by these steps and hold one
 * change at a time, so the steps must not be interleaved. Problems are recorded as events, and the
 * rest of the block is still prepared.
 */
#include "wrapperlib/src/VelmoraProcessor/ProcessDataManager.h"

#include "vezivarozedora/src/MidiModel/MidiConfigManager.h"
#include "wrapperlib/src/Controller/IProcessDataController.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInHandler.h"

#include <algorithm>
#include <optional>

namespace Velmora::WrapperLib
{
using Processor::ParameterPacket;
using Processor::VelmoraProcessData;
using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// Reversed links never nest this deep in a sound description; a cycle stops here.
constexpr int kMaxLinkedMasterDepth = 8;
}

// The order matters: the counts are cleared before a wrong slot can return, so a refused row is
// left with empty lists, and the mirrors are adopted before parameters and MIDI, which both read
// them. With doParams false, queued packets simply stay in their rings for a later block while
// audio and MIDI are still set up. The result reports a wrong slot or a failed parameter
// gathering; audio and MIDI problems show up as events alone.
bool ProcessDataManager::SetUpVelmoraProcessData(ProcessData& host, VelmoraProcessData& record, uint32_t slot,
                                                 EngineList engines, PlugInHandler* handler, bool doParams,
                                                 uint32_t& midiGate) noexcept
{
    // Not being set up is recorded but does not stop the block: the record still gets its audio
    // pointers.
    if (!IsSetUp())
        mAudioEvents.Record(AudioThreadEvents::kNotSetUp);
    ClearListCounts(record);
    if (slot > 3)
    {
        // Only queue sets 0-3 exist: such a row gets no lists and no values.
        mAudioEvents.Record(AudioThreadEvents::kWrongQueueSet);
        return false;
    }
    AdoptMirrorTables();
    SetUpAudio(host, record, handler, slot);
    bool result = true;
    if (doParams)
        result = GatherParams(host.inputParameterChanges, record, slot, engines);
    SetUpMidi(host, record, slot, midiGate);
    return result;
}

// The counts the record arrives with are read as a request and then overwritten with what the
// host's buses offer. The record receives pointers to rows owned by the manager, which is why the
// rows must outlive this call.
void ProcessDataManager::SetUpAudio(ProcessData& host, VelmoraProcessData& record, PlugInHandler* handler,
                                    uint32_t slot) noexcept
{
    auto& pointers = mAudioPointers[slot > 3 ? 3 : slot];
    // Must be read before the counts are overwritten below. A record that asks for aux channels
    // and no main inputs takes its aux from the host's first input bus, as there is no main input
    // to occupy it.
    const bool auxOnFirstBus = record.mAuxInputsNb > 0 && record.mInputsNb == 0;
    record.mFrames = host.numSamples;
    record.mOutputsNb = host.numOutputs > 0 && host.outputs != nullptr ? host.outputs[0].numChannels : 0;
    const bool hasInput = host.numInputs > 0 && host.inputs != nullptr;
    if (!hasInput)
    {
        record.mInputsNb = 0;
        record.mAuxInputsNb = 0;
    }
    else if (auxOnFirstBus)
    {
        record.mInputsNb = 0;
        record.mAuxInputsNb = host.inputs[0].numChannels;
    }
    else
    {
        record.mInputsNb = host.inputs[0].numChannels;
        record.mAuxInputsNb = host.numInputs > 1 ? host.inputs[1].numChannels : 0;
    }
    // Cleared first, so that a branch below which finds nothing usable leaves null and not the
    // previous block's buffers.
    record.mInputs = nullptr;
    record.mOutputs = nullptr;
    record.mAuxInputs = nullptr;

    if (host.numOutputs <= 0 || host.outputs == nullptr)
    {
        mAudioEvents.Record(AudioThreadEvents::kNoOutputBus);
    }
    else
    {
        // A pointer row holds two channels, so a wider bus must not be copied into it; mInputs
        // then stays null.
        if (record.mInputsNb > 2)
        {
            mAudioEvents.Record(AudioThreadEvents::kChannelsNotSupported, record.mInputsNb);
        }
        else if (record.mInputsNb > 0)
        {
            Sample32** channels = host.inputs[0].channelBuffers32;
            if (channels == nullptr || channels[0] == nullptr)
            {
                // A bus without buffers counts as no input, which keeps the channel count from
                // promising data that is not there.
                record.mInputsNb = 0;
            }
            else
            {
                for (int32_t c = 0; c < record.mInputsNb; ++c)
                    pointers.mInputs[c] = channels[c];
                record.mInputs = pointers.mInputs.data();
            }
        }

        const int32_t outputs = record.mOutputsNb;
        if (outputs == 1 || outputs == 2)
        {
            Sample32** channels = host.outputs[0].channelBuffers32;
            // Without channel buffers the entries are null while mOutputs itself still points at
            // the row.
            for (int32_t c = 0; c < outputs; ++c)
                pointers.mOutputs[c] = channels != nullptr ? channels[c] : nullptr;
            record.mOutputs = pointers.mOutputs.data();
        }
        else
        {
            mAudioEvents.Record(AudioThreadEvents::kChannelsNotSupported, outputs);
        }

        const Processor::ProcessorInfo* info = handler != nullptr ? handler->GetProcessorInfo() : nullptr;
        // Aux pointers are handed over for processor info versions 4 and 5 alone; for other
        // versions, or without a handler, mAuxInputs stays null.
        const bool auxCapable = info != nullptr && (info->mVersion == 4 || info->mVersion == 5);
        if (auxCapable && record.mAuxInputsNb > 0)
        {
            if (record.mAuxInputsNb > 2)
            {
                mAudioEvents.Record(AudioThreadEvents::kAuxChannelsNotSupported, record.mAuxInputsNb);
            }
            else
            {
                // Bus 1 exists whenever it is picked here: unless the aux sits on the first bus,
                // the aux count is above zero only if the host has a second input bus.
                const AudioBusBuffers& bus = host.inputs[auxOnFirstBus ? 0 : 1];
                if (bus.numChannels <= 0 || bus.channelBuffers32 == nullptr || bus.channelBuffers32[0] == nullptr)
                {
                    record.mAuxInputsNb = 0;
                }
                else
                {
                    for (int32_t c = 0; c < record.mAuxInputsNb; ++c)
                        pointers.mAux[c] = bus.channelBuffers32[c];
                    record.mAuxInputs = pointers.mAux.data();
                }
            }
        }
    }

    record.mFeedbacksNb = handler != nullptr ? handler->GetFeedbackCount() : 0;
    // A count other than zero implies a handler, so the pointer needs no test of its own.
    record.mFeedbacks = record.mFeedbacksNb != 0 ? handler->GetFeedbackBuffers() : nullptr;
}

// Resets the counts and leaves the list pointers and old packets in place. GatherParams and the
// MIDI set-up append at the current counts, so without this call the entries of the last block
// would be delivered again.
void ProcessDataManager::ClearListCounts(VelmoraProcessData& record) noexcept
{
    record.mMidiCount = 0;
    record.mParamCount = 0;
    record.mDataCount = 0;
    record.mOutParamCount = 0;
    record.mOutDataCount = 0;
    record.mMidiOutCount = 0;
}

// For callers that do not go through SetUpVelmoraProcessData. The record's counts are not cleared
// here: new entries go after those it already holds.
bool ProcessDataManager::SetUpParams(IParameterChanges* changes, VelmoraProcessData& record, uint32_t slot,
                                     EngineList engines) noexcept
{
    AdoptMirrorTables();
    return GatherParams(changes, record, slot, engines);
}

// Takes waiting data blocks and queued packets first, then walks the host's changes. An unknown or
// unbound parameter makes the result false, but the remaining changes are still handled. A
// parameter of another processor is skipped without counting as a failure.
bool ProcessDataManager::GatherParams(IParameterChanges* changes, VelmoraProcessData& record, uint32_t slot,
                                      EngineList engines) noexcept
{
    if (slot >= ProcessDataQueues::kSetCount)
        return false;
    ProcessDataQueues::QueueSet& set = mQueues->Set(slot);

    // A data block is taken only while its way back is sure: every block the engine consumes is
    // returned through the release ring, so that ring must have room for all of them.
    record.mData = set.mDataList.get();
    const std::size_t releaseRoom = mQueues->DataReleaseRoom(slot);
    // With room for two releases and five blocks waiting, two are taken and three stay queued for
    // a later block. The count rises only after a successful pop, so a failed pop leaves no
    // half-filled entry.
    while (record.mDataCount < ProcessDataQueues::kDataListSize && record.mDataCount < releaseRoom &&
           set.mMessageInputQueue.Pop(set.mDataList[record.mDataCount]))
        ++record.mDataCount;

    record.mParams = set.mParamList.get();
    while (record.mParamCount < ProcessDataQueues::kParamListSize &&
           set.mParamInputQueue.Pop(set.mParamList[record.mParamCount]))
        ++record.mParamCount;
    // These packets were deferred for linked parameters by an earlier pass, possibly that of
    // another slot. What does not fit in the list stays in the ring.
    while (record.mParamCount < ProcessDataQueues::kParamListSize &&
           set.mDeferredParamQueue.Pop(set.mParamList[record.mParamCount]))
        ++record.mParamCount;

    // Without host changes the queued packets gathered above are still delivered, and that is a
    // success.
    if (changes == nullptr || mController == nullptr)
        return true;
    // A new pass may record each kind of cap again.
    mCapsRecorded = 0;
    const int32 count = changes->getParameterCount();
    ParamMappingMgr* mapping = mController->GetParamMappingMgr();
    // Any of the three low edit bits suspends linked parameters. The macro expansion at the end of
    // the loop does not depend on this flag.
    const bool mappingActive = mapping != nullptr && (mController->GetMappingEditStates() & 0x7u) == 0;
    InstrumentParamDescProxy& descriptions = mController->GetParamDescriptors();
    const uint32_t ccBase = descriptions.GetFirstMIDICCHelperVstIndex();
    VeziVarozedOra::MidiConfigManager* assignments = mController->GetMidiAssignmentManager();
    // Opened at the first controller change and kept until the pass ends, so a block without
    // controller changes never opens it.
    std::optional<VeziVarozedOra::MidiConfigManager::AudioThreadScope> scope;
    const bool offline = record.mTimeInfo.mOffline != 0 || record.mTimeInfoV1.mOffline != 0;
    bool result = true;

    for (int32 c = 0; c < count; ++c)
    {
        IParamValueQueue* queue = changes->getParameterData(c);
        if (queue == nullptr || queue->getPointCount() <= 0)
            continue;
        const uint32_t id = queue->getParameterId();
        const bool isCC = ccBase != ParamIds::kNoParam && ParamIds::IsInMidiCCHelperRange(ccBase, id);
        VeziVarozedOra::MidiAssignment assignment;
        int32_t channel = 0;
        int32_t controller = 0;
        if (isCC)
        {
            if (!IsSetUp() || assignments == nullptr)
                continue;
            // Controller ids run channel by channel: ccBase is controller 0 of channel 0, and
            // ccBase + kMidiControllerNumbers is controller 0 of channel 1.
            channel = static_cast<int32_t>((id - ccBase) / ParamIds::kMidiControllerNumbers);
            controller = static_cast<int32_t>((id - ccBase) % ParamIds::kMidiControllerNumbers);
            if (!scope)
                scope.emplace(*assignments);
            assignment = scope->LookupAssignment(controller, channel);
            if (!assignment.IsAssigned())
                continue;
            // Changes the local assignment only: in an offline render the Hook and Scale takeover
            // modes are replaced by None for this change.
            if (offline && (assignment.takeover == VeziVarozedOra::TakeoverMode::Hook ||
                            assignment.takeover == VeziVarozedOra::TakeoverMode::Scale))
                assignment.takeover = VeziVarozedOra::TakeoverMode::None;
        }
        // From here on a controller change is treated as a change of the parameter it is assigned
        // to.
        const uint32_t handled = isCC ? static_cast<uint32_t>(assignment.paramId) : id;
        const ParameterDescriptor* descriptor = Describe(handled);
        if (descriptor == nullptr)
        {
            mAudioEvents.Record(AudioThreadEvents::kUnknownParam);
            result = false;
            continue;
        }
        if (descriptor->mSendToEngine || descriptor->mProcessorIndex >= 0)
        {
            // The starting value is -2 because -1 is the processor id of an empty SlotEngine and
            // could match a descriptor that names no processor.
            int32_t processor = -2;
            if (slot < engines.size())
                processor = engines[slot].mProcessorId;
            else
                mAudioEvents.Record(AudioThreadEvents::kInvalidSlot);
            if (descriptor->mProcessorIndex != processor)
                continue;
            if (descriptor->mSendToEngine && descriptor->mEngineParamIndex < 0)
            {
                mAudioEvents.Record(AudioThreadEvents::kUnboundParam, handled);
                result = false;
                continue;
            }
        }
        else if (slot != 0)
        {
            // A parameter tied to no engine is handled in the pass of slot 0 alone; otherwise the
            // pass of every slot would apply the same change again.
            continue;
        }

        mPairs.clear();
        std::size_t linkCount = 0;
        if (mappingActive)
        {
            linkCount = mController->GetLinkedParamIds(handled, mLinks);
            // The returned count can exceed the places in mLinks, so it is cut to the size before
            // it is used as a loop bound.
            if (linkCount > mLinks.size())
            {
                RecordCapOnce(AudioThreadEvents::kLinksCapped, handled);
                linkCount = mLinks.size();
            }
        }
        // Points are kept only when a link or a macro may read them afterwards.
        const bool collect =
            mapping != nullptr && (descriptor->HasMappingRole(ParameterDescriptor::kMappable) || linkCount > 0);
        auto record_pair = [&](float value, int32_t offset) {
            if (!collect)
                return;
            // Testing the capacity keeps push_back from allocating on the audio thread. A point
            // past it still reaches its own parameter, but not the links and macro destinations.
            if (mPairs.size() < mPairs.capacity())
                mPairs.push_back(ValuePoint{value, offset});
            else
                RecordCapOnce(AudioThreadEvents::kMacroPointsCapped, handled);
        };
        const bool trigger = static_cast<int32_t>(handled) == mAllSoundsOffId.load(std::memory_order_relaxed) ||
                             static_cast<int32_t>(handled) == mAllNotesOffId.load(std::memory_order_relaxed);

        const int32 points = queue->getPointCount();
        for (int32 p = 0; p < points; ++p)
        {
            int32 offset = 0;
            Steinberg::Vst::ParamValue pointValue = 0.0;
            if (queue->getPoint(p, offset, pointValue) != kResultOk)
            {
                mAudioEvents.Record(AudioThreadEvents::kUnreadablePoint);
                continue;
            }
            float value = static_cast<float>(pointValue);
            if (isCC)
            {
                // AddParameterPacketOnAudioEngineQueue writes the mirror, so each point starts
                // from the value the previous accepted one left. The -1 of an id out of range
                // becomes 0.
                float current = AudioMirrorValue(handled);
                if (current < 0.0f)
                    current = 0.0f;
                float applied = 0.0f;
                if (!assignments->ApplyControllerValue(VeziVarozedOra::MidiConfigManager::kAudioThreadTable,
                                                       assignment, controller, channel, value, current, applied))
                    continue;
                value = applied;
            }
            // The two "off" parameters act as a pulse, whatever value the host sent: a point of
            // 0.3 at offset 64 gives a packet of 1 and then one of 0, both at offset 64. The
            // mirror therefore ends at 0.
            if (trigger)
            {
                record_pair(1.0f, offset);
                AddParameterPacketOnAudioEngineQueue(record, engines, handled, 1.0f, offset, false);
                value = 0.0f;
            }
            record_pair(value, offset);
            // The return value is not used: false is also the normal answer for a parameter that
            // has no engine packet.
            AddParameterPacketOnAudioEngineQueue(record, engines, handled, value, offset, false);
        }

        if (mapping == nullptr)
            continue;
        if (mappingActive)
        {
            // Linked parameters may belong to another slot, whose list this pass must not fill.
            // Their packets go to the queue of their own slot and reach the engine the next time
            // that slot is gathered, with their offsets unchanged; their mirrors move at once.
            for (std::size_t l = 0; l < linkCount; ++l)
            {
                for (const ValuePoint& pair : mPairs)
                    AddParameterPacketOnAudioEngineQueue(record, engines, static_cast<uint32_t>(mLinks[l]),
                                                         pair.mValue, pair.mOffset, true);
            }
        }
        // The test for empty pairs is required, as ExpandMacro reads the first pair
        // unconditionally. There is none when no point could be read or a takeover refused them
        // all.
        if (descriptor->HasMappingRole(ParameterDescriptor::kMappable) &&
            (descriptor->HasMappingRole(ParameterDescriptor::kMapAssignable) ||
             descriptor->HasMappingRole(ParameterDescriptor::kIsMappingParam) || isCC) &&
            !mPairs.empty())
            ExpandMacro(record, engines, slot, handled, static_cast<uint32_t>(mPairs.size()));
    }
    return result;
}

// Computes the destinations of one macro value and leaves in mMacroTargets those that give this
// slot a packet. Every call replaces the previous result, so ExpandMacro calls it once per point.
void ProcessDataManager::CollectMacroTargets(uint32_t slot, uint32_t source, float value) noexcept
{
    ParamMappingMgr* mapping = mController->GetParamMappingMgr();
    mMacroUpdates.Clear();
    mMacroBases.Clear();
    mMacroTargets.clear();
    // Base values and tables from one snapshot: a destination moves from its base value, not from
    // where the last expansion left its mirror.
    const auto tables = mapping->AcquireAudioTables();
    // The targets are already cleared, so without tables the caller sees an empty expansion.
    if (!tables)
        return;
    tables->GetBaseValues(mMacroBases);
    tables->ApplyMacroToDestinations(static_cast<int32_t>(source), value, MirrorArrays(), mMacroUpdates, mMacroBases);
    if (mMacroUpdates.Overflowed())
        RecordCapOnce(AudioThreadEvents::kMacroTargetsCapped, source);
    for (const MappingParamUpdate& update : mMacroUpdates)
    {
        const uint32_t target = static_cast<uint32_t>(update.paramId);
        const ParameterDescriptor* descriptor = Describe(target);
        if (descriptor == nullptr)
            continue;
        // A destination with several mappings in slot 1 or 2 gets its mirror updated even when it
        // belongs to a slot other than the one being gathered and is dropped from the list just
        // below.
        const uint32_t targetSlot = ParamIds::GetSlot(target);
        if (targetSlot >= 1 && targetSlot <= 2 && descriptor->HasMappingRole(ParameterDescriptor::kMappable) &&
            descriptor->mNbMappings > 1)
        {
            if (float* mirror = MirrorEntry(target))
                *mirror = update.value;
        }
        // A destination that is not sent itself is kept if it has a linked master, because
        // ExpandMacro sends the master in its place.
        if (targetSlot != slot || (!descriptor->mSendToEngine && descriptor->mLinkedMasterId < 0))
            continue;
        if (mMacroTargets.size() < mMacroTargets.capacity())
            mMacroTargets.push_back(update);
        else
            RecordCapOnce(AudioThreadEvents::kMacroTargetsCapped, source);
    }
}

void ProcessDataManager::RecordCapOnce(AudioThreadEvents::Kind kind, uint32_t paramId) noexcept
{
    // Bits are counted from kMacroPointsCapped, which has bit 0. The kinds passed here must follow
    // it in the enumeration, fewer than 32 in all. The event names the first parameter that met
    // the cap in this pass.
    const uint32_t bit = 1u << (kind - AudioThreadEvents::kMacroPointsCapped);
    if ((mCapsRecorded & bit) != 0)
        return;
    mCapsRecorded |= bit;
    mAudioEvents.Record(kind, paramId);
}

// Reserves one place per point and destination, then fills them grouped by destination. With 3
// points, 2 destinations and base 10, the first destination takes places 10 to 12 and the second
// 13 to 15, so point 1 of destination 1 lands at 10 + 1 * 3 + 1 = 14. Each destination's packets
// thus keep the order of the points.
void ProcessDataManager::ExpandMacro(VelmoraProcessData& record, EngineList engines, uint32_t slot,
                                     uint32_t handledId, uint32_t pairCount) noexcept
{
    // The first point fixes the number of destinations, as the places are reserved before the
    // other points are computed.
    CollectMacroTargets(slot, handledId, mPairs[0].mValue);
    const auto targetCount = static_cast<uint32_t>(mMacroTargets.size());
    if (targetCount == 0)
        return;
    // All or nothing: with 12 places left, 5 points on 3 destinations need 15, so no packet is
    // written and one event is recorded.
    if (ProcessDataQueues::kParamListSize - record.mParamCount < pairCount * targetCount)
    {
        mAudioEvents.Record(AudioThreadEvents::kMacroOverflow, handledId);
        return;
    }
    const uint32_t base = record.mParamCount;
    record.mParamCount += pairCount * targetCount;
    PlugInHandler* handler = HandlerOf(slot, engines);
    for (uint32_t i = 0; i < pairCount; ++i)
    {
        const ValuePoint pair = mPairs[i];
        // The targets of point 0 are already in the list from the call above.
        if (i > 0)
            CollectMacroTargets(slot, handledId, pair.mValue);
        for (uint32_t j = 0; j < targetCount; ++j)
        {
            ParameterPacket& place = record.mParams[base + j * pairCount + i];
            // A place no packet can be built for carries an id no engine parameter has.
            place = ParameterPacket{-1, pair.mOffset, 0.0f};
            // A later point may yield fewer destinations than the first; its surplus places keep
            // the id -1.
            if (j >= mMacroTargets.size() || handler == nullptr)
                continue;
            uint32_t target = static_cast<uint32_t>(mMacroTargets[j].paramId);
            float value = mMacroTargets[j].value;
            const ParameterDescriptor* targetDescriptor = Describe(target);
            if (targetDescriptor == nullptr)
                continue;
            // The destination is a reversed link, so its master gets the complement: 0.25 becomes
            // 0.75. CollectMacroTargets kept it only because its master id is not negative. A
            // single step is followed here.
            if (!targetDescriptor->mSendToEngine)
            {
                target = static_cast<uint32_t>(targetDescriptor->mLinkedMasterId);
                value = 1.0f - value;
                targetDescriptor = Describe(target);
                if (targetDescriptor == nullptr || !targetDescriptor->mSendToEngine)
                    continue;
            }
            // Only the last point's value is still in force when the block ends, so that is the
            // one mirrored.
            if (i + 1 == pairCount)
            {
                if (float* mirror = MirrorEntry(target))
                    *mirror = value;
            }
            ParameterPacket packet{};
            if (handler->CreateParameterPacket(*targetDescriptor, value, packet, &mAudioEvents, target))
                place = ParameterPacket{packet.mId, pair.mOffset, packet.mValue};
            else
                mAudioEvents.Record(AudioThreadEvents::kPacketFailed, target);
        }
    }
}

void ProcessDataManager::MirrorSingleMappingDestination(uint32_t paramId, const ParameterDescriptor& descriptor,
                                                        float value) noexcept
{
    // A source of a single mapping moves its destination by the same value; the destination's
    // mirror follows so that later macro computations start from it.
    if (!descriptor.HasMappingRole(ParameterDescriptor::kMappable) || descriptor.mNbMappings != 1)
        return;
    ParamMappingMgr* mapping = mController->GetParamMappingMgr();
    int32_t destination = -1;
    if (mapping == nullptr || !mapping->GetAudioMappingDestination(static_cast<int32_t>(paramId), destination) ||
        destination == -1)
        return;
    // Bit 31 marks internal ids and is masked off for the range test, so both kinds are checked
    // against the range of the slots.
    if ((static_cast<uint32_t>(destination) & 0x7FFFFFFFu) >= kSlotCount * ParamIds::kSlotStride)
        return;
    if (float* mirror = MirrorEntry(static_cast<uint32_t>(destination)))
        *mirror = value;
}

bool ProcessDataManager::AddParameterPacketOnAudioEngineQueue(VelmoraProcessData& record, EngineList engines,
                                                              uint32_t paramId, float value, int32_t offset,
                                                              bool deferred) noexcept
{
    for (int depth = 0; depth < kMaxLinkedMasterDepth; ++depth)
    {
        if (float* mirror = MirrorEntry(paramId))
            *mirror = value;
        const ParameterDescriptor* descriptor = Describe(paramId);
        if (descriptor == nullptr)
            return false;
        MirrorSingleMappingDestination(paramId, *descriptor, value);
        if (!descriptor->mSendToEngine)
        {
            if (descriptor->mLinkedMasterId < 0)
                return false;
            paramId = static_cast<uint32_t>(descriptor->mLinkedMasterId);
            value = 1.0f - value;
            continue;
        }
        if (record.mParamCount >= ProcessDataQueues::kParamListSize)
        {
            mAudioEvents.Record(AudioThreadEvents::kParamOverflow, paramId);
            return false;
        }
        // The slot comes from the id reached at the end of the links, which need not be the slot
        // of the id passed in.
        const uint32_t slot = ParamIds::GetSlot(paramId);
        PlugInHandler* handler = HandlerOf(slot, engines);
        ParameterPacket packet{};
        if (slot >= kSlotCount || handler == nullptr || !handler->CreateParameterPacket(*descriptor, value, packet, &mAudioEvents, paramId))
        {
            mAudioEvents.Record(AudioThreadEvents::kPacketFailed, paramId);
            return false;
        }
        packet.mSampleOffset = offset;
        if (!deferred)
        {
            // The list is still unset when a caller adds a packet before the parameters have been
            // gathered.
            if (record.mParams == nullptr)
                record.mParams = mQueues->Set(slot).mParamList.get();
            record.mParams[record.mParamCount++] = packet;
        }
        else
        {
            // The record stays untouched; the gathering of the target's slot picks the packet up.
            mQueues->Set(slot).mDeferredParamQueue.Push(packet);
        }
        return true;
    }
    // Reached when the links exceed the depth limit, as in a cycle: no packet is sent, though the
    // mirrors along the way have changed.
    return false;
}
}
