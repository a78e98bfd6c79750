#pragma once

#include "engine/src/amp/CAmplifier.h"
#include "engine/src/amp/CPanoramic.h"
#include "engine/src/core/EngineConstants.h"
#include "engine/src/env/CEnvelopeADSR.h"
#include "engine/src/env/CEnvelopeLoop.h"
#include "engine/src/filter/CFilter.h"
#include "engine/src/lfo/CLfo.h"
#include "engine/src/mixer/CMixerVS.h"
#include "engine/src/noise/CNoise.h"
#include "engine/src/osc/COscAnalog.h"
#include "engine/src/routing/CRoutingTable.h"
#include "engine/src/voice/CVoicePorts.h"
#include "engine/src/wavetable/COscTable.h"

#include <cstdint>

namespace Velmora::Processor
{
class CSynthCore;

// One of the engine's 32 voices: a fixed set of modules, the routing table through which the
// parameter setters wire them, the oscillator tuning, and the per-block render that decides
// whether the voice plays.
//
// Both instruments live in every voice. The first: analog oscillators A and B (0, 1), the global
// noise, filter 0, ADSR 0 (amplifier) and 1 (filter), amplifier 0, mono. The second: the
// wavetable oscillators, the vector mixer, filter 1, loop envelopes 0 (filter) and 1
// (amplifier), amplifier 1 and the panner, stereo. The module counts say how many of each array
// render; the instances beyond them are built and initialised but take no part.
class CVoice
{
public:
    static constexpr int kAnalogOscillators = 9;
    static constexpr int kWavetableOscillators = 4;
    static constexpr int kAdsrEnvelopes = 6;
    static constexpr int kLoopEnvelopes = 2;
    static constexpr int kAmplifiers = 2;
    static constexpr int kVoiceLfos = 2;
    static constexpr int kFilters = 3;
    // The mode every voice gets from its mode set-up.
    static constexpr int kVoiceMode = 4;

    // How many modules of each array the render runs (always the first ones).
    struct ModuleCounts
    {
        int mAdsr = 0;
        int mLoopEnvelopes = 0;
        int mAmplifiers = 0;
        int mWavetables = 0;
        int mAnalog = 0;
        int mVoiceLfos = 0;
        int mFilters = 0;
        int mMixers = 0;
        int mPanners = 0;
    };

    // Footage, coarse and fine ratio of one oscillator, its own detune, and the frequency last
    // given to it.
    struct Tuning
    {
        std::int32_t mFootage = 0;
        float mCoarse = 0.5f;
        float mFine = 1.0f;
        float mDetune = 1.0f;
        float mFrequency = 0.0f;
    };

    CVoice() noexcept;
    CVoice(const CVoice&) = delete;
    CVoice& operator=(const CVoice&) = delete;

    // Stores index, spread and core, initialises the modules with the core's pool, counts 0 and the
    // tuning defaults. core may be null for a voice without an engine (tests); its modules then
    // have no pool and its routing does nothing.
    void Init(int index, float spread, CSynthCore* core) noexcept;
    // Recomputes what the modules derive from the library-wide sample rate.
    void UpdateSampleRate() noexcept;

    // Routing operations. Ids outside the tables, or without a bound module, do nothing.
    // The filters render as one group, each reading its inputs before any writes: a filter fed by
    // another hears that one's previous block. Filter 0 fed by filter 1 (in series) always did;
    // a route from filter 0 into filter 1 would lose its same-block timing, so none is made.
    OutputSlot* AcquireOutput(int outputId) noexcept { return mRouting.AcquireOutput(outputId); }
    void ReleaseOutput(int outputId) noexcept { mRouting.ReleaseOutput(outputId); }
    void ConnectInput(int inputId, const OutputSlot* slot, std::int32_t sourceId) noexcept
    {
        mRouting.ConnectInput(inputId, slot, sourceId);
    }
    void SetInputAmount(int inputId, std::int32_t sourceId, float amount) noexcept
    {
        mRouting.SetInputAmount(inputId, sourceId, amount);
    }
    void DisconnectInput(int inputId, std::int32_t sourceId) noexcept { mRouting.DisconnectInput(inputId, sourceId); }
    CRoutingTable& Routing() noexcept { return mRouting; }
    const CRoutingTable& Routing() const noexcept { return mRouting; }

    // Counts are held to 0 .. the size of each array.
    void SetModuleCounts(const ModuleCounts& counts) noexcept;
    const ModuleCounts& Counts() const noexcept { return mCounts; }

    // Voice mode 4 for the voice and its envelopes; the filters take the first instrument's variant.
    void SetupMode() noexcept;
    int VoiceMode() const noexcept { return mVoiceMode; }

