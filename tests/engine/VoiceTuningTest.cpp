/*
 * Checks the numbers that make up an oscillator's frequency, without rendering sound. The first
 * tests call OscTuning directly for its semitone tables, knob mappings and octave settings; the
 * later ones build a voice, use its setters and read back the combined factors. Where results must
 * agree to the last bit, the expected value is computed in the matching float order and compared
 * with EXPECT_EQ; elsewhere EXPECT_FLOAT_EQ allows a few rounding steps.
 */
#include "engine/src/voice/CVoice.h"
#include "engine/src/voice/OscTuning.h"
#include "engine/src/voice/VoiceSpread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Velmora::Processor;

namespace
{
// The index also picks the voice's entry in kVoiceSpread, so it must lie inside that table. The
// caller owns the voice.
std::unique_ptr<CVoice> MakeVoice(int index)
{
    auto voice = std::make_unique<CVoice>();
    voice->Init(index, kVoiceSpread[index], nullptr);
    return voice;
}
}

TEST(VoiceTuning, SemitoneTablesSpanTheirOctaves)
{
    EXPECT_FLOAT_EQ(OscTuning::WavetableRatio(0), 0.125f);
    EXPECT_FLOAT_EQ(OscTuning::WavetableRatio(36), 1.0f);
    EXPECT_FLOAT_EQ(OscTuning::WavetableRatio(48), 2.0f);
    EXPECT_FLOAT_EQ(OscTuning::AnalogRatio(0), 0.25f);
    EXPECT_FLOAT_EQ(OscTuning::AnalogRatio(24), 1.0f);
    EXPECT_FLOAT_EQ(OscTuning::AnalogRatio(48), 4.0f);
    // The two tables differ in where ratio 1 sits: entry 36 for wavetables, three octaves above
    // the bottom, and entry 24 for analog oscillators, two octaves above it.
    for (int i = 0; i < OscTuning::kCoarseTableSize; ++i)
    {
        // The constant is the twelfth root of 2. The power is taken in double and rounded to float
        // once, as an exact match requires; repeated float multiplication would drift.
        EXPECT_EQ(OscTuning::WavetableRatio(i), static_cast<float>(std::pow(1.0594630943592953, i - 36))) << i;
        EXPECT_EQ(OscTuning::AnalogRatio(i), static_cast<float>(std::pow(1.0594630943592953, i - 24))) << i;
    }
    // Out-of-range indices stay on the table.
    EXPECT_EQ(OscTuning::WavetableRatio(-3), OscTuning::WavetableRatio(0));
    EXPECT_EQ(OscTuning::AnalogRatio(99), OscTuning::AnalogRatio(48));
}

