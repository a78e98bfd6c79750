/*
 * Each test feeds ids and values through a dispatch and checks two results: the fields left in the
 * program record and the calls that reach a recording engine target. The fixture owns one of each,
 * and the dispatch works on that very record, so a test may also write fields directly and then
 * have the whole program applied. Values arrive as 0-1 positions, are clamped and stored as a
 * position or a step number, and go to the engine converted. The target's list of calls grows
 * until it is cleared, so a check that nothing was sent needs either a fresh fixture or a Clear()
 * just before it.
 */
#include "engine/src/params/CParameterDispatch.h"
#include "engine/src/params/IValueTextRequester.h"
#include "engine/src/params/ParameterId.h"
#include "engine/src/params/ParameterTable.h"
#include "engine/src/program/ProgramRecord.h"

#include "RecordingParameterTarget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace Velmora::Processor;
using Velmora::Processor::Testing::RecordingParameterTarget;

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Keeps the ids in the order they were asked for, so that a test can compare the whole sequence
// and notice a request too many.
struct Requests final : IValueTextRequester
{
    std::vector<int> ids;
    void RequestValueText(int id) noexcept override { ids.push_back(id); }
};

class ParameterDispatch : public ::testing::Test
{
protected:
    ParameterDispatch()
    {
        // ResetProgram keeps the synth mode it finds, so the zero written here is the mode the
        // tests then see.
        std::memset(&record, 0, sizeof record);
        record.ResetProgram();
        dispatch.SetValueTextRequester(&requests);
    }

    // Comparing the raw bytes notices a change in a field the test does not name, and it tells 0
    // from -0 and finds equal NaNs equal, which comparing floats would not.
    std::vector<std::uint8_t> Bytes() const
    {
        std::vector<std::uint8_t> bytes(sizeof record);
        std::memcpy(bytes.data(), &record, sizeof record);
        return bytes;
    }

    float Get(int id) const
    {
        // A refused read leaves the variable alone, so -123 comes back and the caller's own
        // comparison fails too.
        float value = -123.0f;
        EXPECT_TRUE(dispatch.GetParameter(id, value)) << id;
        return value;
    }

    // The one argument of the last call of that name.
    double LastArg(const char* name, std::size_t index) const
    {
        const auto* call = target.Last(name);
        if (call == nullptr || call->mArgs.size() <= index)
        {
            ADD_FAILURE() << "no call " << name;
            // ADD_FAILURE does not end the test. NaN equals nothing, so the caller's comparison
            // fails as well and no missing argument is read.
            return std::nan("");
        }
        return call->mArgs[index];
    }

    // A program whose every value lies in its range: random positions, whole steps, and pans
    // that match the per-voice switch.
    void FillRandomProgram(std::uint32_t seed, bool perVoicePans)
    {
        // The seed fixes the generator's sequence, but what the distributions make of it is left
        // to the standard library. Programs can differ between platforms while staying in range.
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int id = 0; id <= Param::kLastProgramValue; ++id)
        {
            const ParameterRow* row = ParameterTable::Row(id);
            // A negative offset marks a parameter without a field in the record.
            if (row->mRecordOffset < 0)
                continue;
            // A stepped parameter is stored as its step number, not as a position: with ten steps,
            // one of 0 to 9 as a float.
            const float value = row->mSteps != 0
                                    ? static_cast<float>(std::uniform_int_distribution<int>(0, row->mSteps - 1)(random))
                                    : unit(random);
            record.SetFloatAt(row->mRecordOffset, value);
        }
        // Set after the loop, so that it replaces anything random put there. With the switch at 0,
        // setting VS_VCA_PAN0 writes one pan to every entry, so unequal pans would change when a
        // value is merely read and set again.
        record.mVsVcaVoice = perVoicePans ? 1.0f : 0.0f;
        if (!perVoicePans)
            for (float& pan : record.mVsVcaPan)
                pan = record.mVsVcaPan[0];
        // A mask passes through a float when it is read and set by id. A float holds every integer
        // up to 2^24 exactly, so masks of 24 bits come back unchanged.
        for (std::int32_t& mask : record.mMatrixLine)
            mask = std::uniform_int_distribution<std::int32_t>(0, (1 << 24) - 1)(random);
    }

    // Members are built in the order they are declared. The dispatch is given the record and the
    // target, so it has to stay last.
    ProgramRecord record{};
    RecordingParameterTarget target;
    Requests requests;
    CParameterDispatch dispatch{record, target};
};
}

