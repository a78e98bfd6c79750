#pragma once

#include "engine/src/core/EngineConstants.h"
#include "engine/src/routing/MatrixTable.h"

#include <cstdint>

namespace Velmora::Processor
{
class CSynthCore;
class CSynthEngine;
class CVoice;

// The engine's setter object: applies converted parameter values to the voices' module graphs.
//
// Routing setters keep, per voice, a record of every optional connection they made (a switch
// state, or the output id of the connected source, -1 while absent), the synth mode and the
// stored choices. Each operation compares the request with the record and adds or removes only the
// difference, so a change of synth mode takes a voice's graph apart exactly and builds the next.
// Every connect is an acquire of the source output followed by a connect of the input; every
// removal a disconnect followed by a release.
//
// Voice arguments are 0-31; where an operation accepts -1 it means voices 0-31 in turn. A keep
// argument says whether the request is also stored in the record.
class CSynthSetter
{
public:
    // Order of the filter-input records.
    enum FilterInput
    {
        kNoiseToFilter0 = 0,
        kOscAToFilter0,
        kOscBToFilter0,
        kMixerToFilter0,
        kFilter1ToFilter0, // the two filters in series
        kNoiseToFilter1,
        kMixerToFilter1,
        kFilterInputs
    };

    // Vector-mixer source codes (inputs 1-4); any other code means no source.
    static constexpr int kCodeOscA = 0;
    static constexpr int kCodeOscB = 1;
    static constexpr int kCodeWave0 = 2;
    static constexpr int kCodeWave1 = 3;
    static constexpr int kCodeWave2 = 4;
    static constexpr int kCodeWave3 = 5;
    static constexpr int kCodeNone = 6;

    static constexpr int kWheelModRoutes = 10; // LFO 0 to five destinations, then the noise
    static constexpr int kPolyModRoutes = 6;

    // What the setter remembers of one voice.
    struct VoiceRecord
    {
        std::int32_t mSynthMode = -1;
        std::int32_t mKeyToFilter = 0;
        std::int32_t mKeyToOscB = 0;
        std::int32_t mSync = 0;
        std::int32_t mWheelMod[kWheelModRoutes] = {};
        std::int32_t mPolyMod[kPolyModRoutes] = {};
        std::int32_t mFilterInputs[kFilterInputs] = {-1, -1, -1, -1, -1, -1, -1};
        std::int32_t mSourceCodes[4] = {kCodeNone, kCodeNone, kCodeNone, kCodeNone};
        std::int32_t mMixerToFilter[2] = {};
        std::int32_t mMixerInputs[4] = {-1, -1, -1, -1};
        std::int32_t mNoiseSwitches[2] = {};
        std::int32_t mSeries = 0;
        std::int32_t mFilterOutputs[2] = {};
        float mOscALevel = 0.0f;
        float mOscBLevel = 0.0f;
        float mNoiseLevel = 0.0f;
        float mFilterEnvelopeAmount = 192.0f;
        std::int32_t mMatrix[Matrix::kLines][Matrix::kBits];
        std::int32_t mMatrixMask[Matrix::kLines] = {};
        float mMatrixAmount[Matrix::kLines];

        VoiceRecord() noexcept;
    };

    void Attach(CSynthCore* core, CSynthEngine* engine) noexcept;
    // Every record back to its initial values (before any routing).
    void ResetRecords() noexcept;

    VoiceRecord& Record(int voice) noexcept { return mRecords[voice]; }
    const VoiceRecord& Record(int voice) const noexcept { return mRecords[voice]; }

    // The graph every voice starts from: key pitch and pitch wheel to the oscillators, the gate to
    // the mixer envelope, module counts, mode set-up.
    void SetDefaultRouting(int voice) noexcept;

    void SetSynthMode(int mode, int voice) noexcept;
    void SetAudioSources(int voice, int code1, int code2, int code3, int code4, bool mixerToFilter0,
                         bool mixerToFilter1, bool keep) noexcept;
    void UpdateFilterOutputs(int voice) noexcept;
    void SetNoiseOnFilters(bool toFilter0, bool toFilter1, int voice, bool keep) noexcept;
    void SetFilterSeries(int voice, bool on, bool keep) noexcept;

    void SetOscALevel(float level, int voice) noexcept;
    void SetOscBLevel(float level, int voice) noexcept;
    void SetNoiseLevel(float level, int voice) noexcept;

