#include "aaxmantle/src/vst3/CVST3Loader.h"

#include "aaxmantle/src/IFakeHostOwner.h"
#include "basictools/CLog.h"

#include "base/source/fstring.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <algorithm>
#include <iostream>
#include <thread>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
template <typename T>
void ReleaseAndForget(T*& object)
{
    if (object)
        object->release();
    object = nullptr;
}
}

CVST3Loader::CVST3Loader(IPluginFactory* factory, const PClassInfo& classInfo, IFakeHostOwner* owner,
                         std::function<void()> valuesChanged)
    : mOwner(owner), mValuesChanged(std::move(valuesChanged)), mSilentInput(kMaxFrames, 0.0f),
      mDiscardedOutput(kMaxFrames, 0.0f)
{
    mProgramChangeIds.fill(-1);
    mProgramChangeSteps.fill(0);
    for (auto& entry : mMidiControllerMap)
        entry.store(-1, std::memory_order_relaxed);
    if (factory)
    {
        void* object = nullptr;
        if (factory->createInstance(classInfo.cid, IAudioProcessor::iid, &object) == kResultOk)
            mProcessor = static_cast<IAudioProcessor*>(object);
        if (mProcessor)
        {
            object = nullptr;
            if (mProcessor->queryInterface(IEditController::iid, &object) == kResultOk && object)
                mController = static_cast<IEditController*>(object);
            else
            {
                IComponent* component = nullptr;
                TUID controllerCid;
                if (mProcessor->queryInterface(IComponent::iid, reinterpret_cast<void**>(&component)) == kResultOk &&
                    component)
                {
                    if (component->getControllerClassId(controllerCid) == kResultOk &&
                        factory->createInstance(controllerCid, IEditController::iid, &object) == kResultOk)
                        mController = static_cast<IEditController*>(object);
                    component->release();
                }
            }
        }
        Initialize();
        factory->release();
    }
}

void CVST3Loader::Initialize()
{
    std::cout << "Init\n";
    if (!mProcessor ||
        mProcessor->queryInterface(IComponent::iid, reinterpret_cast<void**>(&mComponent)) != kResultOk ||
        !mComponent)
    {
        mComponent = nullptr;
        VELMORA_LOG("bundle", CLog::kError, "The plug-in class has no processor component");
        return;
    }
    if (mController)
    {
        if (mController->queryInterface(IUnitInfo::iid, reinterpret_cast<void**>(&mUnitInfo)) != kResultOk)
            mUnitInfo = nullptr;
        if (mController->queryInterface(IMidiMapping::iid, reinterpret_cast<void**>(&mMidiMapping)) != kResultOk)
            mMidiMapping = nullptr;
    }
    mComponentInitialized = true;
    if (mComponent->initialize(static_cast<IHostApplication*>(this)) != kResultOk)
        return;
    FUnknownPtr<FUnknown> componentIdentity(mComponent);
    FUnknownPtr<FUnknown> controllerIdentity(mController);
    if (mController && componentIdentity.getInterface() != controllerIdentity.getInterface())
    {
        mControllerInitialized = true;
        if (mController->initialize(static_cast<IHostApplication*>(this)) != kResultOk)
            return;
    }
    if (!mController)
        return;
    mController->setComponentHandler(this);

    if (mProcessor->queryInterface(IConnectionPoint::iid, reinterpret_cast<void**>(&mProcessorConnection)) != kResultOk)
        mProcessorConnection = nullptr;
    if (mController->queryInterface(IConnectionPoint::iid, reinterpret_cast<void**>(&mControllerConnection)) !=
        kResultOk)
        mControllerConnection = nullptr;
    if (mProcessorConnection && mControllerConnection)
    {
        mProcessorConnection->connect(mControllerConnection);
        mControllerConnection->connect(mProcessorConnection);
        mConnected = true;
    }

    MemoryStream stream;
    if (mComponent->getState(&stream) == kResultOk)
    {
        stream.seek(0, IBStream::kIBSeekSet, nullptr);
        mController->setComponentState(&stream);
    }
    DescribeParameters();
    SetupBuses();
    BuildMidiControllerMap();
}