    // One block: envelopes, start and stop words, then the modules of a playing voice.
    void Render() noexcept;
    // Several voices' blocks, the same as calling Render on each in turn (voices never read each
    // other), with their filters rendered as one group and each of their amplifiers likewise. At
    // most kMaxGroup voices.
    static constexpr int kMaxGroup = 32;
    static void RenderGroup(CVoice* const* voices, int count) noexcept;
    bool IsActive() const noexcept { return mActive != 0; }

    // Envelopes: a reset request to active ADSRs, loop envelopes done, oscillator phases restarted.
    void Reset() noexcept;
    // All notes off: envelopes whose gate is on go idle at once, held ones end; releases go on.
    void Kill() noexcept;
    // After a synth-mode change: silent envelopes see a key still down as a new note, so the new
    // mode's instrument takes a held note over.
    void ForgetGatesOfSilentEnvelopes() noexcept;
    void SetHold(bool on) noexcept;

    // Tuning. Oscillator numbers are 0-8 (analog) or 0-3 (wavetable).
    void SetDetune(float amount) noexcept;
    void SetOscCoarse(int osc, bool wavetable, float value) noexcept;
    void SetOscFootage(int osc, bool wavetable, int footage) noexcept;
    void SetOscFine(int osc, bool wavetable, float ratio) noexcept;
    void SetTuneFactor(float factor) noexcept;
    // Time of point 1-4 (5: point 4A) of loop envelope 0 or 1, in ms (at least 1 ms).
    void SetLoopEnvTime(int envelope, int point, float milliseconds) noexcept;
    void UpdateOscTuning(int osc, bool wavetable) noexcept;
    // The frequency the tuning gives an oscillator (base x detune factor x tune factor x own detune).
    float OscFrequency(int osc, bool wavetable) const noexcept;
    const Tuning& TuningOf(int osc, bool wavetable) const noexcept;

    float DetuneFactor() const noexcept { return mDetuneFactor; }
    float TuneFactor() const noexcept { return mTuneFactor; }
    float FilterCutoffFactor() const noexcept { return mFilterCutoffFactor; }
    float Spread() const noexcept { return mSpread; }
    int Index() const noexcept { return mIndex; }
    CSynthCore* Core() const noexcept { return mCore; }

    // The modules, for the parameter setters.
    COscAnalog& Analog(int k) noexcept { return mAnalog[k]; }
    COscTable& Wavetable(int k) noexcept { return mWavetables[k]; }
    CEnvelopeADSR& Adsr(int k) noexcept { return mAdsr[k]; }
    CEnvelopeLoop& LoopEnvelope(int k) noexcept { return mLoopEnvelopes[k]; }
    CAmplifier& Amplifier(int k) noexcept { return mAmplifiers[k]; }
    CFilter& Filter(int k) noexcept { return mFilters[k]; }
    CLfo& VoiceLfo(int k) noexcept { return mVoiceLfos[k]; }
    CNoise& Noise() noexcept { return mNoise; }
    CMixerVS& Mixer() noexcept { return mMixer; }
    CPanoramic& Panner() noexcept { return mPanner; }
    const CEnvelopeADSR& Adsr(int k) const noexcept { return mAdsr[k]; }
    const CEnvelopeLoop& LoopEnvelope(int k) const noexcept { return mLoopEnvelopes[k]; }

private:
    bool ProcessEnvelopes() noexcept;
    void Start() noexcept;
    void Stop() noexcept;
    // The steps of Render: envelopes, start, stop and voice LFOs (true when the voice plays),
    // the modules before the filters, the filters, the modules after them.
    bool BeginBlock() noexcept;
    void RenderSources() noexcept;
    int CollectFilters(CFilter** group) noexcept;
    void RenderOutputs() noexcept;
    Tuning* MutableTuning(int osc, bool wavetable) noexcept;

    std::int32_t mActive = 0;
    CSynthCore* mCore = nullptr;
    CEnvelopeADSR mAdsr[kAdsrEnvelopes];
    CEnvelopeLoop mLoopEnvelopes[kLoopEnvelopes];
    CAmplifier mAmplifiers[kAmplifiers];
    COscTable mWavetables[kWavetableOscillators];
    COscAnalog mAnalog[kAnalogOscillators];
    CLfo mVoiceLfos[kVoiceLfos];
    CFilter mFilters[kFilters];
    CNoise mNoise;
    CMixerVS mMixer;
    CPanoramic mPanner;
    ModuleCounts mCounts;
    CRoutingTable mRouting;
    CVoicePorts mPorts;
    // The gain block the amplifiers work in.
    alignas(16) float mScratch[kBlockFrames] = {};

    Tuning mAnalogTuning[kAnalogOscillators];
    Tuning mWavetableTuning[kWavetableOscillators];
    float mDetuneFactor = 1.0f;
    float mTuneFactor = 1.0f;
    float mFilterCutoffFactor = 1.0f;
    float mReferenceFrequency = 0.0f;
    float mSpread = 0.0f;
    std::int32_t mIndex = 0;
    std::int32_t mVoiceMode = 0;
};
}
