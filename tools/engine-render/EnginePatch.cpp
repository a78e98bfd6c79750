/*
 * Writes one fixed sound into an engine: shared levels first, then oscillators, filters and
 * envelopes voice by voice, then the mode, the polyphony and the master gain. Both instruments are
 * set whatever the mode, which decides only the audio sources and the closing mode switch. Values
 * that EnginePatch does not carry are constants here and so the same for each caller.
 */
#include "EnginePatch.h"

#include "engine/src/core/EngineConstants.h"
#include "engine/src/engine/CSynthEngine.h"

using namespace Velmora::Processor;

void ApplyEnginePatch(CSynthEngine& engine, const EnginePatch& patch, int mode)
{
    CSynthSetter& s = engine.Setter();
    s.SetOscALevel(0.7f, -1);
    s.SetOscBLevel(0.5f, -1);
    s.SetNoiseLevel(patch.mNoiseLevel, -1);
    constexpr float kPositions[4] = {0.05f, 0.2f, 0.4f, 0.6f};
    constexpr float kSweepLevels[5] = {0.0f, 0.35f, 0.2f, 0.15f, 0.0f};
    constexpr float kAmpLevels[5] = {0.0f, 1.0f, 0.8f, 0.7f, 0.0f};
    // Goes over all kVoiceCount voices, not just patch.mVoices, so a note sounds the same on
    // whichever voice it lands.
    for (int v = 0; v < kVoiceCount; ++v)
    {
        s.Record(v).mFilterEnvelopeAmount = 24.0f;
        CVoice& voice = engine.Core().Voice(v);
        voice.SetDetune(0.3f);

        // The first instrument.
        voice.SetOscCoarse(0, false, 0.503937f);
        voice.SetOscCoarse(1, false, 0.503937f);
        voice.SetOscFine(1, false, 1.003f);
        voice.Analog(0).SetMixedWaves(0, 1, 0);
        voice.Analog(1).SetMixedWaves(1, 0, 0);
        voice.Analog(1).SetWidth(patch.mSquareWidth);
        voice.Filter(0).SetCutoff(1800.0);
        voice.Filter(0).SetResonance(patch.mLadderResonance);
        CEnvelopeADSR& amp = voice.Adsr(0);
        amp.SetAttackTime(5.0f);
        amp.SetDecayTime(patch.mAmpDecay);
        amp.SetSustainLevel(0.7f);
        amp.SetReleaseTime(patch.mAmpRelease);
        CEnvelopeADSR& sweep = voice.Adsr(1);
        sweep.SetAttackTime(5.0f);
        sweep.SetDecayTime(patch.mSweepDecay);
        sweep.SetSustainLevel(0.2f);
        sweep.SetReleaseTime(patch.mSweepRelease);

        // The second instrument.
        for (int k = 0; k < CVoice::kWavetableOscillators; ++k)
        {
            voice.SetOscCoarse(k, true, 0.5f); // the tune knob's +0: unison with the first instrument
            // Needs one entry of kPositions per wavetable oscillator; the table must grow with
            // kWavetableOscillators.
            voice.Wavetable(k).SetWavePosition(kPositions[k]);
        }
        voice.Mixer().SetPad(patch.mPadX, patch.mPadY);
        voice.Filter(1).SetCutoff(1500.0);
        voice.Filter(1).SetResonance(patch.mSecondLadderResonance);
        CEnvelopeLoop& loopSweep = voice.LoopEnvelope(0);
        CEnvelopeLoop& loopAmp = voice.LoopEnvelope(1);
        for (int p = 0; p < 5; ++p)
        {
            loopSweep.SetLevel(p, kSweepLevels[p]);
            loopAmp.SetLevel(p, kAmpLevels[p]);
        }
        // Times are numbered from 1 but levels from 0: entry 0 of mLoopAmpTimes, 5 by default,
        // becomes time 1.
        for (int t = 0; t < 4; ++t)
        {
            loopSweep.SetTime(t + 1, patch.mLoopSweepTimes[t]);
            loopAmp.SetTime(t + 1, patch.mLoopAmpTimes[t]);
        }

        // Only the combined mode names its sources here, voice by voice; modes 0 and 1 leave them
        // as the engine has them.
        if (mode == 2)
            s.SetAudioSources(v, CSynthSetter::kCodeOscA, CSynthSetter::kCodeOscB, CSynthSetter::kCodeWave2,
                              CSynthSetter::kCodeWave3, true, true, true);
    }
    s.SetSynthMode(mode, -1);
    // Stored before AssignVoices, so that the assignment can go by the new polyphony.
    engine.mVoiceCount = patch.mVoices;
    engine.AssignVoices(false);
    engine.MasterGain().SetTarget(patch.mMasterGain);
}