void CVST3Loader::DescribeParameters()
{
    const int32 count = std::max(mController->getParameterCount(), 0);
    mHostToProcessor.setMaxParameters(2 * count);
    mEditToProcessor.setMaxParameters(2 * count);
    mToController.setMaxParameters(2 * count);
    mInputChanges.setMaxParameters(count);
    mOutputChanges.setMaxParameters(count);

    std::vector<ParameterInfo> programChanges;
    for (int32 i = 0; i < count; ++i)
    {
        ParameterInfo info{};
        if (mController->getParameterInfo(i, info) != kResultOk)
            continue;
        if (info.flags & ParameterInfo::kIsProgramChange)
            programChanges.push_back(info);
        else if (info.flags & 0x20)
            mMeterId = static_cast<int32_t>(info.id);
        else if (info.flags & ParameterInfo::kIsBypass)
        {
            mBypassId = static_cast<int32_t>(info.id);
            mBypassText = std::to_string(mBypassId);
        }
    }
    if (!mUnitInfo)
        return;
    for (int channel = 0; channel < 16; ++channel)
    {
        UnitID unit = kNoParentUnitId;
        if (mUnitInfo->getUnitByBus(kEvent, kInput, 0, channel, unit) != kResultOk)
            continue;
        for (int32 u = 0; u < mUnitInfo->getUnitCount(); ++u)
        {
            UnitInfo unitInfo{};
            if (mUnitInfo->getUnitInfo(u, unitInfo) != kResultOk || unitInfo.id != unit)
                continue;
            if (unitInfo.programListId != kNoProgramListId)
                for (const ParameterInfo& p : programChanges)
                    if (p.unitId == unit)
                    {
                        // The step count is kept now: the audio thread does not ask the controller.
                        mProgramChangeIds[static_cast<size_t>(channel)] = static_cast<int32_t>(p.id);
                        mProgramChangeSteps[static_cast<size_t>(channel)] = p.stepCount;
                    }
            break;
        }
    }
}

void CVST3Loader::SetupBuses()
{
    mData.prepare(*mComponent, 0, kSample32);
    mData.processContext = &mContext;
    mMainInputs = mAuxInputs = mMainOutputs = 0;
    for (int32 b = 0; b < mComponent->getBusCount(kAudio, kInput) && b < 32; ++b)
    {
        BusInfo info{};
        if (mComponent->getBusInfo(kAudio, kInput, b, info) != kResultOk)
            continue;
        mComponent->activateBus(kAudio, kInput, b, true);
        (info.busType == kMain ? mMainInputs : mAuxInputs) |= 1u << b;
    }
    for (int32 b = 0; b < mComponent->getBusCount(kAudio, kOutput) && b < 32; ++b)
    {
        BusInfo info{};
        if (mComponent->getBusInfo(kAudio, kOutput, b, info) != kResultOk)
            continue;
        if (info.busType == kMain)
        {
            mComponent->activateBus(kAudio, kOutput, b, true);
            mMainOutputs |= 1u << b;
        }
        else if (info.flags & BusInfo::kDefaultActive)
            mComponent->activateBus(kAudio, kOutput, b, false);
    }
    if (mComponent->getBusCount(kEvent, kInput) > 0)
    {
        if (!mInputEvents)
            mInputEvents = std::make_unique<EventList>(EventList::kDefaultMaxEvents);
    }
    else
        mInputEvents.reset();
    if (mComponent->getBusCount(kEvent, kOutput) > 0)
    {
        if (!mOutputEvents)
            mOutputEvents = std::make_unique<EventList>(EventList::kDefaultMaxEvents);
    }
    else
        mOutputEvents.reset();
}

void CVST3Loader::BuildMidiControllerMap()
{
    if (!mMidiMapping)
        return;
    // Entry by entry: a block running meanwhile reads either the old or the new parameter.
    for (int channel = 0; channel < kMidiTables; ++channel)
        for (int controller = 0; controller < kMidiEntries; ++controller)
        {
            ParamID id = 0;
            int32_t entry = -1;
            if (mMidiMapping->getMidiControllerAssignment(0, static_cast<int16>(channel),
                                                          static_cast<CtrlNumber>(controller), id) == kResultOk)
                entry = static_cast<int32_t>(id);
            mMidiControllerMap[static_cast<size_t>(channel * kMidiEntries + controller)].store(
                entry, std::memory_order_relaxed);
        }
    mHasMidiControllerMap.store(true, std::memory_order_release);
}

