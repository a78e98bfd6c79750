// The loop modes and repeat counts, run by both loopable paths: the loop envelope (per sample)
// and the vector mixer's path envelope (per block). One table of expected paths serves both.
#include "engine/src/core/BlockOps.h"
#include "engine/src/core/CBlockPool.h"
#include "engine/src/env/CEnvelopeLoop.h"
#include "engine/src/mixer/CMixerVS.h"

#include "ScopedSampleRate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::Processor;

namespace
{
const char* EnvName(std::int32_t stage)
{
    static const char* const kNames[] = {"S1", "S2", "S3", "Sus", "B3", "B2", "B1", "H0", "H1", "H2", "Rel", "End", "Stop"};
    return kNames[stage];
}

const char* MixerName(std::int32_t stage)
{
    static const char* const kNames[] = {"S1", "S2", "S3", "Rel", "PRel", "B3", "B2", "B1", "H0", "H1", "H2", "Sus"};
    return kNames[stage];
}

// One visited stage and how long it lasted (in renders of the probe's unit).
struct Visit
{
    std::string mName;
    int mBlocks = 0;
};

std::string Join(const std::vector<Visit>& visits, std::size_t count)
{
    std::string s;
    for (std::size_t i = 0; i < visits.size() && i < count; ++i)
        s += (i ? " " : "") + visits[i].mName;
    return s;
}

// A new visit starts when the stage or the loop counter changes (the counter tells a repeated
// segment 3 apart from a long one).
template <typename Module, typename NameOf>
std::vector<Visit> Trace(Module& m, NameOf nameOf, int blocks)
{
    std::vector<Visit> visits;
    std::int32_t lastStage = -1;
    int lastCounter = -1;
    for (int b = 0; b < blocks; ++b)
    {
        m.Render();
        const std::int32_t stage = m.GetStage();
        if (stage != lastStage || m.LoopCounter() != lastCounter)
            visits.push_back({nameOf(stage), 0});
        ++visits.back().mBlocks;
        lastStage = stage;
        lastCounter = m.LoopCounter();
    }
    return visits;
}

struct Rig
{
    std::unique_ptr<CBlockPool> mPool = std::make_unique<CBlockPool>();
    SignalBlock mGate{};
    OutputSlot mGateSlot;
    std::unique_ptr<CEnvelopeLoop> mEnv = std::make_unique<CEnvelopeLoop>();
    std::unique_ptr<CMixerVS> mMixer = std::make_unique<CMixerVS>();

    // Times in ms of segments 1-3 for both paths.
    Rig(int mode, int repeat, const float (&times)[3])
    {
        mGateSlot.mBlock = &mGate;
        mGateSlot.mRateKind = kBlockRate;

        mEnv->Init(*mPool);
        mEnv->AcquireOutput(*mPool);
        mEnv->ConnectGate(&mGateSlot);
        // Steps small enough that the smoothing of the gate-on lets go at once.
        const float levels[] = {0.0f, 0.3f, 0.15f, 0.45f, 0.0f};
        for (int p = 0; p < 5; ++p)
            mEnv->SetLevel(p, levels[p]);
        for (int s = 1; s <= 3; ++s)
            mEnv->SetTime(s, times[s - 1]);
        mEnv->SetLoopValue(mode, repeat);

        mMixer->Init(*mPool);
        mMixer->AcquireOutput(*mPool);
        mMixer->ConnectGate(&mGateSlot);
        mMixer->SetEnvelopeOn(true);
        for (int p = 0; p < 5; ++p)
            mMixer->SetPoint(p, 0.1f * static_cast<float>(p + 1), 0.5f);
        for (int s = 0; s < 3; ++s)
            mMixer->SetTime(s, times[s]);
        mMixer->SetLoopMode(mode);
        mMixer->SetLoopRepeat(repeat);

        BlockOps::Fill(mGate.mData, 1.0f);
    }
};

struct LoopCase
{
    int mMode;
    int mRepeat;
    const char* mPath;  // visited stages from gate-on
    bool mEndless;      // the path repeats for ever; only its beginning is compared
};

const LoopCase kLoopCases[] = {
    {0, 0, "S1 S2 S3 Sus", false},
    {0, 5, "S1 S2 S3 Sus", false},
    {1, 1, "S1 S2 S3 S1 S2 S3 Sus", false},
    {1, 2, "S1 S2 S3 S1 S2 S3 S1 S2 S3 Sus", false},
    {2, 1, "S1 S2 S3 S2 S3 Sus", false},
    {3, 1, "S1 S2 S3 S3 Sus", false},
    {3, 3, "S1 S2 S3 S3 S3 S3 Sus", false},
    {4, 1, "S1 S2 S3 B3 B2 B1 S1 S2 S3 B3 B2 B1 H0", false},
    {5, 1, "S1 S2 S3 B3 B2 S2 S3 B3 B2 H1", false},
    {5, 2, "S1 S2 S3 B3 B2 S2 S3 B3 B2 S2 S3 B3 B2 H1", false},
    {6, 1, "S1 S2 S3 B3 S3 B3 H2", false},
    {6, 7, "S1 S2 S3 B3 S3 B3 S3 B3 S3 B3 S3 B3 S3 B3 S3 B3 S3 B3 H2", false},
    {1, 0, "S1 S2 S3 S1 S2 S3 S1 S2 S3 S1 S2 S3", true},
    {3, 0, "S1 S2 S3 S3 S3 S3 S3 S3", true},
    {4, 0, "S1 S2 S3 B3 B2 B1 S1 S2 S3 B3 B2 B1 S1 S2", true},
    {6, 0, "S1 S2 S3 B3 S3 B3 S3 B3 S3 B3", true},
};

class LoopModes : public testing::TestWithParam<LoopCase>
{
};
}