    void SetPolyMod(bool pitchA, bool widthA, bool cutoff, float envelopeAmount, float oscBAmount) noexcept;
    void SetPolyModVoice(int voice, bool pitchA, bool widthA, bool cutoff, float envelopeAmount,
                         float oscBAmount) noexcept;

    void SetWheelMod(bool pitchA, bool pitchB, bool widthA, bool widthB, bool cutoff, float mix, float wheel) noexcept;
    void SetWheelModVoice(int voice, bool pitchA, bool pitchB, bool widthA, bool widthB, bool cutoff, float mix,
                          float wheel) noexcept;
    void SetWheelAmounts(int voice, float mix, float wheel) noexcept;

    // Fan-out: the same module setting for every voice (or one voice, where a voice argument is
    // given: -1 is every voice), or for a global module. Values are in engine units.
    // Oscillator 0-1 (analog) or 0-3 (wavetable); an analog width is stored as 1 - value, a
    // wavetable value is the wave position.
    void SetOscWidth(int osc, int kind, float value) noexcept;
    void SetOscWaves(int osc, int saw, int square, int triangle) noexcept;
    // ADSR envelope 0 (amplifier) or 1 (filter).
    void SetAttack(int envelope, float milliseconds) noexcept;
    void SetRelease(int envelope, float milliseconds) noexcept;
    void SetSustain(int envelope, float level) noexcept;
    // Loop envelope 0 or 1; the value is truncated to a whole mode or repeat count.
    void SetLoopMode(int envelope, float value) noexcept;
    void SetLoopRepeat(int envelope, float value) noexcept;
    // Point 1-4, or 5 for 4A.
    void SetLoopTime(int envelope, int point, float milliseconds) noexcept;
    // Filter 0 or 1.
    void SetCutoff(int filter, float hz) noexcept;
    void SetResonance(int filter, float resonance) noexcept;
    void SetPad(float x, float y) noexcept;
    void SetMixerEnvPoint(int point, float x, float y) noexcept;
    void SetMixerEnvTime(int segment, float milliseconds) noexcept;
    void SetPan(int voice, float pan) noexcept;
    void SetVsFilterEnvAmount(int voice, float amount) noexcept;
    void SetVsAmpEnvAmount(int voice, float amount) noexcept;
    // Global LFO 0-2. rising: a rising sawtooth (direction -1).
    void SetLfoWaves(int lfo, int saw, int rising, int square, int triangle, int random) noexcept;
    // Global LFO 1 or 2 by its wave step: 0 triangle, 1 square, 2 falling saw, 3 rising saw,
    // 4 random, anything else no wave.
    void SetVsLfoWave(int lfo, float step) noexcept;
    // Type value (one, two or three chorus voices), mix, depth, rate in Hz.
    void SetChorus(float typeValue, float mix, float depth, float rate) noexcept;

    // Switched routes of every voice, made or removed only where the voice's state differs.
    // The filter envelope's amount (0-100) on filter 0's cutoff, kept for the next mode build.
    void SetFilterEnvAmount(float amount) noexcept;
    // Key pitch to filter 0's cutoff with this amount; 0 removes the route.
    void SetKeyTracking(float amount) noexcept;
    // Key pitch to oscillator B's pitch, amount 48.
    void SetKeyToOscB(bool on) noexcept;
    // Oscillator B's sync output to oscillator A's sync source.
    void SetOscSync(bool on) noexcept;

    // Matrix line 0-10: a destination mask and an amount.
    void ApplyMatrixLine(int voice, int line, std::int32_t mask, float amount, bool keep) noexcept;
    void ClearMatrix(int voice) noexcept;
    void ReapplyMatrix(int voice) noexcept;

private:
    CVoice& VoiceAt(int voice) noexcept;
    // Runs apply(voice, index) for one voice, or for every voice when voice is -1.
    template <typename Fn>
    void ForVoices(int voice, Fn&& apply) noexcept;
    void TearDown(int voice) noexcept;
    void BuildMode0(int voice) noexcept;
    void BuildMode1(int voice) noexcept;
    void BuildMode2(int voice) noexcept;
    void SetAmplifierInputGains(int voice, float amp0, float amp1) noexcept;
    void SwitchRoute(int voice, std::int32_t& state, bool on, int output, int input, std::int32_t sourceId) noexcept;
    void RemoveMatrixBit(int voice, int line, int bit) noexcept;

    CSynthCore* mCore = nullptr;
    CSynthEngine* mEngine = nullptr;
    VoiceRecord mRecords[kVoiceCount];
};
}
