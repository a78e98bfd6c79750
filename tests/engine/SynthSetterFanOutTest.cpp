/*
 * Sends values into the engine through its setter and through parameter dispatch, then reads
 * modules, routes and the pool back. The fixture runs Init, fills a record with defaults and
 * applies it, so a test starts from the default routing. The first two tests call the setter
 * directly; the other two go through dispatch and so check parameter scaling as well. Route
 * changes are judged by the entry at a voice input and by the pool's free count, which must return
 * to its earlier value once the same routes stand again.
 */
#include "common/FlushDenormals.h"
#include "engine/src/engine/CSynthCore.h"
#include "engine/src/engine/CSynthEngine.h"
#include "engine/src/params/CEngineParameterTarget.h"
#include "engine/src/params/CParameterDispatch.h"
#include "engine/src/params/ParameterId.h"
#include "engine/src/program/ProgramRecord.h"
#include "engine/src/routing/RoutingIds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>

using namespace Velmora::Processor;
using namespace SolvaneTest;

namespace
{
class SynthSetterFanOut : public ::testing::Test
{
protected:
    SynthSetterFanOut() : engine(std::make_unique<CSynthEngine>()), target(*engine), dispatch(record, target)
    {
        engine->Init();
        // The record must hold the defaults before ApplyProgram runs, and the engine must be
        // through Init by then, as the values end up there.
        std::memset(&record, 0, sizeof record);
        record.ResetProgram();
        dispatch.ApplyProgram();
    }

    CSynthSetter& Setter() { return engine->Setter(); }
    CVoice& Voice(int v) { return engine->Core().Voice(v); }
    // A failed ASSERT leaves only this helper, not the calling test, so the test's later checks
    // still run and may fail as a consequence.
    void Set(int id, float value) { ASSERT_TRUE(dispatch.SetParameter(id, value)) << id; }

    // The amount of the route with that source id into an input of a voice, if it is there.
    std::optional<float> Route(int voice, int input, std::int32_t sourceId)
    {
        // An input without a port and a port without a matching entry both give nullopt, so
        // EXPECT_FALSE(Route(...)) cannot tell them apart.
        const IInputPort* port = Voice(voice).Routing().Input(input);
        if (port == nullptr)
            return std::nullopt;
        std::optional<float> found;
        for (int i = 0; i < port->EntryCount(); ++i)
        {
            const RouteEntry entry = port->Entry(i);
            if (entry.mSourceId == sourceId)
            {
                EXPECT_FALSE(found.has_value()) << "one entry per route";
                found = entry.mAmount;
            }
        }
        return found;
    }

    int FreeBlocks() { return engine->Core().Pool().FreeCount(); }

    // Members are built in declaration order: engine has to stand before target, and record before
    // dispatch, because the later ones are constructed from them. flush is built first and
    // destroyed last.
    FlushDenormals flush;
    std::unique_ptr<CSynthEngine> engine;
    ProgramRecord record{};
    CEngineParameterTarget target;
    CParameterDispatch dispatch;
};
}

TEST_F(SynthSetterFanOut, ModuleSettingsReachEveryVoiceWithTheirLimits)
{
    // Out-of-range values go in on purpose: cutoff 2.0 must read back as 6.0 and resonance 5.0 as
    // 4.5. Both results are exact in binary, so they are compared with EXPECT_EQ.
    Setter().SetCutoff(0, 2.0f);
    Setter().SetResonance(1, 5.0f);
    Setter().SetAttack(0, 0.05f);
    Setter().SetRelease(1, 0.3f);
    Setter().SetOscWidth(0, 0, 0.99f);
    Setter().SetOscWidth(3, 1, 1.0f); // wave 95
    for (int v : {0, 17, 31})
    {
        EXPECT_EQ(Voice(v).Filter(0).Cutoff(), 6.0);
        EXPECT_EQ(Voice(v).Filter(1).Resonance(), 4.5);
        EXPECT_FLOAT_EQ(Voice(v).Adsr(0).AttackTime(), 0.1f);
        EXPECT_FLOAT_EQ(Voice(v).Adsr(1).ReleaseTime(), 0.45f);
        EXPECT_EQ(Voice(v).Analog(0).Width(), 1.0f - 0.99f);
        EXPECT_EQ(COscTable::WaveIndex(Voice(v).Wavetable(3).WavePosition()), 95);
    }
    // Release 0.3 and 0.45 both read back as 0.45, which fits a lower limit and rules out a plain
    // scale factor.
    Setter().SetRelease(1, 0.45f);
    EXPECT_FLOAT_EQ(Voice(3).Adsr(1).ReleaseTime(), 0.45f);

    Setter().SetLoopMode(1, 3.9f);
    Setter().SetLoopRepeat(1, 5.0f);
    Setter().SetLoopMode(1, 2.0f); // keeps the repeat count
    EXPECT_EQ(Voice(9).LoopEnvelope(1).LoopMode(), 2);
    EXPECT_EQ(Voice(9).LoopEnvelope(1).LoopRepeat(), 5);
    // Converting 1e30f to int is undefined in C++, so the limit has to act while the value is
    // still a float.
    Setter().SetLoopRepeat(0, 1e30f); // limited by the envelope, never undefined
    EXPECT_EQ(Voice(9).LoopEnvelope(0).LoopRepeat(), 7);
}

