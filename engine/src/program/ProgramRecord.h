#pragma once

#include <cstddef>
#include <cstdint>

namespace Velmora::Processor
{
// The complete program of one processor as one flat block of bytes: the stored value of every
// parameter, the destinations of the eleven matrix lines, a name and a second text.
//
// The layout is a stored format (host chunks and presets carry it as raw bytes), so every member
// sits at a fixed offset, checked at compile time below: little-endian, floats in IEEE 754
// single precision, no padding. Member names follow the parameter names.
//
// Values read from a record are never trusted: a record may come from anywhere, so whoever
// turns a stored value into an index or a switch sanitises it first (see ParameterDispatch).
struct ProgramRecord
{
    static constexpr int kSize = 1072;
    static constexpr int kNameSize = 32;
    static constexpr int kSecondTextSize = 52;
    static constexpr int kWavetableOscillators = 4;
    static constexpr int kMixerPoints = 5;
    static constexpr int kMatrixLines = 11;
    static constexpr int kVoicePans = 32;
    static constexpr int kExtraValues = 3;

    // Pulse width, fine and coarse tune of one wavetable oscillator, as stored.
    struct WavetableOsc
    {
        float mWidth;
        float mFineTune;
        float mCoarseTune;
    };

    // One loop envelope of the second instrument. Envelope 2 has no level for point 4: its
    // record holds one float less.
    struct LoopEnvelope1
    {
        float mLevel0, mTime1, mLevel1, mTime2, mLevel2, mTime3, mLevel3, mTime4, mTime4A, mLevel4;
        float mLoopMode, mLoopRepeat;
    };
    struct LoopEnvelope2
    {
        float mLevel0, mTime1, mLevel1, mTime2, mLevel2, mTime3, mLevel3, mTime4, mTime4A;
        float mLoopMode, mLoopRepeat;
    };

    struct MixerPoint
    {
        float mX;
        float mY;
    };

    float mHeaderValue;          // travels with the record; the engine never reads it
    char mName[kNameSize];

    // First instrument's oscillators.
    float mWidthOsc1, mCoarseTuneOsc1, mSquareOsc1, mSawOsc1, mSynchroOsc1;
    float mWidthOsc2, mFineTuneOsc2, mCoarseTuneOsc2, mSquareOsc2, mSawOsc2, mTriangleOsc2;
    float mLoFreqOsc2, mKeybOsc2;

    WavetableOsc mTableOsc[kWavetableOscillators];

    // Filters.
    float mCutoffFilter, mCutoffFineFilter, mResonanceFilter, mAmountEnvelopeFilter, mKeybFilter;
    float mVsFilterCut, mVsFilterRez, mVsFilterType;

    // ADSR envelopes: filter, then amplifier.
    float mAttackEnvFilter, mDecayEnvFilter, mSustainEnvFilter, mReleaseEnvFilter;
    float mAttackEnvVca, mDecayEnvVca, mSustainEnvVca, mReleaseEnvVca;

    LoopEnvelope1 mEnv1;
    LoopEnvelope2 mEnv2;

    // Vector mixer path envelope.
    MixerPoint mMixerEnvPoint[kMixerPoints];
    float mMixerEnvT1, mMixerEnvT2, mMixerEnvT3, mMixerEnvT4, mMixerEnvT4A;
    float mMixerEnvOn, mMixerEnvLoopMode, mMixerEnvLoopRepeat;

    // LFOs.
    float mSpeedLfo, mSynchroLfo, mSawLfo, mSquareLfo, mTriangleLfo;
    float mVsLfo1Rate, mVsLfo1Sync, mVsLfo1Wave;
    float mVsLfo2Rate, mVsLfo2Sync, mVsLfo2Wave;

    // Wheel modulation and poly-mod.
    float mWheelLfoNoise, mWheelFreqA, mWheelFreqB, mWheelPwA, mWheelPwB, mWheelFiltre;
    float mPolyEnvFilter, mPolyOscB, mPolyFreqA, mPolyPwA, mPolyFiltre;

    // Effects.
    float mRateChorus, mDepthChorus, mDryWetChorus, mOnChorus, mChorusType;
    float mFeedbackLeftDelay, mFeedbackRightDelay, mDryWetDelay, mTimeLeftDelay, mTimeRightDelay;
    float mSynchroDelay, mOnDelay;

    // Vector mixer sources and routes into the filters.
    float mSourceAudio[4];
    float mPadX, mPadY, mVsFilterAmount, mMixerOscA, mMixerOscB, mMixerNoise;
    float mPadMixeFiltreVs, mPadMixeFiltreSol5, mFiltreVsFiltreSol5, mNoiseOnFilterVs, mNoiseOnFilterS5;

