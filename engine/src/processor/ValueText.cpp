/*
 * Turns one stored parameter into display text. Build clears the buffer, finds the id's record
 * field through the parameter table and reads it as a position from 0 to 1. Switches and voice
 * pans are answered first, by tests on the id; the remaining ids go through one large switch that
 * converts the position, often with a ParameterLaws function, and formats it through Write. Some
 * texts also depend on a second field, such as a sync switch, which is read from the same record.
 * No state is kept between calls.
 */
#include "engine/src/processor/ValueText.h"

#include "engine/src/params/ParameterId.h"
#include "engine/src/params/ParameterLaws.h"
#include "engine/src/params/ParameterTable.h"
#include "engine/src/program/ProgramRecord.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace Velmora::Processor
{
using namespace Param;
using namespace ParameterLaws;

namespace
{
// Coarse tuning of the analog oscillators: the record's 0 .. 1 in 127 steps, with the upper half
// starting just above the middle.
const float kCoarseSteps = std::bit_cast<float>(0x42FE000Cu); // 127.00009
const float kCoarseUpStart = std::bit_cast<float>(0x3F010204u); // 0.503937
const float kSemitoneBase = std::bit_cast<float>(0x3F879C7Du); // 1.0594631
const float kKeyTrackScale = std::bit_cast<float>(0x3CAAAAA9u); // 1/48
const float kChorusType2 = std::bit_cast<float>(0x3E6EEEEFu);   // 0.23333333
const float kChorusType3 = std::bit_cast<float>(0x3F111111u);   // 0.56666666

constexpr int kSemitoneTableSize = 64;

// Spreads 64 indices over 0 to 24 semitones by integer division: indices 0 and 1 give 0, 2 gives 9
// / 8 = 1 and 63 gives 192 / 8 = 24.
constexpr int SemitoneUp(int i) noexcept { return 3 * (i + 1) / 8; }
constexpr int SemitoneDown(int i) noexcept { return 24 - SemitoneUp(i); }
static_assert(SemitoneDown(0) == 24 && SemitoneDown(63) == 0 && SemitoneUp(63) == 24 && SemitoneUp(2) == 1);

// Truncation toward zero of a value that is already within the int range.
int Trunc(float x) noexcept
{
    return static_cast<int>(x);
}

// The clamp keeps the index in the range the static_assert covers: values just below
// kCoarseUpStart multiply to slightly over 64 and come out as 63.
int SemitoneIndex(float x) noexcept
{
    const int i = Trunc(x);
    return i < 0 ? 0 : i >= kSemitoneTableSize ? kSemitoneTableSize - 1 : i;
}

// The two halves meet in a flat zero. 0.25 gives index 31, SemitoneDown 12 and so -12; 0.5 up to
// kCoarseUpStart gives index 63 and 0; 0.75 gives (0.75 - 0.503937) * 127 = 31.25, index 31 and
// +12.
int CoarseSemitones(float v) noexcept
{
    if (v <= 0.5f)
        return -SemitoneDown(SemitoneIndex(v * kCoarseSteps));
    if (v < kCoarseUpStart)
        return SemitoneDown(SemitoneIndex(v * kCoarseSteps));
    return SemitoneUp(SemitoneIndex((v - kCoarseUpStart) * kCoarseSteps));
}

bool IsIn(int id, int first, int last) noexcept
{
    return id >= first && id <= last;
}

// Null means the id is not a named switch, and Build goes on to its next test.
const char* SwitchWord(int id) noexcept
{
    switch (id)
    {
    case SQUARE_OSC1:
    case SQUARE_OSC2:
    case SQUARE_LFO: return "square";
    case SAW_OSC1:
    case SAW_OSC2:
    case SAW_LFO: return "saw";
    case SYNCHRO_OSC1:
    case SYNCHRO_LFO:
    case VS_LFO1_SYNC:
    case VS_LFO2_SYNC:
    case SYNCHRO_DELAY:
    case MIXER_ENV_ON: return "synchro";
    case TRIANGLE_OSC2:
    case TRIANGLE_LFO: return "triangle";
    case LOFREQ_OSC2: return "lowfreq";
    case KEYB_OSC2: return "keyb";
    default: return nullptr;
    }
}

bool IsPlainSwitch(int id) noexcept
{
    // The ranges rest on the numeric order of the ids, so an id inserted between their ends is
    // shown as On or Off without any change here.
    return IsIn(id, WHEEL_FREQ_A, POLY_FILTRE) || id == ON_CHORUS || id == ON_DELAY ||
           IsIn(id, KEYBOARD_HOLD, SELECT_A440);
}

// The arguments reach snprintf as they are, so each must match its format: int for %d, double for
// %f. Text beyond 255 characters is cut, and the array reference admits only buffers of kSize.
template <typename... Args>
void Write(char (&text)[ValueText::kSize], const char* format, Args... args) noexcept
{
    std::snprintf(text, ValueText::kSize, format, args...);
}
}

void ValueText::Build(const ProgramRecord& record, int id, char (&text)[kSize]) noexcept
{
    // snprintf writes no further than its terminator, so without this the end of a longer earlier
    // text would remain behind the new one. It also makes every early return below yield an empty
    // text.
    std::memset(text, 0, kSize);
    if (id < 0 || id > FOOT_WHEEL_CONTROL)
        return;

    // The stored field of the id, raw and as a position.
    const ParameterRow* row = ParameterTable::Row(id);
    const float stored = row != nullptr && row->mRecordOffset >= 0 ? record.FloatAt(row->mRecordOffset) : 0.0f;
    // Cases that show a step index use stored instead, because v stops at 1 and would show step 3
    // as 1.
    const float v = UnitValue(stored);
    // Takes the raw field: not a number fails the comparison and counts as not synchronised.
    const auto synchronised = [](float field) { return field >= 0.5f; };

    if (const char* word = SwitchWord(id))
    {
        Write(text, "%s %s", word, v >= 0.5f ? "On" : "Off");
        return;
    }
    if (IsPlainSwitch(id))
    {
        Write(text, "%s", v >= 0.5f ? "On" : "Off");
        return;
    }
    if (IsIn(id, VS_VCA_PAN0, VS_VCA_PAN32))
    {
        // VS_VCA_PAN0 and VS_VCA_PAN1 both show entry 0; from there on the array index is one less
        // than the number in the id's name.
        const int voice = id == VS_VCA_PAN0 ? 0 : id - VS_VCA_PAN1;
        Write(text, "%d %%", Trunc(UnitValue(record.mVsVcaPan[voice]) * 200.0f - 100.0f));
        return;
    }

    switch (id)
    {
    case WIDTH_OSC1:
    case WIDTH_OSC2: Write(text, "%.2f", static_cast<double>(PulseWidthTable(1.0f - v))); return;
    case COARSE_TUNE_OSC1:
    case COARSE_TUNE_OSC2: Write(text, "%+d semi-tone", CoarseSemitones(v)); return;
    case FINE_TUNE_OSC2:
    case FINE_TUNE_OSC_TABLE1:
    case FINE_TUNE_OSC_TABLE2:
    case FINE_TUNE_OSC_TABLE3:
    case FINE_TUNE_OSC_TABLE4: Write(text, "%+d %%", Trunc(v * 100.0f)); return;
    // Shows 32 at position 0, 32 + 47 = 79 at 0.5 and 127 at 1.
    case WIDTH_OSC_TABLE1:
    case WIDTH_OSC_TABLE2:
    case WIDTH_OSC_TABLE3:
    case WIDTH_OSC_TABLE4: Write(text, "%d", 32 + Trunc(v * 95.0f)); return;
    // Truncating before the 24 is taken off keeps the steps equally wide on both sides of zero:
    // 0.49 gives 23 - 24 = -1, where truncating last would give 0.
    case COARSE_TUNE_OSC_TABLE1:
    case COARSE_TUNE_OSC_TABLE2:
    case COARSE_TUNE_OSC_TABLE3:
    case COARSE_TUNE_OSC_TABLE4: Write(text, "%+d semi-tone", Trunc(v * 48.0f) - 24); return;
    case CUTOFF_FILTER:
    {
        // The exponent is a whole number of semitones above 8.3 Hz, so the text moves in steps:
        // 0.5 gives 60 semitones, a factor of 32 and about 265.6 Hz.
        const double hz = std::pow(static_cast<double>(kSemitoneBase), Trunc(v * 120.0f)) * 8.3;
        Write(text, "%.2f Hz", static_cast<double>(static_cast<float>(hz)));
        return;
    }
    // Here truncation comes last, so everything less than one percent from the middle shows +0:
    // 0.497 gives -0.6 and then 0.
    case CUTOFF_FINE_FILTER:
    case TUNE_GENERAL: Write(text, "%+d %%", Trunc(v * 200.0f - 100.0f)); return;
    case RESONANCE_FILTER: Write(text, "%.2f", static_cast<double>(v * 10.0f)); return;
    case AMOUNT_ENVELOPPE_FILTER: Write(text, "%.2f %%", static_cast<double>(EnvelopeAmountPercent(v))); return;
    case KEYB_FILTER:
    {
        // A table value of 48 becomes 1.00. The tuned mark covers a narrow band around it, as an
        // exact comparison could miss after rounding.
        const double q = static_cast<double>(KeyTrackTable(v) * kKeyTrackScale);
        Write(text, q > 0.99 && q < 1.01 ? "%.2f (Tuned)" : "%.2f", q);
        return;
    }
    case VS_FILTER_CUT:
    case VS_FILTER_REZ:
    case VS_FILTER_AMOUNT:
    case VS_VCA_VOL: Write(text, "%d", Trunc(v * 99.0f)); return;
    case ATTACK_ENV_FILTER:
    case ATTACK_ENV_VCA: Write(text, "%.2f ms", static_cast<double>(EnvAttackTimeTable(v))); return;
    case DECAY_ENV_FILTER:
    case DECAY_ENV_VCA: Write(text, "%.2f ms", static_cast<double>(EnvDecayTimeTable(v))); return;
    case RELEASE_ENV_FILTER:
    case RELEASE_ENV_VCA: Write(text, "%.2f ms", static_cast<double>(EnvReleaseTimeTable(v))); return;
    case SUSTAIN_ENV_FILTER:
    case SUSTAIN_ENV_VCA:
    case MIXER_OSCA:
    case MIXER_OSCB:
    case MIXER_NOISE:
    case MODULATION_WHEEL_CONTROL:
    case AFTERTOUCH_CONTROL:
    case FOOT_WHEEL_CONTROL:
    case MATRIX_AMOUNT1:
    case MATRIX_AMOUNT2:
    case MATRIX_AMOUNT7:
    case MATRIX_AMOUNT8:
    case MATRIX_AMOUNT9:
    case PAD_MIXE_FILTRE_VS:
    case PAD_MIXE_FILTRE_SOL5:
    case NOISE_ON_FILTER_VS:
    case NOISE_ON_FILTER_S5:
    case FILTRE_VS_FILTRE_SOL5: Write(text, "%.2f", static_cast<double>(v)); return;
    case SPEED_LFO:
        if (synchronised(record.mSynchroLfo))
        {
            // The sign of the division picks the wording and is then dropped; %.2d pads to two
            // digits, so -4 reads "tempo / 04 ".
            const int n = TempoDivisionIndex(v);
            Write(text, n > 0 ? "tempo * %.2d " : "tempo / %.2d ", n > 0 ? n : -n);
        }
        else
            Write(text, "%.2f Hz", static_cast<double>(LfoRateTable(v)));
        return;
    case VS_LFO1_RATE:
    case VS_LFO2_RATE:
        if (synchronised(id == VS_LFO1_RATE ? record.mVsLfo1Sync : record.mVsLfo2Sync))
        {
            const int n = TempoDivisionIndex(v);
            Write(text, n > 0 ? "%d (tempo * %.2d)" : "%d (tempo / %.2d)", Trunc(v * 99.0f), n > 0 ? n : -n);
        }
        else
            Write(text, "%d (%.2f Hz)", Trunc(v * 99.0f), static_cast<double>(LfoRateTable(v)));
        return;
    // Each share is truncated by itself, so the two need not add up to 100: 0.255 shows 74 and 25.
    case WHEEL_LFO_NOISE: Write(text, "%3d %% Lfo  %3d %% Noise", Trunc((1.0f - v) * 100.0f), Trunc(v * 100.0f)); return;
    case POLY_ENV_FILTER:
    case POLY_OSC_B: Write(text, "%3d %%", Trunc(v * 100.0f)); return;
    case PAD_X:
    case PAD_Y:
        Write(text, "X: %.2f, Y: %.2f", static_cast<double>(UnitValue(record.mPadX)),
              static_cast<double>(UnitValue(record.mPadY)));
        return;
    case VS_VCA_VOICE: Write(text, "%s", "Voice Pan"); return;
    case RATE_CHORUS: Write(text, "%.2f", static_cast<double>(ChorusRateTable(v))); return;
    case DEPTH_CHORUS:
    case DRY_WET_CHORUS:
    case FEEDBACK_LEFT_DELAY:
    case FEEDBACK_RIGHT_DELAY:
    case DRY_WET_DELAY:
    case VOICE_DETUNE: Write(text, "%.2f %%", static_cast<double>(v * 100.0f)); return;
    case PORTAMENTO: Write(text, "%.2f ms", static_cast<double>(PortamentoTimeTable(v))); return;
    // These run from -1 to 1 with the middle position as zero: 0.25 shows -0.50.
    case PITCH_WHEEL_CONTROL:
    case MATRIX_AMOUNT3:
    case MATRIX_AMOUNT4:
    case MATRIX_AMOUNT5:
    case MATRIX_AMOUNT6:
    case MATRIX_AMOUNT10:
    case MATRIX_AMOUNT11: Write(text, "%.2f", static_cast<double>(v * 2.0f - 1.0f)); return;
    case VOLUME_GENERAL: Write(text, "%.2f", static_cast<double>(VolumeTable(v))); return;
    // A position equal to a limit belongs to the higher type; 0.2 is type 1, 0.5 type 2 and 0.6
    // type 3.
    case CHORUS_TYPE: Write(text, "Type %d", v < kChorusType2 ? 1 : v < kChorusType3 ? 2 : 3); return;
    case TIME_LEFT_DELAY:
    case TIME_RIGHT_DELAY:
        if (synchronised(record.mSynchroDelay))
        {
            const int n = TempoDivisionIndex(v);
            if (n < 0)
                Write(text, "Tempo/%.1f", static_cast<double>(-n));
            else if (n == 1)
                Write(text, "%s", "Tempo");
            else
                Write(text, "Tempo*%.1f", static_cast<double>(n));
        }
        else
            Write(text, "%.2f ms", static_cast<double>(DelayTimeTable(v)));
        return;
    // The 0.1 keeps a step stored as k / 11 from falling to k - 1 when rounding leaves the product
    // just under k. The range is 1 to 12: position 1 gives 11.1, then 11 + 1.
    case PITCH_BEND_RANGE: Write(text, "+/- %d semi-tone", Trunc(v * 11.0f + 0.1f) + 1); return;
    // Discrete values stored as their step index, shown as stored.
    case VS_ENV1_LOOP_MODE:
    case VS_ENV1_LOOP_REPEAT:
    case VS_ENV2_LOOP_MODE:
    case VS_ENV2_LOOP_REPEAT: Write(text, "%.2f ms", static_cast<double>(stored)); return;
    case NBR_VOICES: Write(text, "%.2f", static_cast<double>(stored)); return;
    case MIXER_ENV_T1:
    case MIXER_ENV_T2:
    case MIXER_ENV_T3:
    case MIXER_ENV_T4:
    case MIXER_ENV_T4A:
        Write(text, "%d (%.0f ms)", Trunc(v * 99.0f), static_cast<double>(MixerEnvTimeTable(v)));
        return;
    default:
        // Envelope points, routing choices, mixer path points, matrix lines and commands have no
        // text.
        return;
    }
}
}
