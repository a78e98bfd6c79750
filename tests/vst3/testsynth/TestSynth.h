#pragma once

#include "platform/vst3/SingleComponentEffect.h"

#include <array>

namespace SolvaneTest
{
// A small instrument for testing hosts and the VST 3 classes: sines for notes, a gain and a tune
// parameter read sample-accurately, one stereo output and one MIDI input.
class TestSynth : public Steinberg::Vst::SingleComponentEffect
{
public:
    enum ParamIds : Steinberg::Vst::ParamID
    {
        kGainId = 0,
        kTuneId = 1
    };
    static constexpr int kVoices = 16;
    static constexpr double kTuneRangeSemitones = 12.0; // normalized 0..1 is -12..+12

    static const Steinberg::FUID cid;
    static Steinberg::FUnknown* createInstance(void*);

    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API setActive(Steinberg::TBool state) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) SMTG_OVERRIDE;

private:
    struct Voice
    {
        int mKey = -1;
        double mPhase = 0.0;
        double mLevel = 0.0;
    };

    void NoteOn(int key, float velocity);
    void NoteOff(int key);
    double Frequency(int key) const;

    std::array<Voice, kVoices> mVoices{};
    double mGain = 0.5;
    double mTune = 0.5;
};
}
