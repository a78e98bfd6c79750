/*
 * Pins the byte layout of a stored program and the table that maps parameter ids onto it. The
 * ProgramRecord tests fill a record with a known byte, reset it or copy into it, then mostly read
 * raw bytes by offset, so a field that moves fails here even though the code still compiles. The
 * ParameterTable tests walk the ids and compare name, offset and step count with lists written out
 * by hand. Both halves rest on the same offsets: WIDTH_OSC1 is at 36 in kDefaults and in
 * kParameterFields, so a field that changes place has to change in both.
 */
#include "engine/src/params/ParameterTable.h"
#include "engine/src/program/ProgramRecord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

using namespace Velmora::Processor;

namespace
{
// One expected float of a reset record. The two texts, the integer matrix lines and the matrix
// amounts are not in the list; DefaultsSitAtTheirOffsets checks those separately.
struct FloatAt
{
    // Counted in bytes from the start of the record. The list does not run in rising order (88,
    // 100, 112, 124, then 92), and nothing that walks it relies on order.
    int offset;
    // Compared exactly, with no tolerance, so the literal has to round to the very float that the
    // record holds.
    float value;
};

// Every float default of the stored format, by offset.
const FloatAt kDefaults[] = {
    {0, 1.0f},
    {36, 0.5f},
    {40, 0.5f},
    {44, 0.0f},
    {48, 1.0f},
    {52, 0.0f},
    {56, 0.5f},
    {60, 0.0f},
    {64, 0.5f},
    {68, 0.0f},
    {72, 1.0f},
    {76, 0.0f},
    {80, 0.0f},
    {84, 1.0f},
    {88, 0.5f},
    {100, 0.5f},
    {112, 0.5f},
    {124, 0.5f},
    {92, 0.0f},
    {104, 0.0f},
    {116, 0.0f},
    {128, 0.0f},
    {96, 0.5f},
    {108, 0.5f},
    {120, 0.5f},
    {132, 0.5f},
    {136, 0.5f},
    {140, 0.5f},
    {144, 0.5f},
    {148, 0.0f},
    {152, 1.0f},
    {156, 0.0f},
    {160, 0.0f},
    {164, 0.0f},
    {168, 0.0f},
    {172, 0.0f},
    {176, 1.0f},
    {180, 0.0f},
    {184, 0.0f},
    {188, 0.0f},
    {192, 1.0f},
    {196, 0.0f},
    {200, 0.0f},
    {204, 0.0f},
    {208, 1.0f},
    {212, 0.3f},
    {216, 0.6f},
    {220, 0.3f},
    {224, 0.6f},
    {228, 0.2f},
    {232, 0.4f},
    {236, 0.0f},
    {240, 0.0f},
    {244, 0.0f},
    {248, 0.0f},
    {252, 0.0f},
    {256, 1.0f},
    {260, 0.2f},
    {264, 1.0f},
    {268, 0.2f},
    {272, 1.0f},
    {276, 0.2f},
    {280, 0.4f},
    {284, 0.0f},
    {288, 0.0f},
    {292, 0.5f},
    {300, 0.5f},
    {308, 0.5f},
    {316, 0.5f},
    {324, 0.5f},
    {296, 0.5f},
    {304, 0.5f},
    {312, 0.5f},
    {320, 0.5f},
    {328, 0.5f},
    {332, 0.2f},
    {336, 0.2f},
    {340, 0.2f},
    {344, 0.2f},
    {348, 0.2f},
    {352, 0.0f},
    {356, 0.0f},
    {360, 0.0f},
    {364, 0.5f},
    {368, 0.0f},
    {372, 0.0f},
    {376, 0.0f},
    {380, 0.0f},
    {384, 0.5f},
    {388, 0.0f},
    {392, 0.0f},
    {396, 0.5f},
    {400, 0.0f},
    {404, 0.0f},
    {408, 0.0f},
    {412, 0.0f},
    {416, 0.0f},
    {420, 0.0f},
    {424, 0.0f},
    {428, 0.0f},
    {432, 0.0f},
    {436, 0.0f},
    {440, 0.0f},
    {444, 0.0f},
    {448, 0.0f},
    {452, 0.5f},
    {456, 0.5f},
    {460, 0.0f},
    {464, 0.0f},
    {468, 0.0f},
    {472, 0.5f},
    {476, 0.5f},
    {480, 0.0f},
    {484, 0.5f},
    {488, 0.5f},
    {492, 0.0f},
    {496, 0.0f},
    {500, 1.0f},
    {504, 1.0f},
    {508, 0.0f},
    {512, 0.0f},
    {516, 0.5f},
    {520, 0.5f},
    {524, 1.0f},
    {528, 1.0f},
    {532, 1.0f},
    {536, 0.0f},
    {540, 1.0f},
    {544, 1.0f},
    {548, 0.0f},
    {552, 0.0f},
    {556, 0.0f},
    {604, 0.0f},
    {656, 0.0f},
    {660, 0.0f},
    {664, 1.0f},
    {668, 0.5f},
    {672, 0.0f},
    {676, 0.0f},
    {680, 0.0f},
    {684, 0.0f},
    {688, 1.0f},
    {692, 0.0f},
    {696, 0.09375f},
    {700, 0.5f},
    {704, 0.59090906f},
    {708, 0.0f},
    {712, 0.0f},
    {716, 0.0f},
    {720, 1.0f},
    {724, 0.0f},
    {728, 0.5f},
    {732, 0.5f},
    {736, 0.5f},
    {740, 0.5f},
    {744, 0.5f},
    {748, 0.5f},
    {752, 0.5f},
    {756, 0.5f},
    {760, 0.5f},
    {764, 0.5f},
    {768, 0.5f},
    {772, 0.5f},
    {776, 0.5f},
    {780, 0.5f},
    {784, 0.5f},
    {788, 0.5f},
    {792, 0.5f},
    {796, 0.5f},
    {800, 0.5f},
    {804, 0.5f},
    {808, 0.5f},
    {812, 0.5f},
    {816, 0.5f},
    {820, 0.5f},
    {824, 0.5f},
    {828, 0.5f},
    {832, 0.5f},
    {836, 0.5f},
    {840, 0.5f},
    {844, 0.5f},
    {848, 0.5f},
    {852, 0.5f},
    {856, 0.5f},
    {860, 0.5f},
};

// An entry's position in kParameterFields is its parameter id: entry 0 is WIDTH_OSC1 at 36, entry
// 1 is COARSE_TUNE_OSC1 at 40. Inserting or swapping an entry shifts the ids behind it, and
// EveryIdHasItsNameAndField then fails for them.
struct NamedOffset
{
    // Matched letter for letter, case included: "Panic" and "PresetLoading" are in mixed case
    // among the upper-case names.
    const char* name;
    int offset; // -1: the parameter has no field of its own
};

// Every parameter id in order, with the field that stores it.
const NamedOffset kParameterFields[] = {
    {"WIDTH_OSC1", 36},
    {"COARSE_TUNE_OSC1", 40},
    {"WIDTH_OSC2", 56},
    {"FINE_TUNE_OSC2", 60},
    {"COARSE_TUNE_OSC2", 64},
    {"WIDTH_OSC_TABLE1", 88},
    {"FINE_TUNE_OSC_TABLE1", 92},
    {"COARSE_TUNE_OSC_TABLE1", 96},
    {"WIDTH_OSC_TABLE2", 100},
    {"FINE_TUNE_OSC_TABLE2", 104},
    {"COARSE_TUNE_OSC_TABLE2", 108},
    {"WIDTH_OSC_TABLE3", 112},
    {"FINE_TUNE_OSC_TABLE3", 116},
    {"COARSE_TUNE_OSC_TABLE3", 120},
    {"WIDTH_OSC_TABLE4", 124},
    {"FINE_TUNE_OSC_TABLE4", 128},
    {"COARSE_TUNE_OSC_TABLE4", 132},
    {"CUTOFF_FILTER", 136},
    {"CUTOFF_FINE_FILTER", 140},
    {"RESONANCE_FILTER", 144},
    {"AMOUNT_ENVELOPPE_FILTER", 148},
    {"KEYB_FILTER", 152},
    {"VS_FILTER_CUT", 156},
    {"VS_FILTER_REZ", 160},
    {"ATTACK_ENV_FILTER", 168},
    {"DECAY_ENV_FILTER", 172},
    {"SUSTAIN_ENV_FILTER", 176},
    {"RELEASE_ENV_FILTER", 180},
    {"ATTACK_ENV_VCA", 184},
    {"DECAY_ENV_VCA", 188},
    {"SUSTAIN_ENV_VCA", 192},
    {"RELEASE_ENV_VCA", 196},
    {"NIVEAU_POINT0_ENV1", 200},
    {"TEMPS_POINT1_ENV1", 204},
    {"NIVEAU_POINT1_ENV1", 208},
    {"TEMPS_POINT2_ENV1", 212},
    {"NIVEAU_POINT2_ENV1", 216},
    {"TEMPS_POINT3_ENV1", 220},
    {"NIVEAU_POINT3_ENV1", 224},
    {"TEMPS_POINT4_ENV1", 228},
    {"NIVEAU_POINT4_ENV1", 236},
    {"TEMPS_POINT4A_ENV1", 232},
    {"NIVEAU_POINT0_ENV2", 248},
    {"TEMPS_POINT1_ENV2", 252},
    {"NIVEAU_POINT1_ENV2", 256},
    {"TEMPS_POINT2_ENV2", 260},
    {"NIVEAU_POINT2_ENV2", 264},
    {"TEMPS_POINT3_ENV2", 268},
    {"NIVEAU_POINT3_ENV2", 272},
    {"TEMPS_POINT4_ENV2", 276},
    {"TEMPS_POINT4A_ENV2", 280},
    {"SPEED_LFO", 364},
    {"VS_LFO1_RATE", 384},
    {"VS_LFO2_RATE", 396},
    {"WHEEL_LFO_NOISE", 408},
    {"POLY_ENV_FILTER", 432},
    {"POLY_OSC_B", 436},
    {"PAD_X", 516},
    {"PAD_Y", 520},
    {"VS_FILTER_AMOUNT", 524},
    {"MIXER_OSCA", 528},
    {"MIXER_OSCB", 532},
    {"MIXER_NOISE", 536},
    {"VS_VCA_VOL", 720},
    {"VS_VCA_PAN0", -1},
    {"VS_VCA_PAN1", 728},
    {"VS_VCA_PAN2", 732},
    {"VS_VCA_PAN3", 736},
    {"VS_VCA_PAN4", 740},
    {"VS_VCA_PAN5", 744},
    {"VS_VCA_PAN6", 748},
    {"VS_VCA_PAN7", 752},
    {"VS_VCA_PAN8", 756},
    {"VS_VCA_PAN9", 760},
    {"VS_VCA_PAN10", 764},
    {"VS_VCA_PAN11", 768},
    {"VS_VCA_PAN12", 772},
    {"VS_VCA_PAN13", 776},
    {"VS_VCA_PAN14", 780},
    {"VS_VCA_PAN15", 784},
    {"VS_VCA_PAN16", 788},
    {"VS_VCA_PAN17", 792},
    {"VS_VCA_PAN18", 796},
    {"VS_VCA_PAN19", 800},
    {"VS_VCA_PAN20", 804},
    {"VS_VCA_PAN21", 808},
    {"VS_VCA_PAN22", 812},
    {"VS_VCA_PAN23", 816},
    {"VS_VCA_PAN24", 820},
    {"VS_VCA_PAN25", 824},
    {"VS_VCA_PAN26", 828},
    {"VS_VCA_PAN27", 832},
    {"VS_VCA_PAN28", 836},
    {"VS_VCA_PAN29", 840},
    {"VS_VCA_PAN30", 844},
    {"VS_VCA_PAN31", 848},
    {"VS_VCA_PAN32", 852},
    {"VS_VCA_VOICE", 724},
    {"RATE_CHORUS", 452},
    {"DEPTH_CHORUS", 456},
    {"DRY_WET_CHORUS", 460},
    {"FEEDBACK_LEFT_DELAY", 472},
    {"FEEDBACK_RIGHT_DELAY", 476},
    {"DRY_WET_DELAY", 480},
    {"PORTAMENTO", 668},
    {"PITCH_WHEEL_CONTROL", 700},
    {"MODULATION_WHEEL_CONTROL", 708},
    {"AFTERTOUCH_CONTROL", 716},
    {"VOLUME_GENERAL", 856},
    {"TUNE_GENERAL", 860},
    {"SQUARE_OSC1", 44},
    {"SAW_OSC1", 48},
    {"SYNCHRO_OSC1", 52},
    {"SQUARE_OSC2", 68},
    {"SAW_OSC2", 72},
    {"TRIANGLE_OSC2", 76},
    {"LOFREQ_OSC2", 80},
    {"KEYB_OSC2", 84},
    {"SYNCHRO_LFO", 368},
    {"SAW_LFO", 372},
    {"SQUARE_LFO", 376},
    {"TRIANGLE_LFO", 380},
    {"VS_LFO1_SYNC", 388},
    {"VS_LFO2_SYNC", 400},
    {"WHEEL_FREQ_A", 412},
    {"WHEEL_FREQ_B", 416},
    {"WHEEL_PW_A", 420},
    {"WHEEL_PW_B", 424},
    {"WHEEL_FILTRE", 428},
    {"POLY_FREQ_A", 440},
    {"POLY_PW_A", 444},
    {"POLY_FILTRE", 448},
    {"ON_CHORUS", 464},
    {"CHORUS_TYPE", 468},
    {"TIME_LEFT_DELAY", 484},
    {"TIME_RIGHT_DELAY", 488},
    {"SYNCHRO_DELAY", 492},
    {"ON_DELAY", 496},
    {"VOICE_DETUNE", 656},
    {"KEYBOARD_HOLD", 660},
    {"RELEASE_ON", 664},
    {"PORTAMENTO_ON", 672},
    {"LEGATO_ON", 676},
    {"UNISSON", 692},
    {"SELECT_A440", 680},
    {"COARSE_BENDER_OSC", 684},
    {"PITCH_BEND_RANGE", 704},
    {"MATRIX_AMOUNT1", 612},
    {"MATRIX_AMOUNT2", 616},
    {"MATRIX_AMOUNT3", 620},
    {"MATRIX_AMOUNT4", 624},
    {"MATRIX_AMOUNT5", 628},
    {"MATRIX_AMOUNT6", 632},
    {"MATRIX_AMOUNT7", 636},
    {"MATRIX_AMOUNT8", 640},
    {"MATRIX_AMOUNT9", 644},
    {"MATRIX_AMOUNT10", 648},
    {"MATRIX_AMOUNT11", 652},
    {"SYNTH_MODE", 1056},
    {"SOURCE_AUDIO1", 500},
    {"SOURCE_AUDIO2", 504},
    {"SOURCE_AUDIO3", 508},
    {"SOURCE_AUDIO4", 512},
    {"WAVE_OSC_TABLE1", -1},
    {"WAVE_OSC_TABLE2", -1},
    {"WAVE_OSC_TABLE3", -1},
    {"WAVE_OSC_TABLE4", -1},
    {"PAD_MIXE_FILTRE_VS", 540},
    {"PAD_MIXE_FILTRE_SOL5", 544},
    {"NOISE_ON_FILTER_VS", 552},
    {"NOISE_ON_FILTER_S5", 556},
    {"FILTRE_VS_FILTRE_SOL5", 548},
    {"VS_ENV1_LOOP_MODE", 240},
    {"VS_ENV1_LOOP_REPEAT", 244},
    {"VS_ENV2_LOOP_MODE", 284},
    {"VS_ENV2_LOOP_REPEAT", 288},
    {"MIXER_ENV_PX0", 292},
    {"MIXER_ENV_PY0", 296},
    {"MIXER_ENV_PX1", 300},
    {"MIXER_ENV_PY1", 304},
    {"MIXER_ENV_PX2", 308},
    {"MIXER_ENV_PY2", 312},
    {"MIXER_ENV_PX3", 316},
    {"MIXER_ENV_PY3", 320},
    {"MIXER_ENV_PX4", 324},
    {"MIXER_ENV_PY4", 328},
    {"MIXER_ENV_T1", 332},
    {"MIXER_ENV_T2", 336},
    {"MIXER_ENV_T3", 340},
    {"MIXER_ENV_T4", 344},
    {"MIXER_ENV_T4A", 348},
    {"MIXER_ENV_ON", 352},
    {"MIXER_ENV_LOOP_MODE", 356},
    {"MIXER_ENV_LOOP_REPEAT", 360},
    {"VS_LFO1_WAVE", 392},
    {"VS_LFO2_WAVE", 404},
    {"VS_FILTER_TYPE", 164},
    {"MODE_JEUX", 688},
    {"NBR_VOICES", 696},
    {"MATRIX_LINE_1", 560},
    {"MATRIX_LINE_2", 564},
    {"MATRIX_LINE_3", 568},
    {"MATRIX_LINE_4", 572},
    {"MATRIX_LINE_5", 576},
    {"MATRIX_LINE_6", 580},
    {"MATRIX_LINE_7", 584},
    {"MATRIX_LINE_8", 588},
    {"MATRIX_LINE_9", 592},
    {"MATRIX_LINE_10", 596},
    {"MATRIX_LINE_11", 600},
    {"ALL_NOTES_OFF", -1},
    {"Panic", -1},
    {"FOOT_WHEEL_CONTROL", 712},
    {"LEGACY_SUSTAIN", 1060},
    {"ADAPT_PROGRAM_ON", 1064},
    {"TOOLTIP_TEXT", -1},
    {"TOOLTIP_UPDATE", -1},
    {"PresetLoading", -1},
};

// Copies the four bytes out instead of casting the pointer, which keeps clear of the aliasing and
// alignment rules. The caller has to keep offset + 4 within the vector.
float ReadFloat(const std::vector<std::uint8_t>& bytes, int offset)
{
    float value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Same copy as ReadFloat, but read as a signed integer, so an expected pattern with its top bit
// set, such as 0xABABABAB, needs a cast to int32_t before it is compared.
std::int32_t ReadInt(const std::vector<std::uint8_t>& bytes, int offset)
{
    std::int32_t value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Takes a snapshot: later changes to the record do not show in the returned bytes. The raw copies
// here and in the tests are only valid while ProgramRecord stays trivially copyable.
std::vector<std::uint8_t> BytesOf(const ProgramRecord& record)
{
    std::vector<std::uint8_t> bytes(ProgramRecord::kSize);
    std::memcpy(bytes.data(), &record, bytes.size());
    return bytes;
}

// A record whose every byte holds the same value, as after holding another program.
ProgramRecord FilledRecord(std::uint8_t fill)
{
    ProgramRecord record;
    // Overwrites whatever the constructor left, padding included, so that a byte a later call does
    // not touch has a known value and whole records can be compared with memcmp.
    std::memset(&record, fill, sizeof record);
    return record;
}
}

// Starts from zeros, which cannot tell a default of 0 from a byte that was never written;
// ResetKeepsWhatHasNoDefault starts from 0xAB to show that difference.
TEST(ProgramRecord, DefaultsSitAtTheirOffsets)
{
    ProgramRecord record = FilledRecord(0);
    record.ResetProgram();
    const auto bytes = BytesOf(record);

    for (const FloatAt& d : kDefaults)
        EXPECT_EQ(ReadFloat(bytes, d.offset), d.value) << "offset " << d.offset;

    // Fifteen characters and the closing zero make 16 bytes, offsets 4 to 19. That is why the kept
    // ranges of the next test begin at 20.
    EXPECT_EQ(0, std::memcmp(bytes.data() + 4, "Solvane-V2 V2.0", 16));
    // Six characters and the closing zero, offsets 1004 to 1010; from 1011 on the old text stays.
    EXPECT_EQ(0, std::memcmp(bytes.data() + 1004, "defaut", 7));
    for (int line = 0; line < 11; ++line)
        EXPECT_EQ(ReadInt(bytes, 560 + 4 * line), line == 4 ? 64 : 0) << "matrix line " << line + 1;
    // Floats from 612 to 655, one for each matrix line; the fifth, at 612 + 4 * 4 = 628, is the
    // only one at 1.
    const float amounts[11] = {0, 0, 0.5f, 0.5f, 1, 0.5f, 0, 0, 0, 0.5f, 0.5f};
    for (int n = 0; n < 11; ++n)
        EXPECT_EQ(ReadFloat(bytes, 612 + 4 * n), amounts[n]) << "matrix amount " << n + 1;
    // The eight bytes between the matrix lines and their amounts. Offset 604 is also read as a
    // float above; here the bytes themselves have to be 0, which a float of -0.0 would not
    // satisfy.
    for (int b = 604; b < 612; ++b)
        EXPECT_EQ(bytes[b], 0) << "byte " << b;
    EXPECT_EQ(ReadInt(bytes, 1068), 0);

    // The two defaults given by their bits.
    std::uint32_t bits;
    // 0x3DC00000 has the exponent 2^-4 and the mantissa 1.5, which gives 0.09375. Comparing bits
    // leaves no room for how a decimal literal is rounded.
    std::memcpy(&bits, bytes.data() + 696, 4);
    EXPECT_EQ(bits, 0x3DC00000u);
    // 0x3F1745D1 is the float nearest to 13/22, about 0.590909.
    std::memcpy(&bits, bytes.data() + 704, 4);
    EXPECT_EQ(bits, 0x3F1745D1u);
}

// Resetting a record that held another program leaves some bytes of that program in place. This
// fixes which ones, so a reset that begins to clear them, or that stops writing a default, shows
// up.
TEST(ProgramRecord, ResetKeepsWhatHasNoDefault)
{
    ProgramRecord record = FilledRecord(0xAB);
    record.ResetProgram();
    const auto bytes = BytesOf(record);

    // The tail of a longer name, the extra values and reserved bytes, the tail of the second
    // text, the synth mode and the two switches after it.
    const std::pair<int, int> kept[] = {{20, 36}, {864, 1004}, {1011, 1056}, {1056, 1068}};
    // The ranges are half open: {20, 36} covers bytes 20 to 35, and 36 is already WIDTH_OSC1.
    // ASSERT stops at the first changed byte instead of reporting a whole range.
    for (const auto& [from, to] : kept)
        for (int b = from; b < to; ++b)
            ASSERT_EQ(bytes[b], 0xAB) << "byte " << b;

    // Everything else was written.
    std::vector<bool> isKept(ProgramRecord::kSize, false);
    for (const auto& [from, to] : kept)
        for (int b = from; b < to; ++b)
            isKept[b] = true;
    int written = 0;
    // Counts only bytes outside the kept ranges that no longer hold the fill. A default that
    // happened to contain a 0xAB byte would not be counted, so the test below asks for more than 0
    // and not for an exact number.
    for (int b = 0; b < ProgramRecord::kSize; ++b)
        written += !isKept[b] && bytes[b] != 0xAB;
    EXPECT_GT(written, 0);
    // Checks four bytes at a time, so a default may hold a single 0xAB byte and still count as
    // written.
    for (int offset = 36; offset < 864; offset += 4)
    {
        // Offsets 560 to 611, the matrix lines and the eight bytes after them, are left out;
        // DefaultsSitAtTheirOffsets checks them by value.
        if (offset < 560 || offset >= 612)
        {
            EXPECT_NE(ReadInt(bytes, offset), static_cast<std::int32_t>(0xABABABABu)) << "offset " << offset;
        }
    }
}

// CopyFrom is bounded on both sides: by the length given, and by the size of the record when the
// source is longer. The changed fields lie on either side of byte 40, so a copy of the wrong
// length is seen.
TEST(ProgramRecord, CopyTakesAtMostTheRecordAndOnlyThePrefixGiven)
{
    ProgramRecord saved = FilledRecord(0);
    saved.ResetProgram();
    saved.mWidthOsc1 = 0.25f;
    saved.mHeaderValue = 7.0f;
    // Six bytes with the closing zero. The rest of the default name stays behind it, which the
    // string comparison below does not read.
    std::memcpy(saved.mName, "Other", 6);
    saved.mVolumeGeneral = 0.9f;

    // A 40-byte prefix: the header, the name and WIDTH_OSC1, nothing else.
    ProgramRecord record = FilledRecord(0);
    record.ResetProgram();
    record.CopyFrom(&saved, 40);
    EXPECT_EQ(record.mHeaderValue, 7.0f);
    EXPECT_STREQ(record.mName, "Other");
    EXPECT_EQ(record.mWidthOsc1, 0.25f);
    // VOLUME_GENERAL is at 856, far beyond the 40 bytes, so it keeps its default of 0.5 and not
    // the 0.9 of the saved record.
    EXPECT_EQ(record.mVolumeGeneral, 0.5f);

    // A longer block gives only its first kSize bytes.
    std::vector<std::uint8_t> block(2000, 0xCD);
    // The block begins with the saved record and goes on with 0xCD. Without the limit, the copy
    // would write past the end of the record.
    std::memcpy(block.data(), &saved, sizeof saved);
    record.CopyFrom(block.data(), block.size());
    EXPECT_EQ(0, std::memcmp(&record, &saved, sizeof saved));

    // A field cut in the middle is half new, half old.
    ProgramRecord half = FilledRecord(0);
    half.ResetProgram();
    // 38 bytes reach two bytes into WIDTH_OSC1, which occupies 36 to 39: bytes 36 and 37 become
    // 0xCD, 38 and 39 stay.
    half.CopyFrom(block.data() + ProgramRecord::kSize, 38); // all 0xCD
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(&half)[37], 0xCD);
    std::uint8_t defaultBytes[4];
    const float width = 0.5f;
    std::memcpy(defaultBytes, &width, 4);
    // Byte 38 is the third byte of the field at 36, hence index 2. The default 0.5f is 0x3F000000,
    // so that byte is 0x00 and cannot be mistaken for 0xCD.
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(&half)[38], defaultBytes[2]);