TEST_F(ParameterDispatch, SettingWhatIsReadLeavesTheRecordAsItIs)
{
    // The defaults as applied (NBR_VOICES' default is not a whole step until then).
    dispatch.ApplyProgram();
    struct Program
    {
        std::uint32_t seed;
        bool perVoicePans;
    };
    const Program programs[] = {{0, false}, {1, false}, {2, true}, {3, true}, {4, false}};
    // Pass -1 takes the applied defaults, before any random program. Without the cast, -1 would be
    // compared as a huge unsigned number and the loop would not run at all.
    for (int p = -1; p < static_cast<int>(std::size(programs)); ++p)
    {
        if (p >= 0)
            FillRandomProgram(programs[p].seed, programs[p].perVoicePans);
        for (int id = 0; id <= Param::kLastProgramValue; ++id)
        {
            // Taken afresh for each id, so the message names the parameter that changed something,
            // even if the field belongs to another one.
            const auto before = Bytes();
            // What is read need not be what was once set, but it must lead back to the same step:
            // step 5 of the voice count reads as 0.5555556 and has to be stored as 5 again.
            dispatch.SetParameter(id, Get(id));
            ASSERT_EQ(before, Bytes()) << "program " << p << ", " << ParameterTable::Name(id);
        }
        // Applying repairs values that are out of range, so a program that is already in range
        // must come through it untouched.
        const auto before = Bytes();
        dispatch.ApplyProgram();
        ASSERT_EQ(before, Bytes()) << "program " << p << " re-applied";
    }
}

TEST_F(ParameterDispatch, ApplyingTheDefaultsTurnsTheVoiceCountIntoAStep)
{
    dispatch.ApplyProgram();
    EXPECT_EQ(record.mNbrVoices, 0.0f);
    // Step 0 stands for one voice; the number sent is looked up from the step and is not the step
    // itself.
    EXPECT_EQ(LastArg("SetVoiceCount", 0), 1.0);
    // Ids 0-198 in order, then the eleven matrix lines; nothing from 210 on.
    EXPECT_EQ(target.Count("ApplyMatrixLine"), 9u + 11u);
    // The engine counts matrix lines from 0, so 10 is the eleventh. Its place at the end shows
    // that the lines are sent after the other values.
    EXPECT_EQ(target.Calls().back().mName, "ApplyMatrixLine");
    EXPECT_EQ(target.Calls().back().mArgs[0], 10.0);
    EXPECT_EQ(target.Count("AllNotesOff"), 0u);
    EXPECT_EQ(LastArg("SetSynthMode", 0), 0.0); // the record's kept synth mode is 0 after construction
}

TEST_F(ParameterDispatch, IdsOutsideTheTable)
{
    for (int id : {-1, 215, 218, 219, 1000})
    {
        const auto before = Bytes();
        EXPECT_FALSE(dispatch.SetParameter(id, 0.5f)) << id;
        EXPECT_EQ(before, Bytes());
    }
    EXPECT_TRUE(target.Calls().empty());

    // A refused read must not touch the caller's variable, so the 42 has to survive the whole
    // loop.
    float value = 42.0f;
    for (int id : {-1, 215, 218, 222})
        EXPECT_FALSE(dispatch.GetParameter(id, value)) << id;
    EXPECT_EQ(value, 42.0f);
    for (int id = 0; id < Param::kCount; ++id)
        EXPECT_EQ(dispatch.GetParameter(id, value), id != Param::TOOLTIP_TEXT) << id;
    for (int id = 0; id < Param::kCount; ++id)
    {
        if (id != Param::TOOLTIP_TEXT)
        {
            EXPECT_TRUE(dispatch.SetParameter(id, 0.0f)) << id;
        }
    }

    // Id 219 can be read although setting it is refused. It returns the first four bytes of this
    // field as a float, here 1.0 in little-endian order.
    std::memcpy(record.mExtraValue, "\0\0\x80\x3f", 4); // 1.0f
    EXPECT_EQ(Get(219), 1.0f);
    for (int id : {Param::WAVE_OSC_TABLE1, Param::ALL_NOTES_OFF, Param::Panic, Param::TOOLTIP_UPDATE,
                   Param::PresetLoading})
        EXPECT_EQ(Get(id), 0.0f);
}

