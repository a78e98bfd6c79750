#include "vezivarozedora/src/widgets/SampleWidgetMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Math = Velmora::VeziVarozedOra::SampleWidgetMath;

namespace
{
TEST(SampleLoaderDuration, RefusalsAndBoundsOfTheConfiguredLimits)
{
    struct Case
    {
        int64_t frames;
        int32_t rate;
        uint64_t minimum;
        uint64_t maximum;
        std::string refusal;
    };
    const std::vector<Case> cases = {
        {31 * 48000, 48000, 0, 30000, "Sample is longer than 30 seconds "},
        {30 * 48000, 48000, 0, 30000, ""},
        {30 * 48000 + 47, 48000, 0, 30000, ""}, // 30000.98 ms truncates to the maximum
        {30 * 48000 + 48, 48000, 0, 30000, "Sample is longer than 30 seconds "},
        {44100, 44100, 1500, Math::kNoMaximumDuration, "Sample is shorter than 1.5 seconds "},
        {66150, 44100, 1500, Math::kNoMaximumDuration, ""}, // exactly the minimum
        {22049, 44100, 500, 2500, "Sample is shorter than 0.5 seconds "},
        {22050, 44100, 500, 2500, ""},
        {48000 * 3, 48000, 2000, 2500, "Sample is longer than 2 seconds "},
        {1, 48000, 2000, Math::kNoMaximumDuration, "Sample is shorter than 2 seconds "},
        {1, 96000, 0, Math::kNoMaximumDuration, ""}, // 0 ms passes without a minimum
    };
    for (const Case& c : cases)
    {
        uint64_t ms = 0;
        ASSERT_TRUE(Math::DurationMs(c.frames, c.rate, ms)) << c.frames;
        EXPECT_EQ(Math::DurationRefusal(ms, c.minimum, c.maximum), c.refusal) << c.frames << " at " << c.rate;
    }
}

TEST(SampleLoaderDuration, FrameCountsWhoseProductOverflowsAndEmptyStreamsAreOutOfRange)
{
    uint64_t ms = 7;
    EXPECT_TRUE(Math::DurationMs(static_cast<int64_t>(Math::kMaxFramesForDuration), 1, ms));
    EXPECT_EQ(ms, Math::kMaxFramesForDuration * 1000);
    EXPECT_FALSE(Math::DurationMs(static_cast<int64_t>(Math::kMaxFramesForDuration) + 1, 1, ms));
    EXPECT_FALSE(Math::DurationMs(0, 48000, ms));
    EXPECT_FALSE(Math::DurationMs(-5, 48000, ms));
    EXPECT_FALSE(Math::DurationMs(48000, 0, ms));
}

TEST(SampleLoaderDuration, SecondsTextDropsTrailingZerosAndThePoint)
{
    EXPECT_EQ(Math::SecondsText(500), "0.5");
    EXPECT_EQ(Math::SecondsText(2000), "2");
    EXPECT_EQ(Math::SecondsText(1250), "1.25");
    EXPECT_EQ(Math::SecondsText(0), "0");
}

TEST(SampleLoaderNames, FileNameStemAndShortNameBytes)
{
    EXPECT_EQ(Math::FileNameOf("/s/User/Drums/Kick.wav"), "Kick.wav");
    EXPECT_EQ(Math::FileNameOf("C:\\s\\Kick.01.wav"), "Kick.01.wav");
    EXPECT_EQ(Math::StemOf("Kick.01.wav"), "Kick.01");
    EXPECT_EQ(Math::FileNameOf(""), "");

    EXPECT_EQ(Math::ShortNameBytes("/s/User/Drums/Kick.wav", 16), std::string("Kick") + std::string(12, '\0'));
    EXPECT_EQ(Math::ShortNameBytes("/s/a/Twenty_characters1.wav", 16), "Twenty_character");
    EXPECT_EQ(Math::ShortNameBytes("D:\\banks\\Snare\\", 8), std::string("Snare") + std::string(3, '\0'));
    EXPECT_EQ(Math::ShortNameBytes("", 4), std::string(4, '\0'));
    EXPECT_EQ(Math::ShortNameBytes("/s/Kick.wav", 0), "");
}

TEST(SampleLoaderClearIfMatch, WholePathComponentsOnly)
{
    struct Case
    {
        const char* deleted;
        const char* stored;
        bool folder;
        bool match;
    };
    const std::vector<Case> cases = {
        {"/s/User/Drums/Kick.wav", "/s/User/Drums/Kick.wav", false, true},
        {"/s/User/Drums/Kick.wav", "Drums/Kick.wav", false, true}, // relative to a folder node
        {"/s/User/Drums/Kick.wav2", "Drums/Kick.wav", false, false},
        {"/s/User/MyDrums/Kick.wav", "Drums/Kick.wav", false, false},
        {"/s/User/Drums", "/s/User/Drums/Kick.wav", true, true},
        {"/s/User/Drums/", "Drums/Kick.wav", true, true},
        {"/s/User/Drums", "/s/User/Drums2/Kick.wav", true, false},
        {"/s/User/Drums2", "/s/User/Drums/Kick.wav", true, false},
        {"C:\\s\\User\\Drums", "Drums/Kick.wav", true, true}, // either separator
        {"/s/User/Drums", "Drums\\Kick.wav", true, true},
        {"/s/User/Drums", "", false, false}, // an empty sample matches nothing
        {"/s/User/Drums", "", true, false},
        {"/s/User/Drums", "Kick.wav", true, false}, // a bare name has no folder
        {"", "Drums/Kick.wav", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Math::SamplePathMatches(c.deleted, c.stored, c.folder), c.match)
            << c.deleted << " / " << c.stored << (c.folder ? " (folder)" : "");
}

// A ramp makes each column's extremes tell which samples it took.
std::vector<float> Ramp(std::size_t count)
{
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<float>(i) / static_cast<float>(count);
    return samples;
}

TEST(WaveformReduction, FortyEightThousandFramesInFourHundredPixelsGive399ColumnsOf120Samples)
{
    std::vector<float> samples(48000, 0.0f);
    samples[5 * 120 + 60] = 0.75f;  // inside column 5 only
    samples[9 * 120 + 30] = -2.0f; // clamped
    Math::WaveformReduction out;
    Math::ReduceWaveform(samples, 48000.0, 400, 0.0, 1.0, out);
    ASSERT_FALSE(out.mPolyline);
    ASSERT_EQ(out.mTops.size(), 399u);
    ASSERT_EQ(out.mBottoms.size(), 399u);
    for (std::size_t w = 0; w < 399; ++w)
    {
        EXPECT_FLOAT_EQ(out.mTops[w], w == 5 ? -0.75f : 0.0f) << w;
        EXPECT_FLOAT_EQ(out.mBottoms[w], w == 9 ? 1.0f : 0.0f) << w;
    }

    // Each column takes its 120 samples and the one before (index 0 has none before it).
    const std::vector<float> ramp = Ramp(48000);
    Math::ReduceWaveform(ramp, 48000.0, 400, 0.0, 1.0, out);
    EXPECT_FLOAT_EQ(out.mBottoms[0], -ramp[0]);
    EXPECT_FLOAT_EQ(out.mTops[0], -ramp[119]);
    EXPECT_FLOAT_EQ(out.mBottoms[10], -ramp[1199]);
    EXPECT_FLOAT_EQ(out.mTops[10], -ramp[1319]);
}

TEST(WaveformReduction, ZoomedInToOneHundredSamplesGivesAPointEveryFourPixels)
{
    const std::vector<float> ramp = Ramp(800);
    Math::WaveformReduction out;
    Math::ReduceWaveform(ramp, 800.0, 400, 0.25, 0.375, out);
    ASSERT_TRUE(out.mPolyline);
    EXPECT_TRUE(out.mTops.empty());
    ASSERT_EQ(out.mPoints.size(), 101u);
    for (std::size_t i = 0; i < out.mPoints.size(); ++i)
    {
        EXPECT_NEAR(out.mPoints[i][0], 4.0f * static_cast<float>(i), 1e-3f) << i;
        EXPECT_FLOAT_EQ(out.mPoints[i][1], -ramp[200 + i]) << i;
    }

    // At the end of the sample the last point is moved past the right edge.
    Math::ReduceWaveform(ramp, 800.0, 400, 0.875, 1.0, out);
    ASSERT_EQ(out.mPoints.size(), 100u);
    EXPECT_NEAR(out.mPoints[98][0], 392.0f, 1e-3f);
    EXPECT_FLOAT_EQ(out.mPoints.back()[0], 401.0f);
}

TEST(WaveformReduction, DegenerateViews)
{
    const std::vector<float> ramp = Ramp(1000);
    Math::WaveformReduction out;
    // At most one sample in view: a flat line across.
    Math::ReduceWaveform(ramp, 1000.0, 300, 0.5, 0.5005, out);
    ASSERT_TRUE(out.mPolyline);
    ASSERT_EQ(out.mPoints.size(), 2u);
    EXPECT_EQ(out.mPoints[1][0], 300.0f);
    EXPECT_EQ(out.mPoints[0][1], 0.0f);

    // A short read: length 0 while the samples keep what came, a flat line too.
    Math::ReduceWaveform(ramp, 0.0, 300, 0.0, 1.0, out);
    EXPECT_EQ(out.mPoints.size(), 2u);

    // No samples or a negative width: nothing at all.
    Math::ReduceWaveform({}, 1000.0, 300, 0.0, 1.0, out);
    EXPECT_TRUE(out.IsEmpty());
    Math::ReduceWaveform(ramp, 1000.0, -1, 0.0, 1.0, out);
    EXPECT_TRUE(out.mPoints.empty());
    EXPECT_TRUE(out.mTops.empty());

    // A length beyond the samples never reads past them.
    Math::ReduceWaveform(ramp, 5000.0, 100, 0.0, 1.0, out);
    ASSERT_EQ(out.mTops.size(), 99u);
    EXPECT_FLOAT_EQ(out.mTops[98], -ramp[999]);
}

TEST(WaveformGrowIn, RisesPastOneAndSettlesOnTheEleventhTick)
{
    float progress = -0.1f;
    float gain = 0.0f;
    std::vector<float> gains;
    while (Math::GrowInStep(progress, gain))
        gains.push_back(gain);
    gains.push_back(gain);
    ASSERT_EQ(gains.size(), 11u);
    EXPECT_NEAR(gains.front(), 0.0f, 1e-6f);
    float highest = 0.0f;
    for (std::size_t i = 1; i < gains.size(); ++i)
        highest = std::max(highest, gains[i]);
    EXPECT_NEAR(highest, 1.013f, 0.002f);
    EXPECT_EQ(gains.back(), 1.0f);
}

TEST(SampleMarkerMath, MinimumLoopWidthFromSamplesAndMilliseconds)
{
    EXPECT_FLOAT_EQ(Math::MinLoopWidthFromSamples(100, 1000), 0.1f);
    EXPECT_FLOAT_EQ(Math::MinLoopWidthFromSamples(100, 50), 1.0f);
    EXPECT_FLOAT_EQ(Math::MinLoopWidthFromSamples(100, 0), 0.0f);
    EXPECT_FLOAT_EQ(Math::MinLoopWidthFromMs(10.0f, 48000.0, 48000.0), 0.01f);
    EXPECT_FLOAT_EQ(Math::MinLoopWidthFromMs(1.0f, 24.0, 48000.0), 1.0f);
    EXPECT_FLOAT_EQ(Math::MinLoopWidthFromMs(1.0f, 0.0, 48000.0), 0.0f);
}

TEST(SampleMarkerMath, DragsPushNeighboursAndStopAtTheLimits)
{
    using P = Math::MarkerPositions;
    struct Case
    {
        const char* what;
        P before;
        int marker;
        float v;
        bool preserve;
        P after;
        std::array<bool, 4> written;
    };
    const float w = 0.1f;
    const std::vector<Case> cases = {
        {"start past the loop start pushes both loop markers", {0.0f, 1.0f, 0.2f, 0.25f}, 0, 0.3f, false,
         {0.3f, 1.0f, 0.3f, 0.4f}, {true, false, true, true}},
        {"start stops the minimum width before the end", {0.0f, 0.5f, 0.1f, 0.5f}, 0, 0.9f, false,
         {0.4f, 0.5f, 0.4f, 0.5f}, {true, false, true, false}},
        {"end to the left pushes the loop end then the loop start", {0.0f, 1.0f, 0.6f, 0.9f}, 1, 0.5f, false,
         {0.0f, 0.5f, 0.4f, 0.5f}, {false, true, true, true}},
        {"end stops the minimum width after the start", {0.3f, 1.0f, 0.3f, 1.0f}, 1, 0.0f, false,
         {0.3f, 0.4f, 0.3f, 0.4f}, {false, true, false, true}},
        {"loop start stays inside the sample start", {0.2f, 1.0f, 0.4f, 0.8f}, 2, 0.05f, false,
         {0.2f, 1.0f, 0.2f, 0.8f}, {false, false, true, false}},
        {"loop start stops the minimum width before the loop end", {0.0f, 1.0f, 0.4f, 0.6f}, 2, 0.9f, false,
         {0.0f, 1.0f, 0.5f, 0.6f}, {false, false, true, false}},
        {"loop end stops at the sample end", {0.0f, 0.7f, 0.2f, 0.5f}, 3, 0.95f, false, {0.0f, 0.7f, 0.2f, 0.7f},
         {false, false, false, true}},
        {"loop end stops the minimum width after the loop start", {0.0f, 1.0f, 0.2f, 0.5f}, 3, 0.0f, false,
         {0.0f, 1.0f, 0.2f, 0.3f}, {false, false, false, true}},
        {"the pointer past the edge is clamped", {0.0f, 1.0f, 0.0f, 1.0f}, 1, 3.0f, false, {0.0f, 1.0f, 0.0f, 1.0f},
         {false, true, false, false}},
        {"preserve: the loop end follows the loop start", {0.0f, 1.0f, 0.2f, 0.5f}, 2, 0.4f, true,
         {0.0f, 1.0f, 0.4f, 0.7f}, {false, false, true, true}},
        {"preserve: until the loop end meets the sample end", {0.0f, 0.8f, 0.2f, 0.5f}, 2, 0.6f, true,
         {0.0f, 0.8f, 0.6f, 0.8f}, {false, false, true, true}},
        {"preserve: the sample start drags the loop along", {0.0f, 1.0f, 0.1f, 0.3f}, 0, 0.3f, true,
         {0.3f, 1.0f, 0.3f, 0.5f}, {true, false, true, true}},
    };
    for (const Case& c : cases)
    {
        P p = c.before;
        float loopWidth = std::max(p[3] - p[2], w);
        const Math::DragResult result = Math::DragMarker(p, c.marker, c.v, w, c.preserve, loopWidth);
        for (std::size_t i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(p[i], c.after[i], 1e-6f) << c.what << ", marker " << i;
            EXPECT_EQ(result.mWritten[i], c.written[i]) << c.what << ", written " << i;
        }
        EXPECT_NEAR(loopWidth, std::max(p[3] - p[2], w), 1e-6f) << c.what;
        EXPECT_EQ(result.mLoopPushed, c.marker <= 1 && (c.written[2] || c.written[3])) << c.what;
    }
}

TEST(SampleMarkerMath, OutsideChangesAreClampedAndPushNeighbours)
{
    using P = Math::MarkerPositions;
    struct Case
    {
        int marker;
        float v;
        P before;
        float s;
        P after;
    };
    const float w = 0.1f;
    const std::vector<Case> cases = {
        {3, 0.1f, {0.0f, 1.0f, 0.4f, 0.8f}, 0.5f, {0.0f, 1.0f, 0.4f, 0.5f}}, // loop end before loop start
        {3, 1.0f, {0.0f, 0.6f, 0.2f, 0.5f}, 0.6f, {0.0f, 0.6f, 0.2f, 0.6f}},
        {2, 0.9f, {0.0f, 1.0f, 0.2f, 0.5f}, 0.4f, {0.0f, 1.0f, 0.4f, 0.5f}},
        {2, 0.0f, {0.3f, 1.0f, 0.4f, 0.5f}, 0.3f, {0.3f, 1.0f, 0.3f, 0.5f}},
        {0, 0.7f, {0.0f, 1.0f, 0.2f, 0.5f}, 0.7f, {0.7f, 1.0f, 0.7f, 0.7f}},
        {0, 0.95f, {0.0f, 1.0f, 0.2f, 0.5f}, 0.9f, {0.9f, 1.0f, 0.9f, 0.9f}},
        {1, 0.1f, {0.0f, 1.0f, 0.2f, 0.5f}, 0.1f, {0.0f, 0.1f, 0.1f, 0.1f}},
        {1, -1.0f, {0.3f, 1.0f, 0.4f, 0.5f}, 0.4f, {0.3f, 0.4f, 0.4f, 0.4f}},
    };
    for (const Case& c : cases)
    {
        P p = c.before;
        std::array<bool, 4> written{};
        EXPECT_NEAR(Math::ConstrainMarker(p, c.marker, c.v, w, written), c.s, 1e-6f) << c.marker << " " << c.v;
        for (std::size_t i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(p[i], c.after[i], 1e-6f) << c.marker << " " << c.v << ", marker " << i;
            if (i != static_cast<std::size_t>(c.marker))
            {
                EXPECT_EQ(written[i], c.before[i] != c.after[i]) << c.marker << " " << c.v << ", marker " << i;
            }
        }
    }
}

TEST(SampleMarkerMath, HitTestPicksHandlesLinesAndTheEndOnAStart)
{
    const float h = 100.0f;
    const float r = 0.15f;
    const auto shapes = [&](const std::array<float, 4>& xs) {
        std::array<Math::Triangle, 4> out;
        for (int i = 0; i < 4; ++i)
            out[static_cast<std::size_t>(i)] = Math::MarkerTriangle(i, xs[static_cast<std::size_t>(i)], h, r, false);
        return out;
    };
    const std::array<float, 4> spread = {50.0f, 350.0f, 100.0f, 300.0f};
    const auto s = shapes(spread);
    EXPECT_EQ(Math::HitTestMarkers(s, spread, 55.0f, 5.0f, h, r), Math::kSampleStart);  // its handle
    EXPECT_EQ(Math::HitTestMarkers(s, spread, 345.0f, 5.0f, h, r), Math::kSampleEnd);
    EXPECT_EQ(Math::HitTestMarkers(s, spread, 105.0f, 95.0f, h, r), Math::kLoopStart);
    EXPECT_EQ(Math::HitTestMarkers(s, spread, 290.0f, 60.0f, h, r), Math::kLoopEnd);    // its line, lower half
    EXPECT_EQ(Math::HitTestMarkers(s, spread, 100.0f, 40.0f, h, r), Math::kNoMarker); // loop line, upper half
    EXPECT_EQ(Math::HitTestMarkers(s, spread, 200.0f, 50.0f, h, r), Math::kNoMarker);

    // Start and end both at the left edge: grabbing them picks the end.
    const std::array<float, 4> edge = {0.0f, 0.0f, 0.0f, 0.0f};
    EXPECT_EQ(Math::HitTestMarkers(shapes(edge), edge, 2.0f, 5.0f, h, r), Math::kSampleEnd);
    EXPECT_EQ(Math::HitTestMarkers(shapes(edge), edge, 2.0f, 95.0f, h, r), Math::kLoopEnd);
}

TEST(SampleMarkerMath, HandleShapes)
{
    EXPECT_EQ(Math::MarkerTriangle(0, 10.0f, 100.0f, 0.2f, false), (Math::Triangle{10, 20, 30, 10, 10, 0}));
    EXPECT_EQ(Math::MarkerTriangle(1, 10.0f, 100.0f, 0.2f, false), (Math::Triangle{10, 20, -10, 10, 10, 0}));
    EXPECT_EQ(Math::MarkerTriangle(2, 10.0f, 100.0f, 0.2f, false), (Math::Triangle{10, 80, 10, 100, 30, 100}));
    EXPECT_EQ(Math::MarkerTriangle(3, 10.0f, 100.0f, 0.2f, true), (Math::Triangle{10, 80, 10, 100, -10, 90}));
}
}
