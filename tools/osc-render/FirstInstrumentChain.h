#pragma once

#include "engine/src/amp/CAmplifier.h"
#include "engine/src/core/CBlockPool.h"
#include "engine/src/env/CEnvelopeADSR.h"
#include "engine/src/filter/CFilter.h"
#include "engine/src/noise/CNoise.h"
#include "engine/src/osc/COscAnalog.h"

#include <memory>

// The first instrument's path wired by hand, the way a voice wires it: a gate into the amplifier
// and filter envelopes, oscillators A and B plus white noise into the ladder, the filter envelope
// onto the cutoff, the ladder into the amplifier, the amplifier envelope onto its gain.
class FirstInstrumentChain
{
public:
    struct Settings
    {
        int mRate = 44100;
        Velmora::Processor::COscAnalog::Channel mWave = Velmora::Processor::COscAnalog::kSawOut;
        float mWidth = 0.5f;
        int mMixSquare = 1, mMixSaw = 1, mMixTriangle = 0;
        int mWaveSet = Velmora::Processor::COscAnalog::kWaveSetBalanced;
        int mNote = 45;            // MIDI note of oscillator A
        double mDetuneCents = 7.0; // oscillator B against A
        double mCutoff = 800.0;    // Hz
        double mResonance = 2.0;   // 0-4.5; the ladder rings on its own above about 3.9
        double mEnvAmount = 36.0;  // semitones of cutoff at the filter envelope's peak
        float mAttack = 5.0f, mDecay = 300.0f, mSustain = 0.6f, mRelease = 400.0f; // ms, level
        float mNoise = 0.0f;       // gain of the noise into the filter
    };

    explicit FirstInstrumentChain(const Settings& settings);

    // One engine block with the key down or up; returns the amplifier's kBlockFrames samples.
    const float* RenderBlock(bool keyDown);

private:
    std::unique_ptr<Velmora::Processor::CBlockPool> mPool;
    std::unique_ptr<Velmora::Processor::COscAnalog> mOscA, mOscB;
    std::unique_ptr<Velmora::Processor::CNoise> mNoise;
    std::unique_ptr<Velmora::Processor::CEnvelopeADSR> mAmpEnvelope, mFilterEnvelope;
    std::unique_ptr<Velmora::Processor::CFilter> mFilter;
    std::unique_ptr<Velmora::Processor::CAmplifier> mAmp;
    Velmora::Processor::SignalBlock* mGate = nullptr;
    Velmora::Processor::OutputSlot mGateSlot;
    const Velmora::Processor::OutputSlot* mOut = nullptr;
    alignas(16) float mScratch[2 * Velmora::Processor::kBlockFrames] = {};
};