TEST_F(ParameterDispatch, DiscreteValuesAreStoredAsSteps)
{
    dispatch.SetParameter(Param::NBR_VOICES, 1.0f);
    EXPECT_EQ(record.mNbrVoices, 9.0f);
    EXPECT_EQ(Get(Param::NBR_VOICES), 1.0f);
    EXPECT_EQ(LastArg("SetVoiceCount", 0), 32.0);
    // Half way lands on step 5 of 0-9, which means 6 voices. Reading gives 5/9, not the 0.5 that
    // was set: the record keeps the step and forgets the exact position.
    dispatch.SetParameter(Param::NBR_VOICES, 0.5f);
    EXPECT_EQ(record.mNbrVoices, 5.0f);
    EXPECT_EQ(LastArg("SetVoiceCount", 0), 6.0);
    EXPECT_EQ(Get(Param::NBR_VOICES), 0.5555556f);

    dispatch.SetParameter(Param::SOURCE_AUDIO3, 0.7f);
    EXPECT_EQ(record.mSourceAudio[2], 1.0f);
    EXPECT_EQ(Get(Param::SOURCE_AUDIO3), 1.0f);
    // The top of the range must land on the last step, 1, and not one past it.
    dispatch.SetParameter(Param::SOURCE_AUDIO3, 1.0f);
    EXPECT_EQ(record.mSourceAudio[2], 1.0f);

    // The mode sent is not the step number: steps 0 and 1 give modes 1 and 0, and the later ones
    // skip mode 2.
    const std::pair<float, int> playModes[] = {{0.0f, 1}, {0.25f, 0}, {0.5f, 3}, {0.75f, 4}, {1.0f, 5}};
    for (const auto& [x, mode] : playModes)
    {
        dispatch.SetParameter(Param::MODE_JEUX, x);
        EXPECT_EQ(LastArg("SetPlayMode", 0), mode) << x;
    }
    dispatch.SetParameter(Param::VS_ENV2_LOOP_REPEAT, 0.5f);
    EXPECT_EQ(record.mEnv2.mLoopRepeat, 4.0f);
    // Reading multiplies the step by the float nearest to 1/7. The exact comparison holds because
    // the expected value is the same float product.
    EXPECT_EQ(Get(Param::VS_ENV2_LOOP_REPEAT), 4.0f * 0.14285715f);
    // The first argument is the envelope counted from 0, so ENV2 is 1.
    EXPECT_EQ(LastArg("SetLoopRepeat", 0), 1.0);
    EXPECT_EQ(LastArg("SetLoopRepeat", 1), 4.0);
}

TEST_F(ParameterDispatch, ConversionsSentToTheEngine)
{
    dispatch.SetParameter(Param::WIDTH_OSC_TABLE1, 1.7f);
    EXPECT_EQ(record.mTableOsc[0].mWidth, 1.0f);
    EXPECT_FLOAT_EQ(LastArg("SetOscWidth", 2), 1.0f);
    EXPECT_EQ(LastArg("SetOscWidth", 1), 1.0); // wavetable

    // Coarse and fine make one cutoff, and setting either sends it again. With the coarse value at
    // its top, the whole fine range moves it by about 506, from 8499 to 9005.
    dispatch.SetParameter(Param::CUTOFF_FINE_FILTER, 1.0f);
    dispatch.SetParameter(Param::CUTOFF_FILTER, 1.0f);
    EXPECT_NEAR(LastArg("SetCutoff", 1), 9005.0, 1.0);
    dispatch.SetParameter(Param::CUTOFF_FINE_FILTER, 0.0f);
    EXPECT_NEAR(LastArg("SetCutoff", 1), 8499.0, 1.0);

    // Position 0 still gives a range of one semitone, not none.
    const std::pair<float, double> bends[] = {{0.0f, 1.0}, {1.0f, 12.0}, {0.5f, 6.0}};
    for (const auto& [x, semitones] : bends)
    {
        dispatch.SetParameter(Param::PITCH_BEND_RANGE, x);
        EXPECT_EQ(LastArg("SetPitchBendRange", 0), semitones);
    }

    // The limit of 0.99 applies only on the way to the engine; the record keeps 1.0, so the
    // parameter reads back as it was set. The target records doubles, so the expected number must
    // be the float 0.99f widened, which differs from the double 0.99.
    dispatch.SetParameter(Param::FEEDBACK_LEFT_DELAY, 1.0f);
    EXPECT_EQ(record.mFeedbackLeftDelay, 1.0f);
    EXPECT_EQ(LastArg("SetDelayFeedback", 1), static_cast<double>(0.99f));

    // The position is held at 0, yet the rate sent is a small positive number and not zero.
    dispatch.SetParameter(Param::SPEED_LFO, -0.1f);
    EXPECT_EQ(LastArg("SetLfoRate", 1), static_cast<double>(0.00001f));
    EXPECT_EQ(LastArg("SetLfoRate", 2), -8.0);
    EXPECT_EQ(record.mSpeedLfo, 0.0f); // clamped where it entered

    // Envelope 0 is the VCA's and 1 the filter's. An attack at position 0 still takes 1.5.
    dispatch.SetParameter(Param::DECAY_ENV_VCA, 1.0f);
    EXPECT_EQ(LastArg("SetDecay", 0), 0.0);
    EXPECT_EQ(LastArg("SetDecay", 1), 2750.0);
    dispatch.SetParameter(Param::ATTACK_ENV_FILTER, 0.0f);
    EXPECT_EQ(LastArg("SetAttack", 0), 1.0);
    EXPECT_EQ(LastArg("SetAttack", 1), 1.5);

    // The point number sent is not always the one in the id's name: TEMPS_POINT4A goes to point 5,
    // while NIVEAU_POINT4 below goes to point 4.
    dispatch.SetParameter(Param::TEMPS_POINT4A_ENV2, 1.0f);
    EXPECT_EQ(LastArg("SetLoopTime", 0), 1.0);
    EXPECT_EQ(LastArg("SetLoopTime", 1), 5.0);
    EXPECT_EQ(LastArg("SetLoopTime", 2), 40000.0);
    dispatch.SetParameter(Param::NIVEAU_POINT4_ENV1, 0.25f);
    EXPECT_EQ(LastArg("SetLoopLevel", 0), 0.0);
    EXPECT_EQ(LastArg("SetLoopLevel", 1), 4.0);

    dispatch.SetParameter(Param::VOLUME_GENERAL, 1.0f);
    EXPECT_EQ(LastArg("SetMasterGain", 0), 3.0);
    dispatch.SetParameter(Param::AMOUNT_ENVELOPPE_FILTER, 0.5f);
    EXPECT_EQ(LastArg("SetFilterEnvAmount", 0), 48.0);
    dispatch.SetParameter(Param::KEYB_FILTER, 0.0f);
    EXPECT_EQ(LastArg("SetKeyTracking", 0), 0.0);
    dispatch.SetParameter(Param::PORTAMENTO, 1.0f);
    EXPECT_EQ(LastArg("SetPortamentoTime", 0), 2000.0);
    dispatch.SetParameter(Param::PORTAMENTO_ON, 0.5f);
    EXPECT_EQ(LastArg("SetPortamentoMode", 0), 1.0);
    dispatch.SetParameter(Param::MIXER_ENV_PY3, 0.8f);
    EXPECT_EQ(LastArg("SetMixerEnvPoint", 0), 3.0);
    EXPECT_EQ(LastArg("SetMixerEnvPoint", 1), 0.5);
    EXPECT_FLOAT_EQ(LastArg("SetMixerEnvPoint", 2), 0.8f);
}

