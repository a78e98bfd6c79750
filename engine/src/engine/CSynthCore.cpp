#include "engine/src/engine/CSynthCore.h"

#include "engine/src/core/CSampleRate.h"
#include "engine/src/voice/VoiceSpread.h"

#include <algorithm>
#include <iterator>

namespace Velmora::Processor
{
namespace
{
constexpr int kPerformanceOutputs[] = {OutputId::kKeyPitch,     OutputId::kGate,     OutputId::kVelocity,
                                       OutputId::kKeyPressure,  OutputId::kModWheel, OutputId::kPitchWheel};

bool IsSharedGlobalOutput(int id) noexcept
{
    return id >= OutputId::kGlobalFirst && id <= OutputId::kNoiseSecond;
}

bool IsGlobalInput(int id) noexcept
{
    return id >= InputId::kGlobalFirst && id <= InputId::kGlobalLast;
}
}

CSynthCore::CSynthCore() noexcept
{
    mPorts.Bind(*this, mLfos, mNoise);
}

void CSynthCore::Init() noexcept
{
    LetGoLatched();
    std::fill(std::begin(mEchoedOn), std::end(mEchoedOn), false);
    mPool.Link();
    mNotes.Clear();
    std::fill(std::begin(mOffHeld), std::end(mOffHeld), false);
    std::fill(std::begin(mPressed), std::end(mPressed), false);
    mOffsHeld = 0;
    mPerformanceState.Init(mPool);
    if (mPerformance == nullptr)
        mPerformance = &mPerformanceState;
    for (CLfo& lfo : mLfos)
        lfo.Init(mPool);
    mNoise.Init(&mPool);
    for (int v = 0; v < kVoiceCount; ++v)
        mVoices[v].Init(v, kVoiceSpread[v], this);
    for (int id = OutputId::kGlobalFirst; id <= OutputId::kNoiseSecond; ++id)
        BindGlobalOutput(id, mGlobalOutputs[id - OutputId::kGlobalFirst]);
    BindPerformanceOutputs();
}

void CSynthCore::SetSampleRate(float hz) noexcept
{
    CSampleRate::Set(hz);
    for (CVoice& voice : mVoices)
        voice.UpdateSampleRate();
    for (CLfo& lfo : mLfos)
        lfo.UpdateSampleRate();
    mPerformanceState.UpdateRates();
}

void CSynthCore::SetGlobalLfoCount(int count) noexcept
{
    mGlobalLfoCount = std::clamp(count, 0, kGlobalLfos);
}

void CSynthCore::AttachPerformanceState(IPerformanceState* performance) noexcept
{
    mPerformance = performance;
    BindPerformanceOutputs();
}

void CSynthCore::BindPerformanceOutputs() noexcept
{
    for (int v = 0; v < kVoiceCount; ++v)
    {
        for (int id : kPerformanceOutputs)
            mVoices[v].Routing().BindOutput(id, mPerformance != nullptr ? mPerformance->VoiceOutput(id, v) : nullptr);
    }
}

void CSynthCore::BindGlobalOutput(int outputId, IOutputPort* port) noexcept
{
    if (!IsSharedGlobalOutput(outputId))
        return;
    mGlobalOutputs[outputId - OutputId::kGlobalFirst] = port;
    for (CVoice& voice : mVoices)
        voice.Routing().BindOutput(outputId, port);
}

void CSynthCore::BindGlobalInput(int inputId, IGlobalInputPort* port) noexcept
{
    if (IsGlobalInput(inputId))
        mGlobalInputs[inputId - InputId::kGlobalFirst] = port;
}

IGlobalInputPort* CSynthCore::GlobalInput(int inputId) const noexcept
{
    return IsGlobalInput(inputId) ? mGlobalInputs[inputId - InputId::kGlobalFirst] : nullptr;
}

void CSynthCore::ConnectGlobalInput(int voice, int inputId, const OutputSlot* slot, std::int32_t sourceId) noexcept
{
    if (IGlobalInputPort* port = GlobalInput(inputId))
        port->Connect(voice, slot, sourceId);
}

void CSynthCore::SetGlobalInputAmount(int voice, int inputId, std::int32_t sourceId, float amount) noexcept
{
    if (IGlobalInputPort* port = GlobalInput(inputId))
        port->SetAmount(voice, sourceId, amount);
}

void CSynthCore::DisconnectGlobalInput(int voice, int inputId, std::int32_t sourceId) noexcept
{
    if (IGlobalInputPort* port = GlobalInput(inputId))
        port->Disconnect(voice, sourceId);
}

void CSynthCore::PushNoteEvent(int kind, int note, int velocity) noexcept
{
    // The ring refuses keys outside the played range, and a note on that finds it full; only
    // notes it keeps are announced.
    if (kind == kNoteOn)
    {
        if (!mNotes.PushNoteOn(note, velocity))
            return;
        mEchoedOn[note] = true;
        mLatched[note] = false;
        if (mNotifier != nullptr)
            mNotifier->OnNote(note, true, velocity);
        return;
    }
    if (note == CNoteRing::kAllNotesOff)
    {
        mNotes.PushAllNotesOff();
        LetGoLatched();
        return;
    }
    if (!mNotes.PushNoteOff(note, velocity))
        return;
    if (mHold && mEchoedOn[note])
    {
        mLatched[note] = true;
        return;
    }
    mEchoedOn[note] = false;
    if (mNotifier != nullptr)
        mNotifier->OnNote(note, false, velocity);
}

void CSynthCore::SetHold(bool on) noexcept
{
    mHold = on;
    if (!on)
        LetGoLatched();
}

void CSynthCore::LetGoLatched() noexcept
{
    for (int key = 0; key < CNoteRing::kKeys; ++key)
    {
        if (!mLatched[key])
            continue;
        mLatched[key] = false;
        mEchoedOn[key] = false;
        if (mNotifier != nullptr)
            mNotifier->OnNote(key, false, 0);
    }
}

void CSynthCore::AllNotesOff() noexcept
{
    // The voices stop now, under the hold in force now, and again when the entry is taken at the
    // next block, under the hold in force then.
    mNotes.PushAllNotesOff();
    LetGoLatched();
    for (CVoice& voice : mVoices)
        voice.Kill();
}

void CSynthCore::ProcessEvents() noexcept
{
    ++mBlock;
    // Held note offs whose note has now lasted long enough go first, before anything new.
    for (int key = CNoteRing::kLowestKey; mOffsHeld > 0 && key <= CNoteRing::kHighestKey; ++key)
        if (mOffHeld[key] && mBlock - mPressedAt[key] >= kShortestNoteBlocks)
            ReleaseKey(key);
    mNotes.Drain([this](int note, int velocity) noexcept { HandleEvent(note, velocity); });
}

void CSynthCore::ReleaseKey(int key) noexcept
{
    if (mOffHeld[key])
    {
        mOffHeld[key] = false;
        --mOffsHeld;
    }
    mPressed[key] = false;
    if (mPerformance != nullptr)
        mPerformance->NoteOff(key);
}

void CSynthCore::HandleEvent(int note, int velocity) noexcept
{
    if (note == CNoteRing::kAllNotesOff)
    {
        for (CVoice& voice : mVoices)
            voice.Kill();
        std::fill(std::begin(mOffHeld), std::end(mOffHeld), false);
        std::fill(std::begin(mPressed), std::end(mPressed), false);
        mOffsHeld = 0;
        if (mPerformance != nullptr)
            mPerformance->NoteOff(CNoteRing::kAllNotesOff);
        return;
    }
    const int key = note > 0 ? note : -note;
    if (key >= CNoteRing::kKeys)
        return;
    if (note > 0)
    {
        // The key again before its held off was due: that note ends here, and the new one begins.
        if (mOffHeld[key])
            ReleaseKey(key);
        mPressed[key] = true;
        mPressedAt[key] = mBlock;
        if (mPerformance != nullptr)
            mPerformance->NoteOn(note, velocity);
        return;
    }
    if (mPressed[key] && !mOffHeld[key] && mBlock - mPressedAt[key] < kShortestNoteBlocks)
    {
        mOffHeld[key] = true;
        ++mOffsHeld;
        return;
    }
    if (!mOffHeld[key])
        ReleaseKey(key);
}

void CSynthCore::RenderModules() noexcept
{
    int lastVoice = -1;
    if (mPerformance != nullptr)
    {
        mPerformance->Process();
        lastVoice = mPerformance->LastVoice();
    }
    for (int k = 0; k < mGlobalLfoCount; ++k)
        mLfos[k].Render(lastVoice);
    if (mGlobalNoiseOn != 0)
        mNoise.Render(lastVoice);
    // Voices in groups, so that their filters share loops.
    static_assert(kVoiceCount % CVoice::kMaxGroup == 0);
    for (int v = 0; v < kVoiceCount; v += CVoice::kMaxGroup)
    {
        CVoice* group[CVoice::kMaxGroup];
        for (int k = 0; k < CVoice::kMaxGroup; ++k)
            group[k] = &mVoices[v + k];
        CVoice::RenderGroup(group, CVoice::kMaxGroup);
    }
}
}
