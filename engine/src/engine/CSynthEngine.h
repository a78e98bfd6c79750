#pragma once

#include "engine/src/core/EngineConstants.h"
#include "engine/src/core/OutputSlot.h"
#include "engine/src/engine/CMasterGain.h"
#include "engine/src/engine/CReferenceTone.h"
#include "engine/src/engine/CSynthCore.h"
#include "engine/src/engine/CSynthSetter.h"
#include "engine/src/fx/CChorus.h"
#include "engine/src/fx/CDelay.h"

#include <cstdint>

namespace Velmora::Processor
{
// The synthesis object of a processor: the core (pool, voices, performance state, global
// modules, note ring), the setter, the effects, the reference tone and the master gain. It renders
// one block of kBlockFrames stereo frames per call and never allocates, locks or throws.
//
// Block render, in order: note events; performance state, global LFOs and noise; the 32 voices;
// the mix of the active voices (amplifier 0 to both sides, the panner's two outputs to left and
// right); chorus; delay; reference tone; master gain.
class CSynthEngine
{
public:
    // The four outputs of each voice the mix reads, acquired once by Init.
    enum VoiceLink
    {
        kLinkAmp0 = 0,
        kLinkAmp1,
        kLinkPanRight,
        kLinkPanLeft,
        kVoiceLinks
    };

    CSynthEngine() noexcept;
    CSynthEngine(const CSynthEngine&) = delete;
    CSynthEngine& operator=(const CSynthEngine&) = delete;

    // Once, right after construction: core, default routing of every voice, mix links, gain 0.
    // Returns 0.
    int Init() noexcept;

    // Overwrites both arrays with one block.
    void Render(float* left, float* right) noexcept;

    // Voices restarted and effect lines cleared; parameters and routing stay.
    void Reset() noexcept;

    // Stores a new library-wide sample rate; the modules, the performance state and the effects
    // follow it, so times in milliseconds and rates in Hz mean the same at every rate.
    void SetSampleRate(float hz) noexcept;

    // Stops every voice, then rebuilds note tracker 0's voice list from the voice count, the
    // unison flag given and the play mode (CPerformanceState::AssignVoices).
    void AssignVoices(bool unison) noexcept;

    // Output effects. Switching the delay (on or off) clears both of its lines.
    void SetChorusOn(bool on) noexcept { mChorusOn = on ? 1 : 0; }
    bool ChorusOn() const noexcept { return mChorusOn != 0; }
    void SetDelayOn(bool on) noexcept;
    bool DelayOn() const noexcept { return mDelayOn != 0; }
    CChorus& Chorus() noexcept { return mChorus; }
    // Channel 0 left, 1 right.
    CDelay& Delay(int channel) noexcept { return mDelays[channel]; }

    CSynthCore& Core() noexcept { return mCore; }
    const CSynthCore& Core() const noexcept { return mCore; }
    CSynthSetter& Setter() noexcept { return mSetter; }
    CMasterGain& MasterGain() noexcept { return mMasterGain; }
    CReferenceTone& ReferenceTone() noexcept { return mReferenceTone; }
    const OutputSlot* VoiceOutput(int voice, int link) const noexcept { return mVoiceLinks[voice][link]; }

    std::int32_t mVoiceCount = 1;
    std::int32_t mUnison = 0;
    std::int32_t mPlayMode = 1;

private:
    void MixVoices(float* left, float* right) noexcept;

    std::int32_t mChorusOn = 0;
    CChorus mChorus;
    std::int32_t mDelayOn = 0;
    CDelay mDelays[2];
    CSynthSetter mSetter;
    CSynthCore mCore;
    const OutputSlot* mVoiceLinks[kVoiceCount][kVoiceLinks] = {};
    CMasterGain mMasterGain;
    CReferenceTone mReferenceTone;
};
}