TEST_F(SynthSetterFanOut, ChorusVoicesAndLfoWaves)
{
    const std::pair<float, int> chorus[] = {{0.2f, 1}, {0.23333333f, 2}, {0.6f, 3}};
    for (const auto& [type, voices] : chorus)
    {
        Setter().SetChorus(type, 0.5f, 0.1f, 0.3f);
        EXPECT_EQ(engine->Chorus().VoiceCount(), voices) << type;
    }

    struct Wave
    {
        float step;
        bool saw, square, triangle, random;
        float direction;
    };
    // Only whole steps select a wave: 2.5 must switch on none instead of rounding to a saw. The
    // order matters too. Step 3 leaves the direction at -1 and step 4 expects 1 again, so a call
    // that failed to rewrite the direction would be caught.
    const Wave waves[] = {{0, false, false, true, false, 1.0f},  {1, false, true, false, false, 1.0f},
                          {2, true, false, false, false, 1.0f},  {3, true, false, false, false, -1.0f},
                          {4, false, false, false, true, 1.0f},  {5, false, false, false, false, 1.0f},
                          {2.5f, false, false, false, false, 1.0f}};
    for (const Wave& w : waves)
    {
        Setter().SetVsLfoWave(2, w.step);
        const LfoWaves& got = engine->Core().GlobalLfo(2).Waves();
        EXPECT_EQ(got.mSaw, w.saw) << w.step;
        EXPECT_EQ(got.mSquare, w.square) << w.step;
        EXPECT_EQ(got.mTriangle, w.triangle) << w.step;
        EXPECT_EQ(got.mRandom, w.random) << w.step;
        EXPECT_EQ(got.mSawDirection, w.direction) << w.step;
    }

    Setter().SetLfoWaves(0, 0, 1, 1, 0, 0);
    const LfoWaves& first = engine->Core().GlobalLfo(0).Waves();
    EXPECT_TRUE(first.mRamp);
    EXPECT_TRUE(first.mSquare);
    EXPECT_EQ(first.mSawDirection, -1.0f);
    // Only the last flag is on here, so the ramp must go off: a call replaces the earlier flags
    // and does not add to them.
    Setter().SetLfoWaves(0, 0, 0, 0, 0, 1);
    EXPECT_FALSE(engine->Core().GlobalLfo(0).Waves().mRamp);
}

