/*
 * Gives the routing ids of a voice their meaning: every bound output or input id gets a port
 * object that turns the routing table's generic calls into calls on one module. Modules that
 * expose a list or a source pointer are bound to it directly; the others go through the operation
 * tables below, which supply connect, disconnect, amount, count and entry functions. Bind runs
 * from the voice's constructor, when the modules exist but have not been initialised. The ports
 * are members, so the addresses handed to the table last as long as the voice.
 */
#include "engine/src/voice/CVoicePorts.h"

#include "engine/src/routing/ModuleOutputOps.h"
#include "engine/src/routing/RoutingIds.h"
#include "engine/src/voice/CVoice.h"

namespace Velmora::Processor
{
namespace
{
// Presents a lone connection as a list of at most one entry. The module does not hand back the
// route's source id, so the entry carries -1, the value of SourceId::kNone. Any index but 0, or a
// missing source, gives an empty entry.
RouteEntry SingleEntry(const OutputSlot* source, int index, float amount = 0.0f) noexcept
{
    return index == 0 && source != nullptr ? RouteEntry{source, -1, amount} : RouteEntry{};
}

// Reads entry index of a module's list, or an empty entry when the index is outside it. The amount
// is returned as the list holds it, without undoing any scaling done when it was set.
template <typename List>
RouteEntry ListEntry(const List& list, int index) noexcept
{
    if (index < 0 || index >= list.Count())
        return {};
    return {list[index].mSource, list[index].mSourceId, list[index].mAmount};
}

// Wavetable pitch lists: the first entry of a route takes the amount; wave lists store half.
constexpr InputOps<COscTable> kWavetablePitch = {
    [](COscTable& m, int, const OutputSlot* source, std::int32_t id) noexcept { m.ConnectPitchInput(source, id); },
    [](COscTable& m, int, std::int32_t id) noexcept { m.RemovePitchInput(id); },
    [](COscTable& m, int, std::int32_t id, float amount) noexcept { m.SetPitchInputAmount(id, amount); },
    [](COscTable& m, int) noexcept { return m.PitchInputs().Count(); },
    [](COscTable& m, int, int index) noexcept { return ListEntry(m.PitchInputs(), index); },
};

// Same shape as the pitch table, but on the wave-position list, so a route can feed both inputs of
// one oscillator and be removed from each separately.
constexpr InputOps<COscTable> kWavetablePosition = {
    [](COscTable& m, int, const OutputSlot* source, std::int32_t id) noexcept { m.ConnectWaveInput(source, id); },
    [](COscTable& m, int, std::int32_t id) noexcept { m.RemoveWaveInput(id); },
    [](COscTable& m, int, std::int32_t id, float amount) noexcept { m.SetWaveInputAmount(id, amount); },
    [](COscTable& m, int) noexcept { return m.WaveInputs().Count(); },
    [](COscTable& m, int, int index) noexcept { return ListEntry(m.WaveInputs(), index); },
};

// A gate is a single connection: the source id is ignored, so a disconnect under any id drops it.
// The null entry stands for the amount operation, as a gate has no amount.
constexpr InputOps<CEnvelopeLoop> kLoopGate = {
    [](CEnvelopeLoop& m, int, const OutputSlot* source, std::int32_t) noexcept { m.ConnectGate(source); },
    [](CEnvelopeLoop& m, int, std::int32_t) noexcept { m.DisconnectGate(); },
    nullptr,
    [](CEnvelopeLoop& m, int) noexcept { return m.GateSource() != nullptr ? 1 : 0; },
    [](CEnvelopeLoop& m, int, int index) noexcept { return SingleEntry(m.GateSource(), index); },
};

// Modulation is a list keyed by source id, so several routes can coexist here and each is removed
// or scaled by its own id.
constexpr InputOps<CEnvelopeLoop> kLoopModulation = {
    [](CEnvelopeLoop& m, int, const OutputSlot* source, std::int32_t id) noexcept { m.ConnectModulation(source, id); },
    [](CEnvelopeLoop& m, int, std::int32_t id) noexcept { m.RemoveModulation(id); },
    [](CEnvelopeLoop& m, int, std::int32_t id, float amount) noexcept { m.SetModulationAmount(id, amount); },
    [](CEnvelopeLoop& m, int) noexcept { return m.Modulation().Count(); },
    [](CEnvelopeLoop& m, int, int index) noexcept { return ListEntry(m.Modulation(), index); },
};

// The panner clears its input gain when its input goes; it applies no gain of its own.
constexpr InputOps<CPanoramic> kPannerInput = {
    [](CPanoramic& m, int, const OutputSlot* source, std::int32_t) noexcept { m.ConnectInput(source); },
    [](CPanoramic& m, int, std::int32_t) noexcept { m.DisconnectInput(); },
    [](CPanoramic& m, int, std::int32_t, float gain) noexcept { m.SetInputGain(gain); },
    [](CPanoramic& m, int) noexcept { return m.InputSource() != nullptr ? 1 : 0; },
    [](CPanoramic& m, int, int index) noexcept { return SingleEntry(m.InputSource(), index, m.InputGain()); },
};

// Mixer sources 1-4 count their connections; the amount is the source gain.
constexpr InputOps<CMixerVS> kMixerSource = {
    [](CMixerVS& m, int source, const OutputSlot* slot, std::int32_t) noexcept { m.ConnectSource(source, slot); },
    [](CMixerVS& m, int source, std::int32_t) noexcept { m.DisconnectSource(source); },
    [](CMixerVS& m, int source, std::int32_t, float gain) noexcept { m.SetSourceGain(source, gain); },
    [](CMixerVS& m, int source) noexcept { return m.Source(source).mSource != nullptr ? 1 : 0; },
    [](CMixerVS& m, int source, int index) noexcept {
        // The channel number given at binding arrives here as source, so one table serves all the
        // mixer's sources.
        return SingleEntry(m.Source(source).mSource, index, m.Source(source).mGain);
    },
};

// Follows the loop envelope gate: one source, no id and no amount.
constexpr InputOps<CMixerVS> kMixerGate = {
    [](CMixerVS& m, int, const OutputSlot* source, std::int32_t) noexcept { m.ConnectGate(source); },
    [](CMixerVS& m, int, std::int32_t) noexcept { m.DisconnectGate(); },
    nullptr,
    [](CMixerVS& m, int) noexcept { return m.GateSource() != nullptr ? 1 : 0; },
    [](CMixerVS& m, int, int index) noexcept { return SingleEntry(m.GateSource(), index); },
};
}

// Walks through the modules and enters each port under its id. A port must be bound to its module
// before a route uses it, and an id not entered here does nothing in this table. Input ids 119-123
// are absent because the engine core handles them.
void CVoicePorts::Bind(CVoice& voice) noexcept
{
    CRoutingTable& table = voice.Routing();

    // Analog oscillators: A (0-5), B (6-11, ModOut 12), then 2-8 with six outputs each from 13.
    for (int k = 0; k < kAnalogOscillators; ++k)
    {
        // Every channel gets a port, including those without an id, so the port array is fully
        // bound.
        for (int c = 0; c < COscAnalog::kChannelCount; ++c)
            mAnalogOutputs[k][c].Bind(voice.Analog(k), c, OutputOpsFor::kNumbered<COscAnalog>);
        // Oscillator 2 starts at 13, oscillator 3 at 19 and oscillator 8 at 49; its last output is
        // 54, right below the first wavetable output at 55.
        const int first = k == 0 ? OutputId::kOscASine
                        : k == 1 ? OutputId::kOscBSine
                                 : OutputId::kOscExtraFirst + OutputId::kOscOutputsEach * (k - 2);
        // Six ids per oscillator is the limit: a seventh for oscillator 2 would be 19, which
        // already belongs to oscillator 3.
        for (int c = 0; c < OutputId::kOscOutputsEach; ++c)
            table.BindOutput(first + c, &mAnalogOutputs[k][c]);
    }
    // B's modulation output takes id 12, the gap between B's six outputs and the block that starts
    // at 13.
    table.BindOutput(OutputId::kOscBMod, &mAnalogOutputs[1][COscAnalog::kModOut]);

    // Pitch and level lists: the first entry of a route takes the amount; widths store half.
    constexpr int kPitchInputs[3] = {InputId::kOscAPitch, InputId::kOscBPitch, InputId::kOsc2Pitch};
    // Both input arrays are indexed by the oscillator number, so their order must match
    // voice.Analog(k).
    constexpr int kWidthInputs[3] = {InputId::kOscAWidth, InputId::kOscBWidth, InputId::kOsc2Width};
    // Analog oscillators 0-2 have routable pitch and width; the later ones get outputs but no
    // inputs.
    for (int k = 0; k < 3; ++k)
    {
        COscAnalog& osc = voice.Analog(k);
        // The second argument is the rule for setting an amount when several entries share a
        // source id. Pitch and width need different rules, so they should not be swapped.
        mOscPitch[k].Bind(osc.PitchInputs(), &AmountRule::FirstMatch<COscAnalog::PitchList>);
        mOscWidth[k].Bind(osc.WidthInputs(), &AmountRule::EveryMatchHalved<COscAnalog::WidthList>);
        table.BindInput(kPitchInputs[k], &mOscPitch[k]);
        table.BindInput(kWidthInputs[k], &mOscWidth[k]);
    }
    constexpr int kSyncInputs[2] = {InputId::kOscASync, InputId::kOscBSync};
    constexpr int kLevelInputs[2] = {InputId::kOscALevel, InputId::kOscBLevel};
    // Sync and level ids exist for A and B only, hence the shorter loop.
    for (int k = 0; k < 2; ++k)
    {
        COscAnalog& osc = voice.Analog(k);
        // Sync is a single source rather than a list, so the port is bound to the source pointer
        // itself and takes no amount rule.
        mOscSync[k].Bind(osc.SyncSource().mSource);
        mOscLevel[k].Bind(osc.LevelInputs(), &AmountRule::FirstMatch<COscAnalog::LevelList>);
        table.BindInput(kSyncInputs[k], &mOscSync[k]);
        table.BindInput(kLevelInputs[k], &mOscLevel[k]);
    }

    // Wavetable oscillators 0-3: outputs 55-58, pitch lists 29 + 2k, wave-position lists 30 + 2k.
    for (int k = 0; k < kWavetableOscillators; ++k)
    {
        COscTable& osc = voice.Wavetable(k);
        // This oscillator wants the pool with every acquire and release, which the kWithPool
        // operations pass on.
        mWavetableOutputs[k].Bind(osc, 0, OutputOpsFor::kWithPool<COscTable>);
        table.BindOutput(OutputId::kWave0 + k, &mWavetableOutputs[k]);
        mWavetablePitch[k].Bind(osc, 0, kWavetablePitch);
        mWavetablePosition[k].Bind(osc, 0, kWavetablePosition);
        // Pitch and position ids alternate, which is why the step is 2. Oscillator 3 gets 35 and
        // 36, just below filter 0's input at 37.
        table.BindInput(InputId::kWavePitch0 + 2 * k, &mWavetablePitch[k]);
        table.BindInput(InputId::kWavePosition0 + 2 * k, &mWavetablePosition[k]);
    }

    // Filters 0 and 1: audio inputs whose amount is the target gain, cutoff and resonance lists.
    constexpr int kFilterOutputIds[2] = {OutputId::kFilter0, OutputId::kFilter1};
    // One row per filter, with the columns in the order audio input, cutoff, resonance that the
    // BindInput calls below rely on.
    constexpr int kFilterInputIds[2][3] = {
        {InputId::kFilter0Input, InputId::kFilter0Cutoff, InputId::kFilter0Resonance},
        {InputId::kFilter1Input, InputId::kFilter1Cutoff, InputId::kFilter1Resonance},
    };
    // Covers two of the voice's three filters; filter 2 has no ids of its own.
    for (int k = 0; k < 2; ++k)
    {
        CFilter& filter = voice.Filter(k);
        mFilterOutputs[k].Bind(filter, 0, OutputOpsFor::kSingle<CFilter>);
        table.BindOutput(kFilterOutputIds[k], &mFilterOutputs[k]);
        mFilterInput[k].Bind(filter.Inputs());
        mFilterCutoff[k].Bind(filter.CutoffModulation());
        mFilterResonance[k].Bind(filter.ResonanceModulation());
        // The table keeps the port's address, so each port is bound to its filter first and
        // entered afterwards.
        table.BindInput(kFilterInputIds[k][0], &mFilterInput[k]);
        table.BindInput(kFilterInputIds[k][1], &mFilterCutoff[k]);
        table.BindInput(kFilterInputIds[k][2], &mFilterResonance[k]);
    }

    // ADSR envelopes: outputs 62-67; envelopes 0 and 1 have a gate and four lists without amounts.
    for (int k = 0; k < CVoice::kAdsrEnvelopes; ++k)
    {
        mAdsrOutputs[k].Bind(voice.Adsr(k), 0, OutputOpsFor::kSingle<CEnvelopeADSR>);
        // All six envelopes can be read as sources, while gates and modulation follow for the
        // first two.
        table.BindOutput(OutputId::kAdsr0 + k, &mAdsrOutputs[k]);
    }
    constexpr int kAdsrGates[2] = {InputId::kAdsr0Gate, InputId::kAdsr1Gate};
    constexpr int kAdsrLists[2] = {InputId::kAdsr0Mod, InputId::kAdsr1Mod};
    for (int k = 0; k < 2; ++k)
    {
        CEnvelopeADSR& env = voice.Adsr(k);
        // The gate port works on the envelope's source pointer, so connecting a gate replaces a
        // pointer instead of adding to a list.
        mAdsrGate[k].Bind(env.GateInput().mSource);
        table.BindInput(kAdsrGates[k], &mAdsrGate[k]);
        for (int l = 0; l < CEnvelopeADSR::kModulationInputCount; ++l)
        {
            // The loop number doubles as the ModulationInput value, so the order of that enum
            // fixes the ids. Envelope 0 uses 47-50 and envelope 1 uses 52-55; a fifth list on
            // envelope 0 would land on 51, the gate of envelope 1.
            mAdsrModulation[k][l].Bind(env.ModulationList(static_cast<CEnvelopeADSR::ModulationInput>(l)), nullptr);
            table.BindInput(kAdsrLists[k] + l, &mAdsrModulation[k][l]);
        }
    }

    // Loop envelopes 0 and 1.
    constexpr int kLoopOutputIds[2] = {OutputId::kLoopEnv0, OutputId::kLoopEnv1};
    constexpr int kLoopGates[2] = {InputId::kLoopEnv0Gate, InputId::kLoopEnv1Gate};
    constexpr int kLoopLists[2] = {InputId::kLoopEnv0Mod, InputId::kLoopEnv1Mod};
    for (int k = 0; k < 2; ++k)
    {
        CEnvelopeLoop& env = voice.LoopEnvelope(k);
        mLoopOutputs[k].Bind(env, 0, OutputOpsFor::kWithPool<CEnvelopeLoop>);
        table.BindOutput(kLoopOutputIds[k], &mLoopOutputs[k]);
        // Gate and modulation go through the envelope's own connect and remove methods, unlike the
        // ADSR ports, which work on the envelope's members directly.
        mLoopGate[k].Bind(env, 0, kLoopGate);
        mLoopModulation[k].Bind(env, 0, kLoopModulation);
        table.BindInput(kLoopGates[k], &mLoopGate[k]);
        table.BindInput(kLoopLists[k], &mLoopModulation[k]);
    }

    // Amplifiers: input 1 with its gain and the gain list (their input 2 is never routed).
    constexpr int kAmpOutputIds[2] = {OutputId::kAmp0, OutputId::kAmp1};
    constexpr int kAmpInputs[2] = {InputId::kAmp0Input1, InputId::kAmp1Input1};
    constexpr int kAmpGains[2] = {InputId::kAmp0Gain, InputId::kAmp1Gain};
    for (int k = 0; k < 2; ++k)
    {
        CAmplifier& amp = voice.Amplifier(k);
        mAmplifierOutputs[k].Bind(amp, 0, OutputOpsFor::kSingle<CAmplifier>);
        table.BindOutput(kAmpOutputIds[k], &mAmplifierOutputs[k]);
        // Source and gain are bound together, so the amount of the route into this input becomes
        // the input's gain.
        mAmplifierInput[k].Bind(amp.Input().mSource, amp.Input().mGain);
        // The gain list is separate from the audio input: envelopes and matrix routes that control
        // loudness enter here.
        mAmplifierGain[k].Bind(amp.Gains());
        table.BindInput(kAmpInputs[k], &mAmplifierInput[k]);
        table.BindInput(kAmpGains[k], &mAmplifierGain[k]);
    }

    // Panner: right (74) and left (75) outputs, the audio input and the pan list.
    CPanoramic& panner = voice.Panner();
    // Port 0 is right and port 1 is left, matching the ids 74 and 75. The channel constant picks
    // the panner's side, so port, constant and id must change together.
    mPannerOutputs[0].Bind(panner, CPanoramic::kRightOutput, OutputOpsFor::kNumbered<CPanoramic>);
    mPannerOutputs[1].Bind(panner, CPanoramic::kLeftOutput, OutputOpsFor::kNumbered<CPanoramic>);
    table.BindOutput(OutputId::kPanRight, &mPannerOutputs[0]);
    table.BindOutput(OutputId::kPanLeft, &mPannerOutputs[1]);
    // The audio input uses the panner's methods because disconnecting must also clear its gain;
    // the pan list below has no such side effect and is bound directly.
    mPannerInput.Bind(panner, 0, kPannerInput);
    mPannerModulation.Bind(panner.Pans());
    table.BindInput(InputId::kPanInput, &mPannerInput);
    table.BindInput(InputId::kPanMod, &mPannerModulation);

    // The voice's own noise (no route uses it).
    mNoiseOutput.Bind(voice.Noise(), CNoise::kWhiteOutput, OutputOpsFor::kNumbered<CNoise>);
    table.BindOutput(OutputId::kVoiceNoise, &mNoiseOutput);

    // Vector mixer: output, sources 1-4, the envelope gate and the two pad lists.
    CMixerVS& mixer = voice.Mixer();
    mMixerOutput.Bind(mixer, 0, OutputOpsFor::kWithPool<CMixerVS>);
    table.BindOutput(OutputId::kMixer, &mMixerOutput);
    for (int k = 0; k < CMixerVS::kSources; ++k)
    {
        // The mixer numbers its sources from 1, so k = 0 is source 1 under id 111 and k = 3 is
        // source 4 under id 114.
        mMixerSources[k].Bind(mixer, k + 1, kMixerSource);
        // Input id 111 does not clash with the mixer's output id 111, since inputs and outputs are
        // entered separately. The sources must stay below 115, which is the mixer gate.
        table.BindInput(InputId::kMixerSource1 + k, &mMixerSources[k]);
    }
    mMixerGate.Bind(mixer, 0, kMixerGate);
    table.BindInput(InputId::kMixerGate, &mMixerGate);
    // The diagonal and cross lists are what matrix bits 4 and 5 modulate, both with scale 1.
    mMixerDiagonal.Bind(mixer.DiagonalList());
    mMixerCross.Bind(mixer.CrossList());
    table.BindInput(InputId::kMixerDiagonal, &mMixerDiagonal);
    table.BindInput(InputId::kMixerCross, &mMixerCross);
}
}
