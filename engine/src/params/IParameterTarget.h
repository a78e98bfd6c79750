#pragma once

#include <cstdint>

namespace Velmora::Processor
{
// What the parameter dispatch drives: the engine, its setter and its voices, handed values that
// are already converted to engine units (milliseconds, hertz, route amounts, switches, step
// indices). The dispatch decides what to send; the target only applies it, so the conversions
// can be checked on their own and the engine is reached through one seam.
//
// "Every voice" operations apply to voices 0-31 in turn. Oscillator numbers are 0 (A) and 1 (B)
// for the analog oscillators and 0-3 for the wavetable oscillators; ADSR envelope 0 is the
// amplifier's, 1 the filter's; loop envelope 0 is the second instrument's filter envelope, 1 its
// amplifier envelope.
class IParameterTarget
{
public:
    // Oscillators.
    virtual void SetOscWidth(int osc, bool wavetable, float value) noexcept = 0;
    virtual void SetOscCoarse(int osc, bool wavetable, float position) noexcept = 0;
    virtual void SetOscFine(int osc, bool wavetable, float ratio) noexcept = 0;
    virtual void SetOscWaves(int osc, bool saw, bool square, bool triangle) noexcept = 0;
    virtual void SetOscSync(bool on) noexcept = 0;
    // Key pitch to oscillator B's pitch, amount 48.
    virtual void SetKeyToOscB(bool on) noexcept = 0;
    virtual void SetOscBFootage(int footage) noexcept = 0;

    // Filters 0 (first instrument) and 1 (second).
    virtual void SetCutoff(int filter, float hz) noexcept = 0;
    virtual void SetResonance(int filter, float resonance) noexcept = 0;
    virtual void SetFilterEnvAmount(float amount) noexcept = 0;
    // Key pitch to filter 0's cutoff with this amount; 0 removes the route.
    virtual void SetKeyTracking(float amount) noexcept = 0;
    virtual void SetVsFilterModel(int model) noexcept = 0;

    // ADSR envelopes.
    virtual void SetAttack(int envelope, float ms) noexcept = 0;
    virtual void SetDecay(int envelope, float ms) noexcept = 0;
    virtual void SetSustain(int envelope, float level) noexcept = 0;
    virtual void SetRelease(int envelope, float ms) noexcept = 0;
    virtual void SetReleaseSwitch(bool on) noexcept = 0;
    virtual void SetLegacyPedal(bool on) noexcept = 0;
    virtual void SetHold(bool on) noexcept = 0;

    // Loop envelopes: levels of points 0-4, times of points 1-4 and 5 for 4A.
    virtual void SetLoopLevel(int envelope, int point, float level) noexcept = 0;
    virtual void SetLoopTime(int envelope, int point, float ms) noexcept = 0;
    virtual void SetLoopMode(int envelope, float step) noexcept = 0;
    virtual void SetLoopRepeat(int envelope, float step) noexcept = 0;
    virtual void SetVsFilterEnvAmount(float amount) noexcept = 0;
    virtual void SetVsAmpEnvAmount(float amount) noexcept = 0;

    // Vector mixer and its path envelope.
    virtual void SetPad(float x, float y) noexcept = 0;
    virtual void SetMixerEnvPoint(int point, float x, float y) noexcept = 0;
    virtual void SetMixerEnvTime(int segment, float ms) noexcept = 0;
    virtual void SetMixerEnvOn(bool on) noexcept = 0;
    virtual void SetMixerEnvLoopMode(int mode) noexcept = 0;
    virtual void SetMixerEnvLoopRepeat(int repeat) noexcept = 0;
    virtual void SetOscALevel(float level) noexcept = 0;
    virtual void SetOscBLevel(float level) noexcept = 0;
    virtual void SetNoiseLevel(float level) noexcept = 0;
    // Voice 0-31, or -1 for every voice.
    virtual void SetPan(int voice, float pan) noexcept = 0;

    // Global LFOs 0-2.
    virtual void SetLfoRate(int lfo, float hz, float division) noexcept = 0;
    virtual void SetLfoSync(int lfo, bool on, float tempo) noexcept = 0;
    virtual void SetLfoWaves(int lfo, bool saw, bool rising, bool square, bool triangle, bool random) noexcept = 0;
    virtual void SetVsLfoWave(int lfo, float step) noexcept = 0;
    virtual void SetLfoAmplitude(int lfo, float amplitude) noexcept = 0;

    // Modulation routes.
    virtual void SetWheelAmounts(float mix, float wheel) noexcept = 0;
    virtual void SetWheelMod(bool pitchA, bool pitchB, bool widthA, bool widthB, bool cutoff, float mix,
                             float wheel) noexcept = 0;
    virtual void SetPolyMod(bool pitchA, bool widthA, bool cutoff, float envelopeAmount, float oscBAmount) noexcept = 0;
    virtual void SetPitchBendRange(float semitones) noexcept = 0;
    // Matrix line 0-10 of every voice, kept by the setter.
    virtual void ApplyMatrixLine(int line, std::int32_t mask, float amount) noexcept = 0;

    // Synth mode and the audio routes of the second instrument.
    virtual void SetSynthMode(int mode) noexcept = 0;
    virtual void SetAudioSources(int code1, int code2, int code3, int code4, bool mixerToFilter0,
                                 bool mixerToFilter1) noexcept = 0;
    virtual void SetNoiseOnFilters(bool toFilter0, bool toFilter1) noexcept = 0;
    virtual void SetFilterSeries(bool on) noexcept = 0;

    // Voices.
    virtual void SetDetune(float amount) noexcept = 0;
    virtual void SetTuneFactor(float factor) noexcept = 0;

    // Performance: the pitch wheel as its position 0 .. 1 (centre 0.5).
    virtual void SetPitchWheel(float position) noexcept = 0;
    virtual void SetModulationWheel(float value) noexcept = 0;
    virtual void SetAftertouch(float value) noexcept = 0;
    virtual void SetPortamentoTime(float ms) noexcept = 0;
    virtual void SetPortamentoMode(int mode) noexcept = 0;
    virtual void SetLegato(bool on) noexcept = 0;
    virtual void SetUnison(bool on) noexcept = 0;
    virtual void SetPlayMode(int mode) noexcept = 0;
    virtual void SetVoiceCount(int voices) noexcept = 0;

    // Effects and output.
    virtual void SetChorus(float typeValue, float mix, float depth, float rateHz) noexcept = 0;
    virtual void SetChorusOn(bool on) noexcept = 0;
    // Delay lines 0 (left) and 1 (right).
    virtual void SetDelayFeedback(int line, float feedback) noexcept = 0;
    virtual void SetDelayMix(float mix) noexcept = 0;
    virtual void SetDelayTime(int line, float ms) noexcept = 0;
    // On also clears both lines.
    virtual void SetDelayOn(bool on) noexcept = 0;
    virtual void SetReferenceTone(bool on) noexcept = 0;
    virtual void SetMasterGain(float gain) noexcept = 0;

    virtual void AllNotesOff() noexcept = 0;
    virtual void ResetEngine() noexcept = 0;

protected:
    ~IParameterTarget() = default;
};
}
