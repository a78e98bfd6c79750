/*
 * Wires two oscillators, white noise, two envelopes, a filter and an amplifier into one voice and
 * renders it a block at a time. The constructor does all the setup: it takes the gate block from
 * the pool the modules share, then links the modules by handing each the address of its source's
 * output slot. RenderBlock writes the key state into the gate block and runs the modules so that
 * sources come before their readers. The chain needs no start call, as construction leaves the
 * voice playing.
 */
#include "FirstInstrumentChain.h"

#include "NoteFrequency.h"

#include "engine/src/core/BlockOps.h"
#include "engine/src/core/CSampleRate.h"

#include <cmath>

using namespace Velmora::Processor;

namespace
{
// Source ids as the instrument's routing uses them: the producing output's id.
constexpr std::int32_t kOscAMix = 4;
constexpr std::int32_t kOscBMix = 10;
constexpr std::int32_t kNoiseWhite = 98;
constexpr std::int32_t kAmpEnvelope = 62;
constexpr std::int32_t kFilterEnvelope = 63;

// The gate slot is stored by address, so it has to outlive the envelope and stay in place; the
// constructor passes a member of the chain.
void SetUpEnvelope(CEnvelopeADSR& env, CBlockPool* pool, const FirstInstrumentChain::Settings& s, const OutputSlot* gate)
{
    env.Init(pool);
    env.SetupMode(4);
    env.UpdateRates();
    env.SetAttackTime(s.mAttack);
    env.SetDecayTime(s.mDecay);
    env.SetSustainLevel(s.mSustain);
    env.SetReleaseTime(s.mRelease);
    env.AcquireOutput();
    env.GateInput().mSource = gate;
}

void SetUpOscillator(COscAnalog& osc, int number, CBlockPool* pool, const FirstInstrumentChain::Settings& s, double hz)
{
    osc.Init(0, number, pool);
    osc.SetWaveSet(s.mWaveSet, s.mWaveSet == COscAnalog::kWaveSetBalanced ? -1.0f : 1.0f);
    osc.SetBaseFrequency(static_cast<float>(hz), true);
    osc.SetWidth(s.mWidth);
    osc.SetMixedWaves(s.mMixSquare, s.mMixSaw, s.mMixTriangle);
}
}

FirstInstrumentChain::FirstInstrumentChain(const Settings& s)
    : mPool(std::make_unique<CBlockPool>()), mOscA(std::make_unique<COscAnalog>()),
      mOscB(std::make_unique<COscAnalog>()), mNoise(std::make_unique<CNoise>()),
      mAmpEnvelope(std::make_unique<CEnvelopeADSR>()), mFilterEnvelope(std::make_unique<CEnvelopeADSR>()),
      mFilter(std::make_unique<CFilter>()), mAmp(std::make_unique<CAmplifier>())
{
    // The rate goes through a static call, so it is not held per chain. It is set before the
    // envelopes work out their rates.
    CSampleRate::Set(static_cast<float>(s.mRate));
    CBlockPool* pool = mPool.get();

    mGate = pool->Take();
    BlockOps::Clear(mGate->mData);
    mGateSlot.mBlock = mGate;
    mGateSlot.mRateKind = kBlockRate;
    SetUpEnvelope(*mAmpEnvelope, pool, s, &mGateSlot);
    SetUpEnvelope(*mFilterEnvelope, pool, s, &mGateSlot);

    const double a = NoteFrequency(s.mNote);
    SetUpOscillator(*mOscA, 1, pool, s, a);
    // Cents become a fraction of an octave: note 45 is 110 Hz, and 7 cents up gives 110 x
    // 2^(7/1200), about 110.45 Hz.
    SetUpOscillator(*mOscB, 2, pool, s, a * std::pow(2.0, s.mDetuneCents / 1200.0));
    const OutputSlot* oscA = mOscA->AcquireOutput(s.mWave);
    const OutputSlot* oscB = mOscB->AcquireOutput(s.mWave);
    mNoise->Init(pool);
    const OutputSlot* noise = mNoise->AcquireOutput(CNoise::kWhiteOutput);

    mFilter->Init(static_cast<float>(s.mRate), pool);
    mFilter->SetVariant(CFilter::kVariantFirstInstrument);
    mFilter->SetModel(CFilter::kLadder);
    mFilter->SetCutoff(s.mCutoff);
    mFilter->SetResonance(s.mResonance);
    const OutputSlot* filtered = mFilter->AcquireOutput();
    // The source id ties an amount to its connection, so both calls must name the same id.
    mFilter->ConnectModulation(CFilter::kInputList, oscA, kOscAMix);
    mFilter->SetModulationAmount(CFilter::kInputList, kOscAMix, 1.0f);
    mFilter->ConnectModulation(CFilter::kInputList, oscB, kOscBMix);
    mFilter->SetModulationAmount(CFilter::kInputList, kOscBMix, 1.0f);
    // At gain 0 the noise stays out of the filter's inputs, though RenderBlock still renders it.
    if (s.mNoise > 0.0f)
    {
        mFilter->ConnectModulation(CFilter::kInputList, noise, kNoiseWhite);
        mFilter->SetModulationAmount(CFilter::kInputList, kNoiseWhite, s.mNoise);
    }
    mFilter->ConnectModulation(CFilter::kCutoffList, mFilterEnvelope->AcquireOutput(), kFilterEnvelope);
    // The default 36 semitones are three octaves, so a cutoff of 800 Hz reaches 6400 Hz at the
    // peak.
    mFilter->SetModulationAmount(CFilter::kCutoffList, kFilterEnvelope, static_cast<float>(s.mEnvAmount));

    mAmp->Init(pool);
    mOut = mAmp->AcquireOutput();
    mAmp->Input().mSource = filtered;
    mAmp->ConnectModulation(mAmpEnvelope->AcquireOutput(), kAmpEnvelope);
    mAmp->SetModulationAmount(kAmpEnvelope, 1.0f);

    // The voice starts playing.
    mOscA->SetVoiceState(kVoicePlaying);
    mOscB->SetVoiceState(kVoicePlaying);
    mFilter->NoteStart(kVoicePlaying);
    mAmp->SetRunState(kVoicePlaying);
}

const float* FirstInstrumentChain::RenderBlock(bool keyDown)
{
    // One value fills the whole block, so a key change takes effect at a block boundary.
    BlockOps::Fill(mGate->mData, keyDown ? 1.0f : 0.0f);
    // The order of a voice: envelopes, oscillators, noise, filter, amplifier.
    mAmpEnvelope->Process();
    mFilterEnvelope->Process();
    mOscA->Render();
    mOscB->Render();
    mNoise->Render(-1);
    BlockOps::Clear(mScratch);
    BlockOps::Clear(mScratch + kBlockFrames);
    mFilter->Render(mScratch);
    mAmp->Render(mScratch);
    // The samples stay in the amplifier's output; copy them before rendering again.
    return SourceSamples(mOut);
}