// Parameters that share one engine call are sent as a group, with the ones not being set taken
// from the record. Each call is therefore complete, and the order in which they are set does not
// matter.
TEST_F(ParameterDispatch, SistersCombineWhateverTheOrder)
{
    dispatch.SetParameter(Param::TRIANGLE_OSC2, 1.0f);
    EXPECT_EQ(target.Last("SetOscWaves")->mArgs, (std::vector<double>{1, 1, 0, 1})); // saw on by default
    dispatch.SetParameter(Param::SAW_OSC2, 0.0f);
    EXPECT_EQ(target.Last("SetOscWaves")->mArgs, (std::vector<double>{1, 0, 0, 1}));

    // LOFREQ_OSC2 wins over the keyboard switch: it gives 0 while KEYB_OSC2 is still on. With it
    // off, the keyboard switch chooses between 3 and 1.
    dispatch.SetParameter(Param::LOFREQ_OSC2, 1.0f);
    EXPECT_EQ(LastArg("SetOscBFootage", 0), 0.0);
    dispatch.SetParameter(Param::LOFREQ_OSC2, 0.0f);
    EXPECT_EQ(LastArg("SetOscBFootage", 0), 3.0); // KEYB_OSC2 is on by default
    // This switch sends two calls, its own state and the footage that depends on it.
    dispatch.SetParameter(Param::KEYB_OSC2, 0.0f);
    EXPECT_EQ(LastArg("SetKeyToOscB", 0), 0.0);
    EXPECT_EQ(LastArg("SetOscBFootage", 0), 1.0);

    dispatch.SetParameter(Param::CHORUS_TYPE, 0.6f);
    dispatch.SetParameter(Param::DRY_WET_CHORUS, 0.25f);
    EXPECT_EQ(target.Last("SetChorus")->mArgs,
              (std::vector<double>{0.6f, 0.25f, 0.07f, 0.4f}));

    dispatch.SetParameter(Param::MODULATION_WHEEL_CONTROL, 0.8f);
    dispatch.SetParameter(Param::WHEEL_PW_B, 1.0f);
    EXPECT_EQ(target.Last("SetWheelMod")->mArgs, (std::vector<double>{0, 0, 0, 1, 0, 0, 0.8f}));
    // The wheel value of 0.8 set earlier goes along in both wheel calls.
    dispatch.SetParameter(Param::WHEEL_LFO_NOISE, 0.5f);
    EXPECT_EQ(target.Last("SetWheelAmounts")->mArgs, (std::vector<double>{0.5, 0.8f}));

    dispatch.SetParameter(Param::POLY_ENV_FILTER, 0.4f);
    dispatch.SetParameter(Param::POLY_FILTRE, 1.0f);
    EXPECT_EQ(target.Last("SetPolyMod")->mArgs, (std::vector<double>{0, 0, 1, 0.4f, 0}));

    dispatch.SetParameter(Param::SOURCE_AUDIO1, 0.0f);
    dispatch.SetParameter(Param::SOURCE_AUDIO4, 1.0f);
    dispatch.SetParameter(Param::PAD_MIXE_FILTRE_VS, 0.0f);
    EXPECT_EQ(target.Last("SetAudioSources")->mArgs, (std::vector<double>{2, 1, 4, 6, 1, 0}));

    // The noise switches are on only strictly above 0.5.
    dispatch.SetParameter(Param::NOISE_ON_FILTER_S5, 0.5f);
    EXPECT_EQ(target.Last("SetNoiseOnFilters")->mArgs, (std::vector<double>{0, 0}));
    dispatch.SetParameter(Param::NOISE_ON_FILTER_VS, 0.51f);
    EXPECT_EQ(target.Last("SetNoiseOnFilters")->mArgs, (std::vector<double>{0, 1}));
    // Exactly 0.5 is off for this switch too.
    dispatch.SetParameter(Param::MIXER_ENV_ON, 0.5f);
    EXPECT_EQ(LastArg("SetMixerEnvOn", 0), 0.0);
}

