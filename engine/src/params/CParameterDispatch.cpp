/*
 * Turns a parameter id and a host value into a record write and one or more calls on the engine
 * target. SetParameter cleans the value and turns stepped ones into a step index, then Apply
 * stores it and hands the id to a group handler by range. Storing comes first, because many
 * handlers ignore the value passed in and rebuild a joint setting from several record fields.
 * GetParameter runs the conversion backwards, and ApplyProgram chains the two to send a loaded
 * record. The foot switch re-enters SetParameter, so its effect on other parameters is recorded
 * too.
 */
#include "engine/src/params/CParameterDispatch.h"

#include "engine/src/notes/CNoteTracker.h"
#include "engine/src/params/IParameterTarget.h"
#include "engine/src/params/IValueTextRequester.h"
#include "engine/src/params/ParameterLaws.h"
#include "engine/src/params/ParameterTable.h"
#include "engine/src/program/ProgramRecord.h"

#include <cmath>
#include <iterator>

namespace Velmora::Processor
{
using namespace Param;
using namespace ParameterLaws;

namespace
{
// Passed to SetPan in place of a voice number; real voices start at 0, so it cannot collide with
// one.
constexpr int kEveryVoice = -1;
constexpr float kMaxDelayFeedback = 0.99f;
constexpr int kFootageLowFrequency = 0;
constexpr int kFootageKeyboard = 3;
constexpr int kFootageFixed = 1;

// Truncation to an integer that stays defined for any float.
std::int32_t TruncateToInt(float x) noexcept
{
    // NaN is the one value unequal to itself. It has to be caught first, since it fails both range
    // tests below and converting it to an integer is undefined.
    if (!(x == x))
        return 0;
    // INT32_MAX has no exact float and would round up to 2^31, so the bound is the float just
    // below it. Inputs from there up saturate; 3.9 becomes 3 and -3.9 becomes -3.
    if (x >= 2147483520.0f) // largest float below 2^31
        return INT32_MAX;
    // -2^31 is exactly representable as a float, so this bound needs no such adjustment.
    if (x <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<std::int32_t>(x);
}

// Only Position is clamped to 0 .. 1. Flags, masks and parameter ids keep their size, because a
// mask or an id such as 41 would be destroyed by clamping; for them only NaN is replaced.
float SanitisedValue(ParameterRow::Kind kind, float value) noexcept
{
    switch (kind)
    {
    case ParameterRow::Kind::Position: return UnitValue(value);
    case ParameterRow::Kind::Flag: return value == value ? value : 0.0f;
    case ParameterRow::Kind::Mask:
    case ParameterRow::Kind::ParameterIdValue: return value == value ? value : 0.0f;
    }
    return 0.0f;
}

bool InRange(int id, int first, int last) noexcept
{
    return id >= first && id <= last;
}

// Vector-mixer source codes from the stored SOURCE_AUDIO steps.
int SourceCode(int input, float step) noexcept
{
    // Steps are compared exactly, so a record value that is not a whole step, such as 0.3, falls
    // through to code 6. Inputs 0 and 1 accept steps 0 and 1, the other two only step 0.
    switch (input)
    {
    case 0: return step == 0.0f ? 2 : step == 1.0f ? 0 : 6;
    case 1: return step == 0.0f ? 3 : step == 1.0f ? 1 : 6;
    case 2: return step == 0.0f ? 4 : 6;
    default: return step == 0.0f ? 5 : 6;
    }
}
}

// Keeps references, so the record and the target must outlive this object. Construction sends
// nothing; the engine follows the record only once parameters are set or ApplyProgram runs.
CParameterDispatch::CParameterDispatch(ProgramRecord& record, IParameterTarget& target) noexcept
    : mRecord(record), mTarget(target)
{
}

float CParameterDispatch::Stored(const float& field) const noexcept
{
    // The record may hold any bytes (a loaded chunk); a stored value is used only as a position.
    return UnitValue(field);
}

bool CParameterDispatch::StoredSwitch(const float& field) const noexcept
{
    // Exactly 0.5 counts as on. NaN fails the comparison and reads as off, so this needs no
    // separate clean-up.
    return field >= 0.5f;
}

bool CParameterDispatch::SetParameter(int id, float value) noexcept
{
    const ParameterRow* row = ParameterTable::Row(id);
    // Rejected before anything is stored. This is also what lets Apply dereference its row without
    // a test.
    if (row == nullptr || id == TOOLTIP_TEXT)
        return false;
    // Cleaning precedes StepIndex so that the step is computed from a proper position. From here
    // on, x is a step index for stepped rows and a cleaned value for the rest, and the handlers
    // must read it accordingly.
    float x = SanitisedValue(row->mKind, value);
    if (row->mSteps != 0)
        x = static_cast<float>(StepIndex(row->mSteps, x));
    Apply(id, x);
    return true;
}

// Requires an id that has a table row, which SetParameter has checked.
void CParameterDispatch::Apply(int id, float x) noexcept
{
    const ParameterRow& row = *ParameterTable::Row(id);
    // Pans, matrix lines and the three foot-switch flags store by their own rules.
    const bool ownStoring = InRange(id, VS_VCA_PAN0, VS_VCA_PAN32) || InRange(id, MATRIX_LINE_1, MATRIX_LINE_11) ||
                            InRange(id, FOOT_WHEEL_CONTROL, ADAPT_PROGRAM_ON);
    // The write must come before the handler: ApplyChorus, ApplyDelayTime and others read the new
    // value from the record, not from x. The excluded ids must not be written here; SetFootSwitch,
    // for one, compares against the old state and would see no change.
    if (!ownStoring && row.mRecordOffset >= 0)
        mRecord.SetFloatAt(row.mRecordOffset, x);

    // The order of these tests matters. Each "id <=" bound relies on the earlier branches having
    // taken the lower ids, while the InRange parts pick up related switches and selectors numbered
    // outside their group's main run. A new id must be checked against the whole chain.
    if (id <= COARSE_TUNE_OSC_TABLE4 || InRange(id, SQUARE_OSC1, KEYB_OSC2))
        ApplyOscillator(id, x);
    else if (id <= RELEASE_ENV_VCA || id == VS_FILTER_TYPE)
        ApplyFilterAndEnvelopes(id, x);
    else if (id <= TEMPS_POINT4A_ENV2 || InRange(id, VS_ENV1_LOOP_MODE, VS_ENV2_LOOP_REPEAT))
        ApplyLoopEnvelopes(id, x);
    else if (id <= POLY_OSC_B || InRange(id, SYNCHRO_LFO, POLY_FILTRE) || InRange(id, VS_LFO1_WAVE, VS_LFO2_WAVE) ||
             InRange(id, MATRIX_AMOUNT1, MATRIX_AMOUNT11) || id == PITCH_BEND_RANGE)
        ApplyModulation(id, x);
    else if (id <= VS_VCA_VOICE || InRange(id, MIXER_ENV_PX0, MIXER_ENV_LOOP_REPEAT))
        ApplyMixerAndPan(id, x);
    else if (id <= DRY_WET_DELAY || InRange(id, ON_CHORUS, ON_DELAY))
        ApplyEffects(id, x);
    else if (id <= TUNE_GENERAL || InRange(id, VOICE_DETUNE, COARSE_BENDER_OSC) || InRange(id, MODE_JEUX, NBR_VOICES))
        ApplyPerformance(id, x);
    else if (InRange(id, SYNTH_MODE, FILTRE_VS_FILTRE_SOL5))
        ApplyRouting(id, x);
    else
        ApplySwitches(id, x);
}

// Both analog and wavetable oscillators end up here. The analog ones are named case by case; the
// wavetable ones are decoded from the id by arithmetic.
void CParameterDispatch::ApplyOscillator(int id, float x) noexcept
{
    switch (id)
    {
    case WIDTH_OSC1: mTarget.SetOscWidth(0, false, PulseWidthTable(x)); return;
    case WIDTH_OSC2: mTarget.SetOscWidth(1, false, PulseWidthTable(x)); return;
    case COARSE_TUNE_OSC1: mTarget.SetOscCoarse(0, false, x); return;
    case COARSE_TUNE_OSC2: mTarget.SetOscCoarse(1, false, x); return;
    case FINE_TUNE_OSC2: mTarget.SetOscFine(1, false, FineTuneRatio(x)); return;
    case SQUARE_OSC1:
    // The target takes the waves of an oscillator as one set, so a change to either switch resends
    // both from the record. Oscillator 0 has no triangle switch and passes false.
    case SAW_OSC1: mTarget.SetOscWaves(0, StoredSwitch(mRecord.mSawOsc1), StoredSwitch(mRecord.mSquareOsc1), false); return;
    case SQUARE_OSC2:
    case SAW_OSC2:
    case TRIANGLE_OSC2:
        mTarget.SetOscWaves(1, StoredSwitch(mRecord.mSawOsc2), StoredSwitch(mRecord.mSquareOsc2),
                            StoredSwitch(mRecord.mTriangleOsc2));
        return;
    case SYNCHRO_OSC1: mTarget.SetOscSync(x >= 0.5f); return;
    case KEYB_OSC2:
        // The key switch has two effects: the pitch route itself and, through the record, the
        // footage choice.
        mTarget.SetKeyToOscB(x >= 0.5f);
        ApplyOscBFootage();
        return;
    case LOFREQ_OSC2: ApplyOscBFootage(); return;
    default: break;
    }
    // The wavetable oscillators: width, fine and coarse of oscillators 0-3 in turn.
    const int osc = (id - WIDTH_OSC_TABLE1) / 3;
    // The id offset gives the oscillator by division and the setting by remainder. Offset 7, for
    // example, is oscillator 2 (7 / 3) and fine tune (7 % 3 = 1). This holds only while the ids
    // stay in groups of three.
    switch ((id - WIDTH_OSC_TABLE1) % 3)
    {
    case 0: mTarget.SetOscWidth(osc, true, WavePosition(x)); return;
    case 1: mTarget.SetOscFine(osc, true, FineTuneRatio(x)); return;
    default: mTarget.SetOscCoarse(osc, true, x); return;
    }
}

// Low frequency wins over the key switch, so with both on the low-frequency footage is sent. The
// fixed footage remains when both are off. Both switches come from the record, which makes the
// result independent of which one changed last.
void CParameterDispatch::ApplyOscBFootage() noexcept
{
    int footage = kFootageFixed;
    if (StoredSwitch(mRecord.mLoFreqOsc2))
        footage = kFootageLowFrequency;
    else if (StoredSwitch(mRecord.mKeybOsc2))
        footage = kFootageKeyboard;
    mTarget.SetOscBFootage(footage);
}

void CParameterDispatch::ApplyFilterAndEnvelopes(int id, float x) noexcept
{
    switch (id)
    {
    case CUTOFF_FILTER:
    case CUTOFF_FINE_FILTER:
        // Coarse and fine cutoff make one frequency, so either id recomputes it from both stored
        // positions.
        mTarget.SetCutoff(0, CutoffHz(Stored(mRecord.mCutoffFilter), Stored(mRecord.mCutoffFineFilter)));
        return;
    case RESONANCE_FILTER: mTarget.SetResonance(0, ResonanceTable(x)); return;
    case AMOUNT_ENVELOPPE_FILTER: mTarget.SetFilterEnvAmount(static_cast<float>(EnvelopeAmountPercent(x))); return;
    case KEYB_FILTER: mTarget.SetKeyTracking(KeyTrackAmount(x)); return;
    case VS_FILTER_CUT: mTarget.SetCutoff(1, VsCutoffHz(x)); return;
    case VS_FILTER_REZ: mTarget.SetResonance(1, VsResonanceTable(x)); return;
    case VS_FILTER_TYPE: mTarget.SetVsFilterModel(static_cast<int>(x)); return;
    case ATTACK_ENV_FILTER: mTarget.SetAttack(1, EnvAttackTimeTable(x)); return;
    case ATTACK_ENV_VCA: mTarget.SetAttack(0, EnvAttackTimeTable(x)); return;
    // Decay and release send a quarter of their table time, in both envelopes; attack uses its
    // table unscaled.
    case DECAY_ENV_FILTER: mTarget.SetDecay(1, 0.25f * EnvDecayTimeTable(x)); return;
    case DECAY_ENV_VCA: mTarget.SetDecay(0, 0.25f * EnvDecayTimeTable(x)); return;
    case SUSTAIN_ENV_FILTER: mTarget.SetSustain(1, x); return;
    case SUSTAIN_ENV_VCA: mTarget.SetSustain(0, x); return;
    case RELEASE_ENV_FILTER: mTarget.SetRelease(1, 0.25f * EnvReleaseTimeTable(x)); return;
    case RELEASE_ENV_VCA: mTarget.SetRelease(0, 0.25f * EnvReleaseTimeTable(x)); return;
    default: return;
    }
}

void CParameterDispatch::ApplyLoopEnvelopes(int id, float x) noexcept
{
    switch (id)
    {
    case VS_ENV1_LOOP_MODE: mTarget.SetLoopMode(0, x); return;
    case VS_ENV2_LOOP_MODE: mTarget.SetLoopMode(1, x); return;
    case VS_ENV1_LOOP_REPEAT: mTarget.SetLoopRepeat(0, x); return;
    case VS_ENV2_LOOP_REPEAT: mTarget.SetLoopRepeat(1, x); return;
    default: break;
    }
    // Levels and times alternate: level 0, time 1, level 1, ... Envelope 1 ends with time 4,
    // level 4, time 4A; envelope 2 has no level 4 and ends with time 4, time 4A.
    struct Point
    {
        int mEnvelope;
        bool mLevel;
        int mPoint;
    };
    static constexpr Point kPoints[] = {
        {0, true, 0}, {0, false, 1}, {0, true, 1}, {0, false, 2}, {0, true, 2}, {0, false, 3}, {0, true, 3},
        {0, false, 4}, {0, true, 4}, {0, false, 5},
        {1, true, 0}, {1, false, 1}, {1, true, 1}, {1, false, 2}, {1, true, 2}, {1, false, 3}, {1, true, 3},
        {1, false, 4}, {1, false, 5}};
    // Checks the number of entries (10 for the first envelope, 9 for the second) against the id
    // run, but not their order. Reordering the ids needs the same change in the table.
    static_assert(std::size(kPoints) == TEMPS_POINT4A_ENV2 - NIVEAU_POINT0_ENV1 + 1);
    // Valid only for ids from NIVEAU_POINT0_ENV1 to TEMPS_POINT4A_ENV2, which the routing in Apply
    // must keep to. Offset 8 gives level 4 of envelope 0, and offset 10 gives level 0 of envelope
    // 1.
    const Point& point = kPoints[id - NIVEAU_POINT0_ENV1];
    if (point.mLevel)
        mTarget.SetLoopLevel(point.mEnvelope, point.mPoint, x);
    else
        mTarget.SetLoopTime(point.mEnvelope, point.mPoint, LoopEnvTimeTable(x));
}

void CParameterDispatch::ApplyModulation(int id, float x) noexcept
{
    switch (id)
    {
    case SPEED_LFO:
    case VS_LFO1_RATE:
    case VS_LFO2_RATE:
        // The LFO number is the id offset, so the three rate ids must stay consecutive. The same
        // position is sent both as hertz and as a tempo division, whatever the sync switch says.
        mTarget.SetLfoRate(id - SPEED_LFO, LfoRateHz(x), static_cast<float>(TempoDivisionIndex(x)));
        return;
    // The tempo travels with the switch. SetTempo only stores its number and sends nothing to the
    // target.
    case SYNCHRO_LFO: mTarget.SetLfoSync(0, x >= 0.5f, static_cast<float>(mTempo)); return;
    case VS_LFO1_SYNC: mTarget.SetLfoSync(1, x >= 0.5f, static_cast<float>(mTempo)); return;
    case VS_LFO2_SYNC: mTarget.SetLfoSync(2, x >= 0.5f, static_cast<float>(mTempo)); return;
    case SAW_LFO:
    case SQUARE_LFO:
    case TRIANGLE_LFO: ApplyLfoWaves(); return;
    case VS_LFO1_WAVE: mTarget.SetVsLfoWave(1, x); return;
    case VS_LFO2_WAVE: mTarget.SetVsLfoWave(2, x); return;
    // Mix and wheel are sent as a pair; the half that did not change is read from the record.
    // MODULATION_WHEEL_CONTROL does the same from the other side.
    case WHEEL_LFO_NOISE: mTarget.SetWheelAmounts(x, Stored(mRecord.mModulationWheelControl)); return;
    case POLY_ENV_FILTER:
    case POLY_OSC_B:
    case POLY_FREQ_A:
    case POLY_PW_A:
    case POLY_FILTRE: ApplyPolyMod(); return;
    case PITCH_BEND_RANGE: mTarget.SetPitchBendRange(PitchBendSemitones(x)); return;
    // The first two matrix amounts set the amplitude of LFOs 1 and 2 instead of a route depth,
    // which is why SetMatrixLine gives those lines a fixed amount of 1.
    case MATRIX_AMOUNT1: mTarget.SetLfoAmplitude(1, x); return;
    case MATRIX_AMOUNT2: mTarget.SetLfoAmplitude(2, x); return;
    default: break;
    }
    if (InRange(id, WHEEL_FREQ_A, WHEEL_FILTRE))
    {
        ApplyWheelMod();
        return;
    }
    // MATRIX_AMOUNT3 .. MATRIX_AMOUNT11: lines 2-10. Lines 6-8 (envelopes and the modulation
    // wheel) are unipolar, the others bipolar.
    const int line = id - MATRIX_AMOUNT1;
    // On a bipolar line the middle position means no modulation: 0.5 gives 0, 0.25 gives -0.5 and
    // 1 gives 1. SetMatrixLine repeats this rule, and the two must agree or a line's depth would
    // depend on whether its mask or its amount was set last.
    const float amount = InRange(line, 6, 8) ? x : 2.0f * x - 1.0f;
    mTarget.ApplyMatrixLine(line, mRecord.mMatrixLine[line], amount);
}

void CParameterDispatch::ApplyLfoWaves() noexcept
{
    // The first instrument's LFO: a falling saw (direction -1), square and triangle by switch.
    mTarget.SetLfoWaves(0, StoredSwitch(mRecord.mSawLfo), true, StoredSwitch(mRecord.mSquareLfo),
                        StoredSwitch(mRecord.mTriangleLfo), false);
}

// Serves the whole range of wheel switches. The target takes the complete set of routes, so one
// changed switch resends them all along with the current mix and wheel.
void CParameterDispatch::ApplyWheelMod() noexcept
{
    mTarget.SetWheelMod(StoredSwitch(mRecord.mWheelFreqA), StoredSwitch(mRecord.mWheelFreqB),
                        StoredSwitch(mRecord.mWheelPwA), StoredSwitch(mRecord.mWheelPwB),
                        StoredSwitch(mRecord.mWheelFiltre), Stored(mRecord.mWheelLfoNoise),
                        Stored(mRecord.mModulationWheelControl));
}

void CParameterDispatch::ApplyPolyMod() noexcept
{
    mTarget.SetPolyMod(StoredSwitch(mRecord.mPolyFreqA), StoredSwitch(mRecord.mPolyPwA),
                       StoredSwitch(mRecord.mPolyFiltre), Stored(mRecord.mPolyEnvFilter), Stored(mRecord.mPolyOscB));
}

void CParameterDispatch::ApplyMixerAndPan(int id, float x) noexcept
{
    switch (id)
    {
    case PAD_X:
    // The pad position is a pair, so moving one axis resends the stored value of the other.
    case PAD_Y: mTarget.SetPad(Stored(mRecord.mPadX), Stored(mRecord.mPadY)); return;
    case VS_FILTER_AMOUNT: mTarget.SetVsFilterEnvAmount(x); return;
    case MIXER_OSCA: mTarget.SetOscALevel(x); return;
    case MIXER_OSCB: mTarget.SetOscBLevel(x); return;
    case MIXER_NOISE: mTarget.SetNoiseLevel(x); return;
    case VS_VCA_VOL: mTarget.SetVsAmpEnvAmount(x); return;
    // This flag decides whether VS_VCA_PAN0 or the per-voice pans are accepted. Changing it moves
    // no pan by itself.
    case VS_VCA_VOICE: return; // stored only
    case VS_VCA_PAN0:
        // One pan for every voice, only while per-voice pans are off.
        if (mRecord.mVsVcaVoice != 0.0f)
            return;
        // The common pan is copied into each voice's field, so the record matches what the voices
        // were sent and GetParameter can report the first one for VS_VCA_PAN0.
        for (float& pan : mRecord.mVsVcaPan)
            pan = x;
        mTarget.SetPan(kEveryVoice, x);
        return;
    case MIXER_ENV_ON: mTarget.SetMixerEnvOn(x > 0.5f); return;
    case MIXER_ENV_LOOP_MODE: mTarget.SetMixerEnvLoopMode(static_cast<int>(x)); return;
    case MIXER_ENV_LOOP_REPEAT: mTarget.SetMixerEnvLoopRepeat(static_cast<int>(x)); return;
    default: break;
    }
    if (InRange(id, VS_VCA_PAN1, VS_VCA_PAN32))
    {
        // The opposite condition to VS_VCA_PAN0: with per-voice pans off the value is dropped,
        // leaving both record and voice unchanged.
        if (mRecord.mVsVcaVoice == 0.0f)
            return;
        const int voice = id - VS_VCA_PAN1;
        mRecord.mVsVcaPan[voice] = x;
        mTarget.SetPan(voice, x);
    }
    else if (InRange(id, MIXER_ENV_PX0, MIXER_ENV_PY4))
    {
        // X and Y ids alternate, so halving the offset gives the point: offsets 4 and 5 are X and
        // Y of point 2. Both coordinates are then sent from the record.
        const int point = (id - MIXER_ENV_PX0) / 2;
        const ProgramRecord::MixerPoint& stored = mRecord.mMixerEnvPoint[point];
        mTarget.SetMixerEnvPoint(point, Stored(stored.mX), Stored(stored.mY));
    }
    else if (InRange(id, MIXER_ENV_T1, MIXER_ENV_T4A))
    {
        mTarget.SetMixerEnvTime(id - MIXER_ENV_T1, MixerEnvTimeTable(x));
    }
}

void CParameterDispatch::ApplyEffects(int id, float x) noexcept
{
    switch (id)
    {
    case RATE_CHORUS:
    case DEPTH_CHORUS:
    case DRY_WET_CHORUS:
    case CHORUS_TYPE: ApplyChorus(); return;
    case ON_CHORUS: mTarget.SetChorusOn(x >= 0.5f); return;
    case FEEDBACK_LEFT_DELAY:
    case FEEDBACK_RIGHT_DELAY:
    {
        // The record keeps the value as sent; the line never feeds back more than 0.99.
        const float feedback = static_cast<double>(x) > 0.99 ? kMaxDelayFeedback : x;
        // The line number is the id offset, so the right feedback id must directly follow the left
        // one.
        mTarget.SetDelayFeedback(id - FEEDBACK_LEFT_DELAY, feedback);
        return;
    }
    case DRY_WET_DELAY: mTarget.SetDelayMix(x); return;
    case TIME_LEFT_DELAY: ApplyDelayTime(0); return;
    case TIME_RIGHT_DELAY: ApplyDelayTime(1); return;
    case SYNCHRO_DELAY:
        // Switching sync changes how the stored positions are read, from table milliseconds to
        // tempo divisions or back, so both times are worked out again.
        ApplyDelayTime(0);
        ApplyDelayTime(1);
        return;
    case ON_DELAY: mTarget.SetDelayOn(x >= 0.5f); return;
    default: return;
    }
}

void CParameterDispatch::ApplyChorus() noexcept
{
    mTarget.SetChorus(Stored(mRecord.mChorusType), Stored(mRecord.mDryWetChorus),
                      ChorusDepthTable(Stored(mRecord.mDepthChorus)), ChorusRateTable(Stored(mRecord.mRateChorus)));
}

void CParameterDispatch::ApplyDelayTime(int line) noexcept
{
    const float x = Stored(line == 0 ? mRecord.mTimeLeftDelay : mRecord.mTimeRightDelay);
    if (!StoredSwitch(mRecord.mSynchroDelay))
    {
        mTarget.SetDelayTime(line, DelayTimeTable(x));
        return;
    }
    const int division = TempoDivisionIndex(x);
    const float tempo = static_cast<float>(mTempo);
    // Written as a negated test so that a NaN tempo is refused along with zero and negative ones,
    // before it is used as a divisor.
    if (!(tempo > 0.0f)) // without a tempo the line keeps its time
        return;
    const float beat = 60000.0f / tempo;
    // A non-negative division multiplies the beat and a negative one divides it. At 120 BPM a beat
    // is 500 ms, so division 2 gives 1000 ms and division -4 gives 125 ms.
    const float ms = division >= 0 ? beat * static_cast<float>(division) : beat * (-1.0f / static_cast<float>(division));
    mTarget.SetDelayTime(line, ms);
}

void CParameterDispatch::ApplyPerformance(int id, float x) noexcept
{
    switch (id)
    {
    case PORTAMENTO: mTarget.SetPortamentoTime(PortamentoTimeTable(x)); return;
    case PITCH_WHEEL_CONTROL: mTarget.SetPitchWheel(x); return;
    case MODULATION_WHEEL_CONTROL:
        // The wheel feeds the mix-dependent amounts as well as its own target value, so both calls
        // are needed.
        mTarget.SetWheelAmounts(Stored(mRecord.mWheelLfoNoise), x);
        mTarget.SetModulationWheel(x);
        return;
    case AFTERTOUCH_CONTROL: mTarget.SetAftertouch(x); return;
    case VOLUME_GENERAL: mTarget.SetMasterGain(VolumeTable(x)); return;
    case TUNE_GENERAL: mTarget.SetTuneFactor(TuneFactor(x)); return;
    case VOICE_DETUNE: mTarget.SetDetune(x); return;
    case KEYBOARD_HOLD: mTarget.SetHold(x >= 0.5f); return;
    case RELEASE_ON: mTarget.SetReleaseSwitch(x >= 0.5f); return;
    case PORTAMENTO_ON: mTarget.SetPortamentoMode(CNoteTracker::PortamentoModeFor(x)); return;
    case LEGATO_ON: mTarget.SetLegato(x >= 0.5f); return;
    case UNISSON: mTarget.SetUnison(x >= 0.5f); return;
    case SELECT_A440: mTarget.SetReferenceTone(x >= 0.5f); return;
    case COARSE_BENDER_OSC: return; // stored only
    // Play mode and voice count arrive as step indices and are mapped to engine values by lookup
    // functions, not used directly.
    case MODE_JEUX: mTarget.SetPlayMode(PlayModeForStep(static_cast<int>(x))); return;
    case NBR_VOICES: mTarget.SetVoiceCount(VoiceCountForStep(static_cast<int>(x))); return;
    default: return;
    }
}

void CParameterDispatch::ApplyRouting(int id, float x) noexcept
{
    switch (id)
    {
    case SYNTH_MODE: mTarget.SetSynthMode(static_cast<int>(x)); return;
    case SOURCE_AUDIO1:
    case SOURCE_AUDIO2:
    case SOURCE_AUDIO3:
    case SOURCE_AUDIO4:
    case PAD_MIXE_FILTRE_VS:
    case PAD_MIXE_FILTRE_SOL5: ApplyAudioSources(); return;
    case NOISE_ON_FILTER_VS:
    case NOISE_ON_FILTER_S5:
        // These two are on only strictly above the middle.
        mTarget.SetNoiseOnFilters(mRecord.mNoiseOnFilterS5 > 0.5f, mRecord.mNoiseOnFilterVs > 0.5f);
        return;
    case FILTRE_VS_FILTRE_SOL5: mTarget.SetFilterSeries(x >= 0.5f); return;
    default: return; // WAVE_OSC_TABLE1 .. 4 only report the current waves
    }
}

void CParameterDispatch::ApplyAudioSources() noexcept
{
    // The filter switches are passed with Sol5 first and Vs second, because the target expects
    // filter 0 before filter 1.
    mTarget.SetAudioSources(SourceCode(0, mRecord.mSourceAudio[0]), SourceCode(1, mRecord.mSourceAudio[1]),
                            SourceCode(2, mRecord.mSourceAudio[2]), SourceCode(3, mRecord.mSourceAudio[3]),
                            StoredSwitch(mRecord.mPadMixeFiltreSol5), StoredSwitch(mRecord.mPadMixeFiltreVs));
}

void CParameterDispatch::ApplySwitches(int id, float x) noexcept
{
    switch (id)
    {
    case ALL_NOTES_OFF: mTarget.AllNotesOff(); return;
    case Panic:
        // Only an exact 1 triggers it; 0, which GetParameter reports for this id, does nothing.
        if (x == 1.0f)
        {
            mTarget.AllNotesOff();
            mTarget.ResetEngine();
        }
        return;
    case FOOT_WHEEL_CONTROL: SetFootSwitch(x); return;
    case LEGACY_SUSTAIN:
        // Must run while the old flag is still stored, since SetFootSwitch uses it to choose
        // between KEYBOARD_HOLD and RELEASE_ON. With the flag changed first, a held pedal would
        // release the wrong one and leave the other on.
        SetFootSwitch(0.0f); // the pedal is released before its meaning changes
        mRecord.mLegacySustain = x > 0.5f ? 1.0f : 0.0f;
        return;
    case ADAPT_PROGRAM_ON: mRecord.mAdaptProgramOn = x > 0.5f ? 1.0f : 0.0f; return;
    case TOOLTIP_UPDATE:
    {
        const std::int32_t target = TruncateToInt(x);
        // The value is itself a parameter id, so it is checked against the id range; without a
        // requester the request is dropped.
        if (mTextRequester != nullptr && target >= 0 && target < Param::kCount)
            mTextRequester->RequestValueText(target);
        return;
    }
    case Param::PresetLoading:
        if (!mPresetLoading && x > 0.0f)
            mPresetLoading = true;
        else if (mPresetLoading && x == 0.0f)
            mPresetLoading = false;
        return;
    default:
        if (InRange(id, MATRIX_LINE_1, MATRIX_LINE_11))
            SetMatrixLine(id, TruncateToInt(x));
        return;
    }
}

void CParameterDispatch::SetFootSwitch(float x) noexcept
{
    const float down = x > 0.5f ? 1.0f : 0.0f;
    // A repeated state stops here, so a stream of equal pedal values neither resends the switch
    // nor raises the pending flag.
    if (down == mRecord.mFootWheelControl)
        return;
    mRecord.mFootWheelControl = down;
    if (mRecord.mLegacySustain <= 0.0f)
    {
        // Goes through SetParameter rather than straight to the target, so the record and later
        // GetParameter calls show the state the pedal caused.
        SetParameter(KEYBOARD_HOLD, down);
    }
    else
    {
        SetParameter(RELEASE_ON, down);
        mTarget.SetLegacyPedal(down > 0.5f);
    }
    mOutputParamsPending = true;
}

void CParameterDispatch::SetMatrixLine(int id, std::int32_t mask) noexcept
{
    // Needed because this method is public and the id becomes an array index below.
    if (!InRange(id, MATRIX_LINE_1, MATRIX_LINE_11))
        return;
    const int line = id - MATRIX_LINE_1;
    mRecord.mMatrixLine[line] = mask;
    // Lines 1 and 2 take their depth from their LFO's amplitude instead.
    float amount = 1.0f;
    if (line >= 2)
    {
        const float stored = Stored(mRecord.mMatrixAmount[line]);
        amount = InRange(line, 6, 8) ? stored : 2.0f * stored - 1.0f;
    }
    mTarget.ApplyMatrixLine(line, mask, amount);
}

std::int32_t CParameterDispatch::GetMatrixLine(int id) const noexcept
{
    if (!InRange(id, MATRIX_LINE_1, MATRIX_LINE_11))
        return 0;
    return mRecord.mMatrixLine[id - MATRIX_LINE_1];
}

bool CParameterDispatch::GetParameter(int id, float& value) const noexcept
{
    if (InRange(id, MATRIX_LINE_1, MATRIX_LINE_11))
    {
        value = static_cast<float>(GetMatrixLine(id));
        return true;
    }
    // These ids trigger actions or report elsewhere and have no readable state, so they answer 0.
    if (InRange(id, WAVE_OSC_TABLE1, WAVE_OSC_TABLE4) || id == ALL_NOTES_OFF || id == Panic ||
        id == TOOLTIP_UPDATE || id == Param::PresetLoading)
    {
        value = 0.0f;
        return true;
    }
    // This id has no field of its own; voice 0 stands in for the common pan.
    if (id == VS_VCA_PAN0)
    {
        value = mRecord.mVsVcaPan[0];
        return true;
    }
    // Extra offsets cover ids that can be read without being settable, so they are looked up
    // before the row test that would refuse them.
    const int extra = ParameterTable::ExtraOffset(id);
    if (extra >= 0)
    {
        value = mRecord.FloatAt(extra);
        return true;
    }
    const ParameterRow* row = ParameterTable::Row(id);
    if (row == nullptr || row->mRecordOffset < 0)
        return false;
    const float stored = mRecord.FloatAt(row->mRecordOffset);
    // Stepped fields hold an index, while the host expects a position, so the index is converted
    // back. SetParameter does the inverse. Other values are returned as stored, unclamped.
    value = row->mSteps != 0 ? StepPosition(row->mSteps, stored) : stored;
    return true;
}

// Expects the record to be filled already. Handlers that combine several fields then see the final
// values from the first id on, whatever the order, and ids that GetParameter cannot read are
// skipped.
void CParameterDispatch::ApplyProgram() noexcept
{
    for (int id = 0; id <= kLastProgramValue; ++id)
    {
        float value = 0.0f;
        if (GetParameter(id, value))
            SetParameter(id, value);
    }
    // Masks are passed as integers here. Through SetParameter they would travel as floats, which
    // hold whole numbers exactly only up to 2^24.
    for (int id = MATRIX_LINE_1; id <= MATRIX_LINE_11; ++id)
        SetMatrixLine(id, GetMatrixLine(id));
}
}