int32_t CVST3Loader::GetMidiControllerParameter(int channel, int controller) const
{
    if (!HasMidiControllerMap() || channel < 0 || channel >= kMidiTables || controller < 0 ||
        controller >= kMidiEntries)
        return -1;
    return mMidiControllerMap[static_cast<size_t>(channel * kMidiEntries + controller)].load(std::memory_order_relaxed);
}

int32_t CVST3Loader::GetProgramChangeParameter(int channel) const
{
    return channel >= 0 && channel < 16 ? mProgramChangeIds[static_cast<size_t>(channel)] : -1;
}

int32_t CVST3Loader::GetProgramChangeStepCount(int channel) const
{
    return channel >= 0 && channel < 16 ? mProgramChangeSteps[static_cast<size_t>(channel)] : 0;
}

bool CVST3Loader::setupProcessing()
{
    if (!mProcessor)
        return false;
    double rate = 44100.0;
    if (!mOwner || !mOwner->GetSampleRate(rate))
    {
        VELMORA_LOG("warning", CLog::kNotice, " Setup hard-coded to 44100");
        rate = 44100.0;
    }
    ProcessSetup setup{kRealtime, kSample32, kMaxBlock, rate};
    const bool ok = mProcessor->setupProcessing(setup) == kResultOk;
    // Hosts activate between set-up and the first block; the component is deactivated at the end.
    if (ok && mComponent && !mActive)
        mActive = mComponent->setActive(true) == kResultOk;
    return ok;
}

bool CVST3Loader::BeginBlock()
{
    if (!mProcessor || !mComponent)
        return false;
    int idle = 0;
    if (!mBlockState.compare_exchange_strong(idle, 1, std::memory_order_acquire))
        return false;
    mBlockThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    // Changes queued before a restored state would overwrite it. MIDI of this block comes later
    // and is kept.
    if (mDiscardChanges.exchange(false, std::memory_order_acq_rel))
    {
        mHostToProcessor.removeChanges();
        mEditToProcessor.removeChanges();
        mInputChanges.clearQueue();
    }
    return true;
}

void CVST3Loader::EndBlock()
{
    mBlockThread.store(std::thread::id{}, std::memory_order_relaxed);
    mBlockState.store(0, std::memory_order_release);
}

void CVST3Loader::BindBuffers(float* const* inputs, float* const* outputs, const int32_t* sideChainIndex,
                              int32_t frames)
{
    if (!mProcessor)
        return;
    frames = std::clamp(frames, 0, static_cast<int32_t>(kMaxFrames));
    const int32_t mode = GetChannelMode();
    const bool sideChain = sideChainIndex && *sideChainIndex >= 1 && inputs;
    bool silenceUsed = false;
    // A channel the host's layout does not feed reads silence, flagged as such, rather than a
    // null pointer the plug-in might read.
    auto silent = [&](AudioBusBuffers& bus, int32 c) {
        bus.channelBuffers32[c] = mSilentInput.data();
        if (c < 64)
            bus.silenceFlags |= 1ull << c;
        silenceUsed = true;
    };
    int32 next = 0;
    for (int32 b = 0; b < mData.numInputs; ++b)
    {
        AudioBusBuffers& bus = mData.inputs[b];
        const uint32_t bit = b < 32 ? 1u << b : 0u;
        bus.silenceFlags = 0;
        if (mMainInputs & bit)
        {
            const int32 wanted = mode == 1 ? 2 : 1;
            for (int32 c = 0; c < bus.numChannels; ++c)
            {
                if (c < wanted && inputs)
                    bus.channelBuffers32[c] = inputs[next + c];
                else
                    silent(bus, c);
            }
            next += wanted;
        }
        else if (mAuxInputs & bit)
        {
            for (int32 c = 0; c < bus.numChannels; ++c)
            {
                if (sideChain)
                    bus.channelBuffers32[c] = inputs[*sideChainIndex];
                else
                    silent(bus, c);
            }
        }
        else
            for (int32 c = 0; c < bus.numChannels; ++c)
                silent(bus, c);
    }
    if (silenceUsed)
        std::fill(mSilentInput.begin(), mSilentInput.begin() + frames, 0.0f);
    next = 0;
    for (int32 b = 0; b < mData.numOutputs; ++b)
    {
        AudioBusBuffers& bus = mData.outputs[b];
        bus.silenceFlags = 0;
        const bool main = b < 32 && (mMainOutputs & (1u << b));
        const int32 wanted = mode == 0 ? 1 : 2;
        // Channels the host has no place for are written where nobody reads them.
        for (int32 c = 0; c < bus.numChannels; ++c)
            bus.channelBuffers32[c] = (main && c < wanted && outputs) ? outputs[next + c] : mDiscardedOutput.data();
        if (main)
            next += wanted;
    }
}

