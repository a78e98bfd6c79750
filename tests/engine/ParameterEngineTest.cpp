/*
 * Plays notes through a synth engine and judges the rendered audio, covering filter cutoff, voice
 * limit, instrument switching, out-of-range input and heap use. Settings go in by parameter id
 * through the dispatch, which works on a program record and a target wrapped around the engine,
 * while notes are pushed straight to the engine core. A change is heard only in blocks rendered
 * after it, so the tests set, render, then measure. The fixture is built anew for every test, but
 * within one test the engine, record and sounding notes carry over from step to step.
 */
#include "SpectrumMeasure.h"

#include "common/AllocationCounter.h"
#include "common/FlushDenormals.h"
#include "engine/src/core/CSampleRate.h"
#include "engine/src/engine/CSynthCore.h"
#include "engine/src/engine/CSynthEngine.h"
#include "engine/src/params/CEngineParameterTarget.h"
#include "engine/src/params/CParameterDispatch.h"
#include "engine/src/params/ParameterId.h"
#include "engine/src/params/ParameterTable.h"
#include "engine/src/program/ProgramRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using namespace Velmora::Processor;
using namespace SolvaneTest;

namespace
{
// An engine driven only through parameter ids, as a processor drives it.
class ParameterEngine : public ::testing::Test
{
protected:
    // The initialisers follow the declaration order of the members: target needs the engine to
    // exist, and dispatch needs both record and target.
    ParameterEngine() : engine(std::make_unique<CSynthEngine>()), target(*engine), dispatch(record, target)
    {
        engine->Init();
        // Zeroed before ResetProgram so that any byte the reset leaves alone has a known value.
        // ApplyProgram comes last because it passes the finished record on to the engine.
        std::memset(&record, 0, sizeof record);
        record.ResetProgram();
        dispatch.ApplyProgram();
        Set(Param::VOLUME_GENERAL, 0.75f); // unity gain
    }

    // A refused id fails the test, but ASSERT_TRUE returns only from this helper, so the calling
    // test runs on. Tests that expect refusals call the dispatch directly.
    void Set(int id, float value) { ASSERT_TRUE(dispatch.SetParameter(id, value)) << id; }

    void NoteOn(int key) { engine->Core().PushNoteEvent(CSynthCore::kNoteOn, key, 100); }

    // Renders blocks and returns the left channel.
    std::vector<float> Render(int blocks)
    {
        std::vector<float> out;
        out.reserve(static_cast<std::size_t>(blocks) * kBlockFrames);
        float left[kBlockFrames];
        float right[kBlockFrames];
        for (int b = 0; b < blocks; ++b)
        {
            engine->Render(left, right);
            out.insert(out.end(), left, left + kBlockFrames);
        }
        return out;
    }

    int ActiveVoices() const
    {
        // IsActive counts as 0 or 1, so the sum is the number of active voices.
        int active = 0;
        for (int v = 0; v < kVoiceCount; ++v)
            active += engine->Core().Voice(v).IsActive();
        return active;
    }

    // Mean level of one voice output over one block.
    double OutputLevel(int voice, int link) const
    {
        const OutputSlot* slot = engine->VoiceOutput(voice, link);
        // A link with no slot or no block counts as silence, so callers can add up links without
        // checking them first.
        if (slot == nullptr || slot->mBlock == nullptr)
            return 0.0;
        double sum = 0.0;
        for (float s : slot->mBlock->mData)
            sum += std::abs(s);
        return sum / kBlockFrames;
    }

    // Declared first, so it is in place before the engine is built and is destroyed after it.
    FlushDenormals flush;
    std::unique_ptr<CSynthEngine> engine;
    ProgramRecord record{};
    CEngineParameterTarget target;
    CParameterDispatch dispatch;
};

// Power-weighted mean frequency in Hz, which rises as a tone gets brighter. Bin k stands for k *
// rate / 8192, so at 48000 Hz bin 100 is about 586 Hz. Bin 0 is left out so that a constant offset
// cannot pull the mean down, and a silent signal gives 0 instead of dividing by zero.
double SpectralCentroid(const std::vector<float>& x, double rate)
{
    const std::size_t size = 8192;
    const std::vector<double> power = PowerSpectrum(x, size);
    double weighted = 0.0;
    double total = 0.0;
    for (std::size_t k = 1; k < power.size(); ++k)
    {
        weighted += power[k] * static_cast<double>(k) * rate / static_cast<double>(size);
        total += power[k];
    }
    return total > 0.0 ? weighted / total : 0.0;
}
}

