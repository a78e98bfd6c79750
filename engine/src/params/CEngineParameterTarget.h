/*
 * Declares the IParameterTarget implementation that acts on a real synth engine. A caller works
 * through the interface with values that are mostly in engine units already, such as Hz,
 * milliseconds and ratios, and each override passes them to the one engine bound at construction.
 * The object keeps no parameter values of its own, so a current setting has to be read from the
 * engine, and two targets bound to the same engine would overwrite each other's settings.
 */
#pragma once

#include "engine/src/params/IParameterTarget.h"

namespace Velmora::Processor
{
// A declaration is enough here because the class holds just a reference; the member bodies in the
// .cpp need the full type.
class CSynthEngine;

// The parameter dispatch's target in a processor: applies converted values to the engine, its
// setter, its voices, its global modules, its performance state and its effects.
class CEngineParameterTarget final : public IParameterTarget
{
  public:
    // Only binds the reference and sends nothing to the engine, so the engine keeps its settings
    // until the first call. The engine must outlive this object.
    explicit CEngineParameterTarget(CSynthEngine &engine) noexcept : mEngine(engine) {}

    void SetOscWidth(int osc, bool wavetable, float value) noexcept override;
    void SetOscCoarse(int osc, bool wavetable, float position) noexcept override;
    void SetOscFine(int osc, bool wavetable, float ratio) noexcept override;
    void SetOscWaves(int osc, bool saw, bool square, bool triangle) noexcept override;
    void SetOscSync(bool on) noexcept override;
    void SetKeyToOscB(bool on) noexcept override;
    void SetOscBFootage(int footage) noexcept override;
    void SetCutoff(int filter, float hz) noexcept override;
    void SetResonance(int filter, float resonance) noexcept override;
    void SetFilterEnvAmount(float amount) noexcept override;
    void SetKeyTracking(float amount) noexcept override;
    void SetVsFilterModel(int model) noexcept override;
    void SetAttack(int envelope, float ms) noexcept override;
    void SetDecay(int envelope, float ms) noexcept override;
    void SetSustain(int envelope, float level) noexcept override;
    void SetRelease(int envelope, float ms) noexcept override;
    void SetReleaseSwitch(bool on) noexcept override;
    void SetLegacyPedal(bool on) noexcept override;
    void SetHold(bool on) noexcept override;
    // envelope counts the loop envelopes, not the ADSR envelopes that SetDecay addresses, so the
    // same number means a different envelope in the two calls.
    void SetLoopLevel(int envelope, int point, float level) noexcept override;
    void SetLoopTime(int envelope, int point, float ms) noexcept override;
    void SetLoopMode(int envelope, float step) noexcept override;
    void SetLoopRepeat(int envelope, float step) noexcept override;
    void SetVsFilterEnvAmount(float amount) noexcept override;
    void SetVsAmpEnvAmount(float amount) noexcept override;
    void SetPad(float x, float y) noexcept override;
    void SetMixerEnvPoint(int point, float x, float y) noexcept override;
    void SetMixerEnvTime(int segment, float ms) noexcept override;
    void SetMixerEnvOn(bool on) noexcept override;
    void SetMixerEnvLoopMode(int mode) noexcept override;
    void SetMixerEnvLoopRepeat(int repeat) noexcept override;
    void SetOscALevel(float level) noexcept override;
    void SetOscBLevel(float level) noexcept override;
    void SetNoiseLevel(float level) noexcept override;
    // The one override that takes a voice index from its caller.
    void SetPan(int voice, float pan) noexcept override;
    void SetLfoRate(int lfo, float hz, float division) noexcept override;
    void SetLfoSync(int lfo, bool on, float tempo) noexcept override;
    void SetLfoWaves(int lfo, bool saw, bool rising, bool square, bool triangle, bool random) noexcept override;
    void SetVsLfoWave(int lfo, float step) noexcept override;
    void SetLfoAmplitude(int lfo, float amplitude) noexcept override;
    void SetWheelAmounts(float mix, float wheel) noexcept override;
    void SetWheelMod(bool pitchA, bool pitchB, bool widthA, bool widthB, bool cutoff, float mix,
                     float wheel) noexcept override;
    void SetPolyMod(bool pitchA, bool widthA, bool cutoff, float envelopeAmount, float oscBAmount) noexcept override;
    void SetPitchBendRange(float semitones) noexcept override;
    void ApplyMatrixLine(int line, std::int32_t mask, float amount) noexcept override;
    void SetSynthMode(int mode) noexcept override;
    void SetAudioSources(int code1, int code2, int code3, int code4, bool mixerToFilter0,
                         bool mixerToFilter1) noexcept override;
    void SetNoiseOnFilters(bool toFilter0, bool toFilter1) noexcept override;
    void SetFilterSeries(bool on) noexcept override;
    void SetDetune(float amount) noexcept override;
    // Retunes both oscillator banks and the filters in one call.
    void SetTuneFactor(float factor) noexcept override;
    void SetPitchWheel(float position) noexcept override;
    void SetModulationWheel(float value) noexcept override;
    void SetAftertouch(float value) noexcept override;
    void SetPortamentoTime(float ms) noexcept override;
    void SetPortamentoMode(int mode) noexcept override;
    void SetLegato(bool on) noexcept override;
    // This call, SetPlayMode and SetVoiceCount each make the engine reassign its voices, so
    // changing all three settings causes three reassignments.
    void SetUnison(bool on) noexcept override;
    void SetPlayMode(int mode) noexcept override;
    void SetVoiceCount(int voices) noexcept override;
    void SetChorus(float typeValue, float mix, float depth, float rateHz) noexcept override;
    void SetChorusOn(bool on) noexcept override;
    // line is 0 or 1, here and in SetDelayTime; another value is ignored.
    void SetDelayFeedback(int line, float feedback) noexcept override;
    void SetDelayMix(float mix) noexcept override;
    void SetDelayTime(int line, float ms) noexcept override;
    void SetDelayOn(bool on) noexcept override;
    void SetReferenceTone(bool on) noexcept override;
    void SetMasterGain(float gain) noexcept override;
    void AllNotesOff() noexcept override;
    void ResetEngine() noexcept override;

  private:
    // The body is in the .cpp, so callers must stay in that file for the template to be
    // instantiated.
    template <typename Fn> void ForEachVoice(Fn &&apply) noexcept;

    // Not owned. A reference cannot be rebound, so the object stays with one engine for life and
    // has no implicit copy assignment.
    CSynthEngine &mEngine;
};
} // namespace Velmora::Processor