    record.CopyFrom(nullptr, 100); // nothing to copy
    // The record still equals the saved one from the copy before, so a null source with a length
    // of 100 has changed nothing.
    EXPECT_EQ(0, std::memcmp(&record, &saved, sizeof saved));
}

TEST(ParameterTable, EveryIdHasItsNameAndField)
{
    // ASSERT and not EXPECT, because the loop below indexes kParameterFields by id and would read
    // past its end if the list were shorter than kCount.
    ASSERT_EQ(std::size(kParameterFields), static_cast<std::size_t>(Param::kCount));
    for (int id = 0; id < Param::kCount; ++id)
    {
        const ParameterRow* row = ParameterTable::Row(id);
        // Stops the test here on a null row, since the next lines read through the pointer.
        ASSERT_NE(row, nullptr) << id;
        EXPECT_STREQ(row->mName, kParameterFields[id].name) << id;
        EXPECT_EQ(row->mRecordOffset, kParameterFields[id].offset) << kParameterFields[id].name;
        // The way back from name to id also proves the names unique: if two ids shared one, IdOf
        // could return only one of them and the other would fail.
        EXPECT_EQ(ParameterTable::IdOf(kParameterFields[id].name), id);
    }
    // Ids below and above the table give null, and names that are unknown or null give -1, instead
    // of reading out of range.
    EXPECT_EQ(ParameterTable::Row(-1), nullptr);
    EXPECT_EQ(ParameterTable::Row(218), nullptr);
    EXPECT_EQ(ParameterTable::Name(218), nullptr);
    EXPECT_EQ(ParameterTable::IdOf("NOT_A_PARAMETER"), -1);
    EXPECT_EQ(ParameterTable::IdOf(nullptr), -1);
    // Extra values have ids of their own outside the rows: 219 is at 864 and 221 at 872, 864 + 4 *
    // 2. They lie in the range that a reset keeps.
    EXPECT_EQ(ParameterTable::ExtraOffset(219), 864);
    EXPECT_EQ(ParameterTable::ExtraOffset(221), 872);
    // 218 has neither a row nor an extra value, so both lookups refuse it; 222 is the first id
    // after the extra values.
    EXPECT_EQ(ParameterTable::ExtraOffset(218), -1);
    EXPECT_EQ(ParameterTable::ExtraOffset(222), -1);
}

