/*
 * Runs a voice block by block and keeps its oscillators in tune. Each block begins with the
 * envelopes: their state decides whether the voice plays, and a change against mActive starts or
 * stops the modules. A playing voice then renders in signal order (sources, filters, amplifiers,
 * panner), alone or phase by phase with others in RenderGroup. Tuning setters write a Tuning
 * record and recompute the frequency from it, so records and shared factors must be stored before
 * UpdateOscTuning. Init zeroes the module counts, so oscillators, filters and amplifiers stay out
 * until SetModuleCounts.
 */
#include "engine/src/voice/CVoice.h"

#include "engine/src/core/CSampleRate.h"
#include "engine/src/core/TimeCoefficient.h"
#include "engine/src/engine/CSynthCore.h"
#include "engine/src/voice/OscTuning.h"
#include "engine/src/voice/VoiceSpread.h"

#include <algorithm>

namespace Velmora::Processor
{
namespace
{
// Oscillator k of a voice takes its own detune from another voice's spread value.
float SpreadFor(int voiceIndex, int osc) noexcept
{
    // Nine analog oscillators per voice give the stride of 9. Voice 1, oscillator 2 reads entry
    // 11; voice 3, oscillator 8 reaches 35, which wraps to 3 with 32 voices.
    return kVoiceSpread[(9 * voiceIndex + osc) % kVoiceCount];
}

constexpr float kAnalogDriftCoefficient = 2.5e-6f;
constexpr float kAnalogDriftDepth = 0.5f;
constexpr float kWavetableDriftCoefficient = 2e-5f;
constexpr float kWavetableDriftDepth = 2.0f;
}

CVoice::CVoice() noexcept
{
    // The ports refer to modules inside this very object, which is why a voice cannot be copied.
    // Binding once is enough, as Init sets the modules up in place.
    mPorts.Bind(*this);
}

void CVoice::Init(int index, float spread, CSynthCore* core) noexcept
{
    mCore = core;
    mSpread = spread;
    mIndex = index;
    CBlockPool* pool = core != nullptr ? &core->Pool() : nullptr;
    mRouting.SetPool(pool);
    // With all counts at 0 and voice mode 0, ProcessEnvelopes finds nothing sounding, so a fresh
    // voice stays idle.
    mCounts = ModuleCounts{};
    mActive = 0;
    mVoiceMode = 0;

    // Oscillators are numbered from 1 inside the module but from 0 in the voice's arrays.
    for (int k = 0; k < kAnalogOscillators; ++k)
        mAnalog[k].Init(index, k + 1, pool);
    for (Tuning& t : mAnalogTuning)
        t = Tuning{4, 0.5f, 1.0f, 1.0f, 0.0f};
    for (Tuning& t : mWavetableTuning)
        t = Tuning{3, 0.5f, 1.0f, 1.0f, 0.0f};
    // Equals what SetDetune(0.4) gives for this factor (0.4 x 0.00025 = 0.0001). The oscillators'
    // own detunes stay at 1 until SetDetune runs.
    mDetuneFactor = 1.0f + spread * 0.0001f;
    mTuneFactor = 1.0f;
    mFilterCutoffFactor = 1.0f;

    mNoise.Init(pool);
    mPanner.Init(pool);
    for (CAmplifier& amp : mAmplifiers)
        amp.Init(pool);
    for (CEnvelopeADSR& env : mAdsr)
        env.Init(pool);
    // These modules take the pool by reference; a voice without a core never renders or routes.
    if (pool != nullptr)
    {
        for (int k = 0; k < kWavetableOscillators; ++k)
            mWavetables[k].Init(k + 1, *pool);
        for (CEnvelopeLoop& env : mLoopEnvelopes)
            env.Init(*pool);
        for (CLfo& lfo : mVoiceLfos)
            lfo.Init(*pool);
        mMixer.Init(*pool);
    }
    // The rate in force: initialising a filter writes the library-wide values, which must not
    // change here.
    const float rate = CSampleRate::Rate();
    for (CFilter& filter : mFilters)
        filter.Init(rate, pool);
    // OscFrequency multiplies up from this value, so it has to be set before the first tuning
    // update. Init itself sends no frequency to the oscillators.
    mReferenceFrequency = OscTuning::kReferenceFrequency;
}

// Goes through whole arrays rather than the module counts, so a module that joins later through
// larger counts already has the right rate.
void CVoice::UpdateSampleRate() noexcept
{
    for (COscAnalog& osc : mAnalog)
        osc.UpdateSampleRate();
    for (COscTable& osc : mWavetables)
        osc.UpdateSampleRate();
    for (CAmplifier& amp : mAmplifiers)
        amp.UpdateRates();
    mPanner.UpdateRates();
    for (CEnvelopeADSR& env : mAdsr)
        env.UpdateRates();
    for (CEnvelopeLoop& env : mLoopEnvelopes)
        env.UpdateRates();
    for (CLfo& lfo : mVoiceLfos)
        lfo.UpdateSampleRate();
    for (CFilter& filter : mFilters)
        filter.UpdateSampleRate();
    mMixer.UpdateSampleRate();
}

// Mode 4 selects the fixed envelope pairs in ProcessEnvelopes and is also passed to the analog
// coarse mapping, so it should be set before SetOscCoarse: coarse values already stored are not
// mapped again.
void CVoice::SetupMode() noexcept
{
    mVoiceMode = kVoiceMode;
    for (CEnvelopeADSR& env : mAdsr)
        env.SetupMode(kVoiceMode);
    for (CFilter& filter : mFilters)
        filter.SetVariant(CFilter::kVariantFirstInstrument);
}

// Advances the envelopes by one block and tells whether the voice still sounds. It must run once
// per block, also for an idle voice, because a new note shows up here first.
bool CVoice::ProcessEnvelopes() noexcept
{
    const auto processLoop = [](CEnvelopeLoop& env) noexcept {
        if (env.IsActive())
            env.Render();
        else if (env.NeedsClear())
            env.ClearInactive();
    };
    // Both instruments' envelopes run here whatever the counts say. ADSR 0 and loop envelope 1
    // drive the amplifiers, so they alone keep the voice alive; a filter envelope still moving
    // behind a closed amplifier does not.
    if (mVoiceMode == kVoiceMode)
    {
        mAdsr[0].Process();
        mAdsr[1].Process();
        processLoop(mLoopEnvelopes[0]);
        processLoop(mLoopEnvelopes[1]);
        return !mAdsr[0].IsSilent() || !mLoopEnvelopes[1].IsDone();
    }
    bool plays = false;
    for (int k = 0; k < mCounts.mAdsr; ++k)
    {
        mAdsr[k].Process();
        // Process is a statement of its own, so the short circuit skips just the query and the
        // later envelopes still advance.
        plays = plays || !mAdsr[k].IsSilent();
    }
    for (int k = 0; k < mCounts.mLoopEnvelopes; ++k)
    {
        processLoop(mLoopEnvelopes[k]);
        plays = plays || !mLoopEnvelopes[k].IsDone();
    }
    return plays;
}

// Called on the step from idle to playing, before the sources render, so the modules enter their
// first audible block in the playing state.
void CVoice::Start() noexcept
{
    for (int k = 0; k < mCounts.mAnalog; ++k)
        mAnalog[k].SetVoiceState(kVoicePlaying);
    // An oscillator coming from 18 starts on its target pitch with a cleared block.
    for (int k = 0; k < mCounts.mWavetables; ++k)
        mWavetables[k].Start();
    for (int k = 0; k < mCounts.mAmplifiers; ++k)
        mAmplifiers[k].SetRunState(kVoicePlaying);
    for (int k = 0; k < mCounts.mFilters; ++k)
        mFilters[k].NoteStart(kVoicePlaying);
}

// The counterpart of Start. Modules that are not in use or not active are passed over, so their
// state stays as it is.
void CVoice::Stop() noexcept
{
    for (int k = 0; k < mCounts.mAnalog; ++k)
    {
        if (mAnalog[k].InUse())
            mAnalog[k].SetVoiceState(kVoiceIdle);
    }
    for (int k = 0; k < mCounts.mWavetables; ++k)
    {
        if (mWavetables[k].InUse())
            mWavetables[k].Stop();
    }
    for (int k = 0; k < mCounts.mAmplifiers; ++k)
    {
        if (mAmplifiers[k].IsActive())
            mAmplifiers[k].SetRunState(kVoiceIdle);
    }
    for (int k = 0; k < mCounts.mFilters; ++k)
    {
        if (mFilters[k].IsActive())
            mFilters[k].SetRunState(kVoiceIdle);
    }
}

// The render loops index the arrays with these counts and check nothing further, so the clamp is
// what keeps them in bounds: 12 analog oscillators become 9, and -1 becomes 0.
void CVoice::SetModuleCounts(const ModuleCounts& counts) noexcept
{
    mCounts.mAdsr = std::clamp(counts.mAdsr, 0, kAdsrEnvelopes);
    mCounts.mLoopEnvelopes = std::clamp(counts.mLoopEnvelopes, 0, kLoopEnvelopes);
    mCounts.mAmplifiers = std::clamp(counts.mAmplifiers, 0, kAmplifiers);
    mCounts.mWavetables = std::clamp(counts.mWavetables, 0, kWavetableOscillators);
    mCounts.mAnalog = std::clamp(counts.mAnalog, 0, kAnalogOscillators);
    mCounts.mVoiceLfos = std::clamp(counts.mVoiceLfos, 0, kVoiceLfos);
    mCounts.mFilters = std::clamp(counts.mFilters, 0, kFilters);
    mCounts.mMixers = std::clamp(counts.mMixers, 0, 1);
    mCounts.mPanners = std::clamp(counts.mPanners, 0, 1);
}

// The mixer comes last because it reads the oscillators' blocks; rendered earlier it would mix
// those of the previous block.
void CVoice::RenderSources() noexcept
{
    for (int k = 0; k < mCounts.mAnalog; ++k)
        mAnalog[k].Render();
    for (int k = 0; k < mCounts.mWavetables; ++k)
        mWavetables[k].Render();
    mNoise.Render(-1);
    if (mCounts.mMixers > 0)
        mMixer.Render();
}

// Writes the filter pointers from group[0] on and returns how many. The caller provides room for
// up to kFilters entries and advances by the result.
int CVoice::CollectFilters(CFilter** group) noexcept
{
    // Filter 0 may read filter 1 (in series), never the other way round: a valid group order.
    for (int k = 0; k < mCounts.mFilters; ++k)
        group[k] = &mFilters[k];
    return mCounts.mFilters;
}

// The panner follows the amplifiers so that it pans this block's amplified signal. Both amplifiers
// can share mScratch because they run one after the other.
void CVoice::RenderOutputs() noexcept
{
    for (int k = 0; k < mCounts.mAmplifiers; ++k)
        mAmplifiers[k].Render(mScratch);
    if (mCounts.mPanners > 0)
        mPanner.Render();
}

bool CVoice::BeginBlock() noexcept
{
    // Without a core the modules have no pool, so nothing is processed and the voice counts as not
    // playing.
    if (mCore == nullptr)
        return false;
    const bool plays = ProcessEnvelopes();
    // mActive still holds the previous block's state here, so Start and Stop run on changes only.
    // For blocks that are silent, sounding, sounding, silent, Start runs in the second and Stop in
    // the fourth.
    if (plays && mActive == 0)
        Start();
    else if (!plays && mActive != 0)
        Stop();
    mActive = plays ? 1 : 0;

    // The voice LFOs run before the idle check takes effect, so they keep moving between notes.
    for (int k = 0; k < mCounts.mVoiceLfos; ++k)
        mVoiceLfos[k].Render(mIndex);
    return mActive != 0;
}

void CVoice::Render() noexcept
{
    if (!BeginBlock())
        return;
    RenderSources();
    CFilter* group[kFilters];
    alignas(16) float scratch[kFilters * 2 * kBlockFrames];
    // The array is passed as a pointer, so CollectFilters has filled it before the filter code
    // reads it, whichever argument is evaluated first.
    CFilter::RenderGroup(group, CollectFilters(group), scratch);
    RenderOutputs();
}

// Works in phases across the voices instead of voice by voice. Each phase finishes for the whole
// group before the next starts, which keeps the signal order inside every voice.
void CVoice::RenderGroup(CVoice* const* voices, int count) noexcept
{
    static_assert(kMaxGroup * kFilters <= CFilter::kMaxGroup);
    CFilter* group[kMaxGroup * kFilters] = {};
    alignas(16) float scratch[kMaxGroup * kFilters * 2 * kBlockFrames];
    bool plays[kMaxGroup] = {};
    // Voices past the limit are left out of this block altogether, envelopes included, so larger
    // sets have to be split by the caller.
    count = count < kMaxGroup ? count : kMaxGroup;
    int filters = 0;
    for (int v = 0; v < count; ++v)
    {
        // The answer is kept for the later phases, because a second BeginBlock would advance the
        // envelopes twice.
        plays[v] = voices[v]->BeginBlock();
        if (plays[v])
        {
            voices[v]->RenderSources();
            // Packs the filters without gaps: if voices 0 and 2 play with two filters each and
            // voice 1 is idle, they take entries 0-1 and 2-3.
            filters += voices[v]->CollectFilters(group + filters);
        }
    }
    CFilter::RenderGroup(group, filters, scratch);
    // Each amplifier of the playing voices as one group (a voice's amplifiers keep their order),
    // then the panners.
    static_assert(kMaxGroup <= CAmplifier::kMaxGroup);
    for (int k = 0; k < kAmplifiers; ++k)
    {
        CAmplifier* amplifiers[kMaxGroup];
        int n = 0;
        for (int v = 0; v < count; ++v)
        {
            if (plays[v] && k < voices[v]->mCounts.mAmplifiers)
                amplifiers[n++] = &voices[v]->mAmplifiers[k];
        }
        // The filters are done with scratch by now, so the amplifiers can use it again.
        CAmplifier::RenderGroup(amplifiers, n, scratch);
    }
    for (int v = 0; v < count; ++v)
    {
        if (plays[v] && voices[v]->mCounts.mPanners > 0)
            voices[v]->mPanner.Render();
    }
    // The analog oscillators' jitter chains for the next block, side by side.
    COscAnalog* analog[kMaxGroup * kAnalogOscillators];
    int n = 0;
    for (int v = 0; v < count; ++v)
    {
        for (int k = 0; plays[v] && k < voices[v]->mCounts.mAnalog; ++k)
        {
            if (voices[v]->mAnalog[k].InUse())
                analog[n++] = &voices[v]->mAnalog[k];
        }
    }
    COscAnalog::PrepareJitter(analog, n);
}

// Leaves mActive alone. The next BeginBlock sees what the envelopes report and calls Stop if the
// voice has gone silent.
void CVoice::Reset() noexcept
{
    for (CEnvelopeADSR& env : mAdsr)
    {
        if (env.IsActive())
            env.ResetOutput();
    }
    for (CEnvelopeLoop& env : mLoopEnvelopes)
        env.Reset();
    for (COscAnalog& osc : mAnalog)
        osc.ResetPhase();
}

void CVoice::Kill() noexcept
{
    // Notes latched by keyboard hold stop too: their keys are already up, and nothing else would
    // ever release them while hold stays on.
    for (CEnvelopeADSR& env : mAdsr)
    {
        if (env.GateOn() || env.HeldByHold())
            env.SetStage(CEnvelopeADSR::kIdle);
    }
    for (CEnvelopeLoop& env : mLoopEnvelopes)
        env.Kill();
    mMixer.Kill();
}

void CVoice::ForgetGatesOfSilentEnvelopes() noexcept
{
    for (CEnvelopeADSR& env : mAdsr)
        env.ForgetGateIfSilent();
    for (CEnvelopeLoop& env : mLoopEnvelopes)
        env.ForgetGateIfDone();
}

// Reaches every envelope, also those outside the counts, so hold is already right when a module
// joins. The mixer has a gate of its own and needs telling too.
void CVoice::SetHold(bool on) noexcept
{
    for (CEnvelopeADSR& env : mAdsr)
        env.SetHold(on);
    for (CEnvelopeLoop& env : mLoopEnvelopes)
        env.SetHold(on);
    mMixer.SetHold(on);
}

// Stores all detunes first and recomputes frequencies afterwards, since OscFrequency reads them.
// With amount 0.5 and a spread of 1, the voice factor is 1.000125, an oscillator's own detune
// 1.005 and the cutoff factor 1.025 x tune factor. Amount 0 makes the detunes 1, while the drift
// settings are sent as before.
void CVoice::SetDetune(float amount) noexcept
{
    mDetuneFactor = 1.0f + amount * mSpread * 0.00025f;
    for (int k = 0; k < kAnalogOscillators; ++k)
    {
        mAnalogTuning[k].mDetune = 1.0f + 0.01f * amount * SpreadFor(mIndex, k);
        mAnalog[k].SetDetune(mAnalogTuning[k].mDetune, kAnalogDriftCoefficient, kAnalogDriftDepth);
    }
    for (int k = 0; k < kWavetableOscillators; ++k)
    {
        mWavetableTuning[k].mDetune = 1.0f + 0.01f * amount * SpreadFor(mIndex, k);
        mWavetables[k].SetDetuneFactor(mWavetableTuning[k].mDetune);
        mWavetables[k].SetDrift(kWavetableDriftCoefficient, kWavetableDriftDepth);
    }
    for (int k = 0; k < kAnalogOscillators; ++k)
        UpdateOscTuning(k, false);
    for (int k = 0; k < kWavetableOscillators; ++k)
        UpdateOscTuning(k, true);
    mFilterCutoffFactor = (amount * mSpread * 0.05f + 1.0f) * mTuneFactor;
    for (CFilter& filter : mFilters)
        filter.SetCutoffFactor(mFilterCutoffFactor);
}

void CVoice::SetOscCoarse(int osc, bool wavetable, float value) noexcept
{
    Tuning* t = MutableTuning(osc, wavetable);
    if (t == nullptr)
        return;
    t->mCoarse = wavetable ? OscTuning::WavetableCoarse(value) : OscTuning::AnalogCoarse(value, mVoiceMode);
    UpdateOscTuning(osc, wavetable);
}

void CVoice::SetOscFootage(int osc, bool wavetable, int footage) noexcept
{
    if (Tuning* t = MutableTuning(osc, wavetable))
    {
        t->mFootage = footage;
        UpdateOscTuning(osc, wavetable);
    }
}

void CVoice::SetOscFine(int osc, bool wavetable, float ratio) noexcept
{
    if (Tuning* t = MutableTuning(osc, wavetable))
    {
        t->mFine = ratio;
        UpdateOscTuning(osc, wavetable);
    }
}

// Stores the factor and nothing more: an oscillator takes it at its next UpdateOscTuning, the
// filters at the next SetDetune.
void CVoice::SetTuneFactor(float factor) noexcept
{
    mTuneFactor = factor;
}

// The envelope number is checked here; the point number goes to the envelope as it comes.
void CVoice::SetLoopEnvTime(int envelope, int point, float milliseconds) noexcept
{
    if (envelope >= 0 && envelope < kLoopEnvelopes)
        mLoopEnvelopes[envelope].SetTime(point, milliseconds);
}

void CVoice::UpdateOscTuning(int osc, bool wavetable) noexcept
{
    Tuning* t = MutableTuning(osc, wavetable);
    if (t == nullptr)
        return;
    t->mFrequency = OscFrequency(osc, wavetable);
    if (wavetable)
    {
        mWavetables[osc].SetBaseFrequency(t->mFrequency);
        // Without this return a wavetable number 0-3 would also retune the analog oscillator of
        // the same number.
        return;
    }
    mAnalog[osc].SetBaseFrequency(t->mFrequency, true);
    // The footage alone picks the output rate, so a footage change has to come through here even
    // if the frequency stayed the same.
    mAnalog[osc].SetOutputRateKind(OscTuning::IsLowFrequencyFootage(t->mFootage) ? kControlRate : kAudioRate);
}

float CVoice::OscFrequency(int osc, bool wavetable) const noexcept
{
    const Tuning& t = TuningOf(osc, wavetable);
    const float base = OscTuning::BaseFrequency(t.mFootage, t.mCoarse, t.mFine, mReferenceFrequency);
    // With a base of 440 Hz, voice factor 1.000125, tune factor 1 and own detune 1.005 the result
    // is about 442.255 Hz.
    return base * mDetuneFactor * mTuneFactor * t.mDetune;
}

// A number outside the arrays yields a shared default record, so the reference is valid for any
// argument. The const_cast is harmless as MutableTuning just picks an address.
const CVoice::Tuning& CVoice::TuningOf(int osc, bool wavetable) const noexcept
{
    static const Tuning kNone{};
    const Tuning* t = const_cast<CVoice*>(this)->MutableTuning(osc, wavetable);
    return t != nullptr ? *t : kNone;
}

// The one range check for oscillator numbers: 5 is valid for analog but gives null for wavetable,
// and the setters then do nothing.
CVoice::Tuning* CVoice::MutableTuning(int osc, bool wavetable) noexcept
{
    if (wavetable)
        return osc >= 0 && osc < kWavetableOscillators ? &mWavetableTuning[osc] : nullptr;
    return osc >= 0 && osc < kAnalogOscillators ? &mAnalogTuning[osc] : nullptr;
}
}
