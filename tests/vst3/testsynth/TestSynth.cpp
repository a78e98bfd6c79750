/*
 * Implements a sixteen-voice sine instrument whose output a test can work out from its input. Each
 * call to process() applies parameter points and note events at their sample offsets and sums the
 * sounding voices into both channels. mGain and mTune are the values the sound uses: process() and
 * setState() write them, and getState() saves them. A voice with a negative key is free, which is
 * how notes find a place and how silence is told from sound.
 */
#include "TestSynth.h"

#include "base/source/fstreamer.h"
#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace SolvaneTest
{
const FUID TestSynth::cid(0x536F6C76, 0x54657374, 0x53796E74, 0x68000001);

FUnknown* TestSynth::createInstance(void*)
{
    // The class inherits FUnknown through several interfaces, so the cast picks one path.
    return static_cast<IAudioProcessor*>(new TestSynth);
}

tresult PLUGIN_API TestSynth::initialize(FUnknown* context)
{
    const tresult result = SingleComponentEffect::initialize(context);
    if (result != kResultOk)
        return result;
    addAudioOutput(STR16("Stereo Out"), SpeakerArr::kStereo);
    addEventInput(STR16("Midi In"), 16);
    parameters.addParameter(STR16("Gain"), STR16("%"), 0, mGain, ParameterInfo::kCanAutomate, kGainId);
    parameters.addParameter(STR16("Tune"), STR16("st"), 0, mTune, ParameterInfo::kCanAutomate, kTuneId);
    return kResultOk;
}

tresult PLUGIN_API TestSynth::setActive(TBool state)
{
    // Stopping clears each voice, so no earlier note sounds on when the host activates the synth
    // again.
    if (!state)
        for (Voice& v : mVoices)
            v = Voice{};
    return kResultOk;
}

double TestSynth::Frequency(int key) const
{
    // Tune 0.5 is no shift and 1.0 is +12 semitones: key 69 then gives 440 * 2^(12/12) = 880 Hz.
    const double semis = key - 69 + (mTune * 2.0 - 1.0) * kTuneRangeSemitones;
    return 440.0 * std::exp2(semis / 12.0);
}

void TestSynth::NoteOn(int key, float velocity)
{
    Voice* free = nullptr;
    for (Voice& v : mVoices)
        if (v.mKey < 0 && !free)
            free = &v;
    // With all sixteen voices busy the first one is replaced, whatever its age.
    if (!free)
        free = &mVoices[0];
    *free = Voice{key, 0.0, std::clamp(static_cast<double>(velocity), 0.0, 1.0)};
}

void TestSynth::NoteOff(int key)
{
    // Clears every voice on the key, since a key struck twice holds two voices; the sound stops at
    // once, with no release.
    for (Voice& v : mVoices)
        if (v.mKey == key)
            v = Voice{};
}

tresult PLUGIN_API TestSynth::process(ProcessData& data)
{
    const int32 frames = data.numSamples;
    IEventList* events = data.inputEvents;
    IParameterChanges* changes = data.inputParameterChanges;
    const int32 eventCount = events ? events->getEventCount() : 0;
    const int32 queueCount = changes ? changes->getParameterCount() : 0;

    // Both stay null unless the block has a 32-bit output with two channels or more; voices and
    // settings still move on then.
    float* out[2] = {nullptr, nullptr};
    if (data.numOutputs > 0 && data.outputs && data.outputs[0].numChannels >= 2 &&
        data.symbolicSampleSize == kSample32)
    {
        out[0] = data.outputs[0].channelBuffers32[0];
        out[1] = data.outputs[0].channelBuffers32[1];
        data.outputs[0].silenceFlags = 0;
    }

    // Next point to apply per parameter queue; the queues are few, so a scan per sample is fine.
    std::array<int32, 8> nextPoint{};
    int32 nextEvent = 0;
    const double rate = processSetup.sampleRate > 0.0 ? processSetup.sampleRate : 44100.0;
    for (int32 s = 0; s < frames; ++s)
    {
        // Settings come before notes at the same sample, and a new value already shapes sample s.
        // Queues past the eighth are left to the loop after the samples.
        for (int32 q = 0; q < std::min<int32>(queueCount, static_cast<int32>(nextPoint.size())); ++q)
        {
            IParamValueQueue* queue = changes->getParameterData(q);
            int32 offset = 0;
            ParamValue value = 0.0;
            while (queue && nextPoint[q] < queue->getPointCount() &&
                   queue->getPoint(nextPoint[q], offset, value) == kResultOk && offset <= s)
            {
                if (queue->getParameterId() == kGainId)
                    mGain = value;
                else if (queue->getParameterId() == kTuneId)
                    mTune = value;
                ++nextPoint[q];
            }
        }
        Event e{};
        while (nextEvent < eventCount && events->getEvent(nextEvent, e) == kResultOk && e.sampleOffset <= s)
        {
            // A note-on with velocity 0 counts as a note-off, as in MIDI.
            if (e.type == Event::kNoteOnEvent && e.noteOn.velocity > 0.0f)
                NoteOn(e.noteOn.pitch, e.noteOn.velocity);
            else if (e.type == Event::kNoteOnEvent)
                NoteOff(e.noteOn.pitch);
            else if (e.type == Event::kNoteOffEvent)
                NoteOff(e.noteOff.pitch);
            ++nextEvent;
        }
        double sum = 0.0;
        for (Voice& v : mVoices)
        {
            if (v.mKey < 0)
                continue;
            sum += v.mLevel * std::sin(2.0 * std::numbers::pi * v.mPhase);
            // The phase counts cycles and keeps its fraction, so a tune change bends the pitch
            // without a jump in the wave.
            v.mPhase += Frequency(v.mKey) / rate;
            v.mPhase -= std::floor(v.mPhase);
        }
        const auto sample = static_cast<float>(sum * mGain);
        if (out[0])
        {
            out[0][s] = sample;
            out[1][s] = sample;
        }
    }
    // Points at or past the block's end (a block of 0 frames carries only such points) still
    // leave their last value.
    for (int32 q = 0; q < queueCount; ++q)
    {
        IParamValueQueue* queue = changes->getParameterData(q);
        int32 offset = 0;
        ParamValue value = 0.0;
        if (queue && queue->getPointCount() > 0 && queue->getPoint(queue->getPointCount() - 1, offset, value) == kResultOk)
        {
            if (queue->getParameterId() == kGainId)
                mGain = value;
            else if (queue->getParameterId() == kTuneId)
                mTune = value;
        }
    }
    return kResultOk;
}

tresult PLUGIN_API TestSynth::getState(IBStream* state)
{
    if (!state)
        return kInvalidArgument;
    IBStreamer streamer(state, kLittleEndian);
    return streamer.writeDouble(mGain) && streamer.writeDouble(mTune) ? kResultOk : kResultFalse;
}

tresult PLUGIN_API TestSynth::setState(IBStream* state)
{
    if (!state)
        return kInvalidArgument;
    IBStreamer streamer(state, kLittleEndian);
    double gain = 0.0;
    double tune = 0.0;
    // Written so that NaN fails too; both values are checked before either is stored, so a refused
    // state changes nothing.
    if (!streamer.readDouble(gain) || !streamer.readDouble(tune) || !(gain >= 0.0 && gain <= 1.0) ||
        !(tune >= 0.0 && tune <= 1.0))
        return kResultFalse;
    mGain = gain;
    mTune = tune;
    // Brings the parameters a host reads in line with the sound.
    setParamNormalized(kGainId, gain);
    setParamNormalized(kTuneId, tune);
    return kResultOk;
}
}