TEST_F(ParameterDispatch, PansFollowThePerVoiceSwitch)
{
    // VS_VCA_VOICE 0: one pan for all; the per-voice ids change nothing at all.
    auto before = Bytes();
    dispatch.SetParameter(Param::VS_VCA_PAN5, 0.2f);
    EXPECT_EQ(before, Bytes());
    EXPECT_TRUE(target.Calls().empty());
    dispatch.SetParameter(Param::VS_VCA_PAN0, 0.3f);
    for (float pan : record.mVsVcaPan)
        EXPECT_EQ(pan, 0.3f);
    // Voice -1 stands for all voices.
    EXPECT_EQ(target.Last("SetPan")->mArgs, (std::vector<double>{-1, 0.3f}));
    EXPECT_EQ(Get(Param::VS_VCA_PAN0), 0.3f);

    dispatch.SetParameter(Param::VS_VCA_VOICE, 1.0f);
    // Emptied after the switch is set, so that the check for no calls below concerns VS_VCA_PAN0
    // alone.
    target.Clear();
    before = Bytes();
    dispatch.SetParameter(Param::VS_VCA_PAN0, 0.9f);
    EXPECT_EQ(before, Bytes());
    EXPECT_TRUE(target.Calls().empty());
    // Ids count voices from 1 and the record from 0, so PAN5 is entry 4. Its neighbour, entry 3,
    // must keep the common 0.3.
    dispatch.SetParameter(Param::VS_VCA_PAN5, 0.2f);
    EXPECT_EQ(record.mVsVcaPan[4], 0.2f);
    EXPECT_EQ(record.mVsVcaPan[3], 0.3f);
    EXPECT_EQ(target.Last("SetPan")->mArgs, (std::vector<double>{4, 0.2f}));
    EXPECT_EQ(Get(Param::VS_VCA_PAN5), 0.2f);
}

