#include "engine/src/engine/CSynthEngine.h"

#include "engine/src/core/BlockOps.h"
#include "engine/src/core/CSampleRate.h"
#include "engine/src/routing/RoutingIds.h"

namespace Velmora::Processor
{
namespace
{
constexpr int kLinkOutputs[CSynthEngine::kVoiceLinks] = {OutputId::kAmp0, OutputId::kAmp1, OutputId::kPanRight,
                                                         OutputId::kPanLeft};

// Read in place of an output that has no block, so the mix loop stays branch-free.
constexpr float kSilence[kBlockFrames] = {};

const float* SamplesOrSilence(const OutputSlot* slot) noexcept
{
    const float* s = SourceSamples(slot);
    return s != nullptr ? s : kSilence;
}
}

CSynthEngine::CSynthEngine() noexcept
{
    mSetter.Attach(&mCore, this);
}

int CSynthEngine::Init() noexcept
{
    mCore.Init();
    // Tracker 0 takes the whole keyboard and voice 0; the others take no notes.
    CPerformanceState& performance = mCore.PerformanceState();
    for (int k = 0; k < CPerformanceState::kTrackers; ++k)
    {
        performance.SetKeyRange(k, 0, k == 0 ? CNoteTracker::kKeys - 1 : 0);
        performance.SetChannelWord(k, 16);
    }
    performance.Tracker(0).AddVoice(0);
    mVoiceCount = 1;
    mUnison = 0;
    mPlayMode = 1;
    mSetter.ResetRecords();
    for (int v = 0; v < kVoiceCount; ++v)
        mSetter.SetDefaultRouting(v);
    for (int v = 0; v < kVoiceCount; ++v)
    {
        for (int link = 0; link < kVoiceLinks; ++link)
            mVoiceLinks[v][link] = mCore.Voice(v).AcquireOutput(kLinkOutputs[link]);
    }
    mMasterGain.Reset();
    mReferenceTone.SetOn(false);
    mReferenceTone.ResetPosition();
    mChorus.Init();
    mDelays[0].Init();
    mDelays[1].Init();
    mChorusOn = 0;
    mDelayOn = 0;
    return 0;
}

void CSynthEngine::Render(float* left, float* right) noexcept
{
    mCore.ProcessEvents();
    mCore.RenderModules();

    BlockOps::Clear(left);
    BlockOps::Clear(right);
    MixVoices(left, right);

    if (mChorusOn != 0)
        mChorus.Render(left, right);
    if (mDelayOn != 0)
    {
        mDelays[0].Render(left);
        mDelays[1].Render(right);
    }

    mReferenceTone.Render(left, right, CSampleRate::Period());
    mMasterGain.Apply(left, right);
}

void CSynthEngine::MixVoices(float* __restrict left, float* __restrict right) noexcept
{
    for (int v = 0; v < kVoiceCount; ++v)
    {
        if (!mCore.Voice(v).IsActive())
            continue;
        const float* amp0 = SamplesOrSilence(mVoiceLinks[v][kLinkAmp0]);
        const float* panLeft = SamplesOrSilence(mVoiceLinks[v][kLinkPanLeft]);
        const float* panRight = SamplesOrSilence(mVoiceLinks[v][kLinkPanRight]);
        for (int i = 0; i < kBlockFrames; ++i)
        {
            left[i] = (panLeft[i] + amp0[i]) + left[i];
            right[i] = (panRight[i] + amp0[i]) + right[i];
        }
    }
}

void CSynthEngine::Reset() noexcept
{
    // The notes Hold kept stop with the voices: their releases are echoed.
    mCore.LetGoLatched();
    for (int v = 0; v < kVoiceCount; ++v)
        mCore.Voice(v).Reset();
    mChorus.Clear();
    mDelays[0].Clear();
    mDelays[1].Clear();
}

void CSynthEngine::SetSampleRate(float hz) noexcept
{
    mCore.SetSampleRate(hz);
    mChorus.SetSampleRate();
    mDelays[0].SetSampleRate();
    mDelays[1].SetSampleRate();
}

void CSynthEngine::AssignVoices(bool unison) noexcept
{
    mCore.AllNotesOff();
    mCore.PerformanceState().AssignVoices(mVoiceCount, unison, mPlayMode);
}

void CSynthEngine::SetDelayOn(bool on) noexcept
{
    mDelayOn = on ? 1 : 0;
    mDelays[0].Clear();
    mDelays[1].Clear();
}
}