TEST(VoiceTuning, AnalogCoarseInVoiceMode4StepsOverTwoOctavesEachWay)
{
    struct Case
    {
        float mValue;
        float mRatio;
    };
    // The half in 2.5 and 31.5 puts the knob in the middle of a step, so float rounding cannot tip
    // it into the next one. The top step is 3.99999 and not 4, a gap wide enough for
    // EXPECT_FLOAT_EQ to see.
    const Case cases[] = {
        {0.503937f, 1.0f},                 // +0
        {1.0f, 3.99999f},                  // +24, the top step
        {0.0f, 0.25f},                     // -24
        {0.503937f + 2.5f / 127.0f, 1.0594631f}, // step 2: +1
        {0.503937f + 31.5f / 127.0f, 2.0f},      // step 31: +12
        {31.5f / 127.0f, 0.5f},                  // lower half, step 31: -12
        {2.0f, 3.99999f},                        // beyond the knob: clamped to the top step
        {-1.0f, 0.25f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(OscTuning::AnalogCoarse(c.mValue, 4), c.mRatio) << c.mValue;

    // Other voice modes read the plain semitone table.
    EXPECT_FLOAT_EQ(OscTuning::AnalogCoarse(0.5f, 0), 1.0f);
    // The same knob position that gives 3.99999 in voice mode 4 reaches the full 4.0 here.
    EXPECT_FLOAT_EQ(OscTuning::AnalogCoarse(1.0f, 0), 4.0f);
    // 0.75 of the way along entries 0 to 48 is entry 36, the wavetable table's ratio of 1.
    EXPECT_FLOAT_EQ(OscTuning::WavetableCoarse(0.75f), 1.0f);
    // Not a number falls to the lowest entry, so a bad knob value still yields a usable ratio.
    EXPECT_FLOAT_EQ(OscTuning::WavetableCoarse(std::nanf("")), 0.125f);
}

TEST(VoiceTuning, FootageSetsTheOctave)
{
    const float r = OscTuning::kReferenceFrequency;
    EXPECT_EQ(r, 261.62f);
    struct Case
    {
        int mFootage;
        float mHz;
    };
    // Footage 3 is the reference octave, and 1, 2, 4 and 5 move it by whole octaves; 7 gives the
    // reference too. Footage 0 leaves this scale for a low rate of 7.718 - 1.8616, about 5.86 Hz.
    const Case cases[] = {
        {1, r * (1.0f * 0.25f)}, {2, r * (1.0f * 0.5f)}, {3, r}, {4, r * 2.0f},
        {5, r * (1.0f * 4.0f)},  {7, r},                 {0, 7.718f - 1.8616f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OscTuning::BaseFrequency(c.mFootage, 1.0f, 1.0f, r), c.mHz) << c.mFootage;
    EXPECT_TRUE(OscTuning::IsLowFrequencyFootage(0));
    EXPECT_FALSE(OscTuning::IsLowFrequencyFootage(3));
}

TEST(VoiceTuning, DetuneZeroIsExactlyInTuneAndFullDetuneSpreadsVoices)
{
    auto voice = MakeVoice(16); // spread 0.86
    EXPECT_EQ(voice->DetuneFactor(), 1.0f + 0.86f * 0.0001f) << "value after Init";

    voice->SetDetune(0.0f);
    EXPECT_EQ(voice->DetuneFactor(), 1.0f);
    for (int k = 0; k < CVoice::kAnalogOscillators; ++k)
        EXPECT_EQ(voice->TuningOf(k, false).mDetune, 1.0f);
    for (int k = 0; k < CVoice::kWavetableOscillators; ++k)
        EXPECT_EQ(voice->TuningOf(k, true).mDetune, 1.0f);
    EXPECT_EQ(voice->FilterCutoffFactor(), 1.0f);

    voice->SetDetune(1.0f);
    // One detune setting drives three spreads of different width. For spread 0.86 the voice factor
    // moves by 0.000215, the cutoff factor by 0.86 x 0.05 = 0.043, and each oscillator by 0.01
    // times its own spread entry.
    EXPECT_FLOAT_EQ(voice->DetuneFactor(), 1.000215f);
    // Oscillator k of voice 16 takes spread[(9 x 16 + k) mod 32] = spread[16 + k].
    EXPECT_EQ(voice->TuningOf(0, false).mDetune, 1.0f + 0.01f * 1.0f * kVoiceSpread[16]);
    EXPECT_EQ(voice->TuningOf(3, false).mDetune, 1.0f + 0.01f * 1.0f * kVoiceSpread[19]);
    // Wavetable oscillators pick their spread by the same formula as the analog ones, so equal
    // numbers share an entry.
    EXPECT_EQ(voice->TuningOf(2, true).mDetune, 1.0f + 0.01f * 1.0f * kVoiceSpread[18]);
    EXPECT_FLOAT_EQ(voice->FilterCutoffFactor(), 1.0f + 0.86f * 0.05f);
}

TEST(VoiceTuning, FrequencyIsBaseTimesDetuneTimesTuneTimesOwnDetune)
{
    auto voice = MakeVoice(3);
    voice->SetupMode();
    voice->SetTuneFactor(1.01f);
    voice->SetDetune(0.5f);
    voice->SetOscFootage(1, false, 4);
    voice->SetOscCoarse(1, false, 1.0f);
    voice->SetOscFine(1, false, 1.002f);

    const CVoice::Tuning& t = voice->TuningOf(1, false);
    // The top step of the voice mode 4 mapping; the plain semitone table would give 4.0.
    EXPECT_EQ(t.mCoarse, 3.99999f);
    // Fine, reference, octave and coarse, multiplied in this order. Float products depend on their
    // order, and the comparison below is exact.
    const float base = 1.002f * 261.62f * 2.0f * 3.99999f;
    const float expected = base * voice->DetuneFactor() * 1.01f * t.mDetune;
    EXPECT_EQ(voice->OscFrequency(1, false), expected);
    EXPECT_EQ(t.mFrequency, expected) << "the last update gave the oscillator this frequency";

    // Wavetable oscillators start at footage 3, coarse 0.5 and follow their own table.
    voice->SetOscCoarse(0, true, 0.75f);
    EXPECT_EQ(voice->TuningOf(0, true).mFootage, 3);
    // Footage 3 and coarse 0.75 both contribute a factor of 1, and the untouched fine tune adds
    // none, so the base is the bare reference.
    EXPECT_EQ(voice->OscFrequency(0, true),
              261.62f * voice->DetuneFactor() * 1.01f * voice->TuningOf(0, true).mDetune);
}
