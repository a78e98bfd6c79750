/*
 * Lets a VST 2 style host run a VST 3 plug-in by playing the VST 3 host towards it. init() brings
 * the plug-in up and builds the parameter, bus and MIDI tables; after that, processEvents fills
 * the input lists for a block and doProcess hands them over and empties them. Parameter changes
 * cross between processing and the controller through transfer rings, one for each route, which
 * doProcess and onTimer drain or fill. A restored chunk only raises flags, and each of those two
 * methods then discards its own outdated changes.
 */
#include "wrapperlib/src/VST3/BaseWrapper.h"

#include "vezivarozedora/src/MessageThread.h"

#include "platform/vst3/ReadOnlyStateStream.h"
#include "wrapperlib/src/VST3/Vst2ChunkLayout.h"

#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "public.sdk/source/vst/hosting/pluginterfacesupport.h"

#include <algorithm>
#include <cstring>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace WrapperLib
{
namespace
{
// The attribute a host puts on the state streams of a project (not of a preset).
const char* const kStateTypeAttribute = "StateType";
const TChar kStateTypeProject[] = u"Project";

// MIDI's own controllers end at 127. VST 3 numbers channel pressure and pitch bend right after
// them, so both can go through the same assignment table as ordinary controllers.
constexpr int32 kChannelPressureController = 128;
constexpr int32 kPitchBendController = 129;
}

// Connects the process data to the change lists and sets safe starting values, but doesn't call
// the plug-in yet; that is left to init(). The program change tables start at -1, meaning "no
// parameter", because 0 is a valid id and index.
BaseWrapper::BaseWrapper(IPluginFactory* factory, IAudioProcessor* processor, IEditController* controller,
                         const TUID classId)
    : mFactory(factory), mProcessor(processor), mController(controller)
{
    std::memcpy(mVst3EffectClassID, classId, sizeof mVst3EffectClassID);
    mPlugInterfaceSupport = owned(new PlugInterfaceSupport);
    mProcessContext.sampleRate = mSampleRate;
    mProcessContext.tempo = 120.0;
    mProcessData.inputParameterChanges = &mInputChanges;
    mProcessData.outputParameterChanges = &mOutputChanges;
    mProgramChangeParameterIDs.fill(-1);
    mProgramChangeParameterIdxs.fill(-1);
    mProgramChangeStepCounts.fill(0);
}

BaseWrapper::~BaseWrapper()
{
    // The plug-in still holds references to us (host context, component handler); the owner
    // deletes us whatever the count, and their releases below must not delete us again.
    refCount = -1000;

    // The controller may call the notifier from its own timers: take it back and stop ours
    // before anything the notifier points at goes away.
    stopTimer();
    ReleaseNotifier();

    mProcessData.unprepare();
    // Taken back before the component is terminated, so that the controller no longer calls this
    // object while it is being dismantled.
    if (mController)
        mController->setComponentHandler(nullptr);
    // init() terminates a component that refused to initialise, and leaves the flag down, so
    // terminate is not called a second time here.
    if (mComponent && mComponentInitialized)
        mComponent->terminate();
    mComponentInitialized = false;
    // The process data holds plain pointers to the two event lists. They are cleared before the
    // lists are destroyed.
    mProcessData.inputEvents = nullptr;
    mProcessData.outputEvents = nullptr;
    mInputEvents.reset();
    mOutputEvents.reset();
    mUnitInfo = nullptr;
    mMidiMapping = nullptr;
    for (auto& bus : mMidiCCMapping)
        for (auto& table : bus)
            table.reset();
    // The plug-in's interfaces are let go after terminate, and the factory that stands for its
    // module comes last.
    mController = nullptr;
    mProcessor = nullptr;
    mComponent = nullptr;
    mPlugInterfaceSupport = nullptr;
    mFactory = nullptr;
}

void BaseWrapper::ReleaseNotifier()
{
    // The controller asks the notifier on the message thread: it lets go in between two messages.
    Velmora::VeziVarozedOra::MessageThread::ScopedAccess access;
    // The controller loses its pointer to the notifier first. Only then is the notifier cut off
    // from what it refers to, so the controller cannot call it half taken down.
    GiveNotifierToController(nullptr);
    mNKSHostNotifier.SetEffect(nullptr, nullptr);
}

void BaseWrapper::GiveNotifierToController(NKSHostNotifier* notifier)
{
    // A controller that doesn't implement the holder interface, or a missing controller, gives a
    // null pointer here and is simply passed over.
    if (auto* holder = dynamic_cast<INKSHostNotifierHolder*>(mController.get()))
        holder->SetNKSHostNotifier(notifier);
}

// Does nothing if a timer exists already. The callback keeps a plain pointer to this object, so
// stopTimer() has to run before the object goes away, as the destructor sees to.
void BaseWrapper::StartTimer()
{
    if (!mTimer)
    {
        auto timer = std::make_unique<Velmora::WrapperLib::MessageThreadTimer>();
        timer->Start(kTimerPeriodMilliseconds, [this] { onTimer(); });
        mTimer = std::move(timer);
    }
}

void BaseWrapper::stopTimer()
{
    if (mTimer)
        mTimer->Stop();
    mTimer.reset();
}

// Brings the plug-in up in an order the steps depend on: interfaces, initialisation, sample size,
// processing setup, parameters, buses, programs, timer. False means that there is no usable
// component. A missing controller is accepted; the steps that need one are then skipped.
bool BaseWrapper::init()
{
    if (!mProcessor)
        return false;
    mComponent = FUnknownPtr<IComponent>(mProcessor);
    if (!mComponent)
        return false;
    if (mController)
    {
        mUnitInfo = FUnknownPtr<IUnitInfo>(mController);
        mMidiMapping = FUnknownPtr<IMidiMapping>(mController);
        // Handed over before initialize, so that the notifier is already there when the plug-in
        // sets itself up.
        GiveNotifierToController(&mNKSHostNotifier);
    }

    if (mComponent->initialize(static_cast<IHostApplication*>(this)) != kResultOk)
    {
        // As VST 3 hosts do: a refused plug-in is still terminated, so that it holds no reference
        // to this adapter, which its owner deletes before the plug-in's last release.
        mComponent->terminate();
        return false;
    }
    mComponentInitialized = true;

    // Processor and controller are one object: no second initialisation, no connection.
    if (mController)
        mController->setComponentHandler(this);

    if (mProcessor->canProcessSampleSize(kSample64) == kResultTrue)
    {
        canDoubleReplacing(true);
        // 64-bit processing is offered to the host whenever the plug-in can do it, but the sample
        // size is switched here only if 32-bit is impossible. This has to be settled before
        // setupProcessing and setupBuses, which both pass the size on.
        if (mProcessor->canProcessSampleSize(kSample32) != kResultTrue)
            mVst3SampleSize = kSample64;
    }
    setInitialDelay(static_cast<int32>(mProcessor->getLatencySamples()));
    if (mProcessor->getTailSamples() == kNoTail)
        setNoTail(true);
    setupProcessing();

    setupParameters();
    setupBuses();

    // The program count is that of the list attached to the root unit. It remains 0 if there is no
    // unit information, no root unit or no list with the matching id.
    mNumPrograms = 0;
    if (mUnitInfo)
    {
        for (int32 u = 0; u < mUnitInfo->getUnitCount(); ++u)
        {
            UnitInfo unit{};
            if (mUnitInfo->getUnitInfo(u, unit) != kResultOk || unit.id != kRootUnitId)
                continue;
            if (unit.programListId != kNoProgramListId)
            {
                for (int32 l = 0; l < mUnitInfo->getProgramListCount(); ++l)
                {
                    ProgramListInfo list{};
                    if (mUnitInfo->getProgramListInfo(l, list) == kResultOk && list.id == unit.programListId)
                    {
                        mNumPrograms = list.programCount;
                        break;
                    }
                }
            }
            break;
        }
    }

    // Started after setupParameters has sized the transfer rings, since the timer's callback
    // drains them.
    StartTimer();
    initMidiCtrlerAssignment();
    return true;
}

// Passes the current block size, sample rate and sample size to the processor. A negative argument
// means "use the stored mode"; 0 is a real mode (realtime) and so counts as an override. The
// override is not stored.
bool BaseWrapper::setupProcessing(int32 processModeOverwrite)
{
    if (!mProcessor)
        return false;
    ProcessSetup setup{};
    setup.processMode = processModeOverwrite >= 0 ? processModeOverwrite : mVst3ProcessMode;
    setup.symbolicSampleSize = mVst3SampleSize;
    setup.maxSamplesPerBlock = mBlockSize;
    setup.sampleRate = mSampleRate;
    mProcessContext.sampleRate = mSampleRate;
    return mProcessor->setupProcessing(setup) == kResultOk;
}

// Activates the main audio buses of one direction, notes them in a bit mask and reports the sum of
// their channels. Main buses 0 and 2 give the mask 5 (binary 101), and two stereo buses give 4
// channels. Auxiliary buses that would be active by default are switched off, and their channels
// are not counted.
void BaseWrapper::SetupBusesOfDirection(BusDirection dir)
{
    uint64& mask = dir == kInput ? mMainAudioInputBuses : mMainAudioOutputBuses;
    mask = 0;
    int32 channels = 0;
    const int32 count = mComponent->getBusCount(kAudio, dir);
    for (int32 i = 0; i < count; ++i)
    {
        BusInfo info{};
        if (mComponent->getBusInfo(kAudio, dir, i, info) != kResultOk)
            continue;
        if (info.busType == kMain)
        {
            mComponent->activateBus(kAudio, dir, i, true);
            // The mask has 64 bits, and shifting by 64 or more would be undefined. A later main
            // bus is still activated and counted but has no bit.
            if (i < 64)
                mask |= uint64(1) << i;
            channels += info.channelCount;
        }
        else if ((info.flags & BusInfo::kDefaultActive) != 0)
        {
            mComponent->activateBus(kAudio, dir, i, false);
        }
    }
    if (dir == kInput)
        setNumInputs(channels);
    else
        setNumOutputs(channels);
}

// Also run again when the plug-in reports changed buses. An event list that is still needed is
// kept; one whose direction has no event bus any more is dropped, and the process data gets the
// new pointers at the end.
void BaseWrapper::setupBuses()
{
    if (!mComponent)
        return;
    mProcessData.prepare(*mComponent, mBlockSize, mVst3SampleSize);
    SetupBusesOfDirection(kInput);
    SetupBusesOfDirection(kOutput);

    const bool eventInputs = mComponent->getBusCount(kEvent, kInput) > 0;
    const bool eventOutputs = mComponent->getBusCount(kEvent, kOutput) > 0;
    if (eventInputs && !mInputEvents)
        mInputEvents = std::make_unique<EventList>(kMaxEvents);
    else if (!eventInputs)
        mInputEvents.reset();
    if (eventOutputs && !mOutputEvents)
        mOutputEvents = std::make_unique<EventList>(kMaxEvents);
    else if (!eventOutputs)
        mOutputEvents.reset();
    mProcessData.inputEvents = mInputEvents.get();
    mProcessData.outputEvents = mOutputEvents.get();
}

// Rebuilds the parameter tables from the controller. Ordinary writable parameters are exported to
// the host, the bypass only if mUseExportedBypass is set, and read-only and program change
// parameters not at all. Program changes are collected aside and matched to MIDI channels at the
// end.
void BaseWrapper::setupParameters()
{
    mParameterMap.clear();
    mParamIndexMap.clear();
    mBypassParamID = -1;
    mProgramParamID = -1;
    mProgramParamIdx = -1;
    if (!mController)
        return;

    struct ProgramChangeParam
    {
        ParamID mId;
        int32 mIndex;
        UnitID mUnit;
        int32 mStepCount;
    };
    std::vector<ProgramChangeParam> programChanges;
    const int32 count = mController->getParameterCount();
    for (int32 i = 0; i < count; ++i)
    {
        ParameterInfo info{};
        if (mController->getParameterInfo(i, info) != kResultOk)
            continue;
        bool exported = false;
        if ((info.flags & ParameterInfo::kIsBypass) != 0)
        {
            if (mBypassParamID < 0)
                mBypassParamID = static_cast<int32>(info.id);
            exported = mUseExportedBypass;
        }
        else if ((info.flags & ParameterInfo::kIsProgramChange) != 0)
        {
            programChanges.push_back({info.id, i, info.unitId, info.stepCount});
            // The first program change parameter of the root unit becomes the main one. Those of
            // other units are still collected for the channel tables.
            if (mProgramParamID < 0 && info.unitId == kRootUnitId)
            {
                mProgramParamID = static_cast<int32>(info.id);
                mProgramParamIdx = i;
            }
        }
        else if ((info.flags & ParameterInfo::kIsReadOnly) == 0)
        {
            exported = true;
        }
        if (exported)
        {
            // With mUseIncIndex the exported parameters are numbered without gaps, otherwise they
            // keep the controller's index. If parameter 0 is read-only, parameters 1 and 2 become
            // 0 and 1 in the first case and stay 1 and 2 in the second. The size is read before
            // the entry is added, which makes it the new entry's index.
            mParamIndexMap[info.id] = mUseIncIndex ? static_cast<int32>(mParameterMap.size()) : i;
            mParameterMap.push_back({info.id, i});
        }
    }

    // Leaves room for two changes per parameter; at least one parameter is assumed, so that the
    // rings are not sized to zero.
    const int32 ringSize = 2 * std::max<int32>(count, 1);
    for (ParameterChangeTransfer* ring : {&mInputTransfer, &mEditTransfer, &mOutputTransfer, &mGuiTransfer, &mMidiGuiTransfer})
        ring->setMaxParameters(ringSize);
    mInputChanges.setMaxParameters(std::max<int32>(count, 1));
    mOutputChanges.setMaxParameters(std::max<int32>(count, 1));

    // Finds the program change parameter for each channel by way of its unit: channel to unit,
    // unit to program list, then the first collected parameter of that unit. If a step fails, the
    // channel stays at -1 and TranslateMidiEvent ignores its program changes.
    for (int channel = 0; channel < kMaxMidiChannels; ++channel)
    {
        mProgramChangeParameterIDs[channel] = -1;
        mProgramChangeParameterIdxs[channel] = -1;
        mProgramChangeStepCounts[channel] = 0;
        if (!mUnitInfo)
            continue;
        UnitID unitId = -1;
        if (mUnitInfo->getUnitByBus(kEvent, kInput, 0, channel, unitId) != kResultOk)
            continue;
        bool hasProgramList = false;
        for (int32 u = 0; u < mUnitInfo->getUnitCount(); ++u)
        {
            UnitInfo unit{};
            if (mUnitInfo->getUnitInfo(u, unit) == kResultOk && unit.id == unitId)
            {
                hasProgramList = unit.programListId != kNoProgramListId;
                break;
            }
        }
        if (!hasProgramList)
            continue;
        for (const ProgramChangeParam& p : programChanges)
        {
            if (p.mUnit == unitId)
            {
                mProgramChangeParameterIDs[channel] = static_cast<int32>(p.mId);
                mProgramChangeParameterIdxs[channel] = p.mIndex;
                mProgramChangeStepCounts[channel] = p.mStepCount;
                break;
            }
        }
    }
}

// Returns -1 for a parameter that is not exported to the host.
int32 BaseWrapper::getVst2Index(ParamID id) const
{
    const auto it = mParamIndexMap.find(id);
    return it != mParamIndexMap.end() ? it->second : -1;
}

// Asks the plug-in which parameter each controller drives and stores the answers. Run by init()
// and again when the plug-in reports changed assignments.
void BaseWrapper::initMidiCtrlerAssignment()
{
    if (!mMidiMapping || !mComponent)
        return;
    const int32 buses = std::min<int32>(mComponent->getBusCount(kEvent, kInput), kMaxEventBuses);
    for (int32 bus = 0; bus < buses; ++bus)
    {
        // Every channel is asked: a bus may declare no channel count and still map them all.
        for (int32 channel = 0; channel < kMaxMidiChannels; ++channel)
        {
            auto& table = mMidiCCMapping[bus][channel];
            // A table is created once and then updated cell by cell. A lookup during such an
            // update thus finds a valid table and gets either the old or the new id of a cell,
            // never a torn one.
            if (!table)
            {
                table = std::make_unique<MidiCCTable>();
                for (auto& cell : *table)
                    cell.store(-1, std::memory_order_relaxed);
            }
            for (int32 cc = 0; cc < kMidiControllers; ++cc)
            {
                ParamID id = 0;
                // An unassigned controller is stored as -1, which also wipes an assignment the
                // plug-in has withdrawn since the last run.
                const bool assigned = mMidiMapping->getMidiControllerAssignment(
                                          bus, static_cast<int16>(channel), static_cast<CtrlNumber>(cc), id) == kResultTrue;
                (*table)[cc].store(assigned ? static_cast<int32>(id) : -1, std::memory_order_relaxed);
            }
        }
    }
}

// Gives -1 for arguments outside the tables, for a bus that has no table and for an unassigned
// controller alike, so callers need one test.
int32 BaseWrapper::getMidiCtrlerAssignment(int bus, int channel, int controller) const
{
    if (bus < 0 || bus >= kMaxEventBuses || channel < 0 || channel >= kMaxMidiChannels || controller < 0 ||
        controller >= kMidiControllers)
        return -1;
    const auto& table = mMidiCCMapping[bus][channel];
    return table ? (*table)[controller].load(std::memory_order_relaxed) : -1;
}

// Packs the component's and the controller's state into one chunk and returns its size. The
// pointer given out refers to mChunk, so it holds only until that buffer is written again. A
// return of 0 leaves the pointer null.
int32 BaseWrapper::getChunk(void** data, bool /*isPreset*/)
{
    *data = nullptr;
    MemoryStream componentState;
    MemoryStream controllerState;
    // A part that fails to give its state is emptied, so that nothing half written is saved, and
    // the other part is still stored.
    if (mComponent && mComponent->getState(&componentState) != kResultTrue)
        componentState.setSize(0);
    if (mController && mController->getState(&controllerState) != kResultTrue)
        controllerState.setSize(0);
    const int64 componentSize = componentState.getSize();
    const int64 controllerSize = controllerState.getSize();
    if (componentSize + controllerSize == 0)
        return 0;
    // The sum is made in 64 bits and tested before anything is written, so the cast to int32 at
    // the end cannot overflow.
    if (Vst2ChunkLayout::kHeaderSize + componentSize + controllerSize > INT32_MAX)
        return 0; // the host's size field cannot carry it
    Vst2ChunkLayout::Write(mChunk, componentState.getData(), componentSize, controllerState.getData(), controllerSize);
    *data = mChunk.data();
    return static_cast<int32>(mChunk.size());
}

// Splits the chunk and restores component and controller, in that order. Data that cannot be
// parsed is refused before the plug-in is touched, so the running state and the queued changes
// survive. The reason for a refusal is kept in mLastChunkError.
int32 BaseWrapper::setChunk(const void* data, int32 byteSize, bool isPreset)
{
    if (!mComponent)
        return 0;
    const auto parts = Vst2ChunkLayout::Parse(data, byteSize, &mLastChunkError);
    if (!parts)
        return kChunkRefused;
    mLastChunkError.clear();

    // Queued changes are older than the state.
    mDiscardInputChanges.store(true, std::memory_order_release);
    mDiscardGuiChanges.store(true, std::memory_order_release);

    IPtr<ReadOnlyStateStream> componentStream = owned(new ReadOnlyStateStream(parts->mComponent, parts->mComponentSize));
    IPtr<ReadOnlyStateStream> controllerStream = owned(new ReadOnlyStateStream(parts->mController, parts->mControllerSize));
    // A part without a state of its own (not implemented) refuses nothing.
    const auto took = [](tresult result) { return result == kResultOk || result == kNotImplemented; };
    bool taken = took(mComponent->setState(componentStream));
    if (mController)
    {
        if (!isPreset)
        {
            componentStream->getAttributes()->setString(kStateTypeAttribute, kStateTypeProject);
            controllerStream->getAttributes()->setString(kStateTypeAttribute, kStateTypeProject);
        }
        // The component has already read this stream, so it is rewound before the controller reads
        // the same bytes.
        componentStream->seek(0, IBStream::kIBSeekSet, nullptr);
        mController->setComponentState(componentStream);
        // The call stands to the left of "&& taken", so the controller receives its state even
        // when the component has refused its own. The answer of setComponentState doesn't count.
        taken = took(mController->setState(controllerStream)) && taken;
    }
    if (!taken)
    {
        mLastChunkError = "the plug-in refused the state";
        return kChunkRefused;
    }
    return 0;
}

// A change from the host has two receivers, the processor in doProcess and the controller in
// onTimer. Each drains its own ring, so the change is queued twice.
void BaseWrapper::addParameterChange(ParamID id, ParamValue value, int32 sampleOffset)
{
    mGuiTransfer.addChange(id, value, sampleOffset);
    mInputTransfer.addChange(id, value, sampleOffset);
}

void BaseWrapper::AddInputChange(ParamID id, double value, int32 offset)
{
    int32 index = 0;
    // If the list has no queue to give for this parameter, the change is dropped.
    if (IParamValueQueue* queue = mInputChanges.addParameterData(id, index))
        queue->addPoint(offset, value, index);
}

// The processor gets the change directly, in the block being prepared. The controller hears of it
// through the ring at the next timer tick. Controllers without a parameter are dropped.
void BaseWrapper::AddControllerChange(int32 channel, int32 controller, double value, int32 offset, int32 /*flags*/)
{
    const int32 id = getMidiCtrlerAssignment(0, channel, controller);
    if (id < 0)
        return;
    AddInputChange(static_cast<ParamID>(id), value, offset);
    mMidiGuiTransfer.addChange(static_cast<ParamID>(id), value, offset);
}

// Turns one MIDI message into a VST 3 event or a parameter change. The status byte carries both
// kind and channel: 0x93 is kind 0x90, a note on, for channel 3 counted from 0. The caller must
// have made sure that mInputEvents exists.
void BaseWrapper::TranslateMidiEvent(const VstMidiEvent& midi)
{
    const auto status = static_cast<uint8>(midi.midiData[0]);
    const auto data1 = static_cast<uint8>(midi.midiData[1] & 0x7F);
    const auto data2 = static_cast<uint8>(midi.midiData[2] & 0x7F);
    const int32 channel = status & 0x0F;
    const int32 kind = status & 0xF0;

    Event e{};
    e.busIndex = 0;
    e.sampleOffset = midi.deltaFrames;
    e.flags = (midi.flags & kVstMidiEventIsRealtime) != 0 ? Event::kIsLive : 0;

    switch (kind)
    {
    case 0x90:
        if (data2 > 0)
        {
            e.type = Event::kNoteOnEvent;
            e.noteOn.channel = static_cast<int16>(channel);
            e.noteOn.pitch = data1;
            e.noteOn.tuning = static_cast<float>(midi.detune);
            e.noteOn.velocity = static_cast<float>(data2) / 127.0f;
            e.noteOn.length = midi.noteLength;
            // -1 means that the note has no id of its own, so the plug-in pairs note on and note
            // off by channel and pitch.
            e.noteOn.noteId = -1;
            mInputEvents->addEvent(e);
            return;
        }
        // A note on with velocity 0 is a note off by MIDI convention and is handled as one.
        [[fallthrough]];
    case 0x80:
        e.type = Event::kNoteOffEvent;
        e.noteOff.channel = static_cast<int16>(channel);
        e.noteOff.pitch = data1;
        e.noteOff.velocity = static_cast<float>(static_cast<uint8>(midi.noteOffVelocity) & 0x7F) / 127.0f;
        e.noteOff.noteId = -1;
        mInputEvents->addEvent(e);
        return;
    case 0xA0:
        e.type = Event::kPolyPressureEvent;
        e.polyPressure.channel = static_cast<int16>(channel);
        e.polyPressure.pitch = data1;
        e.polyPressure.pressure = static_cast<float>(data2) / 127.0f;
        e.polyPressure.noteId = -1;
        mInputEvents->addEvent(e);
        return;
    case 0xB0:
        AddControllerChange(channel, data1, static_cast<double>(data2) / 127.0, midi.deltaFrames, e.flags);
        return;
    case 0xC0:
    {
        const int32 id = mProgramChangeParameterIDs[channel];
        const int32 steps = mProgramChangeStepCounts[channel];
        // Programs become normalized values: program 5 of a list with 127 steps gives 5 / 127 =
        // 0.039. The test on steps prevents a division by zero, and a program beyond the list is
        // ignored, as it would give a value above 1.
        if (id >= 0 && steps > 0 && data1 <= steps)
        {
            const double value = static_cast<double>(data1) / steps;
            mMidiGuiTransfer.addChange(static_cast<ParamID>(id), value, midi.deltaFrames);
            AddInputChange(static_cast<ParamID>(id), value, midi.deltaFrames);
        }
        return;
    }
    case 0xD0:
        AddControllerChange(channel, kChannelPressureController, static_cast<double>(data1) / 127.0, midi.deltaFrames, e.flags);
        return;
    case 0xE0:
        // Pitch bend is a 14-bit number with the low seven bits sent first. The centre, bytes 0
        // and 64, gives 64 * 128 = 8192, and 8192 / 16383 is just over 0.5.
        AddControllerChange(channel, kPitchBendController, static_cast<double>((data2 << 7) | data1) / 16383.0,
                            midi.deltaFrames, e.flags);
        return;
    default:
        return; // system messages and stray data bytes
    }
}

void BaseWrapper::TranslateSysexEvent(const VstMidiSysexEvent& sysex)
{
    if (sysex.dumpBytes <= 0 || sysex.sysexDump == nullptr)
        return;
    Event e{};
    e.busIndex = 0;
    e.sampleOffset = sysex.deltaFrames;
    e.type = Event::kDataEvent;
    e.data.type = DataEvent::kMidiSysEx;
    e.data.size = static_cast<uint32>(sysex.dumpBytes);
    // The event keeps a pointer to the host's bytes and no copy. They have to stay valid until
    // doProcess has run for this block and cleared the list.
    e.data.bytes = reinterpret_cast<const uint8*>(sysex.sysexDump);
    mInputEvents->addEvent(e);
}

// Belongs before the doProcess call of the same block, which consumes and clears what is gathered
// here. Without an event input nothing is translated, controllers and program changes included.
int32 BaseWrapper::processEvents(const VstEvents* events)
{
    if (!mInputEvents || events == nullptr)
        return 0;
    for (int32 i = 0; i < events->numEvents; ++i)
    {
        const VstEvent* event = events->events[i];
        if (event == nullptr)
            continue;
        if (event->type == kVstMidiType)
            TranslateMidiEvent(*reinterpret_cast<const VstMidiEvent*>(event));
        else if (event->type == kVstSysExType)
            TranslateSysexEvent(*reinterpret_cast<const VstMidiSysexEvent*>(event));
    }
    return 0;
}

void BaseWrapper::SetEventPositions()
{
    const ProcessContext* context = mProcessData.processContext;
    if (!mInputEvents || context == nullptr)
        return;
    // Both tempo and musical position are needed for the sum below. If the host leaves one of them
    // out, the events keep the position 0 they were created with.
    const uint32 needed = ProcessContext::kTempoValid | ProcessContext::kProjectTimeMusicValid;
    if ((context->state & needed) != needed || mSampleRate <= 0.0)
        return;
    const int32 count = mInputEvents->getEventCount();
    for (int32 i = 0; i < count; ++i)
    {
        Event* e = mInputEvents->getEventByIndex(i);
        // Converts the offset in samples to quarter notes: 24000 samples at 120 BPM and 48000 Hz
        // are 24000 * 120 / (60 * 48000) = 1 quarter after the start of the block.
        e->ppqPosition = context->projectTimeMusic + e->sampleOffset * context->tempo / (60.0 * mSampleRate);
    }
}

// Runs one block: time and events are completed, queued changes are added to the inputs, the
// plug-in processes, its output is passed on, and the lists are cleared for the next block.
void BaseWrapper::doProcess(int32 numSamples)
{
    if (!mProcessor)
        return;
    mProcessData.numSamples = numSamples;
    // Processing is switched on with the first block, so the plug-in is told before its first
    // process call.
    if (!mProcessing)
    {
        mProcessing = true;
        mProcessor->setProcessing(true);
    }
    mProcessData.inputEvents = mInputEvents.get();
    mProcessData.outputEvents = mOutputEvents.get();
    mProcessData.processContext = &mProcessContext;
    // Must come before SetEventPositions, which reads tempo and position from the context.
    setupProcessTimeInfo();
    SetEventPositions();

    // Reading and lowering the flag in one step keeps a request that arrives in between from being
    // lost. Only the rings are emptied; changes that processEvents has put into mInputChanges for
    // this block remain.
    if (mDiscardInputChanges.exchange(false, std::memory_order_acq_rel))
    {
        mInputTransfer.removeChanges();
        mEditTransfer.removeChanges();
    }
    mInputTransfer.transferChangesTo(mInputChanges);
    mEditTransfer.transferChangesTo(mInputChanges);
    mOutputChanges.clearQueue();

    mProcessor->process(mProcessData);

    // Saves the plug-in's own parameter changes for onTimer, because the controller is not called
    // from here.
    mOutputTransfer.transferChangesFrom(mOutputChanges);
    processOutputEvents();

    // Cleared after use, not before, because processEvents fills these lists ahead of the next
    // call.
    mInputChanges.clearQueue();
    if (mInputEvents)
        mInputEvents->clear();
    if (mOutputEvents)
        mOutputEvents->clear();
}

// Brings the controller up to date with changes from the plug-in, the host and MIDI, in that
// order. If several rings hold the same parameter, the one drained last decides what the
// controller shows.
void BaseWrapper::onTimer()
{
    if (!mController)
        return;
    if (mDiscardGuiChanges.exchange(false, std::memory_order_acq_rel))
    {
        mGuiTransfer.removeChanges();
        mMidiGuiTransfer.removeChanges();
    }
    ParamID id = 0;
    ParamValue value = 0.0;
    int32 offset = 0;
    while (mOutputTransfer.getNextChange(id, value, offset))
        mController->setParamNormalized(id, value);
    while (mGuiTransfer.getNextChange(id, value, offset))
        mController->setParamNormalized(id, value);
    while (mMidiGuiTransfer.getNextChange(id, value, offset))
        mController->setParamNormalized(id, value);
}

tresult PLUGIN_API BaseWrapper::getName(String128 /*name*/)
{
    return kNotImplemented; // the VST 2 half names itself
}

// Creates the two kinds of object a plug-in may request from its host, messages and attribute
// lists. The caller receives the first reference and has to release it. Other requests give a null
// pointer and kResultFalse.
tresult PLUGIN_API BaseWrapper::createInstance(TUID cid, TUID iid, void** obj)
{
    const FUID classId = FUID::fromTUID(cid);
    const FUID interfaceId = FUID::fromTUID(iid);
    if (classId == IMessage::iid && interfaceId == IMessage::iid)
    {
        *obj = new HostMessage;
        return kResultTrue;
    }
    if (classId == IAttributeList::iid && interfaceId == IAttributeList::iid)
    {
        *obj = new HostAttributeList;
        return kResultTrue;
    }
    *obj = nullptr;
    return kResultFalse;
}

tresult PLUGIN_API BaseWrapper::beginEdit(ParamID /*id*/)
{
    return kResultTrue;
}

tresult PLUGIN_API BaseWrapper::performEdit(ParamID id, ParamValue value)
{
    // The controller made the change: only the processor still has to hear of it.
    mEditTransfer.addChange(id, value, 0);
    return kResultTrue;
}

tresult PLUGIN_API BaseWrapper::endEdit(ParamID /*id*/)
{
    return kResultTrue;
}

// Several flags can be set in one call, so each is tested on its own. kResultFalse means that none
// of them was one handled here.
tresult PLUGIN_API BaseWrapper::restartComponent(int32 flags)
{
    tresult result = kResultFalse;
    if ((flags & kIoChanged) != 0)
    {
        setupBuses();
        ioChanged();
        result = kResultTrue;
    }
    if ((flags & (kParamValuesChanged | kParamTitlesChanged)) != 0)
    {
        updateDisplay();
        result = kResultTrue;
    }
    if ((flags & kLatencyChanged) != 0)
    {
        if (mProcessor)
            setInitialDelay(static_cast<int32>(mProcessor->getLatencySamples()));
        ioChanged();
        result = kResultTrue;
    }
    if ((flags & kMidiCCAssignmentChanged) != 0)
    {
        initMidiCtrlerAssignment();
        result = kResultTrue;
    }
    return result;
}

tresult PLUGIN_API BaseWrapper::notifyUnitSelection(UnitID /*unitId*/)
{
    return kResultTrue;
}

tresult PLUGIN_API BaseWrapper::notifyProgramListChange(ProgramListID /*listId*/, int32 /*programIndex*/)
{
    return kResultTrue;
}

// Each interface is a separate base with its own address, hence the casts. A request for FUnknown
// gets the IHostApplication pointer, so that repeated requests give the same identity. The count
// is raised before a pointer is handed out. Interfaces this class doesn't have itself are looked
// for in mPlugInterfaceSupport.
tresult PLUGIN_API BaseWrapper::queryInterface(const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, IHostApplication::iid))
    {
        addRef();
        *obj = static_cast<IHostApplication*>(this);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(iid, IComponentHandler::iid))
    {
        addRef();
        *obj = static_cast<IComponentHandler*>(this);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(iid, IUnitHandler::iid))
    {
        addRef();
        *obj = static_cast<IUnitHandler*>(this);
        return kResultOk;
    }
    if (mPlugInterfaceSupport && mPlugInterfaceSupport->queryInterface(iid, obj) == kResultTrue)
        return kResultOk;
    *obj = nullptr;
    return kNoInterface;
}
}