TEST_F(ParameterEngine, CutoffMovesTheSpectralCentroid)
{
    Set(Param::SYNTH_MODE, 0.0f); // the first instrument
    Set(Param::RESONANCE_FILTER, 0.0f);
    Set(Param::KEYB_FILTER, 0.0f);
    // One note is held for the whole test, so the spectra differ through the cutoff and not
    // through a new attack.
    NoteOn(48); // 131 Hz
    std::vector<double> centroids;
    for (float cutoff : {0.3f, 0.6f, 0.75f, 0.9f})
    {
        Set(Param::CUTOFF_FILTER, cutoff);
        Render(200); // the cutoff glides for about 100 ms
        const std::vector<float> tone = Render(256);
        ASSERT_GT(Rms(tone), 1e-3) << "the note sounds at cutoff " << cutoff;
        centroids.push_back(SpectralCentroid(tone, CSampleRate::Rate()));
    }
    // Three rises of 10% come to only 1.33 times the first centroid, so the 1.8 check below asks
    // for more than the steps do.
    for (std::size_t i = 1; i < centroids.size(); ++i)
        EXPECT_GT(centroids[i], centroids[i - 1] * 1.1) << "step " << i;
    EXPECT_GT(centroids.back(), 1.8 * centroids.front());
    // And back down.
    Set(Param::CUTOFF_FILTER, 0.3f);
    Render(400);
    EXPECT_NEAR(SpectralCentroid(Render(256), CSampleRate::Rate()), centroids.front(), 0.1 * centroids.front());
}

TEST_F(ParameterEngine, VoiceCountLimitsTheSoundingVoices)
{
    Set(Param::SYNTH_MODE, 0.0f);
    struct Case
    {
        float position; // NBR_VOICES
        int voices;
    };
    // The positions are ninths because the parameter has ten steps: 3/9 is step 3, which means 4
    // voices. At 1.0 the limit is 32, yet only the six keys played can sound, hence the cap of 6
    // in the check.
    const Case cases[] = {{0.0f, 1}, {1.0f / 9.0f, 2}, {3.0f / 9.0f, 4}, {1.0f, 32}};
    for (const Case& c : cases)
    {
        Set(Param::NBR_VOICES, c.position);
        Render(4);
        for (int key = 40; key < 46; ++key)
            NoteOn(key);
        Render(8);
        EXPECT_EQ(ActiveVoices(), c.voices < 6 ? c.voices : 6) << "position " << c.position;
        // Voices left over from this case would be counted in the next one, so they are stopped
        // and given blocks to end.
        Set(Param::ALL_NOTES_OFF, 1.0f);
        Render(4);
    }
}