TEST_P(LoopModes, BothPathsVisitTheSameStages)
{
    SolvaneTest::ScopedSampleRate rate(44100.0f);
    const LoopCase& c = GetParam();
    const float times[3] = {1.0f, 2.0f, 3.0f};
    Rig rig(c.mMode, c.mRepeat, times);
    const std::string expected = c.mPath;
    const std::size_t count = static_cast<std::size_t>(std::count(expected.begin(), expected.end(), ' ') + 1);

    const std::vector<Visit> env = Trace(*rig.mEnv, EnvName, 600);
    const std::vector<Visit> mixer = Trace(*rig.mMixer, MixerName, 600);
    EXPECT_EQ(Join(env, count), expected) << "loop envelope";
    EXPECT_EQ(Join(mixer, count), expected) << "mixer envelope";
    if (c.mEndless)
    {
        EXPECT_GT(env.size(), count) << "an endless loop goes on";
        EXPECT_GT(mixer.size(), count);
        for (const Visit& v : env)
            EXPECT_TRUE(v.mName[0] == 'S' || v.mName[0] == 'B') << v.mName;
        for (const Visit& v : mixer)
            EXPECT_TRUE(v.mName[0] == 'S' || v.mName[0] == 'B') << v.mName;
    }
    else
    {
        EXPECT_EQ(env.size(), count) << "the path ends where the table says and stays";
        EXPECT_EQ(mixer.size(), count);
    }
}

INSTANTIATE_TEST_SUITE_P(ModeByRepeat, LoopModes, testing::ValuesIn(kLoopCases),
                         [](const testing::TestParamInfo<LoopCase>& info) {
                             return "Mode" + std::to_string(info.param.mMode) + "Repeat" +
                                    std::to_string(info.param.mRepeat);
                         });

// How long each segment lasts, forward and back. The loop envelope counts samples: a segment of
// t ms lasts trunc(k x t) + 2 samples and ends exactly on its level. The mixer envelope counts
// blocks: a segment ends at the first block whose start lies t ms or more into it.
TEST(LoopModes, SegmentLengthsInSamples)
{
    struct Case
    {
        float mRate;
        float mTimes[3];
        int mEnvSamples[3]; // trunc(k x t) + 2
        int mMixerBlocks[3];
    };
    const Case cases[] = {
        {44100.0f, {1.0f, 2.0f, 3.0f}, {46, 90, 134}, {2, 3, 5}},
        {48000.0f, {1.0f, 2.5f, 10.5f}, {50, 122, 506}, {2, 4, 16}},
        {96000.0f, {1.25f, 1.5f, 4.25f}, {122, 146, 410}, {4, 5, 13}},
    };
    for (const Case& c : cases)
    {
        SolvaneTest::ScopedSampleRate rate(c.mRate);
        Rig rig(4, 0, c.mTimes); // up and back down again, without jumps

        // Loop envelope: a segment ends on the sample that holds its level exactly; the
        // segments in between overshoot slightly and never hit a level.
        std::vector<float> samples;
        for (int b = 0; b < 200; ++b)
        {
            rig.mEnv->Render();
            const float* out = rig.mEnv->Output().Samples();
            samples.insert(samples.end(), out, out + kBlockFrames);
        }
        const float levels[] = {0.0f, 0.3f, 0.15f, 0.45f};
        // Ends of S1, S2, S3, B3, B2, B1 land on levels 1, 2, 3, 2, 1, 0.
        const int endLevel[] = {1, 2, 3, 2, 1, 0};
        const int segmentOf[] = {1, 2, 3, 3, 2, 1};
        int start = 0; // first sample of the current segment
        for (int s = 0; s < 6; ++s)
        {
            int end = start;
            while (end < static_cast<int>(samples.size()) && samples[end] != levels[endLevel[s]])
                ++end;
            ASSERT_LT(end, static_cast<int>(samples.size())) << c.mRate << " segment " << s;
            EXPECT_EQ(end - start + 1, c.mEnvSamples[segmentOf[s] - 1]) << c.mRate << " Hz, segment " << s;
            start = end + 1;
        }

        // Mixer envelope: whole blocks per stage.
        const std::vector<Visit> visits = Trace(*rig.mMixer, MixerName, 200);
        ASSERT_GE(visits.size(), 7u);
        for (int s = 0; s < 6; ++s)
            EXPECT_EQ(visits[s].mBlocks, c.mMixerBlocks[segmentOf[s] - 1])
                << c.mRate << " Hz, " << visits[s].mName;
    }
}
