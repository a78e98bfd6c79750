/*
 * Stands in for the engine behind IParameterTarget and writes down what it is told, without making
 * any sound. Each setter turns its arguments into doubles and passes them with its own name to
 * Log, which appends them to one list. A test drives the code that calls the interface, then reads
 * the list through Calls, Last or Count, and uses Clear to drop the calls of its setup. The list
 * has no lock, so calling and reading have to take turns.
 */
#pragma once

#include "engine/src/params/IParameterTarget.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

namespace Velmora::Processor::Testing
{
// Records every call the parameter dispatch makes, with its arguments, in order.
class RecordingParameterTarget final : public IParameterTarget
{
  public:
    // One logged call. Arguments of different types share one vector because a double holds a
    // bool, a 32-bit integer and a float without loss.
    struct Call
    {
        // The setter's name as a string. It is typed by hand in each setter, so renaming a method
        // means changing the string and the tests that search for it.
        std::string mName;
        // In the order of the setter's parameters, flags as 0 or 1. A float keeps its own
        // rounding: 0.3f is logged as about 0.3000000119, so compare it with the float widened to
        // double, not with 0.3.
        std::vector<double> mArgs;
    };

    // SetOscWidth(2, true, 0.5f) is logged as {2, 1, 0.5}. The flag in second place tells the two
    // kinds of oscillator apart, as the same index can occur with either. The casts are needed
    // because a braced list of doubles does not accept an int or bool variable.
    void SetOscWidth(int osc, bool wavetable, float value) noexcept override
    {
        Log("SetOscWidth", {static_cast<double>(osc), static_cast<double>(wavetable), static_cast<double>(value)});
    }
    void SetOscCoarse(int osc, bool wavetable, float position) noexcept override
    {
        Log("SetOscCoarse", {static_cast<double>(osc), static_cast<double>(wavetable), static_cast<double>(position)});
    }
    void SetOscFine(int osc, bool wavetable, float ratio) noexcept override
    {
        Log("SetOscFine", {static_cast<double>(osc), static_cast<double>(wavetable), static_cast<double>(ratio)});
    }
    // The flags follow the oscillator index in the order saw, square, triangle, so {1, 1, 0, 0}
    // means saw alone on index 1.
    void SetOscWaves(int osc, bool saw, bool square, bool triangle) noexcept override
    {
        Log("SetOscWaves", {static_cast<double>(osc), static_cast<double>(saw), static_cast<double>(square),
                            static_cast<double>(triangle)});
    }
    void SetOscSync(bool on) noexcept override { Log("SetOscSync", {static_cast<double>(on)}); }
    void SetKeyToOscB(bool on) noexcept override { Log("SetKeyToOscB", {static_cast<double>(on)}); }
    void SetOscBFootage(int footage) noexcept override { Log("SetOscBFootage", {static_cast<double>(footage)}); }
    // The filter index comes first. After SetCutoff(0, 500) and SetCutoff(1, 1500), Last returns
    // {1, 1500}; the call for filter 0 has to be looked up in Calls.
    void SetCutoff(int filter, float hz) noexcept override
    {
        Log("SetCutoff", {static_cast<double>(filter), static_cast<double>(hz)});
    }
    void SetResonance(int filter, float resonance) noexcept override
    {
        Log("SetResonance", {static_cast<double>(filter), static_cast<double>(resonance)});
    }
    void SetFilterEnvAmount(float amount) noexcept override
    {
        Log("SetFilterEnvAmount", {static_cast<double>(amount)});
    }
    void SetKeyTracking(float amount) noexcept override { Log("SetKeyTracking", {static_cast<double>(amount)}); }
    void SetVsFilterModel(int model) noexcept override { Log("SetVsFilterModel", {static_cast<double>(model)}); }
    void SetAttack(int envelope, float ms) noexcept override
    {
        Log("SetAttack", {static_cast<double>(envelope), static_cast<double>(ms)});
    }
    void SetDecay(int envelope, float ms) noexcept override
    {
        Log("SetDecay", {static_cast<double>(envelope), static_cast<double>(ms)});
    }
    void SetSustain(int envelope, float level) noexcept override
    {
        Log("SetSustain", {static_cast<double>(envelope), static_cast<double>(level)});
    }
    void SetRelease(int envelope, float ms) noexcept override
    {
        Log("SetRelease", {static_cast<double>(envelope), static_cast<double>(ms)});
    }
    void SetReleaseSwitch(bool on) noexcept override { Log("SetReleaseSwitch", {static_cast<double>(on)}); }
    void SetLegacyPedal(bool on) noexcept override { Log("SetLegacyPedal", {static_cast<double>(on)}); }
    void SetHold(bool on) noexcept override { Log("SetHold", {static_cast<double>(on)}); }
    void SetLoopLevel(int envelope, int point, float level) noexcept override
    {
        Log("SetLoopLevel", {static_cast<double>(envelope), static_cast<double>(point), static_cast<double>(level)});
    }
    void SetLoopTime(int envelope, int point, float ms) noexcept override
    {
        Log("SetLoopTime", {static_cast<double>(envelope), static_cast<double>(point), static_cast<double>(ms)});
    }
    // The step is a float and is logged unrounded, unlike SetMixerEnvLoopMode, which receives an
    // int: a fraction left by the caller stays visible here.
    void SetLoopMode(int envelope, float step) noexcept override
    {
        Log("SetLoopMode", {static_cast<double>(envelope), static_cast<double>(step)});
    }
    void SetLoopRepeat(int envelope, float step) noexcept override
    {
        Log("SetLoopRepeat", {static_cast<double>(envelope), static_cast<double>(step)});
    }
    void SetVsFilterEnvAmount(float amount) noexcept override
    {
        Log("SetVsFilterEnvAmount", {static_cast<double>(amount)});
    }
    void SetVsAmpEnvAmount(float amount) noexcept override { Log("SetVsAmpEnvAmount", {static_cast<double>(amount)}); }
    void SetPad(float x, float y) noexcept override { Log("SetPad", {static_cast<double>(x), static_cast<double>(y)}); }
    void SetMixerEnvPoint(int point, float x, float y) noexcept override
    {
        Log("SetMixerEnvPoint", {static_cast<double>(point), static_cast<double>(x), static_cast<double>(y)});
    }
    void SetMixerEnvTime(int segment, float ms) noexcept override
    {
        Log("SetMixerEnvTime", {static_cast<double>(segment), static_cast<double>(ms)});
    }
    void SetMixerEnvOn(bool on) noexcept override { Log("SetMixerEnvOn", {static_cast<double>(on)}); }
    void SetMixerEnvLoopMode(int mode) noexcept override { Log("SetMixerEnvLoopMode", {static_cast<double>(mode)}); }
    void SetMixerEnvLoopRepeat(int repeat) noexcept override
    {
        Log("SetMixerEnvLoopRepeat", {static_cast<double>(repeat)});
    }
    void SetOscALevel(float level) noexcept override { Log("SetOscALevel", {static_cast<double>(level)}); }
    void SetOscBLevel(float level) noexcept override { Log("SetOscBLevel", {static_cast<double>(level)}); }
    void SetNoiseLevel(float level) noexcept override { Log("SetNoiseLevel", {static_cast<double>(level)}); }
    void SetPan(int voice, float pan) noexcept override
    {
        Log("SetPan", {static_cast<double>(voice), static_cast<double>(pan)});
    }
    // Both the rate in Hz and the division are logged, whichever of them applies, so a test can
    // check the pair that was sent.
    void SetLfoRate(int lfo, float hz, float division) noexcept override
    {
        Log("SetLfoRate", {static_cast<double>(lfo), static_cast<double>(hz), static_cast<double>(division)});
    }
    // The tempo is logged even when the flag is off, so the list has three arguments in either
    // case.
    void SetLfoSync(int lfo, bool on, float tempo) noexcept override
    {
        Log("SetLfoSync", {static_cast<double>(lfo), static_cast<double>(on), static_cast<double>(tempo)});
    }
    // Six arguments: the index, then saw, rising, square, triangle and random at places 1 to 5.
    void SetLfoWaves(int lfo, bool saw, bool rising, bool square, bool triangle, bool random) noexcept override
    {
        Log("SetLfoWaves", {static_cast<double>(lfo), static_cast<double>(saw), static_cast<double>(rising),
                            static_cast<double>(square), static_cast<double>(triangle), static_cast<double>(random)});
    }
    void SetVsLfoWave(int lfo, float step) noexcept override
    {
        Log("SetVsLfoWave", {static_cast<double>(lfo), static_cast<double>(step)});
    }
    void SetLfoAmplitude(int lfo, float amplitude) noexcept override
    {
        Log("SetLfoAmplitude", {static_cast<double>(lfo), static_cast<double>(amplitude)});
    }
    void SetWheelAmounts(float mix, float wheel) noexcept override
    {
        Log("SetWheelAmounts", {static_cast<double>(mix), static_cast<double>(wheel)});
    }
    // The five flags come first, so mix is at place 5 and wheel at 6, whereas SetWheelAmounts logs
    // the same two at 0 and 1.
    void SetWheelMod(bool pitchA, bool pitchB, bool widthA, bool widthB, bool cutoff, float mix,
                     float wheel) noexcept override
    {
        Log("SetWheelMod", {static_cast<double>(pitchA), static_cast<double>(pitchB), static_cast<double>(widthA),
                            static_cast<double>(widthB), static_cast<double>(cutoff), static_cast<double>(mix),
                            static_cast<double>(wheel)});
    }
    // Flags at places 0 to 2, then the envelope amount at 3 and the oscillator B amount at 4.
    void SetPolyMod(bool pitchA, bool widthA, bool cutoff, float envelopeAmount, float oscBAmount) noexcept override
    {
        Log("SetPolyMod", {static_cast<double>(pitchA), static_cast<double>(widthA), static_cast<double>(cutoff),
                           static_cast<double>(envelopeAmount), static_cast<double>(oscBAmount)});
    }
    void SetPitchBendRange(float semitones) noexcept override
    {
        Log("SetPitchBendRange", {static_cast<double>(semitones)});
    }
    // The mask is logged as a number: 64 becomes 64.0. A test that wants single bits has to
    // convert it back to an integer first.
    void ApplyMatrixLine(int line, std::int32_t mask, float amount) noexcept override
    {
        Log("ApplyMatrixLine", {static_cast<double>(line), static_cast<double>(mask), static_cast<double>(amount)});
    }
    void SetSynthMode(int mode) noexcept override { Log("SetSynthMode", {static_cast<double>(mode)}); }
    // The four source codes are at places 0 to 3 and the two filter flags at 4 and 5.
    void SetAudioSources(int code1, int code2, int code3, int code4, bool mixerToFilter0,
                         bool mixerToFilter1) noexcept override
    {
        Log("SetAudioSources",
            {static_cast<double>(code1), static_cast<double>(code2), static_cast<double>(code3),
             static_cast<double>(code4), static_cast<double>(mixerToFilter0), static_cast<double>(mixerToFilter1)});
    }
    void SetNoiseOnFilters(bool toFilter0, bool toFilter1) noexcept override
    {
        Log("SetNoiseOnFilters", {static_cast<double>(toFilter0), static_cast<double>(toFilter1)});
    }
    void SetFilterSeries(bool on) noexcept override { Log("SetFilterSeries", {static_cast<double>(on)}); }
    void SetDetune(float amount) noexcept override { Log("SetDetune", {static_cast<double>(amount)}); }
    void SetTuneFactor(float factor) noexcept override { Log("SetTuneFactor", {static_cast<double>(factor)}); }
    void SetPitchWheel(float position) noexcept override { Log("SetPitchWheel", {static_cast<double>(position)}); }
    void SetModulationWheel(float value) noexcept override { Log("SetModulationWheel", {static_cast<double>(value)}); }
    void SetAftertouch(float value) noexcept override { Log("SetAftertouch", {static_cast<double>(value)}); }
    void SetPortamentoTime(float ms) noexcept override { Log("SetPortamentoTime", {static_cast<double>(ms)}); }
    void SetPortamentoMode(int mode) noexcept override { Log("SetPortamentoMode", {static_cast<double>(mode)}); }
    void SetLegato(bool on) noexcept override { Log("SetLegato", {static_cast<double>(on)}); }
    void SetUnison(bool on) noexcept override { Log("SetUnison", {static_cast<double>(on)}); }
    void SetPlayMode(int mode) noexcept override { Log("SetPlayMode", {static_cast<double>(mode)}); }
    void SetVoiceCount(int voices) noexcept override { Log("SetVoiceCount", {static_cast<double>(voices)}); }
    // Logged as type, mix, depth, rate, in the order of the parameters; mixing up depth and mix in
    // a test would compare the wrong pair.
    void SetChorus(float typeValue, float mix, float depth, float rateHz) noexcept override
    {
        Log("SetChorus", {static_cast<double>(typeValue), static_cast<double>(mix), static_cast<double>(depth),
                          static_cast<double>(rateHz)});
    }
    void SetChorusOn(bool on) noexcept override { Log("SetChorusOn", {static_cast<double>(on)}); }
    void SetDelayFeedback(int line, float feedback) noexcept override
    {
        Log("SetDelayFeedback", {static_cast<double>(line), static_cast<double>(feedback)});
    }
    void SetDelayMix(float mix) noexcept override { Log("SetDelayMix", {static_cast<double>(mix)}); }
    void SetDelayTime(int line, float ms) noexcept override
    {
        Log("SetDelayTime", {static_cast<double>(line), static_cast<double>(ms)});
    }
    void SetDelayOn(bool on) noexcept override { Log("SetDelayOn", {static_cast<double>(on)}); }
    void SetReferenceTone(bool on) noexcept override { Log("SetReferenceTone", {static_cast<double>(on)}); }
    void SetMasterGain(float gain) noexcept override { Log("SetMasterGain", {static_cast<double>(gain)}); }
    // Logged with no arguments, so mArgs is empty and must not be indexed; Count or Last shows
    // that the call came.
    void AllNotesOff() noexcept override { Log("AllNotesOff", {}); }
    // Only logged like the others: the calls recorded before it stay in the list.
    void ResetEngine() noexcept override { Log("ResetEngine", {}); }