TEST_F(ParameterDispatch, FootSwitchDrivesHoldOrRelease)
{
    dispatch.SetParameter(Param::FOOT_WHEEL_CONTROL, 0.7f);
    EXPECT_EQ(record.mFootWheelControl, 1.0f);
    EXPECT_EQ(record.mKeyboardHold, 1.0f);
    EXPECT_EQ(LastArg("SetHold", 0), 1.0);
    EXPECT_TRUE(dispatch.OutputParamsPending());
    // The pending flag stays up until it is cleared, so it has to be cleared here to show that the
    // repeated value does not raise it.
    dispatch.ClearOutputParamsPending();
    target.Clear();

    dispatch.SetParameter(Param::FOOT_WHEEL_CONTROL, 0.7f); // no change
    EXPECT_TRUE(target.Calls().empty());
    EXPECT_FALSE(dispatch.OutputParamsPending());

    // Switching to the legacy pedal releases the switch first.
    dispatch.SetParameter(Param::LEGACY_SUSTAIN, 1.0f);
    // The release happens while the switch still drives hold. Otherwise the hold would stay at 1,
    // because from here on the switch moves the release parameter instead.
    EXPECT_EQ(record.mFootWheelControl, 0.0f);
    EXPECT_EQ(record.mKeyboardHold, 0.0f);
    EXPECT_EQ(record.mLegacySustain, 1.0f);
    EXPECT_TRUE(dispatch.OutputParamsPending());
    // The old role is what was released, so the legacy pedal hears nothing yet.
    EXPECT_EQ(target.Count("SetLegacyPedal"), 0u);

    dispatch.SetParameter(Param::FOOT_WHEEL_CONTROL, 0.9f);
    EXPECT_EQ(record.mReleaseOn, 1.0f);
    EXPECT_EQ(record.mKeyboardHold, 0.0f);
    EXPECT_EQ(LastArg("SetReleaseSwitch", 0), 1.0);
    EXPECT_EQ(LastArg("SetLegacyPedal", 0), 1.0);
    dispatch.SetParameter(Param::FOOT_WHEEL_CONTROL, 0.2f);
    EXPECT_EQ(record.mReleaseOn, 0.0f);
    EXPECT_EQ(LastArg("SetLegacyPedal", 0), 0.0);

    dispatch.SetParameter(Param::ADAPT_PROGRAM_ON, 0.5f);
    EXPECT_EQ(record.mAdaptProgramOn, 0.0f);
    dispatch.SetParameter(Param::ADAPT_PROGRAM_ON, 0.6f);
    EXPECT_EQ(record.mAdaptProgramOn, 1.0f);
}

TEST_F(ParameterDispatch, OneShotParameters)
{
    // Panic needs the full 1.0; just below it nothing happens. The notes are ended before the
    // engine is reset.
    dispatch.SetParameter(Param::Panic, 0.999f);
    EXPECT_TRUE(target.Calls().empty());
    dispatch.SetParameter(Param::Panic, 1.0f);
    ASSERT_EQ(target.Calls().size(), 2u);
    EXPECT_EQ(target.Calls()[0].mName, "AllNotesOff");
    EXPECT_EQ(target.Calls()[1].mName, "ResetEngine");

    // The value is itself a parameter id and loses its fraction, so 17.9 asks for 17. Values that
    // name no parameter are dropped without a request.
    dispatch.SetParameter(Param::TOOLTIP_UPDATE, 17.0f);
    dispatch.SetParameter(Param::TOOLTIP_UPDATE, 17.9f);
    dispatch.SetParameter(Param::TOOLTIP_UPDATE, 5000.0f); // not a parameter: no text
    dispatch.SetParameter(Param::TOOLTIP_UPDATE, -3.0f);
    EXPECT_EQ(requests.ids, (std::vector<int>{17, 17}));

    EXPECT_FALSE(dispatch.PresetLoading());
    // Anything above 0 counts as loading here, unlike the switches that turn at 0.5.
    dispatch.SetParameter(Param::PresetLoading, 0.1f);
    EXPECT_TRUE(dispatch.PresetLoading());
    dispatch.SetParameter(Param::PresetLoading, 0.5f);
    EXPECT_TRUE(dispatch.PresetLoading());
    dispatch.SetParameter(Param::PresetLoading, 0.0f);
    EXPECT_FALSE(dispatch.PresetLoading());
}

TEST_F(ParameterDispatch, DelayTimesFollowTheTempoWhenSynchronised)
{
    dispatch.SetParameter(Param::TIME_LEFT_DELAY, 1.0f);
    EXPECT_EQ(target.Last("SetDelayTime")->mArgs, (std::vector<double>{0, 3000}));

    dispatch.SetParameter(Param::TIME_LEFT_DELAY, 0.6f);   // 3 beats
    dispatch.SetParameter(Param::TIME_RIGHT_DELAY, 0.3f);  // a quarter beat
    target.Clear();
    // Turning sync on sends both lines again at once. No tempo has been set yet, and 3 beats in
    // 1500 ms means 500 ms a beat, so the dispatch starts at 120 beats a minute.
    dispatch.SetParameter(Param::SYNCHRO_DELAY, 1.0f);
    ASSERT_EQ(target.Calls().size(), 2u);
    EXPECT_EQ(target.Calls()[0].mArgs, (std::vector<double>{0, 1500}));
    EXPECT_EQ(target.Calls()[1].mArgs, (std::vector<double>{1, 125}));

    dispatch.SetTempo(0.0);
    target.Clear();
    dispatch.SetParameter(Param::TIME_LEFT_DELAY, 0.6f); // no tempo: the line keeps its time
    EXPECT_EQ(target.Count("SetDelayTime"), 0u);

    // The sync call carries the tempo along with the switch.
    dispatch.SetTempo(90.0);
    dispatch.SetParameter(Param::VS_LFO2_SYNC, 1.0f);
    EXPECT_EQ(target.Last("SetLfoSync")->mArgs, (std::vector<double>{2, 1, 90}));
}

