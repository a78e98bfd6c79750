/*
 * Carries parameter values to the place in the engine that holds them. A call takes one of three
 * routes: it is forwarded to the engine's setter, applied to the voices in a loop over
 * kVoiceCount, or sent to a single object such as a global LFO, the performance state, a delay or
 * the master gain. Unison, play mode and voice count are written straight into engine fields
 * before the voices are reassigned. Where this code checks an index, a bad one is dropped
 * silently; elsewhere the index is passed on as it came.
 */
#include "engine/src/params/CEngineParameterTarget.h"

#include "engine/src/engine/CSynthCore.h"
#include "engine/src/engine/CSynthEngine.h"
#include "engine/src/engine/CSynthSetter.h"
#include "engine/src/routing/RoutingIds.h"
#include "engine/src/voice/CVoice.h"

namespace Velmora::Processor
{
namespace
{
// Passed to the setter in place of a voice index. Its position differs between calls: it leads for
// the wheel and VS envelope amounts, but follows the value for the levels, the synth mode and the
// noise routing.
constexpr int kEveryVoice = -1;
// Upper limit for SetVoiceCount; the voice loops run to kVoiceCount instead.
constexpr int kMaxVoices = 32;
// The one filter per voice that SetVsFilterModel changes; it leaves the others alone.
constexpr int kFilterOfSecondInstrument = 1;

// The pitch lists that the pitch wheel feeds: oscillators A and B, then the four wavetable
// oscillators.
constexpr int kBendInputs[] = {InputId::kOscAPitch,         InputId::kOscBPitch,         InputId::kWavePitch0,
                               InputId::kWavePitch0 + 2,    InputId::kWavePitch0 + 4,    InputId::kWavePitch0 + 6};

// Guards the calls that index GlobalLfo directly. SetLfoWaves and SetVsLfoWave do not use it and
// hand their index to the setter.
bool ValidGlobalLfo(int lfo) noexcept
{
    return lfo >= 0 && lfo < CSynthCore::kGlobalLfos;
}
}

// Runs apply once per voice in index order and finishes before returning, which is why the callers
// can capture their arguments by reference. It covers all kVoiceCount voices whatever number
// SetVoiceCount has chosen, so voices outside that number receive the new values too.
template <typename Fn>
void CEngineParameterTarget::ForEachVoice(Fn&& apply) noexcept
{
    for (int v = 0; v < kVoiceCount; ++v)
        apply(mEngine.Core().Voice(v), v);
}

void CEngineParameterTarget::SetOscWidth(int osc, bool wavetable, float value) noexcept
{
    // The setter takes the oscillator bank as a number: 1 for wavetable, 0 for analog.
    mEngine.Setter().SetOscWidth(osc, wavetable ? 1 : 0, value);
}

// osc counts within the bank that wavetable selects, so index 0 with true and index 0 with false
// are two different oscillators.
void CEngineParameterTarget::SetOscCoarse(int osc, bool wavetable, float position) noexcept
{
    ForEachVoice([&](CVoice& voice, int) { voice.SetOscCoarse(osc, wavetable, position); });
}

void CEngineParameterTarget::SetOscFine(int osc, bool wavetable, float ratio) noexcept
{
    ForEachVoice([&](CVoice& voice, int) { voice.SetOscFine(osc, wavetable, ratio); });
}

void CEngineParameterTarget::SetOscWaves(int osc, bool saw, bool square, bool triangle) noexcept
{
    mEngine.Setter().SetOscWaves(osc, saw, square, triangle);
}

void CEngineParameterTarget::SetOscSync(bool on) noexcept
{
    mEngine.Setter().SetOscSync(on);
}

void CEngineParameterTarget::SetKeyToOscB(bool on) noexcept
{
    mEngine.Setter().SetKeyToOscB(on);
}

void CEngineParameterTarget::SetOscBFootage(int footage) noexcept
{
    // The fixed 1 and false select the second analog oscillator; the wavetable bank is not
    // touched.
    ForEachVoice([&](CVoice& voice, int) { voice.SetOscFootage(1, false, footage); });
}

void CEngineParameterTarget::SetCutoff(int filter, float hz) noexcept
{
    mEngine.Setter().SetCutoff(filter, hz);
}

void CEngineParameterTarget::SetResonance(int filter, float resonance) noexcept
{
    mEngine.Setter().SetResonance(filter, resonance);
}

void CEngineParameterTarget::SetFilterEnvAmount(float amount) noexcept
{
    mEngine.Setter().SetFilterEnvAmount(amount);
}

void CEngineParameterTarget::SetKeyTracking(float amount) noexcept
{
    mEngine.Setter().SetKeyTracking(amount);
}

void CEngineParameterTarget::SetVsFilterModel(int model) noexcept
{
    ForEachVoice([&](CVoice& voice, int) { voice.Filter(kFilterOfSecondInstrument).SetModel(model); });
}

void CEngineParameterTarget::SetAttack(int envelope, float ms) noexcept
{
    mEngine.Setter().SetAttack(envelope, ms);
}

void CEngineParameterTarget::SetDecay(int envelope, float ms) noexcept
{
    // Unlike attack, sustain and release, decay goes to the voices' envelopes directly, so the
    // index is checked here: 0 and 1 pass, while -1 or 2 changes nothing.
    if (envelope >= 0 && envelope < 2)
        ForEachVoice([&](CVoice& voice, int) { voice.Adsr(envelope).SetDecayTime(ms); });
}

void CEngineParameterTarget::SetSustain(int envelope, float level) noexcept
{
    mEngine.Setter().SetSustain(envelope, level);
}

void CEngineParameterTarget::SetRelease(int envelope, float ms) noexcept
{
    mEngine.Setter().SetRelease(envelope, ms);
}

void CEngineParameterTarget::SetReleaseSwitch(bool on) noexcept
{
    // The switch comes without an envelope index, so the inner loop gives it to each ADSR envelope
    // of the voice.
    ForEachVoice([&](CVoice& voice, int) {
        for (int k = 0; k < CVoice::kAdsrEnvelopes; ++k)
            voice.Adsr(k).SetReleaseSwitch(on);
    });
}

void CEngineParameterTarget::SetLegacyPedal(bool on) noexcept
{
    // The pedal flag has to reach three kinds of object in each voice: the ADSR envelopes, the
    // loop envelopes and the mixer. Leaving one out would let it keep the previous pedal state
    // while the others change.
    ForEachVoice([&](CVoice& voice, int) {
        for (int k = 0; k < CVoice::kAdsrEnvelopes; ++k)
            voice.Adsr(k).SetLegacyPedal(on);
        for (int k = 0; k < CVoice::kLoopEnvelopes; ++k)
            voice.LoopEnvelope(k).SetLegacyPedal(on);
        voice.Mixer().SetLegacyPedal(on);
    });
}

void CEngineParameterTarget::SetHold(bool on) noexcept
{
    // Hold is given to the voices and to the core. Both calls are needed for the two to agree; the
    // voices are told first.
    ForEachVoice([&](CVoice& voice, int) { voice.SetHold(on); });
    mEngine.Core().SetHold(on);
}

void CEngineParameterTarget::SetLoopLevel(int envelope, int point, float level) noexcept
{
    // Leaves before any voice is touched, because envelope is used below to index LoopEnvelope.
    if (envelope < 0 || envelope >= CVoice::kLoopEnvelopes)
        return;
    ForEachVoice([&](CVoice& voice, int) {
        CEnvelopeLoop& env = voice.LoopEnvelope(envelope);
        // The level is stored before the refresh is requested, so the refresh cannot pick up the
        // previous level. Envelope 0 with point 4 asks for one; envelope 0 with point 3, or
        // envelope 1 with point 4, only stores the level.
        env.SetLevel(point, level);
        // The filter envelope's end level shows at once, even while the envelope rests there.
        if (envelope == 0 && point == 4)
            env.RequestOutputRefresh();
    });
}

void CEngineParameterTarget::SetLoopTime(int envelope, int point, float ms) noexcept
{
    mEngine.Setter().SetLoopTime(envelope, point, ms);
}

void CEngineParameterTarget::SetLoopMode(int envelope, float step) noexcept
{
    mEngine.Setter().SetLoopMode(envelope, step);
}

void CEngineParameterTarget::SetLoopRepeat(int envelope, float step) noexcept
{
    mEngine.Setter().SetLoopRepeat(envelope, step);
}

void CEngineParameterTarget::SetVsFilterEnvAmount(float amount) noexcept
{
    mEngine.Setter().SetVsFilterEnvAmount(kEveryVoice, amount);
}

void CEngineParameterTarget::SetVsAmpEnvAmount(float amount) noexcept
{
    mEngine.Setter().SetVsAmpEnvAmount(kEveryVoice, amount);
}

void CEngineParameterTarget::SetPad(float x, float y) noexcept
{
    mEngine.Setter().SetPad(x, y);
}

void CEngineParameterTarget::SetMixerEnvPoint(int point, float x, float y) noexcept
{
    mEngine.Setter().SetMixerEnvPoint(point, x, y);
}

void CEngineParameterTarget::SetMixerEnvTime(int segment, float ms) noexcept
{
    mEngine.Setter().SetMixerEnvTime(segment, ms);
}

void CEngineParameterTarget::SetMixerEnvOn(bool on) noexcept
{
    // The on flag, loop mode and repeat go straight to each voice's mixer, whereas the points and
    // times of the same envelope go through the setter.
    ForEachVoice([&](CVoice& voice, int) { voice.Mixer().SetEnvelopeOn(on); });
}

void CEngineParameterTarget::SetMixerEnvLoopMode(int mode) noexcept
{
    ForEachVoice([&](CVoice& voice, int) { voice.Mixer().SetLoopMode(mode); });
}

void CEngineParameterTarget::SetMixerEnvLoopRepeat(int repeat) noexcept
{
    ForEachVoice([&](CVoice& voice, int) { voice.Mixer().SetLoopRepeat(repeat); });
}

void CEngineParameterTarget::SetOscALevel(float level) noexcept
{
    mEngine.Setter().SetOscALevel(level, kEveryVoice);
}

void CEngineParameterTarget::SetOscBLevel(float level) noexcept
{
    mEngine.Setter().SetOscBLevel(level, kEveryVoice);
}

void CEngineParameterTarget::SetNoiseLevel(float level) noexcept
{
    mEngine.Setter().SetNoiseLevel(level, kEveryVoice);
}

void CEngineParameterTarget::SetPan(int voice, float pan) noexcept
{
    mEngine.Setter().SetPan(voice, pan);
}

void CEngineParameterTarget::SetLfoRate(int lfo, float hz, float division) noexcept
{
    // For an index outside the global LFOs neither rate is written.
    if (!ValidGlobalLfo(lfo))
        return;
    CLfo& global = mEngine.Core().GlobalLfo(lfo);
    // Both rates are handed over on each call, the free one in Hz and the ratio for sync, whether
    // or not sync is on. Switching sync is a separate call, SetLfoSync.
    global.SetFreeRate(hz);
    global.SetSyncRatio(division);
}

void CEngineParameterTarget::SetLfoSync(int lfo, bool on, float tempo) noexcept
{
    if (ValidGlobalLfo(lfo))
        mEngine.Core().GlobalLfo(lfo).SetSync(on, tempo);
}

void CEngineParameterTarget::SetLfoWaves(int lfo, bool saw, bool rising, bool square, bool triangle,
                                         bool random) noexcept
{
    mEngine.Setter().SetLfoWaves(lfo, saw, rising, square, triangle, random);
}

void CEngineParameterTarget::SetVsLfoWave(int lfo, float step) noexcept
{
    mEngine.Setter().SetVsLfoWave(lfo, step);
}

void CEngineParameterTarget::SetLfoAmplitude(int lfo, float amplitude) noexcept
{
    if (ValidGlobalLfo(lfo))
        mEngine.Core().GlobalLfo(lfo).SetBaseAmplitude(amplitude);
}

void CEngineParameterTarget::SetWheelAmounts(float mix, float wheel) noexcept
{
    mEngine.Setter().SetWheelAmounts(kEveryVoice, mix, wheel);
}

void CEngineParameterTarget::SetWheelMod(bool pitchA, bool pitchB, bool widthA, bool widthB, bool cutoff, float mix,
                                         float wheel) noexcept
{
    mEngine.Setter().SetWheelMod(pitchA, pitchB, widthA, widthB, cutoff, mix, wheel);
}

void CEngineParameterTarget::SetPolyMod(bool pitchA, bool widthA, bool cutoff, float envelopeAmount,
                                        float oscBAmount) noexcept
{
    mEngine.Setter().SetPolyMod(pitchA, widthA, cutoff, envelopeAmount, oscBAmount);
}

void CEngineParameterTarget::SetPitchBendRange(float semitones) noexcept
{
    // Writes the same wheel amount into all six pitch inputs of each voice, so both analog and all
    // four wavetable oscillators bend by an equal range: a range of 2 means six writes of 2 per
    // voice. The wheel's position is separate state, set by SetPitchWheel, and is not changed
    // here.
    ForEachVoice([&](CVoice& voice, int) {
        for (int input : kBendInputs)
            voice.SetInputAmount(input, OutputId::kPitchWheel, semitones);
    });
}

void CEngineParameterTarget::ApplyMatrixLine(int line, std::int32_t mask, float amount) noexcept
{
    // Here the setter is called with each voice index in turn instead of kEveryVoice;
    // SetAudioSources and SetFilterSeries do the same.
    for (int v = 0; v < kVoiceCount; ++v)
        mEngine.Setter().ApplyMatrixLine(v, line, mask, amount, true);
}

void CEngineParameterTarget::SetSynthMode(int mode) noexcept
{
    mEngine.Setter().SetSynthMode(mode, kEveryVoice);
}

void CEngineParameterTarget::SetAudioSources(int code1, int code2, int code3, int code4, bool mixerToFilter0,
                                             bool mixerToFilter1) noexcept
{
    for (int v = 0; v < kVoiceCount; ++v)
        mEngine.Setter().SetAudioSources(v, code1, code2, code3, code4, mixerToFilter0, mixerToFilter1, true);
}

void CEngineParameterTarget::SetNoiseOnFilters(bool toFilter0, bool toFilter1) noexcept
{
    mEngine.Setter().SetNoiseOnFilters(toFilter0, toFilter1, kEveryVoice, true);
}

void CEngineParameterTarget::SetFilterSeries(bool on) noexcept
{
    for (int v = 0; v < kVoiceCount; ++v)
        mEngine.Setter().SetFilterSeries(v, on, true);
}

void CEngineParameterTarget::SetDetune(float amount) noexcept
{
    // Detune also widens the filters' cutoff wander.
    const float driftRate = 0.0001f + 0.01f * amount;
    // Rate and depth both grow linearly with amount from a small floor. An amount of 0 gives
    // 0.0001 and 0.001, so some drift remains without detune; an amount of 1 gives 0.0101 and
    // 0.101.
    const float driftDepth = 0.001f + 0.1f * amount;
    ForEachVoice([&](CVoice& voice, int) {
        voice.SetDetune(amount);
        for (int k = 0; k < CVoice::kFilters; ++k)
            voice.Filter(k).SetDrift(driftRate, driftDepth);
    });
}

void CEngineParameterTarget::SetTuneFactor(float factor) noexcept
{
    ForEachVoice([&](CVoice& voice, int) {
        // The voice takes the new factor first, because the UpdateOscTuning calls that follow are
        // not passed it.
        voice.SetTuneFactor(factor);
        // The flag selects the bank, and each bank has its own count, hence two loops: false for
        // analog, true for wavetable.
        for (int k = 0; k < CVoice::kAnalogOscillators; ++k)
            voice.UpdateOscTuning(k, false);
        for (int k = 0; k < CVoice::kWavetableOscillators; ++k)
            voice.UpdateOscTuning(k, true);
        // The filters receive the same factor, so that their cutoff follows the tuning.
        for (int k = 0; k < CVoice::kFilters; ++k)
            voice.Filter(k).SetCutoffFactor(factor);
    });
}

void CEngineParameterTarget::SetPitchWheel(float position) noexcept
{
    mEngine.Core().PerformanceState().SetPitchWheel(position);
}

void CEngineParameterTarget::SetModulationWheel(float value) noexcept
{
    mEngine.Core().PerformanceState().SetModulationWheel(value);
}

void CEngineParameterTarget::SetAftertouch(float value) noexcept
{
    mEngine.Core().PerformanceState().SetAftertouch(value);
}

void CEngineParameterTarget::SetPortamentoTime(float ms) noexcept
{
    // Portamento time, portamento mode and legato are set on tracker 0 alone.
    mEngine.Core().PerformanceState().Tracker(0).SetPortamentoTime(ms);
}

void CEngineParameterTarget::SetPortamentoMode(int mode) noexcept
{
    mEngine.Core().PerformanceState().Tracker(0).SetPortamentoMode(mode);
}

void CEngineParameterTarget::SetLegato(bool on) noexcept
{
    mEngine.Core().PerformanceState().Tracker(0).SetLegato(on);
}

void CEngineParameterTarget::SetUnison(bool on) noexcept
{
    // The flag is stored as well as passed on, because SetPlayMode and SetVoiceCount read it back
    // when they reassign the voices. Without the stored copy they could not keep the unison state
    // in force.
    mEngine.mUnison = on ? 1 : 0;
    mEngine.AssignVoices(on);
}

void CEngineParameterTarget::SetPlayMode(int mode) noexcept
{
    // Written before the reassignment: AssignVoices is passed only the unison flag, so the new
    // mode has to be in the engine already.
    mEngine.mPlayMode = mode;
    mEngine.AssignVoices(mEngine.mUnison != 0);
}

void CEngineParameterTarget::SetVoiceCount(int voices) noexcept
{
    // Limited to 1 to 32 before it is stored: 0 or a negative count becomes 1, 40 becomes 32, and
    // 16 stays 16. The reassignment below therefore starts from a count of at least one voice.
    mEngine.mVoiceCount = voices < 1 ? 1 : voices > kMaxVoices ? kMaxVoices : voices;
    mEngine.AssignVoices(mEngine.mUnison != 0);
}

void CEngineParameterTarget::SetChorus(float typeValue, float mix, float depth, float rateHz) noexcept
{
    mEngine.Setter().SetChorus(typeValue, mix, depth, rateHz);
}

void CEngineParameterTarget::SetChorusOn(bool on) noexcept
{
    mEngine.SetChorusOn(on);
}

void CEngineParameterTarget::SetDelayFeedback(int line, float feedback) noexcept
{
    if (line == 0 || line == 1)
        mEngine.Delay(line).SetFeedback(feedback);
}

void CEngineParameterTarget::SetDelayMix(float mix) noexcept
{
    // One mix value serves both delay lines, so they are set as a pair; feedback and time are set
    // per line.
    mEngine.Delay(0).SetMix(mix);
    mEngine.Delay(1).SetMix(mix);
}

void CEngineParameterTarget::SetDelayTime(int line, float ms) noexcept
{
    if (line == 0 || line == 1)
        mEngine.Delay(line).SetTargetTime(ms);
}

void CEngineParameterTarget::SetDelayOn(bool on) noexcept
{
    mEngine.SetDelayOn(on);
}

void CEngineParameterTarget::SetReferenceTone(bool on) noexcept
{
    mEngine.ReferenceTone().SetOn(on);
}

void CEngineParameterTarget::SetMasterGain(float gain) noexcept
{
    mEngine.MasterGain().SetTarget(gain);
}

void CEngineParameterTarget::AllNotesOff() noexcept
{
    // Handled by the core, while ResetEngine goes through the engine's own Reset.
    mEngine.Core().AllNotesOff();
}

void CEngineParameterTarget::ResetEngine() noexcept
{
    mEngine.Reset();
}
}
