/*
 * Turns keys, wheels and pressure into blocks of samples, some for each voice and some shared.
 * Note events go through the trackers, which call back into SetVoicePitch, OpenGate and CloseGate,
 * while the wheel and pressure setters only store targets. Process, meant to run once per block,
 * glides the controllers, then the tracker pitches, and writes the gates last. Pitch, velocity and
 * gate are also stored outside the blocks, so an output acquired in the middle of a note can start
 * from the current value. Init has to come first, as it supplies the pool and prepares the
 * trackers.
 */
#include "engine/src/notes/CPerformanceState.h"

#include "engine/src/core/BlockOps.h"
#include "engine/src/core/CSampleRate.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Velmora::Processor
{
namespace
{
constexpr float kPitchScale = 0.083333336f; // 1/12
constexpr float kVelocityScale = 0.007874016f; // 1/127
constexpr float kSnapDistance = 0.0001f;
constexpr float kFastDistance = 0.5f;
constexpr float kFlushThreshold = 1e-37f;
constexpr int kAllChannels = 16;

// A per-sample coefficient given at 44.1 kHz, for another rate: the same time constant.
float AtRate(float coefficient, double ratio) noexcept
{
    // Equal rates return the coefficient exactly, without rounding in pow. At double the rate the
    // ratio is 0.5 and 0.19 becomes 1 - sqrt(0.81) = 0.1; two such steps leave 0.81 of the
    // distance, as one step did before.
    if (ratio == 1.0)
        return coefficient;
    return static_cast<float>(1.0 - std::pow(1.0 - static_cast<double>(coefficient), ratio));
}

// One block of a controller gliding towards its target: a jump of more than `far` uses the fast
// coefficient, a smaller one the slow one; within kSnapDistance the value is the target.
void GlideBlock(float& value, float target, float slow, float fast, float far, float* block) noexcept
{
    const float distance = std::fabs(value - target);
    // The approach below covers a fraction of the remaining distance per sample and would not end
    // by itself in reasonable time.
    if (distance < kSnapDistance)
    {
        value = target;
        BlockOps::Fill(block, value);
        return;
    }
    // Chosen once per block from the distance at its start, so a long move begins fast and changes
    // to the slow coefficient at a block boundary.
    const float c = distance > far ? fast : slow;
    for (int i = 0; i < kBlockFrames; ++i)
    {
        value -= (value - target) * c;
        value = BlockOps::FlushTiny(value, kFlushThreshold);
        block[i] = value;
    }
}
}

// The position in this table is also the first index of mVoicePorts, for binding and for the
// search in VoiceOutput; its length has to match the 4 in both loops.
constexpr int kPerVoiceOutputs[] = {CPerformanceState::kKeyPitchOut, CPerformanceState::kGateOut,
                                    CPerformanceState::kVelocityOut, CPerformanceState::kPressureOut};

// The ports keep this object's address, so it has to stay in place while they are in use. The
// wheel ports pass voice 0, which FindOutput ignores for them.
CPerformanceState::CPerformanceState() noexcept
{
    for (int k = 0; k < 4; ++k)
        for (int v = 0; v < kVoices; ++v)
            mVoicePorts[k][v].Bind(this, kPerVoiceOutputs[k], v);
    mModWheelPort.Bind(this, kModWheelOut, 0);
    mPitchWheelPort.Bind(this, kPitchWheelOut, 0);
}

void CPerformanceState::Init(CBlockPool& pool) noexcept
{
    mPool = &pool;
    for (int k = 0; k < kTrackers; ++k)
    {
        mKeyRangeLow[k] = 0;
        mKeyRangeHigh[k] = CNoteTracker::kKeys - 1;
        mChannelWord[k] = kAllChannels;
        mTrackers[k].Init(this);
    }
    for (int v = 0; v < kVoices; ++v)
    {
        mKeyPitch[v].Reset();
        mKeyPitch[v].Slot().mRateKind = kControlRate;
        mGate[v].Reset();
        mGate[v].Slot().mRateKind = kBlockRate;
        mVelocity[v].Reset();
        mVelocity[v].Slot().mRateKind = kControlRate;
        mPressureOut[v].Reset();
        mVoiceNote[v] = 0;
        mVoicePitch[v] = 0.0f;
        mVoiceVelocity[v] = 0.0f;
        mPressureTarget[v] = 0.0f;
        mPressureValue[v] = 0.0f;
        mGateUpdate[v] = 0;
        mGateValue[v] = 0;
    }
    mModWheelOut.Reset();
    mPitchWheelOut.Reset();
    mPitchWheelTarget = mPitchWheelValue = 0.0f;
    mModWheelTarget = mModWheelValue = 0.0f;
    mLastVoice = 0;
    UpdateRates();
}

// Has to run again after the sample rate changes, or the glides keep their old per-sample speed.
// At twice the reference rate, ratio and mGlideRateFactor are both 0.5.
void CPerformanceState::UpdateRates() noexcept
{
    const float reference = CSampleRate::Compute(CSampleRate::kDefaultRate).mSamplesPerMs;
    const float perMs = CSampleRate::SamplesPerMs();
    const double ratio = static_cast<double>(reference) / static_cast<double>(perMs);
    mSlowPitchWheel = AtRate(kSlowPitchWheel, ratio);
    mFastPitchWheel = AtRate(kFastPitchWheel, ratio);
    mModWheel = AtRate(kModWheel, ratio);
    mPressure = AtRate(kPressure, ratio);
    // A block of 32 frames lasts 32 / k ms: the step per block grows with the block's duration.
    mGlideRateFactor = reference / perMs;
}

void CPerformanceState::SetKeyRange(int tracker, int low, int high) noexcept
{
    mKeyRangeLow[tracker] = low;
    mKeyRangeHigh[tracker] = high;
}

void CPerformanceState::NoteOn(int key, int velocity) noexcept
{
    for (int k = 0; k < kTrackers; ++k)
    {
        // Key events carry no channel here, so a tracker whose word is neither 0 nor 16 receives
        // none. Trackers with overlapping ranges each play the key.
        const bool channel = mChannelWord[k] == 0 || mChannelWord[k] == kAllChannels;
        if (channel && mTrackers[k].VoiceCount() > 0 && key >= mKeyRangeLow[k] && key <= mKeyRangeHigh[k])
            mTrackers[k].NoteOn(key, velocity);
    }
}

void CPerformanceState::NoteOff(int key) noexcept
{
    for (int k = 0; k < kTrackers; ++k)
    {
        const bool channel = mChannelWord[k] == 0 || mChannelWord[k] == kAllChannels;
        // Key -1 passes whatever the range, so that the tracker can release all its keys.
        const bool inRange = key == -1 || (key >= mKeyRangeLow[k] && key <= mKeyRangeHigh[k]);
        if (channel && mTrackers[k].VoiceCount() > 0 && inRange)
            mTrackers[k].NoteOff(key);
    }
}

void CPerformanceState::SetVoicePitch(float pitch, int velocity, int voice) noexcept
{
    mVoiceNote[voice] = static_cast<std::int32_t>(pitch);
    mVoicePitch[voice] = pitch;
    // Only frame 0 carries the pitch. A note 12 semitones above kReferenceNote gives about
    // kKeyPitchScale; FillNewBlock repeats this formula, and the two have to agree.
    if (float* block = mKeyPitch[voice].Samples())
        block[0] = (pitch - static_cast<float>(kReferenceNote)) * kKeyPitchScale * kPitchScale;
    // Glide and NoteOff pass 0 to change the pitch alone, which keeps the velocity of the attack.
    // A velocity of 127 is stored as about 1.
    if (velocity > 0)
    {
        mVoiceVelocity[voice] = static_cast<float>(velocity) * kVelocityScale;
        if (float* block = mVelocity[voice].Samples())
            block[0] = mVoiceVelocity[voice];
    }
}

void CPerformanceState::OpenGate(int voice) noexcept
{
    // The value 2 asks ProcessGates for two writes: the block with the event and the steady block
    // after it.
    mGateUpdate[voice] = 2;
    mGateValue[voice] = 1;
    mLastVoice = voice;
}

void CPerformanceState::CloseGate(int voice) noexcept
{
    mGateUpdate[voice] = 2;
    mGateValue[voice] = 0;
}

void CPerformanceState::RemoveVoice(int voice) noexcept
{
    mTrackers[0].RemoveVoice(voice);
}

void CPerformanceState::AssignVoices(int voiceCount, bool unison, int playMode) noexcept
{
    const int n = std::clamp(voiceCount, 1, kVoices);
    CNoteTracker& tracker = mTrackers[0];
    int listed = n;
    if (unison || n == 1)
    {
        // Modes 0 and 1 would give each key a single voice, so unison or a lone voice replaces
        // them with low-note priority. Eight voices in last-note mode without unison take the
        // other branch and list one.
        tracker.SetPlayMode(playMode > 1 ? playMode : CNoteTracker::kLowNote);
    }
    else
    {
        tracker.SetPlayMode(playMode);
        if (playMode > 1)
            listed = 1; // monophonic without unison: one voice
    }
    // AddVoice does not look for duplicates, so the old entries leave first. The new ones start
    // with key and pitch at 0.
    for (int v = 0; v < kVoices; ++v)
        tracker.RemoveVoice(v);
    for (int v = 0; v < listed; ++v)
        tracker.AddVoice(v);
    // The tracker no longer reaches these voices, so a note held on one of them would keep its
    // gate open.
    for (int v = listed; v < kVoices; ++v)
        CloseGate(v);
}

void CPerformanceState::SetPitchWheel(float position) noexcept
{
    // Maps 0 to 1 onto -1 to 1, with the centre position 0.5 at 0.
    mPitchWheelTarget = 2.0f * position - 1.0f;
}

void CPerformanceState::SetModulationWheel(float value) noexcept
{
    mModWheelTarget = value;
}

void CPerformanceState::SetAftertouch(float value) noexcept
{
    std::fill(std::begin(mPressureTarget), std::end(mPressureTarget), value);
}

void CPerformanceState::SetKeyPressure(int key, float value) noexcept
{
    // Only the lowest-numbered voice last set to this key takes the value; if there is none, the
    // pressure goes to all voices.
    for (int v = 0; v < kVoices; ++v)
    {
        if (mVoiceNote[v] == key)
        {
            mPressureTarget[v] = value;
            return;
        }
    }
    SetAftertouch(value);
}

CModuleOutput* CPerformanceState::FindOutput(int outputId, int voice) noexcept
{
    // The wheels are tested before the voice range, since they are shared and any voice number
    // will do.
    if (outputId == kModWheelOut)
        return &mModWheelOut;
    if (outputId == kPitchWheelOut)
        return &mPitchWheelOut;
    if (voice < 0 || voice >= kVoices)
        return nullptr;
    switch (outputId)
    {
    case kKeyPitchOut: return &mKeyPitch[voice];
    case kGateOut: return &mGate[voice];
    case kVelocityOut: return &mVelocity[voice];
    case kPressureOut: return &mPressureOut[voice];
    default: return nullptr;
    }
}

const CModuleOutput* CPerformanceState::Output(int outputId, int voice) const noexcept
{
    return const_cast<CPerformanceState*>(this)->FindOutput(outputId, voice);
}

IOutputPort* CPerformanceState::VoiceOutput(int outputId, int voice) noexcept
{
    if (outputId == kModWheelOut)
        return &mModWheelPort;
    if (outputId == kPitchWheelOut)
        return &mPitchWheelPort;
    if (voice < 0 || voice >= kVoices)
        return nullptr;
    for (int k = 0; k < 4; ++k)
        if (kPerVoiceOutputs[k] == outputId)
            return &mVoicePorts[k][voice];
    return nullptr;
}

// A block fresh from the pool holds whatever its last owner wrote: give it the current value.
void CPerformanceState::FillNewBlock(int outputId, int voice) noexcept
{
    // AcquireOutput has already made sure that this lookup succeeds; only the block itself can
    // still be null.
    CModuleOutput* out = FindOutput(outputId, voice);
    float* block = out->Samples();
    if (block == nullptr)
        return;
    switch (outputId)
    {
    case kKeyPitchOut:
        // Pitch and velocity use frame 0 alone, so the rest is cleared of the last owner's
        // samples.
        BlockOps::Clear(block);
        block[0] = (mVoicePitch[voice] - static_cast<float>(kReferenceNote)) * kKeyPitchScale * kPitchScale;
        break;
    case kGateOut: BlockOps::Fill(block, static_cast<float>(mGateValue[voice])); break;
    case kVelocityOut:
        BlockOps::Clear(block);
        block[0] = mVoiceVelocity[voice];
        break;
    case kPressureOut: BlockOps::Fill(block, mPressureValue[voice]); break;
    case kModWheelOut: BlockOps::Fill(block, mModWheelValue); break;
    case kPitchWheelOut: BlockOps::Fill(block, mPitchWheelValue); break;
    default: break;
    }
}

OutputSlot* CPerformanceState::AcquireOutput(int outputId, int voice) noexcept
{
    CModuleOutput* out = FindOutput(outputId, voice);
    if (out == nullptr || mPool == nullptr)
        return nullptr;
    // Only a fresh block is filled; a further user joins the block as it stands.
    if (out->Acquire(*mPool))
        FillNewBlock(outputId, voice);
    return &out->Slot();
}

void CPerformanceState::ReleaseOutput(int outputId, int voice) noexcept
{
    CModuleOutput* out = FindOutput(outputId, voice);
    if (out != nullptr && mPool != nullptr)
        out->Release(*mPool);
}

void CPerformanceState::ProcessPitchWheel() noexcept
{
    // Without a block the value stands still while SetPitchWheel may move the target, so the glide
    // resumes from the old value once there is a block.
    if (float* block = mPitchWheelOut.Samples())
        GlideBlock(mPitchWheelValue, mPitchWheelTarget, mSlowPitchWheel, mFastPitchWheel, kFastDistance, block);
}

void CPerformanceState::ProcessModWheel() noexcept
{
    // Both coefficients are the same, so the distance limit has no effect on this wheel.
    if (float* block = mModWheelOut.Samples())
        GlideBlock(mModWheelValue, mModWheelTarget, mModWheel, mModWheel, kFastDistance, block);
}

void CPerformanceState::ProcessPressure() noexcept
{
    for (int v = 0; v < kVoices; ++v)
    {
        // Pressure set while nobody uses the output is dropped, so a new user starts from 0 and
        // not from an old touch.
        if (mPressureOut[v].Users() == 0)
        {
            mPressureValue[v] = 0.0f;
            mPressureTarget[v] = 0.0f;
            continue;
        }
        if (float* block = mPressureOut[v].Samples())
            GlideBlock(mPressureValue[v], mPressureTarget[v], mPressure, mPressure, kFastDistance, block);
    }
}

void CPerformanceState::ProcessGates() noexcept
{
    for (int v = 0; v < kVoices; ++v)
    {
        if (mGateUpdate[v] == 0)
            continue;
        float* block = mGate[v].Samples();
        const float value = static_cast<float>(mGateValue[v]);
        if (mGateUpdate[v] == 2)
        {
            // Moves on even without a block, so the event is not saved for a later user;
            // FillNewBlock gives that user the plain gate level.
            mGateUpdate[v] = 1;
            if (block == nullptr)
                continue;
            // A release and a new press between two blocks also end up here, because the block
            // still holds 1 from the last one.
            if (mGateValue[v] == 1 && block[0] == 1.0f)
            {
                // Still held: a one-sample dip gives the envelopes a new rising edge. The last
                // frame keeps its value.
                block[0] = 1.0f;
                block[1] = 0.0f;
                for (int i = 2; i < kBlockFrames - 1; ++i)
                    block[i] = 1.0f;
            }
            else
            {
                BlockOps::Fill(block, value);
            }
        }
        else
        {
            // The block after the event is refilled so that a dip is not played again: 1, 0, 1, 1
            // becomes all ones. After that it stays untouched until the next OpenGate or
            // CloseGate.
            mGateUpdate[v] = 0;
            if (block != nullptr)
                BlockOps::Fill(block, value);
        }
    }
}

// A note started before this call gets its gliding pitch and its gate edge in the same block.
void CPerformanceState::Process() noexcept
{
    ProcessPitchWheel();
    ProcessModWheel();
    ProcessPressure();
    for (CNoteTracker& tracker : mTrackers)
        if (tracker.VoiceCount() > 0)
            tracker.Glide(mGlideRateFactor);
    ProcessGates();
}
}