TEST_F(ParameterDispatch, MatrixLinesAndAmounts)
{
    dispatch.SetParameter(Param::MATRIX_LINE_3, 5.0f);
    EXPECT_EQ(record.mMatrixLine[2], 5);
    EXPECT_EQ(Get(Param::MATRIX_LINE_3), 5.0f);
    EXPECT_EQ(target.Last("ApplyMatrixLine")->mArgs, (std::vector<double>{2, 5, 0.0})); // 2 x 0.5 - 1

    // Held at 1.0 in the record, then sent as 2 x 1 - 1 = 1, so the amount spans -1 to 1.
    dispatch.SetParameter(Param::MATRIX_AMOUNT3, 1.5f);
    EXPECT_EQ(record.mMatrixAmount[2], 1.0f);
    EXPECT_EQ(target.Last("ApplyMatrixLine")->mArgs, (std::vector<double>{2, 5, 1.0}));

    dispatch.SetMatrixLine(Param::MATRIX_LINE_8, 3);
    dispatch.SetParameter(Param::MATRIX_AMOUNT8, 0.3f);
    EXPECT_EQ(target.Last("ApplyMatrixLine")->mArgs, (std::vector<double>{7, 3, 0.3f}));

    dispatch.SetMatrixLine(Param::MATRIX_LINE_1, 7);
    EXPECT_EQ(target.Last("ApplyMatrixLine")->mArgs, (std::vector<double>{0, 7, 1.0}));
    dispatch.SetParameter(Param::MATRIX_AMOUNT1, 0.25f);
    EXPECT_EQ(target.Last("SetLfoAmplitude")->mArgs, (std::vector<double>{1, 0.25}));

    target.Clear();
    dispatch.SetMatrixLine(Param::NBR_VOICES, 3); // not a matrix line
    EXPECT_TRUE(target.Calls().empty());
    EXPECT_EQ(dispatch.GetMatrixLine(Param::NBR_VOICES), 0);

    // A hostile mask is still an integer.
    dispatch.SetParameter(Param::MATRIX_LINE_4, 1e30f);
    // Converting 1e30 or NaN straight to an integer is undefined in C++, so the dispatch holds the
    // first at the largest integer and takes the second as 0.
    EXPECT_EQ(record.mMatrixLine[3], INT32_MAX);
    dispatch.SetParameter(Param::MATRIX_LINE_4, kNaN);
    EXPECT_EQ(record.mMatrixLine[3], 0);
}

// Values from outside never put a non-finite number or an index outside its table into the
// engine, and every stored position stays a position.
TEST_F(ParameterDispatch, HostileValuesThroughEveryId)
{
    // Each hostile value and the position it stands for: out-of-range values are held at the
    // nearer end, NaN at 0; a stepped parameter then takes the nearest step.
    struct Hostile
    {
        float value;
        float position;
    };
    // The smallest positive float: a plain position must store it exactly and not flush it to 0,
    // while a stepped parameter takes step 0.
    const float tiny = std::numeric_limits<float>::denorm_min();
    const Hostile hostile[] = {{kNaN, 0.0f},   {kInf, 1.0f},    {-kInf, 0.0f},
                               {-1.0f, 0.0f},  {2.0f, 1.0f},    {1e30f, 1.0f},
                               {-1e30f, 0.0f}, {std::numeric_limits<float>::max(), 1.0f},
                               {tiny, tiny},   {-0.0f, 0.0f}};
    // These store by rules of their own, checked by their own tests.
    const auto ownStoring = [](int id) {
        // A pan can be ignored because of the per-voice switch, a matrix line holds an integer
        // mask, and the foot switch group moves each other's fields.
        return (id >= Param::VS_VCA_PAN0 && id <= Param::VS_VCA_PAN32) ||
               (id >= Param::MATRIX_LINE_1 && id <= Param::MATRIX_LINE_11) ||
               (id >= Param::FOOT_WHEEL_CONTROL && id <= Param::ADAPT_PROGRAM_ON);
    };
    int checked = 0;
    for (const Hostile& h : hostile)
    {
        for (int id = 0; id < Param::kCount; ++id)
        {
            dispatch.SetParameter(id, h.value);
            float back = 0.0f;
            if (dispatch.GetParameter(id, back) && id <= Param::kLastProgramValue)
            {
                EXPECT_TRUE(back >= 0.0f && back <= 1.0f) << ParameterTable::Name(id) << " read " << back;
            }
            const ParameterRow* row = ParameterTable::Row(id);
            // The null test has to come before the offset is read, because an id may have no row.
            if (id > Param::kLastProgramValue || row == nullptr || row->mRecordOffset < 0 || ownStoring(id))
                continue;
            const float stored = record.FloatAt(row->mRecordOffset);
            if (row->mSteps != 0)
            {
                // The positions listed are 0, 1 or the tiny value, so the nearest step is either
                // the last or the first: with ten steps, 9 or 0.
                const float step = h.position == 1.0f && row->mSteps > 1 ? static_cast<float>(row->mSteps - 1) : 0.0f;
                EXPECT_EQ(stored, step) << ParameterTable::Name(id) << " given " << h.value;
            }
            else if (row->mKind == ParameterRow::Kind::Position)
                EXPECT_EQ(stored, h.position) << ParameterTable::Name(id) << " given " << h.value;
            else
                EXPECT_FALSE(std::isnan(stored)) << ParameterTable::Name(id) << " given " << h.value;
            ++checked;
        }
    }
    // Shows that the skips above did not leave the loop with next to nothing to check.
    EXPECT_GT(checked, 1000);
    // The target was not cleared between values, so this covers the calls of every pass.
    for (const auto& call : target.Calls())
        for (double arg : call.mArgs)
            ASSERT_TRUE(std::isfinite(arg)) << call.mName;
    EXPECT_GT(target.Calls().size(), 1000u);
}

