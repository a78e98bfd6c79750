/*
 * Holds the constant table that ties each engine parameter id to its name, its byte offset in
 * ProgramRecord, its step count and the kind of value it takes, and answers lookups on it. Macros
 * build the rows at compile time, and a static_assert proves that a row's index equals its id. Row
 * relies on that to index directly, Name goes through Row, and IdOf searches the names in the
 * other direction. ExtraOffset stands apart: it computes offsets for a few ids that have no row.
 * Nothing here changes at run time, so the lookups share no mutable state and need no call order.
 */
#include "engine/src/params/ParameterTable.h"

#include "engine/src/program/ProgramRecord.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace Velmora::Processor
{
namespace
{
using Kind = ParameterRow::Kind;

// The id and the name come from one token, so the two cannot drift apart; the order is checked
// below.
#define SOLVANE_FIELD(id, member) \
    ParameterRow{Param::id, #id, static_cast<std::int16_t>(offsetof(ProgramRecord, member)), 0, Kind::Position}
// As SOLVANE_FIELD, but for a stored value that is not a 0 .. 1 position. The matrix lines use it
// with Mask, so that a destination mask sent as a float can be told apart from a position and is
// not treated as one.
#define SOLVANE_FIELD_OF(id, member, kind) \
    ParameterRow{Param::id, #id, static_cast<std::int16_t>(offsetof(ProgramRecord, member)), 0, Kind::kind}
// For discrete parameters: steps is the number of choices, not the highest index, so 3 means
// indices 0, 1 and 2. The counts used below (2, 3, 4, 5, 7, 8 and 10) are the ones
// ParameterLaws::StepPosition has a factor for; a new count needs a case there too, or the step
// comes back unscaled. The braces refuse narrowing, so a count above 255 does not compile.
#define SOLVANE_STEPS(id, member, steps) \
    ParameterRow{Param::id, #id, static_cast<std::int16_t>(offsetof(ProgramRecord, member)), steps, Kind::Position}
// For ids that carry a command or a value with no place in the record. The offset -1 is the only
// sign of this, so code that takes a row must test mRecordOffset before adding it to a record
// address. The kind still has to be given, because such an id can receive a value of any sort:
// TOOLTIP_UPDATE takes a parameter id, PresetLoading a flag.
#define SOLVANE_NO_FIELD(id, kind) ParameterRow{Param::id, #id, -1, 0, Kind::kind}

// The row order is the id order, so a new parameter goes at the position of its enumerator, not
// beside related names. Numbered names mostly start at 1 while the record arrays start at 0:
// VS_VCA_PAN1 is stored in mVsVcaPan[0] and VS_VCA_PAN32 in mVsVcaPan[31], while VS_VCA_PAN0 has
// no field. The MIXER_ENV_PX and PY names already start at 0 and keep their number. The order
// check looks at ids only, so a wrong member or index in a row still compiles and would read or
// write another parameter's value.
constexpr std::array<ParameterRow, Param::kCount> kRows = {
    SOLVANE_FIELD(WIDTH_OSC1, mWidthOsc1),
    SOLVANE_FIELD(COARSE_TUNE_OSC1, mCoarseTuneOsc1),
    SOLVANE_FIELD(WIDTH_OSC2, mWidthOsc2),
    SOLVANE_FIELD(FINE_TUNE_OSC2, mFineTuneOsc2),
    SOLVANE_FIELD(COARSE_TUNE_OSC2, mCoarseTuneOsc2),
    SOLVANE_FIELD(WIDTH_OSC_TABLE1, mTableOsc[0].mWidth),
    SOLVANE_FIELD(FINE_TUNE_OSC_TABLE1, mTableOsc[0].mFineTune),
    SOLVANE_FIELD(COARSE_TUNE_OSC_TABLE1, mTableOsc[0].mCoarseTune),
    SOLVANE_FIELD(WIDTH_OSC_TABLE2, mTableOsc[1].mWidth),
    SOLVANE_FIELD(FINE_TUNE_OSC_TABLE2, mTableOsc[1].mFineTune),
    SOLVANE_FIELD(COARSE_TUNE_OSC_TABLE2, mTableOsc[1].mCoarseTune),
    SOLVANE_FIELD(WIDTH_OSC_TABLE3, mTableOsc[2].mWidth),
    SOLVANE_FIELD(FINE_TUNE_OSC_TABLE3, mTableOsc[2].mFineTune),
    SOLVANE_FIELD(COARSE_TUNE_OSC_TABLE3, mTableOsc[2].mCoarseTune),
    SOLVANE_FIELD(WIDTH_OSC_TABLE4, mTableOsc[3].mWidth),
    SOLVANE_FIELD(FINE_TUNE_OSC_TABLE4, mTableOsc[3].mFineTune),
    SOLVANE_FIELD(COARSE_TUNE_OSC_TABLE4, mTableOsc[3].mCoarseTune),
    SOLVANE_FIELD(CUTOFF_FILTER, mCutoffFilter),
    SOLVANE_FIELD(CUTOFF_FINE_FILTER, mCutoffFineFilter),
    SOLVANE_FIELD(RESONANCE_FILTER, mResonanceFilter),
    SOLVANE_FIELD(AMOUNT_ENVELOPPE_FILTER, mAmountEnvelopeFilter),
    SOLVANE_FIELD(KEYB_FILTER, mKeybFilter),
    SOLVANE_FIELD(VS_FILTER_CUT, mVsFilterCut),
    SOLVANE_FIELD(VS_FILTER_REZ, mVsFilterRez),
    SOLVANE_FIELD(ATTACK_ENV_FILTER, mAttackEnvFilter),
    SOLVANE_FIELD(DECAY_ENV_FILTER, mDecayEnvFilter),
    SOLVANE_FIELD(SUSTAIN_ENV_FILTER, mSustainEnvFilter),
    SOLVANE_FIELD(RELEASE_ENV_FILTER, mReleaseEnvFilter),
    SOLVANE_FIELD(ATTACK_ENV_VCA, mAttackEnvVca),
    SOLVANE_FIELD(DECAY_ENV_VCA, mDecayEnvVca),
    SOLVANE_FIELD(SUSTAIN_ENV_VCA, mSustainEnvVca),
    SOLVANE_FIELD(RELEASE_ENV_VCA, mReleaseEnvVca),
    SOLVANE_FIELD(NIVEAU_POINT0_ENV1, mEnv1.mLevel0),
    SOLVANE_FIELD(TEMPS_POINT1_ENV1, mEnv1.mTime1),
    SOLVANE_FIELD(NIVEAU_POINT1_ENV1, mEnv1.mLevel1),
    SOLVANE_FIELD(TEMPS_POINT2_ENV1, mEnv1.mTime2),
    SOLVANE_FIELD(NIVEAU_POINT2_ENV1, mEnv1.mLevel2),
    SOLVANE_FIELD(TEMPS_POINT3_ENV1, mEnv1.mTime3),
    SOLVANE_FIELD(NIVEAU_POINT3_ENV1, mEnv1.mLevel3),
    SOLVANE_FIELD(TEMPS_POINT4_ENV1, mEnv1.mTime4),
    SOLVANE_FIELD(NIVEAU_POINT4_ENV1, mEnv1.mLevel4),
    SOLVANE_FIELD(TEMPS_POINT4A_ENV1, mEnv1.mTime4A),
    SOLVANE_FIELD(NIVEAU_POINT0_ENV2, mEnv2.mLevel0),
    SOLVANE_FIELD(TEMPS_POINT1_ENV2, mEnv2.mTime1),
    SOLVANE_FIELD(NIVEAU_POINT1_ENV2, mEnv2.mLevel1),
    SOLVANE_FIELD(TEMPS_POINT2_ENV2, mEnv2.mTime2),
    SOLVANE_FIELD(NIVEAU_POINT2_ENV2, mEnv2.mLevel2),
    SOLVANE_FIELD(TEMPS_POINT3_ENV2, mEnv2.mTime3),
    SOLVANE_FIELD(NIVEAU_POINT3_ENV2, mEnv2.mLevel3),
    SOLVANE_FIELD(TEMPS_POINT4_ENV2, mEnv2.mTime4),
    SOLVANE_FIELD(TEMPS_POINT4A_ENV2, mEnv2.mTime4A),
    SOLVANE_FIELD(SPEED_LFO, mSpeedLfo),
    SOLVANE_FIELD(VS_LFO1_RATE, mVsLfo1Rate),
    SOLVANE_FIELD(VS_LFO2_RATE, mVsLfo2Rate),
    SOLVANE_FIELD(WHEEL_LFO_NOISE, mWheelLfoNoise),
    SOLVANE_FIELD(POLY_ENV_FILTER, mPolyEnvFilter),
    SOLVANE_FIELD(POLY_OSC_B, mPolyOscB),
    SOLVANE_FIELD(PAD_X, mPadX),
    SOLVANE_FIELD(PAD_Y, mPadY),
    SOLVANE_FIELD(VS_FILTER_AMOUNT, mVsFilterAmount),
    SOLVANE_FIELD(MIXER_OSCA, mMixerOscA),
    SOLVANE_FIELD(MIXER_OSCB, mMixerOscB),
    SOLVANE_FIELD(MIXER_NOISE, mMixerNoise),
    SOLVANE_FIELD(VS_VCA_VOL, mVsVcaVol),
    SOLVANE_NO_FIELD(VS_VCA_PAN0, Position),
    SOLVANE_FIELD(VS_VCA_PAN1, mVsVcaPan[0]),
    SOLVANE_FIELD(VS_VCA_PAN2, mVsVcaPan[1]),
    SOLVANE_FIELD(VS_VCA_PAN3, mVsVcaPan[2]),
    SOLVANE_FIELD(VS_VCA_PAN4, mVsVcaPan[3]),
    SOLVANE_FIELD(VS_VCA_PAN5, mVsVcaPan[4]),
    SOLVANE_FIELD(VS_VCA_PAN6, mVsVcaPan[5]),
    SOLVANE_FIELD(VS_VCA_PAN7, mVsVcaPan[6]),
    SOLVANE_FIELD(VS_VCA_PAN8, mVsVcaPan[7]),
    SOLVANE_FIELD(VS_VCA_PAN9, mVsVcaPan[8]),
    SOLVANE_FIELD(VS_VCA_PAN10, mVsVcaPan[9]),
    SOLVANE_FIELD(VS_VCA_PAN11, mVsVcaPan[10]),
    SOLVANE_FIELD(VS_VCA_PAN12, mVsVcaPan[11]),
    SOLVANE_FIELD(VS_VCA_PAN13, mVsVcaPan[12]),
    SOLVANE_FIELD(VS_VCA_PAN14, mVsVcaPan[13]),
    SOLVANE_FIELD(VS_VCA_PAN15, mVsVcaPan[14]),
    SOLVANE_FIELD(VS_VCA_PAN16, mVsVcaPan[15]),
    SOLVANE_FIELD(VS_VCA_PAN17, mVsVcaPan[16]),
    SOLVANE_FIELD(VS_VCA_PAN18, mVsVcaPan[17]),
    SOLVANE_FIELD(VS_VCA_PAN19, mVsVcaPan[18]),
    SOLVANE_FIELD(VS_VCA_PAN20, mVsVcaPan[19]),
    SOLVANE_FIELD(VS_VCA_PAN21, mVsVcaPan[20]),
    SOLVANE_FIELD(VS_VCA_PAN22, mVsVcaPan[21]),
    SOLVANE_FIELD(VS_VCA_PAN23, mVsVcaPan[22]),
    SOLVANE_FIELD(VS_VCA_PAN24, mVsVcaPan[23]),
    SOLVANE_FIELD(VS_VCA_PAN25, mVsVcaPan[24]),
    SOLVANE_FIELD(VS_VCA_PAN26, mVsVcaPan[25]),
    SOLVANE_FIELD(VS_VCA_PAN27, mVsVcaPan[26]),
    SOLVANE_FIELD(VS_VCA_PAN28, mVsVcaPan[27]),
    SOLVANE_FIELD(VS_VCA_PAN29, mVsVcaPan[28]),
    SOLVANE_FIELD(VS_VCA_PAN30, mVsVcaPan[29]),
    SOLVANE_FIELD(VS_VCA_PAN31, mVsVcaPan[30]),
    SOLVANE_FIELD(VS_VCA_PAN32, mVsVcaPan[31]),
    SOLVANE_FIELD(VS_VCA_VOICE, mVsVcaVoice),
    SOLVANE_FIELD(RATE_CHORUS, mRateChorus),
    SOLVANE_FIELD(DEPTH_CHORUS, mDepthChorus),
    SOLVANE_FIELD(DRY_WET_CHORUS, mDryWetChorus),
    SOLVANE_FIELD(FEEDBACK_LEFT_DELAY, mFeedbackLeftDelay),
    SOLVANE_FIELD(FEEDBACK_RIGHT_DELAY, mFeedbackRightDelay),
    SOLVANE_FIELD(DRY_WET_DELAY, mDryWetDelay),
    SOLVANE_FIELD(PORTAMENTO, mPortamento),
    SOLVANE_FIELD(PITCH_WHEEL_CONTROL, mPitchWheelControl),
    SOLVANE_FIELD(MODULATION_WHEEL_CONTROL, mModulationWheelControl),
    SOLVANE_FIELD(AFTERTOUCH_CONTROL, mAftertouchControl),
    SOLVANE_FIELD(VOLUME_GENERAL, mVolumeGeneral),
    SOLVANE_FIELD(TUNE_GENERAL, mTuneGeneral),
    SOLVANE_FIELD(SQUARE_OSC1, mSquareOsc1),
    SOLVANE_FIELD(SAW_OSC1, mSawOsc1),
    SOLVANE_FIELD(SYNCHRO_OSC1, mSynchroOsc1),
    SOLVANE_FIELD(SQUARE_OSC2, mSquareOsc2),
    SOLVANE_FIELD(SAW_OSC2, mSawOsc2),
    SOLVANE_FIELD(TRIANGLE_OSC2, mTriangleOsc2),
    SOLVANE_FIELD(LOFREQ_OSC2, mLoFreqOsc2),
    SOLVANE_FIELD(KEYB_OSC2, mKeybOsc2),
    SOLVANE_FIELD(SYNCHRO_LFO, mSynchroLfo),
    SOLVANE_FIELD(SAW_LFO, mSawLfo),
    SOLVANE_FIELD(SQUARE_LFO, mSquareLfo),
    SOLVANE_FIELD(TRIANGLE_LFO, mTriangleLfo),
    SOLVANE_FIELD(VS_LFO1_SYNC, mVsLfo1Sync),
    SOLVANE_FIELD(VS_LFO2_SYNC, mVsLfo2Sync),
    SOLVANE_FIELD(WHEEL_FREQ_A, mWheelFreqA),
    SOLVANE_FIELD(WHEEL_FREQ_B, mWheelFreqB),
    SOLVANE_FIELD(WHEEL_PW_A, mWheelPwA),
    SOLVANE_FIELD(WHEEL_PW_B, mWheelPwB),
    SOLVANE_FIELD(WHEEL_FILTRE, mWheelFiltre),
    SOLVANE_FIELD(POLY_FREQ_A, mPolyFreqA),
    SOLVANE_FIELD(POLY_PW_A, mPolyPwA),
    SOLVANE_FIELD(POLY_FILTRE, mPolyFiltre),
    SOLVANE_FIELD(ON_CHORUS, mOnChorus),
    SOLVANE_FIELD(CHORUS_TYPE, mChorusType),
    SOLVANE_FIELD(TIME_LEFT_DELAY, mTimeLeftDelay),
    SOLVANE_FIELD(TIME_RIGHT_DELAY, mTimeRightDelay),
    SOLVANE_FIELD(SYNCHRO_DELAY, mSynchroDelay),
    SOLVANE_FIELD(ON_DELAY, mOnDelay),
    SOLVANE_FIELD(VOICE_DETUNE, mVoiceDetune),
    SOLVANE_FIELD(KEYBOARD_HOLD, mKeyboardHold),
    SOLVANE_FIELD(RELEASE_ON, mReleaseOn),
    SOLVANE_FIELD(PORTAMENTO_ON, mPortamentoOn),
    SOLVANE_FIELD(LEGATO_ON, mLegatoOn),
    SOLVANE_FIELD(UNISSON, mUnisson),
    SOLVANE_FIELD(SELECT_A440, mSelectA440),
    SOLVANE_FIELD(COARSE_BENDER_OSC, mCoarseBenderOsc),
    SOLVANE_FIELD(PITCH_BEND_RANGE, mPitchBendRange),
    SOLVANE_FIELD(MATRIX_AMOUNT1, mMatrixAmount[0]),
    SOLVANE_FIELD(MATRIX_AMOUNT2, mMatrixAmount[1]),
    SOLVANE_FIELD(MATRIX_AMOUNT3, mMatrixAmount[2]),
    SOLVANE_FIELD(MATRIX_AMOUNT4, mMatrixAmount[3]),
    SOLVANE_FIELD(MATRIX_AMOUNT5, mMatrixAmount[4]),
    SOLVANE_FIELD(MATRIX_AMOUNT6, mMatrixAmount[5]),
    SOLVANE_FIELD(MATRIX_AMOUNT7, mMatrixAmount[6]),
    SOLVANE_FIELD(MATRIX_AMOUNT8, mMatrixAmount[7]),
    SOLVANE_FIELD(MATRIX_AMOUNT9, mMatrixAmount[8]),
    SOLVANE_FIELD(MATRIX_AMOUNT10, mMatrixAmount[9]),
    SOLVANE_FIELD(MATRIX_AMOUNT11, mMatrixAmount[10]),
    SOLVANE_STEPS(SYNTH_MODE, mSynthMode, 3),
    SOLVANE_STEPS(SOURCE_AUDIO1, mSourceAudio[0], 3),
    SOLVANE_STEPS(SOURCE_AUDIO2, mSourceAudio[1], 3),
    SOLVANE_STEPS(SOURCE_AUDIO3, mSourceAudio[2], 2),
    SOLVANE_STEPS(SOURCE_AUDIO4, mSourceAudio[3], 2),
    SOLVANE_NO_FIELD(WAVE_OSC_TABLE1, Position),
    SOLVANE_NO_FIELD(WAVE_OSC_TABLE2, Position),
    SOLVANE_NO_FIELD(WAVE_OSC_TABLE3, Position),
    SOLVANE_NO_FIELD(WAVE_OSC_TABLE4, Position),
    SOLVANE_FIELD(PAD_MIXE_FILTRE_VS, mPadMixeFiltreVs),
    SOLVANE_FIELD(PAD_MIXE_FILTRE_SOL5, mPadMixeFiltreSol5),
    SOLVANE_FIELD(NOISE_ON_FILTER_VS, mNoiseOnFilterVs),
    SOLVANE_FIELD(NOISE_ON_FILTER_S5, mNoiseOnFilterS5),
    SOLVANE_FIELD(FILTRE_VS_FILTRE_SOL5, mFiltreVsFiltreSol5),
    SOLVANE_STEPS(VS_ENV1_LOOP_MODE, mEnv1.mLoopMode, 7),
    SOLVANE_STEPS(VS_ENV1_LOOP_REPEAT, mEnv1.mLoopRepeat, 8),
    SOLVANE_STEPS(VS_ENV2_LOOP_MODE, mEnv2.mLoopMode, 7),
    SOLVANE_STEPS(VS_ENV2_LOOP_REPEAT, mEnv2.mLoopRepeat, 8),
    SOLVANE_FIELD(MIXER_ENV_PX0, mMixerEnvPoint[0].mX),
    SOLVANE_FIELD(MIXER_ENV_PY0, mMixerEnvPoint[0].mY),
    SOLVANE_FIELD(MIXER_ENV_PX1, mMixerEnvPoint[1].mX),
    SOLVANE_FIELD(MIXER_ENV_PY1, mMixerEnvPoint[1].mY),
    SOLVANE_FIELD(MIXER_ENV_PX2, mMixerEnvPoint[2].mX),
    SOLVANE_FIELD(MIXER_ENV_PY2, mMixerEnvPoint[2].mY),
    SOLVANE_FIELD(MIXER_ENV_PX3, mMixerEnvPoint[3].mX),
    SOLVANE_FIELD(MIXER_ENV_PY3, mMixerEnvPoint[3].mY),
    SOLVANE_FIELD(MIXER_ENV_PX4, mMixerEnvPoint[4].mX),
    SOLVANE_FIELD(MIXER_ENV_PY4, mMixerEnvPoint[4].mY),
    SOLVANE_FIELD(MIXER_ENV_T1, mMixerEnvT1),
    SOLVANE_FIELD(MIXER_ENV_T2, mMixerEnvT2),
    SOLVANE_FIELD(MIXER_ENV_T3, mMixerEnvT3),
    SOLVANE_FIELD(MIXER_ENV_T4, mMixerEnvT4),
    SOLVANE_FIELD(MIXER_ENV_T4A, mMixerEnvT4A),
    SOLVANE_FIELD(MIXER_ENV_ON, mMixerEnvOn),
    SOLVANE_STEPS(MIXER_ENV_LOOP_MODE, mMixerEnvLoopMode, 7),
    SOLVANE_STEPS(MIXER_ENV_LOOP_REPEAT, mMixerEnvLoopRepeat, 8),
    SOLVANE_STEPS(VS_LFO1_WAVE, mVsLfo1Wave, 5),
    SOLVANE_STEPS(VS_LFO2_WAVE, mVsLfo2Wave, 5),
    SOLVANE_STEPS(VS_FILTER_TYPE, mVsFilterType, 4),
    SOLVANE_STEPS(MODE_JEUX, mModeJeux, 5),
    SOLVANE_STEPS(NBR_VOICES, mNbrVoices, 10),
    SOLVANE_FIELD_OF(MATRIX_LINE_1, mMatrixLine[0], Mask),
    SOLVANE_FIELD_OF(MATRIX_LINE_2, mMatrixLine[1], Mask),
    SOLVANE_FIELD_OF(MATRIX_LINE_3, mMatrixLine[2], Mask),
    SOLVANE_FIELD_OF(MATRIX_LINE_4, mMatrixLine[3], Mask),
    SOLVANE_FIELD_OF(MATRIX_LINE_5, mMatrixLine[4], Mask),
    SOLVANE_FIELD_OF(MATRIX_LINE_6, mMatrixLine[5], Mask),
    SOLVANE_FIELD_OF(MATRIX_LINE_7, mMatrixLine[6], Mask),
    SOLVANE_FIELD_OF(MATRIX_LINE_8, mMatrixLine[7], Mask),
    SOLVANE_FIELD_OF(MATRIX_LINE_9, mMatrixLine[8], Mask),
    SOLVANE_FIELD_OF(MATRIX_LINE_10, mMatrixLine[9], Mask),
    SOLVANE_FIELD_OF(MATRIX_LINE_11, mMatrixLine[10], Mask),
    SOLVANE_NO_FIELD(ALL_NOTES_OFF, Position),
    SOLVANE_NO_FIELD(Panic, Position),
    SOLVANE_FIELD(FOOT_WHEEL_CONTROL, mFootWheelControl),
    SOLVANE_FIELD(LEGACY_SUSTAIN, mLegacySustain),
    SOLVANE_FIELD(ADAPT_PROGRAM_ON, mAdaptProgramOn),
    SOLVANE_NO_FIELD(TOOLTIP_TEXT, Position),
    SOLVANE_NO_FIELD(TOOLTIP_UPDATE, ParameterIdValue),
    SOLVANE_NO_FIELD(PresetLoading, Flag),
};

#undef SOLVANE_FIELD
#undef SOLVANE_FIELD_OF
#undef SOLVANE_STEPS
#undef SOLVANE_NO_FIELD

// Runs in the compiler only, through the static_assert below. It catches a swapped, repeated or
// forgotten row: one left out in the middle shifts all later rows by one, and one left out at the
// end leaves a zero-filled last element whose id 0 does not match its index. A row too many is
// already refused by the array size.
constexpr bool RowsInIdOrder()
{
    for (std::size_t i = 0; i < kRows.size(); ++i)
        if (kRows[i].mId != static_cast<int>(i))
            return false;
    return true;
}
// Row depends on this: without it, an id could silently return its neighbour's name and offset. It
// also makes the names unique, since a name is spelled from the same token as its id and no id can
// appear twice.
static_assert(RowsInIdOrder(), "every row sits at the position of its id");
}

// Constant-time lookup. The pointer refers to static storage, so it stays valid for the whole run
// and the caller does not own it.
const ParameterRow* ParameterTable::Row(int id) noexcept
{
    // Both ends are tested because the id is a signed int: a negative one would turn into a huge
    // index in the cast below. The ids served by ExtraOffset lie past the last row and give null
    // here.
    if (id < 0 || id >= Param::kCount)
        return nullptr;
    return &kRows[static_cast<std::size_t>(id)];
}

const char* ParameterTable::Name(int id) noexcept
{
    const ParameterRow* row = Row(id);
    // The name is a string literal spelled exactly like the enumerator, so renaming an enumerator
    // also changes the text that IdOf accepts.
    return row ? row->mName : nullptr;
}

// The inverse of Name, so IdOf(Name(id)) gives id back for every id that has a row. It compares
// strings row by row, so the cost grows with the position in the table.
int ParameterTable::IdOf(const char* name) noexcept
{
    // strcmp has undefined behaviour on a null pointer, so null is answered like an unknown name.
    if (name == nullptr)
        return -1;
    // The match is exact and case-sensitive: "Panic" is found, "PANIC" and "Panic " are not. An
    // empty string matches no row, since every name has at least one character.
    for (const ParameterRow& row : kRows)
        if (std::strcmp(row.mName, name) == 0)
            return row.mId;
    return -1;
}

// Gives -1 for every id outside the extra range, including those that have a row; their offsets
// come from Row(id)->mRecordOffset instead. Code that reads any id from the record therefore has
// to ask both and accept -1 from either.
int ParameterTable::ExtraOffset(int id) noexcept
{
    if (id < Param::kExtraFirst || id > Param::kExtraLast)
        return -1;
    // The 4 is the distance in bytes between neighbouring values, so the first extra id gives the
    // offset of mExtraValue itself, the second 4 bytes more and the third 8. It has to stay equal
    // to the element size of mExtraValue, and the values have to stay contiguous.
    return static_cast<int>(offsetof(ProgramRecord, mExtraValue)) + 4 * (id - Param::kExtraFirst);
}
}
