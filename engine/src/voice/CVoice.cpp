#include "engine/src/voice/CVoice.h"

#include "engine/src/engine/CSynthCore.h"
#include "engine/src/voice/OscTuning.h"
#include "engine/src/voice/VoiceSpread.h"

namespace Velmora::Processor
{
namespace
{
// Oscillator k of a voice takes its own detune from another voice's spread value.
float SpreadFor(int voiceIndex, int osc) noexcept
{
    return kVoiceSpread[(9 * voiceIndex + osc) % kVoiceCount];
}
}

void CVoice::Init(int index, float spread, CSynthCore* core) noexcept
{
    mCore = core;
    mSpread = spread;
    mIndex = index;
    mRouting.SetPool(core != nullptr ? &core->Pool() : nullptr);
    mCounts = ModuleCounts{};
    mActive = 0;
    mVoiceMode = 0;

    for (Tuning& t : mAnalogTuning)
        t = Tuning{4, 0.5f, 1.0f, 1.0f, 0.0f};
    for (Tuning& t : mWavetableTuning)
        t = Tuning{3, 0.5f, 1.0f, 1.0f, 0.0f};
    mDetuneFactor = 1.0f + spread * 0.0001f;
    mTuneFactor = 1.0f;
    mFilterCutoffFactor = 1.0f;
    mReferenceFrequency = OscTuning::kReferenceFrequency;
}

void CVoice::SetupMode() noexcept
{
    mVoiceMode = kVoiceMode;
}

void CVoice::Render() noexcept
{
    // The envelopes that decide whether a voice plays are not part of the voice yet; without
    // them a voice never starts.
    mActive = 0;
}

void CVoice::Reset() noexcept {}

void CVoice::Kill() noexcept {}

void CVoice::SetHold(bool) noexcept {}

void CVoice::SetDetune(float amount) noexcept
{
    mDetuneFactor = 1.0f + amount * mSpread * 0.00025f;
    for (int k = 0; k < kAnalogOscillators; ++k)
        mAnalogTuning[k].mDetune = 1.0f + 0.01f * amount * SpreadFor(mIndex, k);
    for (int k = 0; k < kWavetableOscillators; ++k)
        mWavetableTuning[k].mDetune = 1.0f + 0.01f * amount * SpreadFor(mIndex, k);
    for (int k = 0; k < kAnalogOscillators; ++k)
        UpdateOscTuning(k, false);
    for (int k = 0; k < kWavetableOscillators; ++k)
        UpdateOscTuning(k, true);
    mFilterCutoffFactor = (amount * mSpread * 0.05f + 1.0f) * mTuneFactor;
}

void CVoice::SetOscCoarse(int osc, bool wavetable, float value) noexcept
{
    Tuning* t = MutableTuning(osc, wavetable);
    if (t == nullptr)
        return;
    t->mCoarse = wavetable ? OscTuning::WavetableCoarse(value) : OscTuning::AnalogCoarse(value, mVoiceMode);
    UpdateOscTuning(osc, wavetable);
}

void CVoice::SetOscFootage(int osc, bool wavetable, int footage) noexcept
{
    if (Tuning* t = MutableTuning(osc, wavetable))
    {
        t->mFootage = footage;
        UpdateOscTuning(osc, wavetable);
    }
}

void CVoice::SetOscFine(int osc, bool wavetable, float ratio) noexcept
{
    if (Tuning* t = MutableTuning(osc, wavetable))
    {
        t->mFine = ratio;
        UpdateOscTuning(osc, wavetable);
    }
}

void CVoice::SetTuneFactor(float factor) noexcept
{
    mTuneFactor = factor;
}

void CVoice::UpdateOscTuning(int osc, bool wavetable) noexcept
{
    Tuning* t = MutableTuning(osc, wavetable);
    if (t == nullptr)
        return;
    t->mFrequency = OscFrequency(osc, wavetable);
}

float CVoice::OscFrequency(int osc, bool wavetable) const noexcept
{
    const Tuning& t = TuningOf(osc, wavetable);
    const float base = OscTuning::BaseFrequency(t.mFootage, t.mCoarse, t.mFine, mReferenceFrequency);
    return base * mDetuneFactor * mTuneFactor * t.mDetune;
}

const CVoice::Tuning& CVoice::TuningOf(int osc, bool wavetable) const noexcept
{
    static const Tuning kNone{};
    const Tuning* t = const_cast<CVoice*>(this)->MutableTuning(osc, wavetable);
    return t != nullptr ? *t : kNone;
}

CVoice::Tuning* CVoice::MutableTuning(int osc, bool wavetable) noexcept
{
    if (wavetable)
        return osc >= 0 && osc < kWavetableOscillators ? &mWavetableTuning[osc] : nullptr;
    return osc >= 0 && osc < kAnalogOscillators ? &mAnalogTuning[osc] : nullptr;
}
}