TEST_F(ParameterDispatch, HostileRecordIsSanitisedWhenApplied)
{
    // Read as floats, the fills give a NaN, about 3.4e38, a tiny negative number and about 3.5e9,
    // which is finite but too large for a 32-bit integer.
    for (std::uint8_t fill : {std::uint8_t{0xFF}, std::uint8_t{0x7F}, std::uint8_t{0x80}, std::uint8_t{0x4F}})
    {
        std::memset(&record, fill, sizeof record); // NaNs, huge and negative values
        target.Clear();
        // Applying must also write the repaired values back into the record, which the loop over
        // the ids then reads.
        dispatch.ApplyProgram();
        for (const auto& call : target.Calls())
            for (double arg : call.mArgs)
                ASSERT_TRUE(std::isfinite(arg)) << call.mName << " from fill " << int(fill);
        for (int id = 0; id <= Param::kLastProgramValue; ++id)
        {
            const ParameterRow* row = ParameterTable::Row(id);
            if (row->mRecordOffset < 0)
                continue;
            const float stored = record.FloatAt(row->mRecordOffset);
            const float high = row->mSteps != 0 ? static_cast<float>(row->mSteps - 1) : 1.0f;
            // A NaN fails both comparisons, so this catches it without a test of its own.
            EXPECT_TRUE(stored >= 0.0f && stored <= high) << row->mName << " holds " << stored;
        }
    }
}

// A program saved from one record and loaded into another, the way a state chunk travels: reset,
// copy the bytes given over the start, re-apply.
TEST_F(ParameterDispatch, StateTravelsBetweenRecords)
{
    FillRandomProgram(11, true);
    record.mSynthMode = 2.0f;
    // Applied before saving, so the saved bytes are already in the form that applying leaves. The
    // second record can then match them byte for byte.
    dispatch.ApplyProgram();
    const auto saved = Bytes();

    ProgramRecord other{};
    RecordingParameterTarget otherTarget;
    CParameterDispatch otherDispatch(other, otherTarget);
    // The copy may cover only the start of the record, so the reset comes first to give the rest
    // its defaults.
    other.ResetProgram();
    other.CopyFrom(saved.data(), saved.size());
    otherDispatch.ApplyProgram();
    std::vector<std::uint8_t> loaded(sizeof other);
    std::memcpy(loaded.data(), &other, sizeof other);
    EXPECT_EQ(loaded, saved);
    EXPECT_EQ(otherTarget.Last("SetSynthMode")->mArgs[0], 2.0);

    // A reset keeps the synth mode; a 40-byte prefix brings the header, the name and WIDTH_OSC1,
    // and applying turns the voice count's default into its step.
    other.ResetProgram();
    EXPECT_EQ(other.mSynthMode, 2.0f);
    other.CopyFrom(saved.data(), 40);
    otherDispatch.ApplyProgram();
    EXPECT_EQ(other.mWidthOsc1, record.mWidthOsc1);
    // This field lies beyond the 40 bytes, so it holds the default from the reset and not the
    // saved value.
    EXPECT_EQ(other.mCutoffFilter, 0.5f);
    EXPECT_EQ(other.mNbrVoices, 0.0f);
}
