#pragma once

#include "engine/src/amp/CAmplifier.h"
#include "engine/src/amp/CPanoramic.h"
#include "engine/src/core/CBlockPool.h"
#include "engine/src/env/CEnvelopeLoop.h"
#include "engine/src/filter/CFilter.h"
#include "engine/src/lfo/CLfo.h"
#include "engine/src/mixer/CMixerVS.h"
#include "engine/src/wavetable/COscTable.h"

#include <memory>
#include <string>

// The second instrument's path wired by hand, the way a voice wires it: four wavetable
// oscillators into the vector mixer (joystick or path envelope, an optional LFO on the
// diagonal), the mixer into the second filter (the loop filter envelope on its cutoff), the
// filter into the amplifier (the loop amplifier envelope on its gain), the amplifier into the
// panner. Stereo out.
class SecondInstrumentChain
{
public:
    struct Settings
    {
        int mRate = 44100;
        int mNote = 45;                       // MIDI note of all four oscillators
        int mWaves[4] = {0, 12, 30, 83};      // wave of oscillators 1-4, 0-95
        float mSpreadCents = 6.0f;            // oscillator k is detuned by (k - 2.5) x spread
        float mPadX = 0.5f, mPadY = 0.5f;     // joystick
        bool mPath = false;                   // the mixer's path envelope instead of the joystick
        float mPathX[5] = {0.0f, 1.0f, 1.0f, 0.0f, 0.5f};
        float mPathY[5] = {0.0f, 0.0f, 1.0f, 1.0f, 0.5f};
        float mPathTimes[4] = {400.0f, 400.0f, 400.0f, 300.0f}; // ms: segments 1-3, release
        int mPathLoop = 4, mPathRepeat = 0;
        float mLevels[5] = {0.0f, 1.0f, 0.7f, 0.5f, 0.0f};       // loop envelopes, points 0-4
        float mTimes[4] = {10.0f, 200.0f, 300.0f, 400.0f};       // ms: segments 1-3, release
        int mLoop = 0, mRepeat = 0;
        double mCutoff = 2000.0;  // Hz
        double mResonance = 1.0;  // 0-4.5
        float mFilterEnv = 0.0f;  // filter envelope amount, 0-1 of 108 semitones
        float mPan = 0.5f;        // 0 left, 1 right
        float mLfoRate = 0.0f;    // Hz; 0: no LFO
        float mLfoDepth = 0.3f;   // how far the LFO pushes the point along the diagonal
        double mHold = -1.0;      // seconds the key is held; below 0: all but the last 0.5 s
    };

    explicit SecondInstrumentChain(const Settings& settings);

    // One engine block with the key down or up; left and right point at kBlockFrames samples.
    void RenderBlock(bool keyDown, const float*& left, const float*& right);

    // Takes one option of this chain. Returns false with a reason for an option it does not
    // know or a value out of range.
    static bool ParseOption(const std::string& name, const char* value, Settings& settings, std::string& error);
    static const char* Usage();
    // A line describing the settings.
    static std::string Describe(const Settings& settings);

private:
    std::unique_ptr<Velmora::Processor::CBlockPool> mPool;
    std::unique_ptr<Velmora::Processor::COscTable[]> mOscs;
    std::unique_ptr<Velmora::Processor::CMixerVS> mMixer;
    std::unique_ptr<Velmora::Processor::CLfo> mLfo;
    std::unique_ptr<Velmora::Processor::CEnvelopeLoop> mFilterEnvelope, mAmpEnvelope;
    std::unique_ptr<Velmora::Processor::CFilter> mFilter;
    std::unique_ptr<Velmora::Processor::CAmplifier> mAmp;
    std::unique_ptr<Velmora::Processor::CPanoramic> mPanner;
    Velmora::Processor::SignalBlock* mGate = nullptr;
    Velmora::Processor::OutputSlot mGateSlot;
    const Velmora::Processor::OutputSlot* mLeft = nullptr;
    const Velmora::Processor::OutputSlot* mRight = nullptr;
    bool mLfoOn = false;
    bool mStarted = false;
    alignas(16) float mScratch[2 * Velmora::Processor::kBlockFrames] = {};
};