    std::int32_t mMatrixLine[kMatrixLines]; // destination masks
    std::uint8_t mReserved604[8];
    float mMatrixAmount[kMatrixLines];

    // Performance.
    float mVoiceDetune, mKeyboardHold, mReleaseOn, mPortamento, mPortamentoOn, mLegatoOn;
    float mSelectA440, mCoarseBenderOsc, mModeJeux, mUnisson, mNbrVoices;
    float mPitchWheelControl, mPitchBendRange, mModulationWheelControl, mFootWheelControl;
    float mAftertouchControl;
    float mVsVcaVol, mVsVcaVoice;
    float mVsVcaPan[kVoicePans];
    float mVolumeGeneral, mTuneGeneral;

    float mExtraValue[kExtraValues]; // readable as ids 219-221; nothing writes them
    std::uint8_t mReserved876[128];
    char mSecondText[kSecondTextSize];

    float mSynthMode, mLegacySustain, mAdaptProgramOn;
    std::int32_t mTailValue;

    // The default program. Writes only the fields that have defaults: the synth mode, the legacy
    // sustain and adapt switches, the reserved bytes, the extra values and the text tails keep
    // what they held.
    void ResetProgram() noexcept;

    // Copies min(size, kSize) bytes over the start of the record; the rest stays as it is. No
    // check of the content.
    void CopyFrom(const void* data, std::size_t size) noexcept;

    // Float fields by byte offset (the parameter table's addressing).
    float FloatAt(int offset) const noexcept;
    void SetFloatAt(int offset, float value) noexcept;
};

static_assert(sizeof(float) == 4 && sizeof(std::int32_t) == 4);
static_assert(sizeof(ProgramRecord) == ProgramRecord::kSize, "the record is a stored format");

// The stored format, member by member.
#define SOLVANE_RECORD_AT(member, offset) \
    static_assert(offsetof(ProgramRecord, member) == (offset), #member " moved")
SOLVANE_RECORD_AT(mHeaderValue, 0);
SOLVANE_RECORD_AT(mName, 4);
SOLVANE_RECORD_AT(mWidthOsc1, 36);
SOLVANE_RECORD_AT(mKeybOsc2, 84);
SOLVANE_RECORD_AT(mTableOsc, 88);
SOLVANE_RECORD_AT(mCutoffFilter, 136);
SOLVANE_RECORD_AT(mVsFilterType, 164);
SOLVANE_RECORD_AT(mAttackEnvFilter, 168);
SOLVANE_RECORD_AT(mReleaseEnvVca, 196);
SOLVANE_RECORD_AT(mEnv1, 200);
SOLVANE_RECORD_AT(mEnv2, 248);
SOLVANE_RECORD_AT(mMixerEnvPoint, 292);
SOLVANE_RECORD_AT(mMixerEnvT1, 332);
SOLVANE_RECORD_AT(mMixerEnvLoopRepeat, 360);
SOLVANE_RECORD_AT(mSpeedLfo, 364);
SOLVANE_RECORD_AT(mVsLfo2Wave, 404);
SOLVANE_RECORD_AT(mWheelLfoNoise, 408);
SOLVANE_RECORD_AT(mPolyFiltre, 448);
SOLVANE_RECORD_AT(mRateChorus, 452);
SOLVANE_RECORD_AT(mOnDelay, 496);
SOLVANE_RECORD_AT(mSourceAudio, 500);
SOLVANE_RECORD_AT(mNoiseOnFilterS5, 556);
SOLVANE_RECORD_AT(mMatrixLine, 560);
SOLVANE_RECORD_AT(mReserved604, 604);
SOLVANE_RECORD_AT(mMatrixAmount, 612);
SOLVANE_RECORD_AT(mVoiceDetune, 656);
SOLVANE_RECORD_AT(mNbrVoices, 696);
SOLVANE_RECORD_AT(mAftertouchControl, 716);
SOLVANE_RECORD_AT(mVsVcaVoice, 724);
SOLVANE_RECORD_AT(mVsVcaPan, 728);
SOLVANE_RECORD_AT(mVolumeGeneral, 856);
SOLVANE_RECORD_AT(mTuneGeneral, 860);
SOLVANE_RECORD_AT(mExtraValue, 864);
SOLVANE_RECORD_AT(mReserved876, 876);
SOLVANE_RECORD_AT(mSecondText, 1004);
SOLVANE_RECORD_AT(mSynthMode, 1056);
SOLVANE_RECORD_AT(mLegacySustain, 1060);
SOLVANE_RECORD_AT(mAdaptProgramOn, 1064);
SOLVANE_RECORD_AT(mTailValue, 1068);
#undef SOLVANE_RECORD_AT
}
