// Processing entry points of the plug-in object and its editor.
#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/CLog.h"
#include "basictools/CTiming.h"
#include "wrapperlib/src/GUI/ZirovBaseView.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInsManager.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInsMixer.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessDataManager.h"

#include <cfenv>
#include <cstring>
#include <xmmintrin.h>

namespace Velmora::WrapperLib
{
using namespace Steinberg;

namespace
{
// Denormals flushed while the engine renders, as the engine expects; the host's mode comes back.
class ScopedFlushDenormals
{
public:
    ScopedFlushDenormals() : mSaved(_mm_getcsr()) { _mm_setcsr(mSaved | 0x8040); }
    ~ScopedFlushDenormals() { _mm_setcsr(mSaved); }
    ScopedFlushDenormals(const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator=(const ScopedFlushDenormals&) = delete;

private:
    unsigned int mSaved;
};
}

tresult PLUGIN_API BaseController::setupProcessing(Vst::ProcessSetup& setup)
{
    try
    {
        VeziVarozedOra::MessageThread::ScopedAccess access;
        if (SingleComponentEffect::setupProcessing(setup) != kResultOk)
            return kResultFalse;
        if (!mPlugInsMixer)
            return kResultOk;
        // No block size is promised: hosts may send less than their maximum.
        mPlugInsMixer->SetupProcessing(static_cast<float>(setup.sampleRate), std::nullopt);
        return kResultOk;
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance()->LogAssertFailure("internal", e.what(), __FILE__, __LINE__);
    }
    catch (...)
    {
        CLog::GetInstance()->LogAssertFailure("internal", "false", __FILE__, __LINE__);
    }
    return kResultFalse;
}

tresult PLUGIN_API BaseController::setActive(TBool state)
{
    mActive.store(state != 0, std::memory_order_release);
    if (mPlugInsMixer)
    {
        VeziVarozedOra::MessageThread::ScopedAccess access;
        mPlugInsMixer->SetActive(state != 0);
    }
    return SingleComponentEffect::setActive(state);
}

tresult PLUGIN_API BaseController::setProcessing(TBool)
{
    return kResultOk;
}

tresult PLUGIN_API BaseController::setBusArrangements(Vst::SpeakerArrangement* inputs, int32 numIns,
                                                      Vst::SpeakerArrangement* outputs, int32 numOuts)
{
    // One stereo output and nothing else.
    if (numIns != 0 || numOuts != 1 || outputs == nullptr || outputs[0] != Vst::SpeakerArr::kStereo)
        return kResultFalse;
    (void)inputs;
    return SingleComponentEffect::setBusArrangements(inputs, numIns, outputs, numOuts);
}

uint32 PLUGIN_API BaseController::getLatencySamples()
{
    if (!mPlugInsManager || mPlugInsManager->GetSlotCount() == 0)
    {
        CLog::GetInstance()->Log("process", CLog::kError, "invalid processor slot id");
        return 0;
    }
    const auto& handler = mPlugInsManager->GetPluginSlots()[0].mHandler;
    return handler ? static_cast<uint32>(handler->GetLatencySamples()) : 0;
}

void BaseController::Silence(Vst::ProcessData& data)
{
    if (data.numSamples <= 0)
        return;
    for (int32 bus = 0; bus < data.numOutputs && data.outputs != nullptr; ++bus)
    {
        Vst::AudioBusBuffers& buffers = data.outputs[bus];
        for (int32 c = 0; c < buffers.numChannels; ++c)
            if (buffers.channelBuffers32 != nullptr && buffers.channelBuffers32[c] != nullptr)
                std::memset(buffers.channelBuffers32[c], 0, sizeof(float) * static_cast<size_t>(data.numSamples));
        buffers.silenceFlags = (uint64(1) << buffers.numChannels) - 1;
    }
}

tresult PLUGIN_API BaseController::process(Vst::ProcessData& data)
{
    try
    {
        if (data.symbolicSampleSize != Vst::kSample32)
            return kResultFalse;
        mProcessCalled.store(true, std::memory_order_release);
        if (!mPlugInsMixer)
        {
            Silence(data);
            return kResultOk;
        }
        ScopedFlushDenormals flush;
        if (data.numSamples <= 0)
            mPlugInsMixer->ProcessParametersOnly(data.inputParameterChanges);
        else if (!mPlugInsMixer->Process(data, mSlotSwitchState))
            Silence(data);
        return kResultOk;
    }
    catch (...)
    {
        // Nothing on this path throws; a host never sees it if something does.
        return kResultFalse;
    }
}

void BaseController::ServiceEngineSlots()
{
    if (!mPlugInsManager || !mPlugInsManager->SwapEngineSnapshots())
        return;
    for (uint32_t slot = 0; slot < mPlugInsManager->GetSlotCount() && slot < kSlotCount; ++slot)
    {
        if (mSlots[slot].mKind == 0 || !mPlugInsManager->GetPluginSlots()[slot].mHandler)
            continue;
        const auto& snapshot = mPlugInsManager->GetReadSnapshots()[slot];
        auto apply = [&](const PlugInsManager::SnapshotEntry& entry) {
            const uint32_t id = ParamIds::LocalIdToParamId(slot, static_cast<uint32_t>(entry.mLocalId));
            const ParameterDescriptor& descriptor = mDescriptors.GetDescriptor(id);
            if (!entry.mValue.IsFloat())
            {
                performEdit(3, id, entry.mValue);
                return;
            }
            float value = entry.mValue.GetFloat();
            if (descriptor.mHasItems)
                value = mPlugInsManager->GetPluginSlots()[slot].mHandler->ScaleIProcessorValueToParam(descriptor, value);
            if (GetParamValue(id) != value)
                performEdit(3, id, ParamValue::FromFloat(value));
        };
        for (const auto& entry : snapshot.mSaved)
            apply(entry);
        if (IsSlotStateFlagSet(slot))
            for (const auto& entry : snapshot.mOther)
                apply(entry);
    }
}

IPlugView* PLUGIN_API BaseController::createView(FIDString name)
{
    try
    {
        if (name == nullptr || std::strcmp(name, Vst::ViewType::kEditor) != 0 || !mIsInitialized)
            return nullptr;
        CTiming timing("Create View");
        ViewRect rect(0, 0, ZirovBaseView::kDefaultWidth, ZirovBaseView::kDefaultHeight);
        auto* view = new ZirovBaseView(this, rect);
        mPlugView = view;
        return view;
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance()->LogAssertFailure("internal", e.what(), __FILE__, __LINE__);
    }
    catch (...)
    {
        CLog::GetInstance()->LogAssertFailure("internal", "false", __FILE__, __LINE__);
    }
    return nullptr;
}

void BaseController::editorDestroyed(Vst::EditorView* editor)
{
    if (editor == mPlugView)
        mPlugView = nullptr;
}
}