TEST_F(ParameterEngine, SynthModeSwitchesBetweenTheInstruments)
{
    // In mode 2 the second instrument hears oscillator A through the vector mixer, while the
    // first instrument's filter gets nothing without its mixer, series or noise route.
    Set(Param::SOURCE_AUDIO1, 0.5f);
    Set(Param::PAD_MIXE_FILTRE_SOL5, 0.0f);
    Set(Param::VS_FILTER_CUT, 1.0f);

    struct Level
    {
        double first = 0.0;
        double second = 0.0;
    };
    // What the mix takes from the active voices: amplifier 0, and the panner's two sides.
    const auto levels = [&] {
        // Idle voices are skipped whatever their slots still hold. The panner's sides are added
        // together, so the second level does not depend on where a voice is panned.
        Level level;
        for (int v = 0; v < kVoiceCount; ++v)
        {
            if (!engine->Core().Voice(v).IsActive())
                continue;
            level.first += OutputLevel(v, CSynthEngine::kLinkAmp0);
            level.second += OutputLevel(v, CSynthEngine::kLinkPanLeft) + OutputLevel(v, CSynthEngine::kLinkPanRight);
        }
        return level;
    };

    struct Step
    {
        float mode; // SYNTH_MODE position: steps 0, 1, 2
        bool first;
        bool second;
    };
    // The order covers all six changes from one mode to a different one, so a route left open by
    // any earlier mode shows up as sound where silence is due.
    const Step steps[] = {{0.0f, true, false}, {0.5f, false, true}, {1.0f, false, true},
                          {0.0f, true, false}, {1.0f, false, true}, {0.5f, false, true}, {0.0f, true, false}};
    int key = 60;
    for (const Step& step : steps)
    {
        Set(Param::SYNTH_MODE, step.mode);
        NoteOn(key);
        Render(20);
        const Level level = levels();
        if (step.first)
            EXPECT_GT(level.first, 1e-3) << "mode " << step.mode;
        else
            EXPECT_LT(level.first, 1e-6) << "mode " << step.mode;
        if (step.second)
            EXPECT_GT(level.second, 1e-3) << "mode " << step.mode;
        else
            EXPECT_LT(level.second, 1e-6) << "mode " << step.mode;
        // The old note is released and given 200 blocks to fade before the mode changes, and the
        // next one uses a new key.
        engine->Core().PushNoteEvent(CSynthCore::kNoteOff, key, 0);
        Render(200);
        key += 2;
    }
}

TEST_F(ParameterEngine, HostileValuesThroughEveryIdLeaveTheAudioFinite)
{
    Set(Param::NBR_VOICES, 1.0f);
    const float hostile[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), -1.0f, 2.0f, 1e30f, -1e30f};
    for (float value : hostile)
    {
        // The result is ignored because an id may refuse the value; only the audio matters here.
        // Nothing is reset between values, so each round starts from the state the last one left.
        for (int id = 0; id < Param::kCount; ++id)
            dispatch.SetParameter(id, value);
        for (int key = 40; key < 48; ++key)
            NoteOn(key);
        const std::vector<float> out = Render(64);
        for (float s : out)
            ASSERT_TRUE(std::isfinite(s)) << "after " << value;
    }
    // A program of hostile bytes, applied as a state chunk would be.
    for (std::uint8_t fill : {std::uint8_t{0xFF}, std::uint8_t{0x7F}, std::uint8_t{0x4F}})
    {
        // Writing the record directly bypasses SetParameter, so ApplyProgram meets the raw bytes.
        // Read as a 32-bit float, four 0xFF bytes are a NaN, and four 0x7F bytes are a finite
        // number near 3.4e38.
        std::memset(&record, fill, sizeof record);
        dispatch.ApplyProgram();
        NoteOn(60);
        const std::vector<float> out = Render(64);
        for (float s : out)
            ASSERT_TRUE(std::isfinite(s)) << "after a record of " << int(fill);
    }
}

TEST_F(ParameterEngine, SettingParametersAllocatesNothing)
{
    Set(Param::SYNTH_MODE, 1.0f);
    float left[kBlockFrames];
    float right[kBlockFrames];
    // One block is rendered before the counter exists, so allocations made by the first render are
    // not counted. Plain arrays are used because the fixture's Render returns a vector, which
    // would itself allocate.
    engine->Render(left, right);
    AllocationCounter counter;
    for (int round = 0; round < 3; ++round)
    {
        for (int id = 0; id < Param::kCount; ++id)
        {
            float value = 0.0f;
            // Round 0 writes back the current values, round 1 mirrors them, so 0.25 becomes 0.75,
            // and round 2 writes back what round 1 left. Ids that cannot be read are skipped.
            if (dispatch.GetParameter(id, value))
                dispatch.SetParameter(id, round == 1 ? 1.0f - value : value);
        }
        dispatch.ApplyProgram();
        engine->Render(left, right);
    }
    EXPECT_EQ(counter.Count(), 0u);
}

