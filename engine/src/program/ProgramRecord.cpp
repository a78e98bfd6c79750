/*
 * Sets the program record to its start values and gives access to it as raw bytes. ResetProgram
 * assigns the fields by name, CopyFrom overlays a block from outside, and FloatAt and SetFloatAt
 * reach a single field by its byte offset, which is how ValueText reads the field a parameter row
 * points to. Values are stored unchecked, so code that reads them has to clamp.
 */
#include "engine/src/program/ProgramRecord.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <type_traits>

namespace Velmora::Processor
{
// The byte copies and offsets below depend on this. A virtual method or a member with its own copy
// constructor stops the build here.
static_assert(std::is_standard_layout_v<ProgramRecord> && std::is_trivially_copyable_v<ProgramRecord>);

namespace
{
constexpr char kDefaultName[] = "Solvane-V2 V2.0";
constexpr char kDefaultSecondText[] = "defaut";
// The sizes include the terminator. ResetProgram copies exactly these byte counts, so a text of
// another length must be checked against its field before the numbers here are changed.
static_assert(sizeof(kDefaultName) == 16 && sizeof(kDefaultSecondText) == 7);
}

void ProgramRecord::ResetProgram() noexcept
{
    // Only the terminator and what precedes it: the tail of a longer text stays.
    std::memcpy(mSecondText, kDefaultSecondText, sizeof(kDefaultSecondText));
    mHeaderValue = 1.0f;
    std::memcpy(mName, kDefaultName, sizeof(kDefaultName));

    mWidthOsc1 = 0.5f;
    mCoarseTuneOsc1 = 0.5f;
    mSquareOsc1 = 0.0f;
    mSawOsc1 = 1.0f;
    mSynchroOsc1 = 0.0f;
    mWidthOsc2 = 0.5f;
    mFineTuneOsc2 = 0.0f;
    mCoarseTuneOsc2 = 0.5f;
    mSquareOsc2 = 0.0f;
    mSawOsc2 = 1.0f;
    mTriangleOsc2 = 0.0f;
    mLoFreqOsc2 = 0.0f;
    mKeybOsc2 = 1.0f;
    for (WavetableOsc& osc : mTableOsc)
        osc = {0.5f, 0.0f, 0.5f};

    mCutoffFilter = 0.5f;
    mCutoffFineFilter = 0.5f;
    mResonanceFilter = 0.5f;
    mAmountEnvelopeFilter = 0.0f;
    mKeybFilter = 1.0f;
    mVsFilterCut = 0.0f;
    mVsFilterRez = 0.0f;
    mVsFilterType = 0.0f;

    mAttackEnvFilter = 0.0f;
    mDecayEnvFilter = 0.0f;
    mSustainEnvFilter = 1.0f;
    mReleaseEnvFilter = 0.0f;
    mAttackEnvVca = 0.0f;
    mDecayEnvVca = 0.0f;
    mSustainEnvVca = 1.0f;
    mReleaseEnvVca = 0.0f;

    // The values go in by position, so a member added or moved in the envelope types shifts the
    // ones after it.
    mEnv1 = {0.0f, 0.0f, 1.0f, 0.3f, 0.6f, 0.3f, 0.6f, 0.2f, 0.4f, 0.0f, 0.0f, 0.0f};
    mEnv2 = {0.0f, 0.0f, 1.0f, 0.2f, 1.0f, 0.2f, 1.0f, 0.2f, 0.4f, 0.0f, 0.0f};

    for (MixerPoint& point : mMixerEnvPoint)
        point = {0.5f, 0.5f};
    mMixerEnvT1 = mMixerEnvT2 = mMixerEnvT3 = mMixerEnvT4 = mMixerEnvT4A = 0.2f;
    mMixerEnvOn = 0.0f;
    mMixerEnvLoopMode = 0.0f;
    mMixerEnvLoopRepeat = 0.0f;

    mSpeedLfo = 0.5f;
    mSynchroLfo = 0.0f;
    mSawLfo = 0.0f;
    mSquareLfo = 0.0f;
    mTriangleLfo = 0.0f;
    mVsLfo1Rate = 0.5f;
    mVsLfo1Sync = 0.0f;
    mVsLfo1Wave = 0.0f;
    mVsLfo2Rate = 0.5f;
    mVsLfo2Sync = 0.0f;
    mVsLfo2Wave = 0.0f;

    mWheelLfoNoise = mWheelFreqA = mWheelFreqB = mWheelPwA = mWheelPwB = mWheelFiltre = 0.0f;
    mPolyEnvFilter = mPolyOscB = mPolyFreqA = mPolyPwA = mPolyFiltre = 0.0f;

    mRateChorus = 0.5f;
    mDepthChorus = 0.5f;
    mDryWetChorus = 0.0f;
    mOnChorus = 0.0f;
    mChorusType = 0.0f;
    mFeedbackLeftDelay = 0.5f;
    mFeedbackRightDelay = 0.5f;
    mDryWetDelay = 0.0f;
    mTimeLeftDelay = 0.5f;
    mTimeRightDelay = 0.5f;
    mSynchroDelay = 0.0f;
    mOnDelay = 0.0f;

    mSourceAudio[0] = 1.0f;
    mSourceAudio[1] = 1.0f;
    mSourceAudio[2] = 0.0f;
    mSourceAudio[3] = 0.0f;
    mPadX = 0.5f;
    mPadY = 0.5f;
    mVsFilterAmount = 1.0f;
    mMixerOscA = 1.0f;
    mMixerOscB = 1.0f;
    mMixerNoise = 0.0f;
    mPadMixeFiltreVs = 1.0f;
    mPadMixeFiltreSol5 = 1.0f;
    mFiltreVsFiltreSol5 = 0.0f;
    mNoiseOnFilterVs = 0.0f;
    mNoiseOnFilterS5 = 0.0f;

    std::fill(std::begin(mMatrixLine), std::end(mMatrixLine), 0);
    mMatrixLine[4] = 64; // line 5 (key pitch) to the mixer's cross list
    std::fill(std::begin(mReserved604), std::end(mReserved604), std::uint8_t{0});
    constexpr float kMatrixAmounts[kMatrixLines] = {0.0f, 0.0f, 0.5f, 0.5f, 1.0f, 0.5f,
                                                    0.0f, 0.0f, 0.0f, 0.5f, 0.5f};
    std::copy(std::begin(kMatrixAmounts), std::end(kMatrixAmounts), mMatrixAmount);

    mVoiceDetune = 0.0f;
    mKeyboardHold = 0.0f;
    mReleaseOn = 1.0f;
    mPortamento = 0.5f;
    mPortamentoOn = 0.0f;
    mLegatoOn = 0.0f;
    mSelectA440 = 0.0f;
    mCoarseBenderOsc = 0.0f;
    mModeJeux = 1.0f;
    mUnisson = 0.0f;
    // Not a whole step: applying the program turns it into step 0 (one voice).
    mNbrVoices = 0.09375f;
    mPitchWheelControl = 0.5f;
    // Lies between two steps: times 11 it is 6.5, which ValueText truncates to 6 and shows as 7
    // semitones.
    mPitchBendRange = 0.59090906f;
    mModulationWheelControl = 0.0f;
    mFootWheelControl = 0.0f;
    mAftertouchControl = 0.0f;
    mVsVcaVol = 1.0f;
    mVsVcaVoice = 0.0f;
    std::fill(std::begin(mVsVcaPan), std::end(mVsVcaPan), 0.5f);
    mVolumeGeneral = 0.5f;
    mTuneGeneral = 0.5f;

    mTailValue = 0;
}

void ProgramRecord::CopyFrom(const void* data, std::size_t size) noexcept
{
    if (data == nullptr)
        return;
    // A shorter block leaves the rest of the record as it was, and bytes beyond kSize are ignored.
    // The source must not overlap the record.
    std::memcpy(this, data, std::min<std::size_t>(size, kSize));
}

float ProgramRecord::FloatAt(int offset) const noexcept
{
    float value = 0.0f;
    // All four bytes must lie inside the record, so kSize - 4 is the last offset accepted; any
    // other reads as 0. The copy works for unaligned offsets too.
    if (offset >= 0 && offset + 4 <= kSize)
        std::memcpy(&value, reinterpret_cast<const unsigned char*>(this) + offset, sizeof value);
    return value;
}

void ProgramRecord::SetFloatAt(int offset, float value) noexcept
{
    // An offset outside the record changes nothing, and the caller is not told.
    if (offset >= 0 && offset + 4 <= kSize)
        std::memcpy(reinterpret_cast<unsigned char*>(this) + offset, &value, sizeof value);
}
}