void CVST3Loader::ReportLatency()
{
    if (mOwner && mProcessor)
        mOwner->SetSignalLatency(static_cast<int>(mProcessor->getLatencySamples()));
}

void CVST3Loader::ProcessBlock(int32_t frames, bool playing)
{
    if (!mProcessor || !mComponent)
        return;
    mData.numSamples = std::clamp(frames, 0, static_cast<int32_t>(kMaxFrames));
    if (!mProcessing)
    {
        mProcessor->setProcessing(true);
        mProcessing = true;
    }
    else if (mWasPlaying && !playing)
    {
        mProcessor->setProcessing(false);
        mProcessor->setProcessing(true);
    }
    mWasPlaying = playing;
    mData.inputEvents = mInputEvents.get();
    mData.outputEvents = mOutputEvents.get();
    mHostToProcessor.transferChangesTo(mInputChanges);
    mEditToProcessor.transferChangesTo(mInputChanges);
    mData.inputParameterChanges = &mInputChanges;
    mData.outputParameterChanges = &mOutputChanges;
    mOutputChanges.clearQueue();
    mProcessor->process(mData);
    mToController.transferChangesFrom(mOutputChanges);
    mInputChanges.clearQueue();
    if (mInputEvents)
        mInputEvents->clear();
}

void CVST3Loader::onTimer()
{
    if (mIoChangePending.exchange(false))
        RebuildBuses();
    if (mValuesChangedPending.exchange(false) && mValuesChanged && mOwner)
        mOwnerCalls.Call([this] { mValuesChanged(); });
    if (mTitlesChangedPending.exchange(false) && mOwner)
        mOwnerCalls.Call([owner = mOwner] { owner->RefreshParameters(); });
    mOwnerCalls.Apply();
    ParamID id = 0;
    ParamValue value = 0.0;
    int32 offset = 0;
    while (mController && mToController.getNextChange(id, value, offset))
        mController->setParamNormalized(id, value);
}

bool CVST3Loader::PushToProcessor(int32_t id, double value, int32_t sampleOffset)
{
    return mHostToProcessor.addChange(static_cast<ParamID>(id), value, sampleOffset);
}

tresult PLUGIN_API CVST3Loader::getName(String128 name)
{
    if (!name)
        return kInvalidArgument;
    String text(kHostName);
    text.copyTo16(name, 0, 127);
    return kResultOk;
}

tresult PLUGIN_API CVST3Loader::createInstance(TUID cid, TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    const FUID classId = FUID::fromTUID(cid);
    const FUID interfaceId = FUID::fromTUID(iid);
    if (classId == IMessage::iid && interfaceId == IMessage::iid)
    {
        *obj = static_cast<IMessage*>(new HostMessage);
        return kResultOk;
    }
    if (classId == IAttributeList::iid && interfaceId == IAttributeList::iid)
    {
        *obj = static_cast<IAttributeList*>(new HostAttributeList);
        return kResultOk;
    }
    *obj = nullptr;
    return kResultFalse;
}

tresult PLUGIN_API CVST3Loader::beginEdit(ParamID id)
{
    if (mOwner)
        mOwnerCalls.Call([owner = mOwner, identifier = std::to_string(static_cast<int32_t>(id))] {
            owner->TouchParameter(identifier);
            owner->SetForwardChanges(identifier, false);
        });
    return kResultOk;
}