TEST_F(SynthSetterFanOut, SwitchedRoutesChangeOnlyOnAChange)
{
    // After the defaults: key tracking of filter 0 at full amount, key pitch to oscillator B.
    EXPECT_EQ(Route(0, InputId::kFilter0Cutoff, OutputId::kKeyPitch), 48.0f);
    EXPECT_EQ(Route(31, InputId::kOscBPitch, OutputId::kKeyPitch), 48.0f);
    // Baseline with both key routes connected; the comparison at the end of the switching is valid
    // only once both are back on.
    const int free = FreeBlocks();

    // 0.9 gives 36, not 0.9 x 48 = 43.2: the parameter picks a step, here three quarters of the
    // full amount.
    Set(Param::KEYB_FILTER, 0.9f);
    EXPECT_EQ(Route(5, InputId::kFilter0Cutoff, OutputId::kKeyPitch), 36.0f);
    Set(Param::KEYB_FILTER, 0.0f);
    EXPECT_FALSE(Route(5, InputId::kFilter0Cutoff, OutputId::kKeyPitch));
    // Switching off a route that is already gone must release nothing; a second release would
    // upset the final block count.
    Set(Param::KEYB_FILTER, 0.0f);
    Set(Param::KEYB_OSC2, 0.0f);
    EXPECT_FALSE(Route(5, InputId::kOscBPitch, OutputId::kKeyPitch));

    Set(Param::SYNCHRO_OSC1, 1.0f);
    EXPECT_EQ(Voice(12).Routing().Input(InputId::kOscASync)->EntryCount(), 1);
    const int synced = FreeBlocks();
    Set(Param::SYNCHRO_OSC1, 0.7f); // already on: nothing is acquired again
    EXPECT_EQ(FreeBlocks(), synced);
    Set(Param::SYNCHRO_OSC1, 0.0f);
    EXPECT_EQ(Voice(12).Routing().Input(InputId::kOscASync)->EntryCount(), 0);
    Set(Param::KEYB_OSC2, 1.0f);
    Set(Param::KEYB_FILTER, 1.0f);
    EXPECT_EQ(FreeBlocks(), free);

    // One parameter reaches several pitch inputs, and half its range gives 6.0 at the four inputs
    // checked.
    Set(Param::PITCH_BEND_RANGE, 0.5f);
    for (int input : {InputId::kOscAPitch, InputId::kOscBPitch, InputId::kWavePitch0, InputId::kWavePitch0 + 6})
        EXPECT_EQ(Route(7, input, OutputId::kPitchWheel), 6.0f) << input;

    Set(Param::SYNTH_MODE, 0.0f);
    Set(Param::AMOUNT_ENVELOPPE_FILTER, 0.5f);
    EXPECT_EQ(Route(2, InputId::kFilter0Cutoff, OutputId::kAdsr1), 48.0f);
}

TEST_F(SynthSetterFanOut, MatrixAmountsSurviveSynthModeChanges)
{
    // Line 5 (key pitch) to oscillator A's pitch (bit 15, scale 12) and the mixer's cross list.
    constexpr std::int32_t kSourceId = OutputId::kKeyPitch + 112;
    Set(Param::SYNTH_MODE, 1.0f); // mode 2
    Set(Param::MATRIX_AMOUNT5, 0.75f); // 2 x 0.75 - 1 = 0.5
    dispatch.SetMatrixLine(Param::MATRIX_LINE_5, (1 << 15) | 64);
    // The amount is the bipolar value times the destination scale: 0.5 x 12 = 6. The source id's
    // offset of 112 keeps this entry apart from a plain key pitch route into the same input.
    EXPECT_EQ(Route(3, InputId::kOscAPitch, kSourceId), 6.0f);
    const int free = FreeBlocks();

    Set(Param::SYNTH_MODE, 0.0f);
    EXPECT_FALSE(Route(3, InputId::kOscAPitch, kSourceId));
    Set(Param::SYNTH_MODE, 0.5f); // mode 1: bit 15 is beyond its destinations
    EXPECT_FALSE(Route(3, InputId::kOscAPitch, kSourceId));
    // Neither the line nor its amount is set again, so going back to mode 2 must rebuild the route
    // from stored values, using as many blocks as before.
    Set(Param::SYNTH_MODE, 1.0f);
    EXPECT_EQ(Route(3, InputId::kOscAPitch, kSourceId), 6.0f);
    EXPECT_EQ(FreeBlocks(), free);

    // The amount follows while connected, and the record keeps it across a state round trip.
    Set(Param::MATRIX_AMOUNT5, 1.0f);
    EXPECT_EQ(Route(3, InputId::kOscAPitch, kSourceId), 12.0f);
    // Starts at a value other than the expected one, so a getter that reports success without
    // writing would fail the check.
    float back = 0.0f;
    ASSERT_TRUE(dispatch.GetParameter(Param::MATRIX_AMOUNT5, back));
    EXPECT_EQ(back, 1.0f);
}
