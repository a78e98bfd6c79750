#include "engine/src/engine/CSynthSetter.h"

#include "engine/src/engine/CSynthCore.h"
#include "engine/src/engine/CSynthEngine.h"
#include "engine/src/routing/RoutingIds.h"
#include "engine/src/voice/CVoice.h"

#include <initializer_list>

namespace Velmora::Processor
{
namespace
{
using namespace OutputId;
using namespace InputId;

constexpr int kMixerSourceInput(int k) noexcept
{
    return kMixerSource1 + k;
}

// connect o -> i under source id s (the output id unless a route says otherwise)
void Connect(CVoice& voice, int output, int input, std::int32_t sourceId) noexcept
{
    voice.ConnectInput(input, voice.AcquireOutput(output), sourceId);
}

void Connect(CVoice& voice, int output, int input) noexcept
{
    Connect(voice, output, input, output);
}

// remove i, o: disconnect the route's entries, then release the source
void Remove(CVoice& voice, int input, int output, std::int32_t sourceId) noexcept
{
    voice.DisconnectInput(input, sourceId);
    voice.ReleaseOutput(output);
}

void Remove(CVoice& voice, int input, int output) noexcept
{
    Remove(voice, input, output, output);
}

// The source a mixer input wants for a code, or -1.
int WantedMixerSource(int input, int code) noexcept
{
    switch (input)
    {
    case 0:
        return code == CSynthSetter::kCodeOscA ? kOscAMix : code == CSynthSetter::kCodeWave0 ? kWave0 : -1;
    case 1:
        return code == CSynthSetter::kCodeOscB ? kOscBMix : code == CSynthSetter::kCodeWave1 ? kWave0 + 1 : -1;
    case 2:
        return code == CSynthSetter::kCodeWave2 ? kWave0 + 2 : -1;
    case 3:
        return code == CSynthSetter::kCodeWave3 ? kWave0 + 3 : -1;
    default:
        return -1;
    }
}

// Poly-mod destinations, in route order.
constexpr int kPolyModInputs[3] = {kOscAPitch, kOscAWidth, kFilter0Cutoff};
constexpr float kPolyModEnvelopeScale[3] = {36.0f, 5.0f, 100.0f};
constexpr float kPolyModOscBScale[3] = {8.0f, 2.0f, 45.0f};

// Wheel-mod destinations, in route order, with the scales of the LFO and the noise routes.
constexpr int kWheelModInputs[5] = {kOscAPitch, kOscBPitch, kOscAWidth, kOscBWidth, kFilter0Cutoff};
constexpr float kWheelModLfoScale[5] = {9.0f, 9.0f, 1.5f, 1.5f, 108.0f};
constexpr float kWheelModNoiseScale[5] = {12.0f, 12.0f, 1.5f, 1.5f, 108.0f};

constexpr float kKeyPitchAmount = 48.0f;
constexpr float kDefaultBendAmount = 7.0f;
constexpr float kLoopEnvelopeCutoffAmount = 108.0f;
}

CSynthSetter::VoiceRecord::VoiceRecord() noexcept
{
    for (auto& line : mMatrix)
        for (std::int32_t& c : line)
            c = -1;
    for (float& a : mMatrixAmount)
        a = 1.0f;
}

void CSynthSetter::Attach(CSynthCore* core, CSynthEngine* engine) noexcept
{
    mCore = core;
    mEngine = engine;
}

void CSynthSetter::ResetRecords() noexcept
{
    for (VoiceRecord& r : mRecords)
        r = VoiceRecord{};
}

CVoice& CSynthSetter::VoiceAt(int voice) noexcept
{
    return mCore->Voice(voice);
}

void CSynthSetter::SetDefaultRouting(int v) noexcept
{
    if (mCore == nullptr || !CSynthCore::ValidVoice(v))
        return;
    CVoice& voice = VoiceAt(v);
    VoiceRecord& r = mRecords[v];

    CVoice::ModuleCounts counts;
    counts.mAdsr = 2;
    counts.mAmplifiers = 2;
    counts.mAnalog = 2;
    counts.mWavetables = 4;
    counts.mVoiceLfos = 0;
    counts.mFilters = 2;
    counts.mLoopEnvelopes = 2;
    counts.mMixers = 1;
    counts.mPanners = 1;
    voice.SetModuleCounts(counts);
    mCore->SetGlobalLfoCount(3);
    mCore->SetGlobalNoiseOn(true);

    voice.SetupMode();
    voice.Filter(1).SetVariant(CFilter::kVariantSecondInstrument);

    Connect(voice, kGate, kMixerGate);

    Connect(voice, kKeyPitch, kOscAPitch);
    voice.SetInputAmount(kOscAPitch, kKeyPitch, kKeyPitchAmount);
    Connect(voice, kPitchWheel, kOscAPitch);
    voice.SetInputAmount(kOscAPitch, kPitchWheel, kDefaultBendAmount);
    r.mSync = 0;
    Connect(voice, kPitchWheel, kOscBPitch);
    voice.SetInputAmount(kOscBPitch, kPitchWheel, kDefaultBendAmount);

    for (int k = 0; k < CVoice::kWavetableOscillators; ++k)
    {
        const int pitch = kWavePitch0 + 2 * k;
        Connect(voice, kKeyPitch, pitch);
        voice.SetInputAmount(pitch, kKeyPitch, kKeyPitchAmount);
        Connect(voice, kPitchWheel, pitch);
        voice.SetInputAmount(pitch, kPitchWheel, kDefaultBendAmount);
    }

    r.mKeyToFilter = 0;
    r.mKeyToOscB = 0;

    for (int k = 0; k < CVoice::kAnalogOscillators; ++k)
    {
        COscAnalog& osc = voice.Analog(k);
        osc.SetWaveSet(COscAnalog::kWaveSetBalanced, -1.0f);
        osc.UpdateSampleRate();
    }
    voice.SetOscFootage(0, false, 3);
    voice.SetOscFootage(1, false, 3);
    // The wavetable coarse table spans 36 semitones down and 12 up, so its middle, where the tune
    // knob reads +0, is an octave below unity; one footage up puts it on the analog oscillators'
    // pitch, and the two instruments play in unison when layered.
    for (int k = 0; k < CVoice::kWavetableOscillators; ++k)
        voice.SetOscFootage(k, true, 4);

    // LFO 0 (first instrument) runs unipolar saw and square, LFOs 1 and 2 bipolar.
    mCore->GlobalLfo(0).SetUnipolar(true, true);
    mCore->GlobalLfo(1).SetUnipolar(false, false);
    mCore->GlobalLfo(2).SetUnipolar(false, false);

    for (std::int32_t& s : r.mWheelMod)
        s = 0;
    for (std::int32_t& s : r.mPolyMod)
        s = 0;
    for (std::int32_t& m : r.mMixerInputs)
        m = -1;
}

void CSynthSetter::SetSynthMode(int mode, int v) noexcept
{
    if (v == -1)
    {
        for (int u = 0; u < kVoiceCount; ++u)
            SetSynthMode(mode, u);
        return;
    }
    if (mCore == nullptr || !CSynthCore::ValidVoice(v) || mode == mRecords[v].mSynthMode)
        return;
    TearDown(v);
    switch (mode)
    {
    case 0:
        BuildMode0(v);
        break;
    case 1:
        BuildMode1(v);
        break;
    case 2:
        BuildMode2(v);
        break;
    default:
        break; // the graph stays taken apart and the voice keeps its mode number
    }
    VoiceAt(v).ForgetGatesOfSilentEnvelopes();
}

void CSynthSetter::TearDown(int v) noexcept
{
    CVoice& voice = VoiceAt(v);
    VoiceRecord& r = mRecords[v];
    const int mode = r.mSynthMode;

    for (int route : {kOscAToFilter0, kOscBToFilter0, kNoiseToFilter0})
    {
        if (r.mFilterInputs[route] >= 0)
            Remove(voice, kFilter0Input, r.mFilterInputs[route]);
        r.mFilterInputs[route] = -1;
    }
    if (r.mFilterInputs[kNoiseToFilter1] >= 0)
        Remove(voice, kFilter1Input, r.mFilterInputs[kNoiseToFilter1]);
    r.mFilterInputs[kNoiseToFilter1] = -1;

    SetAudioSources(v, kCodeNone, kCodeNone, kCodeNone, kCodeNone, false, false, false);

    if (r.mFilterInputs[kFilter1ToFilter0] >= 0)
    {
        Remove(voice, kFilter0Input, kFilter1);
        r.mFilterInputs[kFilter1ToFilter0] = -1;
    }
    if (mode == 2)
        UpdateFilterOutputs(v);
    ClearMatrix(v);

    if (r.mFilterOutputs[0] != 0)
        Remove(voice, kAmp0Input1, kFilter0);
    if (r.mFilterOutputs[1] != 0)
        Remove(voice, kAmp1Input1, kFilter1);
    r.mFilterOutputs[0] = 0;
    r.mFilterOutputs[1] = 0;

    if (mode == 0 || mode == 2)
    {
        Remove(voice, kAmp0Gain, kAdsr0);
        Remove(voice, kFilter0Cutoff, kAdsr1);
        Remove(voice, kAdsr1Gate, kGate);
        Remove(voice, kAdsr0Gate, kGate);
    }
    if (mode == 1 || mode == 2)
    {
        Remove(voice, kFilter1Cutoff, kLoopEnv0);
        Remove(voice, kAmp1Gain, kLoopEnv1);
        Remove(voice, kLoopEnv0Gate, kGate);
        Remove(voice, kLoopEnv1Gate, kGate);
        Remove(voice, kPanInput, kAmp1);
    }
}

void CSynthSetter::BuildMode0(int v) noexcept
{
    CVoice& voice = VoiceAt(v);
    VoiceRecord& r = mRecords[v];
    r.mSynthMode = 0;

    r.mFilterInputs[kOscAToFilter0] = kOscAMix;
    Connect(voice, kOscAMix, kFilter0Input);
    voice.SetInputAmount(kFilter0Input, kOscAMix, r.mOscALevel);
    r.mFilterInputs[kOscBToFilter0] = kOscBMix;
    Connect(voice, kOscBMix, kFilter0Input);
    voice.SetInputAmount(kFilter0Input, kOscBMix, r.mOscBLevel);
    r.mFilterInputs[kNoiseToFilter0] = kNoise;
    Connect(voice, kNoise, kFilter0Input);
    voice.SetInputAmount(kFilter0Input, kNoise, r.mNoiseLevel);

    Connect(voice, kAdsr0, kAmp0Gain);
    voice.SetInputAmount(kAmp0Gain, kAdsr0, 1.0f);
    Connect(voice, kAdsr1, kFilter0Cutoff);
    voice.SetInputAmount(kFilter0Cutoff, kAdsr1, r.mFilterEnvelopeAmount);
    Connect(voice, kGate, kAdsr1Gate);
    Connect(voice, kGate, kAdsr0Gate);
    Connect(voice, kFilter0, kAmp0Input1);
    r.mFilterOutputs[0] = 1;
    SetAmplifierInputGains(v, 1.0f, 0.0f);
}

void CSynthSetter::BuildMode1(int v) noexcept
{
    CVoice& voice = VoiceAt(v);
    VoiceRecord& r = mRecords[v];
    r.mSynthMode = 1;

    SetAudioSources(v, kCodeWave0, kCodeWave1, kCodeWave2, kCodeWave3, false, true, false);
    Connect(voice, kLoopEnv0, kFilter1Cutoff);
    voice.SetInputAmount(kFilter1Cutoff, kLoopEnv0, kLoopEnvelopeCutoffAmount);
    Connect(voice, kLoopEnv1, kAmp1Gain);
    voice.SetInputAmount(kAmp1Gain, kLoopEnv1, 1.0f);
    Connect(voice, kGate, kLoopEnv0Gate);
    Connect(voice, kGate, kLoopEnv1Gate);
    Connect(voice, kFilter1, kAmp1Input1);
    r.mFilterOutputs[1] = 1;
    Connect(voice, kAmp1, kPanInput);
    SetAmplifierInputGains(v, 0.0f, 1.0f);
    ReapplyMatrix(v);
}

void CSynthSetter::BuildMode2(int v) noexcept
{
    CVoice& voice = VoiceAt(v);
    VoiceRecord& r = mRecords[v];
    r.mSynthMode = 2;

    SetAudioSources(v, r.mSourceCodes[0], r.mSourceCodes[1], r.mSourceCodes[2], r.mSourceCodes[3],
                    r.mMixerToFilter[0] != 0, r.mMixerToFilter[1] != 0, false);
    Connect(voice, kAdsr0, kAmp0Gain);
    voice.SetInputAmount(kAmp0Gain, kAdsr0, 1.0f);
    Connect(voice, kAdsr1, kFilter0Cutoff);
    voice.SetInputAmount(kFilter0Cutoff, kAdsr1, r.mFilterEnvelopeAmount);
    Connect(voice, kLoopEnv0, kFilter1Cutoff);
    voice.SetInputAmount(kFilter1Cutoff, kLoopEnv0, kLoopEnvelopeCutoffAmount);
    Connect(voice, kLoopEnv1, kAmp1Gain);
    voice.SetInputAmount(kAmp1Gain, kLoopEnv1, 1.0f);
    Connect(voice, kGate, kAdsr1Gate);
    Connect(voice, kGate, kAdsr0Gate);
    Connect(voice, kGate, kLoopEnv0Gate);
    Connect(voice, kGate, kLoopEnv1Gate);
    // Every voice takes this voice's noise switches; voices not in mode 2 only store them.
    const bool noise0 = r.mNoiseSwitches[0] != 0;
    const bool noise1 = r.mNoiseSwitches[1] != 0;
    for (int u = 0; u < kVoiceCount; ++u)
        SetNoiseOnFilters(noise0, noise1, u, true);
    SetFilterSeries(v, r.mSeries != 0, false);
    Connect(voice, kAmp1, kPanInput);
    SetAmplifierInputGains(v, 1.0f, 1.0f);
    ReapplyMatrix(v);
}

void CSynthSetter::SetAmplifierInputGains(int v, float amp0, float amp1) noexcept
{
    CVoice& voice = VoiceAt(v);
    voice.SetInputAmount(kAmp0Input1, kFilter0, amp0);
    voice.SetInputAmount(kAmp1Input1, kFilter1, amp1);
}

void CSynthSetter::SetAudioSources(int v, int code1, int code2, int code3, int code4, bool mixerToFilter0,
                                   bool mixerToFilter1, bool keep) noexcept
{
    if (mCore == nullptr || !CSynthCore::ValidVoice(v))
        return;
    CVoice& voice = VoiceAt(v);
    VoiceRecord& r = mRecords[v];
    const int codes[4] = {code1, code2, code3, code4};
    if (keep)
    {
        for (int k = 0; k < 4; ++k)
            r.mSourceCodes[k] = codes[k];
        r.mMixerToFilter[0] = mixerToFilter0 ? 1 : 0;
        r.mMixerToFilter[1] = mixerToFilter1 ? 1 : 0;
        if (r.mSynthMode != 2)
            return;
    }

    for (int k = 0; k < 4; ++k)
    {
        const int input = kMixerSourceInput(k);
        const int wanted = WantedMixerSource(k, codes[k]);
        std::int32_t& record = r.mMixerInputs[k];
        if (wanted >= 0)
        {
            if (record != wanted)
            {
                if (record >= 0)
                    Remove(voice, input, record);
                Connect(voice, wanted, input);
                record = wanted;
            }
            if (k == 0)
                voice.SetInputAmount(input, wanted, wanted == kOscAMix ? r.mOscALevel : 1.0f);
            else if (k == 1)
                voice.SetInputAmount(input, wanted, wanted == kOscBMix ? r.mOscBLevel : 1.0f);
        }
        else if (record >= 0)
        {
            Remove(voice, input, record);
            record = -1;
        }
    }

    const bool wantedToFilter[2] = {mixerToFilter0, mixerToFilter1};
    constexpr int kRecords[2] = {kMixerToFilter0, kMixerToFilter1};
    constexpr int kInputs[2] = {kFilter0Input, kFilter1Input};
    for (int f = 0; f < 2; ++f)
    {
        std::int32_t& record = r.mFilterInputs[kRecords[f]];
        if (!wantedToFilter[f])
        {
            if (record >= 0)
                Remove(voice, kInputs[f], kMixer);
            record = -1;
        }
        else if (record < 0)
        {
            record = kMixer;
            Connect(voice, kMixer, kInputs[f]);
            voice.SetInputAmount(kInputs[f], kMixer, 1.0f);
        }
    }

    if (r.mSynthMode == 2)
        UpdateFilterOutputs(v);
}

void CSynthSetter::UpdateFilterOutputs(int v) noexcept
{
    if (mCore == nullptr || !CSynthCore::ValidVoice(v))
        return;
    CVoice& voice = VoiceAt(v);
    VoiceRecord& r = mRecords[v];
    const bool fed[2] = {
        r.mFilterInputs[kMixerToFilter0] >= 0 || r.mFilterInputs[kFilter1ToFilter0] >= 0 ||
            r.mFilterInputs[kNoiseToFilter0] >= 0,
        r.mFilterInputs[kMixerToFilter1] >= 0 || r.mFilterInputs[kNoiseToFilter1] >= 0,
    };
    constexpr int kFilterOutputs[2] = {kFilter0, kFilter1};
    constexpr int kAmpInputs[2] = {kAmp0Input1, kAmp1Input1};
    for (int f = 0; f < 2; ++f)
    {
        std::int32_t& flag = r.mFilterOutputs[f];
        if (!fed[f] && flag != 0)
        {
            Remove(voice, kAmpInputs[f], kFilterOutputs[f]);
            flag = 0;
        }
        else if (fed[f] && flag == 0)
        {
            Connect(voice, kFilterOutputs[f], kAmpInputs[f]);
            voice.SetInputAmount(kAmpInputs[f], kFilterOutputs[f], 1.0f);
            flag = 1;
        }
    }
}

void CSynthSetter::SetNoiseOnFilters(bool toFilter0, bool toFilter1, int v, bool keep) noexcept
{
    if (v == -1)
    {
        for (int u = 0; u < kVoiceCount; ++u)
            SetNoiseOnFilters(toFilter0, toFilter1, u, true);
        return;
    }
    if (mCore == nullptr || !CSynthCore::ValidVoice(v))
        return;
    CVoice& voice = VoiceAt(v);
    VoiceRecord& r = mRecords[v];
    if (keep)
    {
        r.mNoiseSwitches[0] = toFilter0 ? 1 : 0;
        r.mNoiseSwitches[1] = toFilter1 ? 1 : 0;
    }
    if (r.mSynthMode != 2)
        return;

    const bool wanted[2] = {toFilter0, toFilter1};
    constexpr int kRecords[2] = {kNoiseToFilter0, kNoiseToFilter1};
    constexpr int kInputs[2] = {kFilter0Input, kFilter1Input};
    for (int f = 0; f < 2; ++f)
    {
        std::int32_t& record = r.mFilterInputs[kRecords[f]];
        if (!wanted[f])
        {
            if (record >= 0)
                Remove(voice, kInputs[f], kNoise);
            record = -1;
        }
        else if (record < 0)
        {
            record = kNoise;
            Connect(voice, kNoise, kInputs[f]);
            voice.SetInputAmount(kInputs[f], kNoise, r.mNoiseLevel);
        }
    }
    UpdateFilterOutputs(v);
}

void CSynthSetter::SetFilterSeries(int v, bool on, bool keep) noexcept
{
    if (mCore == nullptr || !CSynthCore::ValidVoice(v))
        return;
    CVoice& voice = VoiceAt(v);
    VoiceRecord& r = mRecords[v];
    if (keep)
    {
        r.mSeries = on ? 1 : 0;
        if (r.mSynthMode != 2)
            return;
    }
    std::int32_t& record = r.mFilterInputs[kFilter1ToFilter0];
    if (!on)
    {
        if (record >= 0)
            Remove(voice, kFilter0Input, kFilter1);
        record = -1;
    }
    else if (record < 0)
    {
        record = kFilter1;
        Connect(voice, kFilter1, kFilter0Input);
        voice.SetInputAmount(kFilter0Input, kFilter1, 1.0f);
    }
    if (r.mSynthMode == 2)
        UpdateFilterOutputs(v);
}

void CSynthSetter::SetOscALevel(float level, int v) noexcept
{
    if (v == -1)
    {
        for (int u = 0; u < kVoiceCount; ++u)
            SetOscALevel(level, u);
        return;
    }
    if (mCore == nullptr || !CSynthCore::ValidVoice(v))
        return;
    VoiceRecord& r = mRecords[v];
    r.mOscALevel = level;
    if (r.mSynthMode == 0 && r.mFilterInputs[kOscAToFilter0] >= 0)
        VoiceAt(v).SetInputAmount(kFilter0Input, r.mFilterInputs[kOscAToFilter0], level);
    else if (r.mSynthMode == 2 && r.mSourceCodes[0] == kCodeOscA)
        VoiceAt(v).SetInputAmount(kMixerSourceInput(0), kOscAMix, level);
}

void CSynthSetter::SetOscBLevel(float level, int v) noexcept
{
    if (v == -1)
    {
        for (int u = 0; u < kVoiceCount; ++u)
            SetOscBLevel(level, u);
        return;
    }
    if (mCore == nullptr || !CSynthCore::ValidVoice(v))
        return;
    VoiceRecord& r = mRecords[v];
    r.mOscBLevel = level;
    if (r.mSynthMode == 0 && r.mFilterInputs[kOscBToFilter0] >= 0)
        VoiceAt(v).SetInputAmount(kFilter0Input, r.mFilterInputs[kOscBToFilter0], level);
    else if (r.mSynthMode == 2 && r.mSourceCodes[1] == kCodeOscB)
        VoiceAt(v).SetInputAmount(kMixerSourceInput(1), kOscBMix, level);
}

void CSynthSetter::SetNoiseLevel(float level, int v) noexcept
{
    if (v == -1)
    {
        for (int u = 0; u < kVoiceCount; ++u)
            SetNoiseLevel(level, u);
        return;
    }
    if (mCore == nullptr || !CSynthCore::ValidVoice(v))
        return;
    CVoice& voice = VoiceAt(v);
    VoiceRecord& r = mRecords[v];
    r.mNoiseLevel = level;
    if (r.mSynthMode == 0)
    {
        if (r.mFilterInputs[kNoiseToFilter0] >= 0)
            voice.SetInputAmount(kFilter0Input, r.mFilterInputs[kNoiseToFilter0], level);
    }
    else if (r.mSynthMode == 2)
    {
        if (r.mFilterInputs[kNoiseToFilter0] >= 0)
            voice.SetInputAmount(kFilter0Input, kNoise, level);
        if (r.mFilterInputs[kNoiseToFilter1] >= 0)
            voice.SetInputAmount(kFilter1Input, kNoise, level);
    }
}

void CSynthSetter::SwitchRoute(int v, std::int32_t& state, bool on, int output, int input,
                               std::int32_t sourceId) noexcept
{
    if ((state != 0) == on)
        return;
    state = on ? 1 : 0;
    CVoice& voice = VoiceAt(v);
    if (on)
        Connect(voice, output, input, sourceId);
    else
        Remove(voice, input, output, sourceId);
}

void CSynthSetter::SetPolyMod(bool pitchA, bool widthA, bool cutoff, float envelopeAmount, float oscBAmount) noexcept
{
    for (int v = 0; v < kVoiceCount; ++v)
        SetPolyModVoice(v, pitchA, widthA, cutoff, envelopeAmount, oscBAmount);
}

void CSynthSetter::SetPolyModVoice(int v, bool pitchA, bool widthA, bool cutoff, float envelopeAmount,
                                   float oscBAmount) noexcept
{
    if (mCore == nullptr || !CSynthCore::ValidVoice(v))
        return;
    CVoice& voice = VoiceAt(v);
    VoiceRecord& r = mRecords[v];
    const bool switches[3] = {pitchA, widthA, cutoff};

    // Routes alternate in the record: envelope, oscillator B, for each destination in turn.
    const bool envelopeOn = envelopeAmount != 0.0f;
    for (int d = 0; d < 3; ++d)
        SwitchRoute(v, r.mPolyMod[2 * d], switches[d] && envelopeOn, kAdsr1, kPolyModInputs[d],
                    SourceId::kPolyModEnvelope);
    for (int d = 0; d < 3; ++d)
    {
        if (r.mPolyMod[2 * d] != 0)
            voice.SetInputAmount(kPolyModInputs[d], SourceId::kPolyModEnvelope,
                                 kPolyModEnvelopeScale[d] * envelopeAmount);
    }

    const bool oscBOn = oscBAmount != 0.0f;
    for (int d = 0; d < 3; ++d)
        SwitchRoute(v, r.mPolyMod[2 * d + 1], switches[d] && oscBOn, kOscBMod, kPolyModInputs[d],
                    SourceId::kPolyModOscB);
    for (int d = 0; d < 3; ++d)
    {
        if (r.mPolyMod[2 * d + 1] != 0)
            voice.SetInputAmount(kPolyModInputs[d], SourceId::kPolyModOscB, kPolyModOscBScale[d] * oscBAmount);
    }
}

void CSynthSetter::SetWheelMod(bool pitchA, bool pitchB, bool widthA, bool widthB, bool cutoff, float mix,
                               float wheel) noexcept
{
    for (int v = 0; v < kVoiceCount; ++v)
        SetWheelModVoice(v, pitchA, pitchB, widthA, widthB, cutoff, mix, wheel);
}

void CSynthSetter::SetWheelModVoice(int v, bool pitchA, bool pitchB, bool widthA, bool widthB, bool cutoff,
                                    float mix, float wheel) noexcept
{
    if (mCore == nullptr || !CSynthCore::ValidVoice(v))
        return;
    VoiceRecord& r = mRecords[v];
    const bool switches[5] = {pitchA, pitchB, widthA, widthB, cutoff};
    for (int d = 0; d < 5; ++d)
        SwitchRoute(v, r.mWheelMod[d], switches[d], kLfo0, kWheelModInputs[d], SourceId::kWheelModLfo);
    for (int d = 0; d < 5; ++d)
        SwitchRoute(v, r.mWheelMod[5 + d], switches[d], kNoiseSecond, kWheelModInputs[d], SourceId::kWheelModNoise);
    SetWheelAmounts(v, mix, wheel);
}

void CSynthSetter::SetWheelAmounts(int v, float mix, float wheel) noexcept
{
    if (v == -1)
    {
        for (int u = 0; u < kVoiceCount; ++u)
            SetWheelAmounts(u, mix, wheel);
        return;
    }
    if (mCore == nullptr || !CSynthCore::ValidVoice(v))
        return;
    CVoice& voice = VoiceAt(v);
    const VoiceRecord& r = mRecords[v];
    const float lfo = (1.0f - mix) * wheel;
    const float noise = mix * wheel;
    for (int d = 0; d < 5; ++d)
    {
        if (r.mWheelMod[d] != 0)
            voice.SetInputAmount(kWheelModInputs[d], SourceId::kWheelModLfo, kWheelModLfoScale[d] * lfo);
        if (r.mWheelMod[5 + d] != 0)
            voice.SetInputAmount(kWheelModInputs[d], SourceId::kWheelModNoise, kWheelModNoiseScale[d] * noise);
    }
}

void CSynthSetter::ApplyMatrixLine(int v, int line, std::int32_t mask, float amount, bool keep) noexcept
{
    if (mCore == nullptr || !CSynthCore::ValidVoice(v) || line < 0 || line >= Matrix::kLines)
        return;
    VoiceRecord& r = mRecords[v];
    if (keep)
    {
        r.mMatrixMask[line] = mask;
        r.mMatrixAmount[line] = amount;
    }
    const int mode = r.mSynthMode;
    if (line >= Matrix::LineLimit(mode))
        return;

    CVoice& voice = VoiceAt(v);
    const int source = Matrix::kLineSource[line];
    const std::int32_t sourceId = source + SourceId::kMatrixOffset;
    for (int bit = 0; bit < Matrix::BitLimit(mode); ++bit)
    {
        const int input = Matrix::kDestinations[bit].mInput;
        const bool global = Matrix::IsGlobalInput(input);
        const float scaled = amount * Matrix::Scale(line, bit);
        std::int32_t& connection = r.mMatrix[line][bit];
        const bool set = (static_cast<std::uint32_t>(mask) >> bit) & 1u;
        if (set && connection < 0)
        {
            connection = source;
            const OutputSlot* slot = voice.AcquireOutput(source);
            if (global)
            {
                mCore->ConnectGlobalInput(v, input, slot, sourceId);
                mCore->SetGlobalInputAmount(v, input, sourceId, scaled);
            }
            else
            {
                voice.ConnectInput(input, slot, sourceId);
                voice.SetInputAmount(input, sourceId, scaled);
            }
        }
        else if (set)
        {
            if (global)
                mCore->SetGlobalInputAmount(v, input, sourceId, scaled);
            else
                voice.SetInputAmount(input, sourceId, scaled);
        }
        else if (connection >= 0)
        {
            RemoveMatrixBit(v, line, bit);
        }
    }
}

void CSynthSetter::RemoveMatrixBit(int v, int line, int bit) noexcept
{
    CVoice& voice = VoiceAt(v);
    std::int32_t& connection = mRecords[v].mMatrix[line][bit];
    const int input = Matrix::kDestinations[bit].mInput;
    const std::int32_t sourceId = Matrix::kLineSource[line] + SourceId::kMatrixOffset;
    if (Matrix::IsGlobalInput(input))
        mCore->DisconnectGlobalInput(v, input, sourceId);
    else
        voice.DisconnectInput(input, sourceId);
    voice.ReleaseOutput(Matrix::kLineSource[line]);
    connection = -1;
}

void CSynthSetter::ClearMatrix(int v) noexcept
{
    if (v == -1)
    {
        for (int u = 0; u < kVoiceCount; ++u)
            ClearMatrix(u);
        return;
    }
    if (mCore == nullptr || !CSynthCore::ValidVoice(v))
        return;
    for (int line = 0; line < Matrix::kLines; ++line)
    {
        for (int bit = 0; bit < Matrix::kBits; ++bit)
        {
            if (mRecords[v].mMatrix[line][bit] >= 0)
                RemoveMatrixBit(v, line, bit);
        }
    }
}

void CSynthSetter::ReapplyMatrix(int v) noexcept
{
    if (v == -1)
    {
        for (int u = 0; u < kVoiceCount; ++u)
            ReapplyMatrix(u);
        return;
    }
    if (mCore == nullptr || !CSynthCore::ValidVoice(v))
        return;
    for (int line = 0; line < Matrix::kLines; ++line)
        ApplyMatrixLine(v, line, mRecords[v].mMatrixMask[line], mRecords[v].mMatrixAmount[line], false);
}

// Fan-out.

template <typename Fn>
void CSynthSetter::ForVoices(int voice, Fn&& apply) noexcept
{
    if (mCore == nullptr)
        return;
    if (voice == -1)
    {
        for (int v = 0; v < kVoiceCount; ++v)
            apply(VoiceAt(v), v);
    }
    else if (CSynthCore::ValidVoice(voice))
    {
        apply(VoiceAt(voice), voice);
    }
}

void CSynthSetter::SetOscWidth(int osc, int kind, float value) noexcept
{
    if (kind == 0 && osc >= 0 && osc < 2)
        ForVoices(-1, [&](CVoice& voice, int) { voice.Analog(osc).SetWidth(1.0f - value); });
    else if (kind == 1 && osc >= 0 && osc < CVoice::kWavetableOscillators)
        ForVoices(-1, [&](CVoice& voice, int) { voice.Wavetable(osc).SetWavePosition(value); });
}

void CSynthSetter::SetOscWaves(int osc, int saw, int square, int triangle) noexcept
{
    if (osc >= 0 && osc < 2)
        ForVoices(-1, [&](CVoice& voice, int) { voice.Analog(osc).SetMixedWaves(square, saw, triangle); });
}

void CSynthSetter::SetAttack(int envelope, float milliseconds) noexcept
{
    if (envelope >= 0 && envelope < 2)
        ForVoices(-1, [&](CVoice& voice, int) { voice.Adsr(envelope).SetAttackTime(milliseconds); });
}

void CSynthSetter::SetRelease(int envelope, float milliseconds) noexcept
{
    if (envelope >= 0 && envelope < 2)
        ForVoices(-1, [&](CVoice& voice, int) { voice.Adsr(envelope).SetReleaseTime(milliseconds); });
}

void CSynthSetter::SetSustain(int envelope, float level) noexcept
{
    if (envelope >= 0 && envelope < 2)
        ForVoices(-1, [&](CVoice& voice, int) { voice.Adsr(envelope).SetSustainLevel(level); });
}

namespace
{
// A float truncated to a whole number that stays defined for any value; the envelope limits it.
int WholeValue(float value) noexcept
{
    if (!(value > -1000.0f && value < 1000.0f))
        return value > 0.0f ? 1000 : 0;
    return static_cast<int>(value);
}
}

void CSynthSetter::SetLoopMode(int envelope, float value) noexcept
{
    if (envelope >= 0 && envelope < 2)
        ForVoices(-1, [&](CVoice& voice, int) {
            CEnvelopeLoop& env = voice.LoopEnvelope(envelope);
            env.SetLoopValue(WholeValue(value), env.LoopRepeat());
        });
}

void CSynthSetter::SetLoopRepeat(int envelope, float value) noexcept
{
    if (envelope >= 0 && envelope < 2)
        ForVoices(-1, [&](CVoice& voice, int) {
            CEnvelopeLoop& env = voice.LoopEnvelope(envelope);
            env.SetLoopValue(env.LoopMode(), WholeValue(value));
        });
}

void CSynthSetter::SetLoopTime(int envelope, int point, float milliseconds) noexcept
{
    if (envelope >= 0 && envelope < 2)
        ForVoices(-1, [&](CVoice& voice, int) { voice.SetLoopEnvTime(envelope, point, milliseconds); });
}

void CSynthSetter::SetCutoff(int filter, float hz) noexcept
{
    if (filter >= 0 && filter < 2)
        ForVoices(-1, [&](CVoice& voice, int) { voice.Filter(filter).SetCutoff(static_cast<double>(hz)); });
}

void CSynthSetter::SetResonance(int filter, float resonance) noexcept
{
    const float limited = resonance < 4.5f ? resonance : 4.5f;
    if (filter >= 0 && filter < 2)
        ForVoices(-1, [&](CVoice& voice, int) { voice.Filter(filter).SetResonance(static_cast<double>(limited)); });
}

void CSynthSetter::SetPad(float x, float y) noexcept
{
    ForVoices(-1, [&](CVoice& voice, int) { voice.Mixer().SetPad(x, y); });
}

void CSynthSetter::SetMixerEnvPoint(int point, float x, float y) noexcept
{
    ForVoices(-1, [&](CVoice& voice, int) { voice.Mixer().SetPoint(point, x, y); });
}

void CSynthSetter::SetMixerEnvTime(int segment, float milliseconds) noexcept
{
    ForVoices(-1, [&](CVoice& voice, int) { voice.Mixer().SetTime(segment, milliseconds); });
}

void CSynthSetter::SetPan(int voice, float pan) noexcept
{
    ForVoices(voice, [&](CVoice& v, int) { v.Panner().SetBasePan(pan); });
}

void CSynthSetter::SetVsFilterEnvAmount(int voice, float amount) noexcept
{
    ForVoices(voice, [&](CVoice& v, int) { v.LoopEnvelope(0).SetAmount(amount); });
}

void CSynthSetter::SetVsAmpEnvAmount(int voice, float amount) noexcept
{
    ForVoices(voice, [&](CVoice& v, int) { v.LoopEnvelope(1).SetAmount(amount); });
}

void CSynthSetter::SetLfoWaves(int lfo, int saw, int rising, int square, int triangle, int random) noexcept
{
    if (mCore == nullptr || lfo < 0 || lfo >= CSynthCore::kGlobalLfos)
        return;
    LfoWaves waves;
    waves.mSaw = saw != 0;
    waves.mSquare = square != 0;
    waves.mTriangle = triangle != 0;
    waves.mRandom = random != 0;
    waves.mRamp = waves.mSaw || waves.mSquare || waves.mTriangle;
    waves.mSawDirection = rising != 0 ? -1.0f : 1.0f;
    mCore->GlobalLfo(lfo).SetWaves(waves);
}

void CSynthSetter::SetVsLfoWave(int lfo, float step) noexcept
{
    if (mCore == nullptr || lfo < 1 || lfo >= CSynthCore::kGlobalLfos)
        return;
    const int whole = step >= 0.0f && step <= 4.0f && step == static_cast<float>(static_cast<int>(step))
                          ? static_cast<int>(step)
                          : -1; // no wave
    mCore->GlobalLfo(lfo).SetWaves(LfoWaves::ForStep(whole));
}

void CSynthSetter::SetChorus(float typeValue, float mix, float depth, float rate) noexcept
{
    if (mEngine != nullptr)
        mEngine->Chorus().SetParameters(typeValue, mix, depth, rate);
}

// Switched routes.

void CSynthSetter::SetFilterEnvAmount(float amount) noexcept
{
    ForVoices(-1, [&](CVoice& voice, int v) {
        mRecords[v].mFilterEnvelopeAmount = amount;
        voice.SetInputAmount(kFilter0Cutoff, kAdsr1, amount);
    });
}

void CSynthSetter::SetKeyTracking(float amount) noexcept
{
    const bool on = amount != 0.0f;
    ForVoices(-1, [&](CVoice& voice, int v) {
        SwitchRoute(v, mRecords[v].mKeyToFilter, on, kKeyPitch, kFilter0Cutoff, kKeyPitch);
        if (on)
            voice.SetInputAmount(kFilter0Cutoff, kKeyPitch, amount);
    });
}

void CSynthSetter::SetKeyToOscB(bool on) noexcept
{
    ForVoices(-1, [&](CVoice& voice, int v) {
        const bool changed = (mRecords[v].mKeyToOscB != 0) != on;
        SwitchRoute(v, mRecords[v].mKeyToOscB, on, kKeyPitch, kOscBPitch, kKeyPitch);
        if (changed && on)
            voice.SetInputAmount(kOscBPitch, kKeyPitch, kKeyPitchAmount);
    });
}

void CSynthSetter::SetOscSync(bool on) noexcept
{
    ForVoices(-1, [&](CVoice& voice, int v) {
        std::int32_t& state = mRecords[v].mSync;
        if ((state != 0) == on)
            return;
        if (on)
        {
            SwitchRoute(v, state, true, OutputId::kOscBSync, InputId::kOscASync, OutputId::kOscBSync);
            voice.Analog(0).SetSynced(1);
        }
        else
        {
            voice.Analog(0).SetSynced(0);
            SwitchRoute(v, state, false, OutputId::kOscBSync, InputId::kOscASync, OutputId::kOscBSync);
        }
    });
}
}