tresult PLUGIN_API CVST3Loader::performEdit(ParamID id, ParamValue value)
{
    if (mOwner)
        mOwnerCalls.Call([owner = mOwner, identifier = std::to_string(static_cast<int32_t>(id)), value] {
            owner->SetParameterNormalizedValue(identifier, value);
        });
    std::lock_guard<std::mutex> lock(mEditLock);
    mEditToProcessor.addChange(id, value, 0);
    return kResultOk;
}

tresult PLUGIN_API CVST3Loader::endEdit(ParamID id)
{
    if (mOwner)
        mOwnerCalls.Call([owner = mOwner, identifier = std::to_string(static_cast<int32_t>(id))] {
            owner->ReleaseParameter(identifier);
            owner->SetForwardChanges(identifier, true);
        });
    return kResultOk;
}

tresult PLUGIN_API CVST3Loader::restartComponent(int32 flags)
{
    tresult result = kResultFalse;
    if ((flags & kIoChanged) && mComponent)
    {
        // Asked from inside a block, the rebuild must not wait for that block: it runs at the
        // next timer.
        if (mBlockThread.load(std::memory_order_relaxed) == std::this_thread::get_id())
            mIoChangePending.store(true);
        else
            RebuildBuses();
        result = kResultOk;
    }
    // Asked from inside a block, the AAX side hears of new values and titles at the next timer;
    // the queue would lock there.
    const bool inBlock = mBlockThread.load(std::memory_order_relaxed) == std::this_thread::get_id();
    if (flags & kParamValuesChanged)
    {
        if (inBlock)
            mValuesChangedPending.store(true);
        else if (mValuesChanged && mOwner)
            mOwnerCalls.Call([this] { mValuesChanged(); });
        result = kResultOk;
    }
    if (flags & kParamTitlesChanged)
    {
        if (inBlock)
            mTitlesChangedPending.store(true);
        else if (mOwner)
            mOwnerCalls.Call([owner = mOwner] { owner->RefreshParameters(); });
        result = kResultOk;
    }
    if (flags & kLatencyChanged)
    {
        ReportLatency();
        result = kResultOk;
    }
    if (flags & kMidiCCAssignmentChanged)
    {
        BuildMidiControllerMap();
        result = kResultOk;
    }
    return result;
}

void CVST3Loader::RebuildBuses()
{
    // Waits for a running block; blocks that start meanwhile are skipped.
    int idle = 0;
    while (!mBlockState.compare_exchange_weak(idle, 2, std::memory_order_acquire))
    {
        idle = 0;
        std::this_thread::yield();
    }
    SetupBuses();
    mBlockState.store(0, std::memory_order_release);
}

tresult PLUGIN_API CVST3Loader::queryInterface(const TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, IHostApplication::iid))
        *obj = static_cast<IHostApplication*>(this);
    else if (FUnknownPrivate::iidEqual(iid, IComponentHandler::iid))
        *obj = static_cast<IComponentHandler*>(this);
    else if (FUnknownPrivate::iidEqual(iid, IUnitHandler::iid))
        *obj = static_cast<IUnitHandler*>(this);
    else
    {
        *obj = nullptr;
        return kNoInterface;
    }
    return kResultOk;
}

CVST3Loader::~CVST3Loader()
{
    mOwnerCalls.Clear();
    if (mProcessor && mProcessing)
        mProcessor->setProcessing(false);
    if (mComponent && mActive)
        mComponent->setActive(false);
    std::cout << "Delete\n";
    mData.unprepare();
    if (mConnected)
    {
        mProcessorConnection->disconnect(mControllerConnection);
        mControllerConnection->disconnect(mProcessorConnection);
    }
    ReleaseAndForget(mProcessorConnection);
    ReleaseAndForget(mControllerConnection);
    if (mController)
        mController->setComponentHandler(nullptr);
    if (mControllerInitialized)
        mController->terminate();
    if (mComponentInitialized)
        mComponent->terminate();
    ReleaseAndForget(mUnitInfo);
    ReleaseAndForget(mMidiMapping);
    ReleaseAndForget(mController);
    ReleaseAndForget(mComponent);
    ReleaseAndForget(mProcessor);
}
