// Processing entry points of the plug-in object and its editor.
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/Midi/HostMidiOutput.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/VST3/NKSColorUpdaterTimer.h"

#include "wrapperlib/src/VST3/PostMessageToMessageQueue.h"

#include "basictools/CLog.h"
#include "basictools/CTiming.h"
#include "wrapperlib/src/GUI/ZirovBaseView.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/VelmoraProcessor/HostBlockRuns.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInsManager.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInsMixer.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessDataManager.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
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

SlotSwitchState BaseController::MakeSlotSwitchState()
{
    SlotSwitchState state;
    // Until the first set-up the fades run at the rates of 44,100 Hz.
    state.mStep = {static_cast<float>(200.0 / 44100.0), static_cast<float>(0.5 / 44100.0)};
    return state;
}

void BaseController::SetFadeRates(double sampleRate)
{
    // A fast fade takes 5 ms from full to silent, a slow one 2 s.
    mSlotSwitchState.mStep = {static_cast<float>(200.0 / sampleRate), static_cast<float>(0.5 / sampleRate)};
}

tresult PLUGIN_API BaseController::canProcessSampleSize(int32 symbolicSampleSize)
{
    return symbolicSampleSize == Vst::kSample32 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API BaseController::setupProcessing(Vst::ProcessSetup& setup)
{
    try
    {
        CLog::GetInstance()->Log("init", CLog::kNotice, "In : ",
                                 CLog::SourcePosition(__FILE__, __LINE__,
                                                      "Velmora::WrapperLib::BaseController::setupProcessing"));
        // Refused before anything changes: the engine would play out of tune (or not at all) at
        // such a rate. Any positive block size is fine: long blocks are rendered in runs.
        const double rate = setup.sampleRate;
        if (!std::isfinite(rate) || rate < kMinSampleRate || rate > kMaxSampleRate)
        {
            CLog::GetInstance()->Log("init", CLog::kError, "setupProcessing refused: sample rate ", rate,
                                     " Hz is outside ", kMinSampleRate, " to ", kMaxSampleRate, " Hz");
            return kResultFalse;
        }
        if (setup.maxSamplesPerBlock <= 0)
        {
            CLog::GetInstance()->Log("init", CLog::kError, "setupProcessing refused: block size ",
                                     setup.maxSamplesPerBlock, " is not a positive number of samples");
            return kResultFalse;
        }

        VeziVarozedOra::MessageThread::ScopedAccess access;
        tresult result = kResultOk;
        if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue)
        {
            CLog::GetInstance()->Log("init", CLog::kError, "AudioEffect::setupProcessing failed ");
            result = kResultFalse;
        }
        else
        {
            processSetup = setup;
        }

        if (rate <= kWarnAboveSampleRate)
            mSampleRateWarningArmed.store(true);
        else if (mSampleRateWarningArmed.load())
            PostControllerMessage(PostMessageToMessageQueue::kCheckSampleRate, 3, ParamValue::FromFloat(0.0f));

        if (mPlugInsMixer)
        {
            // Only the maker's standalone application promises its block size.
            std::optional<uint32_t> fixedBlock;
            if (IsStandaloneHost() && setup.maxSamplesPerBlock >= 1 && setup.maxSamplesPerBlock <= 4095)
                fixedBlock = static_cast<uint32_t>(setup.maxSamplesPerBlock);
            mPlugInsMixer->SetupProcessing(static_cast<float>(rate), fixedBlock);
        }
        else
        {
            CLog::GetInstance()->Log("init", CLog::kError, "No plugin mixer at this stage ");
        }

        if (mProcessDataManager)
        {
            // The parts' streams at the new rate, their handles written again: slot 0's engine
            // comes with the instance, not through a preload, so its streams start here.
            for (uint32_t set = 0; set < ProcessDataQueues::kSetCount; ++set)
            {
                const bool engine = mPlugInsManager && set < mPlugInsManager->GetSlotCount() &&
                                    mPlugInsManager->GetPluginSlots()[set].mHandler != nullptr;
                if (set < ParamIds::kSlotCount && engine)
                {
                    const Processor::ProcessorInfo* info =
                        mPlugInsManager->GetPluginSlots()[set].mHandler->GetProcessorInfo();
                    const auto feedbacks = info != nullptr && info->mFeedbacksNb > 0
                                               ? static_cast<std::size_t>(info->mFeedbacksNb)
                                               : std::size_t{0};
                    PublishSampleStreams(set, feedbacks, static_cast<float>(rate));
                }
                else
                {
                    mProcessDataManager->ResizeSampleBuffers(set, mProcessDataManager->GetSampleStreamCount(set),
                                                             static_cast<float>(rate));
                }
            }
        }

        // Slot 0's polyphony limit follows the instrument whenever processing is set up.
        if (mPolyLimiters[0] != nullptr)
        {
            try
            {
                mPolyLimiters[0]->SetInstrument(static_cast<uint32_t>(std::max<int32_t>(mSlots[0].mKind, 0)));
            }
            catch (const std::exception& e)
            {
                CLog::GetInstance()->Log("parameters", CLog::kError, "PolyLimiter of slot 0 not applied: ", e.what());
            }
        }
        SetFadeRates(rate);
        return result;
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
    try
    {
        VeziVarozedOra::MessageThread::ScopedAccess access;
        mActive.store(state != 0, std::memory_order_release);
        if (!mPlugInsMixer)
            return kResultOk;
        mPlugInsMixer->SetActive(state != 0);
        if (state == 0 && mPlugInsManager)
        {
            // Processing is off: nothing fades or crosses any more, and whatever a swap left
            // behind goes back to the cache.
            SlotSwitchState& s = mSlotSwitchState;
            for (uint32_t slot = 0; slot < mPlugInsManager->GetSlotCount() && slot < kSlotCount; ++slot)
            {
                s.mState[slot] = SlotSwitchState::kNormal;
                mSlots[slot].mFadeState.exchange(kFadePlaying);
                s.mDirection[slot] = SlotSwitchState::kNoFade;
                mSlots[slot].mSwapState.exchange(kSwapUnloading);
            }
        }
        return kResultOk;
    }
    catch (...)
    {
        CLog::GetInstance()->LogAssertFailure("internal", "false", __FILE__, __LINE__);
    }
    return kResultFalse;
}

tresult PLUGIN_API BaseController::setProcessing(TBool)
{
    return kResultOk;
}

tresult PLUGIN_API BaseController::setBusArrangements(Vst::SpeakerArrangement* inputs, int32 numIns,
                                                      Vst::SpeakerArrangement* outputs, int32 numOuts)
{
    // Only stereo is played; the buses keep the arrangements they were made with.
    if (numIns > 0 && (inputs == nullptr || Vst::SpeakerArr::getChannelCount(inputs[0]) != 2))
        return kResultFalse;
    if (numOuts <= 0 || outputs == nullptr || Vst::SpeakerArr::getChannelCount(outputs[0]) != 2)
        return kResultFalse;
    return kResultOk;
}

uint32 PLUGIN_API BaseController::getLatencySamples()
{
    if (!mPlugInsManager)
        return 0;
    if (mPlugInsManager->GetSlotCount() == 0)
    {
        CLog::GetInstance()->Log("process", CLog::kError, "invalid processor slot id");
        return 0;
    }
    const auto& handler = mPlugInsManager->GetPluginSlots()[0].mHandler;
    return handler ? static_cast<uint32>(std::max<int32_t>(handler->GetLatencySamples(), 0)) : 0;
}

void BaseController::Silence(Vst::ProcessData& data)
{
    if (data.numOutputs <= 0 || data.outputs == nullptr)
        return;
    const auto frames = static_cast<size_t>(std::max<int32>(data.numSamples, 0));
    for (int32 bus = 0; bus < data.numOutputs; ++bus)
    {
        Vst::AudioBusBuffers& buffers = data.outputs[bus];
        const int32 channels = std::max<int32>(buffers.numChannels, 0);
        // The same pointer is the 32- or the 64-bit list, as the block's sample size says.
        if (data.symbolicSampleSize == Vst::kSample64)
        {
            for (int32 c = 0; c < channels && buffers.channelBuffers64 != nullptr && frames > 0; ++c)
                if (buffers.channelBuffers64[c] != nullptr)
                    std::memset(buffers.channelBuffers64[c], 0, sizeof(double) * frames);
        }
        else
        {
            for (int32 c = 0; c < channels && buffers.channelBuffers32 != nullptr && frames > 0; ++c)
                if (buffers.channelBuffers32[c] != nullptr)
                    std::memset(buffers.channelBuffers32[c], 0, sizeof(float) * frames);
        }
        buffers.silenceFlags = channels >= 64 ? ~uint64(0) : ((uint64(1) << channels) - 1);
    }
}

void BaseController::ProcessBlock(Vst::ProcessData& data)
{
    if (!mPlugInsMixer || !mPlugInsManager)
    {
        Silence(data);
        return;
    }
    SlotSwitchState& s = mSlotSwitchState;
    s.mMultiCore = mMultiCore.load(std::memory_order_relaxed);
    if (mPlugInsManager->GetSmoothTransition())
        TakePendingSlotSwaps(s);
    else
        s.mMode = SlotSwitchState::kNoSwitch;

    // A fade asked for from another thread starts here.
    const uint32_t slots = static_cast<uint32_t>(std::min<std::size_t>(mPlugInsManager->GetSlotCount(), kSlotCount));
    for (uint32_t slot = 0; slot < slots; ++slot)
    {
        const int32_t fade = mSlots[slot].mFadeState.load();
        s.mFadeAtStart[slot] = fade;
        if (fade == kFadePlaying)
        {
            s.mDirection[slot] = SlotSwitchState::kNoFade;
        }
        else if (fade == kFadeFadingOut && s.mDirection[slot] == SlotSwitchState::kNoFade)
        {
            s.mGain[slot] = 1.0f;
            s.mDirection[slot] = SlotSwitchState::kFadeFirstStep;
        }
    }

    ScopedFlushDenormals flush;
    const bool rendered = mPlugInsMixer->Process(data, s);
    AdvanceSlotFades(s, data.numSamples);
    if (!rendered)
    {
        Silence(data);
        return;
    }
    for (int32 bus = 0; bus < data.numOutputs && data.outputs != nullptr; ++bus)
        data.outputs[bus].silenceFlags = 0;
}

tresult PLUGIN_API BaseController::process(Vst::ProcessData& data)
{
    mProcessCalled.store(true, std::memory_order_release);
    try
    {
        if (data.symbolicSampleSize != Vst::kSample32)
        {
            // Refused at set-up: a host that sends such a block anyway hears silence.
            Silence(data);
            return kResultOk;
        }
        QueueMirroredHostChanges(data);
        if (data.numSamples > 0 && data.numOutputs > 0)
        {
            if (data.numSamples <= kMaxBlockSize || !mPlugInsMixer || !HostBlockRuns::Fits(data))
            {
                ProcessBlock(data);
            }
            else
            {
                // A long host block is rendered in runs the mixer takes, one after the other.
                HostBlockRuns& runs = mPlugInsMixer->GetHostBlockRuns();
                for (int32_t run = 0; run < HostBlockRuns::RunCount(data.numSamples); ++run)
                {
                    ProcessBlock(runs.MakeRun(data, run, processSetup.sampleRate));
                    runs.FoldSilenceFlags(data, run);
                }
            }
        }
        else if (data.inputParameterChanges != nullptr && mPlugInsMixer)
        {
            // Automation sent without audio still reaches the engines.
            ScopedFlushDenormals flush;
            mPlugInsMixer->ProcessParametersOnly(data.inputParameterChanges);
        }
        // The hardware controller's messages since the last block.
        mHostMidiOutput->ProcessOutput(data.outputEvents, data.numSamples, processSetup.sampleRate);
        return kResultOk;
    }
    catch (...)
    {
        Silence(data);
        try
        {
            CLog::GetInstance()->LogAssertFailure("internal", "false", "wrapperlib/src/VST3/BaseController", __LINE__,
                                                  "Unknown error in BaseController process");
        }
        catch (...)
        {
            // A log that cannot be written must not reach the host either.
        }
    }
    return kResultFalse;
}



}