    // Call it between the setup and the step under test so that Count sees only the new calls. It
    // ends the validity of pointers obtained from Last.
    void Clear() { mCalls.clear(); }
    // A reference to the live list, not a copy: it shows later calls too, and iterators into it
    // may become invalid when the next call is logged.
    const std::vector<Call> &Calls() const { return mCalls; }
    // The last call of that name, or null.
    const Call *Last(const std::string &name) const
    {
        for (auto it = mCalls.rbegin(); it != mCalls.rend(); ++it)
            if (it->mName == name)
                return &*it;
        return nullptr;
    }
    std::size_t Count(const std::string &name) const
    {
        std::size_t n = 0;
        // The comparison adds 0 or 1. Whole names have to match: "SetLoopMode" does not count
        // "SetMixerEnvLoopMode".
        for (const Call &call : mCalls)
            n += call.mName == name;
        return n;
    }

  private:
    // Copies the name and the arguments into a new Call, since the braced list lives only until
    // the end of the setter's statement. The append may allocate, and the setters are noexcept, so
    // running out of memory there ends the program instead of throwing into the caller.
    void Log(const char *name, std::initializer_list<double> args) { mCalls.push_back({name, args}); }

    // Oldest call first, repeats kept: two equal calls in a row give two entries, which lets a
    // test catch a value that is sent twice.
    std::vector<Call> mCalls;
};
} // namespace Velmora::Processor::Testing