// Checks both directions: each listed id has its step count, and the total shows that no id
// outside the list is discrete.
TEST(ParameterTable, DiscreteIdsAndTheirSteps)
{
    const std::pair<int, int> steps[] = {
        {Param::SYNTH_MODE, 3}, {Param::SOURCE_AUDIO1, 3}, {Param::SOURCE_AUDIO2, 3},
        {Param::SOURCE_AUDIO3, 2}, {Param::SOURCE_AUDIO4, 2}, {Param::VS_ENV1_LOOP_MODE, 7},
        {Param::VS_ENV2_LOOP_MODE, 7}, {Param::MIXER_ENV_LOOP_MODE, 7}, {Param::VS_ENV1_LOOP_REPEAT, 8},
        {Param::VS_ENV2_LOOP_REPEAT, 8}, {Param::MIXER_ENV_LOOP_REPEAT, 8}, {Param::VS_LFO1_WAVE, 5},
        {Param::VS_LFO2_WAVE, 5}, {Param::MODE_JEUX, 5}, {Param::VS_FILTER_TYPE, 4}, {Param::NBR_VOICES, 10}};
    int discrete = 0;
    // A step count of 0 marks a continuous parameter. The row is read without a null check, which
    // relies on what EveryIdHasItsNameAndField asserts.
    for (int id = 0; id < Param::kCount; ++id)
        discrete += ParameterTable::Row(id)->mSteps != 0;
    EXPECT_EQ(discrete, static_cast<int>(std::size(steps)));
    for (const auto& [id, n] : steps)
        EXPECT_EQ(ParameterTable::Row(id)->mSteps, n) << ParameterTable::Name(id);
}
